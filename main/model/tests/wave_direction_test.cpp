#include "main/model/wave_direction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// An angle brought into [0, 360).
double Turned(double degrees) {
  const double r = std::fmod(degrees, 360.0);
  return r < 0.0 ? r + 360.0 : r;
}

// The three conventions and the bearing, over one table: the same sea given
// each way gives the same travel direction, and the bearing it comes from is
// north − D − 180 whatever the convention. North lies at `north` degrees from
// X towards Y.
TEST(WaveDirection, TheThreeConventionsAndTheBearingTellOneSea) {
  struct Row {
    const char* sea;
    int convention;
    double north, value;
    double travel;   // D, degrees from X towards Y, as given
    double bearing;  // clockwise from north, where the waves come from, as given
  } const rows[] = {
      {"running along +X, north up", 0, 90.0, 0.0, 0.0, -90.0},          // from the west
      {"running along +X, from the west", 1, 90.0, 90.0, 360.0, -90.0},  // 90° counter-clockwise of north
      {"running along +X, from the west, clockwise", 2, 90.0, 270.0, 0.0, 270.0},
      {"from the north, north up", 0, 90.0, 270.0, 270.0, -360.0},
      {"from the north", 1, 90.0, 0.0, 270.0, -0.0},
      {"from the north, clockwise", 2, 90.0, 0.0, 270.0, 0.0},
      {"north along +X, from north-east", 2, 0.0, 45.0, 135.0, 45.0},
      {"north along +X, from north-east, counter-clockwise", 1, 0.0, -45.0, 135.0, 45.0},
      {"north along +X, from north-east, from X", 0, 0.0, 135.0, 135.0, -315.0},
      {"any other convention counts as 2", 3, 10.0, 30.0, 160.0, 30.0},
      {"a negative one too", -1, 10.0, 30.0, 160.0, 30.0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.sea);
    CBrel_Inf inf;
    inf.m_nDirectionMode = r.convention;
    inf.m_dMagneticNorth = r.north;
    inf.m_dDirection = r.value;
    EXPECT_DOUBLE_EQ(TravelDirection(inf), r.travel);
    EXPECT_DOUBLE_EQ(IncidentBearing(inf), r.bearing);
    EXPECT_NEAR(Turned(IncidentBearing(inf)), Turned(r.north - TravelDirection(inf) - 180.0), 1e-9);
  }
}

}  // namespace
