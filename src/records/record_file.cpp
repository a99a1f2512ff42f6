/*
 * Keeps a file of fixed-size observation records together with its count, date range and order
 * flag. Current files store these in a header; old header-less ones derive them from an observer
 * list entry, the file size, a trailer or a scan of the records. Opening gives a handle and an
 * access mode, record calls work at the handle's position, and changes to the in-memory header
 * reach the disk when the file is closed. Single records are written in place, while inserting,
 * deleting and bulk replacing edit a copy of all records and rewrite the file. InitializeFile has
 * to succeed before records can be appended or the header written.
 */
#include "records/record_file.h"

#include "base/binary_io.h"
#include "base/paths.h"
#include "base/text_format.h"
#include "records/file_types.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {
// 0.00001 days is 0.864 seconds: a record half a second earlier than the one before it still
// counts as in order, one two seconds earlier does not.
constexpr double kSortTolerance = 0.00001;  // days; equal times count as in order
constexpr double kScanMinSentinel = 1e300;
constexpr double kScanMaxSentinel = -1e300;
}  // namespace

// Writing and reading go through the same field list, so the byte layout of both directions cannot
// drift apart.
QByteArray EncodeObjectFileHeader(const TObjectFileHeader& header) {
  QByteArray bytes(kObjectFileHeaderSize, '\0');
  TPackedBytesWriter out(bytes.data());
  kObjectFileHeaderList(out, header);
  return bytes;
}

// The reader gets only a pointer and no length, so the caller must pass at least
// kObjectFileHeaderSize bytes.
TObjectFileHeader DecodeObjectFileHeader(const QByteArray& bytes) {
  TObjectFileHeader header;
  TPackedBytesReader in(bytes.constData());
  kObjectFileHeaderList(in, header);
  return header;
}

// For these types records begin at byte 0 and order is marked by a trailer; every other type has
// its records behind the header.
bool IsHeaderLessFileType(TTaliskorFileType type) {
  switch (type) {
    case _ftPcKIRVAMes:
    case _ftPcDOLTAMes:
    case _ftPcKIRVAZmp:
    case _ftPcDOLTAZmp:
    case _ftPcKIRVASel:
    case _ftPcDOLTASel:
    case _ftPcKIRVAMit:
    case _ftPcDOLTAMit:
    case _ftPcKIRVAErr: return true;
    default: return false;
  }
}

// Only four of the header-less types have an observer list beside them; for the others count and
// dates come from the record file itself.
bool HasOldObserverListFileType(TTaliskorFileType type) {
  return type == _ftPcKIRVAMes || type == _ftPcDOLTAMes || type == _ftPcKIRVAZmp || type == _ftPcDOLTAZmp;
}

// Only stores the settings; the file is not touched until InitializeFile runs.
TClassObjectFileAbstract::TClassObjectFileAbstract(TPlanet planet, const QString& fileName, bool readOnly,
                                                   bool fileToCreate, bool isTempFile)
    : mPlanet(planet),
      mReadOnly(readOnly),
      mFileName(fileName),
      mFileType(GetFileTypeFromFileName(fileName)),
      mFileToCreate(fileToCreate),
      mIsTempFile(isTempFile) {}

TClassObjectFileAbstract::~TClassObjectFileAbstract() { CloseObjectFile(); }

// With write access the file is opened first, which also creates a missing one if mFileToCreate is
// set; ReadFileData then finds it open and leaves it open. The result is kept in mIsValid, on
// which appending and writing the header depend.
void TClassObjectFileAbstract::InitializeFile() {
  ResetFileData();
  if (!mReadOnly) OpenObjectFile();
  mIsValid = ReadFileData(false);
  if (!mReadOnly) CloseObjectFile();
}

void TClassObjectFileAbstract::ResetFileData() {
  mHeader = TObjectFileHeader();
  std::memcpy(mHeader.mMarker.data(), kObjectFileMarker, 10);
  mHeader.mFileType = GetObjectType();
  mHeader.mFileVersion = 1;
  // _Unknown means that no planet has been read from the file yet. WriteFileData accepts that
  // state, but refuses a file known to belong to another planet.
  mFilePlanet = _Unknown;
  mHeader.mPlanet = mPlanet;
  mCountCheck = TRecordCountCheck();
}

// Gives no line, one or two: a wrong count and a cut record are reported independently. The result
// is empty when the count matches and no bytes are left over.
QString RecordCountCheckMessage(const TRecordCountCheck& check, const QString& fileName,
                                const std::function<QString(TStringID)>& text) {
  const QString name = QDir::toNativeSeparators(fileName);
  QStringList lines;
  if (check.mResult == TRecordCountCheck::kCountTooLarge || check.mResult == TRecordCountCheck::kCountTooSmall)
    lines << FormatText(text(_RecordFileCountMismatch),
                        {name, QString::number(check.mStoredCount), QString::number(check.mRecordsInFile)});
  // A cut record is named whatever the stored count said.
  if (check.mExtraBytes != 0)
    lines << FormatText(text(_RecordFilePartialRecord), {name, QString::number(check.mExtraBytes)});
  return lines.join(QLatin1Char('\n'));
}

QString TClassObjectFileAbstract::GetCountCheckMessage(const std::function<QString(TStringID)>& text) const {
  return RecordCountCheckMessage(mCountCheck, mFileName, text);
}

// --- Trivial slots of the kinds without side data ---

