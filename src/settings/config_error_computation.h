#pragma once
// Everything that defines one longitude-shift computation for one body: the
// standard class, the grid of time windows and of trial shifts, five switches,
// the limits and estimated drift, the folder of the input selection files, the
// output file and the input files. Stored as ".ecs" and per body inside the
// global configuration.

#include "base/serializeable.h"
#include "astro/map_types.h"
#include "records/data_files_list.h"
#include "records/file_type.h"
#include "records/position_modification.h"

class TClassWEDFilesListElement {
 public:
  void CopyData(const TClassWEDFilesListElement& other) { *this = other; }

  TTaliskorFileType mFileType = _ftUnknown;
  QString mFileName_WIDE;
  bool mUse = false;  // TWEDFileData
};

int CompareWEDFilesListElementsByName(const TClassWEDFilesListElement& a, const TClassWEDFilesListElement& b);

struct TErrorComputationSettings {
  int32_t mECSVersion = 4;
  TPlanet mPlanet = _Unknown;
  int32_t mNumberOfDataFiles = 0;
  QString mStandardClass;  // TCode_WIDE: 17 UTF-16 units, at most 16 used
  TBildOrientierung mStandardClassOrie = _NAV;
  bool mAllMeasurementsAreStandardClass = false;
  double mDistanceInDays = 5.0;
  double mIntervalInDays = 20.0;
  double mStepInDeg = 0.1;
  double mMaxShiftInDeg = 12.5;
  bool mWithWeightiness = false;
  bool mWithCulmination = true;
  bool mWithThreePhasesMeans = false;
  bool mAllMeasurementsAsOneClass = false;
};

struct TErrorComputationSettings2 {
  bool mIgnoreCmtWithoutOrie = false;
};

class TClassConfigErrorComputation : public TClassSerializeableAbstract {
 public:
  static constexpr int32_t kVersion = 4;

  explicit TClassConfigErrorComputation(TPlanet planet);

  void ResetData() override;
  bool ReadData(TBinaryReader& file) override;
  // Drops list entries whose files no longer exist, or that are no selection
  // files, before writing.
  bool WriteData(TBinaryWriter& file) const override;
  // ".ecs" files, and the old ".fpd" parameters (Jupiter).
  bool LoadData(const QString& fileName) override;
  bool ReadPlanet(const QString& fileName, TPlanet& planet) const override;
  bool IsVersionValid(int32_t version) const override { return version >= 3; }
  // Imports an old parameter file; false, with the settings unchanged, for
  // another body or a file too short to be one.
  bool LoadOldErrorComputationData(const QString& fileName, TPlanet planet);
  // The output file, then the selections folder, which must hold the input files in use.
  bool RepairReferences(const QString& fileName, bool loadFile, bool& breakProcess) override;

  TPlanet GetPlanet() const { return mPlanetPrivate; }
  bool CopyData(const TClassConfigErrorComputation& source);

  TClassWEDFilesListElement* getSelDataFile(const QString& name) const { return GetDataFile(mDataFilesList, name); }
  TClassWEDFilesListElement* getSelDataFileSorted(const QString& name) const {
    return GetDataFileSorted(mDataFilesList, name);
  }
  int getNextOfSelDataFileSorted(const QString& name) const { return GetNextOfDataFileSorted(mDataFilesList, name); }
  void addSelDataFile(std::unique_ptr<TClassWEDFilesListElement> element);
  void addSelDataFileSorted(std::unique_ptr<TClassWEDFilesListElement> element);
  void setSelDataFile(const TClassWEDFilesListElement& element);
  void setSelDataFileSorted(const TClassWEDFilesListElement& element);
  void SynchronizeDataFilesList() const;
  void DeleteDoubleEntriesInDataFilesList() { DeleteDoubleEntries(mDataFilesList); }
  // Bare names of the list's selection files in use, in list order.
  QStringList getUsedSelectionsFileNames() const;

  TErrorComputationSettings mData;
  TErrorComputationSettings2 mData2;
  TClassObjectPositionModification mModData;
  QString mSelectionsFilesDirRelativ_WIDE;
  QString mErrorComputationFileRelativ_WIDE;
  // Pruned by writing, which is const to its callers.
  mutable TFilesList<TClassWEDFilesListElement> mDataFilesList;

 private:
  TPlanet mPlanetPrivate;
};
