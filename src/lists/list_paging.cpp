#include "lists/list_paging.h"

#include "records/record_file.h"

#include <algorithm>

TListPageLayout LayOutListPage(int32_t n, int32_t fit, bool columnsOverflow, int32_t currentPosition,
                               bool creationInProgress) {
  TListPageLayout l;
  n = std::max(n, 0);
  int32_t rows = std::min(n + 1, fit);
  if (columnsOverflow && rows >= fit && rows > 0) --rows;
  l.rows = std::max(rows, 2);  // the header and at least one data row

  // The bar runs over the first shown record: its largest value leaves a
  // full last page, and one page of the bar is one page of the grid.
  TListScroll& s = l.scroll;
  const int32_t last = std::max(n - 1, 0);
  const int32_t dataRows = l.rows - 1;
  if (last > 0 && dataRows < n) {
    const int32_t top = n - dataRows;
    s.position = currentPosition > last ? 0 : std::clamp(currentPosition, 0, top);
    s.maximum = top;
    s.largeChange = dataRows;
    if (!creationInProgress) s.pageSize = dataRows;
  }
  return l;
}

int32_t ClampListPosition(int32_t position, int32_t n, int32_t rows) {
  const int32_t top = n - (rows - 1);
  return std::max(0, std::min(position, top));
}

std::vector<std::unique_ptr<TClassObjectPositionAbstract>> ReadRecordPage(TClassObjectFileAbstract& file, int32_t first,
                                                                          int32_t count) {
  std::vector<std::unique_ptr<TClassObjectPositionAbstract>> page;
  const bool wasOpen = file.IsOpen();
  if (first < 0 || count <= 0 || (!wasOpen && !file.OpenObjectFileForRead())) return page;
  const int32_t end = std::min<int64_t>(int64_t(first) + count, file.GetLength());
  if (first < end && file.SeekObjectFile(first)) {
    page.reserve(size_t(end - first));
    for (int32_t i = first; i < end; ++i) page.push_back(file.ReadObjectPosition(true));
  }
  if (!wasOpen) file.CloseObjectFile();
  return page;
}
