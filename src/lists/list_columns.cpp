/*
 * Holds the slot table of the record lists and turns a set of slots with visibility flags into
 * grid columns. A TListColumns starts with the record set, and SetColumnSet swaps the set and
 * hides every slot. The caller therefore sets mVisible afterwards and then runs SetColumnWidths,
 * which fills the mapping between slots and grid columns in both directions. ListSlotHeader works
 * apart from that, from the bodies and the modified flags.
 */
#include "lists/list_columns.h"

#include "astro/planet_constants.h"

#include <algorithm>
#include <cmath>

namespace {

// The position in this table is the slot number that the layout order, the header rules and the
// bold rule use, so an entry inserted in the middle would shift all later slots.
constexpr std::array<TListSlot, kListSlotCount> kSlots = {{
    {_DlgViewMeasurements09, 58, kAlignLeft, false},              // 0 record number
    {_DlgViewMeasurements10, 87, kAlignLeft, true},               // 1 object code
    {_DlgViewMeasurements11, 23, kAlignLeft, true},               // 2 region code
    {_DlgViewMeasurements10a, 40, kAlignLeft, false},             // 3 object identifier
    {_DlgViewMeasurements17c, 90, kAlignLeft, false},             // 4 object description
    {_DlgViewMeasurements12, 73, kAlignLeft, true},               // 5 date
    {_DlgViewMeasurements12a, 52, kAlignLeft, true},              // 6 time UT
    {_DlgViewCentralMeridianTimings21, 32, kAlignRight, false},   // 7 error in minutes of UT
    {_DlgViewMeasurements13, 103, kAlignRight, false},            // 8 Julian date
    {_DlgViewMeasurements13a, 58, kAlignRight, true},             // 9 longitude I
    {_DlgViewMeasurements13b, 55, kAlignRight, true},             // 10 longitude II
    {_DlgViewMeasurements13c, 55, kAlignRight, true},             // 11 longitude III
    {_DlgViewMeasurements13d, 55, kAlignRight, true},             // 12 longitude in own system
    {_DlgViewMeasurements14, 43, kAlignRight, false},             // 13 longitude error
    {_DlgViewMeasurements15, 25, kAlignCentre, false},            // 14 system
    {_DlgViewMeasurements16a, 50, kAlignRight, false},            // 15 phase
    {_DlgViewPositionalAverages02a, 58, kAlignRight, false},      // 16 longitude observations
    {_DlgViewMeasurements16, 51, kAlignRight, true},              // 17 latitude
    {_DlgViewMeasurements17, 43, kAlignRight, false},             // 18 latitude error
    {_DlgViewPositionalAverages02b, 58, kAlignRight, false},      // 19 latitude observations
    {_DlgViewMeasurements17d, 85, kAlignLeft, false},             // 20 observer code
    {_DlgViewMeasurements18, 82, kAlignLeft, false},              // 21 note
    {_DlgViewMeasurements17a, 42, kAlignLeft, false},             // 22 measurer code
    {_DlgViewMeasurements17b, 39, kAlignLeft, false},             // 23 colour channel
    {_DlgViewCentralMeridianTimings18, 42, kAlignLeft, false},    // 24 instrument
    {_DlgViewCentralMeridianTimings19, 43, kAlignRight, false},   // 25 enlargement
    {_DlgViewCentralMeridianTimings20, 39, kAlignCentre, false},  // 26 image orientation
}};

// A slot left out here would get no grid column even when it is visible.
constexpr std::array<int, kListSlotCount> kLayoutOrder = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                                          14, 15, 16, 17, 18, 19, 21, 22, 23, 24, 25, 26, 20};

}  // namespace

// Clamping keeps the reference valid for a bad number: -1 gives slot 0 and 40 gives slot 26.
const TListSlot& ListSlot(int slot) { return kSlots[size_t(std::clamp(slot, 0, kListSlotCount - 1))]; }

const std::array<int, kListSlotCount>& ListSlotLayoutOrder() { return kLayoutOrder; }

const TListColumnSet& RecordListColumnSet() {
  static const TListColumnSet set{std::vector<TListSlot>(kSlots.begin(), kSlots.end()),
                                  std::vector<int>(kLayoutOrder.begin(), kLayoutOrder.end()), true};
  return set;
}

TListColumns::TListColumns() { SetColumnSet(RecordListColumnSet()); }

void TListColumns::SetColumnSet(const TListColumnSet& set) {
  mSet = set;
  mVisible.assign(set.mSlots.size(), false);
  mGridColumn.assign(set.mSlots.size(), 0);
  mColName.clear();
  mWidths.clear();
}

const TListSlot& TListColumns::Slot(int slot) const {
  // The fallback reads the record lists' table whichever set is in use.
  if (slot < 0 || slot >= SlotCount()) return ListSlot(slot);
  return mSet.mSlots[size_t(slot)];
}

int TListColumns::SetColumnWidths(double factor, double dpiScale, int gridLineWidth) {
  // With factor 0.8 and dpiScale 1.5 the factor counts as 1, so widths 58 and 73 become 87 and 110
  // (109.5 rounded up). With grid lines of 1 pixel the total is 1 + 88 + 111 = 200.
  const double x = std::max(factor, 1.0) * dpiScale;
  mColName.clear();
  mWidths.clear();
  int total = gridLineWidth;
  for (int slot : mSet.mLayoutOrder) {
    if (!mVisible[size_t(slot)]) continue;
    // Count() is read before the slot is appended, so it is the index of the new column. Hidden
    // slots keep their earlier number, which must not be used.
    mGridColumn[size_t(slot)] = Count();
    mColName.push_back(slot);
    const int width = int(std::lround(mSet.mSlots[size_t(slot)].mWidth * x));
    mWidths.push_back(width);
    total += width + gridLineWidth;
  }
  return total;
}

TStringID ListSlotHeader(int slot, const TListHeaderState& s, bool& blank) {
  blank = false;
  // The longitude headers follow the file's body, while the latitude header follows the current
  // body.
  const bool oneSystem = NumberOfLongitudeSystems(s.mFileBody) < 2;
  if (slot >= 9 && slot <= 11) {
    if (s.mLongitudesModified) {
      // With mModSystem 2 only slot 10 keeps its header, since 10 - 8 = 2; slots 9 and 11 are
      // blank.
      blank = s.mModSystem != slot - 8;
      return _DlgViewMeasurements13e;
    }
    if (slot == 9) return oneSystem ? _DlgViewMeasurements13f : _DlgViewMeasurements13a;
    return slot == 10 ? _DlgViewMeasurements13b : _DlgViewMeasurements13c;
  }
  if (slot == 12) {
    if (s.mLongitudesModified) return _DlgViewMeasurements13e;
    return oneSystem ? _DlgViewMeasurements13f : _DlgViewMeasurements13d;
  }
  if (slot == 17) {
    if (s.mLatitudesModified) return _DlgViewMeasurements16c;
    return HasPlanetographicLatitudes(s.mCurrentBody) ? _DlgViewMeasurements16 : _DlgViewMeasurements16b;
  }
  return ListSlot(slot).mHeader;
}
