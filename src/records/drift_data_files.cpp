// The drift-data files.

#include "records/drift_data_files.h"

#include <algorithm>

#include <QFile>
#include <QFileInfo>
#include <cstring>

#include "astro/reference_drift.h"
#include "records/drift_averaging_protocol.h"
#include "records/drift_extraction_protocol.h"
#include "records/file_types.h"

namespace {

// Version 1 headers end their used part at byte 52; the image dates and the
// channel that version 2 keeps behind it are cleared.
constexpr int kVersion1UsedBytes = 52;
// The 17 bytes from 52 up to this end are two dates of 8 bytes each and one byte for the channel.
constexpr int kVersion2UsedBytes = 69;

}  // namespace

// Only unpacks the fields and judges none of them; ReadHeader does the checking. The count of
// clamped fields is not passed on.
TDriftDataFileHeader DecodeDriftDataFileHeader(const QByteArray& bytes) {
  TDriftDataFileHeader h;
  TBinaryReader reader(bytes);
  int clamped = 0;
  ReadPackedRecord<kDriftDataFileHeaderSize>(reader, h, kDriftDataFileHeaderList, clamped);
  return h;
}

// Leaves the object with a checked header in memory. A writable file is open only for the time of
// this first read, so later operations have to open it themselves. mIsValid keeps the outcome, and
// the record methods refuse to work without it.
TClassDriftDataFile::TClassDriftDataFile(TPlanet planet, TDriftFileType driftFileType, const QString& fileName,
                                         bool readOnly, bool createFileIfNotExists)
    : TDriftRecordFileCore(fileName, readOnly, createFileIfNotExists, kDriftDataFileHeaderSize),
      mPlanetPrivate(planet),
      mDriftFileTypePrivate(driftFileType) {
  // Comes first, so that the header already carries the marker, kind and planet of this object
  // when the file is read.
  ResetData();
  if (!mReadOnly) Open();
  mIsValid = ReadFileData();
  if (!mReadOnly) Close();
}

// Makes the header of an empty file of this kind. The data type starts as the global drift of the
// kind, with the parity that ReadHeader demands; SetDriftDataType can change it while there are no
// records.
void TClassDriftDataFile::ResetData() {
  mHeader = TDriftDataFileHeader();
  std::memcpy(mHeader.mMarker.data(), kDriftDataFileMarker, 10);
  mHeader.mDriftFileType = mDriftFileTypePrivate;
  mHeader.mDriftDataType = mDriftFileTypePrivate == _OriginalDriftData ? _GlobalDrift : _GlobalDriftAverages;
  mHeader.mPlanet = uint8_t(mPlanetPrivate);
}

// Uses the same field list as DecodeDriftDataFileHeader, so reading and writing can't drift apart
// in layout.
QByteArray TClassDriftDataFile::EncodeHeader() const {
  TBinaryWriter writer;
  WritePackedRecord<kDriftDataFileHeaderSize>(writer, mHeader, kDriftDataFileHeaderList);
  return writer.TakeData();
}

// The size follows from the header, not from a record: the fixed part, plus for range types one
// block per longitude range, so 3 ranges add three blocks. Type and range count must therefore be
// right in mHeader before any positioning. The clamp keeps the size sensible whatever the count
// holds.
int TClassDriftDataFile::RecordSize() const {
  const bool ranges = DriftDataFamily(mHeader.mDriftDataType) == 2;
  return TClassDriftDataRecord::kRecordSize +
         (ranges ? TClassDriftInLongutudeRange::kRecordSize *
                       std::clamp(mHeader.mNumberOfLongitudeRanges, 0, kMaxLongitudeRanges)
                 : 0);
}

