// Regular waves run end to end over a hand-built shore: the project through the
// model, its depth computation, the solver input, the regular-wave library and
// the result import. The wave-height ratios in front of the shore are held
// against linear wave theory.
#include <algorithm>

#include "main/compute/tests/physics/wave_run_fixture.h"
#include "main/compute/wave_formulas.h"
#include "main/model/tests/regular_sea.h"
#include "platform/ui.h"

namespace {

// 61 x 51 nodes at 5 m from (0, 0), not rotated: a shore along y 42 as a
// terrain line at ground height +3.0, land below it, the sea bed flat at -5 up
// to y 100 and falling to -10 at y 200, design tide 0. A regular wave of 1 m
// and 8 s comes in from the far row, 10 m deep.
class ShoreWaves : public WaveRunTest {
 protected:
  // Builds and computes the shore with reflection kind `kind` of reflectivity
  // `reflectivity`; false when a stage failed.
  bool Run(CBrel_WinDoc& doc, int kind, double reflectivity, bool block) {
    doc.OnNewDocument();
    CBrel_Inf& inf = doc.m_Inf;
    brel::testing::RegularSea{.height = 1.0,
                              .period = 8.0,
                              .tide = 0.0,
                              .breakingGround = -5.0,
                              .deepGround = -10.0,
                              .origin = {0.0, 0.0},
                              .pitch = 5.0,
                              .countX = 61,
                              .countY = 51}
        .Set(inf, doc.m_CalArea);
    inf.m_dAreaRotation = 0.0;
    inf.m_nRepetitions = 20;
    inf.m_dReflectivity[kind] = reflectivity;
    inf.m_nTimeStepIndex = FindStepIndex(0, inf.m_nPeriodDivisions, 0.0, -10.0, 8.0, 5.0);
    auto line = [&](double y, double height, int lineClass, int reflectKind) {
      const int a = doc.m_Sokuten.AddPoint(-20, y, 0, height, {}), b = doc.m_Sokuten.AddPoint(320, y, 0, height, {});
      doc.m_Line.AddLine(-20, y, 320, y, 0, 0, reflectKind, 0.0, lineClass == kDepthLine ? height : 0.0, lineClass, a,
                         b);
    };
    line(42, 3.0, kTerrainLine, kind);
    if (block) doc.m_Block.AddBlock(150, 10);
    line(100, -5.0, kDepthLine, 0);
    line(200, -10.0, kDepthLine, 0);
    return ComputeDepths(doc, "shore") && ComputeWaves(doc);
  }
};

// In front of a shore that reflects fully the incident and the reflected wave
// stand: antinodes twice the shoaled incident height, nodes near calm, and no
// more than twice anywhere (the flat 5 m strip is no basin: the wave leaves
// through the offshore row). In front of an absorbing shore there are no
// bands: a reflection r would swing the ratio between (1 - r) and (1 + r)
// times the shoaled height along the strip. A shore drawn without a block
// absorbs as one with a block does.
TEST_F(ShoreWaves, StandingWavesOnlyInFrontOfAReflectingShore) {
  // The ratio is to the incident height over the 10 m of the offshore row.
  const double shoaled = std::sqrt(GroupVelocity(10.0, 8.0) / GroupVelocity(5.0, 8.0));
  struct Case {
    const char* name;
    int kind;
    double reflectivity;
    bool block;
    double low, high;  // bounds of the ratio over the strip, in shoaled heights
  };
  const Case cases[] = {
      {"fully reflecting shore", 5, 1.0, true, 0.0, 2.0 * 1.04},
      {"absorbing shore", 0, 0.0, true, 0.85, 1.15},
      {"absorbing shore drawn without a block", 0, 0.0, false, 0.85, 1.15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    brel::ScriptedUi ui;
    CBrel_WinDoc doc(context_);
    ASSERT_TRUE(Run(doc, c.kind, c.reflectivity, c.block));
    const CDigitalMap& map = doc.m_DigitalMap;
    // The strip from the first sea row in front of the shore (y 45) to y 95,
    // all 5 m deep.
    double lowest = 1e9, highest = 0.0;
    for (int r = 9; r <= 19; ++r)
      for (int q = 0; q < map.GetColumnCount(); ++q) {
        const int node = map.GetNodeIndex(r, q);
        ASSERT_GE(node, 0) << r << "," << q;
        ASSERT_NEAR(map.GetNode(node).GetDepth(), 5.0f, 1e-5);
        const double ratio = map.GetNode(node).GetResult(0, 0.0) / shoaled;
        lowest = std::min(lowest, ratio);
        highest = std::max(highest, ratio);
      }
    EXPECT_GE(lowest, c.low);
    EXPECT_LE(highest, c.high);
    if (c.reflectivity == 1.0) {
      EXPECT_GE(highest, 1.9) << "antinodes";
      EXPECT_LE(lowest, 0.3) << "nodes";
    }
  }
}

}  // namespace
