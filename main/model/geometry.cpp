/*
 * Stateless plane geometry and number helpers. FullTurnAngle feeds SubtendedAngle, whose results
 * the two winding tests sum and Classify sorts into inside, outside or undecided; PolygonWinding
 * tells PointInPointList which way to walk. SegmentDot and SegmentCross underlie projection and
 * intersection, and IntersectSegments in turn drives ClipSegmentToRect and
 * SegmentCrossesPointList. CombSort11 sorts and deduplicates index pairs so that FindPair can
 * binary-search them.
 */
#include "main/model/geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "platform/numbers.h"

namespace {

using brel::kPi;
constexpr double kTwoPi = 2.0 * kPi;

// Direction angle brought into [0, 2π).
double FullTurnAngle(double dy, double dx) {
  // std::atan2 gives (−π, π]; a negative result moves up a turn, so atan2(−1, 0) = −π/2 becomes
  // 3π/2.
  double a = std::atan2(dy, dx);
  if (a < 0) a += kTwoPi;
  return a;
}

// Angle subtended at a point by an edge whose ends have the given direction
// angles, brought into [−π, π].
double SubtendedAngle(double fromAngle, double toAngle) {
  // Both inputs lie in [0, 2π), so the difference lies in (−2π, 2π) and one correction suffices:
  // from 0.1 to 6.2 gives −6.1, corrected to about 0.18.
  double d = fromAngle - toAngle;
  if (d < -kPi) d += kTwoPi;
  if (d > kPi) d -= kTwoPi;
  return d;
}

// Inside, outside or undecided from a winding sum.
enum class Winding { kInside, kOutside, kUndecided };

Winding Classify(double sum) {
  // The sum is signed, so −2π is undecided here; only PointInPolygon passes an absolute value.
  if (std::fabs(sum - kTwoPi) < 0.001) return Winding::kInside;
  if (std::fabs(sum) < 0.001) return Winding::kOutside;
  return Winding::kUndecided;
}

bool Near(double ax, double ay, const CPointD& p) {
  return std::fabs(ax - p.x) < 0.001 && std::fabs(ay - p.y) < 0.001;
}

int SaturatedInt(double v) {
  // A double beyond the int range has no defined conversion, so anything at or past either end
  // returns that end.
  if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

}  // namespace

int WorldToPaper(double x, double y, double x0, double y0, double c, double s, double k, double ox,
                 double oy, double& outX, double& outY) {
  const double dx = x - x0;
  const double dy = y - y0;
  // Example: c = 0, s = 1, k = 1 and an offset of (1, 0) give (0, −1) before (ox, oy) is added.
  outX = (dx * c + dy * s) * k + ox;
  outY = (dy * c - dx * s) * k + oy;
  return 0;
}

std::pair<int, int> GridLinesNear(double low, double high, double pitch, int first, int last) {
  const std::pair<int, int> none{first, first - 1};
  if (std::isnan(low) || std::isnan(high) || first > last) return none;
  if (pitch == 0.0) return low <= 0.0 && 0.0 <= high ? std::pair<int, int>{first, first} : none;
  double a = std::floor(low / pitch), b = std::ceil(high / pitch);
  // A negative pitch reverses the quotients' order: pitch −2 turns 2.5 and 7.1 into −1.25 and
  // −3.55, so a = −4 and b = −1.
  if (pitch < 0.0) {
    a = std::floor(high / pitch);
    b = std::ceil(low / pitch);
  }
  if (b < first || a > last) return none;
  // Held to the range as doubles first: the quotients may lie far beyond an int.
  return {static_cast<int>(std::max<double>(a, first)), static_cast<int>(std::min<double>(b, last))};
}

double SegmentDot(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy) {
  return (bx - ax) * (dx - cx) + (by - ay) * (dy - cy);
}

double SegmentCross(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy) {
  return (bx - ax) * (dy - cy) - (by - ay) * (dx - cx);
}

int ProjectOnSegment(double ax, double ay, double bx, double by, double px, double py, double& fx,
                     double& fy, int report) {
  const double lengthSquared = (ax - bx) * (ax - bx) + (ay - by) * (ay - by);
  if (std::fabs(lengthSquared) < 1e-10) return -1;
  // Example: A (0, 0), B (4, 0), P (1, 3) give t = 4/16 = 0.25 and the foot (1, 0).
  const double t = SegmentDot(ax, ay, bx, by, ax, ay, px, py) / lengthSquared;
  fx = (1 - t) * ax + t * bx;
  fy = (1 - t) * ay + t * by;
  if (-1e-9 < t && t < 1.000000001) return 0;
  // t = 1.5 reports 0.5 beyond B; t = −0.5 reports 0.5 before A.
  if (report == 1) fx = t >= 0 ? t - 1 : std::fabs(t);
  return 1;
}

double AngleBetween(double ax, double ay, double bx, double by, double cx, double cy) {
  // A negative difference wraps up a turn: B at 0° and C at 90° give 3π/2.
  double d = FullTurnAngle(by - ay, bx - ax) - FullTurnAngle(cy - ay, cx - ax);
  if (d < 0) d += kTwoPi;
  return d;
}

int IntersectSegments(double ax, double ay, double bx, double by, double cx, double cy, double dx,
                      double dy, double& outX, double& outY) {
  outX = 0;
  outY = 0;
  const double l = SegmentCross(ax, ay, bx, by, cx, cy, dx, dy);
  if (std::fabs(l) < 1e-10) return -1;
  // Solving A + t(B − A) = C + u(D − C); u's denominator (D − C)×(B − A) equals −l. A (0, 0), B
  // (2, 0), C (1, −1), D (1, 1) give l = 4, t = u = 0.5, point (1, 0).
  const double t = SegmentCross(ax, ay, cx, cy, cx, cy, dx, dy) / l;
  const double u = SegmentCross(cx, cy, ax, ay, ax, ay, bx, by) / SegmentCross(cx, cy, dx, dy, ax, ay, bx, by);
  // Both parameters name the same point in exact arithmetic; the one smaller in magnitude computes
  // it.
  if (std::fabs(u) < std::fabs(t)) {
    outX = (1 - u) * cx + u * dx;
    outY = (1 - u) * cy + u * dy;
  } else {
    outX = (1 - t) * ax + t * bx;
    outY = (1 - t) * ay + t * by;
  }
  return ((t < 0 || t > 1) ? 1 : 0) + ((u < 0 || u > 1) ? 2 : 0);
}

int ClipSegmentToRect(double& x1, double& y1, double& x2, double& y2, const CPointD& lower,
                      const CPointD& upper) {
  const auto outside = [&](double x, double y) {
    return x > upper.x || x < lower.x || y > upper.y || y < lower.y;
  };
  const bool firstOutside = outside(x1, y1);
  const bool secondOutside = outside(x2, y2);
  if (!firstOutside && !secondOutside) return 0;

  // Left, top, right, bottom.
  const CPointD edges[5] = {lower, {lower.x, upper.y}, upper, {upper.x, lower.y}, lower};
  // Two edges meeting at a corner find the same crossing; it counts once. Their two
  // computations may differ in the last bits, hence the tolerance scaled to the rectangle.
  const double scale = std::max({1.0, std::fabs(lower.x), std::fabs(lower.y), std::fabs(upper.x), std::fabs(upper.y)});
  const double same = 1e-9 * scale;
  std::vector<CPointD> crossings;
  for (int e = 0; e < 4; ++e) {
    CPointD p;
    // Any non-zero result skips the edge: parallel edges and crossings off the segment or off the
    // edge add nothing.
    if (IntersectSegments(x1, y1, x2, y2, edges[e].x, edges[e].y, edges[e + 1].x, edges[e + 1].y, p.x, p.y) != 0)
      continue;
    const bool seen = std::any_of(crossings.begin(), crossings.end(), [&](const CPointD& q) {
      return std::fabs(q.x - p.x) <= same && std::fabs(q.y - p.y) <= same;
    });
    if (!seen) crossings.push_back(p);
  }

  if (crossings.empty()) return -1;
  if (crossings.size() == 1 && firstOutside && secondOutside) {
    // The segment only touches a corner: what is visible is that point.
    x1 = x2 = crossings[0].x;
    y1 = y2 = crossings[0].y;
    return 3;
  }
  if (crossings.size() == 2) {
    const CPointD& p0 = crossings[0];
    const CPointD& p1 = crossings[1];
    // Distances are taken from the original first end, so it gets the nearer crossing: (−5,
    // 5)–(15, 5) on [0, 10]² finds x = 0 (25) and x = 10 (225), giving (0, 5)–(10, 5).
    const double d0 = (p0.x - x1) * (p0.x - x1) + (p0.y - y1) * (p0.y - y1);
    const double d1 = (p1.x - x1) * (p1.x - x1) + (p1.y - y1) * (p1.y - y1);
    const CPointD& nearer = d0 < d1 ? p0 : p1;
    const CPointD& farther = d0 < d1 ? p1 : p0;
    x1 = nearer.x;
    y1 = nearer.y;
    x2 = farther.x;
    y2 = farther.y;
    return 3;
  }
  if (crossings.size() == 1) {
    // Exactly one end is outside here, and that end moves onto the crossing.
    if (firstOutside) {
      x1 = crossings[0].x;
      y1 = crossings[0].y;
      return 1;
    }
    x2 = crossings[0].x;
    y2 = crossings[0].y;
    return 2;
  }
  // Reached only with more than two distinct crossings.
  return 0;
}

int PerpendicularPoint(double ax, double ay, double bx, double by, double d, double& outX, double& outY) {
  const double length = std::sqrt((ax - bx) * (ax - bx) + (ay - by) * (ay - by));
  if (std::fabs(length) < 1e-10) return -1;
  // (ay − by, bx − ax) is B − A turned left a quarter turn, of length |AB|, so h scales it to d: A
  // (0, 0), B (2, 0), d = 1 give (2, 1).
  const double h = d / length;
  outX = bx + h * (ay - by);
  outY = by + h * (bx - ax);
  return 0;
}

int ExtendSegment(double ax, double ay, double bx, double by, double d, double& outX, double& outY) {
  const double length = std::sqrt((ax - bx) * (ax - bx) + (ay - by) * (ay - by));
  if (std::fabs(length) < 1e-10) return -1;
  // f is the wanted point's parameter along A→B: A (0, 0), B (3, 4), d = 5 give f = 2 and (6, 8).
  const double f = (length + d) / length;
  outX = (1 - f) * ax + f * bx;
  outY = (1 - f) * ay + f * by;
  return 0;
}

int PointInPolygon(double px, double py, const CPointD* vertices, const double* mirroredY, int n,
                   int reverse) {
  // Mirrored alike, mirroredY − q equals py minus the vertex's y; the flip reverses orientation,
  // which the absolute sum ignores.
  const double q = 30000 - py;
  double sum = 0;
  for (int i = 0; i < n; ++i) {
    // Backwards, edge i runs from vertex n − i to n − i − 1, so both walks read vertices 0..n.
    const int j = reverse != 0 ? n - i : i;
    const int k = reverse != 0 ? n - i - 1 : i + 1;
    sum += SubtendedAngle(FullTurnAngle(mirroredY[j] - q, vertices[j].x - px),
                          FullTurnAngle(mirroredY[k] - q, vertices[k].x - px));
  }
  // Only a sum near 0 reads as outside; ±2π and undecided sums read as inside.
  return Classify(std::fabs(sum)) == Winding::kOutside ? 1 : 0;
}

void CutAtNewline(char* buffer, std::size_t length) {
  if (length == 0) return;
  std::replace(buffer, buffer + length, '\n', '\0');
  // The last byte is cleared whatever it held, so the buffer always ends in a NUL within its
  // length.
  buffer[length - 1] = '\0';
}

int ParseNumbers(std::string_view text, std::span<double> values, std::span<int> ints) {
  text = text.substr(0, text.find('\0'));
  if (text.empty()) return -1;
  const std::size_t room = std::min(values.size(), ints.size());
  std::size_t k = 0;
  double value = 0;
  double sign = 1;
  double step = 1.0;
  bool inNumber = false;
  if (room > 0) values[0] = 0;

  const auto endNumber = [&] {
    if (k < room) {
      values[k] = value * sign;
      ints[k] = SaturatedInt(std::trunc(values[k]));
      ++k;
      if (k < room) values[k] = 0;
    }
    value = 0;
    sign = 1;
    step = 1.0;
    inNumber = false;
  };

  for (const char c : text) {
    // CR and LF are skipped without separating, so digits on either side join into one number.
    if (c == '\r' || c == '\n') continue;
    if (c == ' ' || c == ',') {
      if (inNumber) endNumber();
    } else if (c == '-') {
      // sign and step persist until a number ends, so in "-, 3" the minus carries past the comma
      // and gives −3.
      sign = -1;
    } else if (c == '.') {
      step = 0.1;
    } else if (c >= '0' && c <= '9') {
      const int digit = c - '0';
      // step > 0.5 means no point seen yet; afterwards each digit is worth a tenth of the last. A
      // second point restarts at tenths, so "1.2.3" gives 1.5.
      if (step > 0.5) {
        value = value * 10 + digit;
      } else {
        value = value + digit * step;
        step *= 0.1;
      }
      inNumber = true;
    }
  }
  if (inNumber) endNumber();
  return static_cast<int>(k);
}

double RoundToDecimals(double x, double n) {
  if (x == 0) return 0;
  const double sign = x < 0 ? -1.0 : 1.0;
  const double scale = std::pow(10.0, n);
  const double m = std::fabs(x) * scale;
  const double h = m + 0.5;
  // The guard scales with m's leading power of ten: for 1.005 and n = 2, m lies just under 100.5,
  // the guard is 1e-13 and floor gives 101, hence 1.01.
  const double magnitude = std::trunc(std::log10(m));
  const double guard = 1 / std::pow(10.0, 15 - magnitude);
  return sign * (std::floor(h + guard) / scale);
}

void CenterTextOnSegment(double x1, double y1, double x2, double y2, int n, double w, double o,
                         double& outX, double& outY, double& angleDegrees) {
  const double length = std::sqrt((x1 - x2) * (x1 - x2) + (y2 - y1) * (y2 - y1));
  // a is the margin before the text: length 10, n = 2, w = 3 give a = 2.
  const double a = (length - n * w) / 2;
  // y grows downwards, so y1 − y2 is the rise and phi the on-screen counter-clockwise angle.
  const double phi = (std::fabs(x1 - x2) > 1e-10 || std::fabs(y2 - y1) > 1e-10) ? std::atan2(y1 - y2, x2 - x1) : 0.0;
  const double beta = (std::fabs(o) > 1e-10 || std::fabs(a) > 1e-10) ? std::atan2(o, a) : 0.0;
  const double r = std::sqrt(o * o + a * a);
  // The origin lies r from the start at angle beta + phi; y is subtracted for the downward axis.
  // With o = 0 a horizontal segment from (0, 0) gives (a, 0).
  outX = x1 + r * std::cos(beta + phi);
  outY = y1 - r * std::sin(beta + phi);
  angleDegrees = brel::Degrees(phi);
}

int PolygonWinding(const CPointList* polygon) {
  if (polygon == nullptr || polygon->GetCount() == 0) return -1;
  const int count = polygon->GetCount();
  int lowest = 0;
  double bestY = 99999999.999;
  for (int i = 0; i < count; ++i) {
    const double y = polygon->GetAt(i).y;
    if (y < bestY - 1e-10) {
      bestY = y;
      lowest = i;
    }
  }
  const CPointD v = polygon->GetAt(lowest);
  // An open list's last vertex continues at its head.
  const CPointD next = polygon->GetAt(lowest + 1 < count ? lowest + 1 : 0);
  // Lowest 0 takes count − 2 because the last vertex repeats the first.
  const CPointD prev = polygon->GetAt(lowest == 0 ? count - 2 : lowest - 1);
  const double a1 = std::atan2(next.y - v.y, next.x - v.x);
  const double a2 = std::atan2(prev.y - v.y, prev.x - v.x);
  // Both edges at the lowest vertex point upward; a smaller angle for the next edge means a left
  // turn: next (1, 1) at π/4, prev (−1, 1) at 3π/4 gives 1.
  return a1 < a2 ? 1 : 0;
}

int PointInPointList(double px, double py, int reverse, const CPointList* polygon) {
  if (polygon == nullptr || polygon->GetCount() == 0) return 2;
  const int count = polygon->GetCount();
  const auto vertex = [&](int step) { return polygon->GetAt(reverse == 0 ? step : count - 1 - step); };
  double sum = 0;
  CPointD previous = vertex(0);
  for (int i = 1; i < count; ++i) {
    const CPointD current = vertex(i);
    // Each term is the previous angle minus the current one, so a clockwise walk around the point
    // sums to +2π; hence callers reverse a counter-clockwise polygon.
    sum += SubtendedAngle(FullTurnAngle(previous.y - py, previous.x - px),
                          FullTurnAngle(current.y - py, current.x - px));
    previous = current;
  }
  switch (Classify(sum)) {
    case Winding::kInside: return 0;
    case Winding::kOutside: return 1;
    case Winding::kUndecided: break;
  }
  return 2;
}

int SegmentCrossesPointList(double ax, double ay, double bx, double by, const CPointList* polygon) {
  if (polygon == nullptr || polygon->GetCount() < 2) return 0;
  const int n = polygon->GetCount();
  const CPointD first = polygon->GetAt(0);
  // The last edge, from vertex n − 2 to A, is left out: it always meets the new edge at A.
  for (int i = 0; i + 2 < n; ++i) {
    const CPointD v = polygon->GetAt(i);
    const CPointD w = polygon->GetAt(i + 1);
    double x = 0;
    double y = 0;
    if (IntersectSegments(ax, ay, bx, by, v.x, v.y, w.x, w.y, x, y) != 0) continue;
    const bool closesOnFirst = Near(bx, by, first) && Near(x, y, first);
    if (!closesOnFirst) return 1;
  }
  // B on the vertex before A folds the new edge back along the last one.
  return Near(bx, by, polygon->GetAt(n - 2)) ? 1 : 0;
}

int CombSort11(int* a, int* b, int& count) {
  const int n = count;
  if (n <= 0) return n;
  const auto greater = [&](int j, int k) { return a[j] > a[k] || (a[j] == a[k] && b[j] > b[k]); };
  int gap = n;
  int swaps = 0;
  do {
    // The gap shrinks by 1.3 each pass, 9 and 10 become 11, and gap-1 passes repeat until one
    // swaps nothing.
    gap = static_cast<int>(gap / 1.3);
    if (gap < 1) gap = 1;
    if (gap == 9 || gap == 10) gap = 11;
    swaps = 0;
    for (int j = 0; j < n - gap; ++j) {
      const int k = j + gap;
      if (greater(j, k)) {
        std::swap(a[j], a[k]);
        std::swap(b[j], b[k]);
        ++swaps;
      }
    }
  } while (gap != 1 || swaps != 0);

  // Sorted, repeats are adjacent: (2, 1), (1, 5), (2, 1) sorts to (1, 5), (2, 1), (2, 1) and keeps
  // 2.
  int m = 1;
  for (int j = 1; j < n; ++j) {
    if (a[j] == a[m - 1] && b[j] == b[m - 1]) continue;
    a[m] = a[j];
    b[m] = b[j];
    ++m;
  }
  count = m;
  return m;
}

int FindPair(int pairA, int pairB, const int* a, const int* b, int count) {
  if (count <= 0) return -1;
  int lo = 0;
  int hi = count - 1;
  for (;;) {
    const int mid = (lo + hi) / 2;
    // With the range down to one entry, mid is returned whether or not it matches.
    if ((a[mid] == pairA && b[mid] == pairB) || lo >= hi) return mid;
    const bool midGreater = a[mid] > pairA || (a[mid] == pairA && b[mid] > pairB);
    if (midGreater)
      hi = (hi == mid) ? mid - 1 : mid;
    else
      lo = (lo == mid) ? mid + 1 : mid;
  }
}
