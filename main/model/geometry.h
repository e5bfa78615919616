// Plane geometry on model coordinates and a few number chores shared by the
// whole main program.
//
// Coordinates are metres, X to the right, Y up, unless a function says otherwise.
// Angles are radians except where a result is documented in degrees. Functions
// hold no state and report through return codes and output references; a function
// that fails leaves its outputs untouched unless it says otherwise. The tolerances
// are part of the contract: picks, depths and files depend on them.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <utility>

#include "main/model/points.h"

// Model point to drawing point: the offset from (x0, y0) is turned by minus the
// angle whose cosine c and sine s are given, scaled by k and moved by (ox, oy):
// X = (dx·c + dy·s)·k + ox, Y = (dy·c − dx·s)·k + oy. Returns 0.
int WorldToPaper(double x, double y, double x0, double y0, double c, double s, double k, double ox,
                 double oy, double& outX, double& outY);

// The grid lines k = first..last lie at k × pitch along an axis; of them, those
// from the line before `low` to the line after `high` (both inclusive), held to
// first..last. Empty (the first above the second) when none lies near, or when
// a bound is NaN. A zero pitch puts every line at 0: the first one stands for all.
std::pair<int, int> GridLinesNear(double low, double high, double pitch, int first, int last);

// (B − A)·(D − C).
double SegmentDot(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy);

// (B − A)×(D − C), the z component of the cross product.
double SegmentCross(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy);

// Foot F of the perpendicular from P on the line AB.
// −1: |AB|² below 1e-10, outputs untouched.
//  0: the foot lies on the segment (−1e-9 < t < 1.000000001, t along A→B).
//  1: the foot lies beyond an end. With report = 1, fx then holds how far outside
//     in segment lengths (t − 1 beyond B, |t| before A); fy keeps the foot's y.
int ProjectOnSegment(double ax, double ay, double bx, double by, double px, double py, double& fx,
                     double& fy, int report);

// Counter-clockwise angle in [0, 2π) turning from the direction A→C to A→B.
double AngleBetween(double ax, double ay, double bx, double by, double cx, double cy);

// Intersection of the lines AB and CD. Sets the outputs to (0, 0) first.
// −1: parallel or degenerate (|cross| < 1e-10). Otherwise the point is written and
// the result is 0 plus 1 when it lies outside AB plus 2 when it lies outside CD;
// the ends count as within, with no tolerance.
int IntersectSegments(double ax, double ay, double bx, double by, double cx, double cy, double dx,
                      double dy, double& outX, double& outY);

// Clips (x1, y1)–(x2, y2) to the rectangle [lower.x, upper.x] × [lower.y, upper.y];
// the border counts as inside.
//  0: neither end outside, ends unchanged (also for a result that cannot be told).
// −1: the segment misses the rectangle.
//  1: the first end moved onto the border; 2: the second end moved.
//  3: both ends moved (first end to the crossing nearer to it).
// A crossing through a corner counts once.
int ClipSegmentToRect(double& x1, double& y1, double& x2, double& y2, const CPointD& lower,
                      const CPointD& upper);

// Point at distance d from B on the perpendicular to AB at B, on the left of A→B
// (right for a negative d). −1 when |AB| < 1e-10, else 0.
int PerpendicularPoint(double ax, double ay, double bx, double by, double d, double& outX, double& outY);

// Point on the ray from A through B at distance d beyond B (before B for a negative
// d). −1 when |AB| < 1e-10, else 0.
int ExtendSegment(double ax, double ay, double bx, double by, double d, double& outX, double& outY);

// Winding test by summed angles, as the depth computation uses it. The polygon has
// n edges over the n + 1 vertices 0..n, the last repeating the first; vertex i has
// x = vertices[i].x and y = mirroredY[i], where the caller stored 30000 − y. The
// query point is mirrored the same way. reverse ≠ 0 walks the edges backwards.
// 0: inside (or undecided); 1: outside. n ≤ 0 gives 1.
int PointInPolygon(double px, double py, const CPointD* vertices, const double* mirroredY, int n,
                   int reverse);

// Replaces every newline among the first length bytes by NUL, then byte
// length − 1. Nothing for length 0.
void CutAtNewline(char* buffer, std::size_t length);

// Splits a line into numbers at blanks and commas; the text ends at its end or at
// its first NUL. Digits, '-' (anywhere in a number: makes it negative) and '.'
// build a number; CR, LF and every other byte are ignored; runs of separators
// count once; there is no exponent. The k-th number goes to values[k] and, truncated
// towards zero (saturated to the int range), to ints[k]; values[k] after the last
// number is set to 0 when there is room. Numbers beyond the room of the shorter
// array are dropped. Returns the count stored, −1 for an empty text.
int ParseNumbers(std::string_view text, std::span<double> values, std::span<int> ints);

// Rounds half away from zero to n decimals with a guard of one unit in the 15th
// significant digit against binary representation error (1.005 → 1.01 for n = 2).
// 0 stays 0.
double RoundToDecimals(double x, double n);

// Places a label of n characters of width w centred along (x1, y1)–(x2, y2) in
// drawing coordinates (y downwards), offset o across the segment. Writes the text
// origin and the angle in degrees (counter-clockwise on the screen).
void CenterTextOnSegment(double x1, double y1, double x2, double y2, int n, double w, double o,
                         double& outX, double& outY, double& angleDegrees);

// Orientation of a closed polygon from the two edges at its lowest vertex:
// 1 counter-clockwise (Y up), 0 clockwise, −1 for a null or empty list.
int PolygonWinding(const CPointList* polygon);

// Winding test on a closed polygon walked forwards (reverse = 0) or backwards.
// 0 inside (sum 2π), 1 outside (sum 0), 2 undecided, a null or empty list, or a walk
// in the wrong direction. Callers pass reverse = PolygonWinding(polygon).
int PointInPointList(double px, double py, int reverse, const CPointList* polygon);

// 1 when the new edge A→B of a polygon being entered (A its last vertex) crosses
// an earlier edge (closing exactly on the first vertex excepted) or turns straight
// back onto the vertex before A; else 0.
int SegmentCrossesPointList(double ax, double ay, double bx, double by, const CPointList* polygon);

// Sorts the pairs (a[i], b[i]), i < count, ascending by a then b (comb sort with
// the gap rule of 11) and removes repeated pairs. Stores and returns the new count;
// a count ≤ 0 is left as it is.
int CombSort11(int* a, int* b, int& count);

// Index of (pairA, pairB) in pairs sorted by CombSort11; callers look up pairs they
// stored. −1 for count ≤ 0.
int FindPair(int pairA, int pairB, const int* a, const int* b, int count);
