/*
 * Turns drift-data records into the columns and cell texts of a list, reads them from a file page
 * by page, and deletes single range cells or whole records. Columns, visible slots and row texts
 * share one slot numbering: the fixed slots 0 to 14, then one slot for each longitude range. The
 * family of the drift data type decides which slots beyond the first three a row fills. Reads open
 * and close the file within the call; deletions close it first and go on only when it has reopened
 * in write mode.
 */
#include "drifts/drift_data_list.h"

#include "records/selection_ranges.h"

#include <QFileInfo>

#include <algorithm>

namespace {

struct TFixedColumn {
  TStringID mHeader;
  int mWidth;
};

// The position in this table is the slot number. IsTintedSlot, DriftDataVisibleSlots and
// DriftDataRowTexts address slots by number, so moving an entry means changing them as well.
constexpr TFixedColumn kFixed[kDriftDataFixedSlots] = {
    {_DlgViewMeasurements09, 58}, {_DlgViewDriftData10, 50}, {_DlgViewDriftData11, 50}, {_DlgViewDriftData13, 50},
    {_DlgViewDriftData13, 50},    {_DlgViewDriftData14, 50}, {_DlgViewDriftData15, 50}, {_DlgViewDriftData14, 50},
    {_DlgViewDriftData17, 40},    {_DlgViewDriftData20, 90}, {_DlgViewDriftData21, 90}, {_DlgViewDriftData20, 90},
    {_DlgViewDriftData21, 90},    {_DlgViewDriftData22, 90}, {_DlgViewDriftData23, 90},
};
constexpr int kRangeColumnWidth = 100;

// The two latitudes, the drift in the global system and the metric velocity.
bool IsTintedSlot(int slot) { return slot == 1 || slot == 2 || slot == 4 || slot == 6; }

QString Fixed4(double v) { return QString::asprintf("%.4f", v); }

}  // namespace

TListColumnSet DriftDataColumnSet(int ranges) {
  // The visible slots and row texts apply the same upper limit, which keeps the three in step when
  // a file has more ranges.
  ranges = std::clamp(ranges, 0, kMaxLongitudeRanges);
  TListColumnSet set;
  for (int slot = 0; slot < kDriftDataFixedSlots; ++slot)
    set.mSlots.push_back(
        {kFixed[slot].mHeader, kFixed[slot].mWidth, slot == 0 ? kAlignLeft : kAlignRight, IsTintedSlot(slot)});
  for (int k = 0; k < ranges; ++k)
    set.mSlots.push_back({_DlgViewMeasurements09, kRangeColumnWidth, kAlignRight, false});
  for (int slot = 0; slot < int(set.mSlots.size()); ++slot) set.mLayoutOrder.push_back(slot);
  return set;
}

// Out-of-range slots are clamped, so a range slot gets the header of the last fixed slot;
// DriftDataRangeHeader builds the text with a range's bounds.
TStringID DriftDataSlotHeader(int slot) { return kFixed[std::clamp(slot, 0, kDriftDataFixedSlots - 1)].mHeader; }

std::vector<int> DriftDataVisibleSlots(TDriftDataType type, int ranges) {
  // Record number and the two latitudes are shown for every family.
  std::vector<int> shown = {0, 1, 2};
  switch (DriftDataFamily(type)) {
    case 0:
      for (int s = 3; s <= 8; ++s) shown.push_back(s);
      break;
    case 1:
      for (int s = 9; s <= 14; ++s) shown.push_back(s);
      break;
    case 2:
      for (int k = 0; k < std::clamp(ranges, 0, kMaxLongitudeRanges); ++k)
        shown.push_back(kDriftDataFirstRangeSlot + k);
      break;
    default: break;
  }
  return shown;
}

QString FormatDriftText(double degPerDay, TDriftUnit unit) {
  switch (unit) {
    case _DegreePerDay: return Fixed4(degPerDay);
    // A month counts as 30 days: 0.5 degrees per day reads "15.0000".
    case _DegreePerMonth: return Fixed4(degPerDay * 30.0);
  }
  return {};
}

QString DriftDataRangeHeader(const TClassDriftInLongutudeRange& range) {
  return QString::asprintf("%.1f", range.GetMinLongitudeInDeg()) + QStringLiteral("°.. ") +
         QString::asprintf("%.1f", range.GetMaxLongitudeInDeg()) + QStringLiteral("°");
}

