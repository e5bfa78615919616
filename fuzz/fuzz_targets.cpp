#include "fuzz/fuzz_targets.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "batch/pnz_file.h"
#include "converters/plotrecord.h"
#include "main/edit/archive_import.h"
#include "main/edit/terrain_import.h"
#include "main/model/document.h"
#include "platform/ui.h"
#include "qrdwriter/tools/qrddump.h"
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

// A private folder for the readers that take a path, one per process.
const fs::path& Folder() {
  static const fs::path folder = [] {
    const fs::path dir = fs::temp_directory_path() / ("brel-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
  }();
  return folder;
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

}  // namespace

const std::vector<Target>& Targets() {
  static const std::vector<Target> targets = {
      {"project", Project},   {"companion", Companion}, {"eqj", Eqj},         {"hqw", Hqw},
      {"terrain_csv", TerrainCsv}, {"terrain_dxf", TerrainDxf}, {"plot_file", PlotFile}, {"qrd", Qrd},
      {"pnz", Pnz},           {"jxd", Jxd},             {"viewer_table", ViewerTable}, {"line_data", LineData},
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
