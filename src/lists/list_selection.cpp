/*
 * Keeps the selected indices of a list as sorted, disjoint, inclusive ranges and turns keys and
 * clicks into changes of those ranges, the marked record and the scroll position. ApplyListKey
 * sends a key either to PlainKey, which reduces the selection to one record, or to the Shift
 * helpers, which move one end of the range and hold the other. The held end is not stored:
 * OtherEnd derives it from the marked record, which must therefore sit on an end of the single
 * range. Lookups use binary search and depend on the order that Normalize restores.
 */
#include "lists/list_selection.h"

#include <algorithm>

// ---------------------------------------------------------------- ranges

void TListSelection::Clear() { mRanges.clear(); }

// The ends may come in either order, so a caller can pass the moving end first: SetRange(7, 3)
// stores 3..7.
void TListSelection::SetRange(int32_t a, int32_t b) { mRanges.assign(1, {std::min(a, b), std::max(a, b)}); }

void TListSelection::AppendRangeInOrder(int32_t first, int32_t last) {
  if (first > last) std::swap(first, last);
  // The 64-bit sum cannot overflow when the last range ends at the largest int32_t. After 3..5, a
  // range 6..8 touches it and gives 3..8, while 7..8 starts a new range.
  if (!mRanges.empty() && first <= int64_t(mRanges.back().second) + 1) {
    if (first < mRanges.back().first) {  // out of order: fall back to a full merge
      mRanges.emplace_back(first, last);
      Normalize();
      return;
    }
    mRanges.back().second = std::max(mRanges.back().second, last);
    return;
  }
  mRanges.emplace_back(first, last);
}

void TListSelection::Normalize() {
  std::sort(mRanges.begin(), mRanges.end());
  std::vector<TRange> merged;
  merged.reserve(mRanges.size());
  for (const TRange& r : mRanges) {
    if (!merged.empty() && int64_t(r.first) <= int64_t(merged.back().second) + 1) {
      // The maximum matters when a range lies inside the one before it: 2..9 followed by 4..5 must
      // stay 2..9.
      merged.back().second = std::max(merged.back().second, r.second);
    } else {
      merged.push_back(r);
    }
  }
  mRanges.swap(merged);
}

bool TListSelection::IsSelected(int32_t index) const {
  // The last range whose first index is not above index.
  auto it =
      std::upper_bound(mRanges.begin(), mRanges.end(), index, [](int32_t i, const TRange& r) { return i < r.first; });
  if (it == mRanges.begin()) return false;
  --it;
  return index <= it->second;
}

// Deselecting removes, shortens or splits the range that holds index: taking 5 out of 3..8 leaves
// 3..4 and 6..8. Selecting inserts a one-record range at its sorted place and lets Normalize join
// it to its neighbours.
int32_t TListSelection::SwitchIndex(int32_t index) {
  auto it =
      std::upper_bound(mRanges.begin(), mRanges.end(), index, [](int32_t i, const TRange& r) { return i < r.first; });
  if (it != mRanges.begin() && index <= std::prev(it)->second) {
    auto r = std::prev(it);
    // A copy, because the split overwrites the range's end before the second half needs it.
    const TRange old = *r;
    if (old.first == old.second) {
      mRanges.erase(r);
    } else if (index == old.first) {
      ++r->first;
    } else if (index == old.second) {
      --r->second;
    } else {
      r->second = index - 1;
      mRanges.insert(std::next(r), TRange{index + 1, old.second});
    }
    return -1;
  }
  mRanges.insert(it, TRange{index, index});
  Normalize();
  return index;
}

int64_t TListSelection::SelectedCount() const {
  int64_t n = 0;
  // Widened before the subtraction, so that 0..2147483647 counts 2147483648 records without
  // overflow.
  for (const TRange& r : mRanges) n += int64_t(r.second) - r.first + 1;
  return n;
}

int32_t TListSelection::NearestSelectedIndex(int32_t index) const {
  if (mRanges.empty()) return -1;
  if (index <= MinIndex()) return MinIndex();
  if (index >= MaxIndex()) return MaxIndex();
  if (IsSelected(index)) return index;
  // index lies in a gap between two ranges: the end below or the start above.
  auto above =
      std::upper_bound(mRanges.begin(), mRanges.end(), index, [](int32_t i, const TRange& r) { return i < r.first; });
  // The checks above leave only an unselected index between the smallest and the largest selected
  // one, so there is a range on both sides and neither iterator leaves the vector.
  const int32_t below = std::prev(above)->second;
  return (index - below <= above->first - index) ? below : above->first;
}

