/*
 * Both ways of saving begin with OpenForWriting and end in a TSaveOutcome, so a refusal, a cancel,
 * a failure and a success reach the caller through one value. The single-record path looks for a
 * nearly equal record, lets the callbacks decide, then makes one write. The selection path
 * collects changed copies in memory and hands them over in one call. Once OpenForWriting has
 * returned true, the file has to be closed on every way out.
 */
#include "views/record_store.h"

#include "records/record_file.h"

#include <QDir>
#include <QFile>

#include <memory>
#include <utility>
#include <vector>

// Matched to TSaveTexts by position: caption and text for append, insert and overwrite, the
// caption for failures, then caption and text for a selection. All are of one type, so a swapped
// pair still compiles and shows the wrong message.
const TSaveTexts kMeasurementSaveTexts = {
    _DlgSaveObjectPosition01,  _DlgSaveObjectPosition22,  _DlgSaveObjectPosition01b,
    _DlgSaveObjectPosition23a, _DlgSaveObjectPosition01a, _DlgSaveObjectPosition23,
    _DlgSaveObjectPosition01,  _DlgSaveObjectPosition01c, _DlgSaveObjectPosition23b};

namespace {

QString NameOf(const TClassObjectFileAbstract& file) { return QDir::toNativeSeparators(file.GetFileName()); }

// A file whose write permissions are all off was made read-only on purpose:
// it is not written even by a user whom the system would let.
bool MarkedReadOnly(const QString& name) {
  const QFileDevice::Permissions p = QFile::permissions(name);
  // A missing file has no permission bits either; the exists test keeps it from counting as
  // read-only.
  return QFile::exists(name) && !(p & (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther));
}

TSaveOutcome Succeeded(const TSaveTexts& t, bool insert, TDialogRecordExistResults answer, int index) {
  TSaveOutcome o;
  o.mKind = TSaveOutcome::kSaved;
  o.mAnswer = answer;
  o.mIndex = index;
  // Tested before the insert flag, because an insertion may also end in overwriting the record
  // found, and the message must name what was really done.
  if (answer == drOverwrite) {
    o.mCaption = t.mOverwriteCaption;
    o.mText = t.mOverwriteText;
  } else if (insert) {
    o.mCaption = t.mInsertCaption;
    o.mText = t.mInsertText;
  } else {
    o.mCaption = t.mAppendCaption;
    o.mText = t.mAppendText;
  }
  return o;
}

// The user's answer when the file holds a nearly equal record; drAdd when none.
TDialogRecordExistResults AskAboutEqualRecord(TClassObjectFileAbstract& file,
                                              const TClassObjectPositionAbstract& record, const TAskRecordExists& ask,
                                              int& found) {
  found = -1;
  if (!file.ObjectExist(record, kEqualRecordJulianDateTolerance, kEqualRecordLongitudeTolerance,
                        kEqualRecordLatitudeTolerance, found) ||
      found < 0)
    return drAdd;
  const auto existing = file.GetObjectPosition(found);
  // With no callback, or when the record found cannot be read, the new record is added: nothing is
  // overwritten without an answer.
  return existing && ask ? ask(*existing, record, file.GetFileType()) : drAdd;
}

}  // namespace

TSaveOutcome SaveFailed(TStringID caption, TStringID text, const QStringList& args) {
  TSaveOutcome o;
  o.mKind = TSaveOutcome::kFailed;
  o.mCaption = caption;
  o.mText = text;
  o.mTextArgs = args;
  return o;
}

bool OpenForWriting(TClassObjectFileAbstract& file, TStringID caption, TSaveOutcome& refused) {
  // The tests stop at the first that fails, so a file marked read-only is not even opened.
  if (!file.IsValid() || file.IsReadOnly() || MarkedReadOnly(file.GetFileName()) || !file.OpenObjectFile()) {
    refused = SaveFailed(caption, _DlgSaveObjectPositionReadOnly, {NameOf(file)});
    return false;
  }
  // A successful open is not enough, the mode must allow writing. The file is closed here because
  // callers return at once on false.
  if (file.GetFileMode() != _fsOpenForWrite && file.GetFileMode() != _fsCreate) {
    file.CloseObjectFile();
    refused = SaveFailed(caption, _DlgSaveObjectPositionReadOnly, {NameOf(file)});
    return false;
  }
  return true;
}

