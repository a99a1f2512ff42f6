/*
 * Reads and writes a tree of longitude shift results: a file holds sets, a set holds results, and
 * a log text closes the file. Every level starts with a packed head whose mark, version and planet
 * are checked before it is accepted. Files and sets are read into a temporary object and copied
 * over only when complete, so a failed ReadData leaves the target unchanged. Counts in the heads
 * are taken from the lists when writing. Old files of 16-byte records are converted into the same
 * tree as a single set.
 */
#include "records/longitude_shift_files.h"

#include <QFileInfo>
#include <QtEndian>
#include <cstring>

#include "base/paths.h"
#include "base/safe_file.h"
#include "base/text_file_codec.h"
#include "numerics/image_orientation.h"
#include "platform/codepage.h"
#include "records/file_types.h"

namespace {
constexpr char kEddMark[] = "**EDD**";
constexpr char kEdsMark[] = "**EDS**";
constexpr char kWedMark[] = "**WED**";
constexpr int kOldErrRecordSize = 16;
// The least a set takes in a file: its head and an empty tagged name.
constexpr qsizetype kLeastSetBytes = kErrorDataSetSize + 8;

// Builds a length byte of 7 followed by the seven mark characters; the bytes behind them stay
// zero. MarkIs does not look at those.
TMark12 NewMark(const char* mark) {
  TMark12 m{};
  m[0] = 7;
  std::memcpy(m.data() + 1, mark, 7);
  return m;
}

bool MarkIs(const TMark12& m, const char* mark) { return m[0] == 7 && std::memcmp(m.data() + 1, mark, 7) == 0; }

// Reads one packed head; kept only when accept (mark, version, body) holds.
template <size_t Size, class Head, class List, class Accept>
bool ReadCheckedHead(TBinaryReader& file, Head& head, List list, Accept accept) {
  int clamped = 0;
  // Decoding into a local keeps head as it was when reading fails or accept refuses.
  Head read;
  if (!ReadPackedRecord<Size>(file, read, list, clamped) || !accept(read)) return false;
  head = read;
  return true;
}
}  // namespace

// --- One result ---

void TClassErrorData::ResetData() {
  mData = TErrorDataData{};
  mData.mEDDKennung = NewMark(kEddMark);
  mData.mPlanet = mPlanetPrivate;
  mData.mOrientation = _NAV;
}

// Only version 3 with the planet given at construction is accepted, so a result of another planet
// makes the whole set fail.
bool TClassErrorData::ReadData(TBinaryReader& file) {
  return ReadCheckedHead<kErrorDataSize>(file, mData, kErrorDataList, [&](const TErrorDataData& d) {
    return MarkIs(d.mEDDKennung, kEddMark) && d.mEDDVersion == 3 && d.mPlanet == mPlanetPrivate;
  });
}

bool TClassErrorData::WriteData(TBinaryWriter& file) const {
  WritePackedRecord<kErrorDataSize>(file, mData, kErrorDataList);
  return true;
}

bool TClassErrorData::CopyData(const TClassErrorData& other) {
  if (other.mPlanetPrivate != mPlanetPrivate) return false;
  mData = other.mData;
  return true;
}

// --- One time window ---

void TClassErrorDataSet::ResetData() {
  mData = TErrorDataSetData{};
  mData.mEDSKennung = NewMark(kEdsMark);
  mData.mPlanet = mPlanetPrivate;
  mName.clear();
  mErrorDataList.clear();
}

bool TClassErrorDataSet::ReadData(TBinaryReader& file) {
  // Head, name and results gather here first; CopyData takes them over at the end.
  TClassErrorDataSet read(mPlanetPrivate);
  if (!ReadCheckedHead<kErrorDataSetSize>(file, read.mData, kErrorDataSetList, [&](const TErrorDataSetData& d) {
        return MarkIs(d.mEDSKennung, kEdsMark) && d.mEDSVersion == 2 && d.mPlanet == mPlanetPrivate;
      }))
    return false;
  if (!LoadWideString(file, read.mName)) return false;
  const int32_t count = read.mData.mNumberOfErrorDataObjects;
  // The count comes from the file, so it is held against the bytes left before the loop starts.
  // The cast comes before the multiplication so that a large count is not multiplied in 32 bits.
  if (count < 0 || qsizetype(count) * kErrorDataSize > file.Remaining()) return false;
  for (int32_t i = 0; i < count; ++i) {
    auto result = std::make_unique<TClassErrorData>(mPlanetPrivate);
    if (!result->ReadData(file)) return false;
    read.mErrorDataList.push_back(std::move(result));
  }
  return CopyData(read);
}

