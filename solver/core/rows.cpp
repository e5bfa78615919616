#include "solver/core/rows.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace brel::solver {
namespace {

constexpr int kMostThreads = 256;

// Workers that sleep between passes. A pass is published by bumping
// `generation_`; each worker takes its block by its own number and counts
// `pending_` down; the caller waits for zero. Waiting spins briefly (a time
// step's passes follow each other closely) and then sleeps, so a busy machine
// loses no core to spinning.
class RowWorkers {
 public:
  ~RowWorkers() {
    stop_.store(true);
    generation_.fetch_add(1);
    generation_.notify_all();
    for (std::thread& t : threads_) t.join();
  }

  void Run(int threads, int first, int last, RowBlock block, void* context) {
    std::lock_guard lock(runMutex_);
    while (static_cast<int>(threads_.size()) < threads - 1) {
      const int number = static_cast<int>(threads_.size()) + 1;
      threads_.emplace_back([this, number, seen = generation_.load()] { Work(number, seen); });
    }
    // Every worker answers every pass (those without a block at once), so
    // none is still reading this pass when the next one is written.
    first_ = first;
    last_ = last;
    blocks_ = std::min(threads, last - first + 1);
    block_ = block;
    context_ = context;
    pending_.store(static_cast<int>(threads_.size()));
    generation_.fetch_add(1);
    generation_.notify_all();
    RunBlock(0);
    for (int spin = 0; pending_.load() != 0 && spin < kSpins; ++spin) std::this_thread::yield();
    for (int left = pending_.load(); left != 0; left = pending_.load()) pending_.wait(left);
  }

 private:
  static constexpr int kSpins = 64;

  void RunBlock(int number) {
    const std::int64_t n = last_ - first_ + 1;
    const int lo = first_ + static_cast<int>(n * number / blocks_);
    const int hi = first_ + static_cast<int>(n * (number + 1) / blocks_) - 1;
    if (lo <= hi) block_(context_, lo, hi);
  }

  void Work(int number, std::uint32_t seen) {
    for (;;) {
      for (int spin = 0; generation_.load() == seen && spin < kSpins; ++spin) std::this_thread::yield();
      generation_.wait(seen);
      seen = generation_.load();
      if (stop_.load()) return;
      if (number < blocks_) RunBlock(number);
      if (pending_.fetch_sub(1) == 1) pending_.notify_one();
    }
  }

  std::mutex runMutex_;
  std::vector<std::thread> threads_;
  std::atomic<std::uint32_t> generation_{0};
  std::atomic<int> pending_{0};
  std::atomic<bool> stop_{false};
  // The pass being run; written before `generation_` moves on.
  int first_ = 0, last_ = -1, blocks_ = 1;
  RowBlock block_ = nullptr;
  void* context_ = nullptr;
};

}  // namespace

void RunRowBlocks(int threads, int first, int last, RowBlock block, void* context) {
  static RowWorkers workers;
  workers.Run(threads, first, last, block, context);
}

int SolverThreadCount() {
  if (const char* text = std::getenv("BREL_SOLVER_THREADS")) {
    int count = 0;
    const char* end = text + std::strlen(text);
    const auto [rest, error] = std::from_chars(text, end, count);
    if (error == std::errc() && rest == end && count >= 1 && count <= kMostThreads) return count;
  }
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : static_cast<int>(std::min<unsigned>(cores, kMostThreads));
}

}  // namespace brel::solver
