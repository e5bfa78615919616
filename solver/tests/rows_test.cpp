#include "solver/core/rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <new>
#include <thread>
#include <vector>

namespace brel::solver {
namespace {

TEST(RowsTest, EveryRowOnceForAnyThreadCount) {
  struct Case {
    int threads, first, last;
  } const cases[] = {{1, 1, 10}, {8, 1, 200}, {8, 0, 3}, {3, 5, 5}, {8, 2, 1}, {2, 1, 1001}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.threads << " threads, rows " << c.first << ".." << c.last);
    SolverState s;
    s.THREADS = c.threads;
    std::vector<int> visits(1100, 0);
    ForRows(s, c.first, c.last, [&](int i) { ++visits[i]; });
    for (int i = 0; i < static_cast<int>(visits.size()); ++i)
      EXPECT_EQ(visits[i], i >= c.first && i <= c.last ? 1 : 0) << i;
  }
}

// A row that throws on a worker (an allocation refused) reaches the caller
// once the pass is done, and the next pass runs as usual.
TEST(RowsTest, ARowThrowingReachesTheCaller) {
  SolverState s;
  s.THREADS = 4;
  for (const int thrower : {1, 50, 100}) {
    SCOPED_TRACE(::testing::Message() << "row " << thrower << " throws");
    EXPECT_THROW(ForRows(s, 1, 100,
                         [&](int i) {
                           if (i == thrower) throw std::bad_alloc();
                         }),
                 std::bad_alloc);
    std::vector<int> visits(101, 0);
    ForRows(s, 1, 100, [&](int i) { ++visits[i]; });
    EXPECT_EQ(std::count(visits.begin() + 1, visits.end(), 1), 100);
  }
  StopRowWorkers();
}

TEST(RowsTest, SmallGridsRunOnFewerThreads) {
  struct Case {
    int threads, cellsPerThread, nx, ny, expected;
  } const cases[] = {
      {8, 0, 10, 10, 8},         // no minimum: any grid is split
      {8, 4096, 200, 150, 7},    // 30000 cells
      {8, 4096, 1000, 1000, 8},  // capped by the threads there are
      {8, 4096, 200, 16, 1},     // an oblique pre-run's strip
      {1, 4096, 1000, 1000, 1},  // serial stays serial
      {4, 4096, 0, 0, 1},        // no grid yet
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.threads << " threads, " << c.nx << " x " << c.ny);
    SolverState s;
    s.THREADS = c.threads;
    s.CELLSPERTHREAD = c.cellsPerThread;
    s.NX = c.nx;
    s.NY = c.ny;
    EXPECT_EQ(PassThreads(s), c.expected);
  }
}

// Passes on varying thread counts, now and then more threads than the
// machine has cores (waiters find their cores taken and sleep), with stops
// between many of them and now and then a pause longer than a waiter watches
// (the workers sleep until the next pass wakes them): the caller sees every
// row written once after each pass, and a stop leaves no worker to touch the
// next pass (the ThreadSanitizer build checks each hand-over).
TEST(RowsTest, PassesAndStopsInterleavedManyTimes) {
  const int crowd = 2 * std::max(1, static_cast<int>(std::thread::hardware_concurrency())) + 1;
  std::vector<int> rows(64);
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(::testing::Message() << "round " << round);
    std::fill(rows.begin(), rows.end(), 0);
    RunRowBlocks(round % 10 == 9 ? crowd : 2 + round % 7, kBlocksPerThread, 0, 63,
                 [](void* context, int first, int last) {
                   auto& r = *static_cast<std::vector<int>*>(context);
                   for (int i = first; i <= last; ++i) r[i] += i + 1;
                 },
                 &rows);
    for (int i = 0; i < 64; ++i) ASSERT_EQ(rows[i], i + 1) << "row " << i;
    if (round % 3 != 1) StopRowWorkers();
    if (round % 5 == 4) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  StopRowWorkers();
}

TEST(RowsTest, ThreadCountFromTheEnvironment) {
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  const int fallback = cores > 0 ? std::min(cores, 256) : 1;
  struct Case {
    const char* text;  // null: unset
    int count;
  } const cases[] = {{"1", 1}, {"8", 8}, {"256", 256}, {nullptr, fallback}, {"0", fallback},
                     {"257", fallback}, {"-2", fallback}, {"4x", fallback}, {"", fallback}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "(unset)");
    if (c.text)
      setenv("BREL_SOLVER_THREADS", c.text, 1);
    else
      unsetenv("BREL_SOLVER_THREADS");
    EXPECT_EQ(SolverThreadCount(), c.count);
  }
  unsetenv("BREL_SOLVER_THREADS");
}

}  // namespace
}  // namespace brel::solver
