/*
 * Tests the number formatting and parsing of numbers.h. The Rows table of printf-style and Fortran
 * edit-descriptor cases is checked twice, once in the default locale and once under a
 * decimal-comma locale. A sweep compares fixed-point output against a half-away-from-zero
 * reference built from the exact decimal expansion. The last test checks that ParseDouble and
 * ParseInt accept only a whole field, and that LeadingDouble and LeadingInt read a prefix and
 * report how much they used.
 */
#include "platform/numbers.h"

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>
#include <gtest/gtest.h>

namespace brel {
namespace {

// One table case; make is a deferred call so Format runs under whatever locale is current when the
// row is checked, not when the table is built.
struct Row {
  const char* name;
  std::function<std::string()> make;
  const char* expected;
};

const std::vector<Row>& Rows() {
  // Built once and shared by TableOfCases and the locale test. Exact binary ties round away from
  // zero (0.125 gives 0.13), while 2.675 lies just below its tie and gives 2.67.
  static const std::vector<Row> rows = {
      {"%10.3f of -0.0", [] { return Format("%10.3f", -0.0); }, "    -0.000"},
      {"%.2f of 0.125 ties away", [] { return Format("%.2f", 0.125); }, "0.13"},
      {"%.2f of -0.125 ties away", [] { return Format("%.2f", -0.125); }, "-0.13"},
      {"%.1f of 0.25", [] { return Format("%.1f", 0.25); }, "0.3"},
      {"%.0f of 2.5", [] { return Format("%.0f", 2.5); }, "3"},
      {"%.2f of 2.675 (below the tie in binary)", [] { return Format("%.2f", 2.675); }, "2.67"},
      {"%1.0lf", [] { return Format("%1.0lf", 12.5); }, "13"},
      {"%f", [] { return Format("%f", 1.5); }, "1.500000"},
      {"%.3f of 9.9996 carries", [] { return Format("%.3f", 9.9996); }, "10.000"},
      {"%-8.2f|", [] { return Format("%-8.2f|", 3.14159); }, "3.14    |"},
      {"%08.2f", [] { return Format("%08.2f", -3.14159); }, "-0003.14"},
      {"%+.1f", [] { return Format("%+.1f", 2.0); }, "+2.0"},
      {"%5d", [] { return Format("%5d", 42); }, "   42"},
      {"%d %ld %s", [] { return Format("%d %ld %s", -7, 1234567890123L, "x"); }, "-7 1234567890123 x"},
      {"%10.3e", [] { return Format("%10.3e", 12345.0); }, " 1.235e+04"},
      {"%e of 0", [] { return Format("%e", 0.0); }, "0.000000e+00"},
      {"%g", [] { return Format("%g|%g|%g", 0.0001, 123456789.0, 2.5); }, "0.0001|1.23457e+08|2.5"},
      {"%%", [] { return Format("100%%"); }, "100%"},
      {"F7.4 of 100 overflows", [] { return FortranF(100.0, 7, 4); }, "*******"},
      {"F10.3", [] { return FortranF(-1.0625, 10, 3); }, "    -1.063"},
      {"F4.3 drops the leading zero", [] { return FortranF(0.5, 4, 3); }, ".500"},
      {"F5.3 keeps it", [] { return FortranF(0.5, 5, 3); }, "0.500"},
      {"I5", [] { return FortranI(-42, 5); }, "  -42"},
      {"I3 overflow", [] { return FortranI(1000, 3); }, "***"},
      {"I5.3", [] { return FortranI(7, 5, 3); }, "  007"},
      {"I16.0 of 0 is blank", [] { return FortranI(0, 16, 0); }, "                "},
      {"E10.3", [] { return FortranE(1.234, 10, 3); }, " 0.123E+01"},
      {"E10.3 negative small", [] { return FortranE(-0.0004567, 10, 3); }, "-0.457E-03"},
      {"E10.3 of 0", [] { return FortranE(0.0, 10, 3); }, " 0.000E+00"},
      {"E10.3 rounds up the exponent", [] { return FortranE(9.9996, 10, 3); }, " 0.100E+02"},
  };
  return rows;
}

TEST(Formatter, TableOfCases) {
  for (const Row& r : Rows()) EXPECT_EQ(r.make(), r.expected) << r.name;
}

// |v| with d decimals rounded half away from zero, from the exact decimal
// expansion glibc prints: the reference the fixed formats must match.
std::string HalfAwayReference(double v, int d) {
  char exact[512];
  // Prints |v| with d+60 decimals, so kept holds the integer part plus d decimals and the digit
  // after them decides the rounding.
  std::snprintf(exact, sizeof exact, "%.*f", d + 60, std::fabs(v));
  std::string digits(exact);
  const std::size_t point = digits.find('.');
  // With d == 0 the point itself is dropped, so "2.5" keeps "2".
  std::string kept = digits.substr(0, d == 0 ? point : point + 1 + static_cast<std::size_t>(d));
  if (digits[point + 1 + static_cast<std::size_t>(d)] >= '5') {
    std::size_t k = kept.size();
    // Carries right to left past the point, turning 9s into 0s until a digit below 9 takes the
    // increment.
    for (; k-- > 0;) {
      if (kept[k] == '.') continue;
      if (kept[k] < '9') {
        ++kept[k];
        break;
      }
      kept[k] = '0';
    }
    // k wraps to size_t(-1) only when every digit was 9: 9.9996 at d=3 keeps "9.999", carries to
    // "0.000", and then gains a leading 1 to give "10.000".
    if (k == static_cast<std::size_t>(-1)) kept.insert(kept.begin(), '1');
  }
  // signbit rather than v < 0, so -0.0 keeps its minus sign, as the "-0.000" row expects.
  return (std::signbit(v) ? "-" : "") + kept;
}

// Most values take a short way to their digits, ties and near-ties the exact
// one: both must give the digits of the exact value. Floats over the
// magnitudes the result files write, the exact ties of each precision and
// the doubles on either side of them.
TEST(Formatter, FixedDigitsMatchTheExactValue) {
  std::vector<double> values{0.0, -0.0, 1e-9, 0.5, 99999999.5, 1e8, 1e8 - 0.5, 123456789.0};
  // A fixed-seed linear congruential generator makes the 20000 values the same on every run.
  std::uint32_t state = 12345u;
  for (int k = 0; k < 20000; ++k) {
    state = state * 1664525u + 1013904223u;
    // The top 24 bits over 2^24 give a mantissa in [0, 1), and the exponent spans -6 to 8. Each
    // product is narrowed to float, and signs alternate with k.
    const float mantissa = static_cast<float>(state >> 8) / 16777216.0f;
    const int exponent = static_cast<int>(state % 15) - 6;
    values.push_back(static_cast<float>((k % 2 ? -1.0 : 1.0) * mantissa * std::pow(10.0, exponent)));
  }
  for (int d = 0; d <= 9; ++d)
    for (int n : {1, 3, 25, 12345, 99999}) {
      // The decimal tie n+0.5 scaled by 10^-d, for example 25.5 at d=2 gives 0.255. The two
      // nextafter neighbours bracket the tie on either side.
      const double tie = (n + 0.5) / std::pow(10.0, d);
      values.insert(values.end(), {tie, std::nextafter(tie, 0.0), std::nextafter(tie, 1e300)});
    }
  for (const double v : values)
    for (int d = 0; d <= 9; ++d) {
      const std::string expected = HalfAwayReference(v, d);
      ASSERT_EQ(Format("%.*f", d, v), expected) << v << " to " << d << " decimals";
      // F40.d must give the same digits as %.*f, right-justified in 40 columns.
      ASSERT_EQ(FortranF(v, 40, d), std::string(40 - expected.size(), ' ') + expected) << v << " F40." << d;
    }
}

TEST(Formatter, SameTextUnderADecimalCommaLocale) {
  const char* candidates[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"};
  const char* chosen = nullptr;
  for (const char* c : candidates)
    if (std::setlocale(LC_ALL, c)) { chosen = c; break; }
  if (!chosen) GTEST_SKIP() << "no decimal-comma locale installed";
  for (const Row& r : Rows()) EXPECT_EQ(r.make(), r.expected) << r.name << " under " << chosen;
  double v = 0;
  EXPECT_TRUE(ParseDouble("1.5", v));
  EXPECT_EQ(v, 1.5);
  // Restores the C locale so later tests run unaffected.
  std::setlocale(LC_ALL, "C");
}

TEST(Parser, WholeFieldsAndPrefixes) {
  double d = 0;
  EXPECT_TRUE(ParseDouble("  -12.5e1 ", d));
  EXPECT_EQ(d, -125.0);
  EXPECT_TRUE(ParseDouble("+.5", d));
  EXPECT_EQ(d, 0.5);
  EXPECT_TRUE(ParseDouble("3.", d));
  EXPECT_EQ(d, 3.0);
  // A comma is rejected even though the C locale decimal point would allow it: the whole field
  // must be a number.
  EXPECT_FALSE(ParseDouble("1,5", d));
  EXPECT_FALSE(ParseDouble("", d));
  EXPECT_FALSE(ParseDouble(".", d));
  EXPECT_FALSE(ParseDouble("abc", d));

  long long i = 0;
  EXPECT_TRUE(ParseInt(" 42", i));
  EXPECT_EQ(i, 42);
  EXPECT_FALSE(ParseInt("4.2", i));
  EXPECT_FALSE(ParseInt("99999999999999999999", i));

  size_t used = 0;
  EXPECT_EQ(LeadingDouble(" 2.5,7", &used), 2.5);
  // Four characters are used: the leading space plus "2.5", stopping at the comma.
  EXPECT_EQ(used, 4u);
  EXPECT_EQ(LeadingDouble("x1", &used), 0.0);
  EXPECT_EQ(used, 0u);
  EXPECT_EQ(LeadingDouble("1e"), 1.0);
  // A number beyond a double is none, and says so; text that is no number is none.
  bool beyond = false;
  // The overflow yields 0 with nothing used, not an infinity.
  EXPECT_EQ(LeadingDouble(" -1e999,2", &used, &beyond), 0.0);
  EXPECT_EQ(used, 0u);
  EXPECT_TRUE(beyond);
  EXPECT_EQ(LeadingDouble("1e-999", &used, &beyond), 0.0);
  EXPECT_TRUE(beyond);
  EXPECT_EQ(LeadingDouble("nan", &used, &beyond), 0.0);
  EXPECT_FALSE(beyond);
  EXPECT_EQ(LeadingDouble("1e308", &used, &beyond), 1e308);
  EXPECT_FALSE(beyond);
  // LeadingInt stops at the point, and a bare sign gives 0.
  EXPECT_EQ(LeadingInt("12.9"), 12);
  EXPECT_EQ(LeadingInt("-"), 0);
}

}  // namespace
}  // namespace brel
