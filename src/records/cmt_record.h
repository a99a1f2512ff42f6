#pragma once
// One central-meridian transit timing of a feature: the time, codes, the
// central meridian of each rotation system at that time, the longitude error,
// instrument, magnification and view orientation. Kept in memory as the
// 109-byte record of current timing files; the 63-byte record of the old
// header-less files is converted on reading and writing.

#include "numerics/image_orientation.h"
#include "records/object_position.h"

class TBinaryReader;
class TBinaryWriter;

// The 109-byte record of ".cmt" files, packed, little-endian.
struct TObjectPositionCentralMeridianTimingRecord {
  uint8_t mDataType = _odCentralMeridianTiming;
  uint8_t mDataVersion = 0;
  uint8_t mPlanet = _Unknown;
  double mJulianDate = 0;
  TShortString<kObjectCodeCapacity> mObjectCode;
  TShortString<kRegionCodeCapacity> mRegionCode;
  float mLongSy1_ = 0;
  float mLongSy2_ = 0;
  float mLongSy3_ = 0;
  float mErrLong = 0;
  uint8_t mSystem = 1;
  float mPhase = 0;
  TShortString<kInstrumentCapacity> mInstrument;
  int16_t mEnlargement = 0;
  uint8_t mOrientation = _NAV;
  TShortString<kObjectIdCapacity> mObjectId_ANSI;
  TShortString<kChannelCapacity> mChannel_ANSI;
  TShortString<kObjectDscrCapacity> mObjectDscr_ANSI;
};

template <class IO, class R>  // R const when writing
constexpr void CentralMeridianTimingRecordFields(IO& io, R& r) {
  io.Field(r.mDataType), io.Field(r.mDataVersion), io.Field(r.mPlanet), io.Field(r.mJulianDate);
  io.Field(r.mObjectCode), io.Field(r.mRegionCode);
  io.Field(r.mLongSy1_), io.Field(r.mLongSy2_), io.Field(r.mLongSy3_), io.Field(r.mErrLong);
  io.Field(r.mSystem), io.Field(r.mPhase), io.Field(r.mInstrument), io.Field(r.mEnlargement);
  io.Field(r.mOrientation), io.Field(r.mObjectId_ANSI), io.Field(r.mChannel_ANSI), io.Field(r.mObjectDscr_ANSI);
}
constexpr int kCentralMeridianTimingRecordSize = 109;
inline constexpr auto kCentralMeridianTimingRecordList = [](auto& io, auto& r) {
  CentralMeridianTimingRecordFields(io, r);
};
static_assert(PackedRecordSize<TObjectPositionCentralMeridianTimingRecord>(kCentralMeridianTimingRecordList) ==
              kCentralMeridianTimingRecordSize);

// The 63-byte record of ".zmp" and ".szm" files.
struct TOldCentralMeridianTimingRecord {
  std::array<char, 2> mTag{};
  TShortString<kObjectCodeCapacity> mObjectCode;
  TShortString<kRegionCodeCapacity> mRegionCode;
  int16_t mYear = 0;
  int8_t mMonth = 0;
  int8_t mDay = 0;
  int8_t mHour = 0;
  float mMinute = 0;
  double mJulianDate = 0;
  float mLongSy1 = 0;
  float mLongSy2 = 0;
  float mLongSy3 = 0;
  float mErrLong = 0;
  std::array<char, 1> mSystem{};
  float mPhase = 0;
  TShortString<4> mInstrument;
  int16_t mEnlargement = 0;
  TShortString<2> mOrientation;
};

template <class IO, class R>
constexpr void OldCentralMeridianTimingRecordFields(IO& io, R& r) {
  io.Field(r.mTag), io.Field(r.mObjectCode), io.Field(r.mRegionCode);
  io.Field(r.mYear), io.Field(r.mMonth), io.Field(r.mDay), io.Field(r.mHour), io.Field(r.mMinute);
  io.Field(r.mJulianDate), io.Field(r.mLongSy1), io.Field(r.mLongSy2), io.Field(r.mLongSy3), io.Field(r.mErrLong);
  io.Field(r.mSystem), io.Field(r.mPhase), io.Field(r.mInstrument), io.Field(r.mEnlargement);
  io.Field(r.mOrientation);
}
constexpr int kOldCentralMeridianTimingRecordSize = 63;
inline constexpr auto kOldCentralMeridianTimingRecordList = [](auto& io, auto& r) {
  OldCentralMeridianTimingRecordFields(io, r);
};
static_assert(PackedRecordSize<TOldCentralMeridianTimingRecord>(kOldCentralMeridianTimingRecordList) ==
              kOldCentralMeridianTimingRecordSize);

class TClassObjectPositionCentralMeridianTiming : public TClassObjectPositionAbstract {
 public:
  explicit TClassObjectPositionCentralMeridianTiming(TPlanet planet);

