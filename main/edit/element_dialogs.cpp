/*
 * Reads and checks the values typed into the edit dialogs' boxes, and presets the dialogs from the
 * document. Every Take function goes through TakeBoxValue, alone, with a range or as a pair, and
 * writes its outputs only once every box it reads has parsed, so a refusal leaves the dialog's
 * members as they were; the refusal carries the control id to focus and the message to show.
 * CopyFrom and CopyTo move reflectivities and styles between a dialog and the project record.
 * CGroundHeightDlg::OnInitDialog derives its choice, heights and enabling from the edit mode, the
 * picked line and the two picked points.
 */
#include "main/edit/element_dialogs.h"

#include <cmath>

#include "main/edit/edit_context.h"
#include "main/model/geometry.h"
#include "main/model/model_edits.h"
#include "platform/numbers.h"

namespace {

// The refusal message for a box whose text does not parse, or parses to an infinite or NaN value.
constexpr const char* kNotANumber = "数値を入力してください。";

// Built from the same bounds the check used; with %g the bounds 0.0 and 1.0 print as 0 and 1.
std::string RangeMessage(double lo, double hi) {
  return brel::Format("%g から %g までの数値を入力してください。", lo, hi);
}

// The boxes of a kind table, row by row, into `values`; every one in [0, 1].
std::optional<BoxRefusal> TakeReflectivities(int firstBox, const std::array<std::string, kReflectKinds>& boxes,
                                             std::array<double, kReflectKinds>& values) {
  // Values go to a local array first, and `values` is replaced only after all kReflectKinds boxes
  // pass, so the first failing box (control firstBox + k) is refused and no earlier box's value
  // reaches the dialog.
  std::array<double, kReflectKinds> taken{};
  for (int k = 0; k < kReflectKinds; ++k) {
    if (auto refusal = TakeBoxValueInRange(firstBox + k, boxes[static_cast<std::size_t>(k)], 0.0, 1.0,
                                           taken[static_cast<std::size_t>(k)]))
      return refusal;
  }
  values = taken;
  return std::nullopt;
}

// Whether a line attached to the point fixes the point's height for this mode.
bool HeightFixedByLines(const CBrel_WinDoc& doc, int point, EditMode editMode) {
  // An out-of-range point index, such as -1 for no pick, counts as not fixed, so its end stays
  // editable.
  if (point < 0 || point >= doc.m_Sokuten.GetCapacity()) return false;
  const CSokutenZokusei p = doc.m_Sokuten.GetAt(point);
  // Walks the point's attached line list; stale indices and lines with a negative state are
  // skipped.
  for (int i = 0; i < p.GetLinkCount(); ++i) {
    const int l = p.GetLink(i);
    if (l < 0 || l >= doc.m_Line.GetCapacity()) continue;
    const CLineZokusei line = doc.m_Line.GetAt(l);
    if (line.GetState() < 0) continue;
    const int cls = line.GetLineClass();
    // A depth line fixes the height in every mode, whatever its boundary mode.
    if (cls == kDepthLine) return true;
    // Apart from depth lines, only a line in ground-height boundary mode fixes a height, and only
    // one of the other class: an auxiliary line while terrain lines are set, a terrain line while
    // auxiliary lines are set. A line of the same class does not lock the end.
    if (line.GetBoundaryMode() != kGroundHeightLine) continue;
    if ((editMode == EditMode::kModeTerrainLineSet || editMode == EditMode::kModeGroundHeightRunEnd) &&
        cls == kAuxiliaryLine)
      return true;
    if ((editMode == EditMode::kModeAuxLineSet || editMode == EditMode::kModeAuxRunEnd) && cls == kTerrainLine)
      return true;
  }
  return false;
}

// Whether a height-giving line ends at the point, so that its height is one
// the user gave.
bool HeightGiven(const CBrel_WinDoc& doc, int point) {
  // The index check runs first so KnownHeight only sees a real slot; HeightKnown then tells
  // whether that point's height was given.
  return point >= 0 && point < doc.m_Sokuten.GetCapacity() && HeightKnown(KnownHeight(doc, point));
}

double PointHeight(const CBrel_WinDoc& doc, int point) {
  // A point outside the table (no pick) shows 0.0, the same value a new point without a height
  // holds.
  if (point < 0 || point >= doc.m_Sokuten.GetCapacity()) return 0.0;
  return doc.m_Sokuten.GetAt(point).GetHeight();
}

}  // namespace

std::optional<BoxRefusal> TakeBoxValue(int control, std::string_view text, double& value) {
  double parsed = 0.0;
  // Both a failed parse and a non-finite result are refused; `value` is written only on success.
  if (!brel::ParseDouble(text, parsed) || !std::isfinite(parsed)) return BoxRefusal{control, kNotANumber};
  value = parsed;
  return std::nullopt;
}

std::optional<BoxRefusal> TakeBoxValueInRange(int control, std::string_view text, double lo, double hi,
                                              double& value) {
  double parsed = 0.0;
  if (auto refusal = TakeBoxValue(control, text, parsed)) return refusal;
  // The bounds are inclusive: for [0, 1], 0 and 1 pass, while 1.0001 is refused with the range
  // message.
  if (parsed < lo || parsed > hi) return BoxRefusal{control, RangeMessage(lo, hi)};
  value = parsed;
  return std::nullopt;
}

