// The single-drift file.

#include "records/single_drift_file.h"

#include <QFileInfo>
#include <algorithm>
#include <cstring>

#include "astro/reference_drift.h"

// No marker, version or body is checked here, and the count that ReadPackedRecord puts in clamped
// is dropped. ReadHeader makes those checks on the result, so any other caller gets the fields
// just as decoded.
TSingleDriftFileHeader DecodeSingleDriftFileHeader(const QByteArray& bytes) {
  TSingleDriftFileHeader h;
  TBinaryReader reader(bytes);
  int clamped = 0;
  ReadPackedRecord<kSingleDriftFileHeaderSize>(reader, h, kSingleDriftFileHeaderList, clamped);
  return h;
}

// The overrides of this class, such as ReadHeader and EncodeHeader, can be reached only once the
// base constructor has finished, so the reading is started here. ResetData comes first so that
// mHeader already names the right body and zero records. A writable file is opened just for this
// step and closed again, so callers open it themselves before using records.
TClassSingleDriftFile::TClassSingleDriftFile(TPlanet planet, const QString& fileName, bool readOnly,
                                             bool createFileIfNotExists)
    : TDriftRecordFileCore(fileName, readOnly, createFileIfNotExists, kSingleDriftFileHeaderSize),
      mPlanetPrivate(planet) {
  ResetData();
  if (!mReadOnly) Open();
  mIsValid = ReadFileData();
  if (!mReadOnly) Close();
}

void TClassSingleDriftFile::ResetData() {
  mHeader = TSingleDriftFileHeader();
  // The marker is exactly 11 characters and fills mMarker, so the terminating zero of the literal
  // is not copied.
  std::memcpy(mHeader.mMarker.data(), kSingleDriftFileMarker, 11);
  mHeader.mFileVersion = 1;
  mHeader.mPlanet = uint8_t(mPlanetPrivate);
  mHeader.mNumberOfRecords = 0;
}

QByteArray TClassSingleDriftFile::EncodeHeader() const {
  TBinaryWriter writer;
  WritePackedRecord<kSingleDriftFileHeaderSize>(writer, mHeader, kSingleDriftFileHeaderList);
  return writer.TakeData();
}

// Takes over the stored header only when marker, body and version all fit. On a refusal mHeader
// keeps its former contents.
bool TClassSingleDriftFile::ReadHeader() {
  QByteArray bytes;
  int64_t size = 0;
  if (!ReadHeaderBytes(bytes, size)) return false;
  const TSingleDriftFileHeader stored = DecodeSingleDriftFileHeader(bytes);
  // Set before the checks below, so GetFilePlanet can still tell which body a file belongs to when
  // it is refused for having a different one.
  mFilePlanet = IsRecordBodyByte(stored.mPlanet) ? TPlanet(stored.mPlanet) : _Unknown;
  if (std::memcmp(stored.mMarker.data(), kSingleDriftFileMarker, 11) != 0 ||
      stored.mPlanet != uint8_t(mPlanetPrivate) || stored.mFileVersion < 1)
    return false;
  mHeader = stored;
  // Higher versions are accepted too, but the header in memory, and so the next one written,
  // carries version 1.
  mHeader.mFileVersion = 1;
  // The file size goes along because the stored count may promise more than is there: 1374 bytes,
  // for example, are 516 of header and three records of 286.
  mHeader.mNumberOfRecords = BoundedCount(stored.mNumberOfRecords, size);
  return true;
}

// --- Records ---

std::unique_ptr<TClassClipboardDriftData> TClassSingleDriftFile::ReadSingleDriftRecord() {
  // Reads at the current file position, so repeated calls walk through the records in order. Null
  // stands for a closed or invalid file, a short read and a record that does not decode.
  if (!mIsValid || !mIsOpen) return nullptr;
  TBinaryReader reader;
  if (!mFileHandle.ReadInto(reader, RecordSize())) return nullptr;
  auto record = std::make_unique<TClassClipboardDriftData>(mPlanetPrivate);
  if (!record->ReadDataFromFile(reader)) return nullptr;
  return record;
}

// Records are found by index times RecordSize(), so one encoded to another length would shift its
// successors and is refused, as is one of another body. On failure bytes is left untouched.
bool TClassSingleDriftFile::EncodeRecord(TClassClipboardDriftData& record, QByteArray& bytes) const {
  if (record.GetPlanet() != mPlanetPrivate) return false;
  TBinaryWriter writer;
  if (!record.WriteDataFromFile(writer) || writer.Data().size() != RecordSize()) return false;
  bytes = writer.TakeData();
  return true;
}

bool TClassSingleDriftFile::WriteSingleDriftRecord(TClassClipboardDriftData& record) {
  QByteArray bytes;
  // Encoding comes last in this test but before the write, so a refused record never touches the
  // file.
  if (!mIsValid || !mIsOpen || mFileMode == _fsOpenForRead || !EncodeRecord(record, bytes)) return false;
  if (!mFileHandle.Write(bytes)) return false;
  // Marks the header as still to be written on closing. The record count is not changed here;
  // AppendSingleDriftRecord raises it itself.
  mIsChanged = true;
  return true;
}

