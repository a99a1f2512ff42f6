#pragma once
// Longitude-shift data files: for each class of positions (an observer code
// with an image orientation) the systematic longitude shift against a
// standard class, for one or several time windows, with the text report of
// the computation (".wed"); and the older Jupiter-only ".err" files with
// their report in a DOS text beside them.
//
// A ".wed" file is: the 24-byte file head; per set its 44-byte head, its
// name as a tagged wide string and its results (76 bytes each); finally the
// report as a tagged wide string. Counts in the heads are checked against
// the bytes left before anything is read, so a cut or damaged file is
// refused as a whole and the object keeps what it held.

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "base/serializeable.h"
#include "base/string_id.h"
#include "records/object_position_types.h"
#include "records/position_modification.h"
#include "records/record_io.h"

// A mark in a 12-byte field: length byte 7, seven characters, four bytes
// that are zero when written new and kept as read otherwise.
using TMark12 = std::array<char, 12>;

struct TErrorDataData {
  TMark12 mEDDKennung{};
  int32_t mEDDVersion = 3;
  uint8_t mPlanet = _Unknown;
  std::array<char, 1> mPad1{};
  TWideArray<kObserverCodeUnits> mCode;
  uint8_t mType = 0;         // TTaliskorFileType of the class's positions
  uint8_t mOrientation = 5;  // TBildOrientierung, _NAV
  std::array<char, 2> mPad2{};
  float mLongitudinalShift = 0;  // degrees; below -50: none determined
  float mLongitudinalShiftError = 0;
  int32_t mNumberOfObservations = 0;
  int32_t mNumberOfAllObservations = 0;
  uint8_t mIsStandardClass = 0;
  std::array<char, 3> mPad3{};
};
inline constexpr auto kErrorDataList = [](auto& io, auto& d) {
  io.Field(d.mEDDKennung), io.Field(d.mEDDVersion), io.Field(d.mPlanet), io.Field(d.mPad1), io.Field(d.mCode);
  io.Field(d.mType), io.Field(d.mOrientation), io.Field(d.mPad2), io.Field(d.mLongitudinalShift);
  io.Field(d.mLongitudinalShiftError), io.Field(d.mNumberOfObservations), io.Field(d.mNumberOfAllObservations);
  io.Field(d.mIsStandardClass), io.Field(d.mPad3);
};
constexpr int kErrorDataSize = 76;
static_assert(PackedRecordSize<TErrorDataData>(kErrorDataList) == kErrorDataSize);

struct TErrorDataSetData {
  TMark12 mEDSKennung{};
  int32_t mEDSVersion = 2;
  uint8_t mPlanet = _Unknown;
  std::array<char, 3> mPad1{};
  int32_t mNumberOfErrorDataObjects = 0;
  uint8_t mIsGlobalComputation = 0;
  std::array<char, 3> mPad2{};
  double mMinJD = 2299238.5;
  double mMaxJD = 2488069.5;
};
inline constexpr auto kErrorDataSetList = [](auto& io, auto& d) {
  io.Field(d.mEDSKennung), io.Field(d.mEDSVersion), io.Field(d.mPlanet), io.Field(d.mPad1);
  io.Field(d.mNumberOfErrorDataObjects), io.Field(d.mIsGlobalComputation), io.Field(d.mPad2);
  io.Field(d.mMinJD), io.Field(d.mMaxJD);
};
constexpr int kErrorDataSetSize = 44;
static_assert(PackedRecordSize<TErrorDataSetData>(kErrorDataSetList) == kErrorDataSetSize);

struct TErrorDataFileData {
  TMark12 mWEDKennung{};
  int32_t mWEDVersion = 2;
  uint8_t mPlanet = _Unknown;
  std::array<char, 3> mPad1{};
  int32_t mNumberOfErrorDataSetObjects = 0;
};
inline constexpr auto kErrorDataFileList = [](auto& io, auto& d) {
  io.Field(d.mWEDKennung), io.Field(d.mWEDVersion), io.Field(d.mPlanet), io.Field(d.mPad1);
  io.Field(d.mNumberOfErrorDataSetObjects);
};
constexpr int kErrorDataFileSize = 24;
static_assert(PackedRecordSize<TErrorDataFileData>(kErrorDataFileList) == kErrorDataFileSize);

