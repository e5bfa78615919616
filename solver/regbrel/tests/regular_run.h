// A data set for the regular-wave runs: a .cal written as the main program
// writes it, a parameter block for it, and the result table read back with
// every field checked against its columns.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/numbers.h"
#include "platform/ui.h"
#include "solver/core/state.h"
#include "solver/formats/cal_file.h"
#include "solver/param_block.h"
#include "solver/regbrel/regular_wave.h"
#include "solver/tests/scratch_run.h"

namespace brel::solver::testing {

// One per-cell record of the result table.
struct CellRecord {
  double x, y, depth, ratio, height, direction;
};

// A numeric field of `width` columns at `start`: right-aligned, nothing else in it.
inline double FieldValue(const std::string& record, std::size_t start, std::size_t width) {
  const std::string field = record.substr(start, width);
  EXPECT_NE(field.back(), ' ') << "right-aligned: [" << field << "]";
  double value = 0.0;
  EXPECT_TRUE(ParseDouble(field, value)) << "[" << field << "]";
  return value;
}

// Reads the per-cell table: 2 blanks before each of the six fields of 16, 16,
// 8, 7, 7 and 10 columns, CR LF line ends.
inline std::vector<CellRecord> ReadCellTable(const std::filesystem::path& file) {
  std::vector<CellRecord> table;
  for (const std::string& r : CrLfLines(ReadBytes(file))) {
    EXPECT_EQ(r.size(), 76u) << r;
    if (r.size() != 76u) continue;
    for (const std::size_t blank : {0, 1, 18, 19, 36, 37, 46, 47, 55, 56, 64, 65}) EXPECT_EQ(r[blank], ' ') << r;
    table.push_back({FieldValue(r, 2, 16), FieldValue(r, 20, 16), FieldValue(r, 38, 8), FieldValue(r, 48, 7),
                     FieldValue(r, 57, 7), FieldValue(r, 66, 10)});
  }
  return table;
}

// The regular-wave run of the data set: 8 x 10 cells of 10 m on 10 m, an 8 s,
// 1 m wave, 10 periods of 40 steps.
struct RegularRun : ScratchRun {
  void SetUp() override {
    ScratchRun::SetUp();
    block.caseCount = 1;
    block.repetitions = 10;
    block.stepsPerPeriod = 40;
    block.resultLayout = 0;
    block.principalDirection = 0.0f;
    block.period = 8.0f;
    block.height = 1.0f;
    block.quietEnd = 1;
    Flat(8, 10, 10.0);
  }

  // The .cal as the main program writes it; the block gets the same counts.
  void WriteCal(int rows, int columns, double dx, double dy, double period, double height,
                const std::function<double(int, int)>& node, const std::string& name = "harbour1.cal") {
    std::vector<double> nodes;
    for (int i = 1; i <= rows; ++i)
      for (int j = 1; j <= columns; ++j) nodes.push_back(node(i, j));
    WriteBytes(data / name, CalText({rows, columns, dx, dy, period, height}, nodes));
    block.gridRows = rows;
    block.gridColumns = columns;
  }
  // A grid of `depth` metres of water on 10 m, with an 8 s, 1 m wave.
  void Flat(int rows, int columns, double depth) {
    WriteCal(rows, columns, 10.0, 10.0, 8.0, 1.0, [=](int, int) { return depth; });
  }

  int Run() { return RunRegularWaveComputation(state, block); }
  std::vector<CellRecord> Table() { return ReadCellTable(data / "harbour1.kka"); }
};

}  // namespace brel::solver::testing
