#include "main/output/compose_sheet.h"
#include "main/output/tests/sheet_fixture.h"
#include "platform/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace brel::output {
namespace {

using Labels = std::set<std::tuple<std::string, double, double, double>>;

// The small sheet with the computation area's origin at its lower-left corner:
// an area position (u, v) lies at paper (u, v) mm.
std::unique_ptr<Project> AreaProject() {
  auto project = SmallProject();
  project->doc.m_CalArea.SetOrigin(400.0, 250.0);
  project->doc.m_Inf.m_dAreaRotation = 0.0;
  return project;
}

struct CheckVertex {
  float u, v, height;
};

void SetDepthCheck(CBrel_WinDoc& doc, const std::vector<CheckVertex>& vertices,
                   const std::vector<std::pair<int, int>>& segments) {
  doc.m_HCheckPoint.SetCount(static_cast<int>(vertices.size()));
  doc.m_HCheckPoint.Alloc();
  for (int i = 0; i < static_cast<int>(vertices.size()); ++i) {
    doc.m_HCheckPoint.SetPoint(i, CPointF(vertices[i].u, vertices[i].v));
    doc.m_HCheckPoint.SetHeight(i, vertices[i].height);
  }
  doc.m_HCheckLine.SetCount(static_cast<int>(segments.size()));
  doc.m_HCheckLine.Alloc();
  for (int k = 0; k < static_cast<int>(segments.size()); ++k) {
    doc.m_HCheckLine.SetStart(k, segments[k].first);
    doc.m_HCheckLine.SetEnd(k, segments[k].second);
  }
}

// Labels "h.h" (3 bytes) at chain ends: one step inside a left end, four steps
// (n + 1) before a right end, one step below the line.
TEST(PlotResultMaps, DepthCheckChainsAreLabelledAtTheirEnds) {
  struct Case {
    const char* name;
    std::vector<CheckVertex> vertices;
    std::vector<std::pair<int, int>> segments;
    std::size_t lines;
    Labels labels;
  };
  const std::vector<Case> cases = {
      {"open chain, one leaving the sheet, one wholly off it",
       {{10, 10, 4}, {30, 10, 4}, {50, 10, 4}, {190, 70, 6}, {250, 70, 6}, {300, 20, 1}, {320, 20, 1}},
       {{0, 1}, {1, 2}, {3, 4}, {5, 6}},
       3,
       {{"4.0", 11, 9, 0}, {"4.0", 46, 9, 0}, {"6.0", 191, 69, 0}, {"6.0", 196, 69, 0}}},
      // Every vertex has degree 2: found by the second search and labelled once,
      // when the walk comes back to its first edge.
      {"ring",
       {{10, 10, 2.5f}, {30, 10, 2.5f}, {30, 30, 2.5f}, {10, 30, 2.5f}},
       {{0, 1}, {1, 2}, {2, 3}, {3, 0}},
       4,
       {{"2.5", 11, 9, 0}}},
      // Arriving at the branch from the west, the walk turns to the east
      // (half a turn counter-clockwise) rather than north (three quarters); the
      // northern segment then starts a chain of its own at its free end.
      {"branch",
       {{20, 50, 3}, {50, 50, 3}, {80, 50, 3}, {50, 80, 3}},
       {{0, 1}, {1, 2}, {1, 3}},
       3,
       {{"3.0", 21, 49, 0}, {"3.0", 76, 49, 0}, {"3.0", 51, 76, 90}}},
  };
  for (const Case& k : cases) {
    auto project = AreaProject();
    CBrel_WinDoc& doc = project->doc;
    doc.m_Inf.m_nCheckContour = 1;
    SetDepthCheck(doc, k.vertices, k.segments);
    const Composed c = Compose(doc);
    ASSERT_EQ(c.result, 0);
    EXPECT_EQ(LinesOn(c.page, 6).size(), k.lines) << k.name;
    EXPECT_EQ(LabelsOn(c.page, 6), k.labels) << k.name;
    EXPECT_NE(FindText(c.page, "水深チェック図"), nullptr);

    doc.m_Inf.m_nCheckContour = 0;
    const Composed off = Compose(doc);
    EXPECT_TRUE(LinesOn(off.page, 6).empty()) << k.name;
  }
}

// Chords of a ring of points around the sheet, each crossing it: every chord is
// clipped at both ends and so brings two vertices of its own, far more than the
// points and a spare hundred. The label graph used to end the program there.
TEST(PlotResultMaps, DepthCheckChordsClippedAtBothEndsAllGetTheirLabels) {
  auto project = AreaProject();
  CBrel_WinDoc& doc = project->doc;
  doc.m_Inf.m_nCheckContour = 1;
  std::vector<CheckVertex> ring;
  std::vector<std::pair<int, int>> chords;
  const int n = 60;
  for (int i = 0; i < n; ++i) {
    const double t = 2.0 * brel::kPi * (i + 0.5) / n;
    ring.push_back({static_cast<float>(100 + 400 * std::cos(t)), static_cast<float>(50 + 400 * std::sin(t)), 1});
    for (int j = 0; j < i; ++j) chords.emplace_back(j, i);
  }
  SetDepthCheck(doc, ring, chords);
  const Composed c = Compose(doc);
  ASSERT_EQ(c.result, 0);
  const std::size_t drawn = LinesOn(c.page, 6).size();
  EXPECT_GT(2 * drawn, static_cast<std::size_t>(n) + 100);
  std::size_t labels = 0;
  for (const PlotText& t : c.page.texts) labels += t.layer == 6;
  EXPECT_EQ(labels, 2 * drawn);
}

struct ContourLine {
  double level;
  std::vector<CPointF> points;
  std::vector<int> labelAt;  // vertices whose segment carries the label
  std::vector<int> hiddenAt;
};

void SetContours(CContGroup& group, const std::vector<ContourLine>& lines) {
  group.SetCapacity(static_cast<int>(lines.size()));
  group.AllocLines();
  group.SetLineCount(static_cast<int>(lines.size()));
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    group.SetPointCount(i, static_cast<int>(lines[i].points.size()));
    group.AllocPoints(i);
    group.SetLevel(i, lines[i].level);
    for (int j = 0; j < static_cast<int>(lines[i].points.size()); ++j) {
      CContPoint p;
      p.point = lines[i].points[j];
      for (int l : lines[i].labelAt) p.label = l == j ? 1 : p.label;
      for (int h : lines[i].hiddenAt) p.drawn = h == j ? 0 : p.drawn;
      group.SetPoint(i, j, p);
    }
  }
}

