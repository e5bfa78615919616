/*
 * Tests that composing a sheet writes the plot file and reads it back as the expected page. Each
 * test builds a project with SmallProject or TerrainProject, changes a few drawing settings, and
 * calls Compose, which returns the result code, the plot offset, the folder and the page read
 * back. It then checks the page's records in millimetres on the paper: frame, title band, texts,
 * lines per layer, arcs and arrows. A few tests call WritePlotFile or WritePrintedPlotFile
 * directly, with a ScriptedUi to catch warnings and a PlotFileLock to hold the plot file. The last
 * test runs the DXF converter on the composed sheet.
 */
#include "main/output/compose_sheet.h"
#include "main/output/tests/sheet_fixture.h"

#include "platform/numbers.h"
#include "platform/process.h"
#include "platform/ui.h"

#include <gtest/gtest.h>

#include <climits>

#include <functional>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace brel::output {
namespace {

namespace fs = std::filesystem;

// The default small project: a 200 by 110 mm frame placed 15 mm from the left and 20 mm from the
// bottom of the paper.
TEST(WritePlotFile, SheetHeaderLayersFrameAndScale) {
  auto project = SmallProject();
  CBrel_WinDoc* doc = &project->doc;
  const Composed c = Compose(*doc);
  ASSERT_EQ(c.result, 0);
  EXPECT_DOUBLE_EQ(c.offset.x, 15.0);
  EXPECT_DOUBLE_EQ(c.offset.y, 20.0);

  // The plot file read whole as raw bytes, so its CP932 text and CRLF line ends stay as written.
  const std::string bytes = [&] {
    std::ifstream in(c.dir / "pdata000.plt", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }();
  // rfind at position 0 is a prefix test: the file must open with the title in CP932, then CRLF.
  EXPECT_EQ(bytes.rfind(ToCp932("地形図").bytes() + "\r\n", 0), 0u);
  EXPECT_NE(bytes.find("\r\nSZ22500000,14000000\r\n"), std::string::npos);
  // The EM numbers are the frame's 200 and 110 mm times 100 000.
  EXPECT_NE(bytes.find("\r\nEM0,0,20000000,11000000\r\n"), std::string::npos);

  ASSERT_EQ(c.page.lineTypes.size(), 5u);
  EXPECT_EQ(c.page.lineTypes[2].name, Cp932String::FromBytes("HIDDEN20-10"));
  EXPECT_DOUBLE_EQ(c.page.lineTypes[2].dash, 2.0);
  // 22 entries, so layers can be indexed directly by their numbers 1 to 21 and the slot at 0 still
  // exists.
  ASSERT_EQ(c.page.layers.size(), 22u);
  // Each tuple is a layer number and its expected line type index, pen width and colour code.
  for (const auto& [number, lineType, pen, colour] :
       {std::tuple{1, 0, 25, 7}, {4, 0, 0, 7}, {9, 0, 13, 255}, {13, 1, 13, 7}, {16, 4, 13, 7}, {21, 4, 25, 7}}) {
    const PlotLayer& layer = c.page.layers[number];
    EXPECT_EQ(layer.lineType, lineType) << number;
    EXPECT_EQ(layer.penWidth, pen) << number;
    EXPECT_EQ(layer.colour, colour) << number;
    // Every checked layer is named by its own number written as text.
    EXPECT_EQ(layer.name, Cp932String::FromBytes(std::to_string(number)));
  }

  // The frame's four vertices, all closed, with pen values 0, 1, 1, 2 from the first vertex to the
  // last.
  ASSERT_EQ(c.page.polyVertices.size(), 4u);
  const double frame[4][3] = {{0, 0, 0}, {200, 0, 1}, {200, 110, 1}, {0, 110, 2}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(c.page.polyVertices[i].x, frame[i][0]);
    EXPECT_DOUBLE_EQ(c.page.polyVertices[i].y, frame[i][1]);
    EXPECT_EQ(c.page.polyVertices[i].pen, frame[i][2]);
    EXPECT_EQ(c.page.polyVertices[i].closed, 1);
  }
  // The only layer 1 line here is the title band's lower edge, 10 mm below the frame's 110 mm top.
  EXPECT_EQ(LinesOn(c.page, 1), (std::set<Seg>{{0, 100, 200, 100}}));

  const PlotText* title = FindText(c.page, "地形図");
  ASSERT_NE(title, nullptr);
  EXPECT_NEAR(title->x, 200.0 / 70.0, 1e-5);
  EXPECT_DOUBLE_EQ(title->y, 101.0);
  EXPECT_DOUBLE_EQ(title->height, 8.0);
  // "Ｓｃａｌｅ　１：１０００" is 24 bytes: it starts 2.5·24 + 10 mm left of the edge.
  const PlotText* scale = FindText(c.page, "Ｓｃａｌｅ　１：１０００");
  ASSERT_NE(scale, nullptr);
  EXPECT_DOUBLE_EQ(scale->x, 130.0);
  EXPECT_DOUBLE_EQ(scale->y, 2.5);
  EXPECT_DOUBLE_EQ(scale->height, 5.0);
  // The plain small project leaves the legend count at 0, against 2 for TerrainProject below.
  EXPECT_EQ(doc->m_Inf.m_nLegendCount, 0);
}

TEST(WritePlotFile, TitleAndWaveCellsFollowTheDrawingSwitches) {
  // One row per combination of drawing switches, with the title it must produce and whether the
  // wave cells and the Smax text appear.
  struct Case {
    int results, colour, valueKind, checkContour, checkMap, waveModel;
    const char* title;
    bool cells, smax;
  };
  for (const Case& k : {Case{0, 0, 0, 0, 0, 1, "地形図", false, false}, Case{0, 1, 1, 0, 0, 1, "実波高", true, true},
                        Case{2, 0, 0, 1, 0, 0, "波高比", true, false}, Case{0, 0, 1, 0, 1, 1, "水深チェック図", false, false},
                        Case{0, 0, 0, 1, 0, 2, "水深チェック図", false, false}}) {
    auto project = SmallProject();
  CBrel_WinDoc* doc = &project->doc;
    CBrel_Inf& inf = doc->m_Inf;
    // std::tie assigns the six switches at once, in the order of the Case fields.
    std::tie(inf.m_nResultDrawing, inf.m_nColorContour, inf.m_nValueKind, inf.m_nCheckContour, inf.m_nCheckDigitalMap,
             inf.m_nWaveModel) = std::tuple{k.results, k.colour, k.valueKind, k.checkContour, k.checkMap, k.waveModel};
    inf.m_strCompass = ToCp932("ＳＳＷ");
    inf.m_dWavePeriod = 10.0;
    inf.m_dSmax = 25.0;
    const Composed c = Compose(*doc);
    ASSERT_EQ(c.result, 0);
    EXPECT_NE(FindText(c.page, k.title), nullptr) << k.title;
    // With wave cells, layer 1 holds the band edge plus three more lines, two of them the
    // verticals at 86 and 162 mm checked below.
    EXPECT_EQ(LinesOn(c.page, 1).size(), k.cells ? 4u : 1u) << k.title;
    const PlotText* direction = FindText(c.page, "波向：ＳＳＷ");
    const PlotText* period = FindText(c.page, "周期Ｔ＝ 10.00秒");
    EXPECT_EQ(direction != nullptr, k.cells);
    EXPECT_EQ(period != nullptr, k.cells);
    EXPECT_EQ(FindText(c.page, "Ｓmax ＝ 25.0") != nullptr, k.smax);
    if (k.cells) {
      EXPECT_EQ(LinesOn(c.page, 1).count({162, 110, 162, 100}), 1u);
      EXPECT_EQ(LinesOn(c.page, 1).count({86, 110, 86, 100}), 1u);
      // Each cell text starts 2 mm right of its cell's left edge, for example 86 + 2 = 88 for the
      // direction.
      EXPECT_DOUBLE_EQ(direction->x, 88.0);
      EXPECT_DOUBLE_EQ(period->x, 126.0);
      EXPECT_DOUBLE_EQ(period->y, 103.0);
    }
  }
}

// The point the waves come from, in each convention: 0 gives the direction
// the waves run, counter-clockwise from X (north at the magnetic north); 1 and
// 2 the bearing from north, counter-clockwise and clockwise.
TEST(CompassPoint, FromTheAnglesInEachConvention) {
  // Mode selects the convention; direction and north are in degrees; point is the expected
  // full-width compass point.
  struct Case {
    int mode;
    double direction, north;
    const char* point;
  } const cases[] = {
      {0, 270.0, 90.0, "Ｎ"},      // north up, waves running down the sheet
      {0, 0.0, 90.0, "Ｗ"},        // running along +X, towards the east
      {0, 90.0, 90.0, "Ｓ"},       // running north
      {0, 240.0, 90.0, "ＮＮＥ"},  // running 30° west of south: from 30° east of north
      {0, 180.0, 0.0, "Ｎ"},       // north along +X, waves running along -X
      {2, 0.0, 37.0, "Ｎ"},        // from north: the magnetic north plays no part
      {2, 11.24, 0.0, "Ｎ"},
      {2, 11.25, 0.0, "ＮＮＥ"},   // on a border: the point clockwise of it
      {2, 202.5, 0.0, "ＳＳＷ"},
      {2, 348.75, 0.0, "Ｎ"},
      {2, 720.0 + 135.0, 0.0, "ＳＥ"},
      {1, 90.0, 0.0, "Ｗ"},        // counter-clockwise from north
      {1, -45.0, 0.0, "ＮＥ"},
      {1, 292.5, 0.0, "ＥＮＥ"},
  };
  // SCOPED_TRACE tags every failure with the mode and angle of its case.
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.mode) + " " + std::to_string(k.direction));
    CBrel_Inf inf;
    inf.m_nDirectionMode = k.mode;
    inf.m_dDirection = k.direction;
    inf.m_dMagneticNorth = k.north;
    EXPECT_EQ(CompassPointOf(inf), k.point);
  }
  // A NaN direction yields an empty point rather than any compass name.
  CBrel_Inf nan;
  nan.m_dDirection = std::nan("");
  EXPECT_EQ(CompassPointOf(nan), "");
}

