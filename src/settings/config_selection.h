#pragma once
// Everything that defines one selection run for one body: ordering, centre
// forming, zero-error corrections, limits and modified longitude system,
// comment, the folders of the input files, output and longitude-shift files,
// the input files with their switches and shifts, and the two filters.
// Stored as ".ses" and per body inside the global configuration.

#include "base/serializeable.h"
#include "records/data_files_list.h"
#include "records/file_type.h"
#include "records/object_position_types.h"
#include "records/position_modification.h"
#include "settings/sel_filters.h"

enum TSelSorting : uint8_t { _NoSorting = 0, _PCKIRVASorting, _TaliskorSorting, _ExtendedSorting };
enum TSelPCF : uint8_t {
  _NoPCF = 0,
  _P_F_pairs_C_may_exist,
  _P_F_pairs_C_must_not_exist,
  _PCF_triples,
  _P_F_and_PCF,
  _P_F_Difference_as_LongitudeValue,
  _N_S_Difference_as_LatitudeValue,
};
enum TSelPCF_C : uint8_t { _NoPCF_C = 0, _all_exept_C_from_PCF_triples, _all };

struct TSelFileData {
  bool mUse = false;
  bool mUseOfsSR = true;
  bool mUseOfsSV = true;
  bool mUseOfsNR = true;
  bool mUseOfsNV = true;
  bool mUseOfsIR = true;
  double mOfsSR_Deg = 0.0;
  double mOfsSV_Deg = 0.0;
  double mOfsNR_Deg = 0.0;
  double mOfsNV_Deg = 0.0;
  double mOfsIR_Deg = 0.0;
};

class TClassSelFilesListElement {
 public:
  void CopyData(const TClassSelFilesListElement& other);
  // Copies the switches and shifts but keeps the element's own mUse.
  void CopyOnlyParameterData(const TClassSelFilesListElement& other);
  void ResetLongitudinalShifts();

  TTaliskorFileType mFileType = _ftUnknown;
  QString mFileName_WIDE;
  TSelFileData mData;
};

int CompareSelFilesListElementsByName(const TClassSelFilesListElement& a, const TClassSelFilesListElement& b);

struct TSelectionSettings {
  int32_t mSESVersion = 13;
  TPlanet mPlanet = _Unknown;
  int32_t mNumberOfDataFiles = 0;
  bool mWithZeroErrorCorrection = false;
  double mZeroErrorValue = 0.0;
  TSelSorting mSortingType = _NoSorting;
  TSortingCriterion mExtSortingCriterion1 = _scJD;
  TSortingCriterion mExtSortingCriterion2 = _scLatitude;
  TSortingCriterion mExtSortingCriterion3 = _scLongitude;
  TSelPCF mPCF_Type = _NoPCF;
  TSelPCF_C mPCF_C_Type = _NoPCF_C;
  bool mPCF_WithWeighting = false;
  double mPCF_MaxDistance = 30.0;
  bool mUseCentralMeridianTimingsFiles = false;
  bool mUseMeasurementsFiles = false;
};

struct TSelectionSettings2 {
  bool mWithZeroErrorCorrectionLat = false;
  double mZeroErrorValueLat = 0.0;
};

class TClassConfigSelection : public TClassSerializeableAbstract {
 public:
  static constexpr int32_t kVersion = 13;

  explicit TClassConfigSelection(TPlanet planet);

  void ResetData() override;
  bool ReadData(TBinaryReader& file) override;
  // Drops list entries whose files no longer exist before writing (the object
  // loses them too), so the stored count matches the entries that follow.
  bool WriteData(TBinaryWriter& file) const override;
  // ".ses" files, and the old ".spd" (Jupiter) and ".sps" (Saturn) parameters.
  bool LoadData(const QString& fileName) override;
  bool ReadPlanet(const QString& fileName, TPlanet& planet) const override;
  bool IsVersionValid(int32_t version) const override { return version >= 9; }
  // Imports an old parameter file and the file list beside it; false, with
  // the settings unchanged, for another body or a file too short to be one.
  bool LoadOldSelectionData(const QString& fileName, TPlanet planet);
  // The output and longitude-shift files, then the two input folders, which
  // must hold the input files in use.
  bool RepairReferences(const QString& fileName, bool loadFile, bool& breakProcess) override;

  TPlanet GetPlanet() const { return mPlanetPrivate; }
  bool CopyData(const TClassConfigSelection& source);
  void ResetPCF();

  TClassSelFilesListElement* getSelDataFile(const QString& name) const { return GetDataFile(mDataFilesList, name); }
  TClassSelFilesListElement* getSelDataFileSorted(const QString& name) const {
    return GetDataFileSorted(mDataFilesList, name);
  }
  int getNextOfSelDataFileSorted(const QString& name) const { return GetNextOfDataFileSorted(mDataFilesList, name); }
  void addSelDataFile(std::unique_ptr<TClassSelFilesListElement> element);
  void addSelDataFileSorted(std::unique_ptr<TClassSelFilesListElement> element);
  void setSelDataFile(const TClassSelFilesListElement& element);
  void setSelDataFileSorted(const TClassSelFilesListElement& element);
  // Keeps the entries whose files are in their folders in any letter case, and
  // those of folders that cannot be reached now (an empty list stays).
  void SynchronizeDataFilesList() const;
  void DeleteDoubleEntriesInDataFilesList() { DeleteDoubleEntries(mDataFilesList); }
  // Bare names of the list's timing or measurement files in use, in list order.
  QStringList getUsedCentralMeridianTimingsFileNames() const;
  QStringList getUsedMeasurementFileNames() const;

  TSelectionSettings mData;
  TSelectionSettings2 mData2;
  TClassObjectPositionModification mModData;
  QString mComment_WIDE;
  QString mCentralMeridianTimingsFilesDirRelativ_WIDE;
  QString mMeasurementsFilesDirRelativ_WIDE;
  QString mSelectionsFileRelativ_WIDE;
  QString mErrorDataFileRelativ_WIDE;
  // Pruned by writing, which is const to its callers.
  mutable TFilesList<TClassSelFilesListElement> mDataFilesList;
  TClassSelObjects mObjects;
  TClassSelChannels mChannels;

 private:
  TPlanet mPlanetPrivate;
};
