// The contour, colour and digital-map dialogs as plain data. A dialog widget
// shows the members, calls the handlers below as the user works, and closes
// with OK only when OnOK() accepts.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "main/model/contours.h"
#include "main/model/points.h"
#include "main/model/project_record.h"

// ---------------------------------------------------------------------------
// The fifteen display colours

struct DisplayColor {
  const char* name;
  unsigned char r, g, b;  // 13 (白/黒) is split along its diagonal: white upper left, (4, 4, 4) lower right
};
inline constexpr int kDisplayColorCount = 15;
extern const std::array<DisplayColor, kDisplayColorCount> kDisplayColors;

// The colour a number shows: 1 to 14 as they are, every other number as 15.
int ShownColor(int number);
const DisplayColor& DisplayColorOf(int number);

// "色選択": one of the fifteen display colours.
struct CColorSelectDlg {
  std::int16_t m_nColor = 0;  // in: the current colour; out: the chosen one

  void OnInitDialog() { Select(m_nColor); }
  // A swatch was clicked (or the dialog opened on n).
  void Select(int n) { m_nColor = static_cast<std::int16_t>(ShownColor(n)); }
  // "表示色 ： " and the colour's name.
  std::string NameLine() const;
};

// "ｶﾗｰｺﾝﾀｰ使用色": the four colours of the four-colour contour map.
struct CColorContourColorsDlg {
  std::array<std::int16_t, 4> m_nColor{};

  // Slot i's name line: the bare colour name.
  std::string SlotName(int slot) const { return DisplayColorOf(m_nColor[static_cast<size_t>(slot)]).name; }
  // "初期値に設定" / "初期値に戻す" against the start-up default record.
  void OnStoreDefaults(CBrel_Inf& defaults) const;
  void OnRestoreDefaults(const CBrel_Inf& defaults);
};

// ---------------------------------------------------------------------------
// Contour conditions

// The value a number field holds once shown with two decimals.
double AsShown2(double value);

// What both contour condition forms share: the ranges, the interval, the entry
// field and the list of arbitrary levels.
struct ContourLevelsForm {
  // Row labels: display, calculation, contour, colour, interval, arbitrary levels.
  std::array<std::string, 6> m_strLabels;
  double m_dDisplayLower = 0.0, m_dDisplayUpper = 0.0;
  double m_dCalcLower = 0.0, m_dCalcUpper = 0.0;        // read-only
  double m_dContourLower = 0.0, m_dContourUpper = 0.0;  // read-only
  double m_dInterval = 0.0;
  double m_dEntry = 0.0;
  // In: the set's extra levels; out after OK: the levels kept from the list.
  std::vector<double> m_ExtraLevels;
  // The list box's entries, "%.2f", ascending as registered.
  std::vector<std::string> m_List;

  // Fills the list from the extra levels in stored order.
  void OnInitDialog();
  // "登録": the entry before the first listed value that is greater.
  void OnRegister();
  void OnDeleteAll() { m_List.clear(); }
  // A double click on entry i.
  void OnDeleteAt(int i);
  // Refuses an interval below 1e-10 with a warning; otherwise keeps the listed
  // levels that are the first or at least 0.001 above the last one kept.
  bool OnOK();
  // What the interval comes to over the display range, the values as shown:
  // how many regular levels draw a line (those strictly inside the calculation
  // range, where the data cross them), and, when that is fewer than three, the
  // interval that draws a readable number. Empty for an interval OK refuses.
  std::string IntervalNote() const;
};

// "ｺﾝﾀｰ表示条件" with the colour range: the depth form (0) hides the contour
// and colour rows, the result form (1) shows them.
struct CContourCondDlg : ContourLevelsForm {
  int m_nForm = 0;
  double m_dColorLower = 0.0, m_dColorUpper = 0.0;
  bool ShowsResultRows() const { return m_nForm == 1; }
};

// "ｺﾝﾀｰ表示条件" of the four-colour map: four bands, each with its colour.
struct CContourColorCondDlg : ContourLevelsForm {
  std::array<std::int16_t, 4> m_nColor{};
  std::array<double, 4> m_dBandLower{};
  std::array<double, 4> m_dBandUpper{};
};

// "高さ確認": the levels of the visible contours of one group; the chosen
// level's polylines are shown selected while the dialog is open.
struct CHeightCheckDlg {
  std::vector<double> m_Levels;  // ascending, each once

  // Collects the levels; false when there is none (the dialog closes at once).
  bool OnInitDialog(const CContGroup& group);
  std::vector<std::string> LevelTexts() const;
  // Selects every polyline of the level `text` names; warns when no visible
  // polyline has it (nothing changes then).
  bool Apply(CContGroup& group, const std::string& text) const;
  // Leaves no vertex selected.
  static void OnClose(CContGroup& group) { group.ClearSelection(); }
};

// Ascending levels of the polylines with a drawn segment, values closer than
// 0.0001 taken once.
std::vector<double> VisibleContourLevels(const CContGroup& group);
// Whether polyline i has a drawn segment (a drawn vertex before its last).
bool ContourLineVisible(const CContGroup& group, int i);

// ---------------------------------------------------------------------------
// Digital-map intervals

// The stored base point of a digital map (area frame) as the dialog shows it:
// (0, 0) while unset, else in model coordinates, rounded to 3 decimals.
CPointD BasePointShown(const CPointF& stored, const CCalArea& area, double rotation);

// "デジタルマップの表示間隔": which nodes a digital map writes and, in the
// coordinate form, from which base point.
struct CDigitalMapIntervalDlg {
  int m_nForm = 0;  // 0 mouse form, 1 coordinate form (base point editable)
  CPointD m_ptLower, m_ptUpper;  // the area's corners in its own frame
  CPointD m_ptOrigin;            // the area origin
  double m_dRotation = 0.0;      // the area rotation, degrees
  double m_dIntervalX = 0.0;     // "横"
  double m_dIntervalY = 0.0;     // "縦"
  double m_dPitch = 0.0;
  double m_dBaseX = 0.0, m_dBaseY = 0.0;
  // Out, coordinate form: the accepted base point in the area frame.
  CPointF m_ptBase;
  // The drawing's scale 1/N and the character size of the values (mm).
  int m_nScale = 0;
  double m_dCharSize = 0.0;

  bool BaseEditable() const { return m_nForm == 1; }
  // The least multiple of the pitch at which the values, four characters each
  // ("0.85", "12.3"), stand apart on the drawing: one character's room between
  // them, three character sizes in all. The pitch itself when it is that wide
  // already, or when the scale or character size is not known. Only the note
  // names it; the steps offered stay the pitch while none is stored.
  double ReadableStep() const;
  // What the pitch comes to on the drawing and which step keeps the values
  // apart, for the user to judge the intervals by; empty when the scale is not
  // known.
  std::string ScaleNote() const;
  // The checks on the values as shown, in order: positive intervals, whole
  // multiples of the pitch, and (coordinate form) a base point inside the area.
  bool OnOK();
};
