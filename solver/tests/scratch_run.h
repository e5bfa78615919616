// The frame of a run test: a data set "harbour1" in a scratch directory with a
// start-up directory of its own (CALC.DAT "0"), a block naming both, a solver
// state and the scripted UI. Fixtures add the .cal and the run conditions.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/ui.h"
#include "solver/core/state.h"
#include "solver/param_block.h"
#include "solver/tests/test_support.h"

namespace brel::solver::testing {

// The conditions of the small test runs: 2 periods of 64 steps of 10 s waves of
// 1.5 m, three components over +-45 degrees, quiet end.
inline void SetSmallRunConditions(SolverParamBlock& block, int rows, int columns) {
  block.gridRows = rows;
  block.gridColumns = columns;
  block.caseCount = 1;
  block.repetitions = 2;
  block.stepsPerPeriod = 64;
  block.resultLayout = 0;
  block.principalDirection = 0.0f;
  block.period = 10.0f;
  block.height = 1.5f;
  block.directionDivisions = 3;
  block.smax = 25.0f;
  block.spreadRight = 45.0f;
  block.spreadLeft = 45.0f;
  block.splitCount = 3;
  block.periodOrder = 0;
  block.fullReflection = 0;
  block.quietEnd = 1;
}

struct ScratchRun : ::testing::Test {
  std::filesystem::path root, data, home;
  std::string dataDir, base = "harbour1", homeDir;
  SolverParamBlock block{};
  SolverState state;
  ScriptedUi ui;

  void SetUp() override {
    root = ScratchDirectory();
    data = root / "data";
    home = root / "home";
    std::filesystem::create_directories(data);
    std::filesystem::create_directories(home);
    dataDir = data.string() + "/";
    homeDir = home.string();
    WriteBytes(home / "CALC.DAT", "0\r\n");
    NameDataSet(block, dataDir, base, homeDir);
  }

  std::string CalcDat() { return ReadBytes(home / "CALC.DAT"); }
  bool Exists(const char* name) { return std::filesystem::exists(data / name); }
  std::vector<std::string> Messages() {
    std::vector<std::string> texts;
    for (const auto& m : ui.messages()) texts.push_back(m.text);
    return texts;
  }
};

}  // namespace brel::solver::testing
