// Mouse steps that add and change survey points: a point at the click, typed
// coordinates of a point, moving a point, points on a line's extension, at the
// foot of a perpendicular or at an angle and distance from a line end, moving
// selected points along a line's direction, and selecting and deleting free
// points.
#pragma once

#include "main/edit/edit_context.h"

void OnClickAddPoint(EditContext& c, double x, double y);         // mode 1
void OnClickEditPointCoords(EditContext& c, double x, double y);  // mode 101
void OnClickMovePointPick(EditContext& c, double x, double y);    // mode 102
void OnClickMovePointPlace(EditContext& c, double x, double y);   // mode 103
void OnClickStretchPoint(EditContext& c, double x, double y);     // mode 380
void OnClickPerpendicularLine(EditContext& c, double x, double y);   // mode 381
void OnClickPerpendicularPoint(EditContext& c, double x, double y);  // mode 382
void OnClickAngleDistance(EditContext& c, double x, double y);       // mode 383
void OnClickStretchMoveLine(EditContext& c, double x, double y);     // mode 350
void OnClickStretchMovePoint(EditContext& c, double x, double y);    // mode 351
// Right click in mode 351: 0 when points were selected (mode 350 afterwards),
// -1 when none was.
int OnRClickStretchMove(EditContext& c);
// A click (not a drag) in the point selection: logical coordinates.
void OnClickUpSelectPoints(EditContext& c, double lx, double ly);
// Right click in mode 5: 0 when the selected points were deleted, else -1.
int OnRClickDeletePoints(EditContext& c);
