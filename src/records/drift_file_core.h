#pragma once
// What the single-drift and drift-data files share: a fixed header followed by
// records addressed by index, opened only for the length of an operation;
// opening, positioning and closing (which writes a changed header), the file
// time, renaming within its folder, and the safe forms of appending, cutting
// and rewriting (insert and delete build the new file under a temporary name
// and rename it over the old one, so an interruption leaves one or the other).

#include <QByteArray>
#include <QString>
#include <cstdint>

#include "records/record_file.h"
#include "records/record_file_handle.h"
#include "records/selection_ranges.h"

class TDriftRecordFileCore {
 public:
  virtual ~TDriftRecordFileCore() = default;
  TDriftRecordFileCore(const TDriftRecordFileCore&) = delete;
  TDriftRecordFileCore& operator=(const TDriftRecordFileCore&) = delete;

  bool IsValid() const { return mIsValid; }
  bool IsChanged() const { return mIsChanged; }
  void SetChangedFlag(bool changed) { mIsChanged = changed; }
  const QString& GetFileName() const { return mFileName; }
  TFileStatus GetFileMode() const { return mFileMode; }
  bool IsOpen() const { return mIsOpen; }
  // True when the file is missing, cannot be opened or is empty.
  bool FileIsEmpty();
  // The last-write time of the file in local clock time as a Julian date; 0
  // when not valid, not closable or missing. Closes the file.
  double GetFileTimeJD();
  // Reads the header anew (opening the file for it when closed): true for an
  // accepted header or an empty file; otherwise the default header stays.
  bool ReadFileData();
  // What the last header read found of the stored count against the file's
  // length, and its words (empty when they agreed).
  const TRecordCountCheck& GetCountCheck() const { return mCountCheck; }
  QString GetCountCheckMessage(const std::function<QString(TStringID)>& text) const {
    return RecordCountCheckMessage(mCountCheck, mFileName, text);
  }
  // Opens with the access given for this call, keeping the object's own.
  bool OpenAs(bool readOnly);
  // Writes a changed header first; true when the file is closed.
  bool Close();

 protected:
  TDriftRecordFileCore(const QString& fileName, bool readOnly, bool fileToCreate, int headerSize);

  // --- What each kind fills in ---
  // The default header of the kind.
  virtual void ResetData() = 0;
  // Reads and checks the header of a file of at least one byte; the header
  // in memory takes it only when accepted.
  virtual bool ReadHeader() = 0;
  virtual int RecordSize() const = 0;
  virtual QByteArray EncodeHeader() const = 0;
  virtual int32_t HeaderCount() const = 0;
  virtual void SetHeaderCount(int32_t count) = 0;

  bool Open();
  bool Seek(int index);
  void Flush();
  // The header at offset 0; opens and closes the file when it was closed.
  bool WriteHeader();
  // Reads the header bytes of a non-empty file; false when the file is shorter.
  bool ReadHeaderBytes(QByteArray& bytes, int64_t& fileSize);
  // The stored count as far as whole records back it (never below 0); notes
  // a disagreement or a cut record in the count check.
  int32_t BoundedCount(int64_t storedCount, int64_t fileSize);
  int64_t RecordOffset(int index) const { return mHeaderSize + int64_t(index) * RecordSize(); }
  // Positions for an append at the count: a new empty file gets its header
  // first; a file too short to hold the records counted is refused.
  bool PrepareAppend(int64_t& sizeBefore);
  // Cuts back to sizeBefore after a failed append.
  void UndoAppend(int64_t sizeBefore);
  bool ReadAllRecordBytes(QByteArray& records);
  // Removes the ranges of indexList (sorted highest first) from records, the
  // bytes of count records; false for ranges outside them or overlapping.
  bool RemoveRanges(TClassSelectionList& indexList, QByteArray& records, int& count) const;
  // Writes header and records as a new file renamed over this one, then
  // reopens it; on failure the file is as it was.
  bool RewriteWithRecords(const QByteArray& records);
  bool CutAt(int fromIndex);
  // Moves the file to the folder of the current name, the name part of
  // newFileName and the current extension; the object takes the new name.
  bool MoveFileTo(const QString& newFileName, QString& oldName);

  bool mIsValid = false;
  bool mReadOnly;
  bool mIsChanged = false;
  QString mFileName;
  TFileStatus mFileMode = _fsClosed;
  bool mIsOpen = false;
  int mHeaderSize;
  bool mFileToCreate;
  TRecordFileHandle mFileHandle;
  TRecordCountCheck mCountCheck;
};

// The new full name of a renamed drift file: folder of oldName, name part of
// newFileName, extension of oldName (with its dot; none when it has none).
QString DriftFileRenameTarget(const QString& oldName, const QString& newFileName);