// The direction cell shows what was typed; with nothing typed, the point of
// the angles rather than a blank.
TEST(WritePlotFile, DirectionCellFallsBackOnTheAngles) {
  // The empty typed value takes its point from the angles: mode 0, north 90 and direction 240 give
  // NNE, as in the compass point test.
  for (auto [typed, shown] : {std::pair{"", "波向：ＮＮＥ"}, std::pair{"ＳＳＷ", "波向：ＳＳＷ"}}) {
    auto project = SmallProject();
    CBrel_Inf& inf = project->doc.m_Inf;
    // Result drawing 2 is a setting under which the earlier switch test shows the wave cells.
    inf.m_nResultDrawing = 2;
    inf.m_strCompass = ToCp932(typed);
    inf.m_nDirectionMode = 0;
    inf.m_dMagneticNorth = 90.0;
    inf.m_dDirection = 240.0;
    const Composed c = Compose(project->doc);
    ASSERT_EQ(c.result, 0);
    EXPECT_NE(FindText(c.page, shown), nullptr) << shown;
  }
}

TEST(WritePlotFile, ScaleTextInFullWidthDigitsEndsNearTheRightEdge) {
  // The expected x is the frame's width less 2.5 mm per byte and 10 mm more.
  struct Case {
    int scale;
    const char* text;
    double x;  // W − (2.5 · bytes + 10)
  };
  // The 1:500 text has 11 full-width characters, so 22 bytes: 200 − (55 + 10) = 135. The 1:25000
  // text has 26 bytes: 200 − 75 = 125.
  for (const Case& k : {Case{500, "Ｓｃａｌｅ　１：５００", 135.0}, Case{25000, "Ｓｃａｌｅ　１：２５０００", 125.0}}) {
    auto project = SmallProject();
    project->doc.m_Inf.m_nScale = k.scale;
    const Composed c = Compose(project->doc);
    ASSERT_EQ(c.result, 0);
    const PlotText* scale = FindText(c.page, k.text);
    ASSERT_NE(scale, nullptr) << k.scale;
    EXPECT_DOUBLE_EQ(scale->x, k.x);
  }
}