// Works on a separate copy and assigns mHeader only after all checks, so a refused file leaves the
// header from ResetData in place.
bool TClassDriftDataFile::ReadHeader() {
  QByteArray bytes;
  int64_t size = 0;
  if (!ReadHeaderBytes(bytes, size)) return false;
  TDriftDataFileHeader stored = DecodeDriftDataFileHeader(bytes);
  // Set before the checks, so that it also tells which body a file refused for its planet belongs
  // to.
  mFilePlanet = IsRecordBodyByte(stored.mPlanet) ? TPlanet(stored.mPlanet) : _Unknown;
  const int family = DriftDataFamily(stored.mDriftDataType);
  // The data type must be one of the kind's (even for originals, odd for
  // averages) and the systems must index the rate tables.
  const bool accepted = std::memcmp(stored.mMarker.data(), kDriftDataFileMarker, 10) == 0 &&
                        stored.mDriftFileType == mDriftFileTypePrivate && stored.mPlanet == uint8_t(mPlanetPrivate) &&
                        stored.mFileVersion >= 1 && family >= 0 && stored.mDriftDataType % 2 == mDriftFileTypePrivate &&
                        stored.mGlobalDriftSystem >= 1 && stored.mGlobalDriftSystem <= 3 &&
                        stored.mCurrentDriftSystem >= 1 && stored.mCurrentDriftSystem <= 3 &&
                        stored.mNumberOfLongitudeRanges >= 0 && stored.mNumberOfLongitudeRanges <= kMaxLongitudeRanges;
  if (!accepted) return false;
  // The bytes are cleared in their raw form and decoded again, so whatever a version 1 file holds
  // there never reaches the date and channel fields.
  if (stored.mFileVersion < 2) {
    std::memset(bytes.data() + kVersion1UsedBytes, 0, kVersion2UsedBytes - kVersion1UsedBytes);
    stored = DecodeDriftDataFileHeader(bytes);
  }
  // From here on the header counts as version 2, and that is the version EncodeHeader will put
  // out.
  stored.mFileVersion = 2;
  // A range count has a meaning only for range types; anything stored for the others is dropped.
  if (family != 2) stored.mNumberOfLongitudeRanges = 0;
  mHeader = stored;
  // The stored count is checked against the file size. RecordSize reads type and range count from
  // mHeader, so these are assigned first.
  mHeader.mNumberOfRecords = BoundedCount(stored.mNumberOfRecords, size);
  return true;
}

bool TClassDriftDataFile::SetDriftDataType(TDriftDataType driftDataType, int32_t globalDriftSystem,
                                           int32_t currentDriftSystem, double jdImage1, double jdImage2,
                                           bool indifferentJd, uint8_t colourChannel) {
  // A type of the other kind or systems outside 1..3 would make a file no reader accepts.
  if (GetLength() != 0 || DriftDataFamily(driftDataType) < 0 || driftDataType % 2 != mDriftFileTypePrivate ||
      globalDriftSystem < 1 || globalDriftSystem > 3 || currentDriftSystem < 1 || currentDriftSystem > 3)
    return false;
  // Reached only while the file has no records, because type and systems apply to every record in
  // it. Only the header in memory changes here.
  mHeader.mDriftDataType = driftDataType;
  mHeader.mGlobalDriftSystem = globalDriftSystem;
  mHeader.mCurrentDriftSystem = currentDriftSystem;
  // With indifferentJd only the interval between the images is kept: dates 2451545.0 and 2451545.4
  // are stored as 0 and 0.4.
  mHeader.mJulianDateImage1 = indifferentJd ? 0 : jdImage1;
  mHeader.mJulianDateImage2 = indifferentJd ? jdImage2 - jdImage1 : jdImage2;
  mHeader.mUsedColourChannel = colourChannel;
  // Zero means not fixed yet; the first range record written sets the count.
  mHeader.mNumberOfLongitudeRanges = 0;
  return true;
}

// Gives 0 when no valid latitude has been noted, so a result of 0 can mean either none or the
// equator.
double TClassDriftDataFile::GetMinPlanetocentricLatitude() const {
  return IsPlanetocentricLatitudeValid(mHeader.mMinPlanetocentricLatitude) ? mHeader.mMinPlanetocentricLatitude : 0;
}

