/*
 * Holds the logic behind the contour and digital-map dialogs: level lists, interval notes, the
 * height check, base-point conversion and the interval checks. Values are checked as the boxes
 * display them, by formatting and parsing back through Shown, so a check does not pass on digits
 * the user cannot see. Levels closer than kSameLevel count as one when sorting, merging and
 * matching. The display colour table maps colour numbers 1 to 14 to their own entries and any
 * other number to the last entry. BasePointShown and CDigitalMapIntervalDlg::OnOK convert points
 * between the computation-area frame and world coordinates in opposite directions.
 */
#include "main/output/contour_dialogs.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "main/model/geometry.h"
#include "main/output/contour_levels.h"
#include "platform/numbers.h"
#include "platform/ui.h"

namespace {

// Levels within this distance of each other are treated as the same level.
constexpr double kSameLevel = 0.0001;
using brel::kDegree;

bool Warn(const char* text, const char* caption) {
  brel::ShowMessage(text, caption, brel::MsgButtons::Ok, brel::MsgIcon::Warning);
  // Returns false so that an OnOK can warn and fail in one statement.
  return false;
}

double Shown(double value, const char* format) {
  double shown = 0.0;
  // Rounds through the text the box shows: 3.14159 with "%.2f" becomes 3.14.
  brel::ParseDouble(brel::Format(format, value), shown);
  return shown;
}

double ListValue(const std::string& text) { return brel::LeadingDouble(text); }

// How many of the regular levels low, low + step, ... up to high (as the
// generator steps them, with its slack) lie strictly inside the data range:
// a level at the data's lowest or highest value draws at most a point.
double LinesDrawn(double low, double high, double step, double dataLow, double dataHigh) {
  // Trace: low 0, high 10, step 2 and data 0 to 10 give first 1 and last ceil(9.9999 / 2) − 1 = 4,
  // so four lines (2, 4, 6, 8). Levels 0 and 10 sit on the data's ends and are not counted.
  const double first = std::max(0.0, std::floor((dataLow + kSameLevel - low) / step) + 1.0);
  const double last = std::ceil((std::min(high + kSameLevel, dataHigh - kSameLevel) - low) / step) - 1.0;
  return std::max(0.0, last - first + 1.0);
}

// Comb sort (shrink 1.3, gaps 9 and 10 become 11) that only exchanges values
// whose order is off by at least the level tolerance.
void SortLevels(std::vector<double>& v) {
  const std::size_t n = v.size();
  std::size_t gap = n;
  bool swapped = true;
  while (gap > 1 || swapped) {
    gap = static_cast<std::size_t>(static_cast<double>(gap) / 1.3);
    if (gap == 9 || gap == 10) gap = 11;
    if (gap < 1) gap = 1;
    swapped = false;
    for (std::size_t i = 0; i + gap < n; ++i)
      if (v[i] - v[i + gap] >= kSameLevel) {
        std::swap(v[i], v[i + gap]);
        swapped = true;
      }
  }
}

}  // namespace

// ---------------------------------------------------------------------------

const std::array<DisplayColor, kDisplayColorCount> kDisplayColors{{
    {"赤", 255, 0, 0},
    {"黄", 255, 255, 0},
    {"緑", 0, 255, 0},
    {"水", 0, 255, 255},
    {"青", 0, 0, 255},
    {"桃", 255, 0, 255},
    {"牡丹", 192, 0, 128},
    {"茶", 192, 128, 64},
    {"橙", 255, 128, 0},
    {"薄緑", 128, 192, 128},
    {"明青", 0, 128, 255},
    {"青紫", 128, 64, 255},
    {"白/黒", 255, 255, 255},
    {"明灰", 192, 192, 192},
    {"暗灰", 134, 134, 134},
}};

// Numbers outside 1 to 14 show as colour 15, the last table entry.
int ShownColor(int number) { return number >= 1 && number <= 14 ? number : 15; }

const DisplayColor& DisplayColorOf(int number) { return kDisplayColors[static_cast<std::size_t>(ShownColor(number) - 1)]; }

std::string CColorSelectDlg::NameLine() const { return std::string("表示色 ： ") + DisplayColorOf(m_nColor).name; }

void CColorContourColorsDlg::OnStoreDefaults(CBrel_Inf& defaults) const {
  for (std::size_t i = 0; i < 4; ++i) defaults.m_nContourColor[i] = m_nColor[i];
}

void CColorContourColorsDlg::OnRestoreDefaults(const CBrel_Inf& defaults) {
  for (std::size_t i = 0; i < 4; ++i) m_nColor[i] = defaults.m_nContourColor[i];
}

// ---------------------------------------------------------------------------

double AsShown2(double value) { return Shown(value, "%.2f"); }

void ContourLevelsForm::OnInitDialog() {
  m_List.clear();
  // The list shows each extra level at two decimals.
  for (double level : m_ExtraLevels) m_List.push_back(brel::Format("%.2f", level));
}

