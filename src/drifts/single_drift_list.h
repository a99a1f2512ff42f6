#pragma once
// The single-drift list's columns and cells: 21 columns (record number, codes,
// the longitude part, the latitude part, the description), which of them the
// short, normal and long formats show, the text of every cell in the body's
// drift unit; the file as the list frame pages, deletes and watches it; and
// copying, attaching and saving exactly the selected records.

#include "lists/list_columns.h"
#include "lists/list_record_source.h"
#include "records/single_drift_file.h"
#include "settings/config.h"

#include <QString>

#include <memory>
#include <vector>

class TClassClipboard;

constexpr int kSingleDriftSlots = 21;

// The columns of the list; the two latitude headers are those of bodies
// without planetographic latitudes (SingleDriftSlotHeader names the body's).
TListColumnSet SingleDriftColumnSet();
TStringID SingleDriftSlotHeader(int slot, int body);
// The slots a format shows: 0 short, 1 normal, 2 long.
std::vector<int> SingleDriftVisibleSlots(int aspect);
// A drift given per day as the unit shows it, signed: 4 decimals per day,
// 3 per 30-day month.
QString SingleDriftText(double degPerDay, TDriftUnit unit);
// The cell texts of one record by slot; recordNumber is 1-based. The
// longitude slots (3..11) stay empty without a longitude drift, the latitude
// slots (12..19) without a latitude drift.
std::vector<QString> SingleDriftRowTexts(const TClassClipboardDriftData& record, int recordNumber,
                                         const TClassConfig& config);

// count records from first on; an unreadable record is a null entry. Opens
// the file for reading and closes it again.
std::vector<std::unique_ptr<TClassClipboardDriftData>> ReadSingleDriftPage(TClassSingleDriftFile& file, int32_t first,
                                                                           int32_t count);

// Which sort keys the body offers besides the ever-present ones.
struct TSingleDriftSortKeys {
  bool region = false;  // Jupiter and Saturn
  bool system = false;  // bodies with more than one rotation system
};
TSingleDriftSortKeys SingleDriftSortKeys(int body);

// What became of the selected records of a copy, attach or save.
struct TSingleDriftTransfer {
  int copied = 0;
  int skipped = 0;  // records that could not be read
};

// Appends every selected record that can be read to the clipboard's list of
// its body; false when the file cannot be read.
bool CopySelectedSingleDriftsToClipboard(TClassSingleDriftFile& file, const TClassSelectionList& selection,
                                         TClassClipboard& clipboard, TSingleDriftTransfer& transfer);

enum class TSingleDriftSaveResult { kSaved, kSameFile, kOtherBody, kNotSingleDriftFile, kReadFailed, kWriteFailed };

// Appends the selected records of source that can be read to the single-drift
// file target (made when missing). The listed file itself and files of
// another body or kind are refused; bodyOfTarget names another body.
TSingleDriftSaveResult AttachSelectedSingleDrifts(TClassSingleDriftFile& source, const TClassSelectionList& selection,
                                                  const QString& target, TSingleDriftTransfer& transfer,
                                                  TPlanet& bodyOfTarget);
// Writes the selected records of source that can be read as a new file
// target: first under a temporary name beside it, which replaces an existing
// target only when every record is written. The listed file itself is refused.
TSingleDriftSaveResult SaveSelectedSingleDriftsAs(TClassSingleDriftFile& source, const TClassSelectionList& selection,
                                                  const QString& target, TSingleDriftTransfer& transfer);

class TSingleDriftRecordSource : public TListRecordSource {
 public:
  explicit TSingleDriftRecordSource(TClassSingleDriftFile& file) : mFile(file) {}
  int32_t RecordCount() const override { return mFile.GetLength(); }
  QString FileName() const override { return mFile.GetFileName(); }
  void ReReadHeader() override { mFile.ReadFileData(); }
  bool DeleteRanges(const TClassSelectionList& ranges) override;

 private:
  TClassSingleDriftFile& mFile;
};