double TClassDriftDataFile::GetMaxPlanetocentricLatitude() const {
  return IsPlanetocentricLatitudeValid(mHeader.mMaxPlanetocentricLatitude) ? mHeader.mMaxPlanetocentricLatitude : 0;
}

// Only ever widens the range; it becomes narrower only where DeleteDriftDataRecords or Recount
// start it afresh. A latitude that isn't valid changes nothing.
void TClassDriftDataFile::UpdateMinMaxPlanetocentricLatitude(double bCentric) {
  if (!IsPlanetocentricLatitudeValid(bCentric)) return;
  // An invalid stored limit is replaced by its start value first. Otherwise a stored minimum of,
  // say, -999 would win every comparison below and never go away.
  if (!IsPlanetocentricLatitudeValid(mHeader.mMinPlanetocentricLatitude))
    mHeader.mMinPlanetocentricLatitude = kNoMinLatitude;
  if (!IsPlanetocentricLatitudeValid(mHeader.mMaxPlanetocentricLatitude))
    mHeader.mMaxPlanetocentricLatitude = kNoMaxLatitude;
  mHeader.mMinPlanetocentricLatitude = std::min(mHeader.mMinPlanetocentricLatitude, bCentric);
  mHeader.mMaxPlanetocentricLatitude = std::max(mHeader.mMaxPlanetocentricLatitude, bCentric);
}

// --- Records ---

std::unique_ptr<TClassDriftDataRecord> TClassDriftDataFile::ReadDriftDataRecord() {
  // Reads at the current file position and leaves positioning to the caller: GetDriftDataRecord
  // seeks each time, while Recount seeks once and reads on.
  if (!mIsValid || !mIsOpen) return nullptr;
  TBinaryReader reader;
  // Fetches the full length at once, so a record cut off at the end of the file gives null.
  if (!mFileHandle.ReadInto(reader, RecordSize())) return nullptr;
  auto record = std::make_unique<TClassDriftDataRecord>(mPlanetPrivate, GetDriftDataType(), GetGlobalDriftSystem(),
                                                        GetCurrentDriftSystem(), 0, 0);
  const qsizetype start = reader.Offset();
  // A record of another range count than the file's is damage.
  if (!record->ReadData(reader) || reader.Offset() - start != RecordSize()) return nullptr;
  return record;
}

// Checks that the record fits this file and encodes it, without touching file or header. Callers
// can thus refuse a record before anything has changed.
bool TClassDriftDataFile::EncodeRecord(TClassDriftDataRecord& record, QByteArray& bytes, int& ranges) const {
  if (record.GetPlanet() != mPlanetPrivate || record.GetDriftDataType() != GetDriftDataType() ||
      record.GetGlobalDriftSystem() != GetGlobalDriftSystem() ||
      record.GetCurrentDriftSystem() != GetCurrentDriftSystem())
    return false;
  TBinaryWriter writer;
  if (!record.WriteData(writer)) return false;
  bytes = writer.TakeData();
  // Derived from the encoded length: what exceeds the fixed part, divided by the size of one range
  // block. A record of the fixed part and 4 blocks gives 4.
  ranges = int((bytes.size() - TClassDriftDataRecord::kRecordSize) / TClassDriftInLongutudeRange::kRecordSize);
  // The first range record fixes the record size of the file.
  if (!record.IsRangeKind()) return true;
  if (ranges > kMaxLongitudeRanges) return false;
  // Records lie at index times RecordSize, so one with another number of ranges would shift all
  // that follow.
  if (mHeader.mNumberOfLongitudeRanges > 0) return ranges == mHeader.mNumberOfLongitudeRanges;
  // While no count is fixed, a range record is accepted only as the first of the file.
  return GetLength() == 0;
}

// Called for records that are written or about to be written. It leaves the record count to the
// caller, because overwriting a record doesn't add one.
void TClassDriftDataFile::NoteRecord(const TClassDriftDataRecord& record, int ranges) {
  UpdateMinMaxPlanetocentricLatitude(record.GetPlanetocentricLatitudeInDeg());
  if (record.IsRangeKind()) mHeader.mNumberOfLongitudeRanges = ranges;
}

