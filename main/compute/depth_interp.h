// Interpolation of a node's bottom elevation along one scan line from the
// crossings recorded on it.
#pragma once

namespace brel::depth {

// Sorts indices[0..n-1] so that values[indices[k]] ascends (comb sort, gaps
// shrinking by 1.3 with 9 and 10 raised to 11). Two entries are exchanged only
// when the first value exceeds the second by at least 1e-10, so values closer
// than that keep no defined order.
void SortIndicesByValue(int n, const double* values, int* indices);

// One scan line's contribution for a node at position x, with the scan line's
// n crossings (positions, elevations in metres) in the order found and the
// design tide t. `a` is the running value; *w (weight sum) and *c (count) are
// updated. Returns the new running value; *c = -1 means the node lies on an
// inner crossing and the returned value is that crossing's elevation.
//
// Linear interpolation between the two crossings that bracket x, weighted by
// 1 / (distance to the nearer of them), when both lie at or below the tide;
// while no scan line has bracketed the node so, the values of the nearest
// crossings at or below the tide are summed (weight 0) for a plain mean.
double InterpolateAlongCrossings(int n, const double* positions, const double* values, double x, double a, double* w,
                                 int* c, double t);

// The same with the crossings already in the order SortIndicesByValue gives
// them: sortedPositions[k] = positions[indices[k]], likewise the values.
double InterpolateSortedCrossings(int n, const double* sortedPositions, const double* sortedValues, double x, double a,
                                  double* w, int* c, double t);

}  // namespace brel::depth
