// Every seed and every saved crash input of every fuzz target, run once. A crash
// input that once broke a reader stays here as that reader's regression test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/fuzz_targets.h"

namespace {

namespace fs = std::filesystem;

// Runs every regular file in `dir` through `target`; returns how many ran.
int Replay(const brel::fuzz::Target& target, const fs::path& dir) {
  if (!fs::is_directory(dir)) return 0;
  int inputs = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    SCOPED_TRACE(entry.path().string());
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    target.run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    ++inputs;
  }
  return inputs;
}

// Each target has seeds of its own: a target whose seed folder is missing or
// named otherwise would replay nothing and pass unnoticed.
TEST(FuzzReplay, EverySeedAndSavedCrashInputRunsThrough) {
  const fs::path root = FUZZ_SOURCE_DIR;
  for (const brel::fuzz::Target& target : brel::fuzz::Targets()) {
    EXPECT_GT(Replay(target, root / "corpus" / target.name), 0) << "no seed for " << target.name;
    Replay(target, root / "crashes" / target.name);
  }
}

}  // namespace