TEST(WritePlotFile, DataFileNameAboveTheFrame) {
  struct Case {
    const char* path;
    const char* version;
    const char* text;
  };
  // The name shown is the file's stem without folders or extension, even when a folder has a dot.
  // An empty version drops the V prefix, and an unset path leaves empty brackets.
  for (const Case& k : {Case{"/data/bay.v2/harbour.brl", "2.10", "V2.10－[harbour]"},
                        Case{"/data/harbour.brl", "", "[harbour]"}, Case{nullptr, "2.10", "V2.10－[]"}}) {
    auto project = SmallProject();
  CBrel_WinDoc* doc = &project->doc;
    doc->m_Inf.m_nShowFileName = 1;
    if (k.path) doc->m_strPath = k.path;
    const Composed c = Compose(*doc, 0.0, k.version);
    ASSERT_EQ(c.result, 0);
    const PlotText* name = FindText(c.page, k.text);
    ASSERT_NE(name, nullptr) << k.text;
    // Each name text sits 1 mm above the 110 mm frame top, 3 mm high.
    EXPECT_DOUBLE_EQ(name->y, 111.0);
    EXPECT_DOUBLE_EQ(name->height, 3.0);
  }
}

// Terrain lines of kind 2 (style 6, thick solid) and kind 5 (style 1, thin solid)
// and one of kind 3, whose style 0 hides it.
std::unique_ptr<Project> TerrainProject() {
  // The sheet's drawing area spans x 400 to 600 and y 250 to 350, one millimetre per metre, so a
  // point maps to (x − 400, y − 250).
  auto project = SmallProject();
  CBrel_WinDoc* doc = &project->doc;
  CBrel_Inf& inf = doc->m_Inf;
  // Style values are per terrain kind. In the tests below, style 6 lands on layer 17 and style 1
  // on layer 12.
  inf.m_nLineStyle[2] = 6;
  inf.m_nLineStyle[5] = 1;
  AddLine(*doc, {450, 280}, {550, 320}, kTerrainLine, 2);
  AddLine(*doc, {550, 300}, {650, 300}, kTerrainLine, 5);   // leaves the sheet on the right
  AddLine(*doc, {700, 300}, {800, 300}, kTerrainLine, 5);   // wholly right of the sheet
  AddLine(*doc, {420, 260}, {430, 260}, kTerrainLine, 3);   // style 0
  AddLine(*doc, {420, 340}, {480, 340}, kAuxiliaryLine, 2);  // not a terrain line
  return project;
}