// Writes at the current position and needs a file opened for more than reading. The record count
// stays as it is; adding records is left to the append and insert methods.
bool TClassDriftDataFile::WriteDriftDataRecord(TClassDriftDataRecord& record) {
  QByteArray bytes;
  int ranges = 0;
  if (!mIsValid || !mIsOpen || mFileMode == _fsOpenForRead || !EncodeRecord(record, bytes, ranges)) return false;
  if (!mFileHandle.Write(bytes)) return false;
  mIsChanged = true;
  NoteRecord(record, ranges);
  return true;
}

// Null stands for an index outside the file, a failed seek, a file that isn't open, or a damaged
// record alike.
std::unique_ptr<TClassDriftDataRecord> TClassDriftDataFile::GetDriftDataRecord(int index) {
  if (index < 0 || index >= GetLength() || !Seek(index)) return nullptr;
  return ReadDriftDataRecord();
}

// Overwrites an existing record only; an index equal to the length is refused, as that would be an
// append.
bool TClassDriftDataFile::SetDriftDataRecord(int index, TClassDriftDataRecord& record) {
  if (index < 0 || index > GetLength() - 1 || !Seek(index)) return false;
  return WriteDriftDataRecord(record);
}

// Either the record is in the file and in the header, or both are as before: the record is encoded
// first, then the file prepared and written, and the count raised last.
bool TClassDriftDataFile::AppendDriftDataRecord(TClassDriftDataRecord& record) {
  QByteArray bytes;
  int ranges = 0;
  if (!mIsValid || !EncodeRecord(record, bytes, ranges)) return false;
  // Kept because the range count is changed before it is certain that the record can be written.
  const TDriftDataFileHeader before = mHeader;
  // The record size a first range record fixes must be known before positioning.
  if (record.IsRangeKind()) mHeader.mNumberOfLongitudeRanges = ranges;
  int64_t sizeBefore = 0;
  if (!PrepareAppend(sizeBefore)) {
    mHeader = before;
    return false;
  }
  if (!mFileHandle.Write(bytes)) {
    // Goes back to the size noted by PrepareAppend, so a partly written record doesn't stay at the
    // end.
    UndoAppend(sizeBefore);
    mHeader = before;
    return false;
  }
  mIsChanged = true;
  NoteRecord(record, ranges);
  ++mHeader.mNumberOfRecords;
  return true;
}

// All records or none: they are encoded into one block first, so a null or unsuitable record in
// the middle refuses the whole batch before the file is touched.
bool TClassDriftDataFile::AppendDriftDataRecords(const std::vector<TClassDriftDataRecord*>& records) {
  if (!mIsValid) return false;
  if (records.empty()) return true;
  const TDriftDataFileHeader before = mHeader;
  QByteArray all;
  std::vector<int> ranges(records.size(), 0);
  for (size_t i = 0; i < records.size(); ++i) {
    QByteArray bytes;
    // The record count doesn't grow during this loop, so in an empty range file the first record
    // fixes the count, say 4, and a later one with 3 ranges fails here.
    if (!records[i] || !EncodeRecord(*records[i], bytes, ranges[i])) {
      mHeader = before;
      return false;
    }
    // The first range record fixes the record size for those after it.
    if (records[i]->IsRangeKind()) mHeader.mNumberOfLongitudeRanges = ranges[i];
    all += bytes;
  }
  int64_t sizeBefore = 0;
  if (!PrepareAppend(sizeBefore)) {
    mHeader = before;
    return false;
  }
  if (!mFileHandle.Write(all)) {
    UndoAppend(sizeBefore);
    mHeader = before;
    return false;
  }
  mIsChanged = true;
  // The header takes in the latitudes only after the whole block has been written.
  for (size_t i = 0; i < records.size(); ++i) NoteRecord(*records[i], ranges[i]);
  mHeader.mNumberOfRecords += int32_t(records.size());
  return true;
}

