/*
 * Tests the export path stage by stage. HandOverText formats the offsets and paths a converter
 * reads. ProposeExportFile picks the name and folder the save dialog offers. ExportDrawing
 * composes the sheet, asks for a file, then calls the converter. RunConverter writes the hand-over
 * file into the start-up directory and runs the DXF or QRD program found in a given folder. Most
 * tests write a small plot file into a scratch directory, run the real converter programs from the
 * folders of DXF_R15_PROGRAM, DXF_R12_PROGRAM and QRDMAKE_PROGRAM, and check the files they leave.
 */
#include "main/output/export_converters.h"

#include "main/output/plot_writer.h"
#include "main/output/tests/sheet_fixture.h"
#include "platform/ui.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace brel::output {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the CR LF pairs, so the hand-over text compares byte for byte.
std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// One line from (10, 20) to (30, 20) on a sheet of 100 x 60 mm.
void WriteSmallPlot(const fs::path& startupDir) {
  // PltClose writes to PlotFilePath(startupDir), which is startupDir/pdata000.plt. That is where
  // RunConverter tells each converter to look.
  PlotWriter w(Cp932String::FromBytes("SMALL"));
  w.PltScale(1, 0, 0, 0);
  w.PltExtent(0, 0, 100, 60);
  w.PltSize(130, 90);
  w.PltLayer(0, 25, 1, 1, Cp932String::FromBytes("EDGE"));
  w.PltLine(10, 20, 30, 20, 1);
  ASSERT_TRUE(w.PltClose(PlotFilePath(startupDir)));
}

// The group code / value pairs of a DXF file.
std::vector<std::pair<int, std::string>> DxfGroups(const std::string& dxf) {
  // Lines are taken in pairs: a code line, then a value line. The loop stops at the first pair
  // that lacks its value.
  std::istringstream in(dxf);
  std::vector<std::pair<int, std::string>> groups;
  std::string code, value;
  // Spaces and CRs are stripped at both ends, so CR LF files and right-aligned group codes parse
  // alike.
  auto trim = [](std::string s) {
    s.erase(0, s.find_first_not_of(" \r"));
    s.erase(s.find_last_not_of(" \r") + 1);
    return s;
  };
  while (std::getline(in, code) && std::getline(in, value)) groups.emplace_back(std::stoi(trim(code)), trim(value));
  return groups;
}

// Offsets are printed with six decimals, and every line ends in CR LF. Both DXF targets give the
// plot path, then the output path. QRD gives the output path first. Spaces in paths are written as
// they are, unquoted.
TEST(HandOverFile, OffsetsThenPathsInTheOrderEachConverterReads) {
  const PlotOffset offset{20, 15};
  EXPECT_EQ(HandOverText(ExportTarget::Dxf2000, offset, "/app/pdata000.plt", "/w/bay.dxf"),
            "20.000000\r\n15.000000\r\n/app/pdata000.plt\r\n/w/bay.dxf\r\n");
  EXPECT_EQ(HandOverText(ExportTarget::DxfR12, {-0.5, 1234.25}, "/app/pdata000.plt", "/w/my bay.dxf"),
            "-0.500000\r\n1234.250000\r\n/app/pdata000.plt\r\n/w/my bay.dxf\r\n");
  EXPECT_EQ(HandOverText(ExportTarget::Qrd, offset, "/app/pdata000.plt", "/w/bay.qrd"),
            "20.000000\r\n15.000000\r\n/w/bay.qrd\r\n/app/pdata000.plt\r\n");
  EXPECT_EQ(PlotFilePath("/app"), fs::path("/app/pdata000.plt"));
  // A trailing slash on the start-up folder yields the same plot path.
  EXPECT_EQ(PlotFilePath("/app/"), fs::path("/app/pdata000.plt"));
}