// One result: the shift of one class.
class TClassErrorData : public TClassSerializeableAbstract {
 public:
  explicit TClassErrorData(TPlanet planet) : mPlanetPrivate(planet) { ResetData(); }
  void ResetData() override;
  bool ReadData(TBinaryReader& file) override;
  bool WriteData(TBinaryWriter& file) const override;
  bool IsVersionValid(int32_t version) const override { return version == 3; }
  TPlanet GetPlanet() const { return mPlanetPrivate; }
  bool CopyData(const TClassErrorData& other);
  // A shift of -50 degrees or more was determined.
  bool IsValid() const { return mData.mLongitudinalShift >= -50.0f; }

  TPlanet mPlanetPrivate;
  TErrorDataData mData;
};

// The results of one time window.
class TClassErrorDataSet : public TClassSerializeableAbstract {
 public:
  explicit TClassErrorDataSet(TPlanet planet) : mPlanetPrivate(planet) { ResetData(); }
  void ResetData() override;
  bool ReadData(TBinaryReader& file) override;
  bool WriteData(TBinaryWriter& file) const override;
  bool IsVersionValid(int32_t version) const override { return version == 2; }
  TPlanet GetPlanet() const { return mPlanetPrivate; }
  bool CopyData(const TClassErrorDataSet& other);
  void RemoveAllInvalidErrorData();

  TPlanet mPlanetPrivate;
  TErrorDataSetData mData;
  QString mName;
  std::vector<std::unique_ptr<TClassErrorData>> mErrorDataList;
};

// What the report of a computation says about its settings, taken by the
// caller from the body's longitude-shift settings; names are absolute.
struct TErrorReportContext {
  std::function<QString(TStringID id)> text;
  std::function<QString(TPlanet planet)> planetName;
  std::function<QString(double jd)> dateText;  // the date alone
  QString programName = QStringLiteral("Taliskor");
  QString programVersion;
  QString nowText;  // local date and time of the run
  QString settingsFileName;
  QString standardClass;  // observer code of the standard class
  uint8_t standardClassOrientation = 5;
  bool allMeasurementsAreStandardClass = false;
  TObjectPositionModificationData modification;
  bool driftPerMonth = false;  // the drift unit is degrees per 30-day month
  double distanceInDays = 0, intervalInDays = 0, stepInDeg = 0, maxShiftInDeg = 0;
  bool withWeightiness = false, withCulmination = false, withThreePhasesMeans = false;
  bool allMeasurementsAsOneClass = false, ignoreCmtWithoutOrientation = false;
  QString selectionsFolder;
  QStringList usedSelectionFiles;  // bare names in the folder
};

// The file: its sets and the report.
class TClassErrorDataFile : public TClassSerializeableAbstract {
 public:
  TClassErrorDataFile(TPlanet planet, const QString& fileName) : mPlanetPrivate(planet), mFileName(fileName) {
    ResetData();
  }
  void ResetData() override;
  bool ReadData(TBinaryReader& file) override;
  bool WriteData(TBinaryWriter& file) const override;
  bool IsVersionValid(int32_t version) const override { return version == 2; }
  // ".err": Jupiter; ".wed": the body of its head; others: none (false).
  bool ReadPlanet(const QString& fileName, TPlanet& planet) const override;
  // ".err" through LoadOldErrorDataFile for Jupiter, ".wed" as written.
  bool LoadData(const QString& fileName) override;
  bool LoadOldErrorDataFile(const QString& fileName, TPlanet planet);
  TPlanet GetPlanet() const { return mPlanetPrivate; }
  const QString& GetFileName() const { return mFileName; }
  bool CopyData(const TClassErrorDataFile& other);
  void RemoveAllInvalidErrorData();
  // The report of the settings and of the results held (classes without a
  // result included); always true.
  bool GenerateLogData(const TErrorReportContext& context);

  TPlanet mPlanetPrivate;
  QString mFileName;
  TErrorDataFileData mData;
  std::vector<std::unique_ptr<TClassErrorDataSet>> mErrorDataSetList;
  QString mLogData;  // the report
};

// The report of an old ".err" file: "COMMENTS/<name up to its first _>.doc"
// in the folder of the file.
QString OldErrorDataCommentsFileName(const QString& errFileName);
