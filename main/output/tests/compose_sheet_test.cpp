#include "main/output/compose_sheet.h"

#include "platform/ui.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace brel::output {
namespace {

namespace fs = std::filesystem;

// A drawing area of 200 x 100 mm at 1:1000 around world (500, 300): one paper
// millimetre per world metre, the sheet covering x 400..600 and y 250..350.
struct Project {
  DocumentContext context;
  CBrel_WinDoc doc{context};
};

std::unique_ptr<Project> SmallProject() {
  auto project = std::make_unique<Project>();
  CBrel_WinDoc* doc = &project->doc;
  CBrel_Inf& inf = doc->m_Inf;
  inf.m_nDrawWidth = 200;
  inf.m_nDrawHeight = 100;
  inf.m_nMarginLeft = 15;
  inf.m_nMarginRight = 10;
  inf.m_nMarginTop = 10;
  inf.m_nMarginBottom = 20;
  inf.m_nScale = 1000;
  inf.m_dCenterX = 500.0;
  inf.m_dCenterY = 300.0;
  inf.m_nResultDrawing = 0;
  inf.m_nColorContour = 0;
  inf.m_nCheckContour = 0;
  inf.m_nCheckDigitalMap = 0;
  inf.m_nAreaGrid = 0;
  inf.m_nAverageMethod = 0;
  inf.m_nShowFileName = 0;
  inf.m_nShowReflectivity = 0;
  inf.m_nDepthContour = 0;
  inf.m_nDepthContourValue = 0;
  inf.m_ptNorthArrow = CPointD(kUnsetCoordD, kUnsetCoordD);
  inf.m_ptIncidentInfo = CPointD(kUnsetCoordD, kUnsetCoordD);
  for (int k = 0; k < kReflectKinds; ++k) {
    inf.m_nLineStyle[k] = 0;
    inf.m_dReflectivity[k] = 0.1 * k;
  }
  return project;
}

void AddLine(CBrel_WinDoc& doc, CPointD a, CPointD b, int lineClass, int kind, double height = 0.0, int p1 = 0,
             int p2 = 1) {
  doc.m_Line.AddLine(a.x, a.y, b.x, b.y, 0, 0, kind, 0.0, height, lineClass, p1, p2);
}

struct Composed {
  int result = -1;
  PlotOffset offset;
  PlotPage page;
  fs::path dir;
};

Composed Compose(CBrel_WinDoc& doc, double angle = 0.0, std::string version = "") {
  Composed c;
  c.dir = fs::path(std::getenv("BREL_HOME")) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
  fs::create_directories(c.dir);
  c.result = WritePlotFile(doc, {c.dir, std::move(version), angle}, c.offset, c.page);
  return c;
}

using Seg = std::tuple<double, double, double, double>;

// The lines of one layer, each rounded to 1e-6 mm.
std::set<Seg> LinesOn(const PlotPage& page, int layer) {
  const auto r = [](double v) { return std::round(v * 1e6) / 1e6 + 0.0; };
  std::set<Seg> lines;
  for (const PlotLine& l : page.lines)
    if (l.layer == layer) lines.insert(Seg{r(l.x1), r(l.y1), r(l.x2), r(l.y2)});
  return lines;
}

const PlotText* FindText(const PlotPage& page, const std::string& utf8) {
  for (const PlotText& t : page.texts)
    if (t.text == ToCp932(utf8)) return &t;
  return nullptr;
}

TEST(WritePlotFile, SheetHeaderLayersFrameAndScale) {
  auto project = SmallProject();
  CBrel_WinDoc* doc = &project->doc;
  const Composed c = Compose(*doc);
  ASSERT_EQ(c.result, 0);
  EXPECT_DOUBLE_EQ(c.offset.x, 15.0);
  EXPECT_DOUBLE_EQ(c.offset.y, 20.0);

  const std::string bytes = [&] {
    std::ifstream in(c.dir / "pdata000.plt", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }();
  EXPECT_EQ(bytes.rfind(ToCp932("地形図").bytes() + "\r\n", 0), 0u);
  EXPECT_NE(bytes.find("\r\nSZ22500000,14000000\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("\r\nEM0,0,20000000,11000000\r\n"), std::string::npos);

  ASSERT_EQ(c.page.lineTypes.size(), 5u);
  EXPECT_EQ(c.page.lineTypes[2].name, Cp932String::FromBytes("HIDDEN20-10"));
  EXPECT_DOUBLE_EQ(c.page.lineTypes[2].dash, 2.0);
  ASSERT_EQ(c.page.layers.size(), 22u);
  for (const auto& [number, lineType, pen, colour] :
       {std::tuple{1, 0, 25, 7}, {4, 0, 0, 7}, {9, 0, 13, 255}, {13, 1, 13, 7}, {16, 4, 13, 7}, {21, 4, 25, 7}}) {
    const PlotLayer& layer = c.page.layers[number];
    EXPECT_EQ(layer.lineType, lineType) << number;
    EXPECT_EQ(layer.penWidth, pen) << number;
    EXPECT_EQ(layer.colour, colour) << number;
    EXPECT_EQ(layer.name, Cp932String::FromBytes(std::to_string(number)));
  }

  ASSERT_EQ(c.page.polyVertices.size(), 4u);
  const double frame[4][3] = {{0, 0, 0}, {200, 0, 1}, {200, 110, 1}, {0, 110, 2}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(c.page.polyVertices[i].x, frame[i][0]);
    EXPECT_DOUBLE_EQ(c.page.polyVertices[i].y, frame[i][1]);
    EXPECT_EQ(c.page.polyVertices[i].pen, frame[i][2]);
    EXPECT_EQ(c.page.polyVertices[i].closed, 1);
  }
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
  EXPECT_EQ(doc->m_Inf.m_nLegendCount, 0);
}

TEST(WritePlotFile, TitleAndWaveCellsFollowTheDrawingSwitches) {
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
    std::tie(inf.m_nResultDrawing, inf.m_nColorContour, inf.m_nValueKind, inf.m_nCheckContour, inf.m_nCheckDigitalMap,
             inf.m_nWaveModel) = std::tuple{k.results, k.colour, k.valueKind, k.checkContour, k.checkMap, k.waveModel};
    inf.m_strCompass = ToCp932("ＳＳＷ");
    inf.m_dWavePeriod = 10.0;
    inf.m_dSmax = 25.0;
    const Composed c = Compose(*doc);
    ASSERT_EQ(c.result, 0);
    EXPECT_NE(FindText(c.page, k.title), nullptr) << k.title;
    EXPECT_EQ(LinesOn(c.page, 1).size(), k.cells ? 4u : 1u) << k.title;
    const PlotText* direction = FindText(c.page, "波向：ＳＳＷ");
    const PlotText* period = FindText(c.page, "周期Ｔ＝ 10.00秒");
    EXPECT_EQ(direction != nullptr, k.cells);
    EXPECT_EQ(period != nullptr, k.cells);
    EXPECT_EQ(FindText(c.page, "Ｓmax ＝ 25.0") != nullptr, k.smax);
    if (k.cells) {
      EXPECT_EQ(LinesOn(c.page, 1).count({162, 110, 162, 100}), 1u);
      EXPECT_EQ(LinesOn(c.page, 1).count({86, 110, 86, 100}), 1u);
      EXPECT_DOUBLE_EQ(direction->x, 88.0);
      EXPECT_DOUBLE_EQ(period->x, 126.0);
      EXPECT_DOUBLE_EQ(period->y, 103.0);
    }
  }
}

TEST(WritePlotFile, DataFileNameAboveTheFrame) {
  struct Case {
    const char* path;
    const char* version;
    const char* text;
  };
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
    EXPECT_DOUBLE_EQ(name->y, 111.0);
    EXPECT_DOUBLE_EQ(name->height, 3.0);
  }
}

// Terrain lines of kind 2 (style 6, thick solid) and kind 5 (style 1, thin solid)
// and one of kind 3, whose style 0 hides it.
std::unique_ptr<Project> TerrainProject() {
  auto project = SmallProject();
  CBrel_WinDoc* doc = &project->doc;
  CBrel_Inf& inf = doc->m_Inf;
  inf.m_nLineStyle[2] = 6;
  inf.m_nLineStyle[5] = 1;
  AddLine(*doc, {450, 280}, {550, 320}, kTerrainLine, 2);
  AddLine(*doc, {550, 300}, {650, 300}, kTerrainLine, 5);   // leaves the sheet on the right
  AddLine(*doc, {700, 300}, {800, 300}, kTerrainLine, 5);   // wholly right of the sheet
  AddLine(*doc, {420, 260}, {430, 260}, kTerrainLine, 3);   // style 0
  AddLine(*doc, {420, 340}, {480, 340}, kAuxiliaryLine, 2);  // not a terrain line
  return project;
}

TEST(WritePlotFile, TerrainLinesOnPaperByTheirStyles) {
  auto project = TerrainProject();
  CBrel_WinDoc* doc = &project->doc;
  const Composed c = Compose(*doc);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(LinesOn(c.page, 17), (std::set<Seg>{{50, 30, 150, 70}}));
  EXPECT_EQ(LinesOn(c.page, 12), (std::set<Seg>{{150, 50, 200, 50}}));
  EXPECT_EQ(c.page.lines.size(), 3u);  // the two above and the title band's edge
  EXPECT_EQ(doc->m_Inf.m_nLegendCount, 2);
}

TEST(WritePlotFile, TurnedViewTurnsTheTerrainOnPaper) {
  auto project = TerrainProject();
  CBrel_WinDoc* doc = &project->doc;
  const Composed c = Compose(*doc, 90.0);
  ASSERT_EQ(c.result, 0);
  // At 90° the sheet covers x 450..600 wide 100, y 200..400: X = y − 200, Y = 550 − x.
  EXPECT_EQ(LinesOn(c.page, 17), (std::set<Seg>{{80, 100, 120, 0}}));
  EXPECT_EQ(LinesOn(c.page, 12), (std::set<Seg>{{100, 0, 100, 0}}));
}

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
  EXPECT_EQ(FindText(c.page, "Ｋｒ＝0.30"), nullptr);
}

TEST(WritePlotFile, UnwritableStartupDirectoryWarnsAndFails) {
  auto project = SmallProject();
  CBrel_WinDoc* doc = &project->doc;
  ScriptedUi ui;
  PlotOffset offset;
  PlotPage page;
  const fs::path missing = fs::path(std::getenv("BREL_HOME")) / "no such folder";
  EXPECT_EQ(WritePlotFile(*doc, {missing, "", 0.0}, offset, page), -1);
  const auto messages = ui.messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "pdata000.plt作成に失敗しました。");
  EXPECT_EQ(messages[0].caption, "PDATA000");
  EXPECT_EQ(messages[0].icon, MsgIcon::Warning);
  EXPECT_FALSE(fs::exists(missing));
}

}  // namespace
}  // namespace brel::output