// Kind 2 becomes (50, 30)-(150, 70) on layer 17. The leaving kind 5 line is cut at the 200 mm
// edge, and the line beyond the sheet, the style 0 line and the auxiliary line give no records.
TEST(WritePlotFile, TerrainLinesOnPaperByTheirStyles) {
  auto project = TerrainProject();
  CBrel_WinDoc* doc = &project->doc;
  const Composed c = Compose(*doc);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(LinesOn(c.page, 17), (std::set<Seg>{{50, 30, 150, 70}}));
  EXPECT_EQ(LinesOn(c.page, 12), (std::set<Seg>{{150, 50, 200, 50}}));
  EXPECT_EQ(c.page.lines.size(), 3u);  // the two above and the title band's edge
  // Two styles are drawn, so two legend entries.
  EXPECT_EQ(doc->m_Inf.m_nLegendCount, 2);
}

TEST(WritePlotFile, TurnedViewTurnsTheTerrainOnPaper) {
  auto project = TerrainProject();
  CBrel_WinDoc* doc = &project->doc;
  const Composed c = Compose(*doc, 90.0);
  ASSERT_EQ(c.result, 0);
  // At 90° the sheet covers x 450..600 wide 100, y 200..400: X = y − 200, Y = 550 − x.
  EXPECT_EQ(LinesOn(c.page, 17), (std::set<Seg>{{80, 100, 120, 0}}));
  // The kind 5 line maps to X 100 and Y from 0 down to −100, so the cut leaves a zero-length
  // segment at the bottom edge.
  EXPECT_EQ(LinesOn(c.page, 12), (std::set<Seg>{{100, 0, 100, 0}}));
}

// Legend rows run 5 mm apart from y 15 downwards, with a sample line from 160 to 190 mm, 2 mm
// above each row's text, on its style's layer.
TEST(WritePlotFile, ReflectivityLegendRowsFromTheTop) {
  auto project = TerrainProject();
  CBrel_WinDoc* doc = &project->doc;
  doc->m_Inf.m_nShowReflectivity = 1;
  const Composed c = Compose(*doc);
  ASSERT_EQ(c.result, 0);
  const PlotText* first = FindText(c.page, "Ｋｒ＝0.20");
  const PlotText* second = FindText(c.page, "Ｋｒ＝0.50");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_DOUBLE_EQ(first->x, 140.0);
  EXPECT_DOUBLE_EQ(first->y, 15.0);
  EXPECT_DOUBLE_EQ(second->y, 10.0);
  EXPECT_EQ(LinesOn(c.page, 17), (std::set<Seg>{{50, 30, 150, 70}, {160, 17, 190, 17}}));
  EXPECT_EQ(LinesOn(c.page, 12), (std::set<Seg>{{150, 50, 200, 50}, {160, 12, 190, 12}}));
  // The test expects no row for 0.30.
  EXPECT_EQ(FindText(c.page, "Ｋｒ＝0.30"), nullptr);
}

TEST(WritePlotFile, UnwritableStartupDirectoryWarnsAndFails) {
  auto project = SmallProject();
  CBrel_WinDoc* doc = &project->doc;
  // ScriptedUi collects the messages shown while it lives, read back through messages().
  ScriptedUi ui;
  PlotOffset offset;
  PlotPage page;
  // A folder under BREL_HOME that does not exist.
  const fs::path missing = fs::path(std::getenv("BREL_HOME")) / "no such folder";
  // The result is −1, with exactly one warning and no folder created as a side effect.
  EXPECT_EQ(WritePlotFile(*doc, {missing, "", 0.0}, offset, page), -1);
  const auto messages = ui.messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "pdata000.plt作成に失敗しました。");
  EXPECT_EQ(messages[0].caption, "PDATA000");
  EXPECT_EQ(messages[0].icon, MsgIcon::Warning);
  EXPECT_FALSE(fs::exists(missing));
}

