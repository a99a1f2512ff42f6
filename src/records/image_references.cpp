/*
 * Stores the measurement settings of measured images in a side file next to the parent file, each
 * under a 32-bit ID. GenerateID makes the ID as a checksum over image name, outline and time; a
 * clash moves on to the next number, so callers have to keep the ID handed back. Look-ups walk the
 * entries from the header on, or jump through mReferenceInfoList when that index is loaded.
 * Additions go to the end of the file and into the index, while replacements and repairs encode
 * the complete file in memory, rewrite it and drop the index, whose offsets may no longer hold.
 */
#include "records/image_references.h"

#include "base/paths.h"
#include "base/repair_references.h"
#include "numerics/angles.h"
#include "records/file_types.h"
#include "records/generic_record.h"
#include "records/measurement_record.h"
#include "records/record_file_handle.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// Rounding to the nearest integer with halves to the even neighbour.
int64_t RoundEven(double v) { return int64_t(std::nearbyint(v)); }

// Four mark characters without their terminating zero, then the version byte: five bytes, which
// must agree with kImageReferenceFileHeaderSize.
QByteArray FileHeaderBytes() {
  QByteArray bytes(kImageReferenceMark, 4);
  bytes.append(char(kImageReferenceFileVersion));
  return bytes;
}

// These spellings are compared as they stand with a record's GetColorChannel() when candidates are
// scored, so changing one can change which entry wins.
QString ChannelText(int channel) {
  static const char* const kNames[] = {"colo", "red", "gree", "blue", "grey"};
  return channel >= 0 && channel <= 4 ? QString::fromLatin1(kNames[channel]) : QString();
}

bool SameText(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
}  // namespace

// The entry mark doubles as the data version that CopyData compares. The settings object is
// created here too, so a fresh entry can serve as a copy target at once.
void TClassImageMeasurementReference::InitReferenceInfo() {
  mData.mDataVersion = kImageReferenceEntryMark;
  mData.mPlanet_Byte = mPlanet;
  mData.mImageRefID = 0;
  mData.mImageMeasurement = std::make_unique<TClassConfigImageMeasurement>(mPlanet);
}

bool TClassImageMeasurementReference::CopyData(const TClassImageMeasurementReference* other) {
  if (!other || other->mData.mDataVersion != mData.mDataVersion || other->mPlanet != mPlanet ||
      !other->mData.mImageMeasurement || !mData.mImageMeasurement)
    return false;
  mData.mImageRefID = other->mData.mImageRefID;
  return mData.mImageMeasurement->CopyData(*other->mData.mImageMeasurement, false);
}

TClassImageMeasurementReferences::TClassImageMeasurementReferences(TPlanet planet, const QString& parentFileName)
    : mPlanet(planet), mParentFileName(parentFileName) {
  const TTaliskorFileType type = GetFileTypeFromFileName(parentFileName);
  // Decided by the type of the parent file. While it is false, look-ups and additions fail before
  // a file is opened.
  mUseReferenceFile =
      type == _ftTaliskorMea || type == _ftTaliskorWse || type == _ftTaliskorPav || type == _ftTaliskorWed;
}

QString TClassImageMeasurementReferences::GetReferenceInfoFileName() const {
  if (mParentFileName.isEmpty()) return QString();
  QString name = mParentFileName;
  SetFileExt(name, QStringLiteral("imr"));
  return name;
}