// Rewrites the file with the new record in between. The index must be that of an existing record,
// so an empty file or a place after the last record needs an append instead.
bool TClassDriftDataFile::InsertDriftDataRecordBefore(int index, TClassDriftDataRecord& record) {
  const int n = GetLength();
  QByteArray records, bytes;
  int ranges = 0;
  if (index < 0 || index > n - 1 || !EncodeRecord(record, bytes, ranges) || bytes.size() != RecordSize() ||
      !ReadAllRecordBytes(records))
    return false;
  // The index becomes a byte offset: before record 2, with records of 100 bytes, the new bytes go
  // in at 200.
  records.insert(qsizetype(index) * RecordSize(), bytes);
  const TDriftDataFileHeader before = mHeader;
  // The header is brought up to date before the rewrite and put back if the rewrite fails.
  NoteRecord(record, ranges);
  mHeader.mNumberOfRecords = n + 1;
  if (!RewriteWithRecords(records)) {
    mHeader = before;
    return false;
  }
  return true;
}

// Cuts the selected records out of a copy in memory, works out the header anew from what remains,
// and only then rewrites the file.
bool TClassDriftDataFile::DeleteDriftDataRecords(TClassSelectionList& indexList) {
  const int n = GetLength();
  const int rs = RecordSize();
  QByteArray records;
  int count = n;
  if (!ReadAllRecordBytes(records) || !RemoveRanges(indexList, records, count)) return false;
  const TDriftDataFileHeader before = mHeader;
  mHeader.mNumberOfRecords = count;
  // The latitude range of what remains, from the records themselves.
  mHeader.mMinPlanetocentricLatitude = kNoMinLatitude;
  mHeader.mMaxPlanetocentricLatitude = kNoMaxLatitude;
  for (int i = 0; i < count; ++i) {
    TBinaryReader reader(records.mid(qsizetype(i) * rs, rs));
    TClassDriftDataRecord r(mPlanetPrivate, GetDriftDataType(), GetGlobalDriftSystem(), GetCurrentDriftSystem(), 0, 0);
    // A remaining record that can't be decoded keeps its place in the file; it just adds nothing
    // to the latitude range.
    if (r.ReadData(reader)) UpdateMinMaxPlanetocentricLatitude(r.GetPlanetocentricLatitudeInDeg());
  }
  if (!RewriteWithRecords(records)) {
    mHeader = before;
    return false;
  }
  return true;
}

// Establishes count and latitude range from the records themselves, reading at most limit of them
// in sequence.
void TClassDriftDataFile::Recount(int limit) {
  mHeader.mNumberOfRecords = limit;  // lets the reads below reach every record
  mHeader.mMinPlanetocentricLatitude = kNoMinLatitude;
  mHeader.mMaxPlanetocentricLatitude = kNoMaxLatitude;
  int count = 0;
  Seek(0);
  while (count < limit) {
    auto r = ReadDriftDataRecord();
    // Stops at the first record that can't be read: with a limit of 10 and record 4 damaged, the
    // count becomes 4 and the records behind it are no longer reached.
    if (!r) break;
    UpdateMinMaxPlanetocentricLatitude(r->GetPlanetocentricLatitudeInDeg());
    ++count;
  }
  mHeader.mNumberOfRecords = count;
}

// Keeps the records before fromIndex. The recount afterwards takes the latitudes of the removed
// ones out of the range.
bool TClassDriftDataFile::TrucateDriftDataFile(int fromIndex) {
  if (!mIsValid || !CutAt(fromIndex)) return false;
  Recount(fromIndex);
  // An emptied range file gives up its range count, so that the next first record may fix a
  // different one.
  if (mHeader.mNumberOfRecords == 0 && DriftDataFamily(mHeader.mDriftDataType) == 2)
    mHeader.mNumberOfLongitudeRanges = 0;
  return true;
}

