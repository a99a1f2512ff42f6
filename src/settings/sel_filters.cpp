/*
 * Reads, writes and copies the object filter and the channel filter, and turns each into the table
 * that records are tested with. Both ReadData methods fill a temporary object and hand it over
 * through CopyData at the end, so a failed read leaves the filter as it was. ReadData and
 * WriteData of a class must keep the same field order and text lengths, because the blocks are
 * read purely by position.
 */
#include "settings/sel_filters.h"

#include <algorithm>

namespace {
constexpr char kChannelsMark[] = "**SCL**";
// Bytes per stored object entry: four short strings, each with a length byte before its fixed
// room, 3 + 7 + 3 + 17 = 30.
constexpr int kObjectElementSize = 30;
constexpr int kChannelElementSize = 6;

// Cuts blanks and control characters from both ends but keeps those inside; a text of nothing else
// comes out empty.
QString TrimBelow33(const QString& s) {
  qsizetype a = 0, b = s.size();
  while (a < b && s[a].unicode() < 33) ++a;
  while (b > a && s[b - 1].unicode() < 33) --b;
  return s.mid(a, b - a);
}
}  // namespace

// ---------------------------------------------------------------- objects

TClassSelObjects::TClassSelObjects() { ResetData(); }

void TClassSelObjects::ResetObjects() { mObjectList = {}; }

void TClassSelObjects::ResetData() {
  ResetObjects();
  mData = TSelObjectsData{};
}

bool TClassSelObjects::ReadData(TBinaryReader& file) {
  TClassSelObjects tmp;
  TSelObjectsData& d = tmp.mData;
  if (!file.Read(d.mVersion) || !file.Read(d.mWithMoonsAndShadows) || !file.ReadShortString(d.mMeasurerCode, 3) ||
      !file.Read(d.mWithBeltsAndZones) || !file.ReadRaw(d.mDummy.data(), 6))
    return false;
  // On this path tmp is dropped without CopyData. The skip is capped at what is left, so a short
  // block does not run past the end of the data.
  if (d.mVersion != kVersion) {
    // As the files were always read: kept, not refused; the entries are passed over.
    file.Skip(std::min<qsizetype>(file.Remaining(), qsizetype(kObjectElementSize) * 10));
    return true;
  }
  // All ten entries are stored, used or not, so 300 bytes must remain before the first is read.
  if (file.Remaining() < qsizetype(kObjectElementSize) * 10) {
    file.SetFailed();
    return false;
  }
  for (TSelObjectElement& e : tmp.mObjectList) {
    // The chain stops at an entry's first failing string; the Ok test after the loop catches the
    // failure.
    file.ReadShortString(e.mMPointCode, 2) && file.ReadShortString(e.mObjectCode, 6) &&
        file.ReadShortString(e.mRegionCode, 2) && file.ReadShortString(e.mObjectID, 16);
  }
  if (!file.Ok()) return false;
  return CopyData(tmp);
}

bool TClassSelObjects::WriteData(TBinaryWriter& file) const {
  file.Write(mData.mVersion);
  file.Write(mData.mWithMoonsAndShadows);
  file.WriteShortString(mData.mMeasurerCode, 3);
  file.Write(mData.mWithBeltsAndZones);
  file.WriteRaw(mData.mDummy.data(), 6);
  for (const TSelObjectElement& e : mObjectList) {
    file.WriteShortString(e.mMPointCode, 2);
    file.WriteShortString(e.mObjectCode, 6);
    file.WriteShortString(e.mRegionCode, 2);
    file.WriteShortString(e.mObjectID, 16);
  }
  return true;
}

bool TClassSelObjects::CopyData(const TClassSelObjects& other) {
  ResetData();
  mData = other.mData;
  mObjectList = other.mObjectList;
  return true;
}

bool TClassSelObjects::IsSelObjectUsed(const TSelObjectElement& e) {
  return !TrimBelow33(e.mMPointCode).isEmpty() || !TrimBelow33(e.mObjectCode).isEmpty() ||
         !TrimBelow33(e.mRegionCode).isEmpty() || !TrimBelow33(e.mObjectID).isEmpty();
}

int TClassSelObjects::getNumberOfUsedObjects() const {
  int n = 0;
  for (const TSelObjectElement& e : mObjectList) n += IsSelObjectUsed(e) ? 1 : 0;
  return n;
}

