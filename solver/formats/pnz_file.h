// The data-set file (.pnz) that the main program writes beside the solver
// input: 17 text lines, CR LF ends, naming the wave model and the conditions
// of one run. The batch runner and the solver host read it; the main program
// also computes with the very numbers it writes (Conditions), and a result
// marker's digest reads its lines 2 to 16 (solver/result_files.h).
//
//   1  the remarks between double quotation marks
//   2  the wave model (%d)
//   3  rows, columns (%5d,%5d)
//   4  the case count (1)
//   5  the repetitions (%10d)
//   6  the steps a period (%10d)
//   7  the result layout (0)
//   8  the principal direction (%10.2f)
//   9  the period (%10.2f)
//  10  the height (%10.3f)
//  11  the direction divisions (%10d)
//  12  smax (%10.2f)
//  13  the spread to the right, to the left (%10.1f,%10.1f)
//  14  the split count (%10d)
//  15  the period order (%d)
//  16  full reflection (%5d)
//  17  1 when made for continuous computation, else 0 (%5d)
// A reader takes the tokens of each line between blanks and commas.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text.h"
#include "solver/param_block.h"

// Splits a line into tokens at blanks and commas; runs of separators count as one.
std::vector<std::string_view> SplitTokens(std::string_view line);

// A data set's lines, the reals in the precision the main program keeps them.
struct PnzDataSet {
  brel::Cp932String title;  // the remarks, without their quotation marks
  std::int32_t solverType = 0;  // 0 regular wave, 1 height classes, other: period and direction
  std::int32_t gridRows = 1, gridColumns = 1, caseCount = 1, repetitions = 1, stepsPerPeriod = 1, resultLayout = 0;
  double principalDirection = 0.0, period = 0.0, height = 0.0;
  std::int32_t directionDivisions = 20;
  double smax = 75.0, spreadRight = 90.0, spreadLeft = 90.0;
  std::int32_t splitCount = 100, periodOrder = 0, fullReflection = 0;
  std::int32_t continuousMark = 1;  // never passed on

  // The conditions for a library's entry: every number of lines 2 to 16 (the
  // reals as floats); the paths unset, quietEnd 0.
  SolverParamBlock Conditions() const;
};

// The file's text, and its first 16 lines alone (what says whether two data
// sets compute the same). Line breaks in the title would shift every later
// line, so they are written as blanks.
std::string PnzText(const PnzDataSet& data);
std::string PnzConditionsText(const PnzDataSet& data);

enum class PnzStatus { Read, CannotOpen, Malformed };

// Reads `file`: CannotOpen also for what is no regular file (a FIFO is not
// waited on) or is larger than a small file (kMaxSmallFileBytes). Every line 2
// to 17 must hold its number(s): a short file, a token that is not a number of
// its field's type, or a real beyond the float range is Malformed, with the
// number of the first bad line (1-based) in `badLine`; `data` is then unchanged.
PnzStatus ReadPnzFile(const std::filesystem::path& file, PnzDataSet& data, int& badLine);
