// A private folder for the scratch files of a benchmark or a fuzz target: made
// in the temporary folder under a fresh name that no other run can hold
// (mkdtemp, readable by this user only) and removed with everything in it when
// the object goes. Fixed names in /tmp let two runs trample each other's files,
// and folders nobody removed piled up there.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace brel::testing {

class ScratchFolder {
 public:
  // `prefix` names the folder's owner: prefix-XXXXXX.
  explicit ScratchFolder(const std::string& prefix) {
    std::string name = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(name.data()) == nullptr) throw std::runtime_error("cannot make a scratch folder " + name);
    path_ = name;
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace brel::testing
