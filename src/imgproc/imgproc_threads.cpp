/*
 * Reports how many threads to use: the logical processor count, capped by a process-wide atomic
 * limit, 0 meaning none.
 */
#include "imgproc/pixel_rows.h"

#include "platform/process_info.h"

#include <atomic>

namespace {
std::atomic<int> gThreadLimit{0};
}

int imgproc::ThreadCount() {
  const int n = platform::LogicalProcessorCount();
  const int limit = gThreadLimit.load();
  return limit > 0 && limit < n ? limit : n;
}

void imgproc::SetThreadLimit(int threads) { gThreadLimit.store(threads < 0 ? 0 : threads); }
