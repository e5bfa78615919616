// The colours of the colour contour map: the colour numbers of the colour
// dialog, a project's colour scheme and its thresholds, and the colour of a
// value on the screen and on paper.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "main/model/document.h"
#include "platform/canvas.h"

// The colour numbers of the colour dialog. Number 13 is white on the screen
// (flag 0) and black on paper; numbers outside 1..14 are grey.
brel::Rgb ColorChoiceToRgb(int number, int flag);

// The colour scheme of a project: all colours (a blue-cyan-green-yellow-red ramp
// over four equal bands, thresholds t[0], t[2], ..., t[8]) or four colours (band
// k from t[2k] to t[2k + 1] painted in colour number k).
struct ContourColours {
  int colourCount = 0;  // 0 all colours, 1 four colours
  std::array<double, 9> t{};
  std::array<int, 4> numbers{};
  friend bool operator==(const ContourColours&, const ContourColours&) = default;
};

// The thresholds of the project's colour range or bands; a colour range whose
// ends are both below 0.01 takes the digital map's result range.
ContourColours ContourColoursOf(const CBrel_WinDoc& doc);

// The colour of a value: black (screen, flag 0) or white (paper) outside the
// range or outside every band.
brel::Rgb ContourColorForValue(double value, const ContourColours& colours, int flag);

// The screen colours of a scheme, each equal to ContourColorForValue's (flag 0),
// found without a division: a ramp band keeps the values at which its varying
// component steps, and a value's component is the number of those it reaches.
class ContourPalette {
 public:
  explicit ContourPalette(const ContourColours& colours);
  brel::Rgb Colour(double value) const { return OfCode(Code(value)); }
  // The number of a value's colour, never 0 (so that 0 can stand for none).
  [[gnu::always_inline]] std::uint16_t Code(double value) const {
    const auto& t = colours_.t;
    if (colours_.colourCount != 0) return BandCode(value);
    if (!(value >= t[0] && value <= t[8])) return kOutside;
    if (cuts_[3] < value) return RampCode(3, value);
    if (cuts_[2] < value) return RampCode(2, value);
    if (cuts_[1] < value) return RampCode(1, value);
    return RampCode(0, value);
  }
  brel::Rgb OfCode(std::uint16_t code) const { return rgb_[code]; }

 private:
  // Codes 1 + 256·k + level for ramp band k, then the outside colour, then the
  // four bands of a four-colour scheme.
  static constexpr std::uint16_t kOutside = 1 + 4 * 256;

  // One ramp band's rising component trunc((v - low) / (high - low) × 255),
  // held to 0..255.
  class Band {
   public:
    Band() = default;
    Band(double low, double high);
    std::uint32_t Level(double v) const {
      if (!limited_) return ComputedLevel(v);
      // A product in place of the quotient lands on the level or next to it;
      // the limits settle which.
      const double x = (v - low_) * scale_;
      std::size_t k = x > 0.0 ? (x < 255.0 ? static_cast<std::size_t>(static_cast<int>(x)) : 255) : 0;
      while (v >= limits_[k + 1]) ++k;
      while (v < limits_[k]) --k;
      return static_cast<std::uint32_t>(k);
    }

   private:
    std::uint32_t ComputedLevel(double v) const;

    double low_ = 0.0, span_ = 1.0, scale_ = 255.0;
    // limits_[k], 1 <= k <= 255: the least value whose level is k or more,
    // between -infinity and NaN, which no value passes on either side.
    // Without limits (a band of no finite width) the level is computed.
    std::array<double, 257> limits_{};
    bool limited_ = false;
  };

  std::uint16_t RampCode(int k, double value) const {
    return static_cast<std::uint16_t>(1 + 256 * k + bands_[k].Level(value));
  }
  // The code of a four-colour scheme's colour.
  std::uint16_t BandCode(double value) const;

  ContourColours colours_;
  // The band cuts: values above cut k belong to ramp band k (k = 1..3).
  double cuts_[4] = {};
  Band bands_[4];
  std::array<brel::Rgb, kOutside + 5> rgb_{};
};
