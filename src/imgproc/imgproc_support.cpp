#include "imgproc/pixel_rows.h"

#include "platform/process_info.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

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

std::unique_ptr<ImageT> imgproc::NewResultImage(int32_t width, int32_t height) {
  auto image = std::make_unique<ImageT>();
  if (!image->CreateImage(width, height)) return nullptr;
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  // A result is written once from end to end: large pages cut the page
  // faults of its first writes by a factor of 512 where the system grants
  // them only on request. Only advice; nothing depends on it.
  const size_t bytes = size_t(width) * size_t(height) * 8;
  const long page = sysconf(_SC_PAGESIZE);
  if (bytes >= (size_t(4) << 20) && page > 0) {
    const auto start = reinterpret_cast<uintptr_t>(image->_getImageMatrixPointer());
    const uintptr_t first = (start + uintptr_t(page) - 1) & ~uintptr_t(page - 1);
    const uintptr_t last = (start + bytes) & ~uintptr_t(page - 1);
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
  }
#endif
  return image;
}
