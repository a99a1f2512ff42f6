#include "platform/huge_pages.h"

#include <cstdint>

#ifdef __linux__
#include <sys/mman.h>
#endif

void AdviseHugePages(void* block, size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr size_t kPage = 4096, kWorthIt = size_t{8} << 20;
  if (block == nullptr || bytes < kWorthIt) return;
  // madvise wants a page-aligned start: the whole pages inside the block.
  const auto from = (reinterpret_cast<uintptr_t>(block) + kPage - 1) & ~uintptr_t{kPage - 1};
  const auto to = (reinterpret_cast<uintptr_t>(block) + bytes) & ~uintptr_t{kPage - 1};
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
  (void)block, (void)bytes;
#endif
}
