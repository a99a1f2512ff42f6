#pragma once
// One single drift of a feature: a linear drift in longitude (reference
// longitude and date, rate in one rotation system, covered dates), in
// latitude, or both, with errors, numbers of positions and a description.
// The 286-byte record of single-drift files and of the drift clipboard.

#include "base/serializeable.h"
#include "records/object_position.h"

// Marks, codes and the two drifts (offsets 0..115).
struct TClipboardDriftData {
  TShortString<7> mKennung;
  int32_t mVersion = 7;
  uint8_t mPlanet = _Unknown;
  uint8_t mDummy = 0;
  TShortString<kObjectCodeCapacity> mObject;
  TShortString<kRegionCodeCapacity> mRegion;
  uint8_t mLongValid = 0;
  double mL0 = 0;
  double mDriftL_DegPerDay = 0;
  int32_t mSystem = 1;
  double mJD0L = 2451545.0;
  double mJDminL = MinValidJulianDate;
  double mJDmaxL = MaxValidJulianDate;
  uint8_t mLatValid = 0;
  std::array<char, 3> mReserved{};
  double mB0 = 0;
  double mDriftB_DegPerDay = 0;
  double mJD0B = 2451545.0;
  double mJDminB = MinValidJulianDate;
  double mJDmaxB = MaxValidJulianDate;
};
inline constexpr auto kClipboardDriftDataList = [](auto& io, auto& r) {
  io.Field(r.mKennung), io.Field(r.mVersion), io.Field(r.mPlanet), io.Field(r.mDummy), io.Field(r.mObject);
  io.Field(r.mRegion), io.Field(r.mLongValid), io.Field(r.mL0), io.Field(r.mDriftL_DegPerDay), io.Field(r.mSystem);
  io.Field(r.mJD0L), io.Field(r.mJDminL), io.Field(r.mJDmaxL), io.Field(r.mLatValid), io.Field(r.mReserved);
  io.Field(r.mB0), io.Field(r.mDriftB_DegPerDay), io.Field(r.mJD0B), io.Field(r.mJDminB), io.Field(r.mJDmaxB);
};
static_assert(PackedRecordSize<TClipboardDriftData>(kClipboardDriftDataList) == 116);

struct TClipboardDriftData2 {
  double mErrorL0 = 0, mErrorDriftL_DegPerDay = 0, mErrorB0 = 0, mErrorDriftB_DegPerDay = 0;
};
inline constexpr auto kClipboardDriftData2List = [](auto& io, auto& r) {
  io.Field(r.mErrorL0), io.Field(r.mErrorDriftL_DegPerDay), io.Field(r.mErrorB0), io.Field(r.mErrorDriftB_DegPerDay);
};
static_assert(PackedRecordSize<TClipboardDriftData2>(kClipboardDriftData2List) == 32);

struct TClipboardDriftData3 {
  TWideArray<65> mDescription_WIDE;
};
inline constexpr auto kClipboardDriftData3List = [](auto& io, auto& r) { io.Field(r.mDescription_WIDE); };
static_assert(PackedRecordSize<TClipboardDriftData3>(kClipboardDriftData3List) == 130);

struct TClipboardDriftData4 {
  int32_t mNumberOfLongDriftRecords = 0, mNumberOfLatDriftRecords = 0;
};
inline constexpr auto kClipboardDriftData4List = [](auto& io, auto& r) {
  io.Field(r.mNumberOfLongDriftRecords), io.Field(r.mNumberOfLatDriftRecords);
};
static_assert(PackedRecordSize<TClipboardDriftData4>(kClipboardDriftData4List) == 8);

enum TSortingCriterionSingleDrift : uint8_t {
  _scsdNoCriterion = 0,
  _scsdLatitude,
  _scsdRegionCode,
  _scsdLongitude,
  _scsdSystem,
  _scsdReferenceDate,
  _scsdObjectCode,
  _scsdLongitudeDrift,
  _scsdLatitudeDrift,
  _scsdDescription,
};

class TClassClipboardDriftData : public TClassSerializeableAbstract {
 public:
  static constexpr int kRecordSize = 286;
  static constexpr int32_t kVersion = 7;

  explicit TClassClipboardDriftData(TPlanet forPlanet) : mPlanetPrivate(forPlanet) { ResetData(); }
  TPlanet GetPlanet() const { return mPlanetPrivate; }
  void ResetData() override;
  bool CopyData(const TClassClipboardDriftData& from);
  // The drift clipboard's stream: versions 4 and up, older parts defaulted.
  bool ReadData(TBinaryReader& file) override;
  bool WriteData(TBinaryWriter& file) const override;
  bool IsVersionValid(int32_t version) const override { return version >= 4; }
  // Single-drift files: version 7 only, all four parts.
  bool ReadDataFromFile(TBinaryReader& file);
  bool WriteDataFromFile(TBinaryWriter& file);
  static int GetRecordSize() { return kRecordSize; }
  // Same drift within the comparison tolerance of drift records (4e-05 on
  // every number), same codes, flags and description.
  bool IsEqually(const TClassClipboardDriftData& other) const;