void ContourLevelsForm::OnRegister() {
  const double value = AsShown2(m_dEntry);
  auto at = m_List.begin();
  while (at != m_List.end() && !(ListValue(*at) > value)) ++at;
  m_List.insert(at, brel::Format("%.2f", value));
}

void ContourLevelsForm::OnDeleteAt(int i) {
  // An index outside the list is ignored.
  if (i >= 0 && static_cast<std::size_t>(i) < m_List.size()) m_List.erase(m_List.begin() + i);
}

bool ContourLevelsForm::OnOK() {
  // The negated test also rejects a value that is not a number.
  if (!(AsShown2(m_dInterval) >= 1e-10)) return Warn("ｺﾝﾀｰ間隔は正数を指定して下さい。", "コンター指定");
  m_ExtraLevels.clear();
  for (const std::string& text : m_List) {
    const double level = ListValue(text);
    // A level is kept only if it is at least 0.001 above the last one kept, so the list 1.00,
    // 1.00, 0.50, 2.50 stores 1.00 and 2.50.
    if (m_ExtraLevels.empty() || level - m_ExtraLevels.back() >= 0.001) m_ExtraLevels.push_back(level);
  }
  return true;
}

std::string ContourLevelsForm::IntervalNote() const {
  const double step = AsShown2(m_dInterval);
  if (!(step >= 1e-10)) return {};
  double low = AsShown2(m_dDisplayLower), high = AsShown2(m_dDisplayUpper);
  if (low > high) std::swap(low, high);  // the generator takes the range either way round
  const double dataLow = AsShown2(m_dCalcLower), dataHigh = AsShown2(m_dCalcUpper);
  const double lines = LinesDrawn(low, high, step, dataLow, dataHigh);
  // Lines are drawn only where there are values: a range the data cover in part
  // names that part too, since the count is of it.
  const double countedLow = std::max(low, dataLow), countedHigh = std::min(high, dataHigh);
  // Example: display range 0 to 10 at step 2 over data 1 to 9 names the part 1 to 9 and counts
  // four lines.
  const bool part = countedLow < countedHigh && (countedLow > low || countedHigh < high);
  std::string note =
      part ? brel::Format("間隔 %.2f では %.2f～%.2f のうち値のある %.2f～%.2f に %.0f 本です。", step, low, high,
                          countedLow, countedHigh, lines)
           : brel::Format("間隔 %.2f では %.2f～%.2f に %.0f 本です。", step, low, high, lines);
  // Three or more lines need no advice.
  if (lines >= 3.0) return note;
  // Fewer than three: the interval that draws a readable number of lines over
  // the part of the range the data cover.
  const double readable = AsShown2(ReadableContourInterval(std::min(high, dataHigh) - std::max(low, dataLow)));
  // Only a positive interval finer than the current one is suggested.
  if (readable > 0.0 && readable < step)
    note += brel::Format("%.2f にすると %.0f 本です。", readable, LinesDrawn(low, high, readable, dataLow, dataHigh));
  return note;
}

// ---------------------------------------------------------------------------

bool ContourLineVisible(const CContGroup& group, int i) {
  const int count = group.GetPointCount(i);
  // The last point's flag is never read, so a line with fewer than two points is never visible.
  for (int j = 0; j + 1 < count; ++j)
    if (group.GetPoint(i, j).drawn) return true;
  return false;
}

std::vector<double> VisibleContourLevels(const CContGroup& group) {
  std::vector<double> levels;
  for (int i = 0; i < group.GetLineCount(); ++i)
    if (ContourLineVisible(group, i)) levels.push_back(group.GetLevel(i));
  // Sorting first lets duplicates be dropped by comparing each level only with the last one kept.
  SortLevels(levels);
  std::vector<double> once;
  for (double level : levels)
    if (once.empty() || !(std::fabs(level - once.back()) < kSameLevel)) once.push_back(level);
  return once;
}

bool CHeightCheckDlg::OnInitDialog(const CContGroup& group) {
  m_Levels = VisibleContourLevels(group);
  // False when there is no visible level, so OnHeightCheck then skips the dialog runner.
  return !m_Levels.empty();
}

std::vector<std::string> CHeightCheckDlg::LevelTexts() const {
  std::vector<std::string> texts;
  for (double level : m_Levels) texts.push_back(brel::Format("%.2f", level));
  return texts;
}

bool CHeightCheckDlg::Apply(CContGroup& group, const std::string& text) const {
  // The typed text is rounded to two decimals, matching how the levels are listed.
  const double wanted = RoundToDecimals(brel::LeadingDouble(text), 2);
  const auto atLevel = [&](int i) { return std::fabs(group.GetLevel(i) - wanted) < kSameLevel; };
  int first = -1;
  // A visible line at the level must exist. Selection starts from that line and then takes every
  // later line at the same level, visible or not.
  for (int i = 0; i < group.GetLineCount() && first < 0; ++i)
    if (atLevel(i) && ContourLineVisible(group, i)) first = i;
  if (first < 0) return Warn("指定数値のｺﾝﾀｰは存在しません。", "コンター指定");
  group.ClearSelection();
  for (int i = first; i < group.GetLineCount(); ++i) {
    if (!atLevel(i)) continue;
    for (int j = 0; j < group.GetPointCount(i); ++j) {
      CContPoint p = group.GetPoint(i, j);
      p.selected = 1;
      group.SetPoint(i, j, p);
    }
  }
  return true;
}