std::optional<BoxRefusal> TakeBoxPair(int firstControl, std::string_view firstText, double& first,
                                      int secondControl, std::string_view secondText, double& second) {
  // Locals keep both outputs untouched until both boxes parse; the first box is checked first, so
  // when both are bad the first one gets the focus.
  double a = 0.0, b = 0.0;
  if (auto refusal = TakeBoxValue(firstControl, firstText, a)) return refusal;
  if (auto refusal = TakeBoxValue(secondControl, secondText, b)) return refusal;
  first = a;
  second = b;
  return std::nullopt;
}

std::string ReflectivityText(double value) { return brel::Format("%.2f", value); }
std::string ThreeDecimalsText(double value) { return brel::Format("%.3lf", value); }

void CLineSelectDlg::CopyFrom(const CBrel_Inf& inf, int kind) {
  for (int k = 0; k < kReflectKinds; ++k) m_dReflectivity[static_cast<std::size_t>(k)] = inf.m_dReflectivity[k];
  // A kind outside 0..kReflectKinds-1 becomes -1, no row chosen.
  m_nKind = kind >= 0 && kind < kReflectKinds ? kind : -1;
}

std::optional<BoxRefusal> CLineSelectDlg::Take(const std::array<std::string, kReflectKinds>& boxes) {
  return TakeReflectivities(kFirstBox, boxes, m_dReflectivity);
}

void CLineSelectDlg::CopyTo(CBrel_Inf& inf) const {
  for (int k = 0; k < kReflectKinds; ++k) inf.m_dReflectivity[k] = m_dReflectivity[static_cast<std::size_t>(k)];
}

void CGroundHeightDlg::OnInitDialog(const CBrel_WinDoc& doc, EditMode editMode, int pickLine, int firstPoint,
                                    int secondPoint) {
  // With no line picked both stay -1, which matches none of the class tests below, so the choice
  // falls to 0.
  int boundary = -1;
  int lineClass = -1;
  if (pickLine >= 0 && pickLine < doc.m_Line.GetCapacity()) {
    const CLineZokusei line = doc.m_Line.GetAt(pickLine);
    boundary = line.GetBoundaryMode();
    lineClass = line.GetLineClass();
  }
  switch (editMode) {
    case EditMode::kModeTerrainLineSet:
    case EditMode::kModeGroundHeightRunEnd:
    case EditMode::kModeBoundaryRunEnd:
      // Only a terrain line keeps its own boundary mode as the choice; any other picked line
      // starts at 0, ground heights.
      m_nChoice = lineClass == kTerrainLine ? boundary : 0;
      // The set mode offers all three radios; the boundary run end offers only the boundary
      // choices, moving a choice of 0 to 1; the ground-height run end offers only ground heights,
      // forced to 0.
      if (editMode == EditMode::kModeTerrainLineSet) {
        m_bRadioEnabled = {true, true, true};
      } else if (editMode == EditMode::kModeBoundaryRunEnd) {
        if (m_nChoice == 0) m_nChoice = 1;
        m_bRadioEnabled = {false, true, true};
      } else {
        m_nChoice = 0;
        m_bRadioEnabled = {true, false, false};
      }
      break;
    case EditMode::kModeAuxRunEnd:
    case EditMode::kModeAuxLineSet:
      m_nChoice = lineClass == kAuxiliaryLine ? boundary : 0;
      // The invalid-boundary choice 2 is not offered for auxiliary lines, so it is shown as 1 and
      // its radio is disabled.
      if (m_nChoice == 2) m_nChoice = 1;
      m_bRadioEnabled = {true, true, false};
      break;
    default:
      break;
  }
  m_dStartHeight = PointHeight(doc, firstPoint);
  m_dEndHeight = PointHeight(doc, secondPoint);
  // A new point's 0.0 is no height: the end that has none takes the other's.
  const bool startKnown = HeightGiven(doc, firstPoint), endKnown = HeightGiven(doc, secondPoint);
  const double given = startKnown ? m_dStartHeight : m_dEndHeight;
  const double unset = startKnown ? m_dEndHeight : m_dStartHeight;
  // Only when exactly one end is known and the other still holds 0.0: e.g. START given at 12.5 and
  // END new at 0.0 shows 12.5 at both ends, with a note naming END. The boundary run end keeps the
  // heights as read.
  if (editMode != EditMode::kModeBoundaryRunEnd && startKnown != endKnown && unset == 0.0) {
    m_dStartHeight = m_dEndHeight = given;
    m_strHeightNote = brel::Format("%s の測点にはまだ地盤高がないため、%s と同じ %.1f m を示しています。",
                                   startKnown ? "END" : "START", startKnown ? "START" : "END", given);
  }
  // In the boundary run end both ends stay editable; otherwise an end is locked when an attached
  // line already fixes its height for this mode. A box is usable only when the choice is also 0.
  m_bStartEditable = editMode == EditMode::kModeBoundaryRunEnd || !HeightFixedByLines(doc, firstPoint, editMode);
  m_bEndEditable = editMode == EditMode::kModeBoundaryRunEnd || !HeightFixedByLines(doc, secondPoint, editMode);
}