TEST(WritePlotFile, ASheetWithoutScaleIsRefused) {
  // A zero and a negative scale are both refused.
  for (int scale : {0, -500}) {
    auto project = SmallProject();
    project->doc.m_Inf.m_nScale = scale;
    ScriptedUi ui;
    PlotOffset offset;
    PlotPage page;
    const fs::path home = fs::path(std::getenv("BREL_HOME"));
    // The old plot file is removed first, so the final check shows that nothing was written.
    fs::remove(PlotFilePath(home));
    EXPECT_EQ(WritePlotFile(project->doc, {home, "", 0.0}, offset, page), -1);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].caption, "PDATA000");
    EXPECT_FALSE(fs::exists(PlotFilePath(home)));
  }
}

// Margins as wide as the paper leave no drawable width; that used to refuse the
// whole sheet, now it gets its frame and title band with nothing inside.
TEST(WritePlotFile, NoDrawableWidthGivesAnEmptyFrame) {
  auto project = TerrainProject();
  // With no drawable width, the frame collapses to zero width: vertex 2 is at (0, 110). No warning
  // is shown and no terrain lines are drawn.
  project->doc.m_Inf.m_nDrawWidth = 0;
  ScriptedUi ui;
  const Composed c = Compose(project->doc);
  ASSERT_EQ(c.result, 0);
  EXPECT_TRUE(ui.messages().empty());
  ASSERT_EQ(c.page.polyVertices.size(), 4u);
  EXPECT_DOUBLE_EQ(c.page.polyVertices[2].x, 0.0);
  EXPECT_DOUBLE_EQ(c.page.polyVertices[2].y, 110.0);
  EXPECT_EQ(LinesOn(c.page, 17), std::set<Seg>{});
}

TEST(PlotPieces, NorthArrowPointsNorthOnTheTurnedSheet) {
  struct Case {
    double north, view;
    Seg shaft;
  };
  // The arrow's base (500, 300) is at (100, 50) on paper. North 90 points the shaft up the sheet,
  // north 0 along +X and north 180 along −X, and turning the view by 90° with north 90 matches
  // north 0.
  for (const Case& k : {Case{90, 0, {100, 28, 100, 76}}, Case{0, 0, {78, 50, 126, 50}},
                        Case{90, 90, {78, 50, 126, 50}}, Case{180, 0, {122, 50, 74, 50}}}) {
    auto project = SmallProject();
    project->doc.m_Inf.m_dMagneticNorth = k.north;
    project->doc.m_Inf.m_ptNorthArrow = CPointD(500, 300);
    const Composed c = Compose(project->doc, k.view);
    ASSERT_EQ(c.result, 0);
    // Each case needs its shaft among exactly four layer 2 lines: cross bar, shaft and two head
    // strokes.
    EXPECT_EQ(LinesOn(c.page, 2).count(k.shaft), 1u) << k.north << " " << k.view;
    EXPECT_EQ(LinesOn(c.page, 2).size(), 4u);
    ASSERT_EQ(c.page.arcs.size(), 1u);
    // One arc on layer 2 with its centre x at 100 and its start x 6 mm left of it.
    EXPECT_DOUBLE_EQ(c.page.arcs[0].sx, 94.0);
    EXPECT_DOUBLE_EQ(c.page.arcs[0].cx, 100.0);
    EXPECT_EQ(c.page.arcs[0].layer, 2);
  }
  // Straight up: cross bar, head and an upright "N" just left of the tip.
  auto project = SmallProject();
  project->doc.m_Inf.m_dMagneticNorth = 90;
  project->doc.m_Inf.m_ptNorthArrow = CPointD(500, 300);
  const Composed c = Compose(project->doc);
  EXPECT_EQ(LinesOn(c.page, 2),
            (std::set<Seg>{{88, 50, 112, 50}, {100, 28, 100, 76}, {100, 76, 97, 69}, {97, 69, 103, 65}}));
  // The N is the last text written, after the title and the scale.
  ASSERT_EQ(c.page.texts.size(), 3u);  // title, scale and "N"
  const PlotText& n = c.page.texts.back();
  EXPECT_EQ(n.text, Cp932String::FromBytes("N"));
  EXPECT_NEAR(n.x, 99.0, 1e-5);
  EXPECT_NEAR(n.y, 76.0, 1e-5);
  EXPECT_NEAR(n.angle, 359.999999, 1e-5);  // upright, just short of a full turn
  EXPECT_DOUBLE_EQ(n.height, 4.0);
}