bool TClassObjectFileAbstract::RepairReferencesAndSave(QStringList&, const TRecordTextContext&, int&, int&, int&, bool&,
                                                       bool&) {
  return true;
}
bool TClassObjectFileAbstract::WriteReferencInfoFrom(TClassObjectFileAbstract&) { return false; }
bool TClassObjectFileAbstract::RenameLogFileTo(const QString&) { return true; }
void TClassObjectFileAbstract::GetSplitedAddressStrings(QString& line1, QString& line2, QString& line3) const {
  line1.clear(), line2.clear(), line3.clear();
}
bool TClassObjectFileAbstract::RenameExternalReferencesTo(const QString&) { return true; }
bool TClassObjectFileAbstract::AttachSelectedObjectsReferencesFrom(TClassObjectFileAbstract&,
                                                                   const TClassSelectionList&) {
  return true;
}
QString TClassObjectFileAbstract::GetOldVonBisString(double, double) const { return QString(); }
bool TClassObjectFileAbstract::GetOldVonBisJD(const QString&, double&, double&) const { return false; }
// ReadOldFileData takes false as "no entry" and scans the whole file instead. WriteFileData
// reports the false of the write default below as a failure, so a kind that uses the four types
// with an observer list has to override both.
bool TClassObjectFileAbstract::ReadOldObserverListEntry(const QString&, const QString&) { return false; }
bool TClassObjectFileAbstract::WriteOldObserverListEntry(const QString&, const QString&) { return false; }
bool TClassObjectFileAbstract::RenameOldObserverListEntry(const QString&, const QString&, const QString&) {
  return false;
}
bool TClassObjectFileAbstract::SortOldObserverList(const QString&) { return false; }

// --- Records at the file position ---

bool TClassObjectFileAbstract::WriteObjectPosition(const TClassObjectPositionAbstract& record,
                                                   bool setChronSortFlagToFalse) {
  TBinaryWriter bytes;
  // Encoding happens in memory first, so a refused record or one of the wrong size leaves the file
  // untouched. The record count is not changed here; a caller that adds a record raises it.
  if (!EncodeObjectPosition(record, bytes) || bytes.Data().size() != GetRecordSize()) return false;
  if (!mFileHandle.Write(bytes.Data())) return false;
  UpdateMinMaxJulianDate(record.GetJulianDate());
  if (setChronSortFlagToFalse) mHeader.mIsSorted = 0;
  mIsChanged = true;
  return true;
}

std::unique_ptr<TClassObjectPositionAbstract> TClassObjectFileAbstract::ReadObjectPosition(bool checkError) {
  TBinaryReader reader;
  const int64_t at = mFileHandle.Position();
  if (!mFileHandle.ReadInto(reader, GetRecordSize())) return nullptr;
  auto record = DecodeObjectPosition(reader, checkError);
  // After a refusal the position is set to the next record boundary, so the following call reads
  // the next record. Null stands for both a refusal and the end of the file; ReadNextRecord tells
  // the two apart.
  if (!record) mFileHandle.Seek(at + GetRecordSize());
  return record;
}

bool TClassObjectFileAbstract::ReadObjectPositionInto(TClassObjectPositionAbstract& record, bool checkError) {
  TBinaryReader reader;
  const int64_t at = mFileHandle.Position();
  if (!mFileHandle.ReadInto(reader, GetRecordSize())) return false;
  if (DecodeObjectPositionInto(reader, record, checkError)) return true;
  mFileHandle.Seek(at + GetRecordSize());
  return false;
}

// target must have room for GetRecordSize() bytes; nothing is written to it unless the encoded
// size matches exactly.
bool TClassObjectFileAbstract::EncodeObjectPositionInto(const TClassObjectPositionAbstract& record,
                                                        char* target) const {
  TBinaryWriter bytes;
  if (!EncodeObjectPosition(record, bytes) || bytes.Offset() != GetRecordSize()) return false;
  std::memcpy(target, bytes.Data().constData(), size_t(GetRecordSize()));
  return true;
}

// Lets a scan go on past a record that cannot be decoded: kRefused also returns null, but the
// position is already at the next record. Only kEnd means that no full record could be read.
std::unique_ptr<TClassObjectPositionAbstract> TClassObjectFileAbstract::ReadNextRecord(TNextRecord& result) {
  TBinaryReader reader;
  const int64_t at = mFileHandle.Position();
  if (!mFileHandle.ReadInto(reader, GetRecordSize())) {
    result = TNextRecord::kEnd;
    return nullptr;
  }
  auto record = DecodeObjectPosition(reader, true);
  if (!record) mFileHandle.Seek(at + GetRecordSize());
  result = record ? TNextRecord::kRecord : TNextRecord::kRefused;
  return record;
}

bool TClassObjectFileAbstract::ReadPlanet(const QString&, TPlanet& planet) const {
  planet = _Unknown;
  // Uses a handle of its own, so the object's open handle and its position are not disturbed. The
  // planet is taken from the first record, and stays _Unknown on every failure.
  TRecordFileHandle handle;
  if (!handle.Open(mFileName, TRecordFileHandle::kRead)) return false;
  if (!handle.Seek(IsHeaderLess() ? 0 : mDataByteOffset)) return false;
  TBinaryReader reader;
  if (!handle.ReadInto(reader, GetRecordSize())) return false;
  auto record = DecodeObjectPosition(reader, false);
  if (!record || !IsRealPlanet(record->GetPlanet())) return false;
  planet = record->GetPlanet();
  return true;
}

// --- Names ---

QString TClassObjectFileAbstract::GetObserverCode() const { return QFileInfo(mFileName).completeBaseName(); }

// Returns the full path in the record file's folder, or an empty string for a type without an
// observer list.
QString TClassObjectFileAbstract::GetOldObserverListName() const {
  QString name;
  switch (mFileType) {
    case _ftPcKIRVAMes: name = QStringLiteral("LIST_MES.BEO"); break;
    case _ftPcDOLTAMes: name = QStringLiteral("LIST_SME.BEO"); break;
    case _ftPcKIRVAZmp: name = QStringLiteral("LIST_ZMP.BEO"); break;
    case _ftPcDOLTAZmp: name = QStringLiteral("LIST_SZM.BEO"); break;
    default: return QString();
  }
  const QString folder = QFileInfo(mFileName).absolutePath();
  // Lists copied from other systems may carry another letter case.
  const QString existing = FindFileCaseInsensitive(folder, name);
  return folder + QLatin1Char('/') + (existing.isEmpty() ? name : QFileInfo(existing).fileName());
}