// Cells per entry: 1 and 2 the measuring-point characters, 3 the object code
// (positions 4..9, or 4..6 for "WOS", which admits every kind of WOS), 4 the
// region (one letter admits every region beginning with it), 5 the object ID.
void TClassSelObjects::Objektaufbereitung(TRecordObjectFilter& testfeld) const {
  testfeld = TRecordObjectFilter{};
  testfeld.mWithMoonsAndShadows = mData.mWithMoonsAndShadows;
  testfeld.mWithBeltsAndZones = mData.mWithBeltsAndZones;
  testfeld.mMeasurerCode = mData.mMeasurerCode;
  // One character by its position, empty if missing or blank, so a second character keeps its own
  // cell when the first is blank.
  auto charAt = [](const QString& s, int i) { return i < s.size() ? TrimBelow33(s.mid(i, 1)) : QString(); };
  for (int i = 0; i < 10; ++i) {
    const TSelObjectElement& e = mObjectList[size_t(i)];
    const bool used = IsSelObjectUsed(e);
    testfeld.mEntryUsed[size_t(i)] = used;
    auto& cells = testfeld.mEntries[size_t(i)];
    // Cells start without a condition. Their last flag is true in a used entry and false in an
    // unused one; set() puts it back to false where a condition is added.
    for (TRecordFilterCriterion& c : cells) c = TRecordFilterCriterion{false, 1, 0, QString(), used};
    if (!used) continue;
    auto set = [&](int cell, int start, int count, const QString& pattern) {
      cells[size_t(cell)] = TRecordFilterCriterion{true, start, count, pattern, false};
    };
    if (const QString c1 = charAt(e.mMPointCode, 0); !c1.isEmpty()) set(0, 1, 1, c1);
    if (const QString c2 = charAt(e.mMPointCode, 1); !c2.isEmpty()) set(1, 2, 1, c2);
    if (const QString code = TrimBelow33(e.mObjectCode); !code.isEmpty())
      set(2, 4, code == QLatin1String("WOS") ? 3 : 6, code);
    const QString r1 = charAt(e.mRegionCode, 0), r2 = charAt(e.mRegionCode, 1);
    // A region of one letter compares one character, one of two letters compares two. A blank
    // first character sets no condition, even if a second is given.
    if (!r1.isEmpty()) set(3, 1, r2.isEmpty() ? 1 : 2, r2.isEmpty() ? r1 : TrimBelow33(e.mRegionCode.left(2)));
    if (const QString id = TrimBelow33(e.mObjectID); !id.isEmpty()) set(4, 1, 16, id);
  }
}

// ---------------------------------------------------------------- channels

TClassSelChannels::TClassSelChannels() { ResetData(); }

// The list owns its elements through unique_ptr, which cannot be copied, so CopyData makes new
// elements.
TClassSelChannels::TClassSelChannels(const TClassSelChannels& other) : TClassSerializeableAbstract(other) {
  CopyData(other);
}

TClassSelChannels& TClassSelChannels::operator=(const TClassSelChannels& other) {
  if (this != &other) CopyData(other);
  return *this;
}

void TClassSelChannels::ResetData() {
  mData = TSelChannelsData{};
  mChannelList.clear();
}

bool TClassSelChannels::ReadData(TBinaryReader& file) {
  TClassSelChannels tmp;
  file.BeginRecord();
  if (!ReadHead(file, kChannelsMark, kMarkCapacity, tmp.mData.mVersion) ||
      !file.ReadField(tmp.mData.mSelectAllListElemnts) || !file.ReadField(tmp.mData.mNumberOfChannels) ||
      !file.EndRecord())
    return false;
  const int32_t n = tmp.mData.mNumberOfChannels;
  // The count comes from the file and is checked before anything is allocated: 5 channels need 5 *
  // 6 = 30 bytes. A negative count would otherwise pass as an empty list.
  if (n < 0 || qsizetype(n) * kChannelElementSize > file.Remaining()) {
    file.SetFailed();
    return false;
  }
  for (int32_t i = 0; i < n; ++i) {
    auto e = std::make_unique<TClassChannelListElement>();
    if (!file.Read(e->mData.mUse) || !file.ReadShortString(e->mData.mChannel, 4)) return false;
    tmp.mChannelList.push_back(std::move(e));
  }
  return CopyData(tmp);
}

bool TClassSelChannels::WriteData(TBinaryWriter& file) const {
  file.BeginRecord();
  WriteHead(file, kChannelsMark, kMarkCapacity, kVersion);
  file.WriteField(mData.mSelectAllListElemnts);
  // The count is taken from the list itself, so elements added directly to mChannelList are
  // written too.
  file.WriteField(int32_t(mChannelList.size()));
  file.EndRecord();
  for (const auto& e : mChannelList) {
    file.Write(e->mData.mUse);
    file.WriteShortString(e->mData.mChannel, 4);
  }
  return true;
}

bool TClassSelChannels::CopyData(const TClassSelChannels& other) {
  mData = other.mData;
  // The new list is complete before the old one is replaced, so copying an object onto itself also
  // works.
  std::vector<std::unique_ptr<TClassChannelListElement>> list;
  for (const auto& e : other.mChannelList) {
    auto copy = std::make_unique<TClassChannelListElement>();
    copy->CopyData(*e);
    list.push_back(std::move(copy));
  }
  mChannelList = std::move(list);
  mData.mNumberOfChannels = int32_t(mChannelList.size());
  return true;
}

TRecordChannelFilter TClassSelChannels::GetRecordChannelFilter() const {
  TRecordChannelFilter f;
  f.mSelectAllListElemnts = mData.mSelectAllListElemnts;
  for (const auto& e : mChannelList) f.mChannelList.push_back({e->mData.mUse, e->mData.mChannel});
  return f;
}

int TClassSelChannels::GetNumberOfUsedChannels() const {
  int n = 0;
  for (const auto& e : mChannelList) n += e->mData.mUse ? 1 : 0;
  return n;
}
