/*
 * Reads and writes the 26-line defaults file field by field. ReadDefaultsFile splits each line
 * into numbers with NumberLine and copies a value into the record or area only when it parses and
 * lies in its range. WriteDefaultsFile formats the same fields in the same line order and hands
 * the lines to an atomic file write. The two functions share the layout only through the order of
 * their fields, so a field moved in one must move in the other. Reading never fails on content:
 * only a file that cannot be read gives false.
 */
#include "main/shell/defaults_file.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

#include "main/model/record_fields.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "platform/text.h"

namespace {

// Lines past the 26th are never read. When the file has fewer, the remaining entries stay empty
// and yield no fields.
constexpr int kLineCount = 26;
// The compass text has always been held in a 127-byte field.
constexpr std::size_t kCompassBytes = 126;

// The numbers of one line, split at blanks and commas (a run of them counts once).
// A field that is not a number, or is missing, is absent.
class NumberLine {
 public:
  // Each field is the text between runs of separators, so "1,,2" gives two numbers, 1 at position
  // 0 and 2 at position 1, not an empty field between them.
  explicit NumberLine(std::string_view text) {
    constexpr std::string_view kSeparators = " \t,";
    std::size_t at = text.find_first_not_of(kSeparators);
    while (at != std::string_view::npos) {
      // find_first_of gives npos for the last field, and the min turns that into the end of the
      // text.
      std::size_t end = std::min(text.find_first_of(kSeparators, at), text.size());
      double value = 0.0;
      // Infinities and NaN are treated as unparsable, so neither can reach a record field.
      bool ok = brel::ParseDouble(text.substr(at, end - at), value) && std::isfinite(value);
      // An unparsable field still takes its position, so the fields after it keep their indexes.
      fields_.push_back(ok ? std::optional<double>(value) : std::nullopt);
      at = text.find_first_not_of(kSeparators, end);
    }
  }

  // Copies field k only when it exists and parsed. Otherwise the caller's value stays as it was.
  void Real(std::size_t k, double& field) const {
    if (k < fields_.size() && fields_[k]) field = *fields_[k];
  }
  // An angle in degrees, taken only within the bounds a project may hold: a
  // new project gets it, and could not be saved with a larger one.
  void Angle(std::size_t k, double& field) const {
    if (k < fields_.size() && fields_[k] && AngleInBounds(*fields_[k])) field = *fields_[k];
  }
  // The number truncated toward zero, taken when it lies in [lo, hi].
  template <typename T>
  void Int(std::size_t k, T& field, int lo = INT_MIN, int hi = INT_MAX) const {
    if (k >= fields_.size() || !fields_[k]) return;
    // Truncation comes before the range check, so 2.9 against a bound of 2 is taken as 2.
    int v = brel::TruncateToInt(*fields_[k]);
    if (v >= lo && v <= hi) field = static_cast<T>(v);
  }

 private:
  // One entry per field in line order. nullopt marks a field that did not parse.
  std::vector<std::optional<double>> fields_;
};

// A whole-line integer (version, switches): leading blanks, then digits.
void LeadingIntField(const std::string& text, int& field, int lo, int hi) {
  // used counts the characters LeadingInt consumed, and zero means no digits were found, which
  // leaves field unchanged. The bounds are compared on the long long before narrowing, so a huge
  // number cannot wrap into range.
  std::size_t used = 0;
  long long v = brel::LeadingInt(text, &used);
  if (used > 0 && v >= lo && v <= hi) field = static_cast<int>(v);
}

std::string JoinReals(const double* v, int n) {
  std::string s;
  // The first value has no comma before it: {0.5, 0.25} gives "0.500000,0.250000".
  for (int k = 0; k < n; ++k) s += brel::Format(k ? ",%f" : "%f", v[k]);
  return s;
}

template <typename T>
std::string JoinInts(const T* v, int n) {
  std::string s;
  // Each element is widened to int for %d, whatever type the array stores.
  for (int k = 0; k < n; ++k) s += brel::Format(k ? ",%d" : "%d", static_cast<int>(v[k]));
  return s;
}

}  // namespace