bool TClassErrorDataSet::WriteData(TBinaryWriter& file) const {
  TErrorDataSetData head = mData;
  // The list can be filled directly, as LoadOldErrorDataFile does, so its size is written and not
  // the count in mData.
  head.mNumberOfErrorDataObjects = int32_t(mErrorDataList.size());
  WritePackedRecord<kErrorDataSetSize>(file, head, kErrorDataSetList);
  bool ok = SaveWideString(file, mName);
  // The write stands before "&& ok", so the remaining results are still written after a failure.
  for (const auto& result : mErrorDataList) ok = result->WriteData(file) && ok;
  return ok;
}

// Makes a deep copy: each result is cloned, and the two sets share nothing afterwards. other must
// be a different object, because the own list is cleared before the other one is read.
bool TClassErrorDataSet::CopyData(const TClassErrorDataSet& other) {
  if (other.mPlanetPrivate != mPlanetPrivate) return false;
  mData = other.mData;
  mName = other.mName;
  mErrorDataList.clear();
  for (const auto& result : other.mErrorDataList) {
    auto copy = std::make_unique<TClassErrorData>(mPlanetPrivate);
    copy->CopyData(*result);
    mErrorDataList.push_back(std::move(copy));
  }
  mData.mNumberOfErrorDataObjects = int32_t(mErrorDataList.size());
  return true;
}

void TClassErrorDataSet::RemoveAllInvalidErrorData() {
  std::erase_if(mErrorDataList, [](const auto& r) { return !r->IsValid(); });
  // The count follows the list, so mData is right for readers that do not go through WriteData.
  mData.mNumberOfErrorDataObjects = int32_t(mErrorDataList.size());
}

// --- The file ---

void TClassErrorDataFile::ResetData() {
  mData = TErrorDataFileData{};
  mData.mWEDKennung = NewMark(kWedMark);
  mData.mPlanet = mPlanetPrivate;
  mErrorDataSetList.clear();
  mLogData.clear();
}

bool TClassErrorDataFile::ReadData(TBinaryReader& file) {
  TClassErrorDataFile read(mPlanetPrivate, mFileName);
  if (!ReadCheckedHead<kErrorDataFileSize>(file, read.mData, kErrorDataFileList, [&](const TErrorDataFileData& d) {
        return MarkIs(d.mWEDKennung, kWedMark) && d.mWEDVersion == 2 && d.mPlanet == mPlanetPrivate;
      }))
    return false;
  const int32_t count = read.mData.mNumberOfErrorDataSetObjects;
  // Sets vary in length, so the check uses the least size a set can have; a larger shortage shows
  // up while the sets are read.
  if (count < 0 || qsizetype(count) * kLeastSetBytes > file.Remaining()) return false;
  for (int32_t i = 0; i < count; ++i) {
    auto set = std::make_unique<TClassErrorDataSet>(mPlanetPrivate);
    if (!set->ReadData(file)) return false;
    read.mErrorDataSetList.push_back(std::move(set));
  }
  // The log text stands behind the last set, so it can be reached only after all of them were
  // parsed.
  if (!LoadWideString(file, read.mLogData)) return false;
  return CopyData(read);
}

bool TClassErrorDataFile::WriteData(TBinaryWriter& file) const {
  TErrorDataFileData head = mData;
  head.mNumberOfErrorDataSetObjects = int32_t(mErrorDataSetList.size());
  WritePackedRecord<kErrorDataFileSize>(file, head, kErrorDataFileList);
  bool ok = true;
  for (const auto& set : mErrorDataSetList) {
    ok = set->WriteData(file);
    if (!ok) break;
  }
  return SaveWideString(file, mLogData) && ok;
}

bool TClassErrorDataFile::CopyData(const TClassErrorDataFile& other) {
  if (other.mPlanetPrivate != mPlanetPrivate) return false;
  mData = other.mData;
  mErrorDataSetList.clear();
  for (const auto& set : other.mErrorDataSetList) {
    auto copy = std::make_unique<TClassErrorDataSet>(mPlanetPrivate);
    copy->CopyData(*set);
    mErrorDataSetList.push_back(std::move(copy));
  }
  mData.mNumberOfErrorDataSetObjects = int32_t(mErrorDataSetList.size());
  mLogData = other.mLogData;
  return true;
}

// A set that loses its last result stays in the list, so the number of sets does not change.
void TClassErrorDataFile::RemoveAllInvalidErrorData() {
  for (auto& set : mErrorDataSetList) set->RemoveAllInvalidErrorData();
}