// Adds the character codes weighted by position and the rounded image values, drops the sign and
// keeps the low 32 bits. The weights make character order count: "ab" gives 1*97 + 2*98 = 293,
// "ba" gives 292. Null settings or an empty image name give 0, which AppendReferenceInfo takes as
// no ID.
uint32_t TClassImageMeasurementReferences::GenerateID(const TClassConfigImageMeasurement* settings) {
  if (!settings || settings->mImageFileNameRelative_WIDE.isEmpty()) return 0;
  int64_t sum = 0;
  const QString& name = settings->mImageFileNameRelative_WIDE;
  for (qsizetype i = 0; i < name.size(); ++i) sum += int64_t(i + 1) * name[i].unicode();
  const TImageMeasurementSettings& d = settings->mData;
  // Outline values count in tenths: 100.02 and 100.04 both give 1000, so tiny differences do not
  // make a new ID.
  sum += RoundEven(10 * d.mUmrandung_xOrg) + RoundEven(10 * d.mUmrandung_yOrg) + RoundEven(10 * d.mUmrandung_rOrg);
  // The factor is 18000/pi, which turns radians into hundredths of a degree: pi/2 becomes 9000.
  sum += RoundEven(Mod2Pi(d.mUmrandung_RotWinkelInRad) * 5729.5779513082325);
  sum += RoundEven((d.mUmrandung_Aspekt - 1) * 1000);
  // Time counts in thousandths of a day: JD 2451545.5 adds 451545500.
  sum += RoundEven((d.mJD - 2000000) * 1000);
  return uint32_t(uint64_t(sum < 0 ? -sum : sum));
}

// Compares term by term, because the sums alone can agree by chance: centres (100, 200) and (200,
// 100) both add 3000. The roundings have to stay the same as in GenerateID, or an image might not
// be recognised under its own ID.
bool IsSameReferencedImage(const TClassConfigImageMeasurement& a, const TClassConfigImageMeasurement& b) {
  const TImageMeasurementSettings& x = a.mData;
  const TImageMeasurementSettings& y = b.mData;
  return a.mImageFileNameRelative_WIDE == b.mImageFileNameRelative_WIDE &&
         RoundEven(10 * x.mUmrandung_xOrg) == RoundEven(10 * y.mUmrandung_xOrg) &&
         RoundEven(10 * x.mUmrandung_yOrg) == RoundEven(10 * y.mUmrandung_yOrg) &&
         RoundEven(10 * x.mUmrandung_rOrg) == RoundEven(10 * y.mUmrandung_rOrg) &&
         RoundEven(Mod2Pi(x.mUmrandung_RotWinkelInRad) * 5729.5779513082325) ==
             RoundEven(Mod2Pi(y.mUmrandung_RotWinkelInRad) * 5729.5779513082325) &&
         RoundEven((x.mUmrandung_Aspekt - 1) * 1000) == RoundEven((y.mUmrandung_Aspekt - 1) * 1000) &&
         RoundEven((x.mJD - 2000000) * 1000) == RoundEven((y.mJD - 2000000) * 1000);
}

// --- Reading ---

bool TClassImageMeasurementReferences::ReadFileHeader(TRecordFileHandle& file) const {
  QByteArray head;
  return file.Seek(0) && file.Read(head, kImageReferenceFileHeaderSize) && head == FileHeaderBytes();
}

// Entries carry no length: the settings block delimits itself. The bytes are
// read in growing chunks until the block parses or the file ends.
bool TClassImageMeasurementReferences::ReadReferenceInfoAt(TRecordFileHandle& file, int64_t offset,
                                                           TClassImageMeasurementReference& entry,
                                                           int64_t& next) const {
  // Each round starts again at offset with four times the bytes: 8192, 32768, 131072 and so on,
  // capped at what the file still holds. entry and next are set only after a full parse and keep
  // their values on false.
  const int64_t size = file.Size();
  int64_t chunk = 8192;
  for (;;) {
    const int64_t want = std::min(chunk, size - offset);
    QByteArray bytes;
    // Mark, planet and ID take six bytes, so fewer cannot begin an entry. An offset at or past the
    // end stops here as well.
    if (want < 6 || !file.Seek(offset) || !file.Read(bytes, want)) return false;
    TBinaryReader in(bytes);
    uint8_t mark = 0, planet = 0;
    uint32_t id = 0;
    // A wrong mark or planet ends the attempt at once, since a larger chunk would not change these
    // first fields.
    if (!in.Read(mark) || !in.Read(planet) || !in.Read(id) || mark != kImageReferenceEntryMark || planet != mPlanet)
      return false;
    // A new object in each round keeps leftovers of a cut parse out of the result.
    auto settings = std::make_unique<TClassConfigImageMeasurement>(mPlanet);
    if (settings->ReadData(in)) {
      entry.mData.mDataVersion = mark;
      entry.mData.mPlanet_Byte = planet;
      entry.mData.mImageRefID = id;
      entry.mData.mImageMeasurement = std::move(settings);
      // The bytes consumed are the entry's length, so the next entry can be located only by
      // parsing this one.
      next = offset + in.Offset();
      return true;
    }
    if (want >= size - offset) return false;
    chunk *= 4;
  }
}

