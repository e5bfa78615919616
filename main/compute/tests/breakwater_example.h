// The operating guide's worked example of a detached breakwater, built as the
// guide tells a user to draw it.
//
// 61 x 41 nodes at 5 m from (0, 0), not rotated (300 m along x, 200 m along y),
// design tide 0. The sea bed: a depth line at -5 m along y 40 and one at -10 m
// along y 160, both across the whole area; the chart between them falls
// linearly, so it gives -7.5 m under the breakwater. The breakwater's crown is
// 100 m long and 10 m wide (x 100..200, y 95..105): a closed ring of four
// terrain lines whose points stand 3.0 m above the datum, of reflection kind 5
// (reflectivity 0.5), with a terrain block inside. A regular wave of 1 m and
// 8 s comes in from the far side (y 200) towards the near side.
#pragma once

#include <utility>
#include <vector>

#include "main/compute/wave_formulas.h"
#include "main/model/document.h"
#include "main/model/tests/regular_sea.h"

namespace brel::testing {

struct BreakwaterExample {
  static constexpr double kPitch = 5.0;
  static constexpr int kCountX = 61, kCountY = 41;
  static constexpr double kShallowY = 40.0, kShallowLevel = -5.0;  // the depth line on the near side
  static constexpr double kDeepY = 160.0, kDeepLevel = -10.0;      // and the one offshore
  static constexpr double kLeft = 100.0, kRight = 200.0;           // the breakwater's crown
  static constexpr double kNear = 95.0, kFar = 105.0;
  static constexpr double kCrownHeight = 3.0;
  static constexpr int kReflectKind = 5;
  static constexpr double kReflectivity = 0.5;

  // The bottom elevation the depth lines chart at y.
  static double ChartLevel(double y) {
    if (y <= kShallowY) return kShallowLevel;
    if (y >= kDeepY) return kDeepLevel;
    return kShallowLevel + (y - kShallowY) * (kDeepLevel - kShallowLevel) / (kDeepY - kShallowY);
  }

  // Fills a new document with the example as a user has drawn it before the
  // guide's steps 2 to 4: the conditions, the depth lines and the breakwater's
  // crown as a closed ring of plain lines. The drawing sheet (A3 across)
  // lies over the area at 1:1000, at which the depth digital map's figures of
  // 4 mm are legible around the breakwater.
  static void Draw(CBrel_WinDoc& doc) {
    CBrel_Inf& inf = doc.m_Inf;
    RegularSea{.height = 1.0,
               .period = 8.0,
               .tide = 0.0,
               .breakingGround = kShallowLevel,
               .deepGround = kDeepLevel,
               .origin = {0.0, 0.0},
               .pitch = kPitch,
               .countX = kCountX,
               .countY = kCountY}
        .Set(inf, doc.m_CalArea);
    inf.m_nDirectionMode = 0;
    inf.m_dDirection = 270.0;  // from the far side towards the near side
    inf.m_dAreaRotation = 0.0;
    inf.m_nRepetitions = 20;
    inf.m_nScale = 1000;
    inf.m_dMapTextSize = 4.0;
    inf.m_dCenterX = (kCountX - 1) * kPitch / 2;
    inf.m_dCenterY = (kCountY - 1) * kPitch / 2;
    inf.m_nTimeStepIndex = FindStepIndex(inf.m_nWaveModel, inf.m_nPeriodDivisions, inf.m_dDesignTide,
                                         inf.m_dDeepGroundHeight, inf.m_dWavePeriod, kPitch);

    auto line = [&](int a, int b, int lineClass, double lineHeight) {
      const CPointD pa = doc.m_Sokuten.GetAt(a).GetPoint(), pb = doc.m_Sokuten.GetAt(b).GetPoint();
      doc.m_Line.AddLine(pa.x, pa.y, pb.x, pb.y, 0, kGroundHeightLine, 0, 0.0, lineHeight, lineClass, a, b);
    };
    for (auto [y, level] : {std::pair{kShallowY, kShallowLevel}, std::pair{kDeepY, kDeepLevel}}) {
      const int a = doc.m_Sokuten.AddPoint(-20.0, y, 0, level, {}), b = doc.m_Sokuten.AddPoint(320.0, y, 0, level, {});
      line(a, b, kDepthLine, level);
    }
    const double corners[4][2] = {{kLeft, kNear}, {kRight, kNear}, {kRight, kFar}, {kLeft, kFar}};
    int ring[4];
    for (int k = 0; k < 4; ++k) ring[k] = doc.m_Sokuten.AddPoint(corners[k][0], corners[k][1], 0, kCrownHeight, {});
    for (int k = 0; k < 4; ++k) line(ring[k], ring[(k + 1) % 4], kPlainLine, 0.0);
  }

  // The guide's steps 2 to 4: the ring's lines become terrain lines of
  // `ringMode` (the guide chooses 境界無効) and of the breakwater's reflection
  // kind, and a terrain block goes inside.
  static void SetAttributes(CBrel_WinDoc& doc, int ringMode = kBoundaryInvalid) {
    std::vector<int> ring;
    doc.m_Line.ForEachInUse([&](int slot, const CLineZokusei& line) {
      if (line.GetLineClass() == kPlainLine) ring.push_back(slot);
    });
    for (int slot : ring) {
      CLineZokusei line = doc.m_Line.GetAt(slot);
      line.SetLineClass(kTerrainLine);
      line.SetBoundaryMode(ringMode);
      line.SetReflectionKind(kReflectKind);
      doc.m_Line.SetAt(slot, line);
    }
    doc.m_Inf.m_dReflectivity[kReflectKind] = kReflectivity;
    doc.m_Block.AddBlock((kLeft + kRight) / 2, (kNear + kFar) / 2);
  }

  static void Build(CBrel_WinDoc& doc, int ringMode = kBoundaryInvalid) {
    Draw(doc);
    SetAttributes(doc, ringMode);
  }
};

}  // namespace brel::testing
