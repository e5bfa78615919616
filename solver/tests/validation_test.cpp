// The solver against laboratory measurements: wave heights over an elliptic
// shoal on a turned slope, measured and from an independent solution of the
// same equation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "solver/core/rows.h"
#include "solver/tests/physics_basin.h"
#include "solver/tests/test_support.h"

namespace brel::solver {
namespace {

using testing::Basin;
using testing::WaveComponent;

// A measured point: the coordinate along the section and H/H0 there.
struct Point {
  double along, ratio;
};

// The sections of a data file in tests/data: "# ---- section N" starts one;
// each data line holds the coordinate, the amplitude and H/H0.
std::map<int, std::vector<Point>> ReadSections(const std::string& name) {
  std::ifstream in(testing::TestDataFile(name));
  EXPECT_TRUE(in.is_open()) << name;
  std::map<int, std::vector<Point>> sections;
  int current = 0;
  for (std::string line; std::getline(in, line);) {
    int number = 0;
    if (std::sscanf(line.c_str(), "# ---- section %d", &number) == 1) {
      current = number;
      continue;
    }
    if (line.empty() || line[0] == '#' || current == 0) continue;
    std::istringstream fields(line);
    double along = 0.0, amplitude = 0.0, ratio = 0.0;
    if (fields >> along >> amplitude >> ratio) sections[current].push_back({along, ratio});
  }
  return sections;
}

// Elliptic shoal on a 1:50 slope whose contours are turned 20° to the wave
// maker (Berkhoff, Booij & Radder 1982): 1 s waves of 4.64 cm from 0.45 m
// depth. x runs down-wave from the shoal centre, y across; in the slope's own
// axes (xr down the slope, yr along its contours)
//   xr = x cos20° - y sin20°,  yr = x sin20° + y cos20°,
// the slope's depth is 0.45 m up to xr = -5.82 m and falls 0.02 m a metre
// beyond, and inside (xr/3)² + (yr/4)² < 1 the shoal stands
// -0.3 + 0.5·√(1 - (xr/3.75)² - (yr/5)²) above it (0.2 m at its centre, where
// the depth is 0.134 m and L = 1.04 m).
//
// With these axes the bed shoals towards +xr, which points to -y: the crests
// turn that way, and the focus behind the shoal lies on the negative side of
// y, where the measured peak is. A mirrored basin puts the peaks of sections
// 3-5 on the positive side, 0.45-1.05 m from the measured ones, and fails the
// tests below.
//
// The basin: x from -10 m (the wave maker, on the flat bed) to 12 m, y from
// -10 m to 10 m, the width of the tank. Down-wave of the measured area the
// slope ends in a 7 cm shelf, where the waves break, and the far side absorbs.
// Cells of 1/15 m: 15 to the wavelength over the shoal, 12 on the shelf.
// Halving the cells, taking 80 periods instead of 50, a longer basin, a
// shallower or deeper shelf, a wider basin or reflecting side walls change no
// section's RMS below by more than 0.02 and no peak by more than 0.1.
class ShoalBasin : public ::testing::Test {
 public:
  static constexpr double kX0 = -10.0, kY0 = -10.0, kLength = 22.0, kWidth = 20.0;
  static constexpr double kStep = 1.0 / 15.0, kShelf = 0.07;
  static constexpr float kHeight = 0.0464f;

  static double Depth(double x, double y) {
    const double c = std::cos(20.0 * M_PI / 180.0), s = std::sin(20.0 * M_PI / 180.0);
    const double xr = x * c - y * s, yr = x * s + y * c;
    double h = std::max(xr < -5.82 ? 0.45 : 0.45 - 0.02 * (5.82 + xr), kShelf);
    if ((xr / 3.0) * (xr / 3.0) + (yr / 4.0) * (yr / 4.0) < 1.0)
      h -= -0.3 + 0.5 * std::sqrt(1.0 - (xr / 3.75) * (xr / 3.75) - (yr / 5.0) * (yr / 5.0));
    return h;
  }

