/*
 * Turns tablet readings into model points and lines. CDigitizerCalib holds the map reference, the
 * tablet reading of that point, the rotation and the scale, and TabletToModel maps a reading
 * through them. CDigitizerSetup and DigitizerViewReading each own a reader on the shared port. A
 * command opens the port and starts that reader, the reader's notification leads the owner to
 * OnDigitizerData on its own thread, and that handler walks the queued records as steps. A record
 * whose button is not 1 ends the current step or reading.
 */
#include "main/edit/digitizer_input.h"

#include <cmath>
#include <utility>

#include "main/model/geometry.h"
#include "platform/numbers.h"

namespace {
}

void CDigitizerCalib::Get(CPointD& mapRef, CPointD& tabletRef, double& angle, int& scale) const {
  mapRef = mapRef_;
  tabletRef = tabletRef_;
  angle = angle_;
  scale = scale_;
}

void CDigitizerCalib::Set(const CPointD& mapRef, const CPointD& tabletRef, double angle, int scale) {
  mapRef_ = mapRef;
  tabletRef_ = tabletRef;
  angle_ = angle;
  scale_ = scale;
}

CPointD TabletToModel(const CDigitizerCalib& calib, double x, double y) {
  CPointD s, t;
  double angle = 0.0;
  int scale = 0;
  calib.Get(s, t, angle, scale);
  // 0.1 mm to mm to m, times the map scale.
  double dx = (x - t.x) * 0.1 * 0.001 * scale;
  double dy = (y - t.y) * 0.1 * 0.001 * scale;
  double a = brel::Radians(-angle);
  double outX = 0.0, outY = 0.0;
  // The offset goes to WorldToPaper with the cosine and sine of minus the calibration angle, unit
  // scale and the map reference as origin, and the result is rounded as stored points are.
  WorldToPaper(dx, dy, 0.0, 0.0, std::cos(a), std::sin(a), 1.0, s.x, s.y, outX, outY);
  return CPointD(RoundToDecimals(outX, 3), RoundToDecimals(outY, 3));
}

double HorizontalLineAngle(const CPointD& left, const CPointD& right) {
  // Left (0,0) and right (10,0): atan2(−10, 0) = −90°, plus 90 gives 0. With right at (10,10):
  // atan2(−10, −10) = −135°, which gives −45.
  return brel::Degrees(std::atan2(left.x - right.x, left.y - right.y)) + 90.0;
}

CDigitizerSetup::CDigitizerSetup(DigitizerPort& port, std::function<void()> notify)
    : port_(port), reader_(port), notify_(std::move(notify)) {}

void CDigitizerSetup::Begin(int firstStep, const char* prompt) {
  // One reader and one opening at a time: a second press starts over.
  reader_.StopReading();
  // The port is opened only after the old reader has stopped, so no reader uses it during the
  // opening, and the new reader carries this dialog's notification.
  port_.OpenPort();
  reader_.StartReading(notify_);
  step = firstStep;
  status = prompt;
}

void CDigitizerSetup::OnPickOrigin() { Begin(1, "原点指定－デジタイザ入力待ち・・・"); }

void CDigitizerSetup::OnPickHorizontal() { Begin(2, "水平基準左端点指定－デジタイザ入力待ち・・・"); }

void CDigitizerSetup::Idle() {
  status = kDigitizerIdle;
  step = 0;
  reader_.StopReading();
}

void CDigitizerSetup::OnDigitizerData() {
  for (const DigitizerRecord& r : reader_.TakeRecords()) {
    // Once the step is idle (after a non-pick or the last point), the rest of the batch is
    // dropped.
    if (step == 0) return;
    CPointD p(r.x, r.y);
    // Any button but 1 abandons the step in progress, and values taken in earlier steps stay.
    if (r.button != 1) {
      Idle();
    } else if (step == 1) {
      tabletRef = p;
      Idle();
    } else if (step == 2) {
      left = p;
      status = "水平基準右端点指定－デジタイザ入力待ち・・・";
      step = 3;
    } else {
      right = p;
      angle = HorizontalLineAngle(left, right);
      Idle();
    }
  }
}

DigitizerViewReading::DigitizerViewReading(CBrel_WinDoc& doc, ViewState& view, CDigitizerCalib& calib,
                                           DigitizerPort& port, std::function<void()> fitAll,
                                           std::function<void()> notify)
    : doc_(doc), view_(view), calib_(calib), port_(port), reader_(port), fitAll_(std::move(fitAll)), notify_(std::move(notify)) {}

void DigitizerViewReading::OnDigitizerPointRead() {
  view_.SetEditMode(kPointReadingMode);
  StartDigitizer(1);
}

void DigitizerViewReading::OnDigitizerLineRead() {
  view_.SetEditMode(kLineReadingMode);
  view_.m_ptRubberEnd = CPointD(kUnsetEnd, kUnsetEnd);
  view_.m_nDigitizerPrevPoint = -1;
  StartDigitizer(2);
}

