#include "solver/core/rows.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace brel::solver {
namespace {

constexpr int kMostThreads = 256;

// The passes of a time step follow each other within microseconds: a thread
// that waits for the next one (or for the blocks of the others) first watches
// it for this long before it sleeps, which saves the wake-up of a sleeping
// thread on every pass.
constexpr auto kWatch = std::chrono::microseconds(100);

inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#else
  std::this_thread::yield();
#endif
}

// Waits until `value` no longer holds `old` and returns what it holds then.
template <class T>
T AwaitChange(const std::atomic<T>& value, T old) {
  const auto until = std::chrono::steady_clock::now() + kWatch;
  for (unsigned n = 1;; ++n) {
    const T now = value.load();
    if (now != old) return now;
    if (n % 64 == 0 && std::chrono::steady_clock::now() > until) break;
    CpuRelax();
  }
  for (T now = value.load();; now = value.load()) {
    if (now != old) return now;
    value.wait(old);
  }
}

// Workers that wait between passes. A pass splits its rows into blocks, a
// few per thread, and gives each thread (the caller is thread 0) a queue of
// neighbouring blocks: a thread takes the blocks of its own queue first, so
// the same rows come back to the same core pass after pass and stay in its
// cache, and then helps with the queues of the others, so a worker the
// system has not scheduled yet holds nobody up (each row is computed alike
// whoever takes it). A queue's counter carries the pass number in its high
// half: a worker that wakes late cannot take a block of a pass it has not read.
class RowWorkers {
 public:
  ~RowWorkers() { Stop(); }

  // Ends every worker; the next pass starts new ones.
  void Stop() {
    std::lock_guard run(runMutex_);
    {
      std::lock_guard lock(passMutex_);
      stop_ = true;
    }
    generation_.fetch_add(1);
    generation_.notify_all();
    for (std::thread& t : threads_) t.join();
    threads_.clear();
    std::lock_guard lock(passMutex_);
    stop_ = false;
  }

  void Run(int threads, int first, int last, RowBlock block, void* context) {
    std::lock_guard run(runMutex_);
    while (static_cast<int>(threads_.size()) < threads - 1)
      threads_.emplace_back([this, self = static_cast<int>(threads_.size()) + 1, seen = generation_.load()] {
        Work(self, seen);
      });
    Pass pass;
    {
      std::lock_guard lock(passMutex_);
      pass_ = {++passNumber_, first, last, std::min(last - first + 1, kBlocksPerThread * threads), threads, block,
               context};
      pass = pass_;
      done_.store(0);
      for (int q = 0; q < threads; ++q) queues_[q].next.store(std::uint64_t{pass.number} << 32 | QueueStart(pass, q));
    }
    generation_.fetch_add(1);
    generation_.notify_all();
    TakeBlocks(pass, 0);
    for (int finished = done_.load(); finished != pass.blocks;) finished = AwaitChange(done_, finished);
  }

 private:
  static constexpr int kBlocksPerThread = 4;

  struct Pass {
    std::uint32_t number = 0;
    int first = 0, last = -1, blocks = 0, threads = 0;
    RowBlock block = nullptr;
    void* context = nullptr;
  };

  struct alignas(64) Queue {
    std::atomic<std::uint64_t> next{0};  // pass number, next block
  };

  static int QueueStart(const Pass& pass, int q) {
    return static_cast<int>(std::int64_t{pass.blocks} * q / pass.threads);
  }

  void TakeBlocks(const Pass& pass, int self) {
    const std::uint64_t mine = std::uint64_t{pass.number} << 32;
    for (int k = 0; k < pass.threads; ++k) {
      const int q = (self + k) % pass.threads;
      std::atomic<std::uint64_t>& next = queues_[q].next;
      const int end = QueueStart(pass, q + 1);
      std::uint64_t ticket = next.load();
      for (;;) {
        if ((ticket & ~std::uint64_t{0xffffffff}) != mine || static_cast<int>(ticket & 0xffffffff) >= end) break;
        if (!next.compare_exchange_weak(ticket, ticket + 1)) continue;
        RunBlock(pass, static_cast<int>(ticket & 0xffffffff));
        ticket = next.load();
      }
    }
  }

  void RunBlock(const Pass& pass, int b) {
    const std::int64_t n = pass.last - pass.first + 1;
    const int lo = pass.first + static_cast<int>(n * b / pass.blocks);
    const int hi = pass.first + static_cast<int>(n * (b + 1) / pass.blocks) - 1;
    if (lo <= hi) pass.block(pass.context, lo, hi);
    if (done_.fetch_add(1) + 1 == pass.blocks) done_.notify_all();
  }

  void Work(int self, std::uint32_t seen) {
    for (;;) {
      seen = AwaitChange(generation_, seen);
      Pass pass;
      {
        std::lock_guard lock(passMutex_);
        if (stop_) return;
        pass = pass_;
      }
      if (self < pass.threads) TakeBlocks(pass, self);
    }
  }

  std::mutex runMutex_;  // one pass at a time
  std::vector<std::thread> threads_;
  std::atomic<std::uint32_t> generation_{0};
  std::mutex passMutex_;  // guards pass_, passNumber_ and stop_
  Pass pass_;
  std::uint32_t passNumber_ = 0;
  bool stop_ = false;
  Queue queues_[kMostThreads];
  std::atomic<int> done_{0};  // blocks of the pass finished
};

RowWorkers& Workers() {
  static RowWorkers workers;
  return workers;
}

}  // namespace

void RunRowBlocks(int threads, int first, int last, RowBlock block, void* context) {
  Workers().Run(threads, first, last, block, context);
}

void StopRowWorkers() { Workers().Stop(); }

int PassThreads(const SolverState& s) {
  if (s.THREADS <= 1 || s.CELLSPERTHREAD <= 0) return std::max(s.THREADS, 1);
  const std::int64_t cells = std::int64_t{std::max(s.NX, 0)} * std::max(s.NY, 0);
  return static_cast<int>(std::clamp<std::int64_t>(cells / s.CELLSPERTHREAD, 1, s.THREADS));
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
