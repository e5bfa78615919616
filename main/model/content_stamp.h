// A stamp of the contents of a piece of model data, so that what was drawn from
// them can be kept for as long as they stay: the stamp read twice is the same
// value exactly when the contents did not change in between. The data touches
// its stamp on every change. A new object or a copy starts a stamp of its own,
// so no two objects ever answer one value; a move hands the stamp over with the
// contents, and what is left behind starts a new one.
#pragma once

#include <cstdint>

class ContentStamp {
 public:
  struct Value {
    std::uint64_t owner = 0;    // one per object's run of changes, never handed out twice
    std::uint64_t changes = 0;  // the changes since the run began
    friend bool operator==(const Value&, const Value&) = default;
  };

  ContentStamp() : value_{NewOwner(), 0} {}
  ContentStamp(const ContentStamp&) : ContentStamp() {}
  ContentStamp& operator=(const ContentStamp&) {
    value_ = {NewOwner(), 0};
    return *this;
  }
  ContentStamp(ContentStamp&& other) noexcept : value_(other.value_) { other.value_ = {NewOwner(), 0}; }
  ContentStamp& operator=(ContentStamp&& other) noexcept {
    if (this != &other) {
      value_ = other.value_;
      other.value_ = {NewOwner(), 0};
    }
    return *this;
  }

  // The contents changed.
  void Touch() { ++value_.changes; }
  Value Get() const { return value_; }

 private:
  static std::uint64_t NewOwner();
  Value value_;
};
