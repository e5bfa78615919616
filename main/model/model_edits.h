// Edits of the terrain model that the mouse steps, the digitizer and the
// commands share: adding a plain point or line, moving a survey point with its
// line ends, the heights the lines give their points, and walking a run of
// connected lines.
#pragma once

#include <vector>

#include "main/model/document.h"

inline constexpr double kUnknownHeight = 99999.999;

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

// A run of connected line elements: its line elements in order from the first,
// and its survey points from the first line's start end P0 to the run's far end.
struct LineRun {
  std::vector<int> lines;
  std::vector<int> points;
};
// Walks from line `first` away from its end `p0` through points with exactly two
// attached lines until line `last` is appended, or a point branches or ends the
// network. False, with nothing to use, when the walk came back round a ring to
// `first`, or a line of it is not in use or does not end where the attached-line
// lists say (the lists do not describe the lines).
bool WalkRun(const CBrel_WinDoc& doc, int first, int p0, int last, LineRun& run);
// The other end of a line element than `point`.
int OtherEnd(const CLineZokusei& line, int point);