  static void SetUpTestSuite() {
    basin_ = std::make_unique<Basin>(kRows, kColumns, static_cast<float>(kStep), static_cast<float>(kStep));
    for (int i = 1; i <= kRows; ++i)
      for (int j = 1; j <= kColumns; ++j)
        basin_->Node(i, j) = static_cast<float>(Depth(kX0 + (i - 0.5) * kStep, kY0 + (j - 0.5) * kStep));
    basin_->s.THREADS = SolverThreadCount();
    WaveComponent c;
    c.period = 1.0f;
    c.height = kHeight;
    c.stepsPerPeriod = 40;  // Δt = 0.025 s; the limit at 0.45 m is 0.032 s
    c.repetitions = 50;     // the waves cross the basin in about 30 periods
    status_ = basin_->Run(c);
  }
  static void TearDownTestSuite() { basin_.reset(); }

  // H/H0 at (x, y), bilinear between the cell centres.
  static double Ratio(double x, double y) {
    const double fi = (x - kX0) / kStep + 0.5, fj = (y - kY0) / kStep + 0.5;
    const int i = std::clamp(static_cast<int>(std::floor(fi)), 1, kRows - 1);
    const int j = std::clamp(static_cast<int>(std::floor(fj)), 1, kColumns - 1);
    const double u = fi - i, v = fj - j;
    auto r = [](int ii, int jj) { return basin_->Ratio(ii, jj); };
    return (1 - u) * ((1 - v) * r(i, j) + v * r(i, j + 1)) + u * ((1 - v) * r(i + 1, j) + v * r(i + 1, j + 1));
  }

  // Sections 1-5 run across at x = 1, 3, 5, 7, 9 m; 6-8 along at y = -2, 0, 2 m.
  static double SectionRatio(int section, double along) {
    return section <= 5 ? Ratio(2.0 * section - 1.0, along) : Ratio(along, 2.0 * (section - 7));
  }

 protected:
  void SetUp() override {
    ASSERT_EQ(status_, 0);
    measured_ = ReadSections("berkhoff_shoal_1982.txt");
    ASSERT_EQ(measured_.size(), 8u);
  }
  std::map<int, std::vector<Point>> measured_;

