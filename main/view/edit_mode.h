// The main view's edit modes: their numbers (which files and tables have always
// used, so the values never change) and the feedback each mode shows over the
// model. The feedback table is the one place that says it: the display layers
// draw by it, and the edit controller moves by it what follows the mouse (the
// rubber line, the polygon's open edge, the drag rectangle). What a mode does
// (its prompt, cursor, click, right-click, drag and release rules) is its row of
// the edit machine's table in main/edit/edit_modes.h.
//
// A mode is passed and stored as EditMode, never as int; a place that needs
// its number (an error text) converts there. The files that name modes on most
// lines (the rows in edit_modes.cpp, the feedback rows in edit_mode.cpp, the
// command rows in edit_commands.cpp, the *_steps.cpp files and
// edit_controller.cpp) say `using enum EditMode;` once in their own scope;
// everywhere else, headers included, a mode is written EditMode::kModeX.
#pragma once

#include <vector>

enum class EditMode : int {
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

// The feedback a mode shows; kNone for a mode that shows none.
FeedbackLayer FeedbackOf(EditMode mode);
// The modes that show this feedback, in number order.
std::vector<EditMode> ModesShowing(FeedbackLayer feedback);
