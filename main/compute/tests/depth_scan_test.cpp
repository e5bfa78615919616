#include <gtest/gtest.h>

#include <string>

#include "main/compute/depth_stages.h"
#include "platform/numbers.h"
#include "platform/ui.h"

namespace brel::depth {
namespace {

// 3 x 3 nodes at 10 m from (0, 0), not rotated. A terrain line at y = 15 from
// (-10, 15) with ground height 2 to (30, 15) with 0; a depth line of -4 at
// x = 5 across the area; a depth line of -6 at x = 15 from y = 10, where its
// end point has the ground height -7.5, up beyond the area.
Terrain SmallTerrain() {
  Terrain t;
  t.points = {{-10, 15, 2.0}, {30, 15, 0.0}, {5, -10, -4}, {5, 30, -4}, {15, 10, -7.5}, {15, 30, -7.5}};
  auto line = [&](int cls, int a, int b, double height) {
    TerrainLine l;
    l.state = 0;
    l.lineClass = cls;
    l.height = height;
    l.start = a;
    l.end = b;
    l.sx = t.points[a].x;
    l.sy = t.points[a].y;
    l.ex = t.points[b].x;
    l.ey = t.points[b].y;
    t.lines.push_back(l);
  };
  line(1, 0, 1, 0.0);
  line(2, 2, 3, -4.0);
  line(2, 4, 5, -6.0);
  return t;
}

std::string Listing(const ScanFamilies& scans) {
  static const char* kNames[] = {"rows", "columns", "diagonal A", "diagonal B",
                                 "slope A", "slope B", "slope C", "slope D"};
  std::string out;
  for (std::size_t f = 0; f < scans.families.size(); ++f) {
    for (std::size_t L = 0; L < scans.families[f].size(); ++L) {
      const CrossingList& list = scans.families[f][L];
      if (list.positions.empty()) continue;
      out += Format("%s %zu:", kNames[f], L);
      for (std::size_t k = 0; k < list.positions.size(); ++k)
        out += Format(" %.5f=%.5f", list.positions[k], list.values[k]);
      out += "\n";
    }
  }
  return out;
}

// Reviewed against an independent computation of the eight frames (rotations
// by 0, 45, 26.565 and 63.435 degrees about the area origin, centre 15000,
// scan spacing 10, 10/sqrt(2), 10/sqrt(5)) and the crossing rules: the
// terrain line weighted by squared distances (column x = 0: 2 * 30^2 / 40^2 =
// 1.125), the depth lines' height inside, the end point's ground height where
// a scan line passes through the end (row y = 10: -7.5, not -6).
const char* const kGoldenCrossings = R"(rows 0: 15005.00000=-4.00000 15015.00000=-6.00000
rows 1: 15005.00000=-4.00000 15015.00000=-7.50000
rows 2: 15005.00000=-4.00000
columns 0: 14985.00000=1.12500
columns 1: 14985.00000=0.50000
columns 2: 14985.00000=0.12500
diagonal A 0: 15007.07107=1.53125 15021.21320=-4.00000
diagonal A 1: 15014.14214=0.78125 15014.14214=-4.00000 15028.28427=-6.00000
diagonal A 2: 15021.21320=0.28125 15007.07107=-4.00000 15021.21320=-6.00000
diagonal A 3: 15028.28427=0.03125 15000.00000=-4.00000
diagonal B 0: 15007.07107=-4.00000
diagonal B 1: 14985.85786=1.53125 15000.00000=-4.00000
diagonal B 2: 14992.92893=0.78125 14992.92893=-4.00000
diagonal B 3: 15000.00000=0.28125 14985.85786=-4.00000 15000.00000=-6.00000
diagonal B 4: 15007.07107=0.03125 14992.92893=-6.00000
slope A 0: 14997.76393=2.00000 15014.53444=-4.00000 15025.71478=-6.00000
slope A 1: 15006.70820=1.12500 15012.29837=-4.00000 15023.47871=-6.00000
slope A 2: 15015.65248=0.50000 15010.06231=-4.00000 15021.24265=-6.00000
slope A 3: 15024.59675=0.12500 15007.82624=-4.00000 15019.00658=-6.00000
slope A 4: 15033.54102=0.00000 15005.59017=-4.00000
slope A 5: 15003.35410=-4.00000
slope A 6: 15001.11803=-4.00000
slope B 0: 14983.22949=1.75781 15011.18034=-4.00000
slope B 1: 14985.46556=1.32031 15002.23607=-4.00000
slope B 2: 14987.70163=0.94531 14993.29180=-4.00000
slope B 3: 14989.93769=0.63281 14984.34752=-4.00000
slope B 4: 14992.17376=0.38281 14975.40325=-4.00000 14997.76393=-7.50000
slope B 5: 14994.40983=0.19531 14988.81966=-6.00000
slope B 6: 14996.64590=0.07031 14979.87539=-7.50000
slope C 0: 15012.29837=1.32031 15029.06888=-4.00000
slope C 1: 15014.53444=0.94531 15020.12461=-4.00000
slope C 2: 15016.77051=0.63281 15011.18034=-4.00000 15033.54102=-7.50000
slope C 3: 15019.00658=0.38281 15002.23607=-4.00000 15024.59675=-6.00000
slope C 4: 15021.24265=0.19531 14993.29180=-4.00000 15015.65248=-7.50000
slope C 5: 15023.47871=0.07031
slope C 6: 15025.71478=0.00781
slope D 0: 15005.59017=-4.00000
slope D 1: 15003.35410=-4.00000
slope D 2: 14984.34752=2.00000 15001.11803=-4.00000
slope D 3: 14993.29180=1.12500 14998.88197=-4.00000
slope D 4: 15002.23607=0.50000 14996.64590=-4.00000 15007.82624=-6.00000
slope D 5: 15011.18034=0.12500 14994.40983=-4.00000 15005.59017=-6.00000
slope D 6: 15020.12461=0.00000 14992.17376=-4.00000 15003.35410=-6.00000
)";

TEST(CollectCrossingsTest, SmallFixtureMatchesTheReviewedList) {
  ScriptedUi ui;
  const DepthArea area(3, 3, 0.0, 0.0, 10.0, 0.0, 0.0, false);
  const Terrain terrain = SmallTerrain();
  for (DepthMethod method : {DepthMethod::Fast, DepthMethod::Plain}) {
    CCalcProgressDlg progress("t");
    progress.SetRange(0, 100);
    ScanFamilies scans;
    ASSERT_EQ(CollectCrossings(area, terrain, method, scans, progress), StageEnd::Done);
    ASSERT_EQ(scans.families.size(), 8u);
    EXPECT_EQ(Listing(scans), kGoldenCrossings);
  }
}

}  // namespace
}  // namespace brel::depth
