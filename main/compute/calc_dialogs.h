// The computation-conditions and time-conditions dialogs as plain data. A dialog
// widget shows the members, calls the handlers below as the user works, and
// closes with OK only when OnOK() accepts.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "main/compute/pitch_advice.h"
#include "main/model/document.h"
#include "platform/text.h"

// A field's text read as a number (its leading numeric part, 0 when there is
// none) and written back with `format`, as a field shows it after losing focus.
std::string ReformatNumber(std::string_view text, const char* format);

// "計算条件": wave model, incident wave, directional spreading, division counts
// and the computation area.
struct CCalcCondDlg {
  int m_nWaveModel = -1;        // 0 regular, 1 irregular by heights, 2 irregular by periods
  int m_nSuperposeOrder = -1;   // 0 short to long periods, 1 long to short
  double m_dWaveHeight = 0.0;
  double m_dWavePeriod = 0.0;
  double m_dDesignTide = 0.0;
  double m_dBreakGroundHeight = 0.0;
  double m_dDeepGroundHeight = 0.0;
  int m_nDirectionMode = -1;    // 0 from X towards Y, 1 from north counter-clockwise, 2 clockwise
  double m_dDirection = 0.0;
  brel::Cp932String m_strCompass;
  double m_dMagneticNorth = 0.0;
  int m_nDirectionDivisions = 0;
  int m_nSmax = 0;
  double m_dSpreadRight = 0.0;
  double m_dSpreadLeft = 0.0;
  int m_nHeightDivisions = 0;
  int m_nPeriodDivisions = 0;
  double m_dPitch = 0.0;
  int m_nCountX = 0;
  int m_nCountY = 0;
  double m_dOriginX = 0.0;
  double m_dOriginY = 0.0;
  int m_nFullReflection = 0;
  // The pitch and counts as they were at the last recount.
  double m_dLastPitch = 0.0;
  int m_nLastCountX = 0;
  int m_nLastCountY = 0;
  // The project's depth grid while the values the dialog holds keep it (the
  // computation-conditions command knows which do); none when not set.
  std::function<const CDigitalMap*(const CCalcCondDlg&)> m_keptDepthGrid;
  // The project's settings whose coarse pitch the user agreed to, which OK
  // does not question again; none when not set.
  std::vector<PitchSetting>* m_agreedCoarsePitches = nullptr;

  // Which irregular-sea fields the wave model uses; the others are disabled.
  struct Enabling {
    bool spreading;         // direction divisions, Smax, both spreads
    bool heightDivisions;
    bool periodDivisions;   // with the period-order radios and their notes
  };
  static Enabling EnabledFor(int waveModel);

  // Remembers the pitch and counts the recount starts from.
  void OnInitDialog();
  // The recommended pitch range L/40～L/10, with L the shortest component's
  // wavelength over the ground near the breaking point.
  std::string RecommendedPitchText() const;
  // The pitch against that range, and over the kept depth grid when there is one.
  PitchAdvice PitchAdviceNow() const;
  // The pitch field was left: the counts follow so that the area keeps its extent.
  void OnPitchChanged();
  // A count field was left: the count as typed is the one the next recount uses.
  void OnCountXChanged() { m_nLastCountX = m_nCountX; }
  void OnCountYChanged() { m_nLastCountY = m_nCountY; }
  // Warns about the first unacceptable value and returns false; asks whether
  // to go on with Smax 0 in an irregular sea, then with a pitch beyond the
  // recommended range unless agreed to before (false for いいえ); else true.
  bool OnOK() const;
  // Smax 0 spreads an irregular sea evenly over the whole spread, which no sea
  // has: the question that says so, with the usual values; empty for regular
  // waves or another Smax.
  std::string UniformSpreadQuestion() const;
  // Asks it, いいえ the default (Enter, or nobody to answer, stops); true at
  // once when there is nothing to ask.
  bool GoOnWithSmax() const;

  // The members to and from a project record and computation area: the
  // document's, or the start-up defaults the defaults file is written from
  // ("初期値に設定" / "初期値に戻す"). Smax goes back as a double; copying in
  // truncates it and remembers the pitch and counts.
  void CopyTo(CBrel_Inf& inf, CCalArea& area) const;
  void CopyFrom(const CBrel_Inf& inf, const CCalArea& area);
};

// "時間条件": repetitions to the steady state and the time-step parameter.
struct CTimeCondDlg {
  int m_nRepetitions = 0;
  int m_nStepIndex = -1;               // index into StepList; -1 nothing selected
  int m_nMinStepIndex = 0;             // the smallest index OK accepts
  int m_nRecommendedRepetitions = 0;

  // Both reference values from the conditions stored in the project.
  void OnInitDialog(const CBrel_WinDoc& doc);
  // A field whose value no computation could run with (repetitions not
  // positive, a step parameter below the smallest acceptable one) shows its
  // reference value instead, for the user to confirm with OK.
  void OfferReferenceValues();
  // The texts of the two read-only reference fields.
  std::string RecommendedRepetitionsText() const;
  std::string MinimumStepText() const;
  bool OnOK() const;
};

// Wavelengths that fit twice across the area along Y, plus 20 %; 0 when the
// area or the water over the ground near the breaking point is not usable.
int RecommendedRepetitions(const CBrel_Inf& inf, const CCalArea& area);

