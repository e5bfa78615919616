// The readers of outside files, each as one function of a byte string, for the
// fuzzing harnesses (built with a libFuzzer compiler) and for the replay test that
// runs their corpus and every saved crash input in the normal and sanitizer
// builds. A target returns normally for any input; a broken promise (a file
// that loads but does not load again after a save, an unexpected exception) aborts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace brel::fuzz {

struct Target {
  const char* name;  // also the folder of its corpus and its crash inputs
  void (*run)(const std::uint8_t* data, std::size_t size);
};

const std::vector<Target>& Targets();
// The target of that name; aborts when there is none.
const Target& TargetNamed(std::string_view name);

}  // namespace brel::fuzz
