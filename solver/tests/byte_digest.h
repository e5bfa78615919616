// FNV-1a over the bytes of solver arrays and values, for the guards that pin
// a run's results bit for bit.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "solver/core/work_array.h"

namespace brel::solver::testing {

class Digest {
 public:
  // The elements (lo1..hi1, lo2..hi2) of a two-index array, rows in order.
  template <typename T>
  void Add(const WorkArray<T>& a, int lo1, int hi1, int lo2, int hi2) {
    for (int i = lo1; i <= hi1; ++i)
      for (int j = lo2; j <= hi2; ++j) {
        const T v = a(i, j);
        Bytes(&v, sizeof v);
      }
  }
  void Add(float value) { Bytes(&value, sizeof value); }
  void Add(std::string_view bytes) { Bytes(bytes.data(), bytes.size()); }
  std::uint64_t value() const { return h_; }

 private:
  void Bytes(const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t k = 0; k < n; ++k) h_ = (h_ ^ b[k]) * 0x100000001b3ull;
  }
  std::uint64_t h_ = 0xcbf29ce484222325ull;
};

// The digest a run of a wave from `direction` degrees must give.
struct DirectionDigest {
  float direction;
  std::uint64_t digest;
};

// Checks every case on each thread count: `run(direction, threads)` is the
// digest of that run.
template <typename Run>
void ExpectDigests(std::initializer_list<DirectionDigest> cases, std::initializer_list<int> threadCounts, Run run) {
  for (const DirectionDigest& c : cases)
    for (const int threads : threadCounts) {
      SCOPED_TRACE(::testing::Message() << c.direction << " degrees, " << threads << " threads");
      EXPECT_EQ(run(c.direction, threads), c.digest);
    }
}

}  // namespace brel::solver::testing
