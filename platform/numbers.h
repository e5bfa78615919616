// Numbers as text, independent of the process locale.
//
// Every number the suite writes to a file or shows goes through Format or the
// Fortran-style field writers; every number it reads goes through the parsers.
// Neither looks at setlocale: a decimal comma locale gives the same text.
//
// Rounding: the decimal value of the binary number is rounded to the requested
// digits, and an exact tie is rounded away from zero (0.125 with two decimals is
// "0.13"), as the suite's files have always had it.
#pragma once

#include <cstddef>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

namespace brel {

// π as every angle of the suite uses it, and the two conversions written the
// way they have always been computed (multiply first, then divide), so a
// conversion gives the same bits wherever it is made.
inline constexpr double kPi = 3.141592653589793;
constexpr double Radians(double degrees) { return degrees * kPi / 180.0; }
constexpr double Degrees(double radians) { return radians * 180.0 / kPi; }
// One degree in radians, for the code that multiplies by a single factor (the
// plot, the drawing converters and the viewer): its products round differently
// from Radians, and their bytes depend on those bits.
inline constexpr double kDegree = kPi / 180.0;

// printf-style formatting: flags - + space 0 #, width and precision (also *),
// length modifiers h l ll z, conversions d i u o x X c s f F e E g G %.
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Fortran edit descriptors. A value that does not fit its width gives w asterisks.
// Fw.d: fixed point; the leading zero of a magnitude below 1 is dropped only when
// the field is too narrow to hold it.
std::string FortranF(double value, int w, int d);
// Iw or Iw.m (m < 0 means no minimum digit count). Iw.0 of 0 is all blanks.
std::string FortranI(long long value, int w, int m = -1);
// Ew.d: 0.ddddE+xx; an exponent beyond two digits drops the E (0.1234+100).
std::string FortranE(double value, int w, int d);

// A double for an int: truncated toward zero, held to the int range; NaN gives 0.
// Inline: drawing code converts a coordinate or two for every point it plots.
inline int TruncateToInt(double value) {
  if (!(value == value)) return 0;
  if (value <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  return static_cast<int>(value);
}

// A wide integer held to the int range: device positions far off the screen
// stay far off instead of wrapping round onto it.
inline int ClampToInt(long long value) {
  if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return static_cast<int>(value);
}

// A font's escapement in tenths of a degree for an angle in degrees: the angle
// brought within one turn (keeping its sign) before it becomes an int, so that
// no angle, however large, overflows; NaN and infinities give 0.
inline int EscapementTenths(double degrees) { return TruncateToInt(std::fmod(degrees, 360.0)) * 10; }

// Parses a whole field (blanks around allowed) as a number; false for anything else.
bool ParseDouble(std::string_view text, double& value);
bool ParseInt(std::string_view text, long long& value);

// C's atof/atol on a field: blanks, then the longest numeric prefix; 0 when none.
// `consumed`, when given, receives the index after the number (0 when none).
// A number beyond a double's range (1e999, 1e-999) counts as none; `outOfRange`,
// when given, tells it from text that holds no number.
double LeadingDouble(std::string_view text, std::size_t* consumed = nullptr, bool* outOfRange = nullptr);
long long LeadingInt(std::string_view text, std::size_t* consumed = nullptr);

}  // namespace brel
