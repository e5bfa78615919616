// The operating guide's detached breakwater (4.7), drawn as the guide tells:
// the sea bed runs on under the breakwater as the depth lines chart it, and
// the waves meet the breakwater: they stand in front of it and leave a shadow
// behind it.
#include <algorithm>
#include <cmath>
#include <vector>

#include "main/compute/tests/breakwater_example.h"
#include "main/compute/tests/physics/wave_run_fixture.h"
#include "platform/ui.h"

namespace {

using brel::testing::BreakwaterExample;
using E = BreakwaterExample;

class BreakwaterExampleTest : public WaveRunTest {
 protected:
  // The node at model (x, y): its sea node, or -1.
  static int NodeAt(const CDigitalMap& map, double x, double y) {
    return map.GetNodeIndex(static_cast<int>(std::lround(y / E::kPitch)), static_cast<int>(std::lround(x / E::kPitch)));
  }
};

// The area reaches 40 m past both depth lines: the computation names the two
// strips beyond them and says their depths are the lines' own.
const std::string kBeyondTheLines =
    "計算領域の海のうち 976 格子点は水深線と地形線の外側にあり、どの向きにも両側を線で挟まれていません。"
    "その水深は補間ではなく、点を通る各向きで最も近い線の水深の平均としました。"
    "\n  X=0.0～300.0, Y=165.0～200.0  488 格子点\n  X=0.0～300.0, Y=0.0～35.0  488 格子点"
    "\n\n計算領域を水深線の内側に収めるか、水深線を計算領域の外まで描いてください。";

// Drawn the guide's way (a ring of terrain lines set 境界無効 around a block),
// the ring takes no part in the interpolation: every sea node between the depth
// lines lies on the chart's linear slope, the rows beside the breakwater too,
// and beyond the lines the bed is flat at their levels. The ring's nodes are
// land, those beside the sea boundaries of the ring's reflection kind, and the
// depth computation tells only of the strips beyond the lines. Drawn with ground heights of +3.0 m
// instead, the ring is dry ground the interpolation never crosses, and the
// middle of the breakwater stands on a 5 m step: -5 m (the near line's level)
// on its near side and -10 m on its far side, where the chart gives -7.08 and
// -7.92, and the computation names the lines that make it.
TEST_F(BreakwaterExampleTest, TheSeaBedRunsOnUnderTheBreakwater) {
  {
    SCOPED_TRACE("drawn the guide's way");
    brel::ScriptedUi ui;
    CBrel_WinDoc doc(context_);
    doc.OnNewDocument();
    E::Build(doc);
    ASSERT_TRUE(ComputeDepths(doc, "guide"));
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, kBeyondTheLines);
    const CDigitalMap& map = doc.m_DigitalMap;
    ASSERT_EQ(map.GetColumnCount(), E::kCountX);
    ASSERT_EQ(map.GetRowCount(), E::kCountY);
    int seaNodes = 0;
    for (int r = 0; r < E::kCountY; ++r)
      for (int q = 0; q < E::kCountX; ++q) {
        const double x = q * E::kPitch, y = r * E::kPitch;
        const bool onBreakwater = x >= E::kLeft && x <= E::kRight && y >= E::kNear && y <= E::kFar;
        const int node = map.GetNodeIndex(r, q);
        if (onBreakwater) {
          EXPECT_LT(node, 0) << x << "," << y;
          const bool edge = x == E::kLeft || x == E::kRight || y == E::kNear || y == E::kFar;
          const int boundary = map.GetNodeBoundary(r, q);
          EXPECT_EQ(boundary >= 0, edge) << x << "," << y;
          if (boundary >= 0) {
            EXPECT_EQ(map.GetBoundary(boundary).GetReflectKind(), E::kReflectKind);
          }
          continue;
        }
        ASSERT_GE(node, 0) << x << "," << y;
        ++seaNodes;
        EXPECT_NEAR(map.GetNode(node).GetDepth(), -E::ChartLevel(y), 1e-4) << x << "," << y;
      }
    EXPECT_EQ(seaNodes, E::kCountX * E::kCountY - 21 * 3);
  }
  {
    SCOPED_TRACE("the ring given ground heights of +3.0 m");
    brel::ScriptedUi ui;
    CBrel_WinDoc doc(context_);
    doc.OnNewDocument();
    E::Build(doc, kGroundHeightLine);
    ASSERT_TRUE(ComputeDepths(doc, "heights"));
    const CDigitalMap& map = doc.m_DigitalMap;
    const double middle = (E::kLeft + E::kRight) / 2;
    ASSERT_GE(NodeAt(map, middle, E::kNear - E::kPitch), 0);
    ASSERT_GE(NodeAt(map, middle, E::kFar + E::kPitch), 0);
    EXPECT_NEAR(map.GetNode(NodeAt(map, middle, E::kNear - E::kPitch)).GetDepth(), 5.0, 1e-4);
    EXPECT_NEAR(map.GetNode(NodeAt(map, middle, E::kFar + E::kPitch)).GetDepth(), 10.0, 1e-4);
    // The computation says so, naming the two long sides: 5 m on one side, 10 m
    // on the other, where the chart falls by 0.2 m from one node to the next.
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text,
              "次の地形線は海の中で設計潮位より高く、水深の補間がこの線をまたがないため、"
              "海底に段差ができています（2 本）。"
              "\n  (100.0, 95.0)－(200.0, 95.0)  段差 5.0 m\n  (200.0, 105.0)－(100.0, 105.0)  段差 5.0 m"
              "\n\n海の中に立つ構造物は、輪郭の地形線を「境界無効」にし、中に地形ﾌﾞﾛｯｸを置いてください"
              "（操作説明の「例：離岸堤」）。海底は構造物の下でも水深線のとおりにつながります。\n\n" +
                  kBeyondTheLines);
  }
}