// The range can only widen here. Callers that remove or replace records must reset both bounds
// first, as ScanRecords and TakeOrderAndRangeFrom do, or the dates of vanished records would
// remain.
void TClassObjectFileAbstract::UpdateMinMaxJulianDate(double jd) {
  if (!IsJulianDateValid(jd)) return;
  if (!IsJulianDateValid(mHeader.mMinJulianDate)) mHeader.mMinJulianDate = kNoMinJulianDate;
  if (!IsJulianDateValid(mHeader.mMaxJulianDate)) mHeader.mMaxJulianDate = kNoMaxJulianDate;
  if (jd < mHeader.mMinJulianDate) mHeader.mMinJulianDate = jd;
  if (jd > mHeader.mMaxJulianDate) mHeader.mMaxJulianDate = jd;
}

int64_t TClassObjectFileAbstract::RecordOffset(int index) const {
  // The index is widened before multiplying: with records of 100 bytes, index 30000000 gives
  // 3000000000, which no longer fits into 32 bits.
  return (IsHeaderLess() ? 0 : int64_t(mDataByteOffset)) + int64_t(index) * GetRecordSize();
}

// --- Opening and closing ---

bool TClassObjectFileAbstract::OpenHandle() {
  if (mReadOnly) {
    if (!mFileHandle.Open(mFileName, TRecordFileHandle::kRead)) return false;
    mFileMode = _fsOpenForRead;
    return true;
  }
  // Tries the strongest access first and creates only when the file cannot be opened at all.
  // mFileMode holds the access really obtained, which can be read-only although mReadOnly is
  // false, so code that writes must check mFileMode.
  if (mFileHandle.Open(mFileName, TRecordFileHandle::kReadWrite)) {
    mFileMode = _fsOpenForWrite;
  } else if (mFileHandle.Open(mFileName, TRecordFileHandle::kRead)) {
    mFileMode = _fsOpenForRead;
  } else if (mFileToCreate && mFileHandle.Open(mFileName, TRecordFileHandle::kCreate)) {
    mFileMode = _fsCreate;
    mFilePlanet = mPlanet;
  } else {
    return false;
  }
  return true;
}

bool TClassObjectFileAbstract::OpenObjectFile() {
  // A file that is already open is only moved back to its first record; its access stays as it
  // was. To change from reading to writing it has to be closed first.
  if (mIsOpen) return SeekObjectFile(0);
  if (mFileName.isEmpty()) return false;
  if (!mReadOnly && mFileToCreate && !QFileInfo::exists(mFileName)) AssignFileSafe(mFileName, true);
  mIsOpen = OpenHandle();
  if (!mIsOpen)
    mFileMode = _fsClosed;
  else
    SeekObjectFile(0);
  return mIsOpen;
}

// Opens as if the object had the given access, keeping its own.
bool TClassObjectFileAbstract::OpenObjectFileAs(bool readOnly) {
  const bool own = mReadOnly;
  // OpenHandle chooses the access by mReadOnly, so the flag is replaced just for this call and
  // restored whether or not the opening succeeds.
  mReadOnly = readOnly;
  const bool ok = OpenObjectFile();
  mReadOnly = own;
  return ok;
}

bool TClassObjectFileAbstract::OpenObjectFileForRead() { return OpenObjectFileAs(true); }

bool TClassObjectFileAbstract::OpenObjectFileForWrite() { return OpenObjectFileAs(false); }

// An index equal to the record count is allowed and leads to the place just behind the last
// counted record.
bool TClassObjectFileAbstract::SeekObjectFile(int atIndex) {
  if (!mIsOpen) return false;
  return mFileHandle.Seek(RecordOffset(atIndex));
}

// False also when records were written but the header (or an old file's
// observer list entry and trailer) could not be: the file's count and dates
// would then be out of date, which the caller must tell.
bool TClassObjectFileAbstract::CloseObjectFile() {
  if (!mIsOpen) return true;
  // WriteFileData runs only for a changed file that is open for writing. It must come before the
  // handle is closed: mIsOpen is still true, so it uses this handle and does not open or close the
  // file itself.
  const bool headerWritten = !mIsChanged || mFileMode == _fsOpenForRead || WriteFileData();
  mHeaderWriteFailed = !headerWritten;
  // If the handle cannot be closed, mIsOpen stays true and the object still counts as open.
  if (!mFileHandle.Close()) return false;
  mIsOpen = false;
  mFileMode = _fsClosed;
  return headerWritten;
}

void TClassObjectFileAbstract::FlushData() {
  if (mReadOnly) return;
  const bool wasOpen = mIsOpen;
  const TFileStatus mode = mFileMode;
  if (!wasOpen && !OpenObjectFile()) return;
  // Closing is what writes the header, so a flush is a close followed by a reopening with the
  // earlier kind of access. An open file is at its first record afterwards, so a caller in the
  // middle of reading has to seek again.
  CloseObjectFile();
  if (!wasOpen) return;
  if (mode == _fsOpenForRead)
    OpenObjectFileForRead();
  else
    OpenObjectFile();
}

// True also for a file that cannot be opened and for one that holds nothing but the order trailer.
// Reading that trailer moves the file position, so callers seek before they read on.
bool TClassObjectFileAbstract::FileIsEmpty() {
  const bool wasOpen = mIsOpen;
  if (!wasOpen && !OpenObjectFileForRead()) return true;
  const int64_t size = mFileHandle.Size();
  bool empty = size <= 0;
  if (size == kChronTrailerSize) {
    QByteArray tail;
    empty = ReadTrailer(size, tail) && tail == QByteArray(kChronTrailer, kChronTrailerSize);
  }
  if (!wasOpen) CloseObjectFile();
  return empty;
}

