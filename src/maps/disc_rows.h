#pragma once
// The row loop both disc brightness corrections run their passes through.

#include "numerics/parallel_for.h"

#include <atomic>
#include <cstdint>
#include <functional>

namespace disccorr {

// The rows y0..y1 through the parallel loop; false when a row saw the cancel.
template <class Row>
bool ParallelRows(int32_t y0, int32_t y1, const std::function<bool()>& cancelled, Row&& row) {
  std::atomic<bool> stop{false};
  if (y1 < y0) return true;
  ParallelForPieces(y0, y1, 4, [&](int32_t y) {
    if (stop.load(std::memory_order_relaxed)) return;
    if (cancelled()) {
      stop.store(true);
      return;
    }
    row(y);
  });
  return !stop.load();
}

}  // namespace disccorr
