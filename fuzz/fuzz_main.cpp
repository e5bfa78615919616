// The libFuzzer entry of one target, named at compile time.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const brel::fuzz::Target& target = brel::fuzz::TargetNamed(BREL_FUZZ_TARGET);
  target.run(data, size);
  return 0;
}