std::vector<QString> DriftDataRowTexts(const TClassDriftDataRecord& record, int recordNumber, TDriftUnit unit,
                                       TOutputValueForSingularValueComputation rangeValue) {
  const auto& ranges = record.mListDriftsInLongitudeRanges;
  const int k = std::min(int(ranges.size()), kMaxLongitudeRanges);
  // Cells start empty, and those belonging to the other families stay so; the row is indexed by
  // slot, not by visible column.
  std::vector<QString> t(size_t(kDriftDataFixedSlots + k));
  const TDriftData& d = record.mData;
  t[0] = QString::number(recordNumber);
  t[1] = QString::asprintf("%.2f", d.mPlanetocenticLatitudeInDeg);
  t[2] = QString::asprintf("%.2f", d.mPlanetographicLatitudeInDeg);
  switch (DriftDataFamily(record.GetDriftDataType())) {
    case 0:
      t[3] = FormatDriftText(d.Value(0), unit);
      t[4] = FormatDriftText(d.Value(1), unit);
      t[5] = FormatDriftText(d.Value(2), unit);
      // Only the values in degrees per day follow the chosen unit; values 3 to 5 are printed as
      // stored.
      t[6] = Fixed4(d.Value(3));
      t[7] = Fixed4(d.Value(4));
      t[8] = QString::asprintf("%.1f", d.Value(5));
      break;
    case 1:
      // Values 0 to 3 go to slots 9 to 12 in the chosen unit, and the last two to 13 and 14
      // unconverted.
      for (int i = 0; i < 4; ++i) t[size_t(9 + i)] = FormatDriftText(d.Value(i), unit);
      t[13] = Fixed4(d.Value(4));
      t[14] = Fixed4(d.Value(5));
      break;
    case 2:
      for (int i = 0; i < k; ++i) {
        const TClassDriftInLongutudeRange& r = ranges[size_t(i)];
        QString& cell = t[size_t(kDriftDataFirstRangeSlot + i)];
        // An invalid range still takes its cell, so the ranges after it stay under their own
        // headers.
        if (!r.IsValid()) {
          cell = QStringLiteral("-");
        } else if (rangeValue == _ovLongDriftInCurrentSystem) {
          cell = FormatDriftText(r.GetDriftInCurrentSystemInDegPerDay(), unit);
        } else if (rangeValue == _ovLongDriftInDefaultSystem) {
          cell = FormatDriftText(r.GetDriftInGlobalSystemInDegPerDay(), unit);
        } else {
          cell = Fixed4(r.GetMetricVelocityInGlobalSystemInMeterPerSecond());
        }
      }
      break;
    default: break;
  }
  return t;
}

std::unique_ptr<TClassDriftDataFile> OpenDriftDataFileOfEitherKind(TPlanet planet, const QString& fileName,
                                                                   bool readOnly) {
  // An empty or missing file would pass as an empty one of either kind.
  if (QFileInfo(fileName).size() <= 0) return nullptr;
  std::unique_ptr<TClassDriftDataFile> file =
      std::make_unique<TClassOriginalDriftDataFile>(planet, fileName, readOnly, false);
  if (file->IsValid()) return file;
  file = std::make_unique<TClassDriftAveragesFile>(planet, fileName, readOnly, false);
  // The original kind is tried first and wins if a file would pass as both. The move is needed
  // because a unique_ptr cannot be copied out of the conditional.
  return file->IsValid() ? std::move(file) : nullptr;
}

std::unique_ptr<TClassDriftDataRecord> ReadFirstDriftDataRecord(TClassDriftDataFile& file) {
  if (file.GetLength() < 1 || !file.OpenDriftDataFileForRead()) return nullptr;
  auto record = file.GetDriftDataRecord(0);
  file.CloseDriftDataFile();
  return record;
}

std::vector<std::unique_ptr<TClassDriftDataRecord>> ReadDriftDataPage(TClassDriftDataFile& file, int32_t first,
                                                                      int32_t count) {
  std::vector<std::unique_ptr<TClassDriftDataRecord>> page;
  // Cuts the page at the end of the file: of 100 records, first 90 and count 25 give 10, and first
  // 120 gives 0.
  const int32_t n = std::max(std::min(count, file.GetLength() - first), 0);
  if (n == 0 || first < 0 || !file.OpenDriftDataFileForRead()) return page;
  // When the seek fails, the page still gets n entries, all null, so the number of rows stays as
  // expected.
  const bool positioned = file.SeekDriftDataFile(first);
  for (int32_t i = 0; i < n; ++i) {
    // After a record that cannot be read the position is unknown: seek again.
    page.push_back(positioned ? file.GetDriftDataRecord(first + i) : nullptr);
  }
  file.CloseDriftDataFile();
  return page;
}

bool DeleteDriftDataCell(TClassDriftDataFile& file, int32_t index, int cell) {
  // Only family 2 has range cells. The upper bound of cell depends on the record and is checked
  // once that is read.
  if (index < 0 || cell < 0 || DriftDataFamily(file.GetDriftDataType()) != 2) return false;
  file.CloseDriftDataFile();
  // Opening for writing falls back to reading where the file is write-protected.
  if (!file.OpenDriftDataFileForWrite()) return false;
  if (file.GetFileMode() != _fsOpenForWrite) {
    file.CloseDriftDataFile();
    return false;
  }
  bool ok = false;
  if (auto record = file.GetDriftDataRecord(index); record && cell < int(record->mListDriftsInLongitudeRanges.size())) {
    // The range is reset in place, not erased: clearing cell 1 of three leaves the third range at
    // cell 2.
    record->mListDriftsInLongitudeRanges[size_t(cell)].ResetData();
    ok = file.SetDriftDataRecord(index, *record);
  }
  // Close comes first in the expression so that it also runs after a failure, and a failed close
  // makes the result false.
  return file.CloseDriftDataFile() && ok;
}

void TDriftDataRecordSource::ReReadHeader() { mFile.ReadFileData(); }

bool TDriftDataRecordSource::DeleteRanges(const TClassSelectionList& ranges) {
  mFile.CloseDriftDataFile();
  if (!mFile.OpenDriftDataFileForWrite()) return false;
  // As in DeleteDriftDataCell, a successful open may still have given read mode, so the mode is
  // checked before any record is deleted.
  if (mFile.GetFileMode() != _fsOpenForWrite) {
    mFile.CloseDriftDataFile();
    return false;
  }
  TClassSelectionList list;
  list.CopyFrom(ranges);
  const bool ok = mFile.DeleteDriftDataRecords(list);
  return mFile.CloseDriftDataFile() && ok;
}