std::optional<BoxRefusal> CGroundHeightDlg::Take(std::string_view start, std::string_view end) {
  return TakeBoxPair(kStartBox, start, m_dStartHeight, kEndBox, end, m_dEndHeight);
}

std::optional<BoxRefusal> CAngleDistanceDlg::Take(std::string_view distance, std::string_view angle) {
  return TakeBoxPair(kDistanceBox, distance, m_dDistance, kAngleBox, angle, m_dAngle);
}

std::optional<BoxRefusal> CTransmissivityDlg::Take(std::string_view text) {
  return TakeBoxValueInRange(kBox, text, 0.0, 1.0, m_dTransmissivity);
}

// Built once, on the first call; a style's index is the number kept in the record's m_nLineStyle.
const std::vector<std::string>& LineStyleNames() {
  static const std::vector<std::string> names{"作図しない", "細実線",   "細点線",   "細破線",
                                              "細１点鎖線", "細２点鎖線", "太実線",   "太点線",
                                              "太破線",     "太１点鎖線", "太２点鎖線"};
  return names;
}

void CReflectivityDlg::CopyFrom(const CBrel_Inf& inf) {
  for (int k = 0; k < kReflectKinds; ++k) {
    m_dReflectivity[static_cast<std::size_t>(k)] = inf.m_dReflectivity[k];
    m_nStyle[static_cast<std::size_t>(k)] = inf.m_nLineStyle[k];
  }
}

void CReflectivityDlg::CopyTo(CBrel_Inf& inf) const {
  for (int k = 0; k < kReflectKinds; ++k) {
    inf.m_dReflectivity[k] = m_dReflectivity[static_cast<std::size_t>(k)];
    inf.m_nLineStyle[k] = m_nStyle[static_cast<std::size_t>(k)];
  }
}

std::optional<BoxRefusal> CReflectivityDlg::Take(const std::array<std::string, kReflectKinds>& boxes) {
  return TakeReflectivities(kFirstBox, boxes, m_dReflectivity);
}

std::optional<BoxRefusal> CGroundHeightValueDlg::Take(std::string_view text) {
  return TakeBoxValue(kBox, text, m_dHeight);
}

// Measuring shows a computed distance, so its box is not editable and there is no cancel button;
// unknown modes get empty texts with both flags set.
CValueInputDlg::Texts CValueInputDlg::TextsFor(EditMode editMode) {
  switch (editMode) {
    case EditMode::kModeStretchPoint: return {"伸縮計算", "伸縮距離（ｍ）", true, true};
    case EditMode::kModeShiftPoints: return {"測点移動", "移動量（ｍ）", true, true};
    case EditMode::kModeMeasureEnd: return {"計測", "距離（ｍ）", false, false};
    case EditMode::kModeOffsetLine:
    case EditMode::kModeOffsetRunEnd: return {"ｵﾌｾｯﾄ", "ｵﾌｾｯﾄ量（ｍ）", true, true};
    default: return {"", "", true, true};
  }
}

std::optional<BoxRefusal> CValueInputDlg::OnValueLeft(std::string_view text, std::string& shown) {
  if (auto refusal = Take(text)) return refusal;
  // The member keeps the rounded value, so what OK later takes matches what the box shows: e.g.
  // 1.23456 becomes 1.235 and is shown as "1.235".
  m_dValue = RoundToDecimals(m_dValue, 3);
  shown = ThreeDecimalsText(m_dValue);
  return std::nullopt;
}

std::optional<BoxRefusal> CValueInputDlg::Take(std::string_view text) { return TakeBoxValue(kBox, text, m_dValue); }

CPointAddDlg::Texts CPointAddDlg::TextsFor(EditMode editMode) {
  if (editMode == EditMode::kModePointCoords) return {"点座標編集", "OK", "ｷｬﾝｾﾙ"};
  return {"点追加", "登録", "閉じる"};
}

std::optional<BoxRefusal> CPointAddDlg::OnBoxLeft(int control, std::string_view text, std::string& shown) {
  // Any control other than kXBox is treated as the Y box.
  double& member = control == kXBox ? m_dX : m_dY;
  double value = 0.0;
  if (auto refusal = TakeBoxValue(control, text, value)) return refusal;
  // The member changes only after the text parses, then holds the value rounded to 3 decimals.
  member = RoundToDecimals(value, 3);
  shown = ThreeDecimalsText(member);
  return std::nullopt;
}

std::optional<BoxRefusal> CPointAddDlg::Take(std::string_view x, std::string_view y) {
  return TakeBoxPair(kXBox, x, m_dX, kYBox, y, m_dY);
}

// The slot, or -1, comes straight from AddPointAtCoordinates.
int CPointAddDlg::Register(CBrel_WinDoc& doc) const { return AddPointAtCoordinates(doc, m_dX, m_dY); }