bool TClassErrorDataFile::ReadPlanet(const QString& fileName, TPlanet& planet) const {
  planet = _Unknown;
  const TTaliskorFileType type = GetFileTypeFromFileName(fileName);
  // For this file type the planet is fixed, and the file is not opened.
  if (type == _ftPcKIRVAErr) {
    planet = _Jupiter;
    return true;
  }
  if (type != _ftTaliskorWed) return false;
  QByteArray bytes;
  // The size check has to come before decoding, since the packed reader gets a bare pointer
  // without a length.
  if (!ReadWholeFile(fileName, bytes, 1 << 30) || bytes.size() < kErrorDataFileSize) return false;
  TErrorDataFileData head;
  TPackedBytesReader in(bytes.constData());
  kErrorDataFileList(in, head);
  // The planet byte is checked against _Pluto before it is cast to the enumeration.
  if (!MarkIs(head.mWEDKennung, kWedMark) || head.mWEDVersion != 2 || head.mPlanet > _Pluto) return false;
  planet = TPlanet(head.mPlanet);
  return true;
}

bool TClassErrorDataFile::LoadData(const QString& fileName) {
  const TTaliskorFileType type = GetFileTypeFromFileName(fileName);
  // The old format counts as Jupiter, so this succeeds only in an object built for Jupiter.
  if (type == _ftPcKIRVAErr) return LoadOldErrorDataFile(fileName, _Jupiter);
  if (type == _ftTaliskorWed) return TClassSerializeableAbstract::LoadData(fileName);
  return false;
}

// Cuts the bare name at the first underscore: "ABC_GLOB.err" leads to "COMMENTS/ABC.doc" beside
// the file, so files that differ only behind the underscore share one text.
QString OldErrorDataCommentsFileName(const QString& errFileName) {
  const QString bare = QFileInfo(errFileName).completeBaseName();
  const qsizetype cut = bare.indexOf(QLatin1Char('_'));
  return ExtractFilePath(errFileName) + QStringLiteral("COMMENTS/") + (cut < 0 ? bare : bare.left(cut)) +
         QStringLiteral(".doc");
}

namespace {
// One 16-byte record of an old ".err" file; a length byte above its field's
// room is taken as the room.
std::unique_ptr<TClassErrorData> OldErrRecord(const char* bytes, TPlanet planet) {
  auto result = std::make_unique<TClassErrorData>(planet);
  // Record layout: byte 0 is the code length, 1 to 8 the code, 9 the orientation length, 10 and 11
  // the orientation, 12 to 15 a little-endian float.
  const int codeLength = std::min<int>(uint8_t(bytes[0]), 8);
  result->mData.mCode.SetText(platform::OemToUnicode(QByteArray(bytes + 1, codeLength)).left(16));
  const QByteArray orientation(bytes + 10, std::min<int>(uint8_t(bytes[9]), 2));
  // The position in this table is stored as the orientation value, so "NR" becomes 2 and the order
  // must not change. Text that matches no name leaves _NAV.
  static const char* const kNames[] = {"SR", "SV", "NR", "NV", "IR", "MM"};
  result->mData.mOrientation = _NAV;
  for (int i = 0; i < 6; ++i)
    if (orientation == kNames[i]) result->mData.mOrientation = uint8_t(i);
  // The type is not in the record but derived from the orientation: up to _IR it is _ftPcKIRVAZmp,
  // above that _ftPcKIRVAMes.
  result->mData.mType = result->mData.mOrientation <= _IR ? _ftPcKIRVAZmp : _ftPcKIRVAMes;
  result->mData.mLongitudinalShift = qFromLittleEndian<float>(bytes + 12);
  return result;
}
}  // namespace

bool TClassErrorDataFile::LoadOldErrorDataFile(const QString& fileName, TPlanet planet) {
  if (planet != mPlanetPrivate) return false;
  QByteArray bytes;
  const bool opened = ReadWholeFile(fileName, bytes);
  if (opened) {
    // The reset waits until the file was read, so a failed read keeps the present sets.
    ResetData();
    auto set = std::make_unique<TClassErrorDataSet>(mPlanetPrivate);
    set->mName = QFileInfo(fileName).completeBaseName();
    set->mData.mIsGlobalComputation = set->mName.contains(QStringLiteral("_GLOB")) ? 1 : 0;
    // Only full records count: 50 bytes give three results, and the last two bytes are ignored.
    for (qsizetype at = 0; at + kOldErrRecordSize <= bytes.size(); at += kOldErrRecordSize)
      set->mErrorDataList.push_back(OldErrRecord(bytes.constData() + at, mPlanetPrivate));
    // Both counts are set by hand because the lists are filled directly here.
    set->mData.mNumberOfErrorDataObjects = int32_t(set->mErrorDataList.size());
    mErrorDataSetList.push_back(std::move(set));
    mData.mNumberOfErrorDataSetObjects = 1;
  }
  QString text;
  TTextFileFormat format;
  // A comments file that cannot be read gives an empty log and does not affect the result.
  mLogData = ReadTextFile(OldErrorDataCommentsFileName(fileName), text, format) ? text : QString();
  return opened;
}
