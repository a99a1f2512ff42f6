#pragma once
// Storing what a record editor holds, shared by the measurement and the
// central-meridian timing editors, without their windows: one record
// appended, inserted or written over a nearly equal one (the user decides
// through a callback), and the selected records of a file changed together
// in one whole-file rewrite after every one of them has been read, changed
// and checked. A read-only file is refused before anything is written; every
// outcome names the message the window shows.

#include "base/string_id.h"
#include "lists/record_exist_line.h"
#include "records/record_file.h"
#include "records/selection_ranges.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// A record is "the same" within 1/360 day (4 minutes) and 2.5 degrees in
// longitude and latitude, with the same second object-code character.
constexpr double kEqualRecordJulianDateTolerance = 1.0 / 360.0;
constexpr double kEqualRecordLongitudeTolerance = 2.5;
constexpr double kEqualRecordLatitudeTolerance = 2.5;

struct TSaveOutcome {
  enum TKind { kSaved, kCancelled, kFailed };
  TKind mKind = kFailed;
  TDialogRecordExistResults mAnswer = drAdd;
  TStringID mCaption = _DlgSaveObjectPosition01;
  TStringID mText = _DlgSaveObjectPosition21;
  QStringList mTextArgs;  // filled into mText ("%s", "%d" in order)
  int mIndex = -1;        // where the record now stands (single records)
};

// Asked when the file holds a nearly equal record.
using TAskRecordExists =
    std::function<TDialogRecordExistResults(const TClassObjectPositionAbstract& existing,
                                            const TClassObjectPositionAbstract& newRecord, TTaliskorFileType fileType)>;

// The captions and texts of one editor's messages.
struct TSaveTexts {
  TStringID mAppendCaption, mAppendText;
  TStringID mInsertCaption, mInsertText;
  TStringID mOverwriteCaption, mOverwriteText;
  TStringID mFailedCaption;  // a single record that could not be stored
  TStringID mSelectionCaption, mSelectionText;
};
extern const TSaveTexts kMeasurementSaveTexts;

TSaveOutcome SaveFailed(TStringID caption, TStringID text, const QStringList& args = {});

// Opens the file for writing, or says why not; a file that is read-only (the
// object's flag, or no write permission at all) is never written.
bool OpenForWriting(TClassObjectFileAbstract& file, TStringID caption, TSaveOutcome& refused);

// Called with the file open, after the user's answer and before the write;
// false (with the outcome filled) stops the save.
using TBeforeRecordWrite = std::function<bool(TSaveOutcome& failed)>;

// Stores one record: the equal-record test and question, then append, insert
// before insertIndex, or overwrite the found record. A file that cannot be
// opened for writing is refused before anything is written.
TSaveOutcome SaveSingleRecord(TClassObjectFileAbstract& file, const TClassObjectPositionAbstract& record, bool insert,
                              int insertIndex, const TAskRecordExists& ask, const TSaveTexts& texts,
                              const TBeforeRecordWrite& beforeWrite = nullptr);

// Visits the selected indices range by range, in the selection's order; the
// visitor returns false to end its range.
template <class F>
void ForEachSelected(const TClassSelectionList& selection, F visit) {
  for (int i = 0; i < selection.Count(); ++i) {
    int32_t start = 0, end = -1;
    selection.Items(i).GetRange(start, end);
    for (int32_t index = start; index <= end; ++index) {
      if (!visit(index)) break;
    }
  }
}

// The record at index as kind R; null when it cannot be read or is of another kind.
template <class R>
std::unique_ptr<R> ReadRecordAs(TClassObjectFileAbstract& file, int index) {
  if (index < 0 || index >= file.GetLength()) return nullptr;
  auto any = file.GetObjectPosition(index);
  auto* r = dynamic_cast<R*>(any.get());
  if (!r) return nullptr;
  any.release();
  return std::unique_ptr<R>(r);
}

// The record that stands for the selected records: a copy of the first
// readable one (into make()) to which merge(merged, next) adds the "differs"
// markers of every further one. Records that cannot be read are left out;
// null when none can be read.
template <class R, class Make, class Merge>
std::unique_ptr<R> MergeSelectedRecords(TClassObjectFileAbstract& file, const TClassSelectionList& selection, Make make,
                                        Merge merge) {
  std::unique_ptr<R> merged;
  if (!file.OpenObjectFileForRead()) return merged;
  ForEachSelected(selection, [&](int32_t index) {
    const auto record = ReadRecordAs<R>(file, index);
    if (!record) return true;
    if (!merged) {
      merged = make();
      merged->CopyData(*record);
    } else {
      merge(*merged, *record);
    }
    return true;
  });
  file.CloseObjectFile();
  return merged;
}

// Every selected record of kind R, changed in memory by change(record),
// passes the record tests; the errors of the first that does not
// (_ecFileError for one that cannot be read). Nothing is written.
template <class R, class Change>
bool CheckSelectedRecords(TClassObjectFileAbstract& file, const TClassSelectionList& selection, Change change,
                          TObjectErrorCodes& errors) {
  if (!file.OpenObjectFileForRead()) {
    errors.Include(_ecFileError);
    return false;
  }
  bool ok = true;
  ForEachSelected(selection, [&](int32_t index) {
    if (!ok) return false;
    auto record = ReadRecordAs<R>(file, index);
    if (!record) {
      errors.Include(_ecFileError);
      ok = false;
      return false;
    }
    change(*record);
    TObjectErrorCodes found;
    if (!record->IsValid(found)) {
      errors.bits |= found.bits;
      ok = false;
    }
    return ok;
  });
  file.CloseObjectFile();
  return ok;
}

// Changes one selected record in memory; false when it may not be written
// (it would fail the record tests).
using TChangeSelectedRecord = std::function<bool(TClassObjectPositionAbstract& record)>;

// Reads every selected record, changes it and checks it; only when all of
// them could be read and pass, writes them in one rewrite of the whole file
// (temporary file and rename), so the file holds either all changes or none.
// A failure names how many of how many selected records could not be read,
// did not pass, or could not be written.
TSaveOutcome RewriteSelectedRecords(TClassObjectFileAbstract& file, const TClassSelectionList& selection,
                                    const TChangeSelectedRecord& change, const TSaveTexts& texts);
