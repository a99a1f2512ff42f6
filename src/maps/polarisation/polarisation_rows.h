#pragma once
// Rows of a result image about to be written by one piece of a parallel
// loop. A new image's pages are mapped only when first written, each page
// fault on its own, and on a virtual machine a fault is dear: the piece asks
// for its rows' pages in one call instead. Only a hint; the contents stay.

#include "imaging/image_t.h"
#include "imgproc/pixel_rows.h"

#include <algorithm>
#include <cstdint>

#ifdef __linux__
#include <sys/mman.h>
#endif

// Rows first..last (counted from the top, limited to the image).
inline void MapRowsForWriting(ImageT& image, int32_t first, int32_t last) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
  first = std::max(first, 0), last = std::min(last, image.Height() - 1);
  if (first > last || image.Width() <= 0) return;
  constexpr uintptr_t kPage = 4096;
  // Rows lie bottom-up: the last row has the lowest address.
  const auto lo = reinterpret_cast<uintptr_t>(imgproc::RowOf(image, last));
  const auto hi = reinterpret_cast<uintptr_t>(imgproc::RowOf(image, first) + image.Width());
  // Only whole pages inside the rows: a page shared with other rows is
  // mapped by whichever piece writes it first.
  const uintptr_t from = (lo + kPage - 1) & ~(kPage - 1), to = hi & ~(kPage - 1);
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
  (void)image, (void)first, (void)last;
#endif
}