// ---------------------------------------------------------------------------

CPointD BasePointShown(const CPointF& stored, const CCalArea& area, double rotation) {
  // A stored point with both coordinates above 99990000 gives (0, 0).
  if (stored.x > 99990000.0f && stored.y > 99990000.0f) return CPointD(0.0, 0.0);
  const double c = std::cos(rotation * kDegree), s = std::sin(rotation * kDegree);
  const double u = stored.x, v = stored.y;
  const CPointD origin = area.GetOrigin();
  // Turns the area-frame point by the rotation, adds the origin and rounds to three decimals;
  // OnOK's form 1 branch reverses this.
  return CPointD(RoundToDecimals(u * c + v * s + origin.x, 3), RoundToDecimals(v * c - u * s + origin.y, 3));
}

double CDigitalMapIntervalDlg::ReadableStep() const {
  // The pitch as the box shows it, which OK takes the steps to be multiples of.
  const double pitch = Shown(m_dPitch, "%.1f");
  // An unset scale, pitch or character size falls back to the raw pitch.
  if (!(pitch > 0.0) || m_nScale <= 0 || !(m_dCharSize > 0.0)) return m_dPitch;
  // Example: pitch 5 m at 1:1000 is 5 mm on paper; 3 × 2.5 mm of characters over 5 mm gives
  // ceil(1.5) = 2 pitches, a step of 10 m.
  const double onPaper = pitch * 1000.0 / m_nScale;  // mm
  const double pitches = std::ceil(3.0 * m_dCharSize / onPaper - 1e-9);
  return pitches > 1.0 ? pitches * pitch : m_dPitch;
}

std::string CDigitalMapIntervalDlg::ScaleNote() const {
  // Empty unless scale, pitch and character size are all set.
  if (m_nScale <= 0 || !(m_dPitch > 0.0) || !(m_dCharSize > 0.0)) return {};
  return brel::Format("作図ｽｹｰﾙ 1:%d では、ﾒｯｼｭﾋﾟｯﾁ %.1f m は図面上 %.1f mm です。数値(文字 %.1f mm)が"
                      "重ならない間隔は %.1f m 以上です。",
                      m_nScale, m_dPitch, m_dPitch * 1000.0 / m_nScale, m_dCharSize, ReadableStep());
}

bool CDigitalMapIntervalDlg::OnOK() {
  // The fields are overwritten with their shown values, so what is stored matches the boxes.
  m_dIntervalX = Shown(m_dIntervalX, "%.1f");
  m_dIntervalY = Shown(m_dIntervalY, "%.1f");
  m_dPitch = Shown(m_dPitch, "%.1f");
  m_dBaseX = Shown(m_dBaseX, "%.3f");
  m_dBaseY = Shown(m_dBaseY, "%.3f");
  constexpr const char* kCaption = "間隔指定";
  if (m_dIntervalY < 1e-10 || m_dIntervalX < 1e-10) return Warn("数値間隔は正数を指定して下さい。", kCaption);
  const auto wholeMultiple = [this](double d) {
    // A step below one pitch is raised to the pitch and then fails the comparison. With pitch 5, a
    // step of 12.5 gives 10 and is refused, while 15 passes.
    double m = std::floor(d / m_dPitch + 1e-10) * m_dPitch;
    if (m < m_dPitch) m = m_dPitch;
    return !(std::fabs(m - d) > 1e-10);
  };
  if (!wholeMultiple(m_dIntervalY) || !wholeMultiple(m_dIntervalX))
    return Warn("数値間隔はﾒｯｼｭﾋﾟｯﾁの整数倍で指定して下さい。", kCaption);
  if (m_nForm == 1) {
    const double c = std::cos(m_dRotation * kDegree), s = std::sin(m_dRotation * kDegree);
    const double dx = m_dBaseX - m_ptOrigin.x, dy = m_dBaseY - m_ptOrigin.y;
    // The inverse of BasePointShown: the world offset from the origin is turned back into the area
    // frame.
    const double u = dx * c - dy * s, v = dy * c + dx * s;
    // The 0.001 slack admits a base typed on the area's edge after rounding to three decimals.
    const auto inside = [](double w, double low, double high) { return low - 0.001 <= w && w <= high + 0.001; };
    if (!inside(u, m_ptLower.x, m_ptUpper.x) || !inside(v, m_ptLower.y, m_ptUpper.y))
      return Warn("基準座標は計算領域内で指定して下さい。", "基準指定");
    // Stored in the area frame as float.
    m_ptBase = CPointF(static_cast<float>(u), static_cast<float>(v));
  }
  return true;
}
