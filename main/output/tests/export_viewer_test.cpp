#include "main/output/export_viewer.h"

#include "viewer/core/table_import.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace brel::output {
namespace {

namespace fs = std::filesystem;

TEST(ViewerArguments, GridAndColumnAsTheViewerReadsThem) {
  const std::vector<std::string> args = ViewerArguments("/w/bay.zvk", ViewerColumn::WaveHeight, 101, 51, 5.0);
  // 101 rows (along Y) of 51 columns (along X): the viewer's X over the
  // columns, its Y over the rows, counted from the bottom.
  EXPECT_EQ(args, (std::vector<std::string>{"/w/bay.kka", "2", "1", "5", "51", "101", "5.0", "-5.0", "0.0", "250.0",
                                            "0.0", "500.0", "01", "0"}));
  const viewer::ImportParams p = viewer::ParseViewerCommandLine(args);
  EXPECT_EQ(p.path, "/w/bay.kka");
  EXPECT_EQ(p.xColumn, 2);
  EXPECT_EQ(p.yColumn, 1);
  EXPECT_EQ(p.dataColumn, 5);
  EXPECT_EQ(p.countX, 51);
  EXPECT_EQ(p.countY, 101);
  EXPECT_EQ(p.pitchX, 5.0);
  EXPECT_EQ(p.pitchY, 5.0);
  EXPECT_FALSE(p.mirrorX);
  EXPECT_TRUE(p.mirrorY);
  EXPECT_EQ(p.extent[0], 0.0);
  EXPECT_EQ(p.extent[1], 250.0);
  EXPECT_EQ(p.extent[2], 0.0);
  EXPECT_EQ(p.extent[3], 500.0);
  EXPECT_EQ(p.viewFlags, "01");
  EXPECT_EQ(p.colorScheme, 0);
  EXPECT_TRUE(p.lineDataPath.empty());
}

TEST(ViewerArguments, TablePathColumnAndPitch) {
  struct Case {
    const char* project;
    ViewerColumn column;
    double pitch;
    const char* table;
    const char* columnText;
    const char* pitchText;
  };
  const Case cases[] = {
      {"/w/my bay.zvk", ViewerColumn::WaveHeightRatio, 2.5, "/w/my bay.kka", "4", "2.5"},
      // A dot in a folder name is no extension.
      {"/w/v1.2/bay", ViewerColumn::Depth, 12.25, "/w/v1.2/bay.kka", "3", "12.3"},
      // Never saved: the bare name, found nowhere; the viewer says so itself.
      {"", ViewerColumn::WaveHeight, 0.04, "kka", "5", "0.0"},
  };
  for (const Case& c : cases) {
    const auto args = ViewerArguments(c.project, c.column, 3, 2, c.pitch);
    EXPECT_EQ(args[0], c.table) << c.project;
    EXPECT_EQ(args[3], c.columnText) << c.project;
    EXPECT_EQ(args[6], c.pitchText) << c.project;
  }
}

TEST(ViewerArguments, AnExistingTableIsFoundWhateverItsCase) {
  const fs::path dir = fs::path(std::getenv("BREL_HOME")) / "case";
  fs::create_directories(dir);
  std::ofstream(dir / "Bay.KKA") << "0 0 1 1 1\n";
  EXPECT_EQ(ViewerArguments(dir / "Bay.zvk", ViewerColumn::Depth, 1, 1, 1.0)[0], (dir / "Bay.KKA").string());
}

TEST(ViewerArguments, TheProjectGivesTableGridAndPitch) {
  DocumentContext context;
  CBrel_WinDoc doc(context);
  doc.m_DigitalMap.SetRowCount(101);
  doc.m_DigitalMap.SetColumnCount(51);
  doc.m_CalArea.SetPitch(5.0);
  const std::vector<std::string> grid{"2", "1", "4", "51", "101", "5.0", "-5.0", "0.0", "250.0", "0.0", "500.0", "01", "0"};
  std::vector<std::string> expected{"kka"};  // never saved: no name before the extension
  expected.insert(expected.end(), grid.begin(), grid.end());
  EXPECT_EQ(ViewerArgumentsFor(doc, ViewerColumn::WaveHeightRatio), expected);
  doc.m_strPath = "/w/bay.zvk";
  EXPECT_EQ(ViewerArgumentsFor(doc, ViewerColumn::WaveHeightRatio).front(), "/w/bay.kka");
}

// The viewer as the project starts it on a result table, for an area longer
// in Y than in X: 6 rows (27.0 m along Y) of 4 columns (16.2 m along X) on a
// pitch of 5.4 m, with land (ratio 0) in its left column and the top row
// marked. The solver writes a node per line, x down the rows from the top (i),
// y along a row (j). The viewer's X and Y axes are the area's: X over the
// 16.2 m of the columns, Y over the 27.0 m of the rows, the land along X = 0
// and the top row at Y = 27.0; every node lands on its own mesh point.
TEST(ViewerArguments, TheViewersAxesAreTheAreasAsEntered) {
  const fs::path dir = fs::path(std::getenv("BREL_HOME")) / "plan";
  fs::create_directories(dir);
  const int rows = 6, columns = 4;
  const double pitch = 5.4;
  auto ratio = [](int i, int j) { return j == 0 ? 0.0 : i == 0 ? 2.0 : 1.0 + 0.01 * (i * 4 + j); };
  {
    std::ofstream table(dir / "bay.kka", std::ios::binary);
    for (int i = 0; i < rows; ++i)
      for (int j = 0; j < columns; ++j) {
        char line[128];
        std::snprintf(line, sizeof line, "  %16.3f  %16.3f  %8.3f  %7.4f  %7.4f  %10.4f\r\n", i * pitch, j * pitch,
                      -5.0, ratio(i, j), ratio(i, j), 0.0);
        table << line;
      }
  }
  DocumentContext context;
  CBrel_WinDoc doc(context);
  doc.m_DigitalMap.SetRowCount(rows);
  doc.m_DigitalMap.SetColumnCount(columns);
  doc.m_CalArea.SetPitch(pitch);
  doc.m_strPath = (dir / "bay.zvk").string();
  const viewer::CPictorDoc shown =
      viewer::ImportWithArguments(viewer::ParseViewerCommandLine(ViewerArgumentsFor(doc, ViewerColumn::WaveHeightRatio)));
  EXPECT_EQ(shown.lowerCorner.x, 0.0);
  EXPECT_EQ(shown.lowerCorner.y, 0.0);
  EXPECT_NEAR(shown.upperCorner.x, (columns - 1) * pitch, 1e-9);
  EXPECT_NEAR(shown.upperCorner.y, (rows - 1) * pitch, 1e-9);
  ASSERT_EQ(shown.mesh.GetCountX(), columns);
  ASSERT_EQ(shown.mesh.GetCountY(), rows);
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < columns; ++j) {
      SCOPED_TRACE(std::to_string(i) + "," + std::to_string(j));
      const int x = j, y = rows - 1 - i;  // the viewer's mesh indices of plan row i, column j
      EXPECT_NEAR(shown.mesh.GetValue(x, y), ratio(i, j), 1e-9);
      EXPECT_NEAR(shown.mesh.GetPoint(x, y).x, j * pitch, 1e-9);
      EXPECT_NEAR(shown.mesh.GetPoint(x, y).y, y * pitch, 1e-9);
    }
  EXPECT_EQ(shown.mesh.GetValue(0, rows - 1), 0.0);  // land at the top left
  EXPECT_EQ(shown.mesh.GetValue(1, rows - 1), 2.0);  // the top row
  EXPECT_NEAR(shown.mesh.GetValue(1, 0), 1.0 + 0.01 * ((rows - 1) * 4 + 1), 1e-9);  // the bottom row
}