// An export is proposed under the project's name in the project's folder. A
// DXF name that a file there already has, or that the project was drawn from,
// gets the drawing's title after the project's name instead: accepting the
// proposal then never replaces the drawing the project came from.
TEST(ExportProposal, ProjectNameUnlessTheDxfNameIsTakenOrAnInput) {
  // port.dxf and port.qrd already exist here. They are used to test how existing files change the
  // proposed name.
  const fs::path dir = Scratch();
  std::ofstream(dir / "port.dxf") << "0\nEOF\n";
  std::ofstream(dir / "port.qrd") << "old";
  struct Case {
    ExportTarget target;
    fs::path project;
    const char* title;
    std::vector<fs::path> inputs;
    const char* name;
  };
  // The second case's input is another DXF, so the project name stays. In the third case
  // "/w/x/../bay.dxf" still counts as the project's own bay.dxf, so the title is appended. The
  // fourth is renamed only because port.dxf exists. QRD names ignore both existing files and
  // inputs. Only the file name's extension is replaced, never a dot in a folder. An empty project
  // path gives the bare extension.
  const Case cases[] = {
      {ExportTarget::Dxf2000, "/w/bay.zvk", "波高比", {}, "bay.dxf"},
      {ExportTarget::DxfR12, "/w/my bay.v1.zvk", "実波高", {"/w/other.dxf"}, "my bay.v1.dxf"},
      {ExportTarget::DxfR12, "/w/bay.zvk", "地形図", {"/w/bay.csv", "/w/x/../bay.dxf"}, "bay_地形図.dxf"},
      {ExportTarget::DxfR12, dir / "port.zvk", "波高比", {}, "port_波高比.dxf"},
      {ExportTarget::Dxf2000, dir / "port.zvk", "水深チェック図", {dir / "port.dxf"}, "port_水深チェック図.dxf"},
      {ExportTarget::Qrd, dir / "port.zvk", "波高比", {dir / "port.qrd"}, "port.qrd"},
      {ExportTarget::Qrd, "/w/a.b/bay", "波高比", {}, "bay.qrd"},
      {ExportTarget::DxfR12, "", "波高比", {}, ".dxf"},
      {ExportTarget::Qrd, "", "波高比", {}, ".qrd"},
  };
  for (const Case& c : cases) {
    const ExportProposal p = ProposeExportFile(c.target, {c.project, c.title, c.inputs});
    EXPECT_EQ(p.fileName, c.name) << c.project;
    // The folder is always the project path's parent, which is empty for an unsaved project.
    EXPECT_EQ(p.folder, c.project.parent_path()) << c.project;
  }
  const ExportProposal dxf = ProposeExportFile(ExportTarget::Dxf2000, {"/w/bay.zvk", "波高比", {}});
  EXPECT_EQ(dxf.title, "DXFﾌｧｲﾙ出力");
  EXPECT_EQ(dxf.filterName, "Dxf Files (*.dxf)");
  EXPECT_EQ(dxf.pattern, "*.dxf");
  EXPECT_EQ(dxf.defaultExtension, "dxf");
  const ExportProposal qrd = ProposeExportFile(ExportTarget::Qrd, {"/w/bay.zvk", "波高比", {}});
  EXPECT_EQ(qrd.title, "QRDﾌｧｲﾙ出力");
  EXPECT_EQ(qrd.filterName, "Qrd Files (*.qrd)");
  EXPECT_EQ(qrd.pattern, "*.qrd");
  EXPECT_EQ(qrd.defaultExtension, "qrd");
}

TEST(ExportDrawing, ConverterRunsOnlyAfterAComposedDrawingAndAChosenFile) {
  struct Case {
    bool composes, chooses;
    int result;
  };
  // Three cases. If composition fails, the file is never asked for. If the dialog is cancelled, no
  // converter runs. Only when both steps succeed is the result 0.
  for (const Case& c : {Case{false, true, 1}, Case{true, false, 1}, Case{true, true, 0}}) {
    const fs::path dir = Scratch();
    int composed = 0, asked = 0;
    ExportSteps steps;
    steps.compose = [&]() -> std::optional<PlotOffset> {
      ++composed;
      if (!c.composes) return std::nullopt;
      WriteSmallPlot(dir);
      return PlotOffset{20, 15};
    };
    steps.chooseFile = [&](const ExportProposal& p) -> std::optional<fs::path> {
      ++asked;
      EXPECT_EQ(p.fileName, "bay.dxf");
      if (!c.chooses) return std::nullopt;
      return dir / p.fileName;
    };
    EXPECT_EQ(
        ExportDrawing(ExportTarget::DxfR12, {"/w/bay.zvk", "地形図", {}}, dir, steps, fs::path(DXF_R12_PROGRAM).parent_path()),
        c.result);
    EXPECT_EQ(composed, 1);
    EXPECT_EQ(asked, c.composes ? 1 : 0);
    // The hand-over file exists only when the converter was actually run.
    EXPECT_EQ(fs::exists(dir / "dxf_conv.tmp"), c.result == 0);
    EXPECT_EQ(fs::exists(dir / "bay.dxf"), c.result == 0);
  }
}