void DigitizerViewReading::StartDigitizer(int mode) {
  readingMode = mode;
  reading_ = true;
  // With a reader already running, only the mode changes and the port is not opened again.
  if (reader_.IsReading()) return;
  // A failed opening was reported; the reading runs and nothing arrives.
  port_.OpenPort();
  reader_.StartReading(notify_);
}

void DigitizerViewReading::StopDigitizer() {
  view_.SetEditMode(EditMode::kModeNone);
  EndReading();
}

bool DigitizerViewReading::StopOutsideItsModes() {
  // False when nothing is being read or the view is still in a reading mode; the edit mode is left
  // as it is.
  if (!reading_ || view_.InMode(kPointReadingMode, kLineReadingMode)) return false;
  EndReading();
  return true;
}

void DigitizerViewReading::EndReading() {
  view_.m_nDigitizerPrevPoint = -1;
  view_.m_ptRubberEnd = CPointD(0.0, 0.0);
  reading_ = false;
  reader_.StopReading();
}

void DigitizerViewReading::OnDigitizerData() {
  // The document is marked whatever the records do, so the rubber end and the end of the reading
  // also show.
  doc_.MarkChanged();
  for (const DigitizerRecord& r : reader_.TakeRecords()) {
    if (!reading_) return;  // a record before this one ended the reading
    Apply(r);
  }
  // A reader that ended on a receive error is no longer reading, so the view's reading ends and
  // its mode returns to none.
  if (reading_ && !reader_.IsReading()) StopDigitizer();
}

void DigitizerViewReading::Apply(const DigitizerRecord& record) {
  if (record.button != 1) {
    // In line mode, a non-pick with a chain open only breaks the chain, and the next pick starts a
    // new one. A second non-pick, or any non-pick in point mode, stops the reading.
    if (readingMode == 2 && view_.m_nDigitizerPrevPoint != -1)
      view_.m_nDigitizerPrevPoint = -1;
    else
      StopDigitizer();
    return;
  }
  CPointD s, t;
  double angle = 0.0;
  int scale = 0;
  calib_.Get(s, t, angle, scale);
  CPointD here = TabletToModel(calib_, record.x, record.y);
  // A reading that lands where no point can be stored (a calibration of a
  // huge scale) is passed over: the project would not open again.
  if (!StorablePoint(here)) return;
  // The tolerance scales like a reading: 1 at map scale 1000 gives 1 × 0.001 × 1000 = 1 m.
  double tolerance = doc_.m_Inf.m_dTabletTolerance * 0.001 * scale;
  int index = doc_.m_Sokuten.FindNearPoint(here.x, here.y, tolerance);
  if (index < 0) {
    index = doc_.m_Sokuten.AddPoint(here.x, here.y, 0, 0.0, brel::Cp932String());
    doc_.SetModifiedFlag();
  } else {
    // A pick near an existing point takes that point's stored coordinates, so lines meet it
    // exactly.
    here = doc_.m_Sokuten.GetAt(index).GetPoint();
  }
  if (readingMode == 2) {
    // The first pick of a chain only anchors it: no line is added and the view is not refitted.
    if (view_.m_nDigitizerPrevPoint == -1) {
      view_.m_ptRubberEnd = here;
      view_.m_nDigitizerPrevPoint = index;
      return;
    }
    // A pick on the chain's current end, within 1 mm, adds nothing.
    if (std::hypot(here.x - view_.m_ptRubberEnd.x, here.y - view_.m_ptRubberEnd.y) < 0.001) return;
    // A line already joining the two points is not added again, but the chain still moves on to
    // the new point.
    if (doc_.m_Line.CheckDuplicate(view_.m_nDigitizerPrevPoint, index) == 0)
      doc_.m_Line.AddLine(view_.m_ptRubberEnd.x, view_.m_ptRubberEnd.y, here.x, here.y, 0, 0, 0, 0.0, 0.0, 0, view_.m_nDigitizerPrevPoint,
                          index);
    view_.m_ptRubberEnd = here;
    view_.m_nDigitizerPrevPoint = index;
    doc_.SetModifiedFlag();
  }
  // Each point-mode pick and each further chain pick refits the view to all points.
  if (fitAll_) fitAll_();
}

void DigitizerViewReading::OnDigitizerSetup(std::function<void()> dialogNotify,
                                            const std::function<bool(CDigitizerSetup&)>& runDialog) {
  // The set-up runs its own reader on the same port, so the view's reader is stopped first.
  if (reading_) StopDigitizer();
  CPointD mapRef, tabletRef;
  double angle = 0.0;
  int scale = 0;
  calib_.Get(mapRef, tabletRef, angle, scale);
  CDigitizerSetup setup(port_, std::move(dialogNotify));
  setup.refX = mapRef.x;
  setup.refY = mapRef.y;
  setup.scale = scale;
  bool ok = runDialog(setup);
  setup.StopReading();
  // On OK, the calibration takes the dialog's reference and scale together with the tablet point
  // and angle held by the set-up.
  if (ok) calib_.Set(CPointD(setup.refX, setup.refY), setup.tabletRef, setup.angle, setup.scale);
}
