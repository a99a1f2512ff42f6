/*
 * Reads, writes, copies and repairs the settings for exporting one body's positions. ReadData
 * fills a temporary object and hands it to CopyData only once every part has been read, so a
 * failed read leaves the present settings as they were. The block is a head record, three file
 * names and then the source names, and WriteData must keep that order. The number of source files
 * is taken from the list whenever settings are copied or written.
 */
#include "settings/config_period_export.h"

#include "base/repair_references.h"
#include "base/aligned_fields.h"

#include <QFileInfo>

namespace {
constexpr int kMinTaggedStringSize = 8;  // tag and count

// The head record after mark, version and body.
template <class IO, class D>
void HeadFields(IO& io, D& d) {
  // Reader and writer both go through this line, so its field order is the stored layout; swapping
  // the two would misread existing files.
  io.Field(d.mNumberOfSourceFiles), io.Enum(d.mExportDataType, _TimeLatitude);
}
}  // namespace

TClassConfigPeriodExport::TClassConfigPeriodExport(TPlanet forPlanet) : mPlanetPrivate(forPlanet) { ResetData(); }

void TClassConfigPeriodExport::ResetData() {
  mData = TPeriodExportSettings();
  mData.mPlanet = mPlanetPrivate;
  mSourceFilesListRelativ_WIDE.clear();
  mSingleDriftDataFileNameRelative_WIDE.clear();
  mPeriodDataFileNameRelativ_WIDE.clear();
  mPeriodExportSettingsFileNameRelativ_WIDE.clear();
}

bool TClassConfigPeriodExport::CopyData(const TClassConfigPeriodExport& fromConfig) {
  if (fromConfig.GetPlanet() != mPlanetPrivate) return false;
  mData = fromConfig.mData;
  mSingleDriftDataFileNameRelative_WIDE = fromConfig.mSingleDriftDataFileNameRelative_WIDE;
  mPeriodDataFileNameRelativ_WIDE = fromConfig.mPeriodDataFileNameRelativ_WIDE;
  mPeriodExportSettingsFileNameRelativ_WIDE = fromConfig.mPeriodExportSettingsFileNameRelativ_WIDE;
  mSourceFilesListRelativ_WIDE = fromConfig.mSourceFilesListRelativ_WIDE;
  mData.mNumberOfSourceFiles = int32_t(mSourceFilesListRelativ_WIDE.size());
  return true;
}

bool TClassConfigPeriodExport::ReadData(TBinaryReader& file) {
  TClassConfigPeriodExport tmp(mPlanetPrivate);
  TPeriodExportSettings& d = tmp.mData;
  file.BeginRecord();
  if (!ReadHead(file, kMark, kMarkCapacity, d.mPESVersion) || !file.ReadPlanet(d.mPlanet, false)) return false;
  TAlignedFieldReader in(file);
  HeadFields(in, d);
  if (!file.EndRecord()) return false;
  // Settings of another body would name its files and export them as this
  // body's positions.
  if (d.mPlanet != mPlanetPrivate) return false;
  const int32_t n = d.mNumberOfSourceFiles;
  // Each name needs at least 8 bytes, which bounds the count before the loop uses it: with 80
  // bytes left, 10 names pass and 11 are refused. The three names read first use the same bytes,
  // so this is only an upper limit.
  if (n < 0 || n > file.Remaining() / kMinTaggedStringSize) {
    file.SetFailed();
    return false;
  }
  if (!LoadWideString(file, tmp.mSingleDriftDataFileNameRelative_WIDE) ||
      !LoadWideString(file, tmp.mPeriodDataFileNameRelativ_WIDE) ||
      !LoadWideString(file, tmp.mPeriodExportSettingsFileNameRelativ_WIDE))
    return false;
  for (int32_t i = 0; i < n; ++i) {
    QString name;
    if (!LoadWideString(file, name)) return false;
    tmp.mSourceFilesListRelativ_WIDE.append(name);
  }
  // WriteData stores the version found in the settings, so it is set to that of the layout written
  // here.
  d.mPESVersion = kVersion;
  return CopyData(tmp);
}

bool TClassConfigPeriodExport::WriteData(TBinaryWriter& file) const {
  // The stored count is that of the names written behind the head.
  TPeriodExportSettings d = mData;
  d.mNumberOfSourceFiles = int32_t(mSourceFilesListRelativ_WIDE.size());
  file.BeginRecord();
  WriteHead(file, kMark, kMarkCapacity, d.mPESVersion);
  file.WriteEnum(d.mPlanet);
  TAlignedFieldWriter out(file);
  HeadFields(out, d);
  file.EndRecord();
  SaveWideString(file, mSingleDriftDataFileNameRelative_WIDE);
  SaveWideString(file, mPeriodDataFileNameRelativ_WIDE);
  SaveWideString(file, mPeriodExportSettingsFileNameRelativ_WIDE);
  for (const QString& name : mSourceFilesListRelativ_WIDE) SaveWideString(file, name);
  return true;
}

bool TClassConfigPeriodExport::ReadPlanet(const QString& fileName, TPlanet& planet) const {
  planet = _Unknown;
  // QFileInfo gives size 0 for a missing file, so that case is turned away here too, with planet
  // left at _Unknown.
  if (QFileInfo(fileName).size() < kHeadSize) return false;
  return ReadPlanetFromHead(fileName, kMark, kMarkCapacity, planet);
}

// A break returns before SaveData, so the file keeps its old references, while names already
// repaired stay changed in memory. With loadFile false, storing the result is left to the caller.
bool TClassConfigPeriodExport::RepairReferences(const QString& fileName, bool loadFile, bool& breakProcess) {
  if (loadFile && !LoadData(fileName)) return false;
  for (QString& source : mSourceFilesListRelativ_WIDE) {
    RepairFileReference(fileName, source, breakProcess);
    if (breakProcess) return false;
  }
  for (QString* name : {&mSingleDriftDataFileNameRelative_WIDE, &mPeriodDataFileNameRelativ_WIDE,
                        &mPeriodExportSettingsFileNameRelativ_WIDE}) {
    RepairFileReference(fileName, *name, breakProcess);
    if (breakProcess) return false;
  }
  return loadFile ? SaveData(fileName) : true;
}