// --- Reading and writing the file data ---

bool TClassObjectFileAbstract::ReadFileData(bool readHard) {
  const bool wasOpen = mIsOpen;
  if (!wasOpen) {
    if (!QFileInfo::exists(mFileName)) {
      ResetFileData();
      return false;
    }
    if (!OpenObjectFileForRead()) return false;
  }
  // Defaults are set before anything is read, so a refused header leaves no values of an earlier
  // read behind.
  ResetFileData();
  // Reading alone never marks the file for writing back (the observer-list
  // read sets the flag for its own callers).
  const bool changed = mIsChanged;
  const int64_t size = mFileHandle.Size();
  bool valid = size >= 0;
  // A current file of length 0 is valid: it has been created but has no header yet, and
  // AppendObject writes one before the first record.
  if (valid && !IsHeaderLess())
    valid = size == 0 || ReadCurrentHeader(size);
  else if (valid)
    valid = ReadOldFileData(readHard);
  mIsChanged = changed;
  if (!wasOpen)
    CloseObjectFile();
  else
    SeekObjectFile(0);
  return valid;
}

bool TClassObjectFileAbstract::ReadCurrentHeader(int64_t size) {
  QByteArray bytes;
  if (!mFileHandle.Seek(0) || !mFileHandle.Read(bytes, kObjectFileHeaderSize)) return false;
  const TObjectFileHeader stored = DecodeObjectFileHeader(bytes);
  // Set before the header is judged, so that after a refusal the object still knows which planet
  // the file belongs to. A value that names no planet becomes _Unknown below.
  mFilePlanet = TPlanet(stored.mPlanet);
  const bool accepted = std::memcmp(stored.mMarker.data(), kObjectFileMarker, 10) == 0 && stored.mPlanet == mPlanet &&
                        stored.mFileType == GetObjectType() && stored.mFileVersion == 1;
  if (!accepted) {
    if (int8_t(stored.mPlanet) < 0 || stored.mPlanet > _Pluto) mFilePlanet = _Unknown;
    return false;
  }
  // Taken over only when marker, planet, record type and version all fit; otherwise the defaults
  // of ResetFileData remain.
  mHeader = stored;
  CheckRecordCount(size);
  return true;
}

// The stored count is only a claim: the records the file holds decide. On a
// mismatch the date range and order are taken from the records themselves.
void TClassObjectFileAbstract::CheckRecordCount(int64_t size) {
  // With records of 100 bytes and 1050 bytes behind the header, the file holds 10 records and 50
  // extra bytes. A stored count of 12 then gives kCountTooLarge, and a stored count of 10 gives
  // kPartialRecord.
  const int64_t data = size - kObjectFileHeaderSize;
  mCountCheck = TRecordCountCheck();
  // Kept here because ScanRecords overwrites the header's count, and the message needs the stored
  // one.
  mCountCheck.mStoredCount = mHeader.mNumberOfObjects;
  mCountCheck.mRecordsInFile = data / GetRecordSize();
  mCountCheck.mExtraBytes = data % GetRecordSize();
  if (mCountCheck.mStoredCount == mCountCheck.mRecordsInFile) {
    if (mCountCheck.mExtraBytes != 0) mCountCheck.mResult = TRecordCountCheck::kPartialRecord;
    return;
  }
  mCountCheck.mResult = mCountCheck.mStoredCount > mCountCheck.mRecordsInFile ? TRecordCountCheck::kCountTooLarge
                                                                              : TRecordCountCheck::kCountTooSmall;
  ScanRecords(kNoMinJulianDate, kNoMaxJulianDate);
  // A scan ends at the first unreadable record; never claim more than is held.
  if (mHeader.mNumberOfObjects > mCountCheck.mRecordsInFile)
    mHeader.mNumberOfObjects = int32_t(mCountCheck.mRecordsInFile);
}

// A file shorter than the trailer is read from its start, so the offset never becomes negative and
// the shorter tail cannot equal the trailer. The position is left at the end of what was read.
bool TClassObjectFileAbstract::ReadTrailer(int64_t size, QByteArray& tail) {
  return mFileHandle.Seek(std::max<int64_t>(0, size - kChronTrailerSize)) &&
         mFileHandle.Read(tail, std::min<int64_t>(size, kChronTrailerSize));
}

