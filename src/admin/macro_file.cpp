/*
 * Keeps a macro as one fixed head followed by its entries, each led by a type byte, and runs those
 * entries in order. ReadData and WriteData mirror each other field by field, so a change to one
 * needs the same change in the other. Loading is all or nothing: mData and mMacroList describe a
 * macro only after each entry has read. Execute hands the entries the shared run and the overwrite
 * option held in mData.
 */
#include "admin/macro_file.h"

#include "base/repair_references.h"
#include "settings/config.h"

#include <QFile>

#include <algorithm>
#include <cstring>

namespace {

bool ReadMacroHead(TBinaryReader& file, TConfigMacroExecutionData& d) {
  uint8_t planet = 0;
  // The order is the file layout: 1 + 7 + 4 + 1 + 3 + 4 + 1 + 3 bytes make the 24 of kHeadSize.
  // The first failed read ends the chain.
  if (!file.Read(d.mMarkLength) || !file.ReadRaw(d.mTKMKennung.data(), 7) || !file.Read(d.mTKMVersion) ||
      !file.Read(planet) || !file.ReadRaw(d.mReserved1.data(), 3) || !file.Read(d.mNumberOfEntries) ||
      !file.Read(d.mOverwriteExistingFiles) || !file.ReadRaw(d.mReserved2.data(), 3))
    return false;
  d.mPlanet = TPlanet(planet);
  return true;
}

}  // namespace

TClassConfigMacroExecution::TClassConfigMacroExecution(TPlanet planet) : mPlanetPrivate(planet) { ResetData(); }

void TClassConfigMacroExecution::ResetData() {
  mData = TConfigMacroExecutionData();
  // Copies the seven characters of the mark without its terminating zero, as the array has no room
  // for one.
  std::memcpy(mData.mTKMKennung.data(), kMark, 7);
  mData.mTKMVersion = kVersion;
  mData.mPlanet = mPlanetPrivate;
  mData.mNumberOfEntries = 0;
  mData.mOverwriteExistingFiles = true;
  mMacroList.clear();
}

bool TClassConfigMacroExecution::ReadData(TBinaryReader& file) {
  mMacroList.clear();
  TConfigMacroExecutionData head;
  if (!ReadMacroHead(file, head)) return false;
  if (head.mMarkLength != 7 || std::memcmp(head.mTKMKennung.data(), kMark, 7) != 0 || head.mTKMVersion != kVersion ||
      head.mPlanet != mPlanetPrivate)
    return false;
  bool failed = false;
  for (int32_t i = 0; i < head.mNumberOfEntries; ++i) {
    uint8_t type = 0;
    // A failed type byte ends the loop, so a count larger than the file holds stops where the data
    // ends.
    if (!file.Read(type)) {
      failed = true;
      break;
    }
    std::unique_ptr<TClassSettingsFileToExecuteAbstract> entry = CreateMacroEntry(type, head.mPlanet);
    if (!entry) {
      failed = true;
      continue;
    }
    if (!entry->ReadData(file)) failed = true;
    mMacroList.push_back(std::move(entry));
  }
  // ResetData leaves an empty macro for the same planet, ready for use after a refused file.
  if (failed) {
    ResetData();
    return false;
  }
  mData = head;
  return true;
}

bool TClassConfigMacroExecution::WriteData(TBinaryWriter& file) const {
  TConfigMacroExecutionData d = mData;
  // The count comes from the list, so code that edits mMacroList need not keep mNumberOfEntries in
  // step.
  d.mNumberOfEntries = int32_t(mMacroList.size());
  file.Write(d.mMarkLength);
  file.WriteRaw(d.mTKMKennung.data(), 7);
  file.Write(d.mTKMVersion);
  file.Write(uint8_t(d.mPlanet));
  file.WriteRaw(d.mReserved1.data(), 3);
  file.Write(d.mNumberOfEntries);
  file.Write(d.mOverwriteExistingFiles);
  file.WriteRaw(d.mReserved2.data(), 3);
  for (const auto& entry : mMacroList) {
    // The type goes first because ReadData needs it to create the right entry before that entry
    // can read itself.
    file.Write(uint8_t(entry->Type()));
    if (!entry->WriteData(file)) return false;
  }
  return true;
}

bool TClassConfigMacroExecution::ReadPlanet(const QString& fileName, TPlanet& planet) const {
  return ReadPlanetFromHead(fileName, kMark, kMarkCapacity, planet, false, kHeadSize);
}

bool TClassConfigMacroExecution::RepairReferences(const QString& fileName, bool loadFile, bool& breakProcess) {
  if (loadFile && !LoadData(fileName)) return false;
  for (const auto& entry : mMacroList) {
    RepairFileReference(fileName, entry->mSettigsFileToExecuteRelativ_WIDE, breakProcess);
    // Leaves before SaveData, so an aborted repair is not saved.
    if (breakProcess) return false;
  }
  return loadFile ? SaveData(fileName) : true;
}

int TClassConfigMacroExecution::GetNumberOfProcessesToExecute() const {
  int n = 0;
  for (const auto& entry : mMacroList) n += entry->GetNumberOfProcessesToExecute();
  return n;
}

bool TClassConfigMacroExecution::Execute(TMacroRun& run) const {
  // Otherwise the run would end as a clean one with nothing in its protocol.
  if (mMacroList.empty()) {
    run.mProtocol.AddLine(run.mConfig.GetIDString(_ExecuteMacroNoEntries));
  } else if (std::none_of(mMacroList.begin(), mMacroList.end(), [](const auto& e) { return e->IsActive(); })) {
    run.mProtocol.AddLine(run.mConfig.GetIDString(_ExecuteMacroNoActiveEntries));
  }
  for (const auto& entry : mMacroList) {
    if (!entry->Execute(run, mData.mOverwriteExistingFiles)) break;
  }
  // An entry that returns false ends the loop, but the result depends on the progress alone.
  return !run.mProgress.Stopped();
}
