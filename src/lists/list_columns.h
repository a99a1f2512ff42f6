#pragma once
// The 27 column slots of a record list: header texts, widths at 96 dots per
// inch, alignment and tint of each slot, the order in which visible slots are
// laid out in grid columns, and the longitude and latitude headers that name
// modified positions.

#include "base/planet.h"
#include "base/string_id.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int kListSlotCount = 27;
constexpr int kSlotRecordNumber = 0;
constexpr int kSlotSystem = 14;
constexpr int kSlotObserver = 20;

enum TSlotAlignment : uint8_t { kAlignLeft = 0, kAlignCentre = 1, kAlignRight = 2 };

struct TListSlot {
  TStringID mHeader;
  int mWidth;  // pixels at 96 dots per inch, width factor 1
  TSlotAlignment mAlignment;
  bool mTinted;
};

const TListSlot& ListSlot(int slot);
// Slot order of the grid columns: 0..19, 21..26, then 20.
const std::array<int, kListSlotCount>& ListSlotLayoutOrder();

// The slots one kind of list can show and the order in which visible slots
// take grid columns. The record lists share one set of 27 slots; other lists
// (drift data: 15 fixed columns and one per longitude range) bring their own.
struct TListColumnSet {
  std::vector<TListSlot> mSlots;
  std::vector<int> mLayoutOrder;  // every slot once
  bool mRecordSlots = false;      // the record lists' set: its header and bold rules apply
};
const TListColumnSet& RecordListColumnSet();

// Which slots a list shows and where: grid column per slot (valid while
// visible) and slot per grid column.
struct TListColumns {
  TListColumns();  // the record lists' set, every slot hidden
  // Another set; every slot hidden.
  void SetColumnSet(const TListColumnSet& set);
  int SlotCount() const { return int(mSet.mSlots.size()); }
  const TListSlot& Slot(int slot) const;
  bool IsRecordSet() const { return mSet.mRecordSlots; }

  std::vector<bool> mVisible;
  std::vector<int> mGridColumn;
  std::vector<int> mColName;  // slot of each grid column
  std::vector<int> mWidths;   // pixel width of each grid column

  int Count() const { return int(mColName.size()); }
  int SlotOf(int gridColumn) const {
    return gridColumn >= 0 && gridColumn < Count() ? mColName[std::size_t(gridColumn)] : -1;
  }
  // Lays the visible slots out with widths slot width x max(factor, 1) x
  // dpiScale; the total width including one grid line per column and one more.
  int SetColumnWidths(double factor, double dpiScale, int gridLineWidth);

 private:
  TListColumnSet mSet;
};

// What the longitude and latitude headers depend on.
struct TListHeaderState {
  TPlanet mFileBody = _Unknown;
  TPlanet mCurrentBody = _Unknown;
  bool mLongitudesModified = false;
  bool mLatitudesModified = false;
  int mModSystem = 1;
};

// The header text of a slot; blank is set for a longitude slot of another
// system than the modified one (five blanks are shown).
TStringID ListSlotHeader(int slot, const TListHeaderState& state, bool& blank);
