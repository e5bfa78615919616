// The main view's state: the coordinate frame, the scroll position and client
// size, the four display toggles, the plot offset of the last composition, and
// the edit state of the mouse modes. One struct, read by every display layer,
// changed by the edit controller and the view's commands, shared with the
// digitizer's reading.
#pragma once

#include <functional>
#include <vector>

#include "main/model/points.h"
#include "main/shell/draw_coord.h"
#include "main/view/edit_mode.h"
#include "main/view/polygon_input.h"

// Rubber-band end that has not been drawn yet.
inline constexpr double kUnsetRubberEnd = -999999999.999;

struct ViewRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  friend bool operator==(const ViewRect&, const ViewRect&) = default;
};

// A mode, stored as itself, that reads as the mode and is changed only by the
// view state's mode setters.
class EditModeValue {
 public:
  operator EditMode() const { return value_; }  // NOLINT(google-explicit-constructor): read as the mode

 private:
  friend struct ViewState;
  EditMode value_ = EditMode::kModeNone;
};

struct ViewState {
  // Display. The frame starts with origin (0, 0), centre (15000, 15000), angle 0
  // and scale 1.0 (CDrawCoord's own defaults).
  CDrawCoord frame;
  int scrollX = 0, scrollY = 0;          // scroll position over the 30000 x 30000 canvas
  int clientWidth = 0, clientHeight = 0; // size of the back buffer

  unsigned char gridToggle = 0;             // 計算格子: also halves markers and thins pens
  unsigned char reflectivityToggle = 0;     // 反射率
  unsigned char transmissivityToggle = 0;   // 透過率
  unsigned char landToggle = 1;             // 陸域

  // Where the last composition (a print or an export) placed the frame on the
  // paper: left and bottom margins in mm.
  double plotOffsetX = 0.0, plotOffsetY = 0.0;
  int dxfVersionChoice = 0;                 // 0 R12, 1 R2000; remembered while the view lives

  // Edit state, in the order the mouse modes use it.
  int m_nDigitizerPrevPoint = -1;
  EditModeValue m_nEditMode;
  EditModeValue m_nPrevEditMode;    // the mode a zoom interrupted
  int m_nPickLine = -1;
  std::vector<int> m_pLineSel;     // one flag per line slot; its size is the flag count
  double m_dMouseX = 0.0, m_dMouseY = 0.0;  // last mouse position, logical units
  ViewRect m_rcDrag;               // client coordinates: button-down corner, latest position
  ViewRect m_rcDragLast;           // the drag rectangle last drawn
  int m_nFirstPoint = -1;
  int m_nSecondPoint = -1;
  int m_nPickPoint = -1;
  std::vector<int> m_pPointSel;    // one flag per survey-point slot
  CPointD m_ptRubberEnd{0.0, 0.0}; // logical units; kUnsetRubberEnd when not drawn
  CPointD m_ptMeasureStart{0.0, 0.0};  // world coordinates
  PolygonInput averagePolygon;  // of the averaging area mode; handed to the document when set
  PolygonInput areaPolygon;     // of the modes that release or delete what lies inside
  double m_dLastDepthHeight = 0.0;
  int m_nFillBaseNode = -1;

  // Told once per change of the mode (or of the interrupted one), so the prompt,
  // the cursor and the feedback follow the mode exactly when it changes.
  std::function<void()> editModeChanged;

  // The one way the mode changes; the interrupted mode stays, or is given.
  void SetEditMode(EditMode mode) { ChangeEditMode(mode, m_nPrevEditMode); }
  void SetEditMode(EditMode mode, EditMode interrupted) { ChangeEditMode(mode, interrupted); }
  // A zoom mode over the current one, which is kept (once) to return to.
  void EnterZoom(EditMode zoom) {
    const bool zooming = m_nEditMode == EditMode::kModeZoomIn || m_nEditMode == EditMode::kModeZoomOut;
    ChangeEditMode(zoom, zooming ? m_nPrevEditMode : m_nEditMode);
  }
  // Back from a zoom to the mode it interrupted.
  void LeaveZoom() { ChangeEditMode(m_nPrevEditMode, EditMode::kModeNone); }
  // No mode and none interrupted.
  void EndEditMode() { ChangeEditMode(EditMode::kModeNone, EditMode::kModeNone); }

  // Whether the current or the interrupted (zoomed-over) mode shows this feedback.
  bool ShowsFeedback(FeedbackLayer layer) const {
    return FeedbackOf(m_nEditMode) == layer || FeedbackOf(m_nPrevEditMode) == layer;
  }

  // The polygon a feedback shows; nullptr for a feedback that is no polygon.
  PolygonInput* PolygonShownBy(FeedbackLayer feedback) {
    switch (feedback) {
      case FeedbackLayer::kAveragePolygon: return &averagePolygon;
      case FeedbackLayer::kAreaPolygon: return &areaPolygon;
      default: return nullptr;
    }
  }
  const PolygonInput* PolygonShownBy(FeedbackLayer feedback) const {
    return const_cast<ViewState*>(this)->PolygonShownBy(feedback);
  }
  // The polygon a mode enters (the polygon it shows); nullptr for a mode that enters none.
  PolygonInput* PolygonInputOf(EditMode mode) { return PolygonShownBy(FeedbackOf(mode)); }

  // A mode chosen by a command; a mode that enters a polygon starts without one.
  void StartEditMode(EditMode mode) {
    if (PolygonInput* polygon = PolygonInputOf(mode)) polygon->Drop();
    SetEditMode(mode);
  }

  // Whether the current or the interrupted (zoomed-over) mode is one of these.
  template <typename... Modes>
  bool InMode(Modes... modes) const {
    return ((m_nEditMode == modes || m_nPrevEditMode == modes) || ...);
  }

 private:
  void ChangeEditMode(EditMode mode, EditMode interrupted) {
    if (mode == m_nEditMode && interrupted == m_nPrevEditMode) return;
    m_nEditMode.value_ = mode;
    m_nPrevEditMode.value_ = interrupted;
    if (editModeChanged) editModeChanged();
  }
};