bool TClassObjectFileAbstract::ReadOldFileData(bool readHard) {
  // Nothing at the start of an old file names its planet, so it is taken to be the object's.
  mFilePlanet = mPlanet;
  bool fullScan = false;
  if (HasOldObserverListFileType(mFileType))
    fullScan = !ReadOldObserverListEntry(GetObserverCode(), GetOldObserverListName());
  const int64_t size = mFileHandle.Size();
  bool scanned = false;
  bool valid = true;
  // A missing list entry or an explicit request leads to a full scan. Otherwise the count is
  // computed from the file size, and one record is read to see whether the file holds this kind at
  // all.
  if (fullScan || readHard) {
    if (FileIsEmpty()) {
      mHeader.mNumberOfObjects = 0;
      mHeader.mMinJulianDate = kNoMinJulianDate;
      mHeader.mMaxJulianDate = kNoMaxJulianDate;
      mHeader.mIsSorted = 0;
    } else {
      valid = ScanRecords(kScanMinSentinel, kScanMaxSentinel);
      scanned = true;
    }
  } else if (!FileIsEmpty()) {
    // FileIsEmpty may have moved the position while looking at the trailer.
    SeekObjectFile(0);
    TNextRecord first = TNextRecord::kEnd;
    ReadNextRecord(first);
    mHeader.mNumberOfObjects = int32_t(size / GetRecordSize());  // a trailer is shorter than a record
    if (first == TNextRecord::kRefused) {
      // Whether the file holds any record it may hold only a scan can tell.
      valid = ScanRecords(kScanMinSentinel, kScanMaxSentinel);
      scanned = true;
    } else {
      valid = first == TNextRecord::kRecord;
    }
  } else {
    mHeader.mNumberOfObjects = 0;
  }
  // There is no stored count to compare with, so both numbers are set equal and only leftover
  // bytes can be reported.
  const int64_t whole = mHeader.mNumberOfObjects;
  mCountCheck = TRecordCountCheck();
  mCountCheck.mStoredCount = mCountCheck.mRecordsInFile = whole;
  if (!valid || whole <= 0) return valid;
  QByteArray tail;
  const bool sorted = !ReadTrailer(size, tail) || tail == QByteArray(kChronTrailer, kChronTrailerSize);
  // The trailer must not count as a cut record. Ten records of 100 bytes plus trailer leave 1000
  // data bytes and nothing extra; 1040 bytes without a trailer leave 40 extra.
  const int64_t dataBytes = size - (sorted && tail.size() == kChronTrailerSize ? kChronTrailerSize : 0);
  mCountCheck.mExtraBytes = std::max<int64_t>(0, dataBytes - whole * GetRecordSize());
  if (mCountCheck.mExtraBytes != 0) mCountCheck.mResult = TRecordCountCheck::kPartialRecord;
  mHeader.mIsSorted = sorted ? 1 : 0;
  // In a sorted file the first and last records give the date range, which saves reading
  // everything between them. A bound whose record cannot be read keeps its earlier value.
  if (sorted) {
    bool ok0 = false, okN = false;
    const double first = RecordJulianDate(0, ok0);
    const double last = RecordJulianDate(int(whole - 1), okN);
    if (ok0) mHeader.mMinJulianDate = first;
    if (okN) mHeader.mMaxJulianDate = last;
  } else if (!scanned) {
    ScanRecords(kScanMinSentinel, kScanMaxSentinel);
  }
  return valid;
}

// A refused record keeps its place in the count (the records after it keep
// their numbers) but gives neither date nor order; a file without any record
// it may hold counts as holding none.
bool TClassObjectFileAbstract::ScanRecords(double minSentinel, double maxSentinel) {
  // Rebuilds count, order and range from the records alone and leaves the position at the end, so
  // callers must seek before reading on. Each date is compared with that of the last accepted
  // record before it.
  SeekObjectFile(0);
  mHeader.mNumberOfObjects = 0;
  mHeader.mIsSorted = 1;
  mHeader.mMinJulianDate = minSentinel;
  mHeader.mMaxJulianDate = maxSentinel;
  double previous = kNoMaxJulianDate;
  int accepted = 0;
  for (TNextRecord next = TNextRecord::kRecord; next != TNextRecord::kEnd;) {
    const auto record = ReadNextRecord(next);
    if (next == TNextRecord::kEnd) break;
    ++mHeader.mNumberOfObjects;
    if (!record) continue;
    ++accepted;
    const double jd = record->GetJulianDate();
    if (jd - previous < -kSortTolerance) mHeader.mIsSorted = 0;
    UpdateMinMaxJulianDate(jd);
    previous = jd;
  }
  if (accepted == 0) mHeader.mNumberOfObjects = 0;
  return accepted > 0;
}

// The return value counts only when ok is true; 0 stands for a failed seek or a refused record.
// The call moves the file position.
double TClassObjectFileAbstract::RecordJulianDate(int index, bool& ok) {
  ok = false;
  if (!SeekObjectFile(index)) return 0;
  auto record = ReadObjectPosition(true);
  if (!record) return 0;
  ok = true;
  return record->GetJulianDate();
}

bool TClassObjectFileAbstract::WriteFileData() {
  // Refuses to write over a file that was not recognised or that belongs to another planet; an
  // _Unknown file planet passes.
  if (mFileMode == _fsOpenForRead || !mIsValid || (mFilePlanet != _Unknown && mFilePlanet != mPlanet)) return false;
  const bool wasOpen = mIsOpen;
  if (!wasOpen && !OpenObjectFile()) return false;
  // Checked again because the opening above may have obtained only read access.
  bool ok = mFileMode != _fsOpenForRead;
  if (ok && !IsHeaderLess()) {
    ok = mFileHandle.Seek(0) && mFileHandle.Write(EncodeObjectFileHeader(mHeader));
    if (ok) mFilePlanet = mPlanet;
  } else if (ok) {
    mFilePlanet = mPlanet;
    if (HasOldObserverListFileType(mFileType))
      ok = WriteOldObserverListEntry(GetObserverCode(), GetOldObserverListName());
    // AlignTrailer stands first in the expression so that the trailer is brought up to date even
    // when the list entry could not be written.
    ok = AlignTrailer() && ok;
  }
  if (!wasOpen) CloseObjectFile();
  return ok;
}

// Old files mark their chronological order with a "$Chron$" trailer.
bool TClassObjectFileAbstract::AlignTrailer() {
  const int64_t size = mFileHandle.Size();
  if (size < 0) return false;
  // Behind a cut record a trailer would be read as part of a record: leave
  // such a file as it is.
  const int64_t records = int64_t(GetLength()) * GetRecordSize();
  if (size != records && size != records + kChronTrailerSize) return true;
  QByteArray tail;
  const bool hasTrailer =
      size >= kChronTrailerSize && ReadTrailer(size, tail) && tail == QByteArray(kChronTrailer, kChronTrailerSize);
  // An unsorted file loses its trailer, a sorted one without it gets it at the end, and an empty
  // file gets none.
  if (hasTrailer && !IsSorted()) return mFileHandle.Truncate(size - kChronTrailerSize);
  if (!hasTrailer && IsSorted() && size > 0)
    return mFileHandle.Seek(size) && mFileHandle.Write(kChronTrailer, kChronTrailerSize);
  return true;
}

// --- Records ---

