#include "main/model/content_stamp.h"

#include <atomic>

std::uint64_t ContentStamp::NewOwner() {
  // Objects are made on the computation's thread as well as on the window's.
  static std::atomic<std::uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}
