// The library's worker threads: blocks of rows handed to the threads of a
// pass, knowing nothing of the solver's state (rows.h lays its passes over
// them).
#pragma once

#include <thread>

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

// The passes of the calling thread go from now on to a second set of
// workers, for work done beside the run's own passes (which would otherwise
// wait for each other's).
void UseAsideWorkers();

// Ends the library's workers (a run ends with it, so no worker outlives the
// run that needed it); the next pass starts new ones.
void StopRowWorkers();

// The threads of work done aside (UseAsideWorkers).
constexpr int kAsideThreads = 2;

// A few blocks a thread let a thread that is done help one that is late.
constexpr int kBlocksPerThread = 4;
// Passes whose rows differ much in work (the few rows where waves break)
// share them out in smaller blocks.
constexpr int kFineBlocksPerThread = 16;

// The thread count of a run: BREL_SOLVER_THREADS when it holds a whole number
// from 1 to 256 (1 keeps the serial order), else the machine's cores.
int SolverThreadCount();

}  // namespace brel::solver
