// Mouse steps on what the computation produced and on the areas drawn over it:
// the digital maps' base points and shown nodes, result contours (a new level
// through a click, height labels, deleting a continuous line), the release or
// deletion of everything of one kind inside a polygon, and the averaging areas.
#pragma once

#include "main/edit/edit_context.h"

// A world point carried into the computation area's own frame.
CPointD ToAreaFrame(const CBrel_WinDoc& doc, double x, double y);

// The value of the current value kind at (x, y) of the area frame, on the plane
// of the node triangle beside the nearest triangulation edge, rounded to 0.01;
// false when there is no such triangle or it is flat or degenerate.
bool ContourLevelAt(const CBrel_WinDoc& doc, double x, double y, double& level);

void OnClickDigitalMapFill(EditContext& c, double x, double y);     // modes 111, 120
void OnClickDigitalMapToggle(EditContext& c, double x, double y);   // mode 104
void OnClickContourInsert(EditContext& c, double x, double y);      // mode 105
void OnClickContourValue(EditContext& c, double x, double y);       // mode 106
void OnClickContourRunSelect(EditContext& c, double x, double y);   // mode 107
int OnRClickContourRunDelete(EditContext& c);                       // mode 107
// In the modes that enter a polygon: a vertex of the mode's polygon.
void OnClickPolygonVertex(EditContext& c, double x, double y);
// The right click of the modes that draw a polygon and release or delete what
// lies inside it (their feedback the selection polygon), and of mode 121,
// whose averaging polygon becomes an area: -1 when no polygon is open, else 0
// (the mode stays).
int OnRClickAreaApply(EditContext& c);
int OnRClickAverageAreaSet(EditContext& c);