TEST(PlotPieces, ArrowsOffTheSheetOrUnplacedAreLeftOut) {
  // Each point is either unset, right of the sheet at X 300, or at Y 101, just above the 100 mm
  // drawing height. None yields a north arrow or an incident arrow.
  for (const CPointD at : {CPointD(kUnsetCoordD, kUnsetCoordD), CPointD(700, 300), CPointD(500, 351)}) {
    auto project = SmallProject();
    project->doc.m_Inf.m_ptNorthArrow = at;
    project->doc.m_Inf.m_ptIncidentInfo = at;
    const Composed c = Compose(project->doc);
    ASSERT_EQ(c.result, 0);
    EXPECT_TRUE(LinesOn(c.page, 2).empty()) << at.x;
    EXPECT_TRUE(c.page.arcs.empty());
    EXPECT_TRUE(c.page.arrows.empty());
  }
}

TEST(PlotPieces, IncidentArrowEndsAtItsPointAlongTheTravelDirection) {
  struct Case {
    int mode;
    double north, value;
    double tailX, tailY;
  };
  // The tip (550, 320) maps to (150, 70) and each tail lies 21 mm from it. Mode 0 direction 90
  // puts it below, mode 1 value 0 above, and mode 2 value 90 to the right.
  for (const Case& k : {Case{0, 90, 90, 150, 49}, Case{1, 90, 0, 150, 91}, Case{2, 90, 90, 171, 70}}) {
    auto project = SmallProject();
    CBrel_Inf& inf = project->doc.m_Inf;
    inf.m_nDirectionMode = k.mode;
    inf.m_dMagneticNorth = k.north;
    inf.m_dDirection = k.value;
    inf.m_dWaveHeight = 2.5;
    inf.m_ptIncidentInfo = CPointD(550, 320);
    const Composed c = Compose(project->doc);
    ASSERT_EQ(c.result, 0);
    ASSERT_EQ(c.page.arrows.size(), 1u);
    const PlotArrow& a = c.page.arrows[0];
    EXPECT_NEAR(a.tailX, k.tailX, 1e-5) << k.mode;
    EXPECT_NEAR(a.tailY, k.tailY, 1e-5) << k.mode;
    EXPECT_DOUBLE_EQ(a.tipX, 150.0);
    EXPECT_DOUBLE_EQ(a.tipY, 70.0);
    // Kind 10 on layer 3 with a 3 mm head.
    EXPECT_EQ(a.kind, 10);
    EXPECT_EQ(a.layer, 3);
    EXPECT_DOUBLE_EQ(a.headLength, 3.0);
    if (k.mode == 2) {
      // 7 bytes of 1.5 mm centred on the 21 mm from tip to tail, 1.5 mm above it.
      EXPECT_EQ(LabelsOn(c.page, 3),
                (std::set<std::tuple<std::string, double, double, double>>{{"H=2.50m", 155.25, 71.5, 0}}));
    }
  }
}

TEST(PlotPieces, AveragingAreasAndTheirValues) {
  // Method 0 draws neither area outlines nor values; method 1 draws both.
  for (int method : {0, 1}) {
    auto project = SmallProject();
    CBrel_WinDoc& doc = project->doc;
    doc.m_Inf.m_nAverageMethod = method;
    doc.m_Inf.m_dAverageTextSize = 2.0;
    // Two 20 by 20 m squares starting at x 460 and 520, each closed back on its first point.
    for (double x0 : {460.0, 520.0}) {
      auto polygon = std::make_unique<CPointList>(CPointD(x0, 290));
      for (const CPointD p : {CPointD(x0 + 20, 290), CPointD(x0 + 20, 310), CPointD(x0, 310), CPointD(x0, 290)})
        polygon->AddTail(p);
      doc.m_AveArea.AddArea(std::move(polygon));
    }
    doc.m_AveArea.SetValue(0, 0.25);
    doc.m_AveArea.SetValue(1, 0.0004);
    const Composed c = Compose(doc);
    ASSERT_EQ(c.result, 0);
    if (method == 0) {
      EXPECT_TRUE(LinesOn(c.page, 10).empty());
      EXPECT_TRUE(LabelsOn(c.page, 10).empty());
      continue;
    }
    // Each square gives four edges on layer 10, at (60..80, 40..60) and (120..140, 40..60).
    EXPECT_EQ(LinesOn(c.page, 10), (std::set<Seg>{{60, 40, 80, 40}, {80, 40, 80, 60}, {80, 60, 60, 60},
                                                  {60, 60, 60, 40}, {120, 40, 140, 40}, {140, 40, 140, 60},
                                                  {140, 60, 120, 60}, {120, 60, 120, 40}}));
    // "0.250" centred on (70, 50): 5 bytes of a quarter of 2 mm to the left.
    EXPECT_EQ(LabelsOn(c.page, 10), (std::set<std::tuple<std::string, double, double, double>>{{"0.250", 67.5, 49, 0}}));
  }
}

