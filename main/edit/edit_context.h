// What every mouse step of the main view works with: the document, the view's
// one state struct, the port through which the view is asked to repaint, and the
// runners of the small input dialogs. Steps reach the user's message boxes
// through the platform message service.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "main/edit/element_dialogs.h"
#include "main/model/document.h"
#include "main/view/view_state.h"

// Windows-style key flags of a mouse event.
enum EditKeyFlags : unsigned {
  kKeyLButton = 0x01,
  kKeyRButton = 0x02,
  kKeyShift = 0x04,
  kKeyControl = 0x08,
  kKeyMButton = 0x10,
};

// The view as the edit steps see it. Feedback (picked marks, rubber lines, the
// drag rectangle, placement marks) is drawn by the view's paint from the state;
// steps only say what must be repainted.
class EditPort {
 public:
  virtual ~EditPort() = default;
  // The whole view is repainted (the model changed, or marks must go).
  virtual void Redraw() = 0;
  // Only the edit feedback changed: picks, selections, rubber lines, placed
  // marks.
  virtual void RefreshFeedback() = 0;
  // Only the drag rectangle changed.
  virtual void RefreshDragRect() = 0;
  virtual void SetPrompt(const std::string& text) = 0;
  virtual void SetCursor(EditCursor cursor) = 0;
  // The height pop-up of a Ctrl+click, shown near the client point.
  virtual void ShowHeightPopup(const std::string& text, int clientX, int clientY) = 0;
  // The scroll position has been set in the view state; the view follows it.
  virtual void ScrollChanged() = 0;
};

// The input dialogs the steps run, on their plain data; a runner returns true
// on OK. The value dialog takes its texts from the view's edit mode.
struct EditDialogs {
  std::function<bool(CValueInputDlg&)> valueInput;
  std::function<bool(CAngleDistanceDlg&)> angleDistance;
  // Editing one point's coordinates (mode 101).
  std::function<bool(CPointAddDlg&)> pointCoords;
  // The dialog that adds points by typed coordinates.
  std::function<void()> pointAdd;
  // The attribute dialogs of lines, preset by the step that runs them.
  std::function<bool(CLineSelectDlg&)> lineSelect;
  std::function<bool(CGroundHeightDlg&)> groundHeight;
  std::function<bool(CTransmissivityDlg&)> transmissivity;
  std::function<bool(CGroundHeightValueDlg&)> groundHeightValue;
};

struct EditContext {
  CBrel_WinDoc& doc;
  ViewState& view;
  EditPort& port;
  EditDialogs& dialogs;

  void Modified() { doc.SetModifiedFlag(); }
  // No point, line or end picked.
  void ClearPicks() { view.m_nFirstPoint = view.m_nSecondPoint = view.m_nPickPoint = view.m_nPickLine = -1; }
  // Same-point tolerance of mouse input in metres: pixels over the frame scale.
  double PickTolerance() const;
  CPointD PointAt(int point) const { return doc.m_Sokuten.GetAt(point).GetPoint(); }
  bool RunValueInput(CValueInputDlg& dlg) const { return dialogs.valueInput && dialogs.valueInput(dlg); }
  // Runs one of the dialogs above; false (Cancel) when the view has none.
  template <class Dialog>
  bool Run(const std::function<bool(Dialog&)>& runner, Dialog& dialog) const {
    return runner && runner(dialog);
  }
};

inline constexpr double kUnknownHeight = 99999.999;
// A distance within which a computed point reuses an existing one.
inline constexpr double kSamePointDistance = 0.1;

// A computed or clicked position as points are stored: 3 decimals.
CPointD RoundedPoint(double x, double y);
// A survey point made by editing: state 0, ground height 0.0, name "aaa".
int AddEditPoint(CBrel_WinDoc& doc, double x, double y);
// A plain line element between two survey points, every attribute 0.
int AddPlainLine(CBrel_WinDoc& doc, int a, int b);
// Moves a survey point; the ends of its line elements follow.
void MoveSurveyPoint(CBrel_WinDoc& doc, int point, double x, double y);
// A terrain or auxiliary line in ground-height mode, or a depth line.
bool IsHeightGiving(const CLineZokusei& line);
// The point's ground height when a line in its attached list gives heights, else
// kUnknownHeight.
double KnownHeight(const CBrel_WinDoc& doc, int point);
inline bool HeightKnown(double h) { return h < 99999.0; }
// Adds a computed point and asks whether to keep it; a kept point marks the
// document modified, a refused one is removed again. Occupied, with nothing
// added or asked, when a point lies within kSamePointDistance already.
enum class Offer { kTaken, kOccupied, kRefused };
Offer OfferPoint(EditContext& c, CPointD p, const char* text, const char* caption);
// A point typed by coordinates: rounded to 3 decimals and added unless a point
// lies within 0.1 m; the document is marked modified. The new slot, or -1.
int AddPointAtCoordinates(CBrel_WinDoc& doc, double x, double y);

// A run of connected line elements: its line elements in order from the first,
// and its survey points from the first line's start end P0 to the run's far end.
struct LineRun {
  std::vector<int> lines;
  std::vector<int> points;
};
// Walks from line `first` away from its end `p0` through points with exactly two
// attached lines until line `last` is appended, or a point branches or ends the
// network. False, with nothing to use, when the walk came back round a ring to
// `first` (or the attached-line lists do not describe the lines).
bool WalkRun(const CBrel_WinDoc& doc, int first, int p0, int last, LineRun& run);
// The other end of a line element than `point`.
int OtherEnd(const CLineZokusei& line, int point);

// The selection flags sized to their table's slot count and cleared.
void PrepareLineFlags(EditContext& c);
void PreparePointFlags(EditContext& c);
// The flag of one slot. Flags that exist grow with their table (new slots
// unselected), so a slot added after the flags were sized is never out of range.
// Call only when the flags exist.
int& LineFlag(EditContext& c, int line);
int& PointFlag(EditContext& c, int point);
// Every existing flag cleared, grown to the table first.
void ClearSelectionFlags(EditContext& c);
