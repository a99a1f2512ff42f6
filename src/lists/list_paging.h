#pragma once
// The paging of a record list: how many grid rows fit, the range of the
// separate scroll bar over the record index, the first shown record after a
// scroll or a change of the file, and reading the one page of records the
// grid shows (never the whole file).

#include "records/object_position.h"

#include <cstdint>
#include <memory>
#include <vector>

class TClassObjectFileAbstract;

// The scroll bar over the first shown record; pageSize -1 means no page
// (all records fit, or the window is still being built).
struct TListScroll {
  int32_t minimum = 0;
  int32_t maximum = 0;
  int32_t position = 0;
  int32_t pageSize = -1;
  int32_t largeChange = 1;
  bool Enabled() const { return pageSize > 0 && minimum < maximum; }
};

// Grid rows (header included) and scroll range for n records when fit rows
// fit the grid; columnsOverflow: a horizontal scroll bar takes one row.
struct TListPageLayout {
  int32_t rows = 2;
  TListScroll scroll;
};
TListPageLayout LayOutListPage(int32_t n, int32_t fit, bool columnsOverflow, int32_t currentPosition,
                               bool creationInProgress);

// The first shown record for a wanted scroll position: never so far down
// that the last page is short.
int32_t ClampListPosition(int32_t position, int32_t n, int32_t rows);

// count records from first on (fewer at the end of the file); a record that
// cannot be read is an empty entry. Opens the file for reading and closes it.
std::vector<std::unique_ptr<TClassObjectPositionAbstract>> ReadRecordPage(TClassObjectFileAbstract& file, int32_t first,
                                                                          int32_t count);
