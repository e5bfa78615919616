/*
 * Formats and parses numbers the same way whatever the locale. Format reads printf-style formats
 * itself: floating conversions go to FormatFloat, which rounds the exact decimal expansion that
 * to_chars prints half away from zero, while integers, characters and strings are rebuilt as plain
 * specifications for vsnprintf under the C locale. FortranF, FortranI and FortranE build
 * fixed-width fields from the same digit helpers, all asterisks when the text cannot fit. The
 * parsers take only a sign, decimal digits, a point and an exponent after optional blanks.
 */
#include "platform/numbers.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <locale.h>

namespace brel {
namespace {

// snprintf under the C locale, whatever the thread's or process's locale is.
class CLocaleScope {
 public:
  // The C locale is made once and kept; uselocale changes only the calling thread and returns its
  // previous locale, which the destructor puts back.
  CLocaleScope() {
    static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    previous_ = uselocale(c);
  }
  ~CLocaleScope() { uselocale(previous_); }
  CLocaleScope(const CLocaleScope&) = delete;
  CLocaleScope& operator=(const CLocaleScope&) = delete;

 private:
  locale_t previous_;
};

std::string PrintfC(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string PrintfC(const char* fmt, ...) {
  CLocaleScope c;
  char small[128];
  va_list ap;
  va_start(ap, fmt);
  va_list ap2;
  va_copy(ap2, ap);
  // vsnprintf returns the full length even when the 128-byte buffer is too small; only then is the
  // copied argument list, untouched by this pass, printed again: a 200-character result gives a
  // 201-byte string for the terminator, then a resize to 200. A negative n yields an empty string.
  int n = std::vsnprintf(small, sizeof small, fmt, ap);
  va_end(ap);
  std::string out;
  if (n < static_cast<int>(sizeof small)) {
    out.assign(small, n < 0 ? 0 : static_cast<size_t>(n));
  } else {
    out.resize(static_cast<size_t>(n) + 1);
    std::vsnprintf(out.data(), out.size(), fmt, ap2);
    out.resize(static_cast<size_t>(n));
  }
  va_end(ap2);
  return out;
}

// Extra digits printed beyond the ones kept: glibc prints the exact decimal
// expansion, and this many more digits tell a tie from a near-tie for every
// double of magnitude above about 1e-15.
constexpr int kGuardDigits = 40;

// The exact decimal expansion of `magnitude` with `precision` digits after the
// point, as %.*f or %.*e print it in the C locale (to_chars prints the same
// digits without formatting machinery or locale).
std::string ExactDecimal(double magnitude, std::chars_format format, int precision) {
  // The integer digits of the largest double, the point, the exponent and the decimals.
  std::string text(static_cast<size_t>(std::numeric_limits<double>::max_exponent10 + 16 + precision), '\0');
  const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), magnitude, format, precision);
  text.resize(error == std::errc() ? static_cast<size_t>(end - text.data()) : 0);
  return text;
}

// Adds one unit in the last place of a digit string; true when it carried out.
bool IncrementDigits(std::string& digits) {
  // From the last character back, skipping the point, a digit below 9 is raised and the walk
  // stops, while a 9 becomes 0 and carries left: "9.99" becomes "0.00" and returns true, and
  // callers then prepend '1'.
  for (size_t i = digits.size(); i-- > 0;) {
    if (digits[i] == '.') continue;
    if (digits[i] < '9') { ++digits[i]; return false; }
    digits[i] = '0';
  }
  return true;
}

// |value| with `precision` decimals, rounded half away from zero, where
// |value|·10^precision is below kQuickLimit and, as worked out in double,
// lies more than kQuickMargin from a tie: the product's rounding error
// (below kQuickLimit·2^-53, about 1e-8) cannot carry it across one, so it
// rounds as the exact value does. False elsewhere.
constexpr double kQuickLimit = 1e8, kQuickMargin = 1e-6;
bool QuickFixedMagnitude(double magnitude, int precision, std::string& text) {
  constexpr double kScale[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
  if (precision < 0 || precision > 8) return false;
  const double scaled = magnitude * kScale[precision];
  if (!(scaled < kQuickLimit)) return false;  // NaN too
  const double whole = std::floor(scaled), fraction = scaled - whole;
  // For 3.14159 at 2 decimals, scaled is 314.159, whole 314, fraction 0.159, so units is 314. A
  // fraction this close to 0.5, as 1.005 gives at 2 decimals, is left to the exact path, since the
  // stored double may lie on either side of the tie.
  if (std::fabs(fraction - 0.5) <= kQuickMargin) return false;
  const auto units = static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
  const auto unit = static_cast<std::uint64_t>(kScale[precision]);
  char digits[24];
  char* end = std::to_chars(digits, digits + sizeof digits, units / unit).ptr;
  if (precision > 0) {
    *end++ = '.';
    std::uint64_t decimals = units % unit;
    // Decimals are written right to left, keeping leading zeros: units 305 at 2 decimals splits
    // into 3 and 5 and is written "3.05".
    for (int k = precision; k-- > 0; decimals /= 10) end[k] = static_cast<char>('0' + decimals % 10);
    end += precision;
  }
  text.assign(digits, end);
  return true;
}

// |value| with `precision` decimals, rounded half away from zero.
std::string FixedMagnitude(double magnitude, int precision) {
  if (std::string quick; QuickFixedMagnitude(magnitude, precision, quick)) return quick;
  std::string exact = ExactDecimal(magnitude, std::chars_format::fixed, precision + kGuardDigits);
  size_t point = exact.find('.');
  std::string kept = exact.substr(0, precision == 0 ? point : point + 1 + precision);
  // Only the first dropped digit decides, so 2.5 at 0 decimals gives "3", not the "2" that
  // rounding half to even gives.
  bool up = exact[point + 1 + precision] >= '5';
  if (up && IncrementDigits(kept)) kept.insert(kept.begin(), '1');
  return kept;
}

// |value| as `count` significant digits and the decimal exponent of the first one
// (value = d.ddd * 10^exp10), rounded half away from zero.
void SignificantDigits(double magnitude, int count, std::string& digits, int& exp10) {
  if (magnitude == 0.0) {
    digits.assign(static_cast<size_t>(count), '0');
    exp10 = 0;
    return;
  }
  std::string exact = ExactDecimal(magnitude, std::chars_format::scientific, count - 1 + kGuardDigits);
  size_t e = exact.find('e');
  // mant holds count + kGuardDigits digits without the point, so mant[count], the first dropped
  // digit, always exists.
  exp10 = std::atoi(exact.c_str() + e + 1);
  std::string mant;
  for (size_t i = 0; i < e; ++i)
    if (exact[i] != '.') mant.push_back(exact[i]);
  digits = mant.substr(0, static_cast<size_t>(count));
  // A carry out leaves all zeros: the new leading 1 and the dropped last digit keep count digits
  // and the exponent grows, so 9.96 at 2 digits reads "99", next digit 6, and becomes "10" with
  // exponent 1.
  if (mant[static_cast<size_t>(count)] >= '5' && IncrementDigits(digits)) {
    digits.insert(digits.begin(), '1');
    digits.pop_back();
    ++exp10;
  }
}

// Left alignment wins over zero fill, and zeros go after the sign: "-5" at width 4 becomes "-005"
// with zero fill, "  -5" without.
std::string Pad(std::string body, int width, bool left, bool zero, size_t signLength) {
  if (width <= 0 || static_cast<int>(body.size()) >= width) return body;
  size_t fill = static_cast<size_t>(width) - body.size();
  if (left) return body + std::string(fill, ' ');
  if (zero) return body.insert(signLength, std::string(fill, '0'));
  return std::string(fill, ' ') + body;
}

struct Spec {
  bool left = false, plus = false, space = false, zero = false, alt = false;
  // -1 means not given; any negative precision, as a negative '*' gives, is treated later as not
  // given.
  int width = -1, precision = -1;
  char conv = 0;
};

std::string SignOf(bool negative, const Spec& s) {
  if (negative) return "-";
  if (s.plus) return "+";
  if (s.space) return " ";
  return "";
}

std::string FormatFloat(double v, const Spec& s) {
  // Infinity and NaN keep the C library's spelling; the left, plus and space flags are rebuilt and
  // the width passed through '*'.
  if (!std::isfinite(v)) {
    std::string f = "%";
    if (s.left) f += '-';
    if (s.plus) f += '+';
    if (s.space) f += ' ';
    f += "*";
    f += s.conv;
    return PrintfC(f.c_str(), s.width, v);
  }
  int precision = s.precision < 0 ? 6 : s.precision;
  bool negative = std::signbit(v);
  double a = std::fabs(v);
  std::string body;
  char conv = s.conv;
  if (conv == 'g' || conv == 'G') {
    // %g chooses between %e and %f from the exponent after rounding.
    int p = precision == 0 ? 1 : precision;
    std::string digits;
    int x;
    // The exponent is taken after rounding to p digits: 999999.5 at p = 6 rounds to 1.00000e6, so
    // x is 6 >= p and it prints "1e+06", while 123456 (x = 5) prints fixed as "123456".
    SignificantDigits(a, p, digits, x);
    if (x < -4 || x >= p) {
      conv = conv == 'g' ? 'e' : 'E';
      precision = p - 1;
    } else {
      conv = 'f';
      precision = p - 1 - x;
    }
    // Printed with no width or sign flags; the sign and padding are applied once, below, to the
    // trimmed text.
    std::string out = FormatFloat(v, Spec{false, false, false, false, s.alt, -1, precision, conv});
    if (!s.alt) {
      // Trailing zeros of the fraction go, and the point with them.
      size_t epos = out.find_first_of("eE");
      std::string tail = epos == std::string::npos ? "" : out.substr(epos);
      std::string head = epos == std::string::npos ? out : out.substr(0, epos);
      if (head.find('.') != std::string::npos) {
        while (!head.empty() && head.back() == '0') head.pop_back();
        if (!head.empty() && head.back() == '.') head.pop_back();
      }
      out = head + tail;
    }
    // `out` carries its own '-' already.
    bool neg = !out.empty() && out[0] == '-';
    if (neg) out.erase(0, 1);
    std::string sign = SignOf(neg, s);
    return Pad(sign + out, s.width, s.left, s.zero, sign.size());
  }
  if (conv == 'f' || conv == 'F') {
    body = FixedMagnitude(a, precision);
    if (s.alt && precision == 0) body += '.';
  } else {
    std::string digits;
    int x;
    // One digit before the point and precision after it; the exponent keeps at least two digits: x
    // = 5 gives "e+05", x = -123 gives "e-123".
    SignificantDigits(a, precision + 1, digits, x);
    body = digits.substr(0, 1);
    if (precision > 0 || s.alt) body += '.';
    body += digits.substr(1);
    body += conv;
    body += x < 0 ? '-' : '+';
    int ax = x < 0 ? -x : x;
    if (ax < 10) body += '0';
    body += std::to_string(ax);
  }
  std::string sign = SignOf(negative, s);
  return Pad(sign + body, s.width, s.left, s.zero, sign.size());
}

}  // namespace

std::string Format(const char* fmt, ...) {
  std::string out;
  va_list ap;
  va_start(ap, fmt);
  // Specifications are read in printf's order, flags, width, precision, length, conversion, and
  // each '*' takes an int argument before the value.
  for (const char* p = fmt; *p; ++p) {
    if (*p != '%') {
      out.push_back(*p);
      continue;
    }
    const char* start = p++;
    if (*p == '%') {
      out.push_back('%');
      continue;
    }
    Spec s;
    for (;; ++p) {
      if (*p == '-') s.left = true;
      else if (*p == '+') s.plus = true;
      else if (*p == ' ') s.space = true;
      else if (*p == '0') s.zero = true;
      else if (*p == '#') s.alt = true;
      else break;
    }
    if (*p == '*') {
      s.width = va_arg(ap, int);
      // A negative '*' width means left alignment at its magnitude, as in printf.
      if (s.width < 0) { s.left = true; s.width = -s.width; }
      ++p;
    } else {
      while (*p >= '0' && *p <= '9') s.width = (s.width < 0 ? 0 : s.width * 10) + (*p++ - '0');
    }
    if (*p == '.') {
      ++p;
      s.precision = 0;
      if (*p == '*') {
        s.precision = va_arg(ap, int);
        ++p;
      } else {
        while (*p >= '0' && *p <= '9') s.precision = s.precision * 10 + (*p++ - '0');
      }
    }
    std::string length;
    while (*p == 'h' || *p == 'l' || *p == 'L' || *p == 'z' || *p == 'j' || *p == 't') length.push_back(*p++);
    s.conv = *p;
    // A format ending inside a specification ends the output there.
    if (!*p) break;
    // Integers, characters and strings have no locale-dependent form: hand them to
    // the C library with the same flags and width.
    switch (s.conv) {
      case 'f': case 'F': case 'e': case 'E': case 'g': case 'G':
        // A long double is read as such and narrowed to double, so its extra precision is not
        // printed.
        out += FormatFloat(length == "L" ? static_cast<double>(va_arg(ap, long double)) : va_arg(ap, double), s);
        break;
      case 'd': case 'i': case 'u': case 'o': case 'x': case 'X': {
        // Rebuilt without '*': width and precision are already read.
        std::string f = "%";
        if (s.left) f += '-';
        if (s.plus) f += '+';
        if (s.space) f += ' ';
        if (s.zero) f += '0';
        if (s.alt) f += '#';
        if (s.width >= 0) f += std::to_string(s.width);
        if (s.precision >= 0) f += "." + std::to_string(s.precision);
        // Every integer is passed as long long with ll, so one call serves all lengths; the
        // argument itself is read at the width its own modifier names.
        f += "ll";
        f += s.conv;
        long long v;
        if (length == "ll" || length == "j") v = va_arg(ap, long long);
        else if (length == "l" || length == "z" || length == "t") v = va_arg(ap, long);
        else v = va_arg(ap, int);
        bool isUnsigned = s.conv != 'd' && s.conv != 'i';
        // With no modifier an unsigned conversion takes the int's bits: -1 with %u becomes
        // 4294967295 for a 32-bit int.
        if (isUnsigned && length.empty()) v = static_cast<unsigned int>(v);
        // h and hh truncate to short or char width, signed as the conversion is: 300 with %hhu
        // prints 44.
        if (length == "h") v = isUnsigned ? static_cast<unsigned short>(v) : static_cast<short>(v);
        if (length == "hh") v = isUnsigned ? static_cast<unsigned char>(v) : static_cast<signed char>(v);
        out += PrintfC(f.c_str(), v);
        break;
      }
      case 'c': {
        std::string f = "%";
        if (s.left) f += '-';
        if (s.width >= 0) f += std::to_string(s.width);
        f += 'c';
        out += PrintfC(f.c_str(), va_arg(ap, int));
        break;
      }
      case 's': {
        std::string f = "%";
        if (s.left) f += '-';
        if (s.width >= 0) f += std::to_string(s.width);
        if (s.precision >= 0) f += "." + std::to_string(s.precision);
        f += 's';
        const char* str = va_arg(ap, const char*);
        out += PrintfC(f.c_str(), str ? str : "(null)");
        break;
      }
      default:
        // Any other conversion is copied through as written, from its '%' to its letter.
        out.append(start, static_cast<size_t>(p - start + 1));
        break;
    }
  }
  va_end(ap);
  return out;
}

std::string FortranF(double value, int w, int d) {
  // The field is right-aligned in w characters, all asterisks for a value that is not finite or
  // cannot fit.
  if (!std::isfinite(value)) return std::string(static_cast<size_t>(w), '*');
  std::string body = FixedMagnitude(std::fabs(value), d);
  std::string sign = std::signbit(value) ? "-" : "";
  std::string text = sign + body;
  // The 0 before the point goes only to fit: -0.25 in width 4 is "-0.25", five characters, so it
  // becomes "-.25".
  if (static_cast<int>(text.size()) > w && body.size() > 1 && body[0] == '0' && body[1] == '.')
    text = sign + body.substr(1);
  if (static_cast<int>(text.size()) > w) return std::string(static_cast<size_t>(w), '*');
  return std::string(static_cast<size_t>(w) - text.size(), ' ') + text;
}

std::string FortranI(long long value, int w, int m) {
  if (m == 0 && value == 0) return std::string(static_cast<size_t>(w), ' ');
  // Negating in unsigned arithmetic gives the magnitude of the most negative long long, which
  // negation as long long would overflow.
  unsigned long long mag = value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
  std::string digits = std::to_string(mag);
  // At least m digits, zeros in front: -7 with w = 5, m = 3 gives "-007", padded to " -007".
  if (m > 0 && static_cast<int>(digits.size()) < m) digits.insert(0, static_cast<size_t>(m) - digits.size(), '0');
  std::string text = (value < 0 ? "-" : "") + digits;
  if (static_cast<int>(text.size()) > w) return std::string(static_cast<size_t>(w), '*');
  return std::string(static_cast<size_t>(w) - text.size(), ' ') + text;
}

std::string FortranE(double value, int w, int d) {
  if (!std::isfinite(value) || d < 1) return std::string(static_cast<size_t>(w), '*');
  std::string digits;
  int x;
  SignificantDigits(std::fabs(value), d, digits, x);
  // SignificantDigits gives d.ddd × 10^x, the 0.ddd form one more: 1234.5 with d = 4 gives "1235",
  // x = 3, e = 4, and at w = 12 "  0.1235E+04".
  int e = value == 0.0 ? 0 : x + 1;  // 0.d1d2... x 10^e
  std::string exponent;
  int ae = e < 0 ? -e : e;
  // Exponents from 100 to 999 drop the 'E' to keep three digits after the sign, as "+123".
  if (ae <= 99) exponent = Format("E%c%02d", e < 0 ? '-' : '+', ae);
  else if (ae <= 999) exponent = Format("%c%03d", e < 0 ? '-' : '+', ae);
  else return std::string(static_cast<size_t>(w), '*');
  std::string sign = std::signbit(value) ? "-" : "";
  std::string text = sign + "0." + digits + exponent;
  if (static_cast<int>(text.size()) > w) text = sign + "." + digits + exponent;
  if (static_cast<int>(text.size()) > w) return std::string(static_cast<size_t>(w), '*');
  return std::string(static_cast<size_t>(w) - text.size(), ' ') + text;
}

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// The numeric prefix of `text` starting at `i`: sign, digits, point, digits, exponent.
size_t NumberEnd(std::string_view text, size_t i, bool allowFraction) {
  // Returns i when no digit is found; an exponent counts only with digits after it: "-12.5e3x"
  // ends before 'x', "1e" after the 1.
  size_t j = i;
  if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
  size_t digitsStart = j;
  while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
  size_t intDigits = j - digitsStart;
  size_t fracDigits = 0;
  if (allowFraction && j < text.size() && text[j] == '.') {
    size_t k = j + 1;
    while (k < text.size() && text[k] >= '0' && text[k] <= '9') ++k;
    fracDigits = k - j - 1;
    // A point counts with a digit on either side: "5." and ".5" are numbers, "." is not.
    if (intDigits + fracDigits > 0) j = k;
  }
  if (intDigits + fracDigits == 0) return i;
  if (allowFraction && j < text.size() && (text[j] == 'e' || text[j] == 'E')) {
    size_t k = j + 1;
    if (k < text.size() && (text[k] == '+' || text[k] == '-')) ++k;
    size_t ds = k;
    while (k < text.size() && text[k] >= '0' && text[k] <= '9') ++k;
    if (k > ds) j = k;
  }
  return j;
}

// The whole of `s` as a number: no error, std::errc::result_out_of_range for a
// number beyond the type's range, another error for anything else.
template <typename T>
std::errc FromCharsError(std::string_view s, T& v) {
  // from_chars takes no leading '+', so one is dropped; a number stopping short of the end of s is
  // invalid.
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec == std::errc() && r.ptr != s.data() + s.size()) return std::errc::invalid_argument;
  return r.ec;
}

