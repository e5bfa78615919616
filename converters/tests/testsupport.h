// Helpers shared by the converter tests.
#pragma once

#include <filesystem>
#include <string>

namespace brel::conv::testing {

std::filesystem::path DataDir();
std::string ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const std::string& bytes);
// The count of entries in `dir`.
int EntryCount(const std::filesystem::path& dir);

// A scratch directory, named after the running test, made current for the test
// as the main program makes its start-up directory current for a converter.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return dir_; }

 private:
  std::filesystem::path dir_, previous_;
};

}  // namespace brel::conv::testing
