#include "numerics/parallel_for.h"

#include "platform/process_info.h"

#include <cmath>
#include <exception>
#include <mutex>
#include <thread>

namespace {
// At most 64 chunks: more only adds start-up cost per worker without using more cores.
constexpr int kMaxChunks = 64;
}  // namespace

std::vector<std::pair<int32_t, int32_t>> ParallelForChunks(int32_t from, int32_t to, int processors) {
  std::vector<std::pair<int32_t, int32_t>> chunks;
  if (to < from) return chunks;
  const int64_t span = static_cast<int64_t>(to) - from;
  int64_t n = processors < 1 ? 1 : (processors > kMaxChunks ? kMaxChunks : processors);
  if (span == 0) {
    n = 1;
  } else if (span < n) {
    n = span;
  }
  const double step = static_cast<double>(span) / static_cast<double>(n);
  chunks.reserve(static_cast<size_t>(n));
  for (int64_t f = 1; f <= n; ++f) {
    // nearbyint: nearest, ties to even under the default rounding mode.
    const auto lo = static_cast<int32_t>(std::nearbyint(from + (f - 1) * step));
    const auto hi = f == n ? to : static_cast<int32_t>(std::nearbyint(from + f * step) - 1);
    chunks.emplace_back(lo, hi);
  }
  return chunks;
}

void ParallelFor(int32_t from, int32_t to, const std::function<void(int32_t)>& proc, int processors) {
  const auto chunks = ParallelForChunks(from, to, processors);
  if (chunks.empty()) return;
  std::exception_ptr firstError;
  std::mutex errorMutex;
  auto run = [&](int32_t lo, int32_t hi) {
    try {
      for (int32_t i = lo;; ++i) {
        proc(i);
        if (i == hi) break;
      }
    } catch (...) {
      std::lock_guard<std::mutex> lock(errorMutex);
      if (!firstError) firstError = std::current_exception();
    }
  };
  if (chunks.size() == 1) {
    run(chunks[0].first, chunks[0].second);
  } else {
    std::vector<std::thread> workers;
    workers.reserve(chunks.size());
    for (const auto& c : chunks) workers.emplace_back(run, c.first, c.second);
    for (auto& w : workers) w.join();
  }
  if (firstError) std::rethrow_exception(firstError);
}

void ParallelFor(int32_t from, int32_t to, const std::function<void(int32_t)>& proc) {
  ParallelFor(from, to, proc, platform::LogicalProcessorCount());
}
