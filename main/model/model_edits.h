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

// Why a run ended short of the last line it was walked to.
enum class RunStop {
  kReached,   // it holds the last line
  kBranch,    // lines branch at its far point
  kFreeEnd,   // the lines end at its far point
  kCrossing,  // another terrain line meets the line after its far point
};

// A run of connected line elements: its line elements in order from the first,
// and its survey points from the first line's start end P0 to the run's far end.
struct LineRun {
  std::vector<int> lines;
  std::vector<int> points;
  RunStop stop = RunStop::kReached;
  CPointD crossing;       // where the other terrain line meets (kCrossing)
  // The way round not taken, when it went on past the first line or was stopped
  // by a crossing on the line after it: its lines,
  // whether it reached the last line, and if not where and why it stopped.
  std::size_t otherWay = 0;
  bool otherReached = false;
  RunStop otherStop = RunStop::kReached;
  int otherStopPoint = -1;
  CPointD otherCrossing;
};
// Walks from line `first` away from its end `p0` through points with exactly two
// attached lines until line `last` is appended, or a point branches or ends the
// network. False, with nothing to use, when the walk came back round a ring to
// `first`, or a line of it is not in use or does not end where the attached-line
// lists say (the lists do not describe the lines). With `terrainJunctions`
// another terrain line meeting the run stops it too, though it shares no survey
// point with it: at a run point it lies on (the point's own lines aside), or
// before a line it crosses or touches between its ends (the first and the last
// line aside, which the user picked), unless the line it meets it on is a
// "boundary invalid" one (an outline over the sea bed, attached where it
// crosses the shore).
bool WalkRun(const CBrel_WinDoc& doc, int first, int p0, int last, LineRun& run, bool terrainJunctions = false);
// The run from line `first` to line `last` by the way that reaches it: walked
// both ways from `first`, the one that reaches `last` with fewer lines (away from
// `clickedEnd` when both take as many, or when both reach it and `last` meets
// `first` at `clickedEnd`: that way goes all round a ring); when neither does,
// the one walked away from `clickedEnd`, which says where it stopped. The run
// also tells how far the other way went.
bool ChooseRun(const CBrel_WinDoc& doc, int first, int clickedEnd, int last, LineRun& run, bool terrainJunctions);
// The other end of a line element than `point`.
int OtherEnd(const CLineZokusei& line, int point);
