// The data-set file (.pnz) that the main program writes for continuous
// computation beside the solver input: 17 text lines naming the wave model and
// the conditions of one run.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text.h"
#include "solver/param_block.h"

// Splits a line into tokens at blanks and commas; runs of separators count as one.
std::vector<std::string_view> SplitTokens(std::string_view line);

struct PnzDataSet {
  brel::Cp932String title;  // the remarks, without their quotation marks
  int solverType = 0;       // 0 regular wave, 1 height classes, other: period and direction
  // Every numeric field but the last comes from the file; the texts are unset.
  SolverParamBlock conditions = DefaultConditions();
  int continuousMark = 1;  // read, never passed on

  static SolverParamBlock DefaultConditions();
};

enum class PnzStatus { Read, CannotOpen, Malformed };

// Reads `file`: CannotOpen also for what is no regular file (a FIFO is not
// waited on) or is larger than a small file (kMaxSmallFileBytes). Every line 2 to 17 must hold its number(s): a short file or a
// token that is not a number of its field's type is Malformed, with the number
// of the first bad line (1-based) in `badLine`; `data` is then unchanged.
PnzStatus ReadPnzFile(const std::filesystem::path& file, PnzDataSet& data, int& badLine);
