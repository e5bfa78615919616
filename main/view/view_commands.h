// The main view's display commands, without the window: fit all, the base
// screen, zoom and rotate modes, restoring the rotation the view had before the
// computation area turned it, the four display toggles and the text of the
// status bar's coordinate pane. The window applies the scroll position these
// set and repaints.
#pragma once

#include <string>

#include "main/model/document.h"
#include "main/view/view_state.h"

// Scroll steps of the 30000 x 30000 canvas.
inline constexpr int kCanvasPageStep = 200;
inline constexpr int kCanvasLineStep = 50;

// The first showing of a view: the frame takes the project's display rotation,
// then fit all.
void InitialUpdate(ViewState& view, CBrel_WinDoc& doc);

// Scales and centres the frame so that the model (survey points, blocks, the
// computation area) and the drawing sheet where it lies over the model fit the
// client area with a 10 % margin (scale 1.0 for one point or none), stores the
// turned box as the table's extent, and scrolls the canvas centre to the middle
// of the window.
void FitAll(ViewState& view, CBrel_WinDoc& doc);

// Shows the whole drawing sheet (its drawable size at the drawing scale, about
// the sheet centre, not turned), then scrolls as fit all does.
void BaseScreen(ViewState& view, CBrel_WinDoc& doc);

// The mouse modes that only select what a click does. Zooming keeps the mode it
// interrupts (once) so the feedback of that mode stays on screen.
void ZoomInMode(ViewState& view);
void ZoomOutMode(ViewState& view);
void RotateMode(ViewState& view);

// Turns the view back to the rotation saved when the computation area turned
// it; the saved value becomes unset and the document modified.
void RestoreRotation(ViewState& view, CBrel_WinDoc& doc);
// Only while a saved rotation is set and differs from the shown one by 0.01° or more.
bool CanRestoreRotation(const CBrel_WinDoc& doc);

// Flips a 0/1 display toggle.
void FlipToggle(unsigned char& toggle);

// The coordinate pane: world X/Y under the last mouse position, and once
// something has been computed the water depth of the grid node there (design
// tide minus the bed level) when the position is at a node.
std::string StatusCoordsText(const ViewState& view, const CBrel_WinDoc& doc);

// The canvas centre in the middle of the client area.
void CentreScroll(ViewState& view);

// The client rectangle (pixels, edges included) that the lines a step asks
// about cover: the selected lines and the picked one. Empty (right < left)
// when there are none.
ViewRect SelectionClientRect(const CBrel_WinDoc& doc, const ViewState& view);
