#include "solver/formats/pnz_file.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "platform/text.h"

#include "solver/tests/test_support.h"

namespace {

namespace fs = std::filesystem;
using brel::solver::testing::ScratchDirectory;
using brel::solver::testing::WriteBytes;

// Every number of a data set, in the order of its lines.
auto Numbers(const PnzDataSet& d) {
  return std::make_tuple(d.solverType, d.gridRows, d.gridColumns, d.caseCount, d.repetitions, d.stepsPerPeriod,
                         d.resultLayout, d.principalDirection, d.period, d.height, d.directionDivisions, d.smax,
                         d.spreadRight, d.spreadLeft, d.splitCount, d.periodOrder, d.fullReflection, d.continuousMark);
}

PnzDataSet DataSet(int model, double period, double height, int mark) {
  PnzDataSet d;
  d.title = brel::ToCp932("港内  第2案");
  d.solverType = model;
  d.gridRows = 120, d.gridColumns = 85, d.caseCount = 1, d.repetitions = 40, d.stepsPerPeriod = 64;
  d.resultLayout = 0, d.principalDirection = 0.0, d.period = period, d.height = height;
  d.directionDivisions = 36, d.smax = 25.0, d.spreadRight = 67.5, d.spreadLeft = 22.5;
  d.splitCount = 5, d.periodOrder = 1, d.fullReflection = 1, d.continuousMark = mark;
  return d;
}

// Data sets at the precision their lines keep are written and read back to the
// same numbers and the same bytes; the run's block takes the numbers as floats.
TEST(PnzFile, DataSetsWrittenAreReadBackToTheSameNumbersAndBytes) {
  const PnzDataSet sets[] = {
      DataSet(0, 8.0, 1.5, 0),
      DataSet(1, 12.25, 0.125, 1),
      DataSet(2, 10.5, 3.25, 1),
      DataSet(7, 0.01, 99999.999, 0),  // another number still means period and direction
  };
  const fs::path file = ScratchDirectory() / "port.pnz";
  for (const PnzDataSet& written : sets) {
    const std::string text = PnzText(written);
    EXPECT_EQ(text.substr(0, PnzConditionsText(written).size()), PnzConditionsText(written));
    WriteBytes(file, text);
    PnzDataSet read;
    int badLine = 0;
    ASSERT_EQ(ReadPnzFile(file, read, badLine), PnzStatus::Read) << text;
    EXPECT_EQ(read.title, written.title);
    EXPECT_EQ(Numbers(read), Numbers(written)) << text;
    EXPECT_EQ(PnzText(read), text);
    const SolverParamBlock block = read.Conditions();
    EXPECT_EQ(block.period, static_cast<float>(written.period));
    EXPECT_EQ(block.height, static_cast<float>(written.height));
    EXPECT_EQ(block.spreadLeft, static_cast<float>(written.spreadLeft));
    EXPECT_EQ(block.splitCount, written.splitCount);
    EXPECT_EQ(block.quietEnd, 0);
  }
}

// What a line keeps of a title and of the reals: line breaks in the title
// become blanks, the reals their line's decimals.
TEST(PnzFile, WhatTheLinesKeep) {
  PnzDataSet d = DataSet(2, 7.126, 1.2344, 1);
  d.title = brel::Cp932String::FromBytes("first\r\nsecond\nthird");
  d.spreadRight = 44.96;
  const fs::path file = ScratchDirectory() / "port.pnz";
  WriteBytes(file, PnzText(d));
  PnzDataSet read;
  int badLine = 0;
  ASSERT_EQ(ReadPnzFile(file, read, badLine), PnzStatus::Read);
  EXPECT_EQ(read.title.bytes(), "first  second third");
  EXPECT_EQ(read.period, 7.13);
  EXPECT_EQ(read.height, 1.234);
  EXPECT_EQ(read.spreadRight, 45.0);
}

// A file missing a line, or with a line that is no number of its field's
// kind, is named by that line and changes nothing.
TEST(PnzFile, AMissingOrBadLineIsNamed) {
  const std::string text = PnzText(DataSet(2, 10.0, 1.0, 1));
  const fs::path file = ScratchDirectory() / "port.pnz";
  for (int line = 2; line <= 17; ++line) {
    size_t at = 0;
    for (int k = 1; k < line; ++k) at = text.find("\r\n", at) + 2;
    const size_t end = text.find("\r\n", at);
    // A real beyond the float range is bad on a real's line, and an integer's
    // line takes no real at all; no replacement: the file ends before the line.
    for (const char* replacement : {"x", "1.5e39", static_cast<const char*>(nullptr)}) {
      const std::string changed =
          replacement ? text.substr(0, at) + replacement + text.substr(end) : text.substr(0, at);
      WriteBytes(file, changed);
      PnzDataSet read = DataSet(0, 1.0, 1.0, 0);
      const PnzDataSet before = read;
      int badLine = 0;
      const std::string said = std::to_string(line) + " " + (replacement ? replacement : "(ends)");
      ASSERT_EQ(ReadPnzFile(file, read, badLine), PnzStatus::Malformed) << said;
      EXPECT_EQ(badLine, line) << said;
      EXPECT_EQ(Numbers(read), Numbers(before));
    }
  }
}

}  // namespace
