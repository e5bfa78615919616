/*
 * Chooses the starting folder of the file dialogs and carries the Save As, Open, Close and Exit
 * commands. The folder search first tries the document's own folder, or the folder of its import
 * source when it is untitled. It then tries the folders of the recent files in order, and falls
 * back to the home folder. Any folder that is missing or equal to the program's startup folder is
 * skipped. Save As and Close refuse while the document is computing.
 */
#include "main/app/file_commands.h"

#include <QApplication>
#include <QDir>

#include "main/app/app_document.h"
#include "main/app/main_frame.h"
#include "main/app/qstring_utf8.h"
#include "main/app/view_widget.h"
#include "main/shell/startup.h"

std::filesystem::path DialogFolder(const CBrel_WinDoc* doc, const std::filesystem::path& importedFrom,
                                   const std::vector<std::filesystem::path>& recent, const std::filesystem::path& home,
                                   const std::filesystem::path& ownFolder) {
  auto usable = [&](const std::filesystem::path& folder) {
    // With an error_code, the filesystem checks report failure without throwing.
    std::error_code ec;
    return !folder.empty() && std::filesystem::is_directory(folder, ec) &&
           !std::filesystem::equivalent(folder, ownFolder, ec);
  };
  // A titled document whose folder is unusable goes straight to the recent files, because its
  // import source is checked only when it is untitled. For example, a project kept in the startup
  // folder falls through to the first recent file whose folder is usable.
  if (doc && !doc->IsUntitled()) {
    const std::filesystem::path own = std::filesystem::path(doc->m_strPath).parent_path();
    if (usable(own)) return own;
  } else if (doc && usable(importedFrom.parent_path())) {
    return importedFrom.parent_path();
  }
  for (const std::filesystem::path& file : recent)
    if (usable(file.parent_path())) return file.parent_path();
  return home;
}

std::filesystem::path CMainFrame::DialogFolder(const AppDocument* document) const {
  std::vector<std::filesystem::path> recent;
  for (const QString& file : recent_) recent.push_back(PathOf(file));
  return ::DialogFolder(document ? &document->doc() : nullptr, document ? document->ImportedFrom() : std::filesystem::path(), recent,
                        PathOf(QDir::homePath()), app_.document.startupDirectory);
}

bool CMainFrame::SaveAs(AppDocument& document) {
  // A run writes its table beside the project under the name it started with.
  if (RefuseWhileComputing(&document, "名前を付けて保存できません", "保存してください")) return false;
  const std::filesystem::path folder = DialogFolder(&document);
  // The proposed name is the window title for an untitled project, else the current stem: a
  // project at site.zvk proposes site.zvk in the chosen folder.
  const std::string name = document.doc().IsUntitled() ? document.Title().toStdString()
                                                       : std::filesystem::path(document.doc().m_strPath).stem().string();
  FileDialogRequest request;
  request.save = true;
  request.title = QStringLiteral("名前を付けて保存");
  request.filter = Q(kDataFileFilter);
  request.defaultSuffix = QStringLiteral("zvk");
  request.directory = Q(folder.string());
  request.fileName = Q((folder / (name + ".zvk")).string());
  const QString chosen = ChooseFile(request);
  // An empty choice means the dialog was cancelled.
  if (chosen.isEmpty()) return false;
  // The path is made absolute and lexically normalized before it is saved to and added to the
  // recent list.
  const std::filesystem::path path = std::filesystem::absolute(PathOf(chosen)).lexically_normal();
  // A failed save keeps the old name and side files (the save has said why).
  if (!document.doc().SaveAs(path)) return false;
  AddRecentFile(path);
  document.UpdateTitles();
  RefreshCommands();
  return true;
}

void BindFileCommands(CommandRegistry& registry) {
  registry.Bind("FileNew", [](CommandContext& c) { c.frame.NewDocument(); });
  registry.Bind("FileOpen", [](CommandContext& c) {
    FileDialogRequest request;
    request.title = QStringLiteral("開く");
    request.filter = Q(kProjectFilter);
    request.defaultSuffix = QStringLiteral("zvk");
    request.directory = Q(c.frame.DialogFolder(c.view ? &c.view->document() : nullptr).string());
    const QString chosen = c.frame.ChooseFile(request);
    if (!chosen.isEmpty()) c.frame.OpenDocument(PathOf(chosen));
  });
  registry.BindView("FileClose", [](CBrel_WinView& view) {
    AppDocument& document = view.document();
    // Stops if the document is computing or SaveModified reports false.
    if (view.frame().RefuseCloseWhileComputing(&document) || !view.frame().SaveModified(document)) return;
    // Every window of the project goes; none asks again.
    const std::vector<CBrel_WinView*> views = document.views();
    for (CBrel_WinView* each : views) {
      each->doc().SetModifiedFlag(false);
      each->parentWidget()->close();
    }
  });
  registry.BindView("FileSave", [](CBrel_WinView& view) { view.frame().Save(view.document()); });
  registry.BindView("FileSaveAs", [](CBrel_WinView& view) { view.frame().SaveAs(view.document()); });
  registry.Bind("AppExit", [](CommandContext& c) { c.frame.close(); });
}
