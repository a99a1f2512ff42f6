#pragma once
// The record file: a sequence of fixed-size records of one kind (measurements,
// central-meridian timings, selections, positional averages) behind an
// 812-byte header, or in the older header-less layouts. Opens and closes the
// file, keeps the header (or what it would hold) up to date, and reads,
// overwrites, appends, inserts, deletes, truncates and searches records.
//
// Safety rules: a stored record count is never trusted (it is checked against
// the file size and a mismatch is reported through GetCountCheck); appending
// never writes past the end of the file; inserting and deleting write the new
// file under a unique temporary name in the same folder and rename it over
// the old one, so an interruption leaves the old file or the new one.

#include "records/file_type.h"
#include "records/object_position.h"
#include "records/record_file_handle.h"
#include "records/record_io.h"
#include "records/selection_ranges.h"
#include "base/serializeable.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TProgress;
struct TSortResult;
struct TObjectTestSet;
struct TRecordRepairCounts;
struct TWriteToFileOptions;
struct TWriteToFileCounts;

enum TFileStatus : uint8_t { _fsClosed = 0, _fsCreate = 1, _fsOpenForRead = 2, _fsOpenForWrite = 3 };

constexpr int kObjectFileHeaderSize = 812;
constexpr int kObjectFileNameUnits = 31;
constexpr int kObjectFileAddressUnits = 95;
inline constexpr char kObjectFileMarker[] = "**TKOFHM**";
constexpr double kValidJulianDateMin = 2299238.5;  // 1583-01-01 0h UT
constexpr double kValidJulianDateMax = 2488069.5;  // 2100-01-01 0h UT
constexpr double kNoMinJulianDate = 1e100;
constexpr double kNoMaxJulianDate = -1e100;

struct TObjectFileHeader {
  std::array<char, 10> mMarker{};
  uint8_t mFileType = 0;  // TObjectDataType of the records
  std::array<char, 1> mPad1{};
  int32_t mFileVersion = 1;
  uint8_t mPlanet = _Unknown;
  std::array<char, 3> mPad2{};
  double mMinJulianDate = kNoMinJulianDate;
  double mMaxJulianDate = kNoMaxJulianDate;
  uint8_t mIsSorted = 1;
  std::array<char, 3> mPad3{};
  int32_t mNumberOfObjects = 0;
  TWideArray<kObjectFileNameUnits> mName_WIDE;
  TWideArray<kObjectFileAddressUnits> mAddress_WIDE;  // lines joined by CR LF
  std::array<char, 513> mReserved{};
  std::array<char, 3> mPad4{};
};

template <class IO, class H>  // H const when writing
constexpr void ObjectFileHeaderFields(IO& io, H& h) {
  io.Field(h.mMarker), io.Field(h.mFileType), io.Field(h.mPad1), io.Field(h.mFileVersion);
  io.Field(h.mPlanet), io.Field(h.mPad2), io.Field(h.mMinJulianDate), io.Field(h.mMaxJulianDate);
  io.Field(h.mIsSorted), io.Field(h.mPad3), io.Field(h.mNumberOfObjects);
  io.Field(h.mName_WIDE), io.Field(h.mAddress_WIDE), io.Field(h.mReserved), io.Field(h.mPad4);
}
inline constexpr auto kObjectFileHeaderList = [](auto& io, auto& h) { ObjectFileHeaderFields(io, h); };
static_assert(PackedRecordSize<TObjectFileHeader>(kObjectFileHeaderList) == kObjectFileHeaderSize);

QByteArray EncodeObjectFileHeader(const TObjectFileHeader& header);
TObjectFileHeader DecodeObjectFileHeader(const QByteArray& bytes);  // at least 812 bytes

// Types whose files carry no header (".err" counts as one too), and the old
// kinds whose observer data lives in an observer list beside them.
bool IsHeaderLessFileType(TTaliskorFileType type);
bool HasOldObserverListFileType(TTaliskorFileType type);

// How the stored record count compared with what the file holds when the
// header was last read. The count in use is always what the file holds.
struct TRecordCountCheck {
  enum TResult { kAgrees, kCountTooLarge, kCountTooSmall, kPartialRecord };
  TResult mResult = kAgrees;
  int64_t mStoredCount = 0;    // the header's count (current format)
  int64_t mRecordsInFile = 0;  // whole records the file holds
  int64_t mExtraBytes = 0;     // bytes of an incomplete last record
};