bool ReadDefaultsFile(const std::filesystem::path& file, CBrel_Inf& inf, CCalArea& area) {
  // A missing or unreadable file returns here, before any field is touched.
  std::optional<std::string> bytes = brel::ReadFileBytes(file);
  if (!bytes) return false;

  // Sized to 26 up front so that numbers() can index any line. Lines the file lacks stay empty and
  // therefore change nothing.
  std::vector<std::string> lines(kLineCount);
  std::istringstream in(*bytes);
  int linesRead = 0;
  while (linesRead < kLineCount && brel::ReadLine(in, lines[linesRead])) ++linesRead;
  // Line numbers here are 1-based, as in the file layout, so numbers(2) parses lines[1].
  auto numbers = [&](int lineNo) { return NumberLine(lines[lineNo - 1]); };

  // Starts at 0, so an unreadable first line counts as an old version and the superposition order
  // is skipped.
  int version = 0;
  LeadingIntField(lines[0], version, INT_MIN, INT_MAX);

  NumberLine waves = numbers(2);
  waves.Int(0, inf.m_nWaveModel, 0, 2);
  waves.Angle(1, inf.m_dMagneticNorth);
  if (version > 2) waves.Int(2, inf.m_nSuperposeOrder, 0, 1);

  NumberLine incident = numbers(3);
  incident.Real(0, inf.m_dWaveHeight);
  incident.Real(1, inf.m_dWavePeriod);

  NumberLine levels = numbers(4);
  levels.Real(0, inf.m_dDesignTide);
  levels.Real(1, inf.m_dBreakGroundHeight);
  levels.Real(2, inf.m_dDeepGroundHeight);

  // Guarded by the count of lines read rather than by parsing, because an empty line is a valid
  // empty compass. A file shorter than five lines keeps the previous text.
  if (linesRead >= 5) inf.m_strCompass = brel::CutCp932(lines[4], kCompassBytes);

  NumberLine direction = numbers(6);
  direction.Int(0, inf.m_nDirectionMode, 0, 2);
  direction.Angle(1, inf.m_dDirection);

  NumberLine spread = numbers(7);
  spread.Real(0, inf.m_dSmax);
  spread.Real(1, inf.m_dSpreadRight);
  spread.Real(2, inf.m_dSpreadLeft);

  NumberLine divisions = numbers(8);
  divisions.Int(0, inf.m_nDirectionDivisions, 0, 30);
  divisions.Int(1, inf.m_nHeightDivisions, 0, 999);
  divisions.Int(2, inf.m_nPeriodDivisions, 0, 30);

  LeadingIntField(lines[8], inf.m_nFullReflection, 0, 1);

  // Starts from the area's current origin, so a missing x or y keeps its old coordinate when both
  // are set back.
  CPointD origin = area.GetOrigin();
  NumberLine areaOrigin = numbers(10);
  areaOrigin.Real(0, origin.x);
  areaOrigin.Real(1, origin.y);
  area.SetOrigin(origin.x, origin.y);
  // The counts go through locals so the pair is applied only as a whole. With "-5,200", countY
  // keeps its old value and countX becomes 200, and only then is the combination judged.
  int countY = area.GetCountY(), countX = area.GetCountX();
  NumberLine counts = numbers(11);
  counts.Int(0, countY, 0);
  counts.Int(1, countX, 0);
  // Counts a project file may hold, or the ones before.
  if (AreaCountsUsable(countX, countY)) {
    area.SetCountY(countY);
    area.SetCountX(countX);
  }
  std::size_t used = 0;
  double pitch = brel::LeadingDouble(lines[11], &used);
  if (used > 0 && std::isfinite(pitch) && pitch > 0.0) area.SetPitch(pitch);

  NumberLine paper = numbers(13);
  // The index is held within the paper size table.
  paper.Int(0, inf.m_nPaperSize, 0, static_cast<int>(PaperSizeTable.size()) - 1);
  paper.Int(1, inf.m_nOrientation);

  NumberLine margins = numbers(14);
  margins.Int(0, inf.m_nMarginTop, 0);
  margins.Int(1, inf.m_nMarginBottom, 0);
  margins.Int(2, inf.m_nMarginRight, 0);
  margins.Int(3, inf.m_nMarginLeft, 0);

  NumberLine drawable = numbers(15);
  drawable.Int(0, inf.m_nDrawHeight, 0);
  drawable.Int(1, inf.m_nDrawWidth, 0);

  NumberLine depthContours = numbers(16);
  depthContours.Int(0, inf.m_nDepthContour);
  depthContours.Int(1, inf.m_nDepthContourValue);

  NumberLine grid = numbers(17);
  grid.Int(0, inf.m_nAreaGrid);
  grid.Int(1, inf.m_nLandFill);
  grid.Int(2, inf.m_nLandColor, 0);

  // The tablet tolerance is stored as whole millimetres.
  NumberLine tolerances = numbers(18);
  tolerances.Int(0, inf.m_nMouseTolerance, 0);
  // -1 marks "not taken", since the Int call refuses negatives. Only a whole non-negative number
  // replaces the stored double.
  int tablet = -1;
  tolerances.Int(1, tablet, 0);
  if (tablet >= 0) inf.m_dTabletTolerance = tablet;

  NumberLine shown = numbers(19);
  shown.Int(0, inf.m_nShowFileName);
  shown.Int(1, inf.m_nShowReflectivity);

  NumberLine textSizes = numbers(20);
  textSizes.Real(0, inf.m_dAverageTextSize);
  textSizes.Real(1, inf.m_dContourTextSize);
  textSizes.Real(2, inf.m_dMapTextSize);

  LeadingIntField(lines[20], inf.m_nAverageMethod, 0, 2);

  for (int half = 0; half < 2; ++half) {
    NumberLine reflectivity = numbers(22 + half);
    NumberLine style = numbers(24 + half);
    for (int k = 0; k < 5; ++k) {
      reflectivity.Real(k, inf.m_dReflectivity[half * 5 + k]);
      style.Int(k, inf.m_nLineStyle[half * 5 + k], 0, 10);
    }
  }

  NumberLine colours = numbers(26);
  // Colours are taken only within 1..15, so a 0 or a 16 leaves that entry alone.
  for (int k = 0; k < 4; ++k) colours.Int(k, inf.m_nContourColor[k], 1, 15);
  // True even when the file was short or damaged.
  return true;
}