std::unique_ptr<TClassClipboardDriftData> TClassSingleDriftFile::GetSingleDriftRecord(int index) {
  if (index < 0 || index >= GetLength() || !Seek(index)) return nullptr;
  return ReadSingleDriftRecord();
}

bool TClassSingleDriftFile::SetSingleDriftRecord(int index, TClassClipboardDriftData& record) {
  if (index < 0 || index > GetLength() - 1 || !Seek(index)) return false;
  return WriteSingleDriftRecord(record);
}

// The count goes up only after the whole record has been written. If that fails, UndoAppend gets
// the size from before the attempt, and the count still matches the earlier records.
bool TClassSingleDriftFile::AppendSingleDriftRecord(TClassClipboardDriftData& record) {
  int64_t sizeBefore = 0;
  if (!PrepareAppend(sizeBefore)) return false;
  if (!WriteSingleDriftRecord(record)) {
    UndoAppend(sizeBefore);
    return false;
  }
  ++mHeader.mNumberOfRecords;
  return true;
}

bool TClassSingleDriftFile::InsertSingleDriftRecordBefore(int index, TClassClipboardDriftData& record) {
  const int n = GetLength();
  QByteArray records, bytes;
  // Before the count is an append; an empty file takes no insert.
  if (n > 0 && index == n) return AppendSingleDriftRecord(record);
  if (index < 0 || index > n - 1 || !EncodeRecord(record, bytes) || !ReadAllRecordBytes(records)) return false;
  // Inserting before index 2 puts the new bytes at offset 572, that is 2 times 286, and moves the
  // later records up by one.
  records.insert(qsizetype(index) * RecordSize(), bytes);
  // The new count must be in mHeader before the rewrite, because EncodeHeader takes it from there.
  // If the rewrite fails, the old count is put back.
  mHeader.mNumberOfRecords = n + 1;
  if (!RewriteWithRecords(records)) {
    mHeader.mNumberOfRecords = n;
    return false;
  }
  return true;
}

bool TClassSingleDriftFile::DeleteSingleDriftRecords(TClassSelectionList& indexList) {
  const int n = GetLength();
  QByteArray records;
  int count = n;
  // RemoveRanges changes the buffer and count together; count starts as n and becomes the new
  // header count.
  if (!ReadAllRecordBytes(records) || !RemoveRanges(indexList, records, count)) return false;
  mHeader.mNumberOfRecords = count;
  if (!RewriteWithRecords(records)) {
    mHeader.mNumberOfRecords = n;
    return false;
  }
  return true;
}

bool TClassSingleDriftFile::RewriteSingleDriftRecords(
    const std::vector<std::pair<int, TClassClipboardDriftData*>>& replaced, int insertBefore,
    TClassClipboardDriftData* inserted) {
  if (!mIsValid) return false;
  const bool wasOpen = mIsOpen;
  if (!wasOpen && !OpenSingleDriftFileForWrite()) return false;
  const int n = GetLength();
  QByteArray records, bytes;
  bool ok = mFileMode != _fsOpenForRead && ReadAllRecordBytes(records);
  // Once ok is false, the remaining steps are skipped and nothing is rewritten. If an index occurs
  // twice, the later record wins.
  for (const auto& [index, record] : replaced) {
    ok = ok && index >= 0 && index < n && record && EncodeRecord(*record, bytes);
    if (ok) records.replace(qsizetype(index) * RecordSize(), RecordSize(), bytes);
  }
  // Insertion comes after the replacements, so their indexes refer to the old numbering. With five
  // records, replacing 3 and inserting before 1 leaves the replaced record at index 4.
  if (inserted) {
    ok = ok && insertBefore >= 0 && insertBefore <= n && EncodeRecord(*inserted, bytes);
    if (ok) records.insert(qsizetype(insertBefore) * RecordSize(), bytes);
  }
  if (ok) {
    mHeader.mNumberOfRecords = inserted ? n + 1 : n;
    ok = RewriteWithRecords(records);
    if (!ok) mHeader.mNumberOfRecords = n;
    // The rewrite wrote the header: closing need not write it again.
    mIsChanged = false;
  }
  if (!wasOpen) CloseSingleDriftFile();
  return ok;
}

bool TClassSingleDriftFile::TrucateSingleDriftFile(int fromIndex) {
  if (!mIsValid || !CutAt(fromIndex)) return false;
  // Count what is still readable from the start.
  int count = 0;
  // One seek is enough, since each read leaves the position at the next record.
  Seek(0);
  while (count < fromIndex && ReadSingleDriftRecord()) ++count;
  mHeader.mNumberOfRecords = count;
  return true;
}

