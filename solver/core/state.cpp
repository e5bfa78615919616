/*
 * Holds the one solver state and the work arrays of a run. A single table lists every array with
 * its index shape and whether it is zeroed per component. Reservation, the memory estimate,
 * release and clearing all walk that table, so an array added to it is handled by all four.
 * ReserveWorkArrays must come before CLEARWORKARRAYS; clearing reads each array's reserved count.
 */
#include "solver/core/state.h"

#include <algorithm>
#include <variant>

#include "solver/core/row_workers.h"

namespace brel::solver {

// A function-local static, so the whole process shares one state, built on the first call.
SolverState& ModuleState() {
  static SolverState state;
  return state;
}

namespace {

// The index ranges each shape reserves. ReserveShape and Elements both switch on it, so a new
// shape must be added to both. Otherwise its reservation fails and its size counts as zero.
enum class Shape {
  Cell,            // 0..NXA by 0..NYA
  Face,            // 1..NXA by 1..NYA
  Row,             // 1..NYA
  RowFromZero,     // 0..NYA
  ColumnFromZero,  // 0..NXA
  Class,           // 0..NXA by 0..NYA by 0..N
  DirectionTable,  // 0..NXA by 0..NYA by 0..D; reserved only when D is given
  ClassList,       // 0..N
};

// A variant of pointers to members lets one table cover float, int and mask arrays.
// clearedPerComponent picks those CLEARWORKARRAYS zeroes.
struct ArrayEntry {
  std::variant<FloatArray SolverState::*, IntArray SolverState::*, MaskArray SolverState::*> array;
  Shape shape;
  bool clearedPerComponent;
};

// The order of reservation.
const ArrayEntry kArrays[] = {
    {&SolverState::CALGRID, Shape::Cell, false},
    {&SolverState::XCELL, Shape::Cell, true},
    {&SolverState::YCELL, Shape::Cell, true},
    {&SolverState::ZCELL, Shape::Cell, true},
    {&SolverState::XFACEX, Shape::Face, true},
    {&SolverState::XFACEY, Shape::Face, true},
    {&SolverState::XFACEZ, Shape::Face, true},
    {&SolverState::YFACEX, Shape::Face, true},
    {&SolverState::YFACEY, Shape::Face, true},
    {&SolverState::YFACEZ, Shape::Face, true},
    {&SolverState::WAVELEN, Shape::Cell, true},
    {&SolverState::WAVELENX, Shape::Face, true},
    {&SolverState::WAVELENY, Shape::Face, true},
    {&SolverState::SLOPEX, Shape::Cell, true},
    {&SolverState::SLOPEY, Shape::Cell, true},
    {&SolverState::NCELL, Shape::Cell, true},
    {&SolverState::CCELL, Shape::Cell, true},
    {&SolverState::NXFACE, Shape::Face, true},
    {&SolverState::NYFACE, Shape::Face, true},
    {&SolverState::QXOLD, Shape::Face, true},
    {&SolverState::QXNEW, Shape::Face, true},
    {&SolverState::QXAMP, Shape::Face, true},
    {&SolverState::QXPHASE, Shape::Face, true},
    {&SolverState::QYOLD, Shape::Face, true},
    {&SolverState::QYNEW, Shape::Face, true},
    {&SolverState::QYAMP, Shape::Face, true},
    {&SolverState::QYPHASE, Shape::Face, true},
    {&SolverState::CXFACE, Shape::Face, true},
    {&SolverState::CYFACE, Shape::Face, true},
    {&SolverState::DAMPX, Shape::Face, true},
    {&SolverState::DAMPY, Shape::Face, true},
    {&SolverState::ETAOLD, Shape::Cell, true},
    {&SolverState::ETANEW, Shape::Cell, true},
    {&SolverState::AMP, Shape::Cell, true},
    {&SolverState::PHASE, Shape::Cell, true},
    {&SolverState::ETASIN, Shape::Cell, true},
    {&SolverState::QXSIN, Shape::Face, true},
    {&SolverState::QYSIN, Shape::Face, true},
    {&SolverState::ETACOS, Shape::Cell, true},
    {&SolverState::QXCOS, Shape::Face, true},
    {&SolverState::QYCOS, Shape::Face, true},
    {&SolverState::XFACEMASK, Shape::Face, true},
    {&SolverState::YFACEMASK, Shape::Face, true},
    {&SolverState::CELLMASK, Shape::Cell, true},
    {&SolverState::XOPENCODE, Shape::Face, true},
    {&SolverState::YOPENCODE, Shape::Face, true},
    {&SolverState::WAVEDIR, Shape::Cell, true},
    {&SolverState::XBREAK, Shape::Row, true},
    {&SolverState::YBREAK, Shape::Row, true},
    {&SolverState::IBREAK, Shape::Row, true},
    {&SolverState::ROWSLOPE, Shape::RowFromZero, true},
    {&SolverState::QMAXX, Shape::Cell, true},
    {&SolverState::QMAXY, Shape::Cell, true},
    {&SolverState::EXTRA1, Shape::Face, true},
    {&SolverState::EXTRA2, Shape::Face, true},
    {&SolverState::EXTRA3, Shape::Face, true},
    {&SolverState::EXTRA4, Shape::Face, true},
    {&SolverState::EDGEH, Shape::ColumnFromZero, false},
    {&SolverState::ZOFFSET, Shape::Cell, false},
    {&SolverState::ESUM, Shape::Cell, false},
    {&SolverState::HCOMB, Shape::Cell, false},
    {&SolverState::HCLASS, Shape::Class, false},
    {&SolverState::DIRRESULT, Shape::DirectionTable, false},
    {&SolverState::HSORT, Shape::ClassList, false},
    {&SolverState::HCOUNT, Shape::Cell, false},
    {&SolverState::SLOPEALONG, Shape::Cell, false},
    {&SolverState::CRESTFACTOR, Shape::Cell, true},
};

// Cell shapes start at 0 and face shapes at 1. With NXA = 100 and NYA = 50, a Cell array holds 101
// × 51 elements and a Face array 100 × 50. The result is Reserve's own.
template <typename T>
bool ReserveShape(WorkArray<T>& a, Shape shape, int nxa, int nya, int n) {
  switch (shape) {
    case Shape::Cell:
      return a.Reserve(0, nxa, 0, nya);
    case Shape::Face:
      return a.Reserve(1, nxa, 1, nya);
    case Shape::Row:
      return a.Reserve(1, nya);
    case Shape::RowFromZero:
      return a.Reserve(0, nya);
    case Shape::ColumnFromZero:
      return a.Reserve(0, nxa);
    case Shape::Class:
    case Shape::DirectionTable:
      return a.Reserve(0, nxa, 0, nya, 0, n);
    case Shape::ClassList:
      return a.Reserve(0, n);
  }
  // Reached only for a value outside the enum, which is refused.
  return false;
}

// Elements of an array of the shape.
double Elements(Shape shape, int nxa, int nya, int n) {
  // Counted in double so that three-extent arrays cannot overflow. A Class array with NXA = NYA =
  // 1000 and N = 250 is 1001 · 1001 · 251, about 2.5e8 elements.
  const double x = nxa, y = nya, c = n;
  switch (shape) {
    case Shape::Cell:
      return (x + 1.0) * (y + 1.0);
    case Shape::Face:
      return x * y;
    case Shape::Row:
      return y;
    case Shape::RowFromZero:
      return y + 1.0;
    case Shape::ColumnFromZero:
      return x + 1.0;
    case Shape::Class:
    case Shape::DirectionTable:
      return (x + 1.0) * (y + 1.0) * (c + 1.0);
    case Shape::ClassList:
      return c + 1.0;
  }
  return 0.0;
}

// Only the member pointer's type is used, to give the element size.
template <typename T>
double ElementBytes(WorkArray<T> SolverState::*) {
  return sizeof(T);
}

// DIRRESULT is left out for a negative direction count.
bool Skipped(const ArrayEntry& e, std::int32_t directionCount) {
  // The estimate and the reservation skip DIRRESULT together, so they agree. Release still visits
  // it.
  return e.shape == Shape::DirectionTable && directionCount < 0;
}

// The third extent of an array: the direction count for DIRRESULT, else the split count.
std::int32_t Extent(const ArrayEntry& e, std::int32_t splitCount, std::int32_t directionCount) {
  return e.shape == Shape::DirectionTable ? directionCount : splitCount;
}

}  // namespace

// Bytes of every reserved array, plus the slope memo over the interior cells, with each side less
// 10 and clamped at 0. NXA = NYA = 110 adds 100 · 100 · 16 = 160000 bytes.
float WorkArrayEstimate(std::int32_t nxa, std::int32_t nya, std::int32_t splitCount, std::int32_t directionCount) {
  double sum = 0.0;
  for (const ArrayEntry& e : kArrays) {
    if (Skipped(e, directionCount)) continue;
    const double elementBytes = std::visit([](auto member) { return ElementBytes(member); }, e.array);
    sum += elementBytes * Elements(e.shape, nxa, nya, Extent(e, splitCount, directionCount));
  }
  // The slope memo of the component's grid: four floats a cell (SetSlopes).
  const double cells = std::max(nxa - 10, 0) * static_cast<double>(std::max(nya - 10, 0));
  return static_cast<float>(sum + 4.0 * sizeof(float) * cells);
}

// memEstimate is added to, not replaced, and only when every array was reserved.
bool ReserveWorkArrays(SolverState& s, std::int32_t splitCount, float& memEstimate, std::int32_t directionCount) {
  // A run starts here: nothing of the wave-direction search carries over from
  // an earlier run in the same process.
  s.KEPTANGLE = s.KEPTFLUXX = s.KEPTFLUXY = 0.0f;
  for (const ArrayEntry& e : kArrays) {
    if (Skipped(e, directionCount)) continue;
    const std::int32_t n = Extent(e, splitCount, directionCount);
    const bool ok =
        std::visit([&](auto member) { return ReserveShape(s.*member, e.shape, s.NXA, s.NYA, n); }, e.array);
    if (!ok) {
      // On a failed reservation all arrays are released, so no half-reserved set remains. The
      // caller gets false and memEstimate is untouched.
      ReleaseWorkArrays(s);
      return false;
    }
  }
  memEstimate += WorkArrayEstimate(s.NXA, s.NYA, splitCount, directionCount);
  return true;
}

void ReleaseWorkArrays(SolverState& s) {
  // Every entry is released, DIRRESULT included, and the wave-field and slope memos are reset with
  // them.
  for (const ArrayEntry& e : kArrays) std::visit([&](auto member) { (s.*member).Release(); }, e.array);
  s.WAVEFIELDS = {};
  s.SLOPES = {};
}

// Zeroes only the arrays marked clearedPerComponent. The others (the .cal grid, offsets and result
// sums) keep their values across components.
void CLEARWORKARRAYS(SolverState& s) {
  // Piece by piece on the run's threads: the first clearing touches every
  // page of the arrays, each of which the system must then provide, and
  // several threads are given them sooner than one.
  constexpr int kPieces = 64;
  auto clear = [&](int piece) {
    for (const ArrayEntry& e : kArrays) {
      if (!e.clearedPerComponent) continue;
      std::visit(
          [&](auto member) {
            auto& a = s.*member;
            const std::size_t n = a.Count();
            // Each piece ends where the next begins, so the 64 pieces cover each array once. For n
            // = 1000, piece 0 is [0, 15) and piece 1 is [15, 31).
            std::fill(a.Data() + n * piece / kPieces, a.Data() + n * (piece + 1) / kPieces, 0);
          },
          e.array);
    }
  };
  if (s.THREADS <= 1) {
    for (int piece = 0; piece < kPieces; ++piece) clear(piece);
  } else {
    // The clear lambda travels as the untyped context. The callback casts it back to its own type
    // and clears pieces lo to hi.
    RunRowBlocks(s.THREADS, kBlocksPerThread, 0, kPieces - 1,
                 [](void* context, int lo, int hi) {
                   for (int piece = lo; piece <= hi; ++piece) (*static_cast<decltype(clear)*>(context))(piece);
                 },
                 &clear);
  }
  // Per-component state outside the table is reset here as well.
  s.OPENREFLECT.fill(0.0f);
  s.OVERLIMITDAMP.clear();
  s.OWNBREAK.clear();
}

}  // namespace brel::solver
