// The main view's edit modes: their numbers (which files and tables have always
// used, so the values never change) and the one table of what each mode is:
// its status prompt, cursor, right-click rule, drag and release rules, rubber
// band and the edit feedback it shows. The edit controller adds the click steps;
// the display layers read the feedback column.
#pragma once

#include <span>
#include <vector>

enum EditMode : int {
  kModeNone = 0,
  kModePointAdd = 1,
  kModeJoinStart = 2,
  kModeJoinEnd = 3,
  kModePointDelete = 5,
  kModePointDeletePressed = 6,
  kModePointDeleteDrag = 7,
  kModeZoomIn = 10,
  kModeZoomInPressed = 11,
  kModeZoomInDrag = 12,
  kModeZoomOut = 20,
  kModeZoomOutPressed = 21,
  kModeZoomOutDrag = 22,
  kModeRotateCentre = 30,
  kModeRotateLine = 31,
  kModeMeasureStart = 32,
  kModeMeasureEnd = 33,
  kModeDepthLineSet = 40,
  kModeDepthLineRelease = 41,
  kModeDepthLineAreaRelease = 42,
  kModeLineDelete = 44,
  kModeLineDeletePressed = 45,
  kModeLineDeleteDrag = 46,
  kModeLineAreaDelete = 48,
  kModePointAreaDelete = 49,
  kModeTerrainLineSet = 50,
  kModeTerrainLineRelease = 51,
  kModeTerrainLineAreaRelease = 52,
  kModeBoundaryRunStart = 53,
  kModeGroundHeightRunStart = 54,
  kModeGroundHeightRunEnd = 55,
  kModeTerrainRunReleaseStart = 56,
  kModeTerrainRunReleaseEnd = 57,
  kModeBoundaryRunEnd = 58,
  kModeBlockSet = 60,
  kModeCalcArea = 80,
  kModeCalcAreaPressed = 81,
  kModeCalcAreaDrag = 82,
  kModeBlockRelease = 90,
  kModeSheetCentre = 100,
  kModePointCoords = 101,
  kModePointDragPick = 102,
  kModePointDragTo = 103,
  kModeDigitalMapToggle = 104,
  kModeContourInsert = 105,
  kModeContourValue = 106,
  kModeContourRunDelete = 107,
  kModeContourAreaDelete = 108,
  kModeNorthArrow = 109,
  kModeIncidentInfo = 110,
  kModeDepthMapFill = 111,
  kModeDigitalMapAreaDelete = 113,
  kModeHeightCheck = 114,
  kModeResultMapFill = 120,
  kModeAverageAreaSet = 121,
  kModeAverageAreaRelease = 122,
  kModeAuxRunStart = 129,
  kModeAuxRunEnd = 130,
  kModeAuxLineRelease = 131,
  kModeAuxLineAreaRelease = 132,
  kModeAuxLineSet = 133,
  kModeAuxRunReleaseStart = 134,
  kModeAuxRunReleaseEnd = 135,
  kModeLineAddStart = 200,
  kModeLineAddEnd = 201,
  kModeReflectivity = 205,
  kModeTransmissivity = 230,
  kModeSplitLine = 300,
  kModeSplitPoint = 301,
  kModeMergeFirst = 310,
  kModeMergeSecond = 311,
  kModeIntersection = 315,
  kModeEndChangePick = 320,
  kModeEndChangeTarget = 321,
  kModeReflectivityRunStart = 330,
  kModeReflectivityRunEnd = 331,
  kModeTransmissivityRunStart = 340,
  kModeTransmissivityRunEnd = 341,
  kModeShiftLine = 350,
  kModeShiftPoints = 351,
  kModeTabletPoints = 360,
  kModeTabletLines = 370,
  kModeStretchPoint = 380,
  kModePerpendicularLine = 381,
  kModePerpendicularPoint = 382,
  kModeAngleDistance = 383,
  kModeOffsetLine = 384,
  kModeOffsetRunStart = 385,
  kModeOffsetRunEnd = 386,
};

enum class EditCursor { kArrow, kMagnifier };

// What a right click does in a mode.
enum class RightClick {
  kReset,     // the reset: mode 0, picks and selections cleared
  kBack,      // back to the row's back mode, clearing the row's picks
  kZoomBack,  // back to the mode a zoom interrupted
  kConfirm,   // the confirm step; a result other than 0 resets
  kFillReset, // the fill base node cleared, then the reset
  kStepOnly,  // the confirm step and nothing else
};

// Picks a step back clears.
enum EditPickClears : unsigned {
  kClearFirst = 1,
  kClearSecond = 2,
  kClearPickPoint = 4,
  kClearPickLine = 8,
  kClearAllPicks = 15,
};

// What the release of the left button does after a press (a click) or a drag
// (a rectangle; one under 10 pixels on a side counts as a click).
enum class ReleaseRule {
  kNone,
  kZoomIn,       // a click zooms in at the point, a rectangle fills the view
  kZoomOut,      // a click zooms out at the point, the view shrinks into a rectangle
  kCalcArea,     // a rectangle becomes the computation area
  kSelectLines,  // a click picks a line, a rectangle the lines wholly inside
  kSelectPoints, // a click picks a point, a rectangle the free points inside
};

// The line that follows the mouse.
enum class RubberBand {
  kNone,
  kFromFirstPoint,   // from the first picked point, once there is one
  kMeasure,          // from the measure start
  kAveragePolygon,   // the next side of the averaging polygon being entered
  kAreaPolygon,      // the next side of the selection polygon being entered
  kDragRect,         // the drag rectangle
};

// The edit feedback a mode shows over the model.
enum class FeedbackLayer {
  kNone,
  kStretchSigns,     // the base line's picked end and direction
  kOffsetSigns,      // the offset run's ends
  kRubberLine,
  kMeasureLine,
  kAveragePolygon,
  kAreaPolygon,
  kPickMarks,        // the picked ends of a line run
  kDepthMapFill,     // the depth digital map's nodes and the fill base node
  kResultMapFill,    // the result digital map's nodes and the fill base node
  kDigitalMapMarks,  // the result digital map's nodes
  kDragRect,
};

struct EditModeInfo {
  EditMode mode = kModeNone;
  const char* prompt = nullptr;  // nullptr: the idle prompt
  RightClick right = RightClick::kReset;
  EditMode backMode = kModeNone;
  unsigned clears = 0;
  EditCursor cursor = EditCursor::kArrow;
  EditMode pressMode = kModeNone;  // the mode the left button's press turns this one into
  EditMode dragMode = kModeNone;   // the mode a move with the button held turns this one into
  ReleaseRule release = ReleaseRule::kNone;
  RubberBand rubber = RubberBand::kNone;
  FeedbackLayer feedback = FeedbackLayer::kNone;
};

// The status prompt of no mode and of modes without their own.
inline constexpr const char* kIdlePrompt = "Ctrl+左ｸﾘｯｸで地形/水深/補助線の高さを表示します";

// Every mode, in number order.
std::span<const EditModeInfo> EditModeInfos();
// The row of a mode number; nullptr for a number that is no mode.
const EditModeInfo* FindEditMode(int mode);
// A row's column, with the defaults for a number that is no mode.
FeedbackLayer FeedbackOf(int mode);

// The modes whose rubber band is this one, in number order.
std::vector<EditMode> ModesWithRubber(RubberBand rubber);