std::unique_ptr<TClassObjectPositionAbstract> TClassObjectFileAbstract::GetObjectPosition(int index) {
  if (!SeekObjectFile(index)) return nullptr;
  return ReadObjectPosition(true);
}

bool TClassObjectFileAbstract::SetObjectPosition(int index, const TClassObjectPositionAbstract& record) {
  if (index < 0 || index > GetLength() - 1 || !SeekObjectFile(index)) return false;
  auto old = ReadObjectPosition(true);
  // Reading the old record moved the position forward, so without this second seek the record
  // after it would be overwritten.
  if (!SeekObjectFile(index)) return false;
  // The order flag survives only when the date is exactly the same; the neighbours are not
  // compared. An old record that cannot be read clears it too.
  const bool clearSorted = !old || old->GetJulianDate() != record.GetJulianDate();
  return WriteObjectPosition(record, clearSorted);
}

bool TClassObjectFileAbstract::AppendObject(const TClassObjectPositionAbstract& record) {
  if (!mIsOpen || !mIsValid || mFileMode == _fsOpenForRead) return false;
  const int64_t size = mFileHandle.Size();
  // The place follows from the record count and not from the file size, so a trailer or the rest
  // of a cut record behind the last counted record is overwritten.
  const int64_t at = RecordOffset(GetLength());
  if (size < 0) return false;
  // A new current-format file gets its header first, so the record never
  // lands behind a gap.
  if (!IsHeaderLess() && size < kObjectFileHeaderSize) {
    if (size != 0 || GetLength() != 0) return false;
    if (!mFileHandle.Seek(0) || !mFileHandle.Write(EncodeObjectFileHeader(mHeader))) return false;
    mFilePlanet = mPlanet;
  } else if (at > size) {
    return false;
  }
  if (!mFileHandle.Seek(at) || !WriteObjectPosition(record, true)) {
    // Cuts off whatever a failed write added beyond the earlier length. The count is raised only
    // after success.
    if (mFileHandle.Size() > size) mFileHandle.Truncate(size);
    return false;
  }
  ++mHeader.mNumberOfObjects;
  return true;
}

// Records are encoded and written a block at a time: a whole selection
// encoded at once costs more in fresh memory than in work. The block's memory
// stays with the thread: fresh pages for every call cost more than the
// encoding itself.
bool TClassObjectFileAbstract::AppendObjects(const std::vector<const TClassObjectPositionAbstract*>& records) {
  if (!mIsOpen || !mIsValid || mFileMode == _fsOpenForRead) return false;
  // Checked after the access test: an empty list succeeds only on a file that could have been
  // written.
  if (records.empty()) return true;
  const int64_t size = mFileHandle.Size();
  const int64_t at = RecordOffset(GetLength());
  if (size < 0) return false;
  const bool newHeader = !IsHeaderLess() && size < kObjectFileHeaderSize;
  if (newHeader && (size != 0 || GetLength() != 0)) return false;
  if (!newHeader && at > size) return false;
  constexpr size_t kBlock = 4096;
  const int recordSize = GetRecordSize();
  thread_local std::vector<char> block;
  // The buffer holds one block at most: 10000 records are written as 4096, 4096 and 1808, while 50
  // records need room for just 50.
  block.resize(std::min(records.size(), kBlock) * size_t(recordSize));
  bool ok = (!newHeader || (mFileHandle.Seek(0) && mFileHandle.Write(EncodeObjectFileHeader(mHeader)))) &&
            mFileHandle.Seek(at);
  for (size_t first = 0; ok && first < records.size(); first += kBlock) {
    const size_t count = std::min(records.size() - first, kBlock);
    for (size_t i = 0; ok && i < count; ++i) {
      const TClassObjectPositionAbstract* record = records[first + i];
      ok = record && EncodeObjectPositionInto(*record, block.data() + i * size_t(recordSize));
    }
    ok = ok && mFileHandle.Write(block.data(), int64_t(count) * recordSize);
  }
  if (!ok) {
    // A record that cannot be encoded or a failed write leaves the file as it was.
    if (mFileHandle.Size() > size) mFileHandle.Truncate(size);
    return false;
  }
  if (newHeader) mFilePlanet = mPlanet;
  // The header in memory changes only after all blocks are written, so a failed call keeps count,
  // range and order. The order flag is cleared without comparing dates, as for a single appended
  // record.
  for (const TClassObjectPositionAbstract* record : records) UpdateMinMaxJulianDate(record->GetJulianDate());
  mHeader.mIsSorted = 0;
  mHeader.mNumberOfObjects += int32_t(records.size());
  mIsChanged = true;
  return true;
}

// Reads just the counted records, so a trailer or a cut record at the end is not included. All of
// them are held in memory at once.
bool TClassObjectFileAbstract::ReadAllRecordBytes(QByteArray& records) {
  const int64_t bytes = int64_t(GetLength()) * GetRecordSize();
  return SeekObjectFile(0) && mFileHandle.Read(records, bytes);
}

// Writes header (or trailer) and records to a new file that replaces the old
// one, then reopens the handle on it.
bool TClassObjectFileAbstract::RewriteWithRecords(const QByteArray& records, int64_t count) {
  if (!mIsOpen || mFileMode == _fsOpenForRead) return false;
  // Works on a copy, so the new count reaches mHeader only on success. Callers set order flag and
  // range in mHeader beforehand, because they are written from here, and must restore their saved
  // header when this returns false.
  TObjectFileHeader header = mHeader;
  header.mNumberOfObjects = int32_t(count);
  const bool headerLess = IsHeaderLess();
  const bool ok = RewriteRecordFile(mFileName, [&](TRecordFileHandle& out) {
    if (!headerLess && !out.Write(EncodeObjectFileHeader(header))) return false;
    if (!out.Write(records)) return false;
    // Only a header-less, sorted file with at least one record gets the trailer; in a current file
    // the header carries the order flag.
    return !(headerLess && header.mIsSorted && count > 0) || out.Write(kChronTrailer, kChronTrailerSize);
  });
  // The old handle still points at the replaced file (or, on failure, at the
  // unchanged one): reopen by name either way.
  const TFileStatus mode = mFileMode;
  mFileHandle.Close();
  mIsOpen =
      mFileHandle.Open(mFileName, mode == _fsOpenForRead ? TRecordFileHandle::kRead : TRecordFileHandle::kReadWrite);
  if (!mIsOpen) mFileMode = _fsClosed;
  if (!ok || !mIsOpen) return false;
  mHeader = header;
  mFilePlanet = mPlanet;
  mIsChanged = true;
  return true;
}

