// What every mouse step of the main view works with: the document, the view's
// one state struct, the port through which the view is asked to repaint, and the
// runners of the small input dialogs. Steps reach the user's message boxes
// through the platform message service.
#pragma once

#include <functional>
#include <string>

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

enum class EditCursor { kArrow, kMagnifier };

// The view as the edit steps see it. Feedback (picked marks, rubber lines, the
// drag rectangle, placement marks) is drawn by the view's paint from the state;
// steps only say what must be repainted.
class EditPort {
 public:
  virtual ~EditPort() = default;
  // The whole view is repainted (the model changed, or marks must go).
  virtual void Redraw() = 0;
  // Only the edit feedback changed: picks, selections, rubber lines, the drag
  // rectangle.
  virtual void RefreshFeedback() = 0;
  virtual void SetPrompt(const std::string& text) = 0;
  virtual void SetCursor(EditCursor cursor) = 0;
  // The height pop-up of a Ctrl+click, shown near the client point.
  virtual void ShowHeightPopup(const std::string& text, int clientX, int clientY) = 0;
  // The scroll position has been set in the view state; the view follows it.
  virtual void ScrollChanged() = 0;
};

// Plain data of the input dialogs the steps run. A runner returns true on OK.
struct ValueInput {
  std::string caption;
  std::string label;
  double value = 0.0;
  bool readOnly = false;  // a result shown, not asked
};

struct AngleDistanceInput {
  double distance = 0.0;  // m
  double angle = 0.0;     // degrees, clockwise from the line's direction
};

struct PointCoordsInput {
  double x = 0.0;
  double y = 0.0;
};

struct EditDialogs {
  std::function<bool(ValueInput&)> valueInput;
  std::function<bool(AngleDistanceInput&)> angleDistance;
  // Editing one point's coordinates; the runner returns them rounded to 3 decimals.
  std::function<bool(PointCoordsInput&)> pointCoords;
  // The dialog that adds points by typed coordinates (AddPointAtCoordinates).
  std::function<void()> pointAdd;
};

struct EditContext {
  CBrel_WinDoc& doc;
  ViewState& view;
  EditPort& port;
  EditDialogs& dialogs;

  void Modified() { doc.SetModifiedFlag(); }
  // Same-point tolerance of mouse input in metres: pixels over the frame scale.
  double PickTolerance() const;
  CPointD PointAt(int point) const { return doc.m_Sokuten.GetAt(point).GetPoint(); }
  bool RunValueInput(ValueInput& input) const { return dialogs.valueInput && dialogs.valueInput(input); }
};

inline constexpr double kUnknownHeight = 99999.999;
// A distance within which a computed point reuses an existing one.
inline constexpr double kSamePointDistance = 0.1;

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
// A point typed by coordinates: rounded to 3 decimals and added unless a point
// lies within 0.1 m; the document is marked modified. The new slot, or -1.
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