TEST(RunConverter, DxfConvertersDrawTheLineShiftedByTheOffsets) {
  struct Case {
    ExportTarget target;
    const char* program;
    const char* version;
  };
  for (const Case& c : {Case{ExportTarget::Dxf2000, DXF_R15_PROGRAM, "AC1015"},
                        Case{ExportTarget::DxfR12, DXF_R12_PROGRAM, "AC1009"}}) {
    const fs::path dir = Scratch();
    WriteSmallPlot(dir);
    const fs::path before = fs::current_path();
    const fs::path out = dir / "out put.dxf";
    // Offsets {20, 15} move the plotted line from (10, 20)-(30, 20) to (30, 35)-(50, 35). Those
    // are the coordinates checked below. The output name contains a space.
    EXPECT_EQ(RunConverter(c.target, {20, 15}, dir, out, fs::path(c.program).parent_path()), 0);
    // RunConverter must leave the process's current directory as it found it.
    EXPECT_EQ(fs::current_path(), before);
    EXPECT_EQ(ReadBytes(dir / "dxf_conv.tmp"),
              "20.000000\r\n15.000000\r\n" + (dir / "pdata000.plt").string() + "\r\n" + out.string() + "\r\n");
    const auto groups = DxfGroups(ReadBytes(out));
    ASSERT_FALSE(groups.empty()) << c.program;
    bool version = false;
    int lines = 0;
    // A group with code 1 holding the version string shows which DXF format was written. For each
    // LINE entity, codes 10 to 21 are collected up to the next code-0 group.
    for (std::size_t k = 0; k < groups.size(); ++k) {
      if (groups[k] == std::pair<int, std::string>{1, c.version}) version = true;
      if (groups[k] != std::pair<int, std::string>{0, "LINE"}) continue;
      ++lines;
      std::map<int, double> at;
      for (std::size_t j = k + 1; j < groups.size() && groups[j].first != 0; ++j)
        if (groups[j].first >= 10 && groups[j].first <= 21) at[groups[j].first] = std::stod(groups[j].second);
      EXPECT_DOUBLE_EQ(at[10], 30.0) << c.program;
      EXPECT_DOUBLE_EQ(at[20], 35.0) << c.program;
      EXPECT_DOUBLE_EQ(at[11], 50.0) << c.program;
      EXPECT_DOUBLE_EQ(at[21], 35.0) << c.program;
    }
    EXPECT_TRUE(version) << c.program;
    EXPECT_EQ(lines, 1) << c.program;
  }
}

// A start-up directory given relative to the current one (BREL_HOME=build/home)
// used to hand the converter a plot path it could not find from its own
// working directory.
TEST(RunConverter, RelativeFoldersAreHandedOverWhole) {
  const fs::path dir = Scratch();
  WriteSmallPlot(dir);
  // The start-up folder is given relative to the current directory. The hand-over text below must
  // still hold absolute paths under dir.
  const fs::path relative = fs::relative(dir);
  ASSERT_TRUE(relative.is_relative());
  EXPECT_EQ(RunConverter(ExportTarget::Dxf2000, {20, 15}, relative, relative / "rel.dxf",
                         fs::path(DXF_R15_PROGRAM).parent_path()),
            0);
  EXPECT_EQ(ReadBytes(dir / "dxf_conv.tmp"), "20.000000\r\n15.000000\r\n" + (dir / "pdata000.plt").string() + "\r\n" +
                                                 (dir / "rel.dxf").string() + "\r\n");
  EXPECT_GT(fs::file_size(dir / "rel.dxf"), 0u);
}

TEST(RunConverter, QrdMakeWritesTheDrawing) {
  const fs::path dir = Scratch();
  WriteSmallPlot(dir);
  const fs::path out = dir / "bay.qrd";
  EXPECT_EQ(RunConverter(ExportTarget::Qrd, {20, 15}, dir, out, fs::path(QRDMAKE_PROGRAM).parent_path()), 0);
  // QRD's hand-over order is reversed: the output path comes before the plot path.
  EXPECT_EQ(ReadBytes(dir / "qrd_conv.tmp"),
            "20.000000\r\n15.000000\r\n" + out.string() + "\r\n" + (dir / "pdata000.plt").string() + "\r\n");
  EXPECT_GT(fs::file_size(out), 0u);
}

