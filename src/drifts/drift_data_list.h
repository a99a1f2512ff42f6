#pragma once
// The drift-data list's columns and cells: 15 fixed columns (record number,
// latitudes, global drifts, min/max drifts) and one column per longitude range
// of the file's first record; which of them a file of each data type shows;
// the text of every cell in the body's drift unit; and the file as the list
// frame pages, deletes and watches it.

#include "lists/list_columns.h"
#include "lists/list_record_source.h"
#include "records/drift_data_files.h"
#include "records/visibility_columns.h"
#include "settings/config.h"

#include <QString>

#include <memory>
#include <vector>

constexpr int kDriftDataFixedSlots = 15;
constexpr int kDriftDataFirstRangeSlot = kDriftDataFixedSlots;
constexpr int kDriftDataMaxSlots = kDriftDataFixedSlots + kMaxLongitudeRanges;

// The columns of a list whose first record has ranges longitude ranges (clamped to 0..361).
TListColumnSet DriftDataColumnSet(int ranges);
// The header text ID of a fixed slot (0..14).
TStringID DriftDataSlotHeader(int slot);
// The slots a file of this data type shows: 0..2 always, then its family's.
std::vector<int> DriftDataVisibleSlots(TDriftDataType type, int ranges);
// A drift given per day as the unit shows it: "%.4f", 30 days a month;
// empty for an unknown unit.
QString FormatDriftText(double degPerDay, TDriftUnit unit);
// "%.1f°.. %.1f°" of a range's longitudes.
QString DriftDataRangeHeader(const TClassDriftInLongutudeRange& range);
// The cell texts of one record by slot (kDriftDataFixedSlots + its ranges);
// the slots of other families are empty. recordNumber is 1-based.
std::vector<QString> DriftDataRowTexts(const TClassDriftDataRecord& record, int recordNumber, TDriftUnit unit,
                                       TOutputValueForSingularValueComputation rangeValue);

// Opens a drift-data file as an original (".DDF") or, failing that, as an
// averages file (".DAF"); null when it is neither.
std::unique_ptr<TClassDriftDataFile> OpenDriftDataFileOfEitherKind(TPlanet planet, const QString& fileName,
                                                                   bool readOnly);
// The first record of the file (its ranges give the range columns); null when
// the file has none or cannot be read.
std::unique_ptr<TClassDriftDataRecord> ReadFirstDriftDataRecord(TClassDriftDataFile& file);
// count records from first on; an unreadable record is a null entry. Opens
// the file for reading and closes it again.
std::vector<std::unique_ptr<TClassDriftDataRecord>> ReadDriftDataPage(TClassDriftDataFile& file, int32_t first,
                                                                      int32_t count);
// Resets range cell of record index (it then shows "-") and writes the record
// back; false when the file cannot be written, the file is no range file or
// the record or range does not exist.
bool DeleteDriftDataCell(TClassDriftDataFile& file, int32_t index, int cell);

class TDriftDataRecordSource : public TListRecordSource {
 public:
  explicit TDriftDataRecordSource(TClassDriftDataFile& file) : mFile(file) {}
  int32_t RecordCount() const override { return mFile.GetLength(); }
  QString FileName() const override { return mFile.GetFileName(); }
  void ReReadHeader() override;
  bool DeleteRanges(const TClassSelectionList& ranges) override;

 private:
  TClassDriftDataFile& mFile;
};
