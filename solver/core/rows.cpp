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

using Clock = std::chrono::steady_clock;

// How a thread waits, for the next pass or for the last blocks of a pass.
// The passes of a time step follow each other within microseconds, so a
// waiting thread watches (spins on) what it waits for, which spares the
// wake-up of a sleeping thread at every pass; it sleeps once kWatch has gone
// by without it, for then the solver is doing serial work between steps.
// Watching must not take a core the machine needs: a watcher gives its core
// away every kYieldEvery (a thread it waits for may be queued behind it), and
// when the clock shows it has lost its core between two looks (the system ran
// something else there: the machine has fewer free cores than the solver
// has threads), it sleeps at once, and for the next kCrowded every waiter
// watches only kCrowdedWatch, about what the passes of a small grid are apart.
constexpr auto kWatch = std::chrono::microseconds(500);
constexpr auto kCrowdedWatch = std::chrono::microseconds(20);
constexpr auto kYieldEvery = std::chrono::microseconds(50);
constexpr auto kLostCore = std::chrono::microseconds(50);
constexpr auto kCrowded = std::chrono::milliseconds(20);
constexpr unsigned kPausesPerLook = 64;  // about 1.5 µs

// Waits as said above until `value` no longer holds `old` and returns what it
// holds then. `crowdedUntil` is the clock count until which waiters watch
// only briefly, shared by the waiters of a pool.
template <class T>
T AwaitChange(const std::atomic<T>& value, T old, std::atomic<Clock::rep>& crowdedUntil) {
  Clock::time_point look = Clock::now();
  const bool crowded = look.time_since_epoch().count() < crowdedUntil.load(std::memory_order_relaxed);
  const Clock::time_point until = look + (crowded ? kCrowdedWatch : kWatch);
  Clock::time_point yieldAt = look + kYieldEvery;
  for (unsigned n = 1;; ++n) {
    const T now = value.load();
    if (now != old) return now;
    CpuRelax();
    if (n % kPausesPerLook != 0) continue;
    const Clock::time_point previous = look;
    look = Clock::now();
    if (look - previous > kLostCore) {
      crowdedUntil.store((look + kCrowded).time_since_epoch().count(), std::memory_order_relaxed);
      break;
    }
    if (look > until) break;
    if (look > yieldAt) {
      std::this_thread::yield();  // the next look sees whether this lost the core
      yieldAt = look + kYieldEvery;
    }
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
    Publish([&] { stop_.store(true, std::memory_order_relaxed); });
    for (std::thread& t : threads_) t.join();
    threads_.clear();
    stop_.store(false);
  }

  void Run(int threads, int blocksPerThread, int first, int last, RowBlock block, void* context) {
    std::lock_guard run(runMutex_);
    while (static_cast<int>(threads_.size()) < threads - 1)
      threads_.emplace_back([this, self = static_cast<int>(threads_.size()) + 1, seen = generation_.load()] {
        Work(self, seen);
      });
    const Pass pass{++passNumber_, first, last, std::min(last - first + 1, blocksPerThread * threads), threads, block,
                    context};
    // The workers see these after the generation that publishes the pass.
    done_.store(0, std::memory_order_relaxed);
    for (int q = 0; q < threads; ++q)
      queues_[q].next.store(std::uint64_t{pass.number} << 32 | QueueStart(pass, q), std::memory_order_relaxed);
    Publish([&] { shared_.Store(pass); });
    TakeBlocks(pass, 0);
    for (int finished = done_.load(); finished != pass.blocks;) finished = AwaitChange(done_, finished, crowdedUntil_);
  }

 private:
  struct Pass {
    std::uint32_t number = 0;
    int first = 0, last = -1, blocks = 0, threads = 0;
    RowBlock block = nullptr;
    void* context = nullptr;
  };

  // The pass as the workers read it: fields that a worker may read while
  // the next pass is being written, checked by the generation around them.
  struct SharedPass {
    std::atomic<std::uint32_t> number{0};
    std::atomic<int> first{0}, last{-1}, blocks{0}, threads{0};
    std::atomic<RowBlock> block{nullptr};
    std::atomic<void*> context{nullptr};
    void Store(const Pass& p) {
      constexpr auto relaxed = std::memory_order_relaxed;
      number.store(p.number, relaxed);
      first.store(p.first, relaxed);
      last.store(p.last, relaxed);
      blocks.store(p.blocks, relaxed);
      threads.store(p.threads, relaxed);
      block.store(p.block, relaxed);
      context.store(p.context, relaxed);
    }
    Pass Load() const {
      constexpr auto relaxed = std::memory_order_relaxed;
      return {number.load(relaxed), first.load(relaxed), last.load(relaxed), blocks.load(relaxed),
              threads.load(relaxed), block.load(relaxed), context.load(relaxed)};
    }
  };

  struct alignas(64) Queue {
    std::atomic<std::uint64_t> next{0};  // pass number, next block
  };

  // Writes what the workers read between two steps of the generation: odd
  // while it is written, even once it may be read.
  template <class Write>
  void Publish(Write write) {
    generation_.fetch_add(1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    write();
    generation_.fetch_add(1, std::memory_order_release);
    generation_.notify_all();
  }

  static int QueueStart(const Pass& pass, int q) {
    return static_cast<int>(std::int64_t{pass.blocks} * q / pass.threads);
  }

  // Runs blocks of the pass, own queue first, and counts them done at the
  // end (one count a thread, not one a block, keeps the threads from
  // contending for the counter).
  void TakeBlocks(const Pass& pass, int self) {
    const std::uint64_t mine = std::uint64_t{pass.number} << 32;
    int ran = 0;
    for (int k = 0; k < pass.threads; ++k) {
      const int q = (self + k) % pass.threads;
      std::atomic<std::uint64_t>& next = queues_[q].next;
      const int end = QueueStart(pass, q + 1);
      std::uint64_t ticket = next.load();
      for (;;) {
        if ((ticket & ~std::uint64_t{0xffffffff}) != mine || static_cast<int>(ticket & 0xffffffff) >= end) break;
        if (!next.compare_exchange_weak(ticket, ticket + 1)) continue;
        RunBlock(pass, static_cast<int>(ticket & 0xffffffff));
        ++ran;
        ticket = next.load();
      }
    }
    if (ran > 0 && done_.fetch_add(ran) + ran == pass.blocks) done_.notify_all();
  }

  static void RunBlock(const Pass& pass, int b) {
    const std::int64_t n = pass.last - pass.first + 1;
    const int lo = pass.first + static_cast<int>(n * b / pass.blocks);
    const int hi = pass.first + static_cast<int>(n * (b + 1) / pass.blocks) - 1;
    if (lo <= hi) pass.block(pass.context, lo, hi);
  }

  void Work(int self, std::uint32_t seen) {
    for (;;) {
      seen = AwaitChange(generation_, seen, crowdedUntil_);
      if (seen % 2 != 0) continue;  // being written
      const Pass pass = shared_.Load();
      const bool stop = stop_.load(std::memory_order_relaxed);
      std::atomic_thread_fence(std::memory_order_acquire);
      if (generation_.load(std::memory_order_relaxed) != seen) continue;  // written again meanwhile
      if (stop) return;
      if (self < pass.threads) TakeBlocks(pass, self);
    }
  }

  std::mutex runMutex_;  // one pass at a time
  std::vector<std::thread> threads_;
  std::atomic<std::uint32_t> generation_{0};
  SharedPass shared_;
  std::atomic<bool> stop_{false};
  std::uint32_t passNumber_ = 0;  // the caller's count, under runMutex_
  Queue queues_[kMostThreads];
  std::atomic<int> done_{0};  // blocks of the pass finished
  std::atomic<Clock::rep> crowdedUntil_{0};  // see AwaitChange
};

// The run's workers, and a second set for a thread that works aside from the
// run's passes (UseAsideWorkers).
RowWorkers& Workers() {
  static RowWorkers workers;
  return workers;
}
RowWorkers& AsideWorkers() {
  static RowWorkers workers;
  return workers;
}
thread_local bool usesAside = false;

}  // namespace

void RunRowBlocks(int threads, int blocksPerThread, int first, int last, RowBlock block, void* context) {
  (usesAside ? AsideWorkers() : Workers()).Run(threads, blocksPerThread, first, last, block, context);
}

void UseAsideWorkers() { usesAside = true; }

void StopRowWorkers() {
  Workers().Stop();
  AsideWorkers().Stop();
}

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