TEST(RunConverter, NoHandOverFileMeansAWarningAndNoConverter) {
  const fs::path dir = Scratch();
  // A start-up folder that does not exist means the hand-over file cannot be written.
  const fs::path missing = dir / "gone";
  const fs::path before = fs::current_path();
  for (ExportTarget target : {ExportTarget::Dxf2000, ExportTarget::Qrd}) {
    ScriptedUi ui;
    const fs::path out = dir / "out";
    // The result is -1 and exactly one warning is shown, naming the hand-over file. No output and
    // no folder are created, and the current directory is unchanged.
    EXPECT_EQ(RunConverter(target, {}, missing, out, fs::path(QRDMAKE_PROGRAM).parent_path()), -1);
    const auto messages = ui.messages();
    ASSERT_EQ(messages.size(), 1u);
    const bool qrd = target == ExportTarget::Qrd;
    EXPECT_EQ(messages[0].text, qrd ? "qrd_conv.tmp作成に失敗しました。" : "dxf_conv.tmp作成に失敗しました。");
    EXPECT_EQ(messages[0].caption, qrd ? "QRD_CONV" : "DXF_CONV");
    EXPECT_EQ(messages[0].icon, MsgIcon::Warning);
    EXPECT_FALSE(fs::exists(out));
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_EQ(fs::current_path(), before);
  }
}

// Two exports at once used to write the same fixed plot and hand-over files, and
// one drawing was lost without a word; a converter's failure or failed start was
// never reported; a line break in the output path split it into two paths of the
// hand-over file.
TEST(ExportDrawing, AnotherExportsLockAConverterFailureAndLineBreaksAreReported) {
  const fs::path dir = Scratch();
  ExportSteps steps;
  int composed = 0;
  steps.compose = [&]() -> std::optional<PlotOffset> {
    ++composed;
    WriteSmallPlot(dir);
    return PlotOffset{};
  };
  fs::path chosen;
  // Each case picks the output path through chosen, which is set at the top of the loop.
  steps.chooseFile = [&](const ExportProposal&) -> std::optional<fs::path> { return chosen; };
  const fs::path programs = fs::path(DXF_R12_PROGRAM).parent_path();
  struct Case {
    const char* name;
    fs::path output, programDir;
    bool locked;
    int result;
    std::string message;
  };
  // Only the locked case returns 1. The path checks, a missing program folder and a converter that
  // exits with failure all return -1. The failing converter is given an output inside folders that
  // do not exist.
  const Case cases[] = {
      {"another export holds the lock", dir / "a.dxf", programs, true, 1, "他の図面出力が終わるまでお待ちください。"},
      {"line break in the path", dir / "a\nb.dxf", programs, false, -1, "改行を含むファイル名には出力できません。"},
      {"carriage return in the path", dir / "a\rb.dxf", programs, false, -1, "改行を含むファイル名には出力できません。"},
      {"converter missing", dir / "a.dxf", dir / "nowhere", false, -1, "dxf_r12を起動できません。"},
      {"converter fails", dir / "no" / "such" / "a.dxf", programs, false, -1, "dxf_r12で図面を変換できませんでした。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedUi ui;
    composed = 0;
    chosen = c.output;
    int other = -1;
    if (c.locked) {
      // Another holder takes the export lock file in the start-up folder exclusively and
      // non-blocking. It keeps the lock until the close below.
      other = open((dir / kExportLockName).c_str(), O_RDWR | O_CREAT, 0600);
      ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    }
    EXPECT_EQ(ExportDrawing(ExportTarget::DxfR12, {"/w/bay.zvk", "地形図", {}}, dir, steps, c.programDir), c.result);
    if (other >= 0) close(other);
    // Composition is skipped only when the lock is held. A path with CR or LF is rejected after
    // the sheet is composed.
    EXPECT_EQ(composed, c.locked ? 0 : 1);
    ASSERT_FALSE(ui.messages().empty());
    EXPECT_EQ(ui.messages().back().text, c.message);
    // Every case ends with a message under the DXF_CONV caption.
    EXPECT_EQ(ui.messages().back().caption, "DXF_CONV");
  }
}

}  // namespace
}  // namespace brel::output