TEST(StartViewer, ArgumentsArriveWholeInTheStartupDirectoryWithoutWaiting) {
  // A stand-in viewer that notes where it ran and what it got once the test
  // lets it go (or after ten seconds): a start that waited for the viewer to
  // end would find the note already there.
  const fs::path home = std::getenv("BREL_HOME");
  const fs::path programs = home / "programs", startup = home / "start up";
  fs::create_directories(programs);
  fs::create_directories(startup);
  fs::remove(startup / "got.txt");
  fs::remove(startup / "go");
  std::ofstream(programs / "Pictor") << "#!/bin/sh\nn=0\nwhile [ ! -e go ] && [ $n -lt 200 ]; do sleep 0.05; n=$((n+1)); done\n"
                                        "printf '%s\\n' \"$PWD\" \"$#\" \"$@\" > got.$$.tmp\nmv got.$$.tmp got.txt\n";
  fs::permissions(programs / "Pictor", fs::perms::owner_all);
  const auto args = ViewerArguments(startup / "my bay.zvk", ViewerColumn::WaveHeight, 3, 2, 10.0);

  const ProcessResult first = StartViewer(args, startup, programs);
  ASSERT_TRUE(first.started) << first.error;
  EXPECT_FALSE(fs::exists(startup / "got.txt")) << "the start waited for the viewer";
  const ProcessResult second = StartViewer(args, startup, programs);
  ASSERT_TRUE(second.started) << second.error;
  EXPECT_NE(first.pid, second.pid);
  EXPECT_FALSE(fs::exists(startup / "got.txt")) << "the start waited for the viewer";

  std::ofstream(startup / "go").close();
  const auto start = std::chrono::steady_clock::now();
  while (!fs::exists(startup / "got.txt") && std::chrono::steady_clock::now() - start < std::chrono::seconds(20))
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::ifstream in(startup / "got.txt");
  std::string line;
  std::vector<std::string> got;
  while (std::getline(in, line)) got.push_back(line);
  std::vector<std::string> expected{startup.string(), "14"};
  expected.insert(expected.end(), args.begin(), args.end());
  EXPECT_EQ(got, expected);
}

}  // namespace
}  // namespace brel::output
