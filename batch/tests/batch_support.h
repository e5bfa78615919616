// Scratch directories, files and a recording stand-in for the solver libraries.
#pragma once

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "main/compute/solver_entries.h"
#include "platform/files.h"

namespace batch_testing {

namespace fs = std::filesystem;

// A fresh directory under the test's work directory, named after the running test.
inline fs::path ScratchDirectory() {
  const char* home = std::getenv("BREL_HOME");
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  for (char& c : name)
    if (c == '/') c = '_';
  const fs::path dir = fs::path(home ? home : "/tmp") / "scratch" / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

inline std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

// A data-set file in the main program's layout, with the wave model, the
// wave period (which tells the data sets apart in the solver calls) and the
// repetitions of each component.
inline std::string PnzText(int model, const std::string& title, const std::string& period = "8.00",
                           int repetitions = 3) {
  return "\"" + title + "\"\r\n" + std::to_string(model) +
         "\r\n"
         "    6,    9\r\n"
         "1\r\n" +
         std::string(repetitions < 10 ? 9 : 8, ' ') + std::to_string(repetitions) + "\r\n"  // 1 to 99
         "        64\r\n"
         "0\r\n"
         "      0.00\r\n"
         "      " + period + "\r\n"
         "     1.250\r\n"
         "         4\r\n"
         "     25.00\r\n"
         "      45.0,      30.0\r\n"
         "         5\r\n"
         "1\r\n"
         "    1\r\n"
         "    1\r\n";
}

// One call of a solver entry as the stand-in saw it.
struct SolverCall {
  std::string library, directory, name, startup;
  SolverParamBlock block{};
  bool tableExisted = false;  // the data set's .kka was there during the call
  std::string marker;         // the .yno's content during the call
};

// Solver entries that record their calls, answer from a queue of results (0
// when empty) and run `during` inside the call, as the user's commands arrive
// while a solver's progress box keeps the window's events flowing.
struct StubSolvers {
  static inline std::vector<SolverCall> calls;
  static inline std::deque<int> results;
  static inline std::function<void()> during;

  static void Reset() {
    calls.clear();
    results.clear();
    during = nullptr;
  }
  static SolverEntries All() { return {&Regular, &Heights, &Periods}; }

  static int Regular(const SolverParamBlock* block) { return Record("REGBREL", block); }
  static int Heights(const SolverParamBlock* block) { return Record("IRGBRELH", block); }
  static int Periods(const SolverParamBlock* block) { return Record("IRGBRELT", block); }

 private:
  static int Record(const char* library, const SolverParamBlock* block) {
    SolverCall call;
    call.library = library;
    call.directory.assign(block->dataDirectory, static_cast<std::size_t>(block->dataDirectoryLength));
    call.name.assign(block->baseName, static_cast<std::size_t>(block->baseNameLength));
    call.startup.assign(block->startupDirectory, static_cast<std::size_t>(block->startupDirectoryLength));
    call.block = *block;
    call.tableExisted = fs::exists(fs::path(call.directory) / (call.name + ".kka"));
    call.marker = ReadBytes(fs::path(call.directory) / (call.name + ".yno"));
    calls.push_back(call);
    if (during) during();
    int result = 0;
    if (!results.empty()) {
      result = results.front();
      results.pop_front();
    }
    // A normal end leaves a table, as a library's does, unless `during` wrote one.
    const fs::path table = brel::ResolveNoCase(fs::path(call.directory) / (call.name + ".kka"));
    if (result == 0 && !fs::exists(table)) WriteBytes(table, "table of " + call.name + "\r\n");
    return result;
  }
};

}  // namespace batch_testing