// A regular wave of 1 m and 8 s from the far side over the guide's example.
// Ratios are taken to the wave an open sea of the node's depth would carry
// (the incident height shoaled from the 10 m of the offshore row, linear
// theory). In front of the breakwater the incident and the reflected wave
// stand: along the strip in front the ratio swings between antinodes and
// nodes by about twice the reflectivity (1 +- 0.5 before a long wall of
// reflectivity 0.5; the waves bent round the ends add to it, an absorbing
// wall swings by little more than they do). Behind it lies the shadow: the
// wave reaches there only by diffraction round the two ends, 50 m away,
// little more than half a wavelength; on either side, beyond the ends, the
// wave runs on unhindered.
TEST_F(BreakwaterExampleTest, TheWavesStandInFrontAndLeaveAShadowBehind) {
  brel::ScriptedUi ui;
  CBrel_WinDoc doc(context_);
  doc.OnNewDocument();
  E::Build(doc);
  ASSERT_TRUE(ComputeDepths(doc, "guide"));
  ASSERT_TRUE(ComputeWaves(doc));
  const CDigitalMap& map = doc.m_DigitalMap;
  const double offshore = GroupVelocity(-E::kDeepLevel, 8.0);
  // Ratios over x0..x1, y0..y1, each to the open sea's at its depth.
  auto ratios = [&](double x0, double x1, double y0, double y1) {
    std::vector<double> values;
    for (double y = y0; y <= y1; y += E::kPitch)
      for (double x = x0; x <= x1; x += E::kPitch) {
        const int node = NodeAt(map, x, y);
        EXPECT_GE(node, 0) << x << "," << y;
        if (node < 0) continue;
        const CCalValue value = map.GetNode(node);
        const double shoaled = std::sqrt(offshore / GroupVelocity(value.GetDepth(), 8.0));
        values.push_back(value.GetResult(0, 0.0) / shoaled);
      }
    return values;
  };
  auto mean = [](const std::vector<double>& v) {
    double sum = 0.0;
    for (double x : v) sum += x;
    return v.empty() ? 0.0 : sum / static_cast<double>(v.size());
  };
  const std::vector<double> front = ratios(E::kLeft + 20, E::kRight - 20, E::kFar + 5, E::kFar + 30);
  const std::vector<double> shadow = ratios(E::kLeft + 30, E::kRight - 30, E::kNear - 30, E::kNear - 10);
  const std::vector<double> sides = ratios(5, E::kLeft - 50, E::kNear - 30, E::kNear - 10);
  const double swing =
      *std::max_element(front.begin(), front.end()) - *std::min_element(front.begin(), front.end());
  EXPECT_GE(swing, 2 * E::kReflectivity * 0.8) << "a standing wave in front";
  EXPECT_LE(mean(shadow), 0.6) << "a shadow behind";
  EXPECT_GE(mean(sides), 0.8) << "the open sea beside";
  EXPECT_LT(mean(shadow), 0.6 * mean(sides));
}

}  // namespace
