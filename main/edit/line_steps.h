// Entering line elements by mouse, and parallel copies (offsets) of one line
// element or of a run of connected line elements.
#pragma once

#include <vector>

#include "main/edit/edit_context.h"

// Mode 200: the start of a chain, an existing point near the click or a new one.
void OnClickLineStart(EditContext& c, double x, double y);
// Mode 201: the end point; a plain line element from the chain's start, which
// then moves to the end.
void OnClickLineEnd(EditContext& c, double x, double y);

// -1 when a line element in use starts at `lower` and ends at `higher`, else 0.
int LineExistsBetween(const CBrel_WinDoc& doc, int higher, int lower);

// Picks the line nearest to the click and its end nearer to the click (the
// reference end; ties give the line's end point): picked line, picked point and
// first pick = reference end, second pick = other end. -1 when there is no line.
int PickLineEnd(EditContext& c, double x, double y);

// Asks for an amount and adds the offset of the path (survey point slots, each
// two consecutive ones joined by a line element; first = last for a closed path)
// with mitred corners, until the user confirms or closes the amount dialog.
void CreateOffsetLines(EditContext& c, const std::vector<int>& path);

// Mode 384: offset of one line element.
void OnClickOffsetLine(EditContext& c, double x, double y);
// Modes 385 and 386: the first and the last line element of a run.
void OnClickOffsetRunStart(EditContext& c, double x, double y);
void OnClickOffsetRunEnd(EditContext& c, double x, double y);
