// The drift clipboard.

#include "records/drift_clipboard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "base/paths.h"
#include "base/safe_file.h"
#include "records/single_drift_file.h"

namespace {

// The seven characters only. In the file a length byte of 7 precedes them, which WriteData writes
// and ReadData checks.
constexpr char kClbMark[] = "**CLB**";
// The shortest stored drift (version 4: its first block only).
constexpr int kShortestDrift = 116;

// Holds the program's clipboard without owning it: the constructor of a global clipboard enters
// itself and its destructor takes the entry out.
TClassClipboard*& GlobalSlot() {
  static TClassClipboard* global = nullptr;
  return global;
}

using TDriftList = std::vector<std::unique_ptr<TClassClipboardDriftData>>;

// Makes the copy for the given planet, so that it fits that planet's list. Null means CopyData
// refused the source, and callers must then leave their lists unchanged.
std::unique_ptr<TClassClipboardDriftData> CopyFor(TPlanet planet, const TClassClipboardDriftData& from) {
  auto copy = std::make_unique<TClassClipboardDriftData>(planet);
  if (!copy->CopyData(from)) return nullptr;
  return copy;
}

}  // namespace

// The reset comes first, so a working copy is a valid empty clipboard when the constructor returns
// early. The slot is filled last, after loading, and a later global clipboard replaces an earlier
// one there.
TClassClipboard::TClassClipboard(bool isGlobal, const QString& dataFolder) : mGlobal(isGlobal) {
  ResetData();
  if (!mGlobal) return;
  const QString folder = dataFolder.isEmpty() ? GetDefaultDataPath() : dataFolder;
  QDir().mkpath(folder);
  mFileName = QDir(folder).filePath(GetClipboardFileName());
  LoadGlobal();
  GlobalSlot() = this;
}

// The slot is cleared only if it still points here; otherwise destroying an older global clipboard
// would remove a newer one.
TClassClipboard::~TClassClipboard() {
  if (!mGlobal) return;
  if (!mSaved) SaveGlobal();
  if (GlobalSlot() == this) GlobalSlot() = nullptr;
}

TClassClipboard* TClassClipboard::Global() { return GlobalSlot(); }

QString TClassClipboard::GetClipboardFileName() { return kProductName + QStringLiteral(".CLB"); }

QString TClassClipboard::GetClipboardBackupFileName() { return kProductName + QStringLiteral("_CLB.BAK"); }

void TClassClipboard::ResetData() {
  mCLBKennung.SetBytes(kClbMark);
  mCLBVersion = kVersion;
  for (int p = 0; p <= _Pluto; ++p) ResetDataOfPlanet(TPlanet(p));
}

// The count and the list of a body must change together, here and wherever drifts are added or
// removed.
void TClassClipboard::ResetDataOfPlanet(TPlanet planet) {
  if (!IsRealPlanet(planet)) return;
  mCounts[size_t(planet)] = 0;
  mLists[size_t(planet)].clear();
}

// Copies into local lists first and moves them in at the end, so a drift that cannot be copied
// leaves this clipboard untouched.
bool TClassClipboard::CopyData(const TClassClipboard& from) {
  if (&from == this) return true;
  std::array<TDriftList, 10> lists;
  for (int p = 0; p <= _Pluto; ++p) {
    for (const auto& d : from.mLists[size_t(p)]) {
      auto copy = CopyFor(TPlanet(p), *d);
      if (!copy) return false;
      lists[size_t(p)].push_back(std::move(copy));
    }
  }
  mCLBKennung = from.mCLBKennung;
  mCLBVersion = from.mCLBVersion;
  mLists = std::move(lists);
  for (int p = 0; p <= _Pluto; ++p) mCounts[size_t(p)] = int32_t(mLists[size_t(p)].size());
  return true;
}

