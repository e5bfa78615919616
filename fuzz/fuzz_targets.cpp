#include "fuzz/fuzz_targets.h"


#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <deque>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "solver/formats/pnz_file.h"
#include "converters/plotrecord.h"
#include "main/edit/archive_import.h"
#include "main/compute/calc_dialogs.h"
#include "main/compute/calc_progress.h"
#include "main/compute/project_depths.h"
#include "main/edit/terrain_import.h"
#include "main/edit/view_editor.h"
#include "main/model/document.h"
#include "main/output/plot_reader.h"
#include "main/output/print_playback.h"
#include "platform/numbers.h"
#include "platform/recording_canvas.h"
#include "platform/ui.h"
#include "qrdwriter/tools/qrddump.h"
#include "solver/core/cal_input.h"
#include "solver/core/state.h"
#include "solver/result_files.h"
#include "testsupport/scratch_folder.h"
#include "viewer/core/jxd_file.h"
#include "viewer/core/table_import.h"

namespace brel::fuzz {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void Broken(const char* what) {
  std::fprintf(stderr, "fuzz target broke its promise: %s\n", what);
  std::abort();
}

// Messages of the readers go nowhere: a fuzzing run shows thousands.
class Silent : public MessageService {
 public:
  MsgAnswer Show(const std::string&, const std::string&, MsgButtons buttons, MsgIcon) override {
    return DefaultAnswer(buttons);
  }
};

void Quietly() {
  static Silent silent;
  SetMessageService(&silent);
}

std::string_view Bytes(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// A private folder for the readers that take a path, one per process, gone
// with it.
const fs::path& Folder() {
  static const brel::testing::ScratchFolder folder("brel-fuzz");
  return folder.path();
}

fs::path WriteInput(const char* name, std::string_view bytes) {
  const fs::path path = Folder() / name;
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

// What was taken in is saved, and the saved project opens again.
void SaveAndReopen(CBrel_WinDoc& doc, const DocumentContext& context) {
  const fs::path project = Folder() / "taken.zvk";
  if (!doc.OnSaveDocument(project)) Broken("a project taken in cannot be saved");
  CBrel_WinDoc reopened(context);
  if (!reopened.OnOpenDocument(project)) Broken("a project taken in does not open again");
}

const DocumentContext& Context() {
  static const DocumentContext context = [] {
    DocumentContext c;
    c.startupDirectory = Folder();
    return c;
  }();
  return context;
}

void Project(const std::uint8_t* data, std::size_t size) {
  Quietly();
  const fs::path project = WriteInput("input.zvk", Bytes(data, size));
  std::error_code ec;
  fs::remove(Folder() / "input.brl", ec);
  CBrel_WinDoc doc(Context());
  if (doc.OnOpenDocument(project)) SaveAndReopen(doc, Context());
}

// The companion archive beside an empty project of no stamp.
void Companion(const std::uint8_t* data, std::size_t size) {
  Quietly();
  static const std::string emptyProject = [] {
    CBrel_WinDoc doc(Context());
    doc.OnNewDocument();
    CArchive ar = CArchive::ForStoring();
    doc.Serialize(ar);
    return ar.Bytes();
  }();
  const fs::path project = WriteInput("pair.zvk", emptyProject);
  WriteInput("pair.brl", Bytes(data, size));
  CBrel_WinDoc doc(Context());
  if (doc.OnOpenDocument(project)) SaveAndReopen(doc, Context());
}

template <int (*Import)(CBrel_WinDoc&, const fs::path&)>
void Archive(const char* name, const std::uint8_t* data, std::size_t size) {
  Quietly();
  CBrel_WinDoc doc(Context());
  doc.OnNewDocument();
  if (Import(doc, WriteInput(name, Bytes(data, size))) == 0) SaveAndReopen(doc, Context());
}

void Eqj(const std::uint8_t* data, std::size_t size) { Archive<ImportEqjFile>("input.eqj", data, size); }
void Hqw(const std::uint8_t* data, std::size_t size) { Archive<ImportHqwFile>("input.hqw", data, size); }

template <class Answer, int (*Read)(CBrel_WinDoc&, const fs::path&, const std::function<std::optional<Answer>()>&),
          Answer kAnswer>
void Terrain(const char* name, const std::uint8_t* data, std::size_t size) {
  Quietly();
  CBrel_WinDoc doc(Context());
  doc.OnNewDocument();
  if (Read(doc, WriteInput(name, Bytes(data, size)), [] { return std::optional<Answer>(kAnswer); }) == 0)
    SaveAndReopen(doc, Context());
}

void TerrainCsv(const std::uint8_t* data, std::size_t size) {
  Terrain<CsvAxes, ReadCsvTerrain, CsvAxes::kMathematical>("input.csv", data, size);
}
void TerrainDxf(const std::uint8_t* data, std::size_t size) {
  Terrain<DxfUnit, ReadDxfTerrain, DxfUnit::kMetres>("input.dxf", data, size);
}

// The view as the edit steps see it, with nothing on a screen.
class BlindPort : public EditPort {
 public:
  void Redraw() override {}
  void RefreshFeedback() override {}
  void RefreshOverlay() override {}
  void SetPrompt(const std::string&) override {}
  void SetCursor(EditCursor) override {}
  void ShowHeightPopup(const std::string&, int, int) override {}
  void ScrollChanged() override {}
};

// The bytes of an edit script, taken in order; zeros past the end.
class Script {
 public:
  explicit Script(std::string_view bytes) : bytes_(bytes) {}
  bool Done() const { return at_ >= bytes_.size(); }
  std::uint8_t Byte() { return at_ < bytes_.size() ? static_cast<std::uint8_t>(bytes_[at_++]) : 0; }
  int Client() {
    const int low = Byte();
    const int high = Byte();
    return static_cast<std::int16_t>(low | high << 8);
  }
  // A number a dialog's field lets through: any finite double, the largest ones
  // included.
  double Value() {
    std::uint64_t bits = 0;
    for (int k = 0; k < 8; ++k) bits |= static_cast<std::uint64_t>(Byte()) << (8 * k);
    const double v = std::bit_cast<double>(bits);
    return std::isfinite(v) ? v : 0.0;
  }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

// A run of mouse events, mode commands, dialog answers and zooms over the
// sample-sized view of an empty project: whatever the edits leave in the
// document saves and opens again.
void EditScript(const std::uint8_t* data, std::size_t size) {
  Quietly();
  Script script(Bytes(data, size));
  CBrel_WinDoc doc(Context());
  doc.OnNewDocument();
  doc.m_Inf.m_nMouseTolerance = 5;
  std::deque<double> values;
  EditDialogs dialogs;
  auto take = [&values](double& field) {
    if (values.empty()) return false;
    field = values.front();
    values.pop_front();
    return true;
  };
  dialogs.valueInput = [&](CValueInputDlg& d) { return take(d.m_dValue); };
  dialogs.angleDistance = [&](CAngleDistanceDlg& d) { return take(d.m_dDistance) && take(d.m_dAngle); };
  dialogs.pointCoords = [&](CPointAddDlg& d) { return take(d.m_dX) && take(d.m_dY); };
  dialogs.groundHeight = [&](CGroundHeightDlg& d) { return take(d.m_dStartHeight) && take(d.m_dEndHeight); };
  dialogs.groundHeightValue = [&](CGroundHeightValueDlg& d) { return take(d.m_dHeight); };
  BlindPort port;
  ViewEditor editor(doc, port, std::move(dialogs), Folder(), {});
  ViewState& view = editor.state();
  view.clientWidth = 800;
  view.clientHeight = 600;
  view.scrollX = 15000 - 400;
  view.scrollY = 15000 - 300;
  const std::vector<EditCommand>& commands = EditModeCommands();
  for (int steps = 0; !script.Done() && steps < 200; ++steps) {
    switch (script.Byte() % 7) {
      case 0: editor.Command(commands[script.Byte() % commands.size()].name); break;
      case 1: {
        const int x = script.Client(), y = script.Client();
        editor.LeftDown(kKeyLButton, x, y);
        editor.LeftUp(0, x, y);
        break;
      }
      case 2: {
        const int x0 = script.Client(), y0 = script.Client(), x1 = script.Client(), y1 = script.Client();
        editor.LeftDown(kKeyLButton, x0, y0);
        editor.Move(kKeyLButton, x1, y1);
        editor.LeftUp(0, x1, y1);
        break;
      }
      case 3: editor.RightDown(kKeyRButton, 0, 0); break;
      case 4: values.push_back(script.Value()); break;
      // Zoomed far in or far out: 1e-12 to 1e12 screen units a metre.
      case 5: view.frame.SetScale(std::pow(10.0, script.Byte() % 25 - 12)); break;
      default: {
        const int x = script.Client(), y = script.Client();
        editor.Move(0, x, y);
        break;
      }
    }
  }
  SaveAndReopen(doc, Context());
}

void PlotFile(const std::uint8_t* data, std::size_t size) {
  std::istringstream in{std::string(Bytes(data, size))};
  std::string line;
  conv::PlotRecord record;
  try {
    while (conv::ReadTerminatedLine(in, line)) conv::ReadPlotRecord(line, conv::RawScale::TimesHundredThousandth, record);
  } catch (const conv::PlotFileError&) {
  }
}

void Qrd(const std::uint8_t* data, std::size_t size) { qrddump::DumpQrd(Bytes(data, size)); }

void Pnz(const std::uint8_t* data, std::size_t size) {
  PnzDataSet set;
  int badLine = 0;
  ReadPnzFile(WriteInput("input.pnz", Bytes(data, size)), set, badLine);
}

void Jxd(const std::uint8_t* data, std::size_t size) {
  viewer::CPictorDoc doc;
  try {
    viewer::LoadJxd(Bytes(data, size), doc);
  } catch (const viewer::JxdError&) {
    return;
  }
  viewer::CPictorDoc again;
  try {
    viewer::LoadJxd(viewer::StoreJxd(doc), again);
  } catch (const viewer::JxdError&) {
    Broken("a viewer document that loads does not load again after a save");
  }
}

// The result table as the main program's viewer call reads it: coordinate mode
// on a 30 x 20 grid.
void ViewerTable(const std::uint8_t* data, std::size_t size) {
  viewer::ImportParams p = viewer::ParseViewerCommandLine({WriteInput("input.kka", Bytes(data, size)).string(), "1",
                                                           "2", "3", "30", "20", "10.0", "10.0", "0.0", "290.0", "0.0",
                                                           "190.0", "01", "0"});
  try {
    viewer::ImportWithArguments(p);
  } catch (const viewer::ImportError&) {
  }
}

void LineData(const std::uint8_t* data, std::size_t size) {
  viewer::CLineData lines;
  try {
    viewer::ReadLineData(WriteInput("input.lin", Bytes(data, size)), lines);
  } catch (const viewer::ImportError&) {
  }
}

// A project (with its companion beside it when the input holds one after a
// "BRLSPLIT" line) whose depths are computed, then saved and opened again. Areas
// beyond 200 x 200 nodes are left alone: a fuzzing run wants many short inputs.
void DepthComputation(const std::uint8_t* data, std::size_t size) {
  Quietly();
  const std::string_view bytes = Bytes(data, size);
  static constexpr std::string_view kSplit = "BRLSPLIT";
  const std::size_t split = bytes.find(kSplit);
  std::error_code ec;
  fs::remove(Folder() / "depths.brl", ec);
  if (split != std::string_view::npos) WriteInput("depths.brl", bytes.substr(split + kSplit.size()));
  const fs::path project = WriteInput("depths.zvk", bytes.substr(0, split));
  CBrel_WinDoc doc(Context());
  if (!doc.OnOpenDocument(project)) return;
  if (std::int64_t{doc.m_CalArea.GetCountX()} * doc.m_CalArea.GetCountY() > 40000) return;
  BusyFlag busy;
  ComputeProjectDepths(doc, busy, Folder());
  SaveAndReopen(doc, Context());
}

// A plot file read and played onto a recording canvas as printing does.
void PrintPlayback(const std::uint8_t* data, std::size_t size) {
  Quietly();
  const std::optional<output::PlotPage> page = output::ReadPlotFile(WriteInput("print.plt", Bytes(data, size)));
  if (!page) return;
  RecordingCanvas canvas(400, 300);
  output::DrawPlotPage(canvas, *page, output::PlotOffset{15.0, 20.0});
}

// The texts of the dialogs' number fields, one a line: reformatted as a field
// shows them on losing focus, parsed whole and by their leading number, then
// offered to the conditions dialog's check as its pitch, counts and angles.
void DialogValues(const std::uint8_t* data, std::size_t size) {
  Quietly();
  std::istringstream in{std::string(Bytes(data, size))};
  std::string line;
  CCalcCondDlg dlg;
  int field = 0;
  while (std::getline(in, line)) {
    for (const char* format : {"%.1f", "%.3f", "%d", "%10.3f"}) ReformatNumber(line, format);
    double d = 0;
    long long i = 0;
    ParseDouble(line, d);
    ParseInt(line, i);
    const double leading = LeadingDouble(line);
    const long long whole = LeadingInt(line);
    switch (field++ % 5) {
      case 0: dlg.m_dPitch = leading; break;
      case 1: dlg.m_nCountX = TruncateToInt(static_cast<double>(whole)); break;
      case 2: dlg.m_nCountY = TruncateToInt(static_cast<double>(whole)); break;
      case 3: dlg.m_dDirection = leading; break;
      default: dlg.m_dMagneticNorth = leading; break;
    }
    dlg.OnPitchChanged();
    dlg.OnOK();
    dlg.OnInitDialog();
  }
}

// The solver's reader of its input, a .cal as the main program writes it. The
// grid counts of its first line size the work arrays, as a run's conditions
// do; larger grids than a sample's add nothing but time.
void CalFile(const std::uint8_t* data, std::size_t size) {
  Quietly();
  const std::string text(Bytes(data, size));
  std::istringstream head(text);
  std::int32_t rows = 0, columns = 0;
  if (!(head >> rows >> columns) || rows < 1 || columns < 1 || rows > 400 || columns > 400) return;
  solver::SolverState s;
  s.NXA = rows + 10;
  s.NYA = columns + 10;
  float estimate = 0.0f;
  if (!solver::ReserveWorkArrays(s, 1, estimate)) return;
  std::istringstream in(text);
  solver::READCAL(s, in, rows, columns);
  solver::ReleaseWorkArrays(s);
}

// A result marker's text, as any program of the suite may find it beside a
// data set. A marker of the current version says again what it said when
// written anew.
void ResultMarkerFile(const std::uint8_t* data, std::size_t size) {
  const std::optional<ResultMarkerContent> said = ParseResultMarker(Bytes(data, size));
  if (!said || said->version != kResultMarkerVersion) return;
  const std::optional<ResultMarkerContent> again =
      ParseResultMarker(ResultMarkerText(said->name, said->table, said->conditions));
  if (!again || again->version != said->version || again->name != said->name || again->table != said->table ||
      again->conditions != said->conditions)
    std::abort();
}

}  // namespace

const std::vector<Target>& Targets() {
  static const std::vector<Target> targets = {
      {"project", Project},   {"companion", Companion}, {"eqj", Eqj},         {"hqw", Hqw},
      {"terrain_csv", TerrainCsv}, {"terrain_dxf", TerrainDxf}, {"plot_file", PlotFile}, {"qrd", Qrd},
      {"pnz", Pnz},           {"jxd", Jxd},             {"viewer_table", ViewerTable}, {"line_data", LineData},
      {"depth_computation", DepthComputation}, {"print_playback", PrintPlayback}, {"dialog_values", DialogValues},
      {"cal_file", CalFile},   {"edit_script", EditScript}, {"result_marker", ResultMarkerFile},
  };
  return targets;
}

const Target& TargetNamed(std::string_view name) {
  for (const Target& t : Targets())
    if (name == t.name) return t;
  std::fprintf(stderr, "no fuzz target %.*s\n", static_cast<int>(name.size()), name.data());
  std::abort();
}

}  // namespace brel::fuzz
