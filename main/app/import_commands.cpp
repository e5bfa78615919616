// The terrain imports of the view: DXF and CSV drawings added to the project,
// wave-height and energy-method archives replacing it.


#include <filesystem>
#include <optional>

#include "main/app/app_document.h"
#include "main/app/command_registry.h"
#include "main/app/dialogs/import_dialogs.h"
#include "main/app/main_frame.h"
#include "main/app/qstring_utf8.h"
#include "main/app/view_widget.h"
#include "main/app/wait_cursor.h"
#include "main/edit/archive_import.h"
#include "main/edit/terrain_import.h"
#include "main/view/view_commands.h"

namespace {

std::optional<std::filesystem::path> ChooseImport(CBrel_WinView& view, const char* title, const char* filter,
                                                  const char* suffix) {
  FileDialogRequest request;
  request.title = Q(title);
  request.filter = Q(filter);
  request.defaultSuffix = Q(suffix);
  // Terrain files lie with the project, not in the start-up directory that is
  // the program's current folder.
  request.directory = Q(view.frame().DialogFolder(&view.document()).string());
  const QString chosen = view.frame().ChooseFile(request);
  if (chosen.isEmpty()) return std::nullopt;
  return PathOf(chosen);
}

// After an import every window of the project shows it; the importing view
// fits the whole model.
void ShowImported(CBrel_WinView& view) {
  view.FitAllAndScroll();
  view.doc().MarkChanged();
}

// The edit state of every window of a project whose tables were replaced: no
// mode, picks, selections or polygons refer to the old contents.
void DropEditState(AppDocument& document) {
  for (CBrel_WinView* v : document.views()) v->editor().TablesReplaced();
}

// A drawing or table added to the project: the file, then the question of its
// dialog (index 0 gives `first`, 1 `second`), the wait cursor while it is read.
template <class Answer>
void ReadTerrain(CBrel_WinView& view, const char* title, const char* filter, const char* suffix,
                 int (*read)(CBrel_WinDoc&, const std::filesystem::path&, const std::function<std::optional<Answer>()>&),
                 const std::function<bool(QWidget*, int&, const std::filesystem::path&)>& ask, Answer first,
                 Answer second) {
  auto path = ChooseImport(view, title, filter, suffix);
  if (!path) return;
  WaitCursor wait;
  int result = read(view.doc(), *path, [&]() -> std::optional<Answer> {
    int index = 0;
    if (!ask(&view, index, *path)) return std::nullopt;
    wait.Set(true);
    return index == 0 ? first : second;
  });
  if (result < 0) return;
  view.document().SetImportedFrom(*path);
  ShowImported(view);
}

// The archive replaces the project only when it was read whole; the frame then
// takes the project's screen rotation.
void ReadArchive(CBrel_WinView& view, int (*import)(CBrel_WinDoc&, const std::filesystem::path&), const char* title,
                 const char* filter, const char* suffix) {
  // The results of a run still going belong to the project it would replace.
  if (view.frame().RefuseWhileComputing(&view.document(), "ほかのデータに置き換えられません", "読み込んでください"))
    return;
  view.editor().BeginArchiveRead();
  auto path = ChooseImport(view, title, filter, suffix);
  if (!path) return;
  WaitCursor wait;
  wait.Set(true);
  if (import(view.doc(), *path) != 0) return;
  view.document().SetImportedFrom(*path);
  DropEditState(view.document());
  view.state().frame.SetAngle(view.doc().m_Inf.m_dRotation);
  ShowImported(view);
}

}  // namespace

void BindImportCommands(CommandRegistry& registry) {
  registry.BindView("ReadDxf", [](CBrel_WinView& view) {
    ReadTerrain(
        view, "DXFファイル読み込み", "DXF ﾌｧｲﾙ (*.dxf)", "Dxf", ReadDxfTerrain,
        [](QWidget* parent, int& index, const std::filesystem::path& file) {
          return RunCoordUnitDialog(parent, index, QString::fromStdString(DxfStatedUnit(file)));
        },
        DxfUnit::kMillimetres, DxfUnit::kMetres);
  });
  registry.BindView("ReadCsv", [](CBrel_WinView& view) {
    ReadTerrain(
        view, "CSVファイル読み込み", "CSV ﾌｧｲﾙ (*.csv)", "Csv", ReadCsvTerrain,
        [](QWidget* parent, int& index, const std::filesystem::path&) { return RunCoordAxisDialog(parent, index); },
        CsvAxes::kMathematical, CsvAxes::kSurvey);
  });
  registry.BindView("ReadHqw", [](CBrel_WinView& view) {
    ReadArchive(view, ImportHqwFile, "HQWファイル読み込み", "HQW ﾌｧｲﾙ (*.hqw)", "Hqw");
  });
  registry.BindView("ReadEqj", [](CBrel_WinView& view) {
    ReadArchive(view, ImportEqjFile, "EQJファイル読み込み", "EQJ ﾌｧｲﾙ (*.eqj)", "Eqj");
  });
}
