/*
 * Turns a project's colour settings into thresholds and gives a value's colour, either computed
 * directly by ContourColorForValue or looked up through ContourPalette. The palette holds a table
 * from colour codes to colours, so drawing a value needs only comparisons, one multiplication and
 * a lookup. For the all-colours ramp, each Band searches once, when it is built, for the least
 * double at which each of its 255 level steps occurs, walking doubles through an integer ordering
 * of their bits. Level then corrects a multiplied estimate against those limits and settles on the
 * level the direct division would give.
 */
#include "main/view/color_contour_map_palette.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace {

using brel::Rgb;

const Rgb kBlack{0, 0, 0};
const Rgb kWhite{255, 255, 255};

// The rising component of the ramp: trunc(fraction × 255) held to 0..255; a
// falling one is 255 less this.
[[gnu::always_inline]] inline std::uint8_t RampLevel(double fraction) {
  // Example: fraction 0.5 gives x = 127.5 and level 127.
  const double x = fraction * 255.0;
  // Below 2^52 in size the conversion through an integer truncates exactly and
  // costs no library call.
  double k = std::fabs(x) < 4503599627370496.0 ? static_cast<double>(static_cast<long long>(x)) : std::trunc(x);
  // A NaN fraction, such as 0/0 when a value equals the low end of a zero-width band, gives level
  // 0; ±infinity goes through std::trunc and clamps to 255 or 0.
  if (std::isnan(k)) k = 0.0;
  return static_cast<std::uint8_t>(std::clamp(k, 0.0, 255.0));
}

std::uint8_t Falling(std::uint8_t level) { return static_cast<std::uint8_t>(255 - level); }

// Doubles in their numeric order as integers (both zeros at 0), so that a
// search can halve the doubles between two values.
std::int64_t OrderKey(double x) {
  const auto bits = std::bit_cast<std::int64_t>(x);
  // Positive doubles already order by their bit patterns; a negative one is mapped to minus its
  // magnitude bits, so -0.0 also becomes 0 and larger magnitudes become more negative.
  return bits < 0 ? -(bits & std::numeric_limits<std::int64_t>::max()) : bits;
}

double OfOrderKey(std::int64_t key) {
  // Inverse of OrderKey; key 0 returns +0.0.
  return key < 0 ? std::bit_cast<double>(-key | std::numeric_limits<std::int64_t>::min()) : std::bit_cast<double>(key);
}

std::uint64_t KeyDistance(std::int64_t a, std::int64_t b) {
  // Taken in unsigned arithmetic, so even the distance between the lowest and highest keys does
  // not overflow.
  return a < b ? static_cast<std::uint64_t>(b) - static_cast<std::uint64_t>(a)
               : static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b);
}

// The key `step` from `from` toward `to`, stopping at `to`.
std::int64_t Toward(std::int64_t from, std::int64_t to, std::uint64_t step) {
  if (KeyDistance(from, to) <= step) return to;
  const auto f = static_cast<std::uint64_t>(from);
  // The unsigned sum or difference wraps back to the right signed key, because the check above
  // keeps the step from passing `to`.
  return static_cast<std::int64_t>(from < to ? f + step : f - step);
}

// The four-colour band of a value (the lowest when bands overlap), -1 outside
// every band.
int FourColourBand(double v, const ContourColours& colours) {
  const auto& t = colours.t;
  for (int k = 0; k < 4; ++k) {
    // The 0.0001 tolerance widens each band on both sides, so a value at a band end within
    // rounding still counts as inside it.
    if (t[2 * k] - 0.0001 < v && v < t[2 * k + 1] + 0.0001) return k;
  }
  return -1;
}

}  // namespace

Rgb ColorChoiceToRgb(int number, int flag) {
  switch (number) {
    case 1: return {255, 0, 0};
    case 2: return {255, 255, 0};
    case 3: return {0, 255, 0};
    case 4: return {0, 255, 255};
    case 5: return {0, 0, 255};
    case 6: return {255, 0, 255};
    case 7: return {192, 0, 128};
    case 8: return {192, 128, 64};
    case 9: return {255, 128, 0};
    case 10: return {128, 192, 128};
    case 11: return {0, 128, 255};
    case 12: return {128, 64, 255};
    case 13: return flag == 0 ? kWhite : kBlack;
    case 14: return {192, 192, 192};
    default: return {128, 128, 128};
  }
}