TEST(PlotPieces, IsobathHeightLabelsAtTheEndsOfEachChain) {
  using Labels = std::set<std::tuple<std::string, double, double, double>>;
  struct Line {
    CPointD a, b;
    int p1, p2;
  };
  struct Case {
    const char* name;
    std::vector<Line> lines;
    Labels labels;
  };
  const CPointD c0(500, 300);
  // Labels stand 1 mm inside each free end and 1 mm below the line, 5 mm before the end at the far
  // side. A closed ring gets one label. A vertical end gets angle 90.
  const std::vector<Case> cases = {
      {"single", {{{450, 300}, {550, 300}, 0, 1}}, {{"4.0", 51, 49, 0}, {"4.0", 146, 49, 0}}},
      {"leaves the sheet", {{{550, 300}, {650, 300}, 0, 1}}, {{"4.0", 151, 49, 0}, {"4.0", 196, 49, 0}}},
      {"ring", {{{450, 280}, {550, 280}, 0, 1}, {{550, 280}, {500, 330}, 1, 2}, {{450, 280}, {500, 330}, 0, 2}},
       {{"4.0", 51, 29, 0}}},
      {"three at one point",
       {{c0, {450, 300}, 0, 1}, {c0, {550, 300}, 0, 2}, {c0, {500, 340}, 0, 3}},
       {{"4.0", 51, 49, 0}, {"4.0", 146, 49, 0}, {"4.0", 101, 86, 90}}},
  };
  for (const Case& k : cases) {
    // Labels appear only when contours are both drawn and labelled; undrawn contours also drop the
    // labels.
    for (const auto& [drawn, labelled] : {std::pair{1, 1}, {1, 0}, {0, 1}}) {
      auto project = SmallProject();
      CBrel_WinDoc& doc = project->doc;
      doc.m_Inf.m_nDepthContour = drawn;
      doc.m_Inf.m_nDepthContourValue = labelled;
      // Every depth line carries height 4.0; p1 and p2 number its ends, and shared numbers join
      // lines into chains.
      for (const Line& l : k.lines) AddLine(doc, l.a, l.b, kDepthLine, 0, 4.0, l.p1, l.p2);
      const Composed c = Compose(doc);
      ASSERT_EQ(c.result, 0);
      EXPECT_EQ(LinesOn(c.page, 4).size(), drawn ? k.lines.size() : 0u) << k.name;
      EXPECT_EQ(LabelsOn(c.page, 4), drawn && labelled ? k.labels : Labels{}) << k.name;
    }
  }
}

TEST(PlotPieces, CalculationAreaGridThroughTheAreaFrame) {
  struct Case {
    int grid;
    double rotation;
    std::set<Seg> lines;
  };
  // The origin (450, 280) maps to (50, 30) and the pitch is 10. Counts of 3 and 2 give three lines
  // across and two along, spanning 20 and 10 mm. At 90° the area turns to run towards −Y.
  for (const Case& k :
       {Case{1, 0, {{50, 30, 70, 30}, {50, 40, 70, 40}, {50, 30, 50, 40}, {60, 30, 60, 40}, {70, 30, 70, 40}}},
        Case{1, 90, {{50, 30, 50, 10}, {60, 30, 60, 10}, {50, 30, 60, 30}, {50, 20, 60, 20}, {50, 10, 60, 10}}},
        Case{0, 0, {}}}) {
    auto project = SmallProject();
    CBrel_WinDoc& doc = project->doc;
    doc.m_Inf.m_nAreaGrid = k.grid;
    doc.m_Inf.m_dAreaRotation = k.rotation;
    doc.m_CalArea.SetOrigin(450, 280);
    doc.m_CalArea.SetPitch(10);
    doc.m_CalArea.SetCountX(3);
    doc.m_CalArea.SetCountY(2);
    const Composed c = Compose(doc);
    ASSERT_EQ(c.result, 0);
    EXPECT_EQ(LinesOn(c.page, 5), k.lines) << k.rotation;
  }
}