template <typename T>
bool FromChars(std::string_view s, T& v) {
  return FromCharsError(s, v) == std::errc();
}

}  // namespace

bool ParseDouble(std::string_view text, double& value) {
  // Blanks around the number are allowed, nothing else: " 2.5e3 " gives 2500; "2.5x" or an
  // out-of-range value gives false.
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  size_t end = NumberEnd(text, i, true);
  if (end == i) return false;
  for (size_t k = end; k < text.size(); ++k)
    if (!IsBlank(text[k])) return false;
  return FromChars(text.substr(i, end - i), value);
}

bool ParseInt(std::string_view text, long long& value) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  size_t end = NumberEnd(text, i, false);
  if (end == i) return false;
  for (size_t k = end; k < text.size(); ++k)
    if (!IsBlank(text[k])) return false;
  return FromChars(text.substr(i, end - i), value);
}

double LeadingDouble(std::string_view text, std::size_t* consumed, bool* outOfRange) {
  // consumed counts leading blanks: "  3.5abc" gives 3.5 with consumed 5. No number or one out of
  // range gives 0 and consumed 0; outOfRange tells them apart.
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  size_t end = NumberEnd(text, i, true);
  double v = 0.0;
  const std::errc error = end == i ? std::errc::invalid_argument : FromCharsError(text.substr(i, end - i), v);
  if (outOfRange) *outOfRange = error == std::errc::result_out_of_range;
  if (error != std::errc()) {
    if (consumed) *consumed = 0;
    return 0.0;
  }
  if (consumed) *consumed = end;
  return v;
}

long long LeadingInt(std::string_view text, std::size_t* consumed) {
  // Overflow is not reported apart: it gives 0 and consumed 0, as text with no number does.
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  size_t end = NumberEnd(text, i, false);
  long long v = 0;
  if (end == i || !FromChars(text.substr(i, end - i), v)) {
    if (consumed) *consumed = 0;
    return 0;
  }
  if (consumed) *consumed = end;
  return v;
}

}  // namespace brel