// Expects a 12-byte head, the length byte, seven characters and a four-byte version, then for each
// body in numerical order a count and that many drifts. Everything is gathered in local lists.
bool TClassClipboard::ReadData(TBinaryReader& file) {
  QByteArray head;
  int32_t version = 0;
  if (!file.ReadBytes(head, 8) || head != QByteArray("\x07**CLB**", 8) || !file.Read(version) || version != kVersion)
    return false;
  std::array<TDriftList, 10> lists;
  for (int p = 0; p <= _Pluto; ++p) {
    int32_t count = 0;
    // With 1000 bytes left, a count of 8 passes (8 * 116 = 928) and a count of 9 is refused
    // (1044). The product is formed in 64 bits so that a huge count cannot overflow and slip
    // through.
    if (!file.Read(count) || count < 0) return false;
    // A count the rest of the file cannot hold is damage, refused before any allocation.
    if (int64_t(count) * kShortestDrift > file.Remaining()) return false;
    for (int32_t i = 0; i < count; ++i) {
      auto drift = std::make_unique<TClassClipboardDriftData>(TPlanet(p));
      if (!drift->ReadData(file)) return false;
      lists[size_t(p)].push_back(std::move(drift));
    }
  }
  // From here on nothing can be refused, so the members change only now. The counts are taken from
  // the lists that were really read.
  mCLBKennung.SetBytes(kClbMark);
  mCLBVersion = kVersion;
  mLists = std::move(lists);
  for (int p = 0; p <= _Pluto; ++p) mCounts[size_t(p)] = int32_t(mLists[size_t(p)].size());
  return true;
}

// Must mirror ReadData field by field. Each count is written before its drifts, so bytes for which
// this returns false may not match their counts and must not be kept.
bool TClassClipboard::WriteData(TBinaryWriter& file) const {
  file.Write(uint8_t(7));
  file.WriteRaw(kClbMark, 7);
  file.Write(int32_t(kVersion));
  bool ok = true;
  for (int p = 0; p <= _Pluto; ++p) {
    const TDriftList& list = mLists[size_t(p)];
    file.Write(int32_t(list.size()));
    for (const auto& d : list) {
      TClassClipboardDriftData copy{TPlanet(p)};
      // The old value of ok stands last in the chain, so one failed drift does not keep the later
      // ones from being written, while the result stays false.
      ok = copy.CopyData(*d) && copy.WriteDataFromFile(file) && ok;
    }
  }
  return ok;
}

// --- The program-wide clipboard ---

void TClassClipboard::LoadGlobal() {
  // A first start is no error: the empty clipboard is saved at once, so that the file exists from
  // then on.
  if (!QFileInfo::exists(mFileName)) {
    mLoadResult = TClipboardLoad::Missing;
    SaveData(mFileName);
    return;
  }
  if (LoadData(mFileName)) {
    mLoadResult = TClipboardLoad::Loaded;
    return;
  }
  // The refused file must be out of the way before the empty clipboard is saved under its name. If
  // it cannot be moved, the method returns without saving.
  ResetData();
  if (!SetAside()) {
    mLoadResult = TClipboardLoad::RefusedKept;
    return;
  }
  mLoadResult = TClipboardLoad::SetAside;
  SaveData(mFileName);
}

bool TClassClipboard::SetAside() { return SetFileAside(mFileName, mSetAsideName); }

bool TClassClipboard::SaveGlobal() {
  if (!mGlobal || mFileName.isEmpty()) return false;
  // Set before the outcome is known, so the destructor does not save a second time after this
  // call, whatever it returns.
  mSaved = true;
  // A refused file that could not be set aside is the user's data: never write over it.
  if (mLoadResult == TClipboardLoad::RefusedKept) return false;
  return SaveDataWithBackup(mFileName,
                            QDir(QFileInfo(mFileName).absolutePath()).filePath(GetClipboardBackupFileName()));
}

// --- Drifts ---

const std::vector<std::unique_ptr<TClassClipboardDriftData>>& TClassClipboard::Drifts(TPlanet planet) const {
  // The static empty list lets the method return a reference for a body without a list of its own,
  // so callers can loop over the result without a test.
  static const TDriftList none;
  return IsRealPlanet(planet) ? mLists[size_t(planet)] : none;
}

bool TClassClipboard::AddDrift(const TClassClipboardDriftData& drift) {
  const TPlanet p = drift.GetPlanet();
  if (!IsRealPlanet(p)) return false;
  auto copy = CopyFor(p, drift);
  if (!copy) return false;
  mLists[size_t(p)].push_back(std::move(copy));
  mCounts[size_t(p)] = int32_t(mLists[size_t(p)].size());
  return true;
}

