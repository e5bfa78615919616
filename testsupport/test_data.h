// Where a test program finds the files it ships (tests/data beside its
// sources): BREL_TEST_DATA when set (ctest sets it), else the folder the
// program was built from. A program that finds neither fails its tests with a
// message naming the variable, never a crash.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace brel::testing {

// `variable` is BREL_TEST_DATA's value (null when unset), `built` the folder the
// program was built with.
inline std::filesystem::path ChooseTestDataDir(const char* variable, const std::filesystem::path& built) {
  if (variable != nullptr && *variable != '\0') return variable;
  if (!built.empty() && std::filesystem::is_directory(built)) return built;
  throw std::runtime_error("test data not found" + (built.empty() ? std::string() : " in " + built.string()) +
                           ": set BREL_TEST_DATA to the folder of this program's test files");
}

inline std::filesystem::path TestDataDir() {
#ifdef BREL_TEST_DATA_DIR
  return ChooseTestDataDir(std::getenv("BREL_TEST_DATA"), BREL_TEST_DATA_DIR);
#else
  return ChooseTestDataDir(std::getenv("BREL_TEST_DATA"), {});
#endif
}

// Whether the golden-file tests rewrite their reference files from what the
// code makes: BREL_REGENERATE_GOLDEN=1. Review what changed before committing.
inline bool RegenerateGolden() {
  const char* value = std::getenv("BREL_REGENERATE_GOLDEN");
  return value != nullptr && std::string(value) == "1";
}

}  // namespace brel::testing