bool TClassObjectFileAbstract::InsertObjectBefore(int index, const TClassObjectPositionAbstract& record) {
  const int n = GetLength();
  // Inserts only before an existing record, so it always fails on an empty file; adding at the end
  // is the task of AppendObject.
  if (index < 0 || index > n - 1 || !mIsOpen) return false;
  QByteArray records;
  TBinaryWriter encoded;
  if (!ReadAllRecordBytes(records) || !EncodeObjectPosition(record, encoded) ||
      encoded.Data().size() != GetRecordSize())
    return false;
  // All records from index on move back by one: with records of 100 bytes, index 2 inserts at byte
  // 200.
  records.insert(qsizetype(index) * GetRecordSize(), encoded.Data());
  const TObjectFileHeader before = mHeader;
  // The new date is not compared with its neighbours, so the order can no longer be promised.
  mHeader.mIsSorted = 0;
  UpdateMinMaxJulianDate(record.GetJulianDate());
  if (!RewriteWithRecords(records, n + 1)) {
    mHeader = before;
    return false;
  }
  return true;
}

bool TClassObjectFileAbstract::DeleteObjects(TClassSelectionList& indexList) {
  // The caller's list is left sorted from the highest range down. Removing from the back keeps the
  // lower positions valid: of ten records, ranges 7-8 and 2-3 are removed in that order, whereas
  // removing 2-3 first would move record 7 to place 5.
  if (!indexList.SortDecrease() || !mIsOpen) return false;
  const int n = GetLength();
  QByteArray records;
  if (!ReadAllRecordBytes(records)) return false;
  const int rs = GetRecordSize();
  int64_t count = n;
  // Starts at n so that the overlap test below also refuses a first range that reaches beyond the
  // last record. A refusal halfway costs nothing, as only the copy in memory has been changed.
  int64_t previousStart = n;
  for (int i = 0; i < indexList.Count(); ++i) {
    const TClassSelectionRange& r = indexList.Items(i);
    // Overlapping ranges would delete records the user never selected.
    if (r.mStartIndex < 0 || r.mEndIndex >= previousStart) return false;
    previousStart = r.mStartIndex;
    records.remove(qsizetype(r.mStartIndex) * rs, qsizetype(r.mEndIndex - r.mStartIndex + 1) * rs);
    count -= r.mEndIndex - r.mStartIndex + 1;
  }
  // Count, date range and order of what remains, from the records themselves.
  const TObjectFileHeader before = mHeader;
  TakeOrderAndRangeFrom(records, count);
  if (!RewriteWithRecords(records, count)) {
    mHeader = before;
    return false;
  }
  return true;
}

// Does for records in memory what ScanRecords does for the file, with the same tolerance and the
// same skipping of refused records. It leaves the count alone, since the caller passes it to
// RewriteWithRecords.
void TClassObjectFileAbstract::TakeOrderAndRangeFrom(const QByteArray& records, int64_t count) {
  const int rs = GetRecordSize();
  mHeader.mIsSorted = 1;
  mHeader.mMinJulianDate = kNoMinJulianDate;
  mHeader.mMaxJulianDate = kNoMaxJulianDate;
  double previous = kNoMaxJulianDate;
  for (int64_t i = 0; i < count; ++i) {
    TBinaryReader reader(records.mid(qsizetype(i * rs), rs));
    auto rec = DecodeObjectPosition(reader, true);
    if (!rec) continue;
    if (rec->GetJulianDate() - previous < -kSortTolerance) mHeader.mIsSorted = 0;
    UpdateMinMaxJulianDate(rec->GetJulianDate());
    previous = rec->GetJulianDate();
  }
}

bool TClassObjectFileAbstract::SetObjectPositions(
    const std::vector<std::pair<int, const TClassObjectPositionAbstract*>>& changed) {
  const int n = GetLength();
  const int rs = GetRecordSize();
  if (!mIsOpen || mFileMode == _fsOpenForRead) return false;
  QByteArray records;
  if (!ReadAllRecordBytes(records)) return false;
  // Every record is encoded before anything is written.
  for (const auto& [index, record] : changed) {
    TBinaryWriter encoded;
    if (index < 0 || index >= n || !record || !EncodeObjectPosition(*record, encoded) || encoded.Data().size() != rs)
      return false;
    records.replace(qsizetype(index) * rs, rs, encoded.Data());
  }
  const TObjectFileHeader before = mHeader;
  TakeOrderAndRangeFrom(records, n);
  // The flag promises chronological order: kept only while it still holds.
  mHeader.mIsSorted = before.mIsSorted && mHeader.mIsSorted ? 1 : 0;
  if (!RewriteWithRecords(records, n)) {
    mHeader = before;
    return false;
  }
  return true;
}

// Removes the record at fromIndex and everything behind it, including a trailer. The scan then
// sets the count, order and range of the rest, and closing the file writes them and puts a trailer
// back where one is due.
bool TClassObjectFileAbstract::TrucateObjectFile(int fromIndex) {
  if (fromIndex < 0 || fromIndex > GetLength() - 1 || !SeekObjectFile(fromIndex)) return false;
  if (!mFileHandle.Truncate(RecordOffset(fromIndex))) return false;
  mIsChanged = true;
  ScanRecords(kNoMinJulianDate, kNoMaxJulianDate);
  return true;
}