// True means that the file opened with a good header, not that it was read through. An unreadable
// entry ends the loop with the entries before it in the list and reachedEnd false, so callers that
// rewrite the file must test both. A file of just the header gives an empty list and reachedEnd
// true.
bool TClassImageMeasurementReferences::ReadAllReferenceInfos(TImageReferenceList& entries, bool& reachedEnd) {
  entries.clear();
  reachedEnd = false;
  TRecordFileHandle file;
  if (!mUseReferenceFile || !file.Open(GetReferenceInfoFileName(), TRecordFileHandle::kRead) || !ReadFileHeader(file))
    return false;
  const int64_t size = file.Size();
  int64_t offset = kImageReferenceFileHeaderSize;
  while (offset < size) {
    auto entry = std::make_unique<TClassImageMeasurementReference>(mPlanet);
    int64_t next = 0;
    if (!ReadReferenceInfoAt(file, offset, *entry, next)) return true;
    entries.push_back(std::move(entry));
    offset = next;
  }
  reachedEnd = true;
  return true;
}

// Checks the header alone; the entries are not parsed.
bool TClassImageMeasurementReferences::IsValid() {
  TRecordFileHandle file;
  return mUseReferenceFile && file.Open(GetReferenceInfoFileName(), TRecordFileHandle::kRead) && ReadFileHeader(file);
}

