// Mouse steps that change the line network: connecting survey points, splitting
// and merging line elements, moving line ends to another point, selecting and
// deleting line elements, the intersection point of two line elements; and the
// view steps that share their machinery: turning the view about a survey point
// and measuring a distance.
#pragma once

#include "main/edit/edit_context.h"

void OnClickConnectStart(EditContext& c, double x, double y);    // mode 2
void OnClickConnectEnd(EditContext& c, double x, double y);      // mode 3
void OnClickSplitMergeLine(EditContext& c, double x, double y);  // modes 300, 310
void OnClickSplitLine(EditContext& c, double x, double y);       // mode 301
void OnClickMergeLine(EditContext& c, double x, double y);       // mode 311
void OnClickEndPointPick(EditContext& c, double x, double y);    // mode 320
void OnClickEndPointMove(EditContext& c, double x, double y);    // mode 321
// A click (not a drag) in the line selection: logical coordinates.
void OnClickUpSelectLines(EditContext& c, double lx, double ly);
// Right click in mode 44: 0 when the selected lines were deleted, else -1.
int OnRClickDeleteLines(EditContext& c);
void OnClickIntersection(EditContext& c, double x, double y);    // mode 315
void OnClickRotateCentre(EditContext& c, double x, double y);    // mode 30
// Mode 31: the click in logical coordinates.
void OnClickRotateLine(EditContext& c, double lx, double ly);
void OnClickMeasureStart(EditContext& c, double x, double y);    // mode 32
void OnClickMeasureEnd(EditContext& c, double x, double y);      // mode 33

// The class of two merged line elements: plain wins, then auxiliary, then
// terrain; two depth lines stay a depth line.
int MergedLineClass(int a, int b);
