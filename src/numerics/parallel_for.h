#pragma once
// The program's data-parallel loop: the index range is cut into contiguous
// chunks, one per processor (or into pieces of a given size), each run in
// ascending order by the calling thread or a worker of one persistent pool
// (threads start once, on first use).

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// The chunks [min, max] that ParallelFor hands to its workers for the range
// from..to on a machine with `processors` logical processors.
std::vector<std::pair<int32_t, int32_t>> ParallelForChunks(int32_t from, int32_t to, int processors);

// Calls proc(i) once for every from <= i <= to and returns when all calls have
// returned. An exception in a chunk skips the rest of that chunk; the loop
// still waits for every other chunk and then rethrows the first exception.
// Calls may nest and may come from several threads at once: a caller works
// on its own chunks while it waits, so no call waits on an idle chunk.
void ParallelFor(int32_t from, int32_t to, const std::function<void(int32_t)>& proc);

// The same with an explicit processor count (tests, callers that limit threads).
void ParallelFor(int32_t from, int32_t to, const std::function<void(int32_t)>& proc, int processors);

// The same loop cut into pieces of `grain` consecutive indices (the last one
// may be shorter), each piece run in ascending order by whichever thread is
// free first. For loops whose indices cost unequal time, and for machines
// where other programs hold some processors: a fixed chunk per processor
// waits for the slowest one. An exception in a piece skips the rest of that
// piece; the rest is as above. Under a TParallelForLimit of 1 the pieces run
// in order on the calling thread.
void ParallelForPieces(int32_t from, int32_t to, int32_t grain, const std::function<void(int32_t)>& proc);

// The processor count ParallelFor uses on this thread (the limit below
// included): loops that cut their work into bands of their own.
int ParallelForProcessors();

// While it lives, ParallelFor calls made on this thread use at most n
// processors (n >= 1): benchmarks and callers that must keep to one core.
class TParallelForLimit {
 public:
  explicit TParallelForLimit(int n);
  ~TParallelForLimit();
  TParallelForLimit(const TParallelForLimit&) = delete;
  TParallelForLimit& operator=(const TParallelForLimit&) = delete;

 private:
  int mPrevious;
};
