/*
 * Tests the contour colour rules. ContourColorForValue is checked in ramp mode (five stops from
 * blue to red) and in four-band mode (a lower and upper bound and a colour number per band), each
 * against a screen or paper flag. ContourPalette must match that function at every value it can
 * tell apart. ContourColoursOf must order reversed bounds and replace a colour range with the
 * grid's result range where needed.
 */
#include "main/view/color_contour_map_palette.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

#include "main/view/tests/view_fixture.h"

namespace {

using brel::Rgb;

TEST(ContourColourTest, AllColoursRampAndItsEdges) {
  ContourColours colours;
  // In ramp mode only the even entries t[0], t[2], … t[8] are stops; the odd entries are ignored.
  colours.t = {0.0, 0, 1.0, 0, 2.0, 0, 3.0, 0, 4.0};
  struct Case {
    double v;
    int flag;
    Rgb expected;
  } cases[] = {
      {0.0, 0, {0, 0, 255}},              // blue at the bottom
      {-0.0001, 0, {0, 0, 0}},            // outside: black on screen
      {-0.0001, 1, {255, 255, 255}},      // white on paper
      {0.5, 0, {0, 127, 255}},
      {0.99995, 0, {0, 255, 255}},        // within 0.0001 below t[2]: the cyan row already
      {0.9999, 0, {0, 254, 255}},         // 0.0001 below: still the blue row
      {2.0, 0, {0, 255, 0}},
      {3.0, 0, {255, 255, 0}},
      {4.0, 0, {255, 0, 0}},              // the top is in range
      {4.0001, 0, {0, 0, 0}},
      {std::numeric_limits<double>::quiet_NaN(), 0, {0, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(ContourColorForValue(c.v, colours, c.flag), c.expected) << c.v;
}

TEST(ContourColourTest, FourColourBandsTakeTheirToleranceAndTheLowerBandWins) {
  ContourColours colours;
  colours.colourCount = 1;
  // The bands are (t[0], t[1]), (t[2], t[3]), (t[4], t[5]) and (t[6], t[7]). Each edge gets a
  // tolerance of 0.0001, and where bands meet or overlap the lower-numbered band wins.
  colours.t = {0.0, 1.0, 1.0, 2.0, 5.0, 6.0, 0.0, 0.0, 0.0};
  colours.numbers = {1, 13, 3, 99};
  struct Case {
    double v;
    int flag;
    Rgb expected;
  } cases[] = {
      {1.0, 0, {255, 0, 0}},              // shared edge: band 0
      {1.00009, 0, {255, 0, 0}},
      {1.5, 0, {255, 255, 255}},          // number 13 on screen
      {1.5, 1, {0, 0, 0}},                // and on paper
      {2.00009, 1, {0, 0, 0}},
      {2.0002, 0, {0, 0, 0}},             // between bands: outside
      {2.0002, 1, {255, 255, 255}},
      {4.99991, 0, {0, 255, 0}},
      {0.0, 0, {255, 0, 0}},
      {-0.00009, 0, {255, 0, 0}},
      {-0.0002, 0, {0, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(ContourColorForValue(c.v, colours, c.flag), c.expected) << c.v;
  // Colour choice 99 is out of range and gives grey, as does choice 0 with the paper flag.
  EXPECT_EQ(ColorChoiceToRgb(99, 0), (Rgb{128, 128, 128}));
  EXPECT_EQ(ColorChoiceToRgb(0, 1), (Rgb{128, 128, 128}));
}

TEST(ContourColourTest, PaletteMatchesTheComputedColourAtEveryStepOfTheRamp) {
  // Ranges with wide and narrow bands, far from zero, negative, of no width
  // and of no finite width. Values cover each band evenly and then the few
  // doubles on either side of every nominal step, where a wrong limit shows.
  const std::pair<double, double> ranges[] = {
      {0.0, 2.0}, {0.1, 1.9}, {-3.7, 12.25}, {1e6, 1e6 + 0.3}, {0.01, 0.01000001}, {1.0, 1.0}, {-1e300, 1e300},
  };
  for (const auto& [low, high] : ranges) {
    SCOPED_TRACE(testing::Message() << low << " .. " << high);
    ContourColours colours;
    // The stops are evenly spaced. For example, the range {0, 2} gives 0, 0.5, 1, 1.5 and 2.
    for (int i = 0; i <= 4; ++i) colours.t[static_cast<std::size_t>(2 * i)] = low + (high - low) / 4.0 * i;
    const ContourPalette palette(colours);
    int wrong = 0;
    auto check = [&](double v) {
      // Every mismatch is counted, but only the first five are reported.
      if (palette.Colour(v) != ContourColorForValue(v, colours, 0) && ++wrong <= 5) ADD_FAILURE() << "value " << v;
    };
    // The sweep takes steps of 1/100000 of the range, from 0.1 % below low to 0.1 % above high.
    for (int i = -100; i <= 100100; ++i) check(low + (high - low) * (i / 100000.0));
    for (int band = 0; band < 4; ++band) {
      const double a = colours.t[static_cast<std::size_t>(2 * band)];
      const double b = colours.t[static_cast<std::size_t>(2 * band + 2)];
      for (int k = 0; k <= 255; ++k) {
        double v = a + (b - a) * (k / 255.0);
        // The value moves down four representable doubles, and the checks then cover the eight
        // doubles from there up, around each of the 256 nominal steps of every band.
        for (int u = 0; u < 4; ++u) v = std::nextafter(v, -HUGE_VAL);
        for (int u = 0; u < 8; ++u, v = std::nextafter(v, HUGE_VAL)) check(v);
      }
    }
    EXPECT_EQ(wrong, 0);
  }

  ContourColours bands;
  bands.colourCount = 1;
  bands.t = {0.0, 1.0, 1.0, 2.0, 5.0, 6.0, 0.0, 0.0, 0.0};
  bands.numbers = {1, 13, 3, 99};
  const ContourPalette palette(bands);
  // 7.0 lies above every band, so both the palette and the function must treat it as outside.
  for (double v : {-0.00009, 1.0, 1.5, 2.0002, 4.99991, 7.0}) EXPECT_EQ(palette.Colour(v), ContourColorForValue(v, bands, 0)) << v;
}

TEST(ContourColourTest, ThresholdsSwapReversedEndsAndFallBackToTheResultRange) {
  ViewFixture f;
  // The minimum and maximum are reversed; they come out swapped, with stops 0.5 apart.
  f.doc.m_ResultContPara[0].SetColorMin(2.0);
  f.doc.m_ResultContPara[0].SetColorMax(0.0);
  ContourColours c = ContourColoursOf(f.doc);
  EXPECT_EQ(c.t[0], 0.0);
  EXPECT_EQ(c.t[2], 0.5);
  EXPECT_EQ(c.t[8], 2.0);

  f.doc.m_ResultContPara[0].SetColorMin(0.005);
  f.doc.m_ResultContPara[0].SetColorMax(0.009);
  // With this pair of bounds set, the stops come from the grid's result range, 0.25 to 1.25.
  f.doc.m_DigitalMap.SetMinResult(0.25f);
  f.doc.m_DigitalMap.SetMaxResult(1.25f);
  c = ContourColoursOf(f.doc);
  EXPECT_EQ(c.t[0], 0.25);
  EXPECT_EQ(c.t[4], 0.75);
  EXPECT_EQ(c.t[8], 1.25);

  f.doc.m_Inf.m_nColorCount = 1;
  // Band 2 fills t[4] and t[5], and its reversed bounds are swapped as well.
  f.doc.m_ResultContPara[0].SetBandMin(2, 3.0);
  f.doc.m_ResultContPara[0].SetBandMax(2, 1.0);
  c = ContourColoursOf(f.doc);
  EXPECT_EQ(c.t[4], 1.0);
  EXPECT_EQ(c.t[5], 3.0);
}

}  // namespace