bool TClassImageMeasurementReferences::ReadReferenceInfoList() {
  // The list is created even when the file cannot be opened. An empty list makes FindEntry report
  // an ID as absent instead of scanning the file.
  mReferenceInfoList = std::make_unique<std::vector<std::pair<uint32_t, int64_t>>>();
  TRecordFileHandle file;
  if (mUseReferenceFile && file.Open(GetReferenceInfoFileName(), TRecordFileHandle::kRead) && ReadFileHeader(file)) {
    const int64_t size = file.Size();
    int64_t offset = kImageReferenceFileHeaderSize;
    TClassImageMeasurementReference entry(mPlanet);
    int64_t next = 0;
    while (offset < size && ReadReferenceInfoAt(file, offset, entry, next)) {
      mReferenceInfoList->emplace_back(entry.mData.mImageRefID, offset);
      offset = next;
    }
  }
  // The binary search needs ascending IDs. The stable sort keeps file order among equal IDs, so
  // lower_bound finds the same entry that a scan from the header would meet first.
  std::stable_sort(mReferenceInfoList->begin(), mReferenceInfoList->end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  return true;
}

// Returns -1 for an absent ID and also for an index that is not loaded; real offsets start at 5,
// behind the header.
int64_t TClassImageMeasurementReferences::FindReferenceInfoOffset(uint32_t id) const {
  if (!mReferenceInfoList) return -1;
  const auto& list = *mReferenceInfoList;
  auto it = std::lower_bound(list.begin(), list.end(), id, [](const auto& e, uint32_t v) { return e.first < v; });
  return it != list.end() && it->first == id ? it->second : -1;
}

// Without an index this parses entry after entry until id turns up, and an unreadable one ends the
// search as if id were absent. entry is also the scan buffer, so after false it may hold another
// image's data.
bool TClassImageMeasurementReferences::FindEntry(uint32_t id, TClassImageMeasurementReference& entry,
                                                 TRecordFileHandle* open) {
  TRecordFileHandle own;
  if (!open &&
      (!mUseReferenceFile || !own.Open(GetReferenceInfoFileName(), TRecordFileHandle::kRead) || !ReadFileHeader(own)))
    return false;
  TRecordFileHandle& file = open ? *open : own;
  int64_t next = 0;
  if (mReferenceInfoList) {
    const int64_t offset = FindReferenceInfoOffset(id);
    // The ID read back is compared again, so an offset that no longer fits the file does not
    // deliver another image's settings.
    return offset >= 0 && ReadReferenceInfoAt(file, offset, entry, next) && entry.mData.mImageRefID == id;
  }
  const int64_t size = file.Size();
  for (int64_t offset = kImageReferenceFileHeaderSize; offset < size; offset = next) {
    if (!ReadReferenceInfoAt(file, offset, entry, next)) return false;
    if (entry.mData.mImageRefID == id) return true;
  }
  return false;
}

bool TClassImageMeasurementReferences::GetReferenceInfo(uint32_t id, TClassConfigImageMeasurement& settings) {
  TClassImageMeasurementReference entry(mPlanet);
  return FindEntry(id, entry) && settings.CopyData(*entry.mData.mImageMeasurement, false);
}

// --- Writing ---

QByteArray TClassImageMeasurementReferences::EncodeEntry(uint32_t id,
                                                         const TClassConfigImageMeasurement& settings) const {
  // The field order must match ReadReferenceInfoAt. An empty result signals failure, as a good
  // entry has at least its six leading bytes.
  TBinaryWriter out;
  out.Write(kImageReferenceEntryMark);
  out.Write(uint8_t(mPlanet));
  out.Write(id);
  if (!settings.WriteData(out)) return QByteArray();
  return out.TakeData();
}

// One write call per entry: an interruption leaves the entry whole or absent
// (a cut entry at the end is not read, and the next append goes behind it only
// after the header check).
bool TClassImageMeasurementReferences::AppendEntryBytes(const QByteArray& entry, int64_t& offset,
                                                        TRecordFileHandle* open) {
  const QString name = GetReferenceInfoFileName();
  // The first entry creates the file together with its header, which puts it at offset 5.
  // Otherwise the offset is the file size before the write.
  if (!open && !QFileInfo::exists(name)) {
    offset = kImageReferenceFileHeaderSize;
    return RewriteRecordFile(name, [&](TRecordFileHandle& out) { return out.Write(FileHeaderBytes() + entry); });
  }
  TRecordFileHandle own;
  if (!open && (!own.Open(name, TRecordFileHandle::kReadWrite) || !ReadFileHeader(own))) return false;
  TRecordFileHandle& file = open ? *open : own;
  offset = file.Size();
  // A handle passed in stays open for the caller; the own one is closed here, and a failed close
  // counts as a failed append.
  return offset >= kImageReferenceFileHeaderSize && file.Seek(offset) && file.Write(entry) && (open || file.Close());
}

// The whole file from its entries, with replacement as the settings of
// replaceId; of entries sharing an ID only the first is kept.
bool TClassImageMeasurementReferences::EncodeFile(const TImageReferenceList& entries, uint32_t replaceId,
                                                  const TClassConfigImageMeasurement* replacement,
                                                  QByteArray& bytes) const {
  // bytes grows entry by entry, so after false it holds a partial file and must not be written
  // out.
  bytes = FileHeaderBytes();
  std::vector<uint32_t> written;
  for (const auto& e : entries) {
    const uint32_t id = e->mData.mImageRefID;
    // Keeping the first of equal IDs matches FindEntry, so a rewrite does not change what an ID
    // leads to.
    if (std::find(written.begin(), written.end(), id) != written.end()) continue;
    const bool replace = replacement && id == replaceId;
    const QByteArray entry = EncodeEntry(id, replace ? *replacement : *e->mData.mImageMeasurement);
    if (entry.isEmpty()) return false;
    bytes += entry;
    written.push_back(id);
  }
  return true;
}

bool TClassImageMeasurementReferences::AppendReferenceInfo(uint32_t id, const TClassConfigImageMeasurement& settings) {
  if (!mUseReferenceFile) return false;
  TClassImageMeasurementReference existing(mPlanet);
  if (FindEntry(id, existing)) return true;
  return AppendNewReferenceInfo(id, settings);
}

// Does not check whether id is taken; the callers have looked it up before.
bool TClassImageMeasurementReferences::AppendNewReferenceInfo(uint32_t id, const TClassConfigImageMeasurement& settings,
                                                              TRecordFileHandle* open) {
  const QByteArray entry = EncodeEntry(id, settings);
  int64_t offset = 0;
  if (entry.isEmpty() || !AppendEntryBytes(entry, offset, open)) return false;
  if (mReferenceInfoList) {
    auto& list = *mReferenceInfoList;
    // Inserting behind equal IDs keeps the index sorted and the first entry in front, without
    // reading the file again.
    auto it = std::upper_bound(list.begin(), list.end(), id, [](uint32_t v, const auto& e) { return v < e.first; });
    list.insert(it, {id, offset});
  }
  return true;
}

bool TClassImageMeasurementReferences::AppendReferenceInfo(const TClassConfigImageMeasurement& settings,
                                                           uint32_t* usedId) {
  if (usedId) *usedId = 0;
  uint32_t id = GenerateID(&settings);
  if (!mUseReferenceFile || id == 0) return false;
  // The ID is a checksum: another image can produce it. Such a clash takes
  // the next free ID rather than pointing the record at the other image.
  // One open file for the look-ups and the append.
  TRecordFileHandle file;
  const bool exists = QFileInfo::exists(GetReferenceInfoFileName());
  if (exists && (!file.Open(GetReferenceInfoFileName(), TRecordFileHandle::kReadWrite) || !ReadFileHeader(file)))
    return false;
  // Without a file there is no handle to share: FindEntry then finds nothing, and the append
  // creates the file.
  TRecordFileHandle* open = exists ? &file : nullptr;
  TClassImageMeasurementReference existing(mPlanet);
  // If the checksum is 5000 and another image holds it, 5001 is tried next; if free, it is stored
  // and returned in usedId. Recomputing GenerateID later would give 5000, the wrong image.
  for (uint32_t tries = 0; tries < 100000; ++tries) {
    if (!FindEntry(id, existing, open)) {
      if (!AppendNewReferenceInfo(id, settings, open)) return false;
      if (usedId) *usedId = id;
      return true;
    }
    // The image is already stored, so its ID is reused and nothing is written. Changes to settings
    // outside this comparison do not reach the file this way; SetReferenceInfo replaces them.
    if (IsSameReferencedImage(*existing.mData.mImageMeasurement, settings)) {
      if (usedId) *usedId = id;
      return true;
    }
    // Wraps to 1, because 0 means no ID.
    id = id == UINT32_MAX ? 1 : id + 1;
  }
  return false;
}

bool TClassImageMeasurementReferences::SetReferenceInfo(uint32_t id, const TClassConfigImageMeasurement& newSettings) {
  if (!mUseReferenceFile) return false;
  TClassImageMeasurementReference existing(mPlanet);
  if (!FindEntry(id, existing)) return AppendReferenceInfo(id, newSettings);
  TImageReferenceList entries;
  bool reachedEnd = false;
  // Never rewrite from a partial reading: entries behind an unreadable one would be lost.
  if (!ReadAllReferenceInfos(entries, reachedEnd) || !reachedEnd) return false;
  QByteArray bytes;
  if (!EncodeFile(entries, id, &newSettings, bytes)) return false;
  if (!RewriteRecordFile(GetReferenceInfoFileName(), [&](TRecordFileHandle& out) { return out.Write(bytes); }))
    return false;
  // A replacement of another length shifts the entries behind it, so the index is dropped and has
  // to be loaded again. After a failed rewrite the index is kept.
  FreeReferenceInfoList();
  return true;
}

// Matches by content instead of ID: first by time and file or observer code, then, if several
// entries remain, by a score. list may come back with more than one candidate, and stays untouched
// when the record kind does not fit or the file cannot be read.
bool TClassImageMeasurementReferences::GetReferenceInfo(const TClassObjectPositionAbstract& record,
                                                        const QString& meaFileName, TImageReferenceList& list) {
  const auto* selection = dynamic_cast<const TClassObjectPositionGeneric*>(&record);
  const bool isMeasurement = dynamic_cast<const TClassObjectPositionMeasurement*>(&record) != nullptr;
  const bool isSelectionOfMeasurement = selection && selection->IsSelection() && selection->IsFromMeasurement();
  if (!isMeasurement && !isSelectionOfMeasurement) return false;
  TImageReferenceList entries;
  bool reachedEnd = false;
  if (!ReadAllReferenceInfos(entries, reachedEnd)) return false;
  list.clear();
  for (auto& e : entries) {
    const TClassConfigImageMeasurement& s = *e->mData.mImageMeasurement;
    // A difference of exactly three seconds is already too much.
    if (std::fabs(s.mData.mJD - record.GetJulianDate()) >= kReferenceTimeTolerance) continue;
    const QString entryFile = QFileInfo(FromStoredPath(s.mMeaFileNameRelative_WIDE)).fileName();
    // A selection knows the observer code rather than the file, so it is compared with the first
    // 16 characters of the entry's bare file name.
    const QString entryCode = QFileInfo(entryFile).completeBaseName().left(16);
    const bool match = isMeasurement ? SameText(QFileInfo(meaFileName).fileName(), entryFile)
                                     : SameText(record.GetObserverCode(), entryCode);
    if (match) list.push_back(std::move(e));
  }
  if (list.size() > 1) {
    QString note;
    if (isMeasurement)
      note = static_cast<const TClassObjectPositionMeasurement&>(record).mData.mNote_WIDE.Text();
    else
      note = selection->MeasurementSource().mNote_WIDE.Text();
    int best = 0;
    size_t bestIndex = 0;
    for (size_t i = 0; i < list.size(); ++i) {
      const TClassConfigImageMeasurement& s = *list[i]->mData.mImageMeasurement;
      const int score = int(SameText(ChannelText(s.mData.mColorChannel), record.GetColorChannel())) +
                        int(SameText(s.mBildInfo_WIDE, note)) +
                        int(SameText(s.mAuswerter_WIDE, record.GetMeasurerCode()));
      // The score runs from 0 to 3, a point each for channel, note and measurer. The strict
      // comparison lets the earlier entry win a tie; if nobody scores, all candidates stay in the
      // list.
      if (score > best) best = score, bestIndex = i;
    }
    if (best > 0) {
      auto kept = std::move(list[bestIndex]);
      list.clear();
      list.push_back(std::move(kept));
    }
  }
  return !list.empty();
}

bool TClassImageMeasurementReferences::ExchangeFileName(const QString& newParentName) {
  // Taken before the parent name changes, since the side file name is derived from it.
  const QString oldName = GetReferenceInfoFileName();
  mParentFileName = newParentName;
  const TTaliskorFileType type = GetFileTypeFromFileName(newParentName);
  FreeReferenceInfoList();
  if ((type != _ftTaliskorMea && type != _ftTaliskorWse) || !QFileInfo::exists(oldName)) return true;
  return RenameRecordFile(oldName, GetReferenceInfoFileName());
}

bool TClassImageMeasurementReferences::RepairReferences(const QString&, bool, bool& breakProcess) {
  TImageReferenceList entries;
  bool reachedEnd = false;
  if (!ReadAllReferenceInfos(entries, reachedEnd) || !reachedEnd) return false;
  const QString sideFile = GetReferenceInfoFileName();
  QByteArray bytes;
  for (const auto& e : entries) {
    TClassConfigImageMeasurement& s = *e->mData.mImageMeasurement;
    // The pointers let the paths be edited inside the entries in memory; the file is not touched
    // until all of them are done.
    for (QString* reference :
         {&s.mImageFileNameRelative_WIDE, &s.mMeaFileNameRelative_WIDE, &s.mImageJustifyDataFileRelative_WIDE}) {
      RepairFileReference(sideFile, *reference, breakProcess);
      if (breakProcess) return false;
    }
  }
  // The entries keep their IDs although a repaired image path would give another checksum, because
  // the records still carry the old numbers.
  if (!EncodeFile(entries, 0, nullptr, bytes)) return false;
  FreeReferenceInfoList();
  return RewriteRecordFile(sideFile, [&](TRecordFileHandle& out) { return out.Write(bytes); });
}