bool TClassObjectFileAbstract::AttachSelectedObjectsFrom(TClassObjectFileAbstract& objectFile,
                                                         const TClassSelectionList& selectedRecords) {
  // Copying a file into itself is refused, since it would be read and extended at the same time.
  if (objectFile.GetPlanet() != mPlanet || objectFile.GetFileName() == mFileName) return false;
  if (!OpenObjectFile()) return false;
  if (!objectFile.OpenObjectFileForRead()) {
    CloseObjectFile();
    return false;
  }
  // Records are appended one by one and are not taken back, so those copied before a failure stay
  // in this file. Both files are closed on return, even if they were open before.
  const bool ok = ForEachSelectedIndex(selectedRecords, [&](int32_t index) {
    auto record = objectFile.GetObjectPosition(index);
    return record && AppendObject(*record);
  });
  objectFile.CloseObjectFile();
  CloseObjectFile();  // a failed header write is kept in HeaderWriteFailed()
  if (ok) AttachSelectedObjectsReferencesFrom(objectFile, selectedRecords);
  return ok;
}

// --- Searches ---

int TClassObjectFileAbstract::GetIndexNextOfJulianDate(double jd) {
  if (GetLength() <= 0) return -1;
  const bool wasOpen = mIsOpen;
  if (!wasOpen && !OpenObjectFileForRead()) return -1;
  const int result = IsSorted() ? BinarySearchNextOfJulianDate(jd) : LinearSearchNextOfJulianDate(jd);
  if (!wasOpen) CloseObjectFile();
  return result;
}

// Looks for the first record at or after jd. With dates 10, 20, 30, 40 and jd 15, mid is 2 and 20
// is too late, so hi becomes 2; then mid is 1 and 10 < 15 <= 20 returns 1. The strict comparison
// on the left finds the first of several equal dates.
int TClassObjectFileAbstract::BinarySearchNextOfJulianDate(double jd) {
  const int count = GetLength();
  if (jd < GetMinJulianDate()) return 0;
  if (jd >= GetMaxJulianDate()) return count - 1;
  int lo = 0;
  int hi = count - 1;
  double before = GetMinJulianDate();
  for (int pass = 0; pass <= count + 1; ++pass) {
    if (lo == count - 1) return count - 1;
    if (hi == 0) return 0;
    // Rounds up, so for two neighbours mid equals hi. Setting hi to mid would then change nothing,
    // which is why hi drops to lo in that case.
    const int mid = (lo + hi + 1) / 2;
    if (lo == hi) return hi;
    bool ok = false;
    if (mid > 0) {
      const double d = RecordJulianDate(mid - 1, ok);
      if (ok) before = d;
    } else {
      before = GetMinJulianDate();
    }
    double at = RecordJulianDate(mid, ok);
    // jd is below the maximum here, so a record that cannot be read never sends the search to the
    // right.
    if (!ok) at = GetMaxJulianDate();
    if (before < jd && jd <= at) return mid;
    if (jd > at)
      lo = mid;
    else
      hi = (hi - lo == 1) ? lo : mid;
  }
  return -1;  // unreachable for consistent data; guards against a loop on a damaged file
}

// Reads the whole file, because any later record may lie closer to jd. For dates 30, 12, 20 and jd
// 15 it first takes index 0, skips 12 and ends with index 2. Of equal dates the first is kept, and
// refused records still count in the index.
int TClassObjectFileAbstract::LinearSearchNextOfJulianDate(double jd) {
  SeekObjectFile(0);
  int result = -1;
  double best = 0;
  TNextRecord next = TNextRecord::kRecord;
  for (int index = 0;; ++index) {
    const auto record = ReadNextRecord(next);
    if (next == TNextRecord::kEnd) break;
    if (!record) continue;
    const double d = record->GetJulianDate();
    if (d >= jd && (result < 0 || d < best)) {
      result = index;
      best = d;
    }
  }
  return result;
}

bool TClassObjectFileAbstract::ObjectExist(const TClassObjectPositionAbstract& record, double dMinJd, double dMinLong,
                                           double dMinLat, int& atIndex) {
  atIndex = -1;
  if (GetLength() <= 0) return false;
  const bool wasOpen = mIsOpen;
  if (!wasOpen && !OpenObjectFileForRead()) return false;
  if (IsSorted()) {
    // Jumps to the earliest date that can still match. The file is already open, so the search
    // does not close it, and GetObjectPosition seeks anew for each candidate.
    int index = GetIndexNextOfJulianDate(record.GetJulianDate() - dMinJd);
    while (index >= 0 && index < GetLength()) {
      auto candidate = GetObjectPosition(index);
      if (!candidate) break;
      if (candidate->IsEquallyOrSimilarly(record, dMinJd, dMinLong, dMinLat)) {
        atIndex = index;
        break;
      }
      // Only a candidate later than the record by dMinJd or more ends the loop; an earlier one may
      // still be followed by a match. With a record at 100.0 and a limit of 0.5, the search starts
      // at 99.5 and stops at 100.5, after that candidate has been compared.
      if (std::fabs(candidate->GetJulianDate() - record.GetJulianDate()) >= dMinJd &&
          candidate->GetJulianDate() > record.GetJulianDate())
        break;
      ++index;
    }
  } else {
    // Without order a match may be anywhere, so each record is compared until one fits or the file
    // ends.
    SeekObjectFile(0);
    TNextRecord next = TNextRecord::kRecord;
    for (int index = 0;; ++index) {
      const auto candidate = ReadNextRecord(next);
      if (next == TNextRecord::kEnd) break;
      if (candidate && candidate->IsEquallyOrSimilarly(record, dMinJd, dMinLong, dMinLat)) {
        atIndex = index;
        break;
      }
    }
  }
  if (!wasOpen) CloseObjectFile();
  return atIndex >= 0;
}