// Printing used to write the plot file that an open export of another project
// was about to convert: the export then wrote the printed drawing as its own.
TEST(PlotPieces, PrintingWaitsForAnExportHoldingThePlotFile) {
  auto project = SmallProject();
  const std::filesystem::path dir = TestFolder();
  std::filesystem::create_directories(dir);
  std::ofstream(PlotFilePath(dir), std::ios::binary) << "the export's drawing";
  ScriptedUi ui;
  PlotOffset offset;
  PlotPage page;
  {
    const PlotFileLock exporting(dir);
    ASSERT_TRUE(exporting.held());
    EXPECT_EQ(WritePrintedPlotFile(project->doc, {dir, "", 0.0}, offset, page), -1);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, "他の図面出力が終わるまでお待ちください。");
    std::ifstream in(PlotFilePath(dir), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the export's drawing");
  }
  EXPECT_EQ(WritePrintedPlotFile(project->doc, {dir, "", 0.0}, offset, page), 0);
  EXPECT_EQ(ui.messages().size(), 1u);
}

// Counts of 2 147 483 647 used to loop for ever composing the sheet; the lines
// of such a grid are those of a grid just large enough to cover the sheet.
TEST(PlotPieces, HugeAreaGridPlotsOnlyTheLinesOnTheSheet) {
  for (const double rotation : {0.0, 30.0}) {
    // t is the grid rotation in radians, used to place the origin along the turned axes.
    const double t = brel::Radians(rotation);
    auto lines = [&](int count) {
      auto project = SmallProject();
      CBrel_WinDoc& doc = project->doc;
      doc.m_Inf.m_nAreaGrid = 1;
      doc.m_Inf.m_dAreaRotation = rotation;
      // The sheet's centre (500, 300) 1000 m inside the area along both axes.
      doc.m_CalArea.SetOrigin(500 - 1000 * (std::cos(t) + std::sin(t)), 300 - 1000 * (std::cos(t) - std::sin(t)));
      doc.m_CalArea.SetPitch(10);
      doc.m_CalArea.SetCountX(count);
      doc.m_CalArea.SetCountY(count);
      const Composed c = Compose(doc);
      EXPECT_EQ(c.result, 0);
      return LinesOn(c.page, 5);
    };
    // 201 lines at a 10 m pitch span the 2000 m around the centre, enough to cover the sheet
    // either way round.
    const auto covering = lines(201);
    EXPECT_GT(covering.size(), 20u) << rotation;
    // The INT_MAX grid must give exactly the same set of lines.
    EXPECT_EQ(lines(INT_MAX), covering) << rotation;
  }
}

// The composed sheet converted by the DXF 2000 converter: a drawing that a DXF
// library reads and audits clean, the terrain line where the margins put it.
TEST(PlotPieces, ComposedSheetConvertsToACleanDxf) {
  auto project = TerrainProject();
  CBrel_WinDoc& doc = project->doc;
  doc.m_Inf.m_nShowReflectivity = 1;
  doc.m_Inf.m_nShowFileName = 1;
  doc.m_Inf.m_dMagneticNorth = 90;
  doc.m_Inf.m_ptNorthArrow = CPointD(500, 300);
  doc.m_Inf.m_ptIncidentInfo = CPointD(550, 320);
  const Composed c = Compose(doc, 0.0, "2.10");
  ASSERT_EQ(c.result, 0);
  const fs::path out = c.dir / "sheet.dxf";
  // The converter writes a DXF 2000 drawing from the plot file in c.dir, given the plot offset.
  ASSERT_EQ(RunConverter(ExportTarget::Dxf2000, c.offset, c.dir, out, fs::path(DXF_R15_PROGRAM).parent_path()), 0);
  ASSERT_TRUE(fs::exists(out));
  const fs::path report = c.dir / "audit.txt";
  // The script writes the audit's error count on its first line, then one line per LINE entity
  // with its start and end to three decimals.
  const char* script =
      "import sys, ezdxf\n"
      "d = ezdxf.readfile(sys.argv[1])\n"
      "lines = [e for e in d.modelspace() if e.dxftype() == 'LINE']\n"
      "with open(sys.argv[2], 'w') as f:\n"
      "  f.write('%d\\n' % len(d.audit().errors))\n"
      "  for e in lines:\n"
      "    f.write('%.3f %.3f %.3f %.3f\\n' % (e.dxf.start.x, e.dxf.start.y, e.dxf.end.x, e.dxf.end.y))\n";
  const ProcessResult run =
      StartProgram({"/usr/bin/python3", "-c", script, out.string(), report.string()}, c.dir, true);
  ASSERT_EQ(run.exitCode, 0) << run.error;
  std::ifstream in(report);
  std::string errors;
  std::getline(in, errors);
  EXPECT_EQ(errors, "0");
  std::set<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.insert(line);
  EXPECT_EQ(lines.count("65.000 50.000 165.000 90.000"), 1u);  // (50, 30)-(150, 70) moved by (15, 20)
}

}  // namespace
}  // namespace brel::output
