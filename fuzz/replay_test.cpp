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

TEST(FuzzReplay, EverySeedAndSavedCrashInputRunsThrough) {
  const fs::path root = FUZZ_SOURCE_DIR;
  int inputs = 0;
  for (const brel::fuzz::Target& target : brel::fuzz::Targets()) {
    for (const char* kind : {"corpus", "crashes"}) {
      const fs::path dir = root / kind / target.name;
      if (!fs::is_directory(dir)) continue;
      for (const auto& entry : fs::directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue;
        SCOPED_TRACE(entry.path().string());
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        target.run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        ++inputs;
      }
    }
  }
  EXPECT_GT(inputs, 0);
}

}  // namespace
