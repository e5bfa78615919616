// A work array of the solver: one contiguous allocation, indexed with the
// bounds a run gives it (cells from 0, faces from 1). The last index is the
// contiguous one, so loops run the first index outer and the last inner.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

#include <sys/mman.h>

namespace brel::solver {

// An array of 2 MiB or more starts on a 2 MiB boundary and asks the system
// for pages of that size: a time step streams some twenty arrays at once, and
// with 4 KiB pages each stream needs a new address translation (slow in a
// virtual machine) every 4 KiB, where the caches also stop fetching ahead.
inline constexpr std::size_t kLargePage = std::size_t{2} << 20;

template <typename T>
class WorkArray {
 public:
  // Bounds are inclusive. Refuses (returns false, reserves nothing) a negative
  // extent, a size above 32-bit byte counts or memory the system will not give.
  bool Reserve(int lo1, int hi1) { return ReserveExtents(lo1, hi1, 0, 0, 0, 0); }
  bool Reserve(int lo1, int hi1, int lo2, int hi2) { return ReserveExtents(lo1, hi1, lo2, hi2, 0, 0); }
  bool Reserve(int lo1, int hi1, int lo2, int hi2, int lo3, int hi3) {
    return ReserveExtents(lo1, hi1, lo2, hi2, lo3, hi3);
  }
  void Release() {
    data_.reset();
    count_ = 0;
  }
  bool Reserved() const { return data_ != nullptr; }
  std::size_t Count() const { return count_; }
  T* Data() { return data_.get(); }
  const T* Data() const { return data_.get(); }
  void Fill(T value) {
    for (std::size_t k = 0; k < count_; ++k) data_[k] = value;
  }

  int Lower(int dim) const { return lo_[dim]; }
  int Upper(int dim) const { return lo_[dim] + n_[dim] - 1; }

  T& operator()(int i) { return data_[Offset(i)]; }
  T operator()(int i) const { return data_[Offset(i)]; }
  T& operator()(int i, int j) { return data_[Offset(i, j)]; }
  T operator()(int i, int j) const { return data_[Offset(i, j)]; }
  T& operator()(int i, int j, int k) { return data_[Offset(i, j, k)]; }
  T operator()(int i, int j, int k) const { return data_[Offset(i, j, k)]; }
  // Where element (i, j) of a read-only array lies, for a pass along its last index.
  const T* At(int i, int j) const { return data_.get() + Offset(i, j); }

 private:
  bool ReserveExtents(int lo1, int hi1, int lo2, int hi2, int lo3, int hi3) {
    Release();
    const std::int64_t n1 = std::int64_t{hi1} - lo1 + 1;
    const std::int64_t n2 = std::int64_t{hi2} - lo2 + 1;
    const std::int64_t n3 = std::int64_t{hi3} - lo3 + 1;
    if (n1 < 1 || n2 < 1 || n3 < 1) return false;
    const std::int64_t count = n1 * n2 * n3;  // each factor is below 2^32
    if (count > std::int64_t{UINT32_MAX} / std::int64_t{sizeof(T)}) return false;
    const std::size_t bytes = static_cast<std::size_t>(count) * sizeof(T);
    const std::align_val_t align{bytes >= kLargePage ? kLargePage : alignof(std::max_align_t)};
    data_ = std::unique_ptr<T[], Free>(static_cast<T*>(::operator new(bytes, align, std::nothrow)), Free{align});
    if (!data_) return false;
    if (bytes >= kLargePage) madvise(data_.get(), bytes, MADV_HUGEPAGE);  // a hint: refused, the array stays as it is
    count_ = static_cast<std::size_t>(count);
    lo_[0] = lo1;
    lo_[1] = lo2;
    lo_[2] = lo3;
    n_[0] = static_cast<int>(n1);
    n_[1] = static_cast<int>(n2);
    n_[2] = static_cast<int>(n3);
    stride_[0] = n2 * n3;
    stride_[1] = n3;
    before_[2] = lo1 * stride_[0] + lo2 * stride_[1] + lo3;
    before_[1] = before_[2] - lo3;
    before_[0] = before_[1] - lo2 * stride_[1];
    return true;
  }

  // The offset of element (i, j, k) (j and k the lower bounds where not
  // given): the element's own i·n2·n3 + j·n3 + k less that of the first
  // element, worked out once (an access reads two strides and an offset).
  std::ptrdiff_t Offset(int i) const {
    Check(i, lo_[1], lo_[2]);
    return i * stride_[0] - before_[0];
  }
  std::ptrdiff_t Offset(int i, int j) const {
    Check(i, j, lo_[2]);
    return i * stride_[0] + j * stride_[1] - before_[1];
  }
  std::ptrdiff_t Offset(int i, int j, int k) const {
    Check(i, j, k);
    return i * stride_[0] + j * stride_[1] + k - before_[2];
  }

  void Check([[maybe_unused]] int i, [[maybe_unused]] int j, [[maybe_unused]] int k) const {
#ifdef BREL_SOLVER_BOUNDS_CHECK
    if (!data_ || i < lo_[0] || i >= lo_[0] + n_[0] || j < lo_[1] || j >= lo_[1] + n_[1] || k < lo_[2] ||
        k >= lo_[2] + n_[2]) {
      std::fprintf(stderr, "work array index (%d, %d, %d) out of bounds\n", i, j, k);
      std::abort();
    }
#endif
  }

  struct Free {
    std::align_val_t align{alignof(std::max_align_t)};
    void operator()(T* p) const { ::operator delete(p, align); }
  };

  std::unique_ptr<T[], Free> data_;
  std::size_t count_ = 0;
  int lo_[3] = {0, 0, 0};
  int n_[3] = {0, 1, 1};
  // The strides of the first two indices, and the offsets Offset takes off
  // with one, two and three indices given.
  std::ptrdiff_t stride_[2] = {1, 1};
  std::ptrdiff_t before_[3] = {0, 0, 0};
};

using FloatArray = WorkArray<float>;
using IntArray = WorkArray<std::int32_t>;
// A flag per cell or face (0 or 1), a byte each: a quarter of the memory and
// of the traffic of a 32-bit flag where whole grids of flags are read (the
// set-up, the wall and run listings, the breaking search, the preview).
using Mask = std::uint8_t;
using MaskArray = WorkArray<Mask>;

}  // namespace brel::solver