bool TClassSingleDriftFile::AttachSelectedObjectsFrom(TClassSingleDriftFile& other,
                                                      const TClassSelectionList& selectedRecords) {
  // A file cannot be attached to itself, as it would have to be open for reading and appending at
  // once.
  if (other.GetPlanet() != mPlanetPrivate || QFileInfo(other.GetFileName()) == QFileInfo(mFileName)) return false;
  if (!OpenAs(false)) return false;
  if (!other.OpenAs(true)) {
    Close();
    return false;
  }
  const bool ok = ForEachSelectedIndex(selectedRecords, [&](int32_t index) {
    auto record = other.GetSingleDriftRecord(index);
    return record && AppendSingleDriftRecord(*record);
  });
  other.Close();
  // Close() stands first so that it runs even when copying failed. Records appended before the
  // failure stay in the file.
  return Close() && ok;
}

bool TClassSingleDriftFile::DriftDataExist(const TClassClipboardDriftData& record, int& atIndex) {
  atIndex = -1;
  for (int i = 0; i < GetLength(); ++i) {
    auto r = GetSingleDriftRecord(i);
    // An unreadable record ends the search with the same result as no match: false, with atIndex
    // at -1.
    if (!r) return false;
    if (r->IsEqually(record)) {
      atIndex = i;
      return true;
    }
  }
  return false;
}

// --- Whole-file operations ---

bool TClassSingleDriftFile::SortChronologically(TSortingCriterionSingleDrift criterion1,
                                                TSortingCriterionSingleDrift criterion2,
                                                TSortingCriterionSingleDrift criterion3, TProgress* progress,
                                                QString* error) {
  auto fail = [&](const char* text) {
    if (error) *error = QStringLiteral("Error sorting file: ") + QLatin1String(text);
    Close();
    return false;
  };
  if (!OpenAs(false) || mFileMode == _fsOpenForRead) return fail("Open file for read.");
  const int n = GetLength();
  if (n == 0) return Close();
  struct Item {
    int index;
    std::array<double, 3> keys;
  };
  // The keys are read once per record and kept with its old index, so sorting compares numbers in
  // memory and does not go back to the file.
  std::vector<Item> items;
  items.reserve(size_t(n));
  if (progress) progress->SetMaximum(n);
  for (int i = 0; i < n; ++i) {
    if (progress && progress->Stopped()) return fail("Stopped.");
    auto r = GetSingleDriftRecord(i);
    if (!r) return fail("Not enough records in eList.");
    items.push_back(
        {i, {r->GetSortingValue(criterion1), r->GetSortingValue(criterion2), r->GetSortingValue(criterion3)}});
    if (progress) progress->SetPosition(i + 1);
  }
  // NaN keys compare as equal to everything, so the order stays strict weak.
  auto less = [](double a, double b) { return a < b; };
  // The first differing key decides: with keys (1, 5, 2) and (1, 3, 9) the first ties and the
  // second puts the latter in front.
  std::stable_sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
    for (int k = 0; k < 3; ++k) {
      if (less(a.keys[size_t(k)], b.keys[size_t(k)])) return true;
      if (less(b.keys[size_t(k)], a.keys[size_t(k)])) return false;
    }
    return false;
  });
  QByteArray records, sorted;
  if (!ReadAllRecordBytes(records)) return fail("Read record from original file.");
  sorted.reserve(records.size());
  // The stored bytes are copied without being encoded again, so sorting changes the order but not
  // the contents of the records.
  for (const Item& item : items) sorted.append(records.mid(qsizetype(item.index) * RecordSize(), RecordSize()));
  // The last chance to stop; once the rewrite has begun, the progress object is not asked again.
  if (progress && progress->Stopped()) return fail("Stopped.");
  if (!RewriteWithRecords(sorted)) return fail("Save file.");
  return Close();
}

bool TClassSingleDriftFile::RenameFileTo(const QString& newFileName) {
  QString oldName;
  return MoveFileTo(newFileName, oldName);
}

// Averages reference minus measured drift, so a positive result means the reference values are
// larger. Offsets of 0.3 and 0.1 give 0.2. Zero is also returned when the file does not open or no
// record counts.
double TClassSingleDriftFile::GetOptimumDeltaDriftInDegPerDay() {
  if (!OpenAs(true)) return 0;
  double sum = 0;
  int count = 0;
  for (int i = 0; i < GetLength(); ++i) {
    auto r = GetSingleDriftRecord(i);
    if (!r) break;
    std::array<double, 3> reference{};
    double drift = 0, latitude = 0;
    // The reference drift depends on latitude, so a record without a valid latitude has nothing to
    // be compared with and is left out of the mean.
    if (!r->isLatDriftValid() || !r->GetPlanetocentricLatitudeInDeg(latitude) ||
        !GetReferenceDrift(mPlanetPrivate, latitude, reference[0], reference[1], reference[2]))
      continue;
    if (!r->GetLongitudeDriftInDegPerDayInSystem(r->getSystem(), drift)) continue;
    ++count;
    if (r->getSystem() >= 1 && r->getSystem() <= 3) sum += reference[size_t(r->getSystem() - 1)] - drift;
  }
  Close();
  return count > 0 ? sum / count : 0;
}
