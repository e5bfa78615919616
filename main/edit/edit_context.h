// What every mouse step of the main view works with: the document, the view's
// one state struct, the port through which the view is asked to repaint, and the
// runners of the small input dialogs. Steps reach the user's message boxes
// through the platform message service.
//
// A step that changes the document marks it changed (MarkChanged); the view
// editor that ran the step tells the document once the step is done, and every
// window of it shows the change (see ViewEditor). A step that waits on the user
// (Ask, the dialogs) has what it marked so far shown first: the user sees what
// the question is about, in every window.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "main/edit/element_dialogs.h"
#include "main/model/document.h"
#include "main/model/model_edits.h"
#include "main/view/view_state.h"
#include "platform/ui.h"

// Windows-style key flags of a mouse event.
enum EditKeyFlags : unsigned {
  kKeyLButton = 0x01,
  kKeyRButton = 0x02,
  kKeyShift = 0x04,
  kKeyControl = 0x08,
  kKeyMButton = 0x10,
};

// The mouse cursor a mode shows.
enum class EditCursor { kArrow, kMagnifier };

// This view as the edit steps see it. Feedback (picked marks, rubber lines, the
// drag rectangle, placement marks) is drawn by the view's paint from the state;
// steps only say what must be repainted.
class EditPort {
 public:
  virtual ~EditPort() = default;
  // This view is repainted whole: its zoom, its mode or its picks changed.
  virtual void Redraw() = 0;
  // The edit feedback changed and the model's look with it: picks,
  // selections, placed marks (the results stay as they are).
  virtual void RefreshFeedback() = 0;
  // Only what follows the mouse changed: a rubber line, a polygon's cursor
  // edge, the drag rectangle.
  virtual void RefreshOverlay() = 0;
  virtual void SetPrompt(const std::string& text) = 0;
  virtual void SetCursor(EditCursor cursor) = 0;
  // The height pop-up of a Ctrl+click, shown near the client point.
  virtual void ShowHeightPopup(const std::string& text, int clientX, int clientY) = 0;
  // The scroll position has been set in the view state; the view follows it.
  virtual void ScrollChanged() = 0;
  // While on, questions open beside the picked and selected lines, not over them.
  virtual void KeepQuestionsClearOfSelection(bool /*on*/) {}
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

inline constexpr int kPickReachPixels = 8;

struct EditContext {
  CBrel_WinDoc& doc;
  ViewState& view;
  EditPort& port;
  EditDialogs& dialogs;

  void Modified() { doc.SetModifiedFlag(); }
  // Whatever shows the document may differ: told when the step is done.
  void MarkChanged() { doc.MarkChanged(); }
  // A question to the user, with what the step has marked shown first.
  brel::MsgAnswer Ask(const std::string& text, const std::string& caption, brel::MsgButtons buttons,
                      brel::MsgIcon icon = brel::MsgIcon::None) const;
  // No point, line or end picked.
  void ClearPicks() { view.m_nFirstPoint = view.m_nSecondPoint = view.m_nPickPoint = view.m_nPickLine = -1; }
  // Same-point tolerance of mouse input in metres: pixels over the frame scale.
  double PickTolerance() const;
  // How far from a click an element may lie to be picked, in metres: a few
  // screen pixels (the mouse tolerance, at least kPickReachPixels).
  double PickReach() const;
  // The line nearest the click among those the filter lets pass (the filters of
  // CLine::FindNearLineOfClass; -1 every class), or -1 when it lies beyond the
  // pick reach: a click far from every line picks none.
  int NearLine(double x, double y, int filter = -1) const;
  // Every line the filter lets pass within the pick reach, nearest first.
  std::vector<int> LinesNear(double x, double y, int filter) const;
  // The survey point and the terrain block nearest the click within the pick
  // reach, or -1.
  int NearPoint(double x, double y) const;
  int NearBlock(double x, double y) const;
  CPointD PointAt(int point) const { return doc.m_Sokuten.GetAt(point).GetPoint(); }
  bool RunValueInput(CValueInputDlg& dlg) const { return Run(dialogs.valueInput, dlg); }
  // Runs one of the dialogs above, with what the step has marked shown first;
  // false (Cancel) when the view has none.
  template <class Dialog>
  bool Run(const std::function<bool(Dialog&)>& runner, Dialog& dialog) const {
    if (!runner) return false;
    doc.TellChanges();
    return runner(dialog);
  }
};

// A distance within which a computed point reuses an existing one.
inline constexpr double kSamePointDistance = 0.1;

// A computed or clicked position as points are stored: 3 decimals.
CPointD RoundedPoint(double x, double y);
// True when no new or moved point may go to p: a point lies within `tolerance`
// of it, or p is a position a record cannot hold (a value that overflowed in
// the computation or the rounding), which would make the saved project
// impossible to open again.
bool PositionTaken(const CBrel_WinDoc& doc, CPointD p, double tolerance);
// Adds a computed point and asks whether to keep it; a kept point marks the
// document modified, a refused one is removed again. Occupied, with nothing
// added or asked, when the position is taken (PositionTaken, kSamePointDistance).
enum class Offer { kTaken, kOccupied, kRefused };
Offer OfferPoint(EditContext& c, CPointD p, const char* text, const char* caption);
// A point typed by coordinates: rounded to 3 decimals and added unless the
// position is taken (0.1 m); the document is marked modified. The new slot, or -1.
int AddPointAtCoordinates(CBrel_WinDoc& doc, double x, double y);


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