void TListSelection::LimitTo(int32_t count) {
  while (!mRanges.empty() && mRanges.back().first >= count) mRanges.pop_back();
  // Ranges that start at or past count are gone by now, so only the last one can still cross it:
  // 4..9 with count 7 becomes 4..6.
  if (!mRanges.empty() && mRanges.back().second >= count) mRanges.back().second = count - 1;
}

TClassSelectionList TListSelection::ToSelectionList() const {
  TClassSelectionList list;
  for (const TRange& r : mRanges) list.AddRange(r.first, r.second);
  return list;
}

// ---------------------------------------------------------------- keys

namespace {

// When hi is below lo the result is lo; std::clamp would have undefined behaviour there.
int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return std::max(lo, std::min(v, hi)); }

// The end of the one selected range that a Shift key keeps (the one the
// marked record is not on); false when the marked record is neither end.
bool OtherEnd(const TListCursor& c, int32_t& other) {
  // front() needs a non-empty selection: ShiftUpDown and ShiftHomeEnd check for exactly one range,
  // and ApplyListKey keeps an empty selection away from ShiftPage.
  const auto [first, second] = c.selection.Ranges().front();
  // A single selected record is both ends, so it becomes its own anchor and the range can grow
  // either way.
  if (c.marked == first) {
    other = second;
  } else if (c.marked == second) {
    other = first;
  } else {
    return false;
  }
  return true;
}

// Moves the marked end of the one selected range by delta, within the file.
bool MoveMarkedEnd(TListCursor& c, int32_t delta, int32_t last) {
  int32_t other = 0;
  if (!OtherEnd(c, other)) return false;
  const int32_t newEnd = Clamp(c.marked + delta, 0, last);
  // SetRange sorts the ends, so the marked one may cross the other: 4..5 marked at 5 and moved by
  // -3 becomes 2..4 with 2 marked.
  c.selection.SetRange(newEnd, other);
  c.marked = newEnd;
  return true;
}

void UpScroll(const TListCursor& c, const TListView& v, TListKeyResult& r) {
  if (c.marked < v.position) r.position = std::max(v.position - 1, 0);
}

void DownScroll(const TListCursor& c, const TListView& v, TListKeyResult& r) {
  // One grid row is the header. With 11 rows and position 20, record 30 would be the eleventh
  // record but only ten fit, so the list scrolls to 21.
  if (c.marked - v.position + 1 > v.rows - 1) r.position = std::min(v.position + 1, v.maximum);
}

TListKeyResult PlainKey(TListCursor& c, TListKey key, const TListView& v) {
  TListKeyResult r;
  const int32_t last = v.n - 1;
  if (v.n <= 0) return r;
  r.handled = true;
  switch (key) {
    case TListKey::kUp:
      c.marked = std::max(c.marked - 1, 0);
      c.selection.SetSingle(c.marked);
      UpScroll(c, v, r);
      break;
    case TListKey::kDown:
      c.marked = Clamp(c.marked + 1, 0, last);
      c.selection.SetSingle(c.marked);
      DownScroll(c, v, r);
      break;
    case TListKey::kPageUp: {
      int32_t p = v.position - v.rows + 1;
      // A page that would start before the file marks the first record, even if the marked one was
      // further than a page from it.
      if (p < 0) {
        p = 0;
        c.marked = 0;
      }
      c.marked = std::max(c.marked - v.rows + 1, 0);
      c.selection.SetSingle(c.marked);
      r.position = p;
      break;
    }
    case TListKey::kPageDown: {
      int32_t p = v.position + v.rows - 1;
      // Past the largest scroll position the last record is marked; the addition below is clamped
      // back to it.
      if (p > v.maximum) {
        p = v.maximum;
        c.marked = last;
      }
      c.marked = Clamp(c.marked + v.rows - 1, 0, last);
      c.selection.SetSingle(c.marked);
      r.position = p;
      break;
    }
    case TListKey::kHome:
      c.selection.SetSingle(0);
      c.marked = 0;
      r.position = 0;
      break;
    case TListKey::kEnd:
      c.selection.SetSingle(last);
      c.marked = last;
      r.position = v.maximum;
      break;
  }
  return r;
}