  bool setDrift(const QString& objectCode, const QString& regionCode, double jd0L, double jdMinL, double jdMaxL,
                double l0, double driftLDegPerDay, int forSystem, bool latDriftValid, double jd0B, double jdMinB,
                double jdMaxB, double b0, double driftBDegPerDay, double errorL0, double errorDriftL_DegPerDay,
                double errorB0, double errorDriftB_DegPerDay, const QString& description, int numberOfLongDriftRecords,
                int numberOfLatDriftRecords);
  bool setLongDrift(const QString& objectCode, const QString& regionCode, double jd0, double jdMin, double jdMax,
                    double l0, double driftDegPerDay, int forSystem, double errorL0, double errorDriftL_DegPerDay,
                    const QString& description, int numberOfLongDriftRecords);
  bool setLatDrift(const QString& objectCode, const QString& regionCode, double jd0, double jdMin, double jdMax,
                   double b0, double driftDegPerDay, double errorB0, double errorDriftB_DegPerDay,
                   const QString& description, int numberOfLatDriftRecords);

  bool isLongDriftValid() const { return mData.mLongValid != 0; }
  bool isLatDriftValid() const { return mData.mLatValid != 0; }
  // The longitude drift in forSystem (replaced by the stored system when the
  // body has no such system). False without a longitude drift or when the
  // stored system is none of the body's.
  bool getLongDrift(QString& objectCode, QString& regionCode, double& jd0, double& jdMin, double& jdMax, double& l0,
                    double& driftDegPerDay, int& forSystem) const;
  double getLongDriftPerDay() const { return mData.mDriftL_DegPerDay; }
  int getSystem() const { return mData.mSystem; }
  bool getLatDrift(QString& objectCode, QString& regionCode, double& jd0, double& jdMin, double& jdMax, double& b0,
                   double& driftDegPerDay) const;
  bool getLongDriftErrors(double& errorL0, double& errorDriftL_DegPerDay) const;
  bool getLatDriftErrors(double& errorB0, double& errorDriftB_DegPerDay) const;
  QString getDescription() const { return mData3.mDescription_WIDE.Text(); }
  QString GetRegionCode() const { return mData.mRegion.Text(); }
  QString GetFormatedObjectCode() const;
  QString GetObjectName() const { return mData.mObject.Text() + QLatin1Char(' ') + mData.mRegion.Text(); }
  static bool isJulianDateValid(double jd) { return jd >= MinValidJulianDate && jd <= MaxValidJulianDate; }

  // The drift converted into system (same rule as getLongDrift); false
  // without a longitude drift or for a system the body does not have.
  bool GetLongitudeDriftInDegPerDayInSystem(int system, double& drift) const;
  bool GetLongitudeDriftInDegPerMonthInSystem(int system, double& drift) const;
  bool GetLongitudeVelocityInMeterPerSecondInSystem(int system, double& velocityInMeterPerSecond) const;
  bool GetLongitudeDriftErrorInDegPerDay(double& driftError) const;
  bool GetLongitudeDriftErrorInDegPerMonth(double& driftError) const;
  bool GetLongitudeVelocityErrorInMeterPerSecond(double& velocityError) const;
  bool GetPlanetocentricLatitudeInDeg(double& latitude) const;
  bool GetPlanetographicLatitudeInDeg(double& latitude) const;
  bool GetLongitudeAtReferenceTime(double& longitude) const;

  // One text line of the longitude drift, the latitude drift or both; empty
  // when the record lacks what is asked for.
  QString getRecordLineTextLong(const TRecordTextContext& config, bool withTimeLimits) const;
  QString getRecordLineTextLat(const TRecordTextContext& config, bool withTimeLimits) const;
  QString getRecordLineText(const TRecordTextContext& config, bool withTimeLimits) const;
  // The cells of one list, printout or export row; blank cells where the
  // record lacks the drift of a shown column.
  std::vector<TRecordStringItem> GetRecordStringList(int recordNumber, TExportType exportType,
                                                     const TClassVisibilityColumnsAbstract& columns,
                                                     const TRecordTextContext& config) const;

  double GetSortingValue(TSortingCriterionSingleDrift criterion) const;
  bool isValid(TObjectErrorCodes& errorCode) const;

  TClipboardDriftData mData;
  TClipboardDriftData2 mData2;
  TClipboardDriftData3 mData3;
  TClipboardDriftData4 mData4;

 private:
  bool HasSystem(int system) const;
  void SetCodes(const QString& objectCode, const QString& regionCode, const QString& description);
  bool ReadParts(TBinaryReader& file, bool fileForm);
  QString DriftText(const TRecordTextContext& config, double driftPerDay) const;
  QString LongitudePart(const TRecordTextContext& config, bool withTimeLimits) const;
  QString LatitudePart(const TRecordTextContext& config, bool withTimeLimits) const;

  TPlanet mPlanetPrivate;
};