// The words for a count check of fileName (empty when all agreed): a stored
// count that disagrees with the records held, and a cut record after the
// whole ones, each on a line of its own.
QString RecordCountCheckMessage(const TRecordCountCheck& check, const QString& fileName,
                                const std::function<QString(TStringID)>& text);

class TClassObjectFileAbstract : public TClassSerializeableAbstract {
 public:
  ~TClassObjectFileAbstract() override;

  // --- Settings-file slots: a record file is no settings file ---
  void ResetData() override {}
  bool ReadData(TBinaryReader&) override { return false; }
  bool WriteData(TBinaryWriter&) const override { return false; }
  // The body of record 0 of this object's own file (the name is not used);
  // false without a readable record or for a body outside 0..9.
  bool ReadPlanet(const QString& fileName, TPlanet& planet) const override;
  bool IsVersionValid(int32_t) const override { return false; }

  // --- What the kinds of file fill in ---
  virtual bool RepairReferencesAndSave(QStringList& protocol, const TRecordTextContext& config,
                                       int& numberOfValidReferences, int& numberOfRepairedRecordsReferences,
                                       int& numberOfErroneousReferences, bool& breakProcess, bool& abortAll);
  virtual bool WriteReferencInfoFrom(TClassObjectFileAbstract& objectFile);
  virtual void ResetFileData();
  virtual bool RenameLogFileTo(const QString& newFilePath);
  virtual TObjectDataType GetObjectType() const = 0;
  // Writes one record at the current position; widens the date range, clears
  // the sorted flag when asked and sets the changed flag.
  virtual bool WriteObjectPosition(const TClassObjectPositionAbstract& record, bool setChronSortFlagToFalse);
  // The record at the current position (moving on), or none.
  virtual std::unique_ptr<TClassObjectPositionAbstract> ReadObjectPosition(bool checkError);
  // As ReadObjectPosition(checkError), into a record from NewObjectPosition
  // read with the same checkError each time: a scan of many records then
  // makes none of its own. False where ReadObjectPosition gives no record.
  bool ReadObjectPositionInto(TClassObjectPositionAbstract& record, bool checkError);
  // The checked read of the record at the current position, moving on by
  // one record: kRefused when the bytes are there but the record is not one
  // this file may hold (another body, kind or record version, an outdated
  // tag), kEnd when no whole record is left. Every scan of the records reads
  // through here, so a refused record counts as a record but gives no data.
  enum class TNextRecord { kRecord, kRefused, kEnd };
  std::unique_ptr<TClassObjectPositionAbstract> ReadNextRecord(TNextRecord& result);
  virtual void GetSplitedAddressStrings(QString& line1, QString& line2, QString& line3) const;
  virtual bool RenameExternalReferencesTo(const QString& newFilePath);
  virtual bool AttachSelectedObjectsReferencesFrom(TClassObjectFileAbstract& objectFile,
                                                   const TClassSelectionList& selectedRecords);
  // The records (numbers from 1 in the source) whose side references the
  // last AttachSelectedObjectsReferencesFrom could not take over.
  const std::vector<int32_t>& LostReferenceRecords() const { return mLostReferenceRecords; }
  virtual int GetRecordSize() const = 0;
  virtual std::unique_ptr<TClassObjectFileAbstract> CreateFileOfSameType(const QString& fileName,
                                                                         bool isTempFile) const = 0;
  virtual bool GetBakFileName(const QString& fileName, QString& bakFileName) const = 0;
  virtual QString GetOldVonBisString(double minJD, double maxJD) const;
  virtual bool GetOldVonBisJD(const QString& vbStr, double& jdMin, double& jdMax) const;
  virtual bool ReadOldObserverListEntry(const QString& observerCode, const QString& listName);
  virtual bool WriteOldObserverListEntry(const QString& observerCode, const QString& listName);
  virtual bool RenameOldObserverListEntry(const QString& oldCode, const QString& newCode, const QString& listName);
  virtual bool SortOldObserverList(const QString& observerListName);