// Written polylines of one layer: their vertices and closed flags.
struct Written {
  std::vector<std::pair<double, double>> vertices;
  int closed;
  friend bool operator==(const Written&, const Written&) = default;
};

std::vector<Written> PolylinesOn(const PlotPage& page, int layer) {
  std::vector<Written> out;
  for (const PlotPolyVertex& v : page.polyVertices) {
    if (v.layer != layer) continue;
    if (v.pen == 0) out.push_back({{}, v.closed});
    out.back().vertices.emplace_back(std::round(v.x * 1e6) / 1e6, std::round(v.y * 1e6) / 1e6);
    EXPECT_EQ(v.closed, out.back().closed);
  }
  return out;
}

TEST(PlotResultMaps, ResultContoursSplitAtLabelsCloseRingsAndStopAtTheFrame) {
  auto project = AreaProject();
  CBrel_WinDoc& doc = project->doc;
  doc.m_Inf.m_nResultDrawing = 2;
  doc.m_Inf.m_dContourTextSize = 2.0;
  SetContours(doc.m_ResultContGroup[0],
              {
                  // A straight line along paper y = 80 with its label on the
                  // second segment and its first segment hidden.
                  {1.5, {{0, 80}, {10, 80}, {20, 80}, {30, 80}, {40, 80}, {50, 80}}, {2}, {0}},
                  // A ring whose last point repeats its first.
                  {0.75, {{60, 20}, {80, 20}, {80, 40}, {60, 40}, {60, 20}}, {}, {}},
                  // Leaves the sheet on the right; its last segment lies wholly off it.
                  {2.0, {{190, 50}, {210, 50}, {230, 50}}, {}, {}},
              });
  const Composed c = Compose(doc);
  ASSERT_EQ(c.result, 0);
  const std::vector<Written> expected = {
      {{{10, 80}, {20, 80}}, 0},
      {{{30, 80}, {40, 80}, {50, 80}}, 0},
      {{{60, 20}, {80, 20}, {80, 40}, {60, 40}}, 1},
      {{{190, 50}, {200, 50}}, 0},
  };
  EXPECT_EQ(PolylinesOn(c.page, 8), expected);
  // "1.50" (4 bytes of 1 mm) centred on the 10 mm gap, one mm below the line.
  EXPECT_EQ(LabelsOn(c.page, 8), (Labels{{"1.50", 23, 79, 0}}));
  EXPECT_TRUE(PolylinesOn(c.page, 9).empty());
}