  void ResetData();
  bool CopyData(const TClassObjectPositionAbstract& fromObjectPosition) override;
  std::unique_ptr<TClassObjectPositionAbstract> GetClone() const override;
  double GetJulianDate() const override { return mData.mJulianDate; }
  bool SetJulianDate(double jd) override {
    mData.mJulianDate = jd;
    return true;
  }
  TObjectDataType GetObjectDataType() const override { return TObjectDataType(mData.mDataType); }
  QString GetObjectCode() const override { return mData.mObjectCode.Text(); }
  bool GetObjectCodeBytes(std::string_view& bytes) const override {
    const auto& code = mData.mObjectCode;
    bytes = std::string_view(code.mChars.data(), std::min<size_t>(code.mLength, code.kCapacity));
    return true;
  }
  QString GetFormatedObjectCode() const override;
  QString GetRegionCode() const override { return mData.mRegionCode.Text(); }
  int GetSystem() const override { return mData.mSystem; }
  double GetLongitudeInSystem(int system, bool useCorrections) const override;
  bool SetLongitudeInSystem(int system, double longSy, bool useCorrections) override;
  double GetLongitudeError() const override { return mData.mErrLong; }
  double GetLatitude() const override;
  double GetLatitudeError() const override { return 0.0; }
  QString GetObjectID() const override { return mData.mObjectId_ANSI.Text(); }
  QString GetMeasurerCode() const override { return QString(); }
  QString GetColorChannel() const override { return mData.mChannel_ANSI.Text(); }
  QString GetObserverCode() const override { return QString(); }
  bool HasOriginalLatitude() const override { return false; }

  // The longitude error as minutes of time and back, by the rotation rate of
  // the record's system. Without a rate (the Moon, a system the body does not
  // have) there is no time error: both return 0.
  double GetErrorMinuteUT() const;
  double GetErrorLong(double errorMinuteUT) const;

  // --- Tests and repair ---
  bool IsValidWithoutVisibility(TObjectErrorCodes& fehlerCodes) const override;
  bool IsValid(TObjectErrorCodes& fehlerCodes) const override;
  bool Test_JD_DateTime_Old(TObjectErrorCodes& fcs) const override;
  bool RepairData(TObjectErrorCodes& fcs) override;

  // --- Record input and output at the file's position ---
  bool ReadFromCMTFile(TBinaryReader& file, bool checkError);
  bool WriteToCMTFile(TBinaryWriter& file) const;
  bool ReadFromZMPFile(TBinaryReader& file, bool checkError);
  bool WriteToZMPFile(TBinaryWriter& file) const;

  // --- Comparison, texts, sort keys and modified values ---
  bool IsEquallyOrSimilarly(const TClassObjectPositionAbstract& toObjectPosition, double dMinJd, double dMinLong,
                            double dMinLat) const override;
  bool IsEqually(const TClassObjectPositionAbstract& toObjectPosition, bool withDifTaliskor,
                 const TClassVisibilityColumnsAbstract* columsToCompare) const override;
  QString GetProtocolLine(bool fullFormat) const override;
  double GetSortingValue(TSortingCriterion criterion) const override;
  // The cells of one row; columns must be a timing column set (its old-format
  // flag is set from the record).
  std::vector<TRecordStringItem> GetRecordStringList(int recordNumber, TExportType exportType,
                                                     TClassVisibilityColumnsAbstract& columns,
                                                     const TClassObjectPositionModification& ModData,
                                                     const TRecordOrientationOffsets* OfsData,
                                                     const TRecordChartShift* GraData,
                                                     const TRecordTextContext& config) const override;
  double GetModifiedLongitude(const TClassObjectPositionModification& modData,
                              const TRecordOrientationOffsets* offsetData,
                              const TRecordChartShift& graData) const override;
  double GetModifiedLatitude(const TRecordChartShift& graData,
                             const TClassObjectPositionModification& modData) const override;
  bool IsInModSystemLimits(const TClassObjectPositionModification& modData, const TRecordOrientationOffsets* offsetData,
                           const TRecordChartShift& graData) const override;
  bool IsInMeasurerCode(const TRecordObjectFilter&) const override { return true; }

  bool HadClampedText() const override { return mHadClampedText; }

  TOldRecordDate mOld;  // where an old record came from
  bool mUseOldSystem3OfJupiter = false;
  TObjectPositionCentralMeridianTimingRecord mData;

 private:
  bool ConvertOldRecord(const TOldCentralMeridianTimingRecord& old, bool checkError);
  void RepairLongitudes(TObjectErrorCodes& fcs);
  double RotationRate() const;
  // The offset switch and value that belong to the timing's orientation.
  bool OrientationOffset(const TRecordOrientationOffsets& o, double& offset) const;

  bool mHadClampedText = false;
};