  // The record layout of this file's type in memory and back (no file access).
  virtual std::unique_ptr<TClassObjectPositionAbstract> DecodeObjectPosition(TBinaryReader& bytes,
                                                                             bool checkError) const = 0;
  virtual bool EncodeObjectPosition(const TClassObjectPositionAbstract& record, TBinaryWriter& bytes) const = 0;
  // The same layout straight into GetRecordSize() bytes at target; false as
  // EncodeObjectPosition (or when the size differs). Blocks of many records
  // are encoded without a buffer per record.
  virtual bool EncodeObjectPositionInto(const TClassObjectPositionAbstract& record, char* target) const;
  // An empty record of this file's kind, for ReadObjectPositionInto.
  virtual std::unique_ptr<TClassObjectPositionAbstract> NewObjectPosition() const = 0;
  // As DecodeObjectPosition, into a record from NewObjectPosition, which then
  // holds what a newly decoded one would (every kind's reading sets all of
  // its state); false, when nothing is decoded, for a record of another kind.
  virtual bool DecodeObjectPositionInto(TBinaryReader& bytes, TClassObjectPositionAbstract& record,
                                        bool checkError) const = 0;

  // --- State ---
  bool IsValid() const { return mIsValid; }
  TPlanet GetPlanet() const { return mPlanet; }
  TPlanet GetFilePlanet() const { return mFilePlanet; }
  const QString& GetFileName() const { return mFileName; }
  TTaliskorFileType GetFileType() const { return mFileType; }
  TFileStatus GetFileMode() const { return mFileMode; }
  bool IsOpen() const { return mIsOpen; }
  bool IsChanged() const { return mIsChanged; }
  // The last close could not write the header of records written before it.
  bool HeaderWriteFailed() const { return mHeaderWriteFailed; }
  void SetChangedFlag(bool changed) { mIsChanged = changed; }
  bool IsSorted() const { return mHeader.mIsSorted != 0; }
  bool IsTempFile() const { return mIsTempFile; }
  bool IsReadOnly() const { return mReadOnly; }
  bool IsHeaderLess() const { return IsHeaderLessFileType(mFileType); }
  double GetMinJulianDate() const { return mHeader.mMinJulianDate; }
  double GetMaxJulianDate() const { return mHeader.mMaxJulianDate; }
  int GetLength() const { return mIsValid ? mHeader.mNumberOfObjects : 0; }
  const TRecordCountCheck& GetCountCheck() const { return mCountCheck; }
  // The words for what the last header read found wrong (empty when all
  // agreed): a stored count that disagrees with the records held, and a cut
  // record after the whole ones, each on a line of its own.
  QString GetCountCheckMessage(const std::function<QString(TStringID)>& text) const;
  const TObjectFileHeader& GetHeader() const { return mHeader; }
  // Observer name and address (or, for selections and averages, the
  // description) as kept in the header; the caller sets the changed flag.
  QString GetHeaderName() const { return mHeader.mName_WIDE.Text(); }
  QString GetHeaderAddress() const { return mHeader.mAddress_WIDE.Text(); }
  void SetHeaderName(const QString& name) { mHeader.mName_WIDE.SetText(name); }
  void SetHeaderAddress(const QString& address) { mHeader.mAddress_WIDE.SetText(address); }
  void SetSorted(bool sorted) { mHeader.mIsSorted = sorted ? 1 : 0; }
  QString GetObserverCode() const;
  QString GetOldObserverListName() const;

  static bool IsJulianDateValid(double jd) { return jd >= kValidJulianDateMin && jd <= kValidJulianDateMax; }
  void UpdateMinMaxJulianDate(double jd);
  bool ReadFileData(bool readHard);
  bool WriteFileData();
  bool FileIsEmpty();

  // --- Opening and positioning ---
  bool OpenObjectFile();
  bool OpenObjectFileForRead();
  bool OpenObjectFileForWrite();
  bool SeekObjectFile(int atIndex);
  bool CloseObjectFile();
  void FlushData();