TEST(PlotResultMaps, ResultContoursOfTheValueKindOnTheirLayer) {
  struct Case {
    int valueKind, colourContour, whiteLines, layer;
    double level;
  };
  for (const Case& k : {Case{0, 0, 1, 8, 0.5}, Case{0, 1, 0, 8, 0.5}, Case{0, 1, 1, 9, 0.5}, Case{1, 1, 1, 9, 1.25},
                        Case{1, 0, 0, 8, 1.25}}) {
    auto project = AreaProject();
    CBrel_WinDoc& doc = project->doc;
    CBrel_Inf& inf = doc.m_Inf;
    inf.m_nResultDrawing = 3;
    inf.m_nValueKind = k.valueKind;
    inf.m_nColorContour = k.colourContour;
    inf.m_nContourLineColor = k.whiteLines;
    inf.m_dContourTextSize = 2.0;
    SetContours(doc.m_ResultContGroup[0], {{0.5, {{10, 10}, {20, 10}, {30, 10}}, {0}, {}}});
    SetContours(doc.m_ResultContGroup[1], {{1.25, {{10, 30}, {20, 30}, {30, 30}}, {0}, {}}});
    const Composed c = Compose(doc);
    ASSERT_EQ(c.result, 0);
    const std::vector<Written> lines = PolylinesOn(c.page, k.layer);
    ASSERT_EQ(lines.size(), 1u) << k.valueKind << k.colourContour << k.whiteLines;
    EXPECT_DOUBLE_EQ(lines[0].vertices[0].second, k.level == 0.5 ? 10.0 : 30.0);
    EXPECT_EQ(LabelsOn(c.page, k.layer).size(), 1u);
    EXPECT_NE(FindText(c.page, k.level == 0.5 ? "0.50" : "1.25"), nullptr);
    EXPECT_TRUE(PolylinesOn(c.page, 17 - k.layer).empty());
  }
}

// Nodes at area (u, v) = paper (u, v); marks select which are written.
void SetNodes(CBrel_WinDoc& doc, const std::vector<std::tuple<float, float, float, float>>& nodes, double waveHeight) {
  CDigitalMap& map = doc.m_DigitalMap;
  map.SetNodeCount(static_cast<int>(nodes.size()));
  map.SetWaveHeight(waveHeight);
  map.AllocNodes();
  map.AllocDepthMarks();
  map.AllocResultMarks();
  for (int i = 0; i < static_cast<int>(nodes.size()); ++i) {
    const auto& [u, v, depth, ratio] = nodes[i];
    CCalValue node;
    node.SetPoint(u, v);
    node.SetDepth(depth);
    node.SetResult(ratio);
    map.SetNode(i, node);
  }
}

