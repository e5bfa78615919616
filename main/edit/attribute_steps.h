// Mouse steps that give line elements their meaning for the depth computation:
// depth lines chosen as whole chains, terrain and auxiliary lines with their
// boundary mode and end heights (one line or a run), their release, and the
// reflection kind and transmissivity of terrain lines.
#pragma once

#include <vector>

#include "main/edit/edit_context.h"

// The line elements of the chain through `picked`: walked from both of its ends
// through points with exactly two attached lines; a closed ring is walked once.
std::vector<int> DepthLineChain(const CBrel_WinDoc& doc, int picked);

void OnClickDepthLine(EditContext& c, double x, double y);  // modes 40 (select), 41 (release)
// Right click in mode 40: the height dialog for the selected chains; 0 when it
// was shown, -1 when nothing is selected.
int OnRClickDepthLineSet(EditContext& c);
void OnClickTerrainLineSet(EditContext& c, double x, double y);      // modes 50, 133
void OnClickTerrainRunStart(EditContext& c, double x, double y);     // modes 53, 54, 129
void OnClickTerrainRunEnd(EditContext& c, double x, double y);       // modes 58, 55, 130
void OnClickTerrainLineRelease(EditContext& c, double x, double y);  // modes 51, 131
void OnClickRunStart(EditContext& c, double x, double y);            // modes 56, 134, 330, 340
void OnClickReleaseRunEnd(EditContext& c, double x, double y);       // modes 57, 135
void OnClickReflectionSet(EditContext& c, double x, double y);       // mode 205
void OnClickReflectionRunEnd(EditContext& c, double x, double y);    // mode 331
void OnClickTransmissionSet(EditContext& c, double x, double y);     // mode 230
void OnClickTransmissionRunEnd(EditContext& c, double x, double y);  // mode 341
