#include "lists/list_paging.h"

#include "records/record_file.h"

#include <algorithm>
#include <cmath>

TListPageLayout LayOutListPage(int32_t n, int32_t fit, bool columnsOverflow, int32_t currentPosition,
                               bool creationInProgress) {
  TListPageLayout l;
  n = std::max(n, 0);
  int32_t rows = std::min(n + 1, fit);
  if (columnsOverflow && rows >= fit && rows > 0) --rows;
  l.rows = std::max(rows, 2);  // the header and at least one data row

  TListScroll& s = l.scroll;
  const int32_t last = std::max(n - 1, 0);
  if (last > 0 && l.rows - 1 < n) {
    s.position = currentPosition > last ? 0 : std::max(currentPosition, 0);
    s.maximum = last;
  }
  s.largeChange = l.rows - 1;
  if (s.largeChange > s.maximum + 1 || s.largeChange < 1 || s.largeChange >= n) s.largeChange = 1;
  s.pageSize = -1;
  if (!creationInProgress && l.rows - 1 < n && n > 0) {
    const auto page = int32_t(std::lround(double(l.rows - 1) / n * (s.maximum + 1)));
    s.pageSize = std::min(page, s.maximum);
    if (s.pageSize == 0) s.pageSize = -1;
  }
  return l;
}

int32_t ClampListPosition(int32_t position, int32_t n, int32_t rows) {
  const int32_t top = n - (rows - 1);
  return std::max(0, std::min(position, top));
}

std::vector<std::unique_ptr<TClassObjectPositionAbstract>> ReadRecordPage(TClassObjectFileAbstract& file,
                                                                          int32_t first, int32_t count) {
  std::vector<std::unique_ptr<TClassObjectPositionAbstract>> page;
  const bool wasOpen = file.IsOpen();
  if (first < 0 || count <= 0 || (!wasOpen && !file.OpenObjectFileForRead())) return page;
  const int32_t end = std::min<int64_t>(int64_t(first) + count, file.GetLength());
  if (first < end && file.SeekObjectFile(first)) {
    page.reserve(size_t(end - first));
    for (int32_t i = first; i < end; ++i) page.push_back(file.ReadObjectPosition(false));
  }
  if (!wasOpen) file.CloseObjectFile();
  return page;
}
