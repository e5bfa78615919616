// The result table (.kka): what a solver library writes at a normal end and
// the main program takes in. Text, one record a line, CR LF ends, rows in the
// order of the solver input's grid (rows from the top).
//
// Layout 0 has one record per grid node; each field stands after two blanks:
//   columns  3-18  x, m (the row's distance from the first row)
//           21-36  y, m (the column's distance from the first column)
//           39-46  the bed: minus the depth in water, 0 elsewhere
//           49-55  the ratio of the wave height to the incident height
//           58-64  the wave height, m
//           67-76  the wave direction, degrees
// The last three the run computed; what lies before them it only copied.
// Layout 1 has one record per block of 2 x 2 cells (height and direction),
// then one per block with the block means of four further fields.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// One field of a layout-0 record: its first column (0-based), width and decimals.
struct KkaField {
  std::size_t at, width;
  int decimals;
};
inline constexpr KkaField kKkaX{2, 16, 3}, kKkaY{20, 16, 3}, kKkaBed{38, 8, 3}, kKkaRatio{48, 7, 4},
    kKkaHeight{57, 7, 4}, kKkaDirection{66, 10, 4};
// Where a record's computed values begin.
inline constexpr std::size_t kKkaComputedColumn = kKkaBed.at + kKkaBed.width;

// The values of one layout-0 record.
struct KkaCell {
  float x, y, bed, ratio, height, direction;
};

// The records of the table. A computed value that is no number or does not
// fit its field is written as asterisks and makes `fits` false (it is left as
// it is otherwise): such a table is that of a diverged computation.
std::string KkaCellRecord(const KkaCell& cell, bool& fits);
// Layout 1: the block's height and direction, and its means of four fields.
std::string KkaBlockRecord(int blockI, int blockJ, float height, float direction, bool& fits);
std::string KkaBlockMeansRecord(int blockI, int blockJ, const std::array<float, 4>& means, bool& fits);

enum class TableRead {
  Missing,    // no regular file under the name, or one too large for the grid
  Read,       // one well-formed record per grid node
  OtherGrid,  // records at other places, or another count of them
  Diverged,   // a computed value that is no finite number, or asterisks
  NoTable,    // a line whose coordinates or ratio are no numbers
};

// The wave-height ratios of a layout-0 table of a grid of `rows` x `columns`
// nodes at `pitch` in grid order, rows from the top, when the table holds
// exactly one well-formed record per grid node. A value no single-precision
// result can be ("nan", "inf", or beyond the float range) counts as diverged.
// Only a regular file under the table's own name is read (a FIFO would hold
// the caller for ever; a link leads to a file that is not the run's).
TableRead ReadResultTable(const std::filesystem::path& file, int rows, int columns, double pitch,
                          std::vector<float>& ratios);
