// The commands that start an edit mode, and where each kind lives. A newcomer
// adding a mode command looks here first.
//
//  - The Edit and Terrain menus' mode commands: one row each in
//    EditModeCommands below (edit_commands.cpp); the edit controller runs them
//    (EditController::OnCommand).
//  - Zoom in, zoom out and rotate: ZoomInMode, ZoomOutMode and RotateMode in
//    main/view/view_commands.cpp (a zoom keeps the mode it interrupts).
//  - The computation area: OnCalcArea in main/edit/calc_commands.cpp.
//  - The contour and digital-map modes: OnContour...Mode, OnHeightCheck,
//    OnDigitalMap...Mode, OnDigitalMapFillByMouse and OnDepthDigitalMap in
//    main/output/contour_commands.cpp.
//
// Each of them sets the mode through ViewState (SetEditMode, StartEditMode or
// EnterZoom); what the mode then does is its row in edit_modes.h.
#pragma once

#include <optional>
#include <vector>

#include "main/view/edit_mode.h"

// What a mode command does besides choosing its mode (a mode that enters a
// polygon always starts without one). The picks and flags change before the
// mode does; the dialog, the areas and the marks after it.
enum EditCommandEffects : unsigned {
  kCmdClearPointPicks = 1,     // first and second point picks -1
  kCmdLineFlags = 2,           // line selection flags sized and cleared
  kCmdPointFlags = 4,          // point selection flags sized and cleared
  kCmdPointAddDialog = 8,      // the dialog that adds a point by its coordinates, then a repaint
  kCmdShowAverageAreas = 16,   // the averaging areas show
  kCmdClearNorthArrow = 32,    // the north mark is taken off
  kCmdClearIncidentInfo = 64,  // the incident-wave mark is taken off
};

struct EditCommand {
  const char* name;  // the command's name in the program's command table
  std::optional<EditMode> mode;  // empty: the mode stays
  unsigned effects;
  int links;  // class selector of the attached-line lists rebuilt, -1 none
};

// Every mode command, one row each.
const std::vector<EditCommand>& EditModeCommands();
