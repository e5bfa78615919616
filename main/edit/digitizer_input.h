// Tracing a paper map on the tablet into the model: the calibration of the map
// on the tablet, the set-up steps that read it, and the point and line reading
// of the view.
#pragma once

#include <functional>
#include <string>

#include "main/edit/digitizer_reader.h"
#include "main/model/document.h"
#include "main/view/view_state.h"

// Ties the map on the tablet to model coordinates; one per view, not stored.
class CDigitizerCalib {
 public:
  void Get(CPointD& mapRef, CPointD& tabletRef, double& angle, int& scale) const;
  void Set(const CPointD& mapRef, const CPointD& tabletRef, double angle, int scale);

 private:
  CPointD mapRef_{0.0, 0.0};     // model coordinates (m) of the map's reference point
  CPointD tabletRef_{0.0, 0.0};  // tablet reading (0.1 mm) of the same point
  double angle_ = 0.0;           // rotation of the map on the tablet, degrees
  int scale_ = 1000;             // map scale 1/N
};

// Model coordinates (m, 3 decimals) of a tablet reading.
CPointD TabletToModel(const CDigitizerCalib& calib, double x, double y);
// The map's rotation from the two ends of its horizontal reference line, read
// left to right: 0 for a level line, minus its tilt otherwise.
double HorizontalLineAngle(const CPointD& left, const CPointD& right);

inline constexpr const char* kDigitizerIdle = "アイドル中・・・";

// The set-up dialog's reading steps, without the window: the owner shows
// `status` and the fields, and calls OnDigitizerData when its reader notifies.
class CDigitizerSetup {
 public:
  CDigitizerSetup(DigitizerPort& port, std::function<void()> notify);

  // Buttons "読取基準点をデジタイザで指定" and "水平基準線をデジタイザで指定".
  void OnPickOrigin();
  void OnPickHorizontal();
  void OnDigitizerData();
  // Closing the dialog.
  void StopReading() { reader_.StopReading(); }
  bool IsReading() const { return reader_.IsReading(); }

  int scale = 1000;
  double refX = 0.0;
  double refY = 0.0;
  CPointD tabletRef{0.0, 0.0};
  CPointD left{0.0, 0.0};
  CPointD right{0.0, 0.0};
  double angle = 0.0;
  int step = 0;  // 0 idle, 1 reference point, 2 left end, 3 right end
  std::string status = kDigitizerIdle;

 private:
  void Begin(int firstStep, const char* prompt);
  void Idle();

  DigitizerPort& port_;
  DigitizerReader reader_;
  std::function<void()> notify_;
};

// The view's point and line reading.
class DigitizerViewReading {
 public:
  static constexpr EditMode kPointReadingMode = EditMode::kModeTabletPoints;
  static constexpr EditMode kLineReadingMode = EditMode::kModeTabletLines;
  static constexpr double kUnsetEnd = -99999999.999;

  // The reading keeps its mode, chain point and chain position in the view's
  // edit state. `fitAll` refits the view to all points; `notify` (called from the
  // reader thread) must make the view call OnDigitizerData on its own thread.
  DigitizerViewReading(CBrel_WinDoc& doc, ViewState& view, CDigitizerCalib& calib, DigitizerPort& port,
                       std::function<void()> fitAll, std::function<void()> notify);

  void OnDigitizerPointRead();
  void OnDigitizerLineRead();
  void StartDigitizer(int mode);
  void StopDigitizer();
  // The mode left the reading modes (another command, a right click): the
  // reading ends and the mode stays. True when a reading ended.
  bool StopOutsideItsModes();
  // Applies the records read so far. A reader that ended on a receive error
  // (reported once) ends the reading: edit mode 0. The document is marked
  // changed: what the records added, the chain's rubber end and the end of the
  // reading show once the records are done.
  void OnDigitizerData();
  void Apply(const DigitizerRecord& record);
  // Stops the reading, lets `runDialog` run the set-up on the calibration and
  // stores its result when it returns true (OK). `dialogNotify` is the set-up
  // reader's notification, meant for the dialog.
  void OnDigitizerSetup(std::function<void()> dialogNotify,
                        const std::function<bool(CDigitizerSetup&)>& runDialog);
  // From a reading command until the reading stops (a non-pick, the set-up, a
  // receive error or the view's end).
  bool IsReading() const { return reading_; }

  int readingMode = 1;  // 1 points, 2 lines

 private:
  void EndReading();
  CBrel_WinDoc& doc_;
  ViewState& view_;
  CDigitizerCalib& calib_;
  DigitizerPort& port_;
  DigitizerReader reader_;
  std::function<void()> fitAll_;
  std::function<void()> notify_;
  bool reading_ = false;
};