ContourColours ContourColoursOf(const CBrel_WinDoc& doc) {
  ContourColours out;
  // Any value kind other than 1 reads contour parameters 0, while the fallback range below asks
  // the map for m_nValueKind as it stands.
  const int kind = doc.m_Inf.m_nValueKind == 1 ? 1 : 0;
  const CContPara& para = doc.m_ResultContPara[kind];
  out.colourCount = doc.m_Inf.m_nColorCount;
  for (int i = 0; i < 4; ++i) out.numbers[static_cast<std::size_t>(i)] = doc.m_Inf.m_nContourColor[i];
  // Any non-zero count takes the four-colour path; in the all-colours case the odd thresholds stay
  // 0.
  if (out.colourCount == 0) {
    double low = para.GetColorMin(), high = para.GetColorMax();
    // Example: a colour range of 0..0 falls back to the map's least and greatest result; reversed
    // ends are then swapped.
    if (low < 0.01 && high < 0.01) {
      low = doc.m_DigitalMap.GetMinResult(doc.m_Inf.m_nValueKind);
      high = doc.m_DigitalMap.GetMaxResult(doc.m_Inf.m_nValueKind);
    }
    if (low > high) std::swap(low, high);
    // Example: low 0 and high 2 give t[0], t[2], t[4], t[6], t[8] = 0, 0.5, 1, 1.5, 2.
    for (int i = 0; i <= 4; ++i) out.t[static_cast<std::size_t>(2 * i)] = low + (high - low) / 4.0 * i;
  } else {
    for (int i = 0; i < 4; ++i) {
      double lo = para.GetBandMin(i), hi = para.GetBandMax(i);
      if (lo > hi) std::swap(lo, hi);
      out.t[static_cast<std::size_t>(2 * i)] = lo;
      out.t[static_cast<std::size_t>(2 * i + 1)] = hi;
    }
  }
  return out;
}

Rgb ContourColorForValue(double v, const ContourColours& colours, int flag) {
  const Rgb outside = flag == 0 ? kBlack : kWhite;
  const auto& t = colours.t;
  if (colours.colourCount == 0) {
    // Written negated so that a NaN value also lands outside.
    if (!(v >= t[0] && v <= t[8])) return outside;
    // Bands are tried from the top, each cut 0.0001 below its lower threshold. Example with t =
    // 0..2: v = 1.75 gives fraction 0.5, level 127 and colour (255, 128, 0).
    if (t[6] - 0.0001 < v) return {255, Falling(RampLevel((v - t[6]) / (t[8] - t[6]))), 0};
    if (t[4] - 0.0001 < v) return {RampLevel((v - t[4]) / (t[6] - t[4])), 255, 0};
    if (t[2] - 0.0001 < v) return {0, 255, Falling(RampLevel((v - t[2]) / (t[4] - t[2])))};
    return {0, RampLevel((v - t[0]) / (t[2] - t[0])), 255};
  }
  const int k = FourColourBand(v, colours);
  return k < 0 ? outside : ColorChoiceToRgb(colours.numbers[static_cast<std::size_t>(k)], flag);
}