 private:
  static constexpr int kRows = static_cast<int>(kLength / kStep + 0.5), kColumns = static_cast<int>(kWidth / kStep + 0.5);
  static inline std::unique_ptr<Basin> basin_;
  static inline int status_ = -1;
};

// The focus: the highest measured point of sections 3-5 (H/H0 2.19, 2.01,
// 1.83 at y = -0.25, -0.5, -0.5 m) against the highest computed one along the
// same stretch. A linear model makes the focus somewhat higher than measured
// (Kirby & Dalrymple 1984 show that amplitude dispersion takes it down), so
// 20 % in height; 0.5 m, a third of a wavelength, in position.
TEST_F(ShoalBasin, FocusBehindTheShoal) {
  for (const int section : {3, 4, 5}) {
    SCOPED_TRACE(section);
    const std::vector<Point>& points = measured_.at(section);
    const Point top = *std::max_element(points.begin(), points.end(),
                                        [](const Point& a, const Point& b) { return a.ratio < b.ratio; });
    Point computed{0.0, 0.0};
    for (double y = points.front().along; y <= points.back().along; y += 0.05)
      if (SectionRatio(section, y) > computed.ratio) computed = {y, SectionRatio(section, y)};
    std::printf("section %d: highest measured %.2f at y = %.2f m, computed %.2f at y = %.2f m\n", section, top.ratio,
                top.along, computed.ratio, computed.along);
    EXPECT_NEAR(computed.ratio / top.ratio, 1.0, 0.2);
    EXPECT_NEAR(computed.along, top.along, 0.5);
  }
}

// Every section point by point: the RMS difference in H/H0 and the
// correlation of the computed with the measured pattern.
//
// Published mild-slope computations of this experiment keep within 0.1-0.2 of
// the measurements up-wave of and beside the focus; in and behind it a linear
// model, without amplitude dispersion, makes the focus earlier and higher and
// its beam narrower than measured (Kirby & Dalrymple 1984). The independent
// solution of the same linear equation below departs from these measurements
// by 0.06, 0.21, 0.20, 0.25, 0.37, 0.31, 0.33 and 0.15 on sections 1-8, and
// neighbouring measured points scatter by about 0.05 where the field is
// smooth. Hence RMS ≤ 0.25 on sections 1-3 and 8 and ≤ 0.45 on
// 4-7; and the pattern, which refraction and diffraction set before the focus,
// correlates by 0.8 or more on sections 1-4 and 8 (the down-wave sections 5-7
// carry the beam's shift and are held by their RMS alone).
TEST_F(ShoalBasin, SectionsFollowTheMeasurements) {
  struct Bound {
    int section;
    double rms, correlation;
  };
  const Bound bounds[] = {{1, 0.25, 0.8}, {2, 0.25, 0.8}, {3, 0.25, 0.8}, {4, 0.45, 0.8},
                          {5, 0.45, -1.0}, {6, 0.45, -1.0}, {7, 0.45, -1.0}, {8, 0.25, 0.8}};
  for (const Bound& bound : bounds) {
    SCOPED_TRACE(bound.section);
    double sm = 0.0, sc = 0.0, smm = 0.0, scc = 0.0, smc = 0.0, sd = 0.0;
    const std::vector<Point>& points = measured_.at(bound.section);
    for (const Point& p : points) {
      const double m = p.ratio, c = SectionRatio(bound.section, p.along);
      sm += m, sc += c, smm += m * m, scc += c * c, smc += m * c, sd += (c - m) * (c - m);
    }
    const double n = static_cast<double>(points.size());
    const double rms = std::sqrt(sd / n);
    const double correlation = (smc - sm * sc / n) / std::sqrt((smm - sm * sm / n) * (scc - sc * sc / n));
    std::printf("section %d: RMS %.3f, correlation %.2f, mean measured %.2f computed %.2f\n", bound.section, rms,
                correlation, sm / n, sc / n);
    EXPECT_LE(rms, bound.rms);
    EXPECT_GE(correlation, bound.correlation);
  }
}

// The same points against an independent solution of the linear equation the
// solver steps, div(C·Cg·grad a) + k²·C·Cg·a = 0, made in the frequency
// domain on 5 cm cells with a direct solve (data/shoal_mild_slope_reference.py
// says how). The two differ in the cells and in the sides (the solver's
// absorbing sides, the reference's walls); with walls and 5 cm cells the
// solver keeps within 0.02-0.03 RMS of it on every section. A depth 5 % off
// everywhere, 2.5 % in the wave speed, moves the reference's sections by
// 0.04-0.09 RMS; hence 0.08 RMS and 0.15 at any point.
TEST_F(ShoalBasin, FollowsTheLinearEquationSolvedIndependently) {
  const auto reference = ReadSections("shoal_mild_slope_reference.txt");
  ASSERT_EQ(reference.size(), 8u);
  for (const auto& [section, points] : reference) {
    SCOPED_TRACE(section);
    ASSERT_EQ(points.size(), measured_.at(section).size());
    double sum = 0.0, largest = 0.0;
    for (const Point& p : points) {
      const double d = SectionRatio(section, p.along) - p.ratio;
      sum += d * d;
      largest = std::max(largest, std::fabs(d));
    }
    const double rms = std::sqrt(sum / static_cast<double>(points.size()));
    std::printf("section %d: RMS %.3f from the independent solution, at most %.2f\n", section, rms, largest);
    EXPECT_LE(rms, 0.08);
    EXPECT_LE(largest, 0.15);
  }
}

}  // namespace
}  // namespace brel::solver