bool WriteDefaultsFile(const std::filesystem::path& file, const CBrel_Inf& inf, const CCalArea& area,
                       std::string* error) {
  const std::string& compass = inf.m_strCompass.bytes();
  // The entries are in the file's line order and must match the numbers() calls in
  // ReadDefaultsFile.
  const std::string lines[kLineCount] = {
      brel::Format("%d", kDefaultsFileVersion),
      brel::Format("%d,%f,%d", inf.m_nWaveModel, inf.m_dMagneticNorth, inf.m_nSuperposeOrder),
      brel::Format("%f,%f", inf.m_dWaveHeight, inf.m_dWavePeriod),
      brel::Format("%f,%f,%f", inf.m_dDesignTide, inf.m_dBreakGroundHeight, inf.m_dDeepGroundHeight),
      // A line break inside the text would shift every later line.
      compass.substr(0, compass.find_first_of("\r\n")),
      brel::Format("%d,%f", inf.m_nDirectionMode, inf.m_dDirection),
      brel::Format("%f,%f,%f", inf.m_dSmax, inf.m_dSpreadRight, inf.m_dSpreadLeft),
      brel::Format("%d,%d,%d", inf.m_nDirectionDivisions, inf.m_nHeightDivisions, inf.m_nPeriodDivisions),
      brel::Format("%d", inf.m_nFullReflection),
      brel::Format("%f,%f", area.GetOrigin().x, area.GetOrigin().y),
      brel::Format("%d,%d", area.GetCountY(), area.GetCountX()),
      brel::Format("%f", area.GetPitch()),
      brel::Format("%d,%d", inf.m_nPaperSize, inf.m_nOrientation),
      brel::Format("%d,%d,%d,%d", inf.m_nMarginTop, inf.m_nMarginBottom, inf.m_nMarginRight, inf.m_nMarginLeft),
      brel::Format("%d,%d", inf.m_nDrawHeight, inf.m_nDrawWidth),
      brel::Format("%d,%d", inf.m_nDepthContour, inf.m_nDepthContourValue),
      brel::Format("%d,%d,%d", inf.m_nAreaGrid, inf.m_nLandFill, inf.m_nLandColor),
      brel::Format("%d,%d", inf.m_nMouseTolerance, brel::TruncateToInt(inf.m_dTabletTolerance)),
      brel::Format("%d,%d", inf.m_nShowFileName, inf.m_nShowReflectivity),
      brel::Format("%f,%f,%f", inf.m_dAverageTextSize, inf.m_dContourTextSize, inf.m_dMapTextSize),
      brel::Format("%d", inf.m_nAverageMethod),
      JoinReals(inf.m_dReflectivity, 5),
      JoinReals(inf.m_dReflectivity + 5, 5),
      JoinInts(inf.m_nLineStyle, 5),
      JoinInts(inf.m_nLineStyle + 5, 5),
      JoinInts(inf.m_nContourColor, 4),
  };
  return brel::WriteFileAtomically(
      file,
      [&](std::ostream& out) {
        // Every line ends in CR LF, the last one included.
        for (const std::string& line : lines) brel::WriteLineCrLf(out, line);
        return true;
      },
      error, brel::Links::kFollow);  // the user's own settings
}