ContourPalette::Band::Band(double low, double high) : low_(low), span_(high - low), scale_(255.0 / span_) {
  // A band of zero, negative or non-finite width, or one whose scale overflows, keeps no limits,
  // and Level falls back to the direct computation.
  limited_ = std::isfinite(low_) && std::isfinite(span_) && span_ > 0.0 && std::isfinite(scale_);
  if (!limited_) return;
  // The sentinels bound Level's corrections: no value is below -infinity and v >= NaN is always
  // false, so k stays within 0..255.
  limits_.front() = -std::numeric_limits<double>::infinity();
  limits_.back() = std::numeric_limits<double>::quiet_NaN();
  // The level never falls as the value rises (each rounded step keeps the
  // order), so the least value of each level is found by halving between a
  // value below it and one at or above it, gathered around the level's
  // nominal start.
  auto level = [this](std::int64_t key) { return ComputedLevel(OfOrderKey(key)); };
  const std::int64_t lowest = OrderKey(std::numeric_limits<double>::lowest());
  const std::int64_t highest = OrderKey(std::numeric_limits<double>::max());
  for (int k = 1; k <= 255; ++k) {
    // Nominal start of level k, e.g. low 0, span 1 and k 51 give 0.2; rounding can put the true
    // step a few doubles away.
    const std::int64_t guess = OrderKey(low_ + span_ * (k / 255.0));
    std::int64_t below = guess, reaching = guess;
    const auto k32 = static_cast<std::uint32_t>(k);
    // Walks down in doubling steps until a value below level k is found; the last value still at
    // level k or more becomes the upper bracket.
    for (std::uint64_t step = 1; below != lowest && level(below) >= k32; step *= 2) {
      reaching = below;
      below = Toward(below, lowest, step);
    }
    // If the guess was still below level k, walks up in doubling steps to a value that reaches it.
    for (std::uint64_t step = 1; reaching != highest && level(reaching) < k32; step *= 2) {
      below = reaching;
      reaching = Toward(reaching, highest, step);
    }
    // No finite double reaches level k, so its limit is +infinity.
    if (level(reaching) < k32) {
      limits_[static_cast<std::size_t>(k)] = std::numeric_limits<double>::infinity();
      continue;
    }
    // Even the lowest double has level k or more, so its limit is -infinity.
    if (level(below) >= k32) {
      limits_[static_cast<std::size_t>(k)] = -std::numeric_limits<double>::infinity();
      continue;
    }
    // Halves the keys between the brackets until they are adjacent doubles; level(below) < k <=
    // level(reaching) holds throughout, so reaching ends as the least value of level k.
    while (Toward(below, reaching, 1) != reaching) {
      const std::int64_t middle = Toward(below, reaching, KeyDistance(below, reaching) / 2);
      (level(middle) >= k32 ? reaching : below) = middle;
    }
    limits_[static_cast<std::size_t>(k)] = OfOrderKey(reaching);
  }
}

std::uint32_t ContourPalette::Band::ComputedLevel(double v) const { return RampLevel((v - low_) / span_); }

ContourPalette::ContourPalette(const ContourColours& colours) : colours_(colours) {
  rgb_[kOutside] = kBlack;
  if (colours_.colourCount != 0) {
    // A four-colour palette holds only the outside colour and the four band colours, taken with
    // flag 0 for the screen.
    for (std::size_t k = 0; k < 4; ++k) rgb_[kOutside + 1 + k] = ColorChoiceToRgb(colours_.numbers[k], 0);
    return;
  }
  const auto& t = colours_.t;
  for (std::size_t k = 0; k < 4; ++k) {
    // The same cut as ContourColorForValue; each band runs from its threshold to the next, e.g.
    // t[2]..t[4].
    cuts_[k] = t[2 * k] - 0.0001;
    bands_[k] = Band(t[2 * k], t[2 * k + 2]);
  }
  // Blue rising to cyan, cyan falling to green, green rising to yellow,
  // yellow falling to red.
  for (int level = 0; level < 256; ++level) {
    const auto up = static_cast<std::uint8_t>(level), down = Falling(up);
    // Each entry repeats ContourColorForValue's components for band k at this level, so code 1 +
    // 256k + level holds that colour; code 0 is left unset.
    rgb_[static_cast<std::size_t>(1 + level)] = {0, up, 255};
    rgb_[static_cast<std::size_t>(1 + 256 + level)] = {0, 255, down};
    rgb_[static_cast<std::size_t>(1 + 512 + level)] = {up, 255, 0};
    rgb_[static_cast<std::size_t>(1 + 768 + level)] = {255, down, 0};
  }
}

std::uint16_t ContourPalette::BandCode(double v) const {
  const int k = FourColourBand(v, colours_);
  // Band -1, outside every band, gives kOutside itself; bands 0..3 give the four codes after it.
  return static_cast<std::uint16_t>(kOutside + 1 + k);
}