int TClassClipboard::GetNumberOfValidLongDriftEntries(TPlanet forPlanet) const {
  int n = 0;
  for (const auto& d : Drifts(forPlanet)) n += d->isLongDriftValid() ? 1 : 0;
  return n;
}

int TClassClipboard::GetNumberOfValidLatDriftEntries(TPlanet forPlanet) const {
  int n = 0;
  for (const auto& d : Drifts(forPlanet)) n += d->isLatDriftValid() ? 1 : 0;
  return n;
}

// The three groups do not overlap: a drift valid in both counts only as complete, and one valid in
// neither is not counted. Complete plus longitude-only therefore equals
// GetNumberOfValidLongDriftEntries.
void TClassClipboard::GetStatisticsForPlanet(TPlanet forPlanet, int& numberOfCompleteDriftRecords,
                                             int& numberOfOnlyLongDriftRecords,
                                             int& numberOfOnlyLatDriftRecords) const {
  numberOfCompleteDriftRecords = numberOfOnlyLongDriftRecords = numberOfOnlyLatDriftRecords = 0;
  for (const auto& d : Drifts(forPlanet)) {
    const bool l = d->isLongDriftValid(), b = d->isLatDriftValid();
    if (l && b)
      ++numberOfCompleteDriftRecords;
    else if (l)
      ++numberOfOnlyLongDriftRecords;
    else if (b)
      ++numberOfOnlyLatDriftRecords;
  }
}

// Drifts that cannot be copied or appended are passed over, so true means that at least one was
// written and the file closed properly, not that all are in it.
bool TClassClipboard::SaveDataToSingleDriftFile(const QString& fileName, TPlanet forPlanet) const {
  if (!IsRealPlanet(forPlanet)) return false;
  TClassSingleDriftFile file(forPlanet, fileName, false, true);
  if (!file.OpenSingleDriftFileForWrite()) return false;
  int written = 0;
  for (const auto& d : Drifts(forPlanet)) {
    TClassClipboardDriftData copy(forPlanet);
    if (copy.CopyData(*d) && file.AppendSingleDriftRecord(copy)) ++written;
  }
  // Closing stands on the left so that it runs even when nothing was written.
  return file.CloseSingleDriftFile() && written > 0;
}

bool TClassClipboard::LoadDataFromSingleDriftFile(const QString& fileName, TPlanet forPlanet, bool clearList) {
  if (!IsRealPlanet(forPlanet)) return false;
  TClassSingleDriftFile file(forPlanet, fileName, true, false);
  if (!file.OpenSingleDriftFileForRead()) return false;
  // Read whole before the list changes: an empty or damaged file leaves it as it was.
  TDriftList read;
  for (int i = 0; i < file.GetLength(); ++i) {
    auto drift = file.GetSingleDriftRecord(i);
    if (!drift) break;
    read.push_back(std::move(drift));
  }
  // The loop stops at the first unreadable record, so a shortfall against the file's length shows
  // damage. The length is compared before the file is closed.
  const bool whole = !read.empty() && int(read.size()) == file.GetLength();
  file.CloseSingleDriftFile();
  if (!whole) return false;
  TDriftList& list = mLists[size_t(forPlanet)];
  // Clearing waits until the whole file has proved readable; with clearList false the new drifts
  // follow the old ones.
  if (clearList) list.clear();
  for (auto& d : read) list.push_back(std::move(d));
  mCounts[size_t(forPlanet)] = int32_t(list.size());
  return true;
}

// The drifts behind the removed one move down by one, so indices held by a caller are out of date
// after a success.
bool TClassClipboard::DeleteDrift(TPlanet planet, int index) {
  if (!IsRealPlanet(planet)) return false;
  TDriftList& list = mLists[size_t(planet)];
  if (index < 0 || index >= int(list.size())) return false;
  list.erase(list.begin() + index);
  mCounts[size_t(planet)] = int32_t(list.size());
  return true;
}