TListKeyResult ShiftUpDown(TListCursor& c, bool up, const TListView& v) {
  TListKeyResult r{true, -1};
  const int32_t last = v.n - 1;
  // Several ranges offer no single anchor, so the selection starts anew at the marked record and
  // grows one step from there.
  if (c.selection.RangeCount() > 1) {
    if (up) {
      c.selection.SetRange(std::max(c.marked - 1, 0), c.marked);
      c.marked = std::max(c.marked - 1, 0);
    } else {
      c.selection.SetRange(c.marked, std::min(c.marked + 1, last));
      c.marked = std::min(c.marked + 1, last);
    }
  } else if (c.selection.RangeCount() == 1) {
    MoveMarkedEnd(c, up ? -1 : 1, last);
  }
  if (up) {
    UpScroll(c, v, r);
  } else {
    DownScroll(c, v, r);
  }
  return r;
}

TListKeyResult ShiftHomeEnd(TListCursor& c, bool home, const TListView& v) {
  TListKeyResult r{true, -1};
  const int32_t last = v.n - 1;
  const int32_t target = home ? 0 : last;
  int32_t keep = c.marked;
  // With several ranges the marked record is the anchor. With one range its far end is, and a
  // marked record on neither end leaves the selection and the position unchanged.
  if (c.selection.RangeCount() == 1 && !OtherEnd(c, keep)) return r;
  c.selection.SetRange(target, keep);
  c.marked = target;
  r.position = home ? 0 : v.maximum;
  return r;
}

TListKeyResult ShiftPage(TListCursor& c, bool up, const TListView& v) {
  TListKeyResult r{true, -1};
  const int32_t last = v.n - 1;
  // One page less two rows in both directions and for any number of ranges.
  const int32_t step = v.rows - 2;
  if (c.selection.RangeCount() > 1) {
    if (up) {
      const int32_t m = std::max(c.marked - step, 0);
      c.selection.SetRange(m, c.marked);
      c.marked = m;
    } else {
      c.selection.SetRange(c.marked, last);
      c.marked = last;
    }
    r.position = Clamp(c.marked, 0, v.maximum);
    return r;
  }
  if (!MoveMarkedEnd(c, up ? -step : step, last)) return r;
  // Going up, the marked record becomes the first one shown. Going down, it takes the last record
  // row: with 11 rows, marked 50 gives position 41, which shows 41..50.
  r.position = Clamp(up ? c.marked : c.marked - v.rows + 2, 0, v.maximum);
  return r;
}

}  // namespace

TListKeyResult ApplyListKey(TListCursor& cursor, TListKey key, bool shift, const TListView& view) {
  if (view.n <= 0) return {};
  // Without a marked record (after a sort) a Shift key has no anchor: it
  // acts as the key alone, so no range can start outside the file.
  if (!shift || cursor.marked < 0 || cursor.marked >= view.n) return PlainKey(cursor, key, view);
  const bool none = cursor.selection.IsEmpty();
  switch (key) {
    case TListKey::kUp:
    case TListKey::kDown: return ShiftUpDown(cursor, key == TListKey::kUp, view);
    case TListKey::kHome:
    case TListKey::kEnd: return none ? TListKeyResult{} : ShiftHomeEnd(cursor, key == TListKey::kHome, view);
    case TListKey::kPageUp:
    case TListKey::kPageDown: return none ? TListKeyResult{} : ShiftPage(cursor, key == TListKey::kPageUp, view);
  }
  return {};
}

bool ApplyListClick(TListCursor& cursor, TListClick click, int32_t index, int32_t n) {
  if (index < 0 || index >= n) return false;
  if (click == TListClick::kShift && (cursor.marked < 0 || cursor.marked >= n)) click = TListClick::kPlain;
  switch (click) {
    case TListClick::kPlain:
      cursor.marked = index;
      cursor.selection.SetSingle(index);
      return true;
    // The marked record stays where it is, so further Shift clicks pivot around it.
    case TListClick::kShift: cursor.selection.SetRange(cursor.marked, index); return true;
    case TListClick::kCtrl:
      if (cursor.selection.SwitchIndex(index) >= 0) {
        cursor.marked = index;
      } else if (index == cursor.marked) {
        // Deselecting the marked record moves the mark to the nearest record still selected, or to
        // -1 when none is left.
        cursor.marked = cursor.selection.NearestSelectedIndex(index);
      }
      return true;
  }
  return false;
}

int32_t PositionShowing(int32_t index, const TListView& view) {
  // The last page holds rows - 1 records: with n = 100 and 11 rows it starts at 90, so index 95
  // gives 90. A file shorter than a page gives 0.
  return std::max(0, std::min(index, view.n - (view.rows - 1)));
}
