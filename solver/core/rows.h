// Row-parallel passes over the solver's grids. Rows go to the threads in
// contiguous blocks and each row is computed as in a serial pass, with nothing
// summed across rows, so the results have the same bits for any thread count.
// The workers themselves, which know nothing of the state, are in
// row_workers.h.
#pragma once

#include <atomic>
#include <exception>

#include "solver/core/row_workers.h"
#include "solver/core/state.h"

namespace brel::solver {

// The threads a pass over the state's grid uses: THREADS, fewer where the
// grid has less than CELLSPERTHREAD cells a thread.
int PassThreads(const SolverState& s);

// visit(i) for rows first..last on the pass's threads, `blocksPerThread`
// blocks a thread. What a row throws (an allocation refused) ends its block
// and is thrown again here once the pass is done, the first one caught where
// several rows throw.
template <class Visit>
void ForRows(const SolverState& s, int first, int last, Visit visit, int blocksPerThread = kBlocksPerThread) {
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
  RunRowBlocks(threads, blocksPerThread, first, last,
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

}  // namespace brel::solver
