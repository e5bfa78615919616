// Row-parallel passes over the solver's grids. Rows go to the threads in
// contiguous blocks and each row is computed as in a serial pass, with nothing
// summed across rows, so the results have the same bits for any thread count.
#pragma once

#include <atomic>
#include <exception>
#include <thread>

#include "solver/core/state.h"

namespace brel::solver {

// A pause in a loop that watches for another thread.
inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#else
  std::this_thread::yield();
#endif
}

// A block of rows first..last of a pass.
using RowBlock = void (*)(void* context, int first, int last);

// Splits rows first..last into `blocksPerThread` blocks a thread and runs
// each through `block` on the calling thread and `threads` - 1 waiting
// workers of the library; returns when all are done. One pass at a time.
void RunRowBlocks(int threads, int blocksPerThread, int first, int last, RowBlock block, void* context);

// Ends the library's workers (a run ends with it, so no worker outlives the
// run that needed it); the next pass starts new ones.
void StopRowWorkers();

// The threads a pass over the state's grid uses: THREADS, fewer where the
// grid has less than CELLSPERTHREAD cells a thread.
int PassThreads(const SolverState& s);

// A few blocks a thread let a thread that is done help one that is late.
constexpr int kBlocksPerThread = 4;

// visit(i) for rows first..last on the pass's threads. What a row throws
// (an allocation refused) ends its block and is thrown again here once the
// pass is done, the first one caught where several rows throw.
template <class Visit>
void ForRows(const SolverState& s, int first, int last, Visit visit) {
  const int threads = PassThreads(s);
  if (threads <= 1 || last <= first) {
    for (int i = first; i <= last; ++i) visit(i);
    return;
  }
  struct Pass {
    Visit& visit;
    std::atomic<bool> failed{false};
    std::exception_ptr failure;
  } pass{visit, false, nullptr};
  RunRowBlocks(threads, kBlocksPerThread, first, last,
               [](void* context, int lo, int hi) {
                 Pass& p = *static_cast<Pass*>(context);
                 try {
                   for (int i = lo; i <= hi; ++i) p.visit(i);
                 } catch (...) {
                   if (!p.failed.exchange(true)) p.failure = std::current_exception();
                 }
               },
               &pass);
  if (pass.failure) std::rethrow_exception(pass.failure);
}

// The thread count of a run: BREL_SOLVER_THREADS when it holds a whole number
// from 1 to 256 (1 keeps the serial order), else the machine's cores.
int SolverThreadCount();

}  // namespace brel::solver