  // --- Records (open the file first) ---
  std::unique_ptr<TClassObjectPositionAbstract> GetObjectPosition(int index);
  bool SetObjectPosition(int index, const TClassObjectPositionAbstract& record);
  bool AppendObject(const TClassObjectPositionAbstract& record);
  // Appends the records in one write (the file open); none of them lands
  // when one cannot be encoded or the write fails.
  bool AppendObjects(const std::vector<const TClassObjectPositionAbstract*>& records);
  bool InsertObjectBefore(int index, const TClassObjectPositionAbstract& record);
  bool DeleteObjects(TClassSelectionList& indexList);
  // Writes every given record over the one at its index in one rewrite of
  // the whole file (temporary file and rename): all or none of them land.
  // The date range and sorted flag follow the records the file then holds.
  bool SetObjectPositions(const std::vector<std::pair<int, const TClassObjectPositionAbstract*>>& records);
  bool TrucateObjectFile(int fromIndex);
  // Appends the selected records of another file of the same body; opens and
  // closes both files itself.
  bool AttachSelectedObjectsFrom(TClassObjectFileAbstract& objectFile, const TClassSelectionList& selectedRecords);
  // The first record at or after jd; opens and closes the file when needed.
  int GetIndexNextOfJulianDate(double jd);
  bool ObjectExist(const TClassObjectPositionAbstract& record, double dMinJd, double dMinLong, double dMinLat,
                   int& atIndex);

  // --- Whole-file operations: sorting in record_file_sort.h; testing,
  // repairing, rewriting, renaming and the file time in
  // record_file_maintenance.h; the export of selected records
  // (ExportSelectedObjectsTo) in record_file_export.h.
  // Each leaves the object closed and runs on whichever thread calls it,
  // testing progress.Stopped() between records.
  TSortResult SortChronologically(TSortingCriterion criterion1, TSortingCriterion criterion2,
                                  TSortingCriterion criterion3, TProgress& progress);
  bool TestRecords(QStringList& protocolFile, const TRecordTextContext& config, int& numberOfRecords,
                   int& numberOfErrors, int& numberOfWarnings, const TObjectTestSet& testSet, TProgress& progress);
  bool RepairAndSave(QStringList& protocolFile, const TRecordTextContext& config, TRecordRepairCounts& counts,
                     TProgress& progress, bool& abortAll);
  bool WriteToFile(const QString& fileName, const TRecordTextContext& config, const TWriteToFileOptions& options,
                   QStringList& protocolFile, TWriteToFileCounts& counts, TProgress& progress, bool& overwriteAll,
                   bool& abortAll);
  bool RenameFileTo(const QString& newFileName);
  double GetFileTimeJD();

 protected:
  TClassObjectFileAbstract(TPlanet planet, const QString& fileName, bool readOnly, bool fileToCreate, bool isTempFile);
  // Runs the opening steps of construction; called at the end of the
  // constructor of each kind, once its record size is known.
  void InitializeFile();
  int64_t RecordOffset(int index) const;
  // Count, date range and sorted flag from the records (a full scan).
  bool ScanRecords(double minSentinel, double maxSentinel);
  // Rewrites the whole file with these record bytes (count records).
  bool RewriteWithRecords(const QByteArray& records, int64_t count);
  // Date range and sorted flag of the header from these record bytes.
  void TakeOrderAndRangeFrom(const QByteArray& records, int64_t count);
  bool ReadAllRecordBytes(QByteArray& records);

  TPlanet mPlanet;
  TPlanet mFilePlanet = _Unknown;
  bool mIsValid = false;
  bool mReadOnly;
  bool mIsChanged = false;
  QString mFileName;
  TTaliskorFileType mFileType;
  TFileStatus mFileMode = _fsClosed;
  bool mIsOpen = false;
  int32_t mDataByteOffset = kObjectFileHeaderSize;
  TRecordFileHandle mFileHandle;
  bool mFileToCreate;
  bool mIsTempFile;
  TObjectFileHeader mHeader;
  TRecordCountCheck mCountCheck;
  bool mHeaderWriteFailed = false;
  std::vector<int32_t> mLostReferenceRecords;

 private:
  bool OpenHandle();
  bool OpenObjectFileAs(bool readOnly);
  bool ReadCurrentHeader(int64_t size);
  bool ReadOldFileData(bool readHard);
  bool ReadTrailer(int64_t size, QByteArray& tail);
  bool AlignTrailer();
  void CheckRecordCount(int64_t size);
  int BinarySearchNextOfJulianDate(double jd);
  int LinearSearchNextOfJulianDate(double jd);
  double RecordJulianDate(int index, bool& ok);
};