// The time conditions the "時間条件" dialog shows as reference values: the
// recommended repetitions and the smallest step index the project accepts.
struct TimeConditions {
  int repetitions = 0;
  int stepIndex = 0;
  bool operator==(const TimeConditions&) const = default;
};
TimeConditions ReferenceTimeConditions(const CBrel_Inf& inf, const CCalArea& area);

// After a change of the conditions the reference values depend on (they were
// `before`): time conditions never set (no positive repetitions) or still at
// the reference values of before take the reference values now, so that a new
// project's time conditions keep computing as its area and waves are set and
// its mesh refined. Values the user chose stay. Nothing changes while the
// reference values do not compute (no positive recommendation).
void FollowReferenceTimeConditions(CBrel_Inf& inf, const CCalArea& area, const TimeConditions& before);

// Why a wave computation cannot start with the incident wave (height, period)
// or, for an irregular sea, with its divisions and spreading (caption
// "計算条件"); empty when they compute. The batch runner checks each data set
// with this and TimeConditionsFault as the window checks the project.
std::string WaveConditionsFault(const CBrel_Inf& inf);

// Why a wave computation cannot start with the project's time conditions,
// naming where to mend them and the value to enter; empty when they compute.
// A step the first versions accepted is told as such, with why the least was
// raised since.
std::string TimeConditionsFault(const CBrel_Inf& inf, const CCalArea& area);

// The values the drawing-conditions dialog ("図面条件") exchanges with the
// project record. Angles in whole degrees, lengths in mm.
struct DrawConditions {
  brel::Cp932String remarks;
  int paperSize = 0;
  int orientation = 0;
  int marginTop = 0;
  int marginBottom = 0;
  int marginRight = 0;
  int marginLeft = 0;
  int scale = 0;
  int rotation = 0;  // the view's rotation: minus the coordinate frame's angle
  double centerX = 0.0;
  double centerY = 0.0;
  int depthContour = 0;
  int depthContourValue = 0;
  int areaGrid = 0;
  int landFill = 0;
  int landColor = 0;
  int mouseTolerance = 0;   // pixels
  int tabletTolerance = 0;  // mm
  int valueKind = 0;
  bool digitalMap = false;  // "ﾃﾞｼﾞﾀﾙﾏｯﾌﾟ図"
  bool contourMap = false;  // "ｺﾝﾀｰ図"
  int colorContour = 0;
  int colorCount = 0;
  int contourLineColor = 0;
  int checkContour = 0;
  int checkDigitalMap = 0;
  int showFileName = 0;
  int showReflectivity = 0;
  double averageTextSize = 0.0;
  double contourTextSize = 0.0;
  double mapTextSize = 0.0;
  int averageMethod = 0;
};

// Calls visit(dialog value, record field) for every drawing condition the
// start-up defaults keep. Works on const and non-const sides alike.
template <class Conditions, class Record, class Visit>
void VisitDefaultDrawFields(Conditions& m, Record& d, Visit visit) {
  visit(m.paperSize, d.m_nPaperSize);
  visit(m.orientation, d.m_nOrientation);
  visit(m.marginTop, d.m_nMarginTop);
  visit(m.marginBottom, d.m_nMarginBottom);
  visit(m.marginRight, d.m_nMarginRight);
  visit(m.marginLeft, d.m_nMarginLeft);
  visit(m.depthContour, d.m_nDepthContour);
  visit(m.depthContourValue, d.m_nDepthContourValue);
  visit(m.areaGrid, d.m_nAreaGrid);
  visit(m.landFill, d.m_nLandFill);
  visit(m.landColor, d.m_nLandColor);
  visit(m.mouseTolerance, d.m_nMouseTolerance);
  visit(m.tabletTolerance, d.m_dTabletTolerance);
  visit(m.showFileName, d.m_nShowFileName);
  visit(m.showReflectivity, d.m_nShowReflectivity);
  visit(m.averageTextSize, d.m_dAverageTextSize);
  visit(m.contourTextSize, d.m_dContourTextSize);
  visit(m.mapTextSize, d.m_dMapTextSize);
  visit(m.averageMethod, d.m_nAverageMethod);
}

// Copies a record field into a dialog value; a double becomes a whole number
// by truncation where the dialog shows one (the tablet tolerance).
void AssignShown(int& to, double from);
inline void AssignShown(int& to, int from) { to = from; }
inline void AssignShown(double& to, double from) { to = from; }

// "図面条件": the drawing conditions with their enabling rules, the range check
// of the rotation, and the store and restore of the subset the start-up
// defaults keep (not the remarks, scale, rotation, centre, value kind or the
// drawings to make).
class CDrawCondDlg {
 public:
  explicit CDrawCondDlg(CBrel_Inf& startupDefaults) : defaults_(startupDefaults) {}

  DrawConditions m;

  // The depth-contour value radios follow "等深線作図", the land colour list
  // follows "陸域塗り潰し", the colour-count and contour-line-colour groups
  // follow "ｶﾗｰｺﾝﾀｰ図".
  bool DepthValueEnabled() const { return m.depthContour == 1; }
  bool LandColorEnabled() const { return m.landFill == 1; }
  bool ColorGroupsEnabled() const { return m.colorContour != 0; }

  // The rotation must be a whole degree from 0 to 359; warns and returns false.
  bool OnOK() const;
  // Both check first and do nothing on a refusal. Storing also derives the
  // defaults' drawable size; restoring truncates the tablet tolerance.
  bool OnStoreDefaults() const;
  bool OnRestoreDefaults();

 private:
  CBrel_Inf& defaults_;
};
