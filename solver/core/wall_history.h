// The walls' flux history: the new flux of every listed wall's inner face,
// step by step. A wall takes its flux from it: its inner face's flux its lag
// δ earlier (modulo a period, between the two samples around t - δ
// linearly), times (1 - R)/norm (WallFlux, boundary.h).
//
// Layout: a ring of NSTEPS + 1 samples a slot (a period, and the step under
// way), two slots a listed wall cell: 2k for the x wall of WALLCELLS[k],
// 2k + 1 for its y wall (a cell with one wall leaves the other slot unused).
// The sample of step n since the walls were listed (n = 1 the first) sits at
// n mod (NSTEPS + 1); before step 1 the sea was at rest and every sample is 0.
//
// Sized once per component (ListWalls), written once a step after the step's
// boundaries (Record, Advance), read by the walls during the step (Sample).
// Its bytes, 4 · 2 · wall cells · (NSTEPS + 1), are part of the run's memory
// estimate (Bytes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace brel::solver {

class WallHistory {
 public:
  // The slots of the x and the y wall of listed wall cell k.
  static std::size_t XSlot(std::size_t k) { return 2 * k; }
  static std::size_t YSlot(std::size_t k) { return 2 * k + 1; }

  // The bytes of a history for `wallCells` listed cells and `stepsPerPeriod`
  // steps a period.
  static double Bytes(double wallCells, std::int32_t stepsPerPeriod) {
    return static_cast<double>(sizeof(float)) * 2.0 * wallCells * (static_cast<double>(stepsPerPeriod) + 1.0);
  }

  // Empties the history and sizes it for `wallCells` cells and
  // `stepsPerPeriod` steps a period, all samples 0.
  void Reset(std::size_t wallCells, std::int32_t stepsPerPeriod) {
    length_ = stepsPerPeriod + 1;
    ring_.assign(2 * wallCells * static_cast<std::size_t>(length_), 0.0f);
    steps_ = 0;
    next_ = 1 % length_;
  }

  // The most whole steps back a lag may reach and still find its later
  // sample in the ring (-1 for a history never sized).
  std::int32_t LongestLag() const { return length_ - 1; }

  bool Empty() const { return ring_.empty(); }

  // Stores the inner face's flux of the step just completed in `slot`; once
  // every slot has its value, Advance moves on to the next step.
  void Record(std::size_t slot, float flux) { ring_[slot * static_cast<std::size_t>(length_) + next_] = flux; }
  void Advance() {
    ++steps_;
    next_ = static_cast<std::size_t>((steps_ + 1) % length_);
  }

  // The flux of `slot` `back` steps before the step under way: `now` (that
  // step's own) for 0, 0 before the walls were listed.
  float Sample(std::size_t slot, int back, float now) const {
    if (back == 0) return now;
    if (back > steps_) return 0.0f;
    return ring_[slot * static_cast<std::size_t>(length_) + static_cast<std::size_t>((steps_ + 1 - back) % length_)];
  }

 private:
  std::vector<float> ring_;
  std::int32_t length_ = 0;
  std::int64_t steps_ = 0;
  std::size_t next_ = 0;  // where Record puts the sample of step steps_ + 1
};

}  // namespace brel::solver
