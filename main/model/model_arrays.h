// Arrays of the model classes whose element count is a member of its own: the
// count says which elements are valid, the allocation which exist. Accessors go
// through these helpers, so a count set ahead of its allocation (or a stale one)
// never reaches memory that is not there.
#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <limits>
#include <vector>

// Element i when 0 <= i < count and the array holds it, else null.
template <class T>
T* CountedElement(std::vector<T>& values, int count, int i) {
  if (i < 0 || i >= count || static_cast<std::size_t>(i) >= values.size()) return nullptr;
  return &values[static_cast<std::size_t>(i)];
}
template <class T>
const T* CountedElement(const std::vector<T>& values, int count, int i) {
  return CountedElement(const_cast<std::vector<T>&>(values), count, i);
}

// The value of element i (see CountedElement), else `fallback`.
template <class T>
T CountedValue(const std::vector<T>& values, int count, int i, T fallback) {
  const T* v = CountedElement(values, count, i);
  return v ? *v : fallback;
}

// Stores the value into element i when it is valid (see CountedElement).
template <class T>
void SetCountedValue(std::vector<T>& values, int count, int i, const T& value) {
  if (T* v = CountedElement(values, count, i)) *v = value;
}

// The first min(count, size) elements.
template <class T>
std::span<T> CountedPrefix(std::vector<T>& values, int count) {
  return std::span<T>(values).first(std::min(static_cast<std::size_t>(std::max(count, 0)), values.size()));
}
template <class T>
std::span<const T> CountedPrefix(const std::vector<T>& values, int count) {
  return std::span<const T>(values).first(std::min(static_cast<std::size_t>(std::max(count, 0)), values.size()));
}

// Replaces the array by `count` copies of `fill`; nothing happens for a count of
// 0 or less.
template <class T>
void AllocateCounted(std::vector<T>& values, int count, const T& fill) {
  if (count > 0) values.assign(static_cast<std::size_t>(count), fill);
}

// Grows an array from oldCount to newCount entries, keeping the first oldCount (as
// far as they exist); the rest start as `fill`.
template <class T>
void GrowCounted(std::vector<T>& values, int oldCount, int newCount, const T& fill) {
  const std::size_t kept = std::min(static_cast<std::size_t>(std::max(oldCount, 0)), values.size());
  values.resize(kept);
  values.resize(static_cast<std::size_t>(std::max(newCount, 0)), fill);
}

template <class T>
void FreeCounted(std::vector<T>& values) {
  values.clear();
  values.shrink_to_fit();
}

// A rows x columns grid, row by row in one allocation.
template <class T>
class GridArray {
 public:
  // Replaces the contents by rows x columns cells holding `fill`; nothing happens
  // when either is not positive.
  void Allocate(int rows, int columns, T fill) {
    if (rows <= 0 || columns <= 0) return;
    rows_ = rows;
    columns_ = columns;
    cells_.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns), fill);
  }

  void Free() {
    rows_ = 0;
    columns_ = 0;
    FreeCounted(cells_);
  }

  bool IsAllocated() const { return !cells_.empty(); }

  // The cell, or null outside the allocated grid.
  T* At(int row, int column) {
    if (row < 0 || row >= rows_ || column < 0 || column >= columns_) return nullptr;
    return &cells_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(column)];
  }
  const T* At(int row, int column) const { return const_cast<GridArray*>(this)->At(row, column); }

 private:
  int rows_ = 0;
  int columns_ = 0;
  std::vector<T> cells_;
};

// a + b held to the int range (counts and capacities grown by steps from a file).
inline int SaturatingAdd(int a, int b) {
  const long long sum = static_cast<long long>(a) + b;
  if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(sum);
}