// Compares one record after the other and needs the file to be open. An unreadable record ends the
// search, so false doesn't prove that the record is absent.
bool TClassDriftDataFile::DriftDataExist(const TClassDriftDataRecord& record) {
  for (int i = 0; i < GetLength(); ++i) {
    auto r = GetDriftDataRecord(i);
    if (!r) return false;
    if (r->IsEqually(record)) return true;
  }
  return false;
}

// --- Other operations ---

TOutputValueForSingularValueComputation TClassDriftDataFile::GetDefaultDataType() {
  // Only range types have to look into a record; for the others the answer is known from the
  // header.
  if (DriftDataFamily(mHeader.mDriftDataType) != 2) return _ovLongDriftInCurrentSystem;
  const bool wasOpen = mIsOpen;
  if (!wasOpen && !OpenAs(true)) return _ovLongDriftInCurrentSystem;
  auto record = GetDriftDataRecord(0);
  // Closes only what was opened here, and before the tests below, so every way out leaves the file
  // as it was found.
  if (!wasOpen) Close();
  if (!record || record->mListDriftsInLongitudeRanges.empty()) return _ovLongDriftInCurrentSystem;
  return record->mListDriftsInLongitudeRanges.front().GetDefaultDataType();
}

// Mean of reference drift minus stored drift, both in the record's global system. Differences of
// 0.1 and 0.2 degrees per day give 0.15. The result is 0 if the file can't be opened or no record
// has a reference drift.
double TClassDriftDataFile::GetOptimumDeltaDriftInDegPerDay() {
  if (!OpenAs(true)) return 0;
  double sum = 0;
  int count = 0;
  for (int i = 0; i < GetLength(); ++i) {
    auto r = GetDriftDataRecord(i);
    // A read failure ends the loop, and the mean is taken over the records before it.
    if (!r) break;
    std::array<double, 3> reference{};
    if (!GetReferenceDrift(mPlanetPrivate, r->GetPlanetocentricLatitudeInDeg(), reference[0], reference[1],
                           reference[2]))
      continue;
    ++count;
    const int system = r->GetGlobalDriftSystem();
    // Keeps the index system - 1 inside the three reference values.
    if (system >= 1 && system <= 3)
      sum += reference[size_t(system - 1)] - r->GetGlobalDriftInDegPerDayInSystem(system, 0);
  }
  Close();
  return count > 0 ? sum / count : 0;
}

// The protocol is found through the name of its data file, so the old name must still be known
// after the data file has moved. The kind of file decides which of the two log classes renames it.
bool TClassDriftDataFile::MoveProtocol(const QString& oldName, const QString& newName) {
  if (mDriftFileTypePrivate == _OriginalDriftData) {
    TClassDriftExtractionLogReference log(mPlanetPrivate, oldName);
    return log.renameLogFileTo(newName);
  }
  TClassDriftExtractionAveragesLogReference log(mPlanetPrivate, oldName);
  return log.renameLogFileTo(newName);
}

// Moves the data file first and its protocol second; success means that both carry the new name,
// or that there was no old name to move a protocol from.
bool TClassDriftDataFile::RenameFileTo(const QString& newFileName) {
  QString oldName;
  if (!MoveFileTo(newFileName, oldName)) return false;
  if (oldName.isEmpty() || MoveProtocol(oldName, mFileName)) return true;
  // A data file without its protocol beside it would lose the protocol: undo.
  if (QFile::rename(mFileName, oldName)) mFileName = oldName;
  return false;
}

// The type derived from the file name decides the class; whatever isn't an averages file is
// treated as original drift data. The file is opened read-only and isn't created if it doesn't
// exist.
QString DriftDataFileCountMessage(TPlanet planet, const QString& fileName,
                                  const std::function<QString(TStringID)>& text) {
  if (GetFileTypeFromFileName(fileName) == _ftTaliskorDaf)
    return TClassDriftAveragesFile(planet, fileName, true, false).GetCountCheckMessage(text);
  return TClassOriginalDriftDataFile(planet, fileName, true, false).GetCountCheckMessage(text);
}
