// The walls' level history: the water level of every listed wall cell, step
// by step. A wall takes its flux from its cell's level a lag δ earlier, less
// than a quarter period (WallFlux, boundary.h), between the two samples
// around t - δ linearly.
//
// Layout: a ring of NSTEPS/4 + 2 samples a slot, one slot a listed wall cell
// (WALLCELLS[k] in slot k): the level of the step just completed and those
// before it, back to a quarter period and a step more. The level after step
// n since the walls were listed (n = 1 the first) sits at n mod the ring's
// length; before step 1 the sea was at rest and every sample is 0.
//
// Sized once per component (ListWalls), written once a step after
// continuity (Record, Advance), read by the walls during the step (Sample).
// Its bytes, 4 · wall cells · (NSTEPS/4 + 2), are part of the run's memory
// estimate (Bytes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace brel::solver {

class WallHistory {
 public:
  // The samples a slot keeps for `stepsPerPeriod` steps a period.
  static std::int32_t Length(std::int32_t stepsPerPeriod) { return stepsPerPeriod / 4 + 2; }

  // The bytes of a history for `wallCells` listed cells and `stepsPerPeriod`
  // steps a period.
  static double Bytes(double wallCells, std::int32_t stepsPerPeriod) {
    return static_cast<double>(sizeof(float)) * wallCells * static_cast<double>(Length(stepsPerPeriod));
  }

  // Empties the history and sizes it for `wallCells` cells and
  // `stepsPerPeriod` steps a period, all samples 0.
  void Reset(std::size_t wallCells, std::int32_t stepsPerPeriod) {
    length_ = Length(stepsPerPeriod);
    ring_.assign(wallCells * static_cast<std::size_t>(length_), 0.0f);
    steps_ = 0;
  }

  // The most whole steps back a lag may reach and still find the sample one
  // step further back (negative for a history never sized).
  std::int32_t LongestLag() const { return length_ - 2; }

  bool Empty() const { return ring_.empty(); }

  // Stores the cell's level after the step just completed in `slot`; once
  // every slot has its value, Advance moves on to the next step.
  void Record(std::size_t slot, float level) { ring_[slot * static_cast<std::size_t>(length_) + Index(steps_ + 1)] = level; }
  void Advance() { ++steps_; }

  // The level of `slot` `back` steps before the one the step under way starts
  // from (0: that level itself), 0 before the walls were listed.
  float Sample(std::size_t slot, int back) const {
    if (back >= steps_) return 0.0f;
    return ring_[slot * static_cast<std::size_t>(length_) + Index(steps_ - back)];
  }

 private:
  std::size_t Index(std::int64_t step) const { return static_cast<std::size_t>(step % length_); }

  std::vector<float> ring_;
  std::int32_t length_ = 0;
  std::int64_t steps_ = 0;
};

}  // namespace brel::solver