TEST(PlotResultMaps, DigitalMapsWriteMarkedNodesOnTheSheet) {
  // Node 0 inside, node 1 without a depth, node 2 off the sheet, node 3 unmarked.
  const std::vector<std::tuple<float, float, float, float>> nodes = {
      {50, 40, 12.3f, 0.5f}, {60, 40, kNoDepth, 0.25f}, {250, 40, 3, 0.75f}, {70, 40, 4, 1.0f}};
  struct Case {
    const char* name;
    int valueKind, drawing, checkMap, layer;
    std::vector<std::string> texts;
    double k;  // centring constant
  };
  for (const Case& k : {Case{"depths", 0, 0, 1, 11, {"12.3", "-9999.0"}, 1.75},
                        Case{"ratios", 0, 1, 0, 7, {"0.50", "0.25"}, 2.75},
                        Case{"heights", 1, 3, 0, 7, {"1.00", "0.50"}, 2.75}}) {
    auto project = AreaProject();
    CBrel_WinDoc& doc = project->doc;
    doc.m_Inf.m_nValueKind = k.valueKind;
    doc.m_Inf.m_nResultDrawing = k.drawing;
    doc.m_Inf.m_nCheckDigitalMap = k.checkMap;
    doc.m_Inf.m_dMapTextSize = 2.0;
    SetNodes(doc, nodes, 2.0);
    for (int i : {0, 1, 2}) {
      doc.m_DigitalMap.SetDepthMark(i, 1);
      doc.m_DigitalMap.SetResultMark(i, static_cast<std::int16_t>(i == 1 ? 2 : 1));
    }
    const Composed c = Compose(doc);
    ASSERT_EQ(c.result, 0);
    ASSERT_EQ(c.page.marks.size(), 2u) << k.name;
    std::vector<std::string> texts;
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(c.page.marks[i].code, 21);
      EXPECT_DOUBLE_EQ(c.page.marks[i].size, 0.3);
      EXPECT_EQ(c.page.marks[i].layer, k.layer);
      const PlotText& t = c.page.texts[c.page.texts.size() - 2 + i];
      texts.push_back(t.text.bytes());
      EXPECT_EQ(t.layer, k.layer);
      EXPECT_NEAR(t.x, c.page.marks[i].x - (t.text.size() - k.k), 1e-5) << k.name;
      EXPECT_NEAR(t.y, 40.5, 1e-5);
    }
    EXPECT_EQ(texts, k.texts) << k.name;
  }
}

// On a sheet turned by the view and an area turned by its own angle, the values
// run along the grid rows: at −(θ + a) degrees, the offset turned alike.
TEST(PlotResultMaps, DigitalMapValuesRunAlongTheTurnedGridRows) {
  auto project = AreaProject();
  CBrel_WinDoc& doc = project->doc;
  doc.m_Inf.m_nResultDrawing = 1;
  doc.m_Inf.m_dMapTextSize = 2.0;
  doc.m_Inf.m_dAreaRotation = 30.0;
  doc.m_CalArea.SetOrigin(500.0, 300.0);  // the sheet's centre
  SetNodes(doc, {{0, 0, 5, 0.5f}}, 1.0);
  doc.m_DigitalMap.SetResultMark(0, 1);
  const Composed c = Compose(doc, 60.0);
  ASSERT_EQ(c.result, 0);
  ASSERT_EQ(c.page.marks.size(), 1u);
  EXPECT_NEAR(c.page.marks[0].x, 100.0, 1e-6);
  EXPECT_NEAR(c.page.marks[0].y, 50.0, 1e-6);
  // θ + a = 90°: the offset (−1.25·2/2, 0.5) turned a quarter clockwise is (0.5, 1.25).
  const PlotText& t = c.page.texts.back();
  EXPECT_NEAR(t.x, 100.5, 1e-5);
  EXPECT_NEAR(t.y, 51.25, 1e-5);
  EXPECT_NEAR(t.angle, -90.0, 1e-5);
}

}  // namespace
}  // namespace brel::output
