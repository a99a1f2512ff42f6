#include "platform/huge_pages.h"

#include <cstdint>
#include <cstdlib>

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

namespace {
// From this size on a block is mapped on its own (the C library's own
// starting threshold is 128 KiB; it rises as large blocks are freed).
constexpr size_t kMappedFrom = size_t{1} << 20;
}  // namespace

void* AllocateZeroedBlock(size_t bytes) {
#ifdef __linux__
  if (bytes >= kMappedFrom) {
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    AdviseHugePages(p, bytes);
    return p;
  }
#endif
  void* p = std::calloc(bytes, 1);
  AdviseHugePages(p, bytes);
  return p;
}

void FreeZeroedBlock(void* block, size_t bytes) noexcept {
  if (block == nullptr) return;
#ifdef __linux__
  if (bytes >= kMappedFrom) {
    munmap(block, bytes);
    return;
  }
#endif
  (void)bytes;
  std::free(block);
}