TSaveOutcome SaveSingleRecord(TClassObjectFileAbstract& file, const TClassObjectPositionAbstract& record, bool insert,
                              int insertIndex, const TAskRecordExists& ask, const TSaveTexts& texts,
                              const TBeforeRecordWrite& beforeWrite) {
  TSaveOutcome refused;
  if (!OpenForWriting(file, texts.mFailedCaption, refused)) return refused;
  int found = -1;
  const TDialogRecordExistResults answer = AskAboutEqualRecord(file, record, ask, found);
  // Any answer other than add or overwrite counts as a cancel and is reported as drCancel.
  if (answer != drAdd && answer != drOverwrite) {
    file.CloseObjectFile();
    TSaveOutcome cancelled;
    cancelled.mKind = TSaveOutcome::kCancelled;
    cancelled.mAnswer = drCancel;
    return cancelled;
  }
  TSaveOutcome stopped;
  if (beforeWrite && !beforeWrite(stopped)) {
    file.CloseObjectFile();
    return stopped;
  }
  bool written = false;
  int index = -1;
  if (answer == drOverwrite) {
    index = found;
    written = file.SetObjectPosition(found, record);
  } else if (insert) {
    index = insertIndex;
    written = file.InsertObjectBefore(insertIndex, record);
  } else {
    // Taken before the append: with 5 records at 0 to 4 the new one stands at 5.
    index = file.GetLength();
    written = file.AppendObject(record);
  }
  // Closed before either result is looked at, so a failed write does not leave the file open; the
  // write error is reported ahead of a close error.
  const bool closed = file.CloseObjectFile();
  if (!written) return SaveFailed(texts.mFailedCaption, _DlgSaveObjectPosition21);
  if (!closed) return SaveFailed(texts.mFailedCaption, _DlgSaveObjectPositionHeaderFailed, {NameOf(file)});
  return Succeeded(texts, insert, answer, index);
}

TSaveOutcome RewriteSelectedRecords(TClassObjectFileAbstract& file, const TClassSelectionList& selection,
                                    const TChangeSelectedRecord& change, const TSaveTexts& texts) {
  TSaveOutcome refused;
  if (!OpenForWriting(file, texts.mSelectionCaption, refused)) return refused;
  std::vector<std::unique_ptr<TClassObjectPositionAbstract>> changed;
  // Holds bare pointers to records owned by changed. Growth of that vector moves only the owners,
  // not the records, but changed must live until SetObjectPositions returns.
  std::vector<std::pair<int, const TClassObjectPositionAbstract*>> writes;
  int selected = 0;
  int failed = 0;
  ForEachSelected(selection, [&](int32_t index) {
    ++selected;
    auto record = index < file.GetLength() ? file.GetObjectPosition(index) : nullptr;
    // A failure does not end the visit, so the message can give the full count: 2 bad records
    // among 5 give "2" and "5".
    if (!record || !change(*record)) {
      ++failed;
      return true;
    }
    writes.emplace_back(index, record.get());
    changed.push_back(std::move(record));
    return true;
  });
  const QStringList counts = {QString::number(failed), QString::number(selected)};
  if (failed > 0) {
    file.CloseObjectFile();
    return SaveFailed(texts.mSelectionCaption, _DlgSaveSelectionNotChanged, counts);
  }
  const bool written = file.SetObjectPositions(writes);
  const bool closed = file.CloseObjectFile();
  if (!written) {
    return SaveFailed(texts.mSelectionCaption, _DlgSaveSelectionNotWritten, {QString::number(selected), NameOf(file)});
  }
  if (!closed) return SaveFailed(texts.mSelectionCaption, _DlgSaveObjectPositionHeaderFailed, {NameOf(file)});
  TSaveOutcome o;
  o.mKind = TSaveOutcome::kSaved;
  o.mCaption = texts.mSelectionCaption;
  o.mText = texts.mSelectionText;
  return o;
}
