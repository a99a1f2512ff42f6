/*
 * Keeps one body's synchronisation set-up: a template file, a settings file, a list of destination
 * files and the switches for what is checked. Reading fills a temporary object and ends in
 * CopyData, so a failed read leaves the object unchanged. In the stream the head record comes
 * first, then the names, and last two switches that came with versions 2 and 3. ReadData and
 * WriteData must keep to this same order.
 */
#include "settings/config_synchronisation.h"

#include "base/repair_references.h"
#include "base/aligned_fields.h"

#include <QFileInfo>

TClassConfigSynchronisation::TClassConfigSynchronisation(TPlanet forPlanet) : mPlanetPrivate(forPlanet) { ResetData(); }

void TClassConfigSynchronisation::ResetData() {
  mData = TSynchronisationSettings();
  // The fresh struct does not know the object's body, and WriteData stores mData.mPlanet, so it is
  // set again here.
  mData.mPlanet = mPlanetPrivate;
  mData2 = TSynchronisationSettings2();
  mData3 = TSynchronisationSettings3();
  mTemplateFileNameRelativ_WIDE.clear();
  mDestinationFilesListRelativ_WIDE.clear();
  mSynchronisationSettingsFileNameRelativ_WIDE.clear();
}

bool TClassConfigSynchronisation::CopyData(const TClassConfigSynchronisation& fromConfig) {
  // Another body's set-up names that body's files: never taken over.
  if (fromConfig.GetPlanet() != mPlanetPrivate) return false;
  mData = fromConfig.mData;
  mData.mPlanet = mPlanetPrivate;
  mData2 = fromConfig.mData2;
  mData3 = fromConfig.mData3;
  mTemplateFileNameRelativ_WIDE = fromConfig.mTemplateFileNameRelativ_WIDE;
  mSynchronisationSettingsFileNameRelativ_WIDE = fromConfig.mSynchronisationSettingsFileNameRelativ_WIDE;
  mDestinationFilesListRelativ_WIDE = fromConfig.mDestinationFilesListRelativ_WIDE;
  // The list decides the count, whatever number came along in the copied mData.
  mData.mNumberOfDestinationFiles = int32_t(mDestinationFilesListRelativ_WIDE.size());
  return true;
}

namespace {
// The head record after mark, version and body: the count, then the switches.
template <class IO, class D>
void HeadFields(IO& io, D& d) {
  // One list of fields serves reader and writer. A switch inserted here would shift the fields of
  // existing files, so later ones go behind the names under a higher version.
  io.Field(d.mNumberOfDestinationFiles), io.Field(d.mCheckActivationStatusOfDataTypes);
  io.Field(d.mCheckDirectoriesOfDataTypes), io.Field(d.mCheckActivationStatusOfFiles);
  io.Field(d.mCheckParameterOfFiles), io.Field(d.mCheckLongitudeRanges), io.Field(d.mCheckDateRanges);
  io.Field(d.mCheckPhaseCorrections), io.Field(d.mCheckNilErrorBars), io.Field(d.mCheckDriftChartSize);
  io.Field(d.mCheckDriftChartLayout);
}
constexpr int kMinTaggedStringSize = 8;  // tag and count
}  // namespace

bool TClassConfigSynchronisation::ReadData(TBinaryReader& file) {
  TClassConfigSynchronisation tmp(mPlanetPrivate);
  TSynchronisationSettings& d = tmp.mData;
  file.BeginRecord();
  if (!ReadHead(file, kMark, kMarkCapacity, d.mSYSVersion) || !file.ReadPlanet(d.mPlanet, false)) return false;
  TAlignedFieldReader in(file);
  HeadFields(in, d);
  if (!file.EndRecord()) return false;
  if (d.mPlanet != mPlanetPrivate) return false;

  const int32_t n = d.mNumberOfDestinationFiles;
  // Each name takes at least 8 bytes, so with 80 bytes left a count of 11 is refused before the
  // loop starts.
  if (n < 0 || n > file.Remaining() / kMinTaggedStringSize) {
    file.SetFailed();
    return false;
  }
  if (!LoadWideString(file, tmp.mTemplateFileNameRelativ_WIDE) ||
      !LoadWideString(file, tmp.mSynchronisationSettingsFileNameRelativ_WIDE))
    return false;
  for (int32_t i = 0; i < n; ++i) {
    QString name;
    if (!LoadWideString(file, name)) return false;
    tmp.mDestinationFilesListRelativ_WIDE.append(name);
  }
  // Older files end before these switches. For a version 1 file neither is read, and tmp keeps the
  // defaults of mData2 and mData3.
  if (d.mSYSVersion >= 2 && !file.Read(tmp.mData2.mDistinguishDifferentFileExtension)) return false;
  if (d.mSYSVersion >= 3 && !file.Read(tmp.mData3.mCheckDriftChartSaveObjectPositions)) return false;
  // WriteData stores this number and then writes both late switches without looking at it. With a
  // 1 left here, the next file would claim not to contain them.
  d.mSYSVersion = kVersion;
  return CopyData(tmp);
}

bool TClassConfigSynchronisation::WriteData(TBinaryWriter& file) const {
  // Works on a copy because the method is const and the stored count must equal the number of
  // names written below.
  TSynchronisationSettings d = mData;
  d.mNumberOfDestinationFiles = int32_t(mDestinationFilesListRelativ_WIDE.size());
  file.BeginRecord();
  WriteHead(file, kMark, kMarkCapacity, d.mSYSVersion);
  file.WriteEnum(d.mPlanet);
  TAlignedFieldWriter out(file);
  HeadFields(out, d);
  file.EndRecord();
  SaveWideString(file, mTemplateFileNameRelativ_WIDE);
  SaveWideString(file, mSynchronisationSettingsFileNameRelativ_WIDE);
  for (const QString& name : mDestinationFilesListRelativ_WIDE) SaveWideString(file, name);
  file.Write(mData2.mDistinguishDifferentFileExtension);
  file.Write(mData3.mCheckDriftChartSaveObjectPositions);
  return true;
}

bool TClassConfigSynchronisation::ReadPlanet(const QString& fileName, TPlanet& planet) const {
  planet = _Unknown;
  // Qt reports size 0 for a file that does not exist, so a missing file ends here as well as one
  // too short for a head, with planet left at _Unknown.
  if (QFileInfo(fileName).size() < kHeadSize) return false;
  return ReadPlanetFromHead(fileName, kMark, kMarkCapacity, planet);
}

bool TClassConfigSynchronisation::RepairReferences(const QString& fileName, bool loadFile, bool& breakProcess) {
  if (loadFile && !LoadData(fileName)) return false;
  // The names are repaired in place, through the reference. A break returns before SaveData, so
  // the file keeps its old references even if some in memory have already changed.
  for (QString& destination : mDestinationFilesListRelativ_WIDE) {
    RepairFileReference(fileName, destination, breakProcess);
    if (breakProcess) return false;
  }
  for (QString* name : {&mTemplateFileNameRelativ_WIDE, &mSynchronisationSettingsFileNameRelativ_WIDE}) {
    RepairFileReference(fileName, *name, breakProcess);
    if (breakProcess) return false;
  }
  // Saves only what this call has loaded itself; otherwise the repaired names stay in memory for
  // the caller to store.
  return loadFile ? SaveData(fileName) : true;
}
