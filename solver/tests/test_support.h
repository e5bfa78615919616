// Scratch directories and file helpers for the solver tests.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "solver/core/state.h"
#include "solver/param_block.h"
#include "testsupport/test_data.h"

namespace brel::solver::testing {

// A fresh directory under the test's work directory, named after the running test.
inline std::filesystem::path ScratchDirectory(const std::string& suffix = "") {
  const char* home = std::getenv("BREL_HOME");
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name() + suffix;
  for (char& c : name)
    if (c == '/') c = '_';
  const std::filesystem::path dir = std::filesystem::path(home ? home : "/tmp") / "scratch" / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// A file the tests ship in their data directory (BREL_TEST_DATA).
inline std::filesystem::path TestDataFile(const std::string& name) {
  return brel::testing::TestDataDir() / name;
}

inline std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

// Reserves the work arrays of a run on a grid of `rows` x `columns` nodes.
inline bool ReserveFor(SolverState& s, int rows, int columns, int split, float* estimate = nullptr) {
  s.NXA = rows + 10;
  s.NYA = columns + 10;
  float sum = 0.0f;
  const bool ok = ReserveWorkArrays(s, split, sum);
  if (estimate) *estimate = sum;
  return ok;
}

// Names a data set in a block: data directory, base name and start-up
// directory with their lengths. The strings must outlive the block's use.
inline void NameDataSet(SolverParamBlock& b, const std::string& dataDir, const std::string& base,
                        const std::string& startupDir) {
  b.dataDirectory = dataDir.c_str();
  b.dataDirectoryLength = static_cast<int>(dataDir.size());
  b.baseName = base.c_str();
  b.baseNameLength = static_cast<int>(base.size());
  b.startupDirectory = startupDir.c_str();
  b.startupDirectoryLength = static_cast<int>(startupDir.size());
}

// The lines of a CR LF file, without their line ends; a line without CR is kept with a marker.
inline std::vector<std::string> CrLfLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back("<no CR LF>" + bytes.substr(start));
      break;
    }
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

}  // namespace brel::solver::testing
