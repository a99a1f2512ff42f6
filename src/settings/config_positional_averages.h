#pragma once
// Everything that defines one positional-averages run for one body: how the
// time windows are formed, weighting, the error standing in for a missing one,
// the least number of records per average, the date limits and modified
// longitude system, a comment, the folder of the input selection files, the
// output file and the input files. Stored as ".avs" and per body inside the
// global configuration.

#include "base/serializeable.h"
#include "records/data_files_list.h"
#include "records/file_type.h"
#include "records/position_modification.h"

enum TAveragingType : uint8_t { _atDistanceInterval = 0, _atAll, _atOpposition };

class TClassPAVFilesListElement {
 public:
  void CopyData(const TClassPAVFilesListElement& other) { *this = other; }

  TTaliskorFileType mFileType = _ftUnknown;
  QString mFileName_WIDE;
  bool mUse = false;  // TPAVFileData
};

int ComparePAVFilesListElementsByName(const TClassPAVFilesListElement& a, const TClassPAVFilesListElement& b);

struct TPositionalAveragesSettings {
  int32_t mAVSVersion = 4;
  TPlanet mPlanet = _Unknown;
  int32_t mNumberOfDataFiles = 0;
  double mDistanceInDays = 20.0;
  double mIntervalInDays = 10.0;
  bool mWithWeightiness = true;
  bool mWithEquidistance = false;
};

struct TPositionalAveragesSettings2 {
  TAveragingType mAveragingType = _atDistanceInterval;
};

struct TPositionalAveragesSettings3 {
  int32_t mMinNumberOfRecordsForAveraging = 3;
  double mNilErrorValue = 1.2;
};

struct TPositionalAveragesSettings4 {
  bool mGenerateSingleDriftDataFile = false;
};

class TClassConfigPositionalAverages : public TClassSerializeableAbstract {
 public:
  static constexpr int32_t kVersion = 4;

  explicit TClassConfigPositionalAverages(TPlanet planet);

  void ResetData() override;
  bool ReadData(TBinaryReader& file) override;
  // Drops list entries whose files no longer exist before writing.
  bool WriteData(TBinaryWriter& file) const override;
  // ".avs" files, and the old ".mpd" (Jupiter) and ".mps" (Saturn) parameters.
  bool LoadData(const QString& fileName) override;
  bool ReadPlanet(const QString& fileName, TPlanet& planet) const override;
  bool IsVersionValid(int32_t version) const override { return version > 0; }
  // Imports an old parameter file and the file list beside it; false, with
  // the settings unchanged, for another body or a file too short to be one.
  bool LoadOldPositionalAveragesData(const QString& fileName, TPlanet planet);
  // The output file, then the selections folder, which must hold the input files in use.
  bool RepairReferences(const QString& fileName, bool loadFile, bool& breakProcess) override;

  TPlanet GetPlanet() const { return mPlanetPrivate; }
  bool CopyData(const TClassConfigPositionalAverages& source);

  TClassPAVFilesListElement* getSelDataFile(const QString& name) const { return GetDataFile(mDataFilesList, name); }
  TClassPAVFilesListElement* getSelDataFileSorted(const QString& name) const {
    return GetDataFileSorted(mDataFilesList, name);
  }
  int getNextOfSelDataFileSorted(const QString& name) const { return GetNextOfDataFileSorted(mDataFilesList, name); }
  void addSelDataFile(std::unique_ptr<TClassPAVFilesListElement> element);
  void addSelDataFileSorted(std::unique_ptr<TClassPAVFilesListElement> element);
  void setSelDataFile(const TClassPAVFilesListElement& element);
  void setSelDataFileSorted(const TClassPAVFilesListElement& element);
  void SynchronizeDataFilesList() const;
  void DeleteDoubleEntriesInDataFilesList() { DeleteDoubleEntries(mDataFilesList); }
  // Bare names of the list's selection files in use, in list order.
  QStringList getUsedSelectionsFileNames() const;

  TPositionalAveragesSettings mData;
  TPositionalAveragesSettings2 mData2;
  TPositionalAveragesSettings3 mData3;
  TPositionalAveragesSettings4 mData4;
  TClassObjectPositionModification mModData;
  QString mComment_WIDE;
  QString mSelectionsFilesDirRelativ_WIDE;
  QString mPositionalAveragesFileRelativ_WIDE;
  // Pruned by writing, which is const to its callers.
  mutable TFilesList<TClassPAVFilesListElement> mDataFilesList;

 private:
  TPlanet mPlanetPrivate;
};
