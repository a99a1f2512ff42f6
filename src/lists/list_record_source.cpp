/*
 * Forwards the record list's questions and its deletions to the object file behind them, and
 * brackets a deletion with opening that file for writing and closing it.
 */
#include "lists/list_record_source.h"

#include "records/record_file.h"
#include "records/selection_ranges.h"

int32_t TObjectFileRecordSource::RecordCount() const { return mFile.GetLength(); }
QString TObjectFileRecordSource::FileName() const { return mFile.GetFileName(); }
bool TObjectFileRecordSource::IsSorted() const { return mFile.IsSorted(); }
void TObjectFileRecordSource::ReReadHeader() { mFile.ReadFileData(false); }

bool TObjectFileRecordSource::DeleteRanges(const TClassSelectionList& ranges) {
  if (!mFile.OpenObjectFileForWrite()) return false;
  TClassSelectionList list;
  list.CopyFrom(ranges);
  const bool ok = mFile.DeleteObjects(list);
  // The close stands first in the expression so that it also runs after a failed deletion.
  return mFile.CloseObjectFile() && ok;
}
