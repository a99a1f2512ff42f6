/*
 * Defines the two stored layouts of a measurement and the class that works on them. Each layout
 * has one field list, which serves for reading, for writing and for the size check at compile
 * time, so the three cannot drift apart. The class keeps the current layout in mData, and its
 * simple getters read from there directly. Old records exist only during conversion; what has to
 * be remembered of them stays in mOld and mUseOldSystem3OfJupiter.
 */
#pragma once
// One measured position of a feature on a body's disc: time, codes, longitude
// in each rotation system, latitude with errors, measurer, channel, texts and
// the link to the measured image's settings. Kept in memory as the 182-byte
// record of current measurement files; the 70-byte record of the old
// header-less files is converted on reading and writing.

#include "records/object_position.h"

class TBinaryReader;
class TBinaryWriter;

// The 182-byte record of ".mea" files, packed, little-endian.
struct TObjectPositionMeasurementRecord {
  uint8_t mDataType = _odMeasurement;
  // The observing place is kept in this byte as well, so compare the version only under
  // kRecordVersionMask.
  uint8_t mDataVersion = 3;
  uint8_t mPlanet = _Unknown;
  double mJulianDate = 0;
  TShortString<kObjectCodeCapacity> mObjectCode;
  TShortString<kRegionCodeCapacity> mRegionCode;
  float mLongSy1_ = 0;
  float mLongSy2_ = 0;
  float mLongSy3_ = 0;
  float mErrLong = 0;
  // The rotation system, 1 to 3, whose longitude RepairLongitudes follows when it recomputes the
  // others.
  uint8_t mSystem = 1;
  // Starts as missing, since 0 would be a valid position on the equator.
  float mLat = float(kNoLatitude);
  float mErrLat = 0;
  float mPhase = 0;
  TShortString<kObjectIdCapacity> mObjectId_ANSI;
  TShortString<kChannelCapacity> mChannel_ANSI;
  TShortString<kObjectDscrCapacity> mObjectDscr_ANSI;
  TShortString<kMeasurerCodeCapacity> mMeasurerCode_ANSI;
  TWideArray<kNoteUnits> mNote_WIDE;
  // 0 means that the record has no image reference.
  uint32_t mImageRefID = 0;
};

// The order of the calls is the byte order in the file. The struct itself has normal alignment and
// may contain padding, so it must go through this list and cannot be copied to a file as a block.
template <class IO, class R>  // R const when writing
constexpr void MeasurementRecordFields(IO& io, R& r) {
  io.Field(r.mDataType), io.Field(r.mDataVersion), io.Field(r.mPlanet), io.Field(r.mJulianDate);
  io.Field(r.mObjectCode), io.Field(r.mRegionCode);
  io.Field(r.mLongSy1_), io.Field(r.mLongSy2_), io.Field(r.mLongSy3_), io.Field(r.mErrLong);
  io.Field(r.mSystem), io.Field(r.mLat), io.Field(r.mErrLat), io.Field(r.mPhase);
  io.Field(r.mObjectId_ANSI), io.Field(r.mChannel_ANSI), io.Field(r.mObjectDscr_ANSI);
  io.Field(r.mMeasurerCode_ANSI), io.Field(r.mNote_WIDE), io.Field(r.mImageRefID);
}
constexpr int kMeasurementRecordSize = 182;
inline constexpr auto kMeasurementRecordList = [](auto& io, auto& r) { MeasurementRecordFields(io, r); };
// A changed capacity, type or field list stops the build here instead of shifting every later
// record in existing files.
static_assert(PackedRecordSize<TObjectPositionMeasurementRecord>(kMeasurementRecordList) == kMeasurementRecordSize);

// The 70-byte record of ".mes" and ".sme" files.
struct TOldMeasurementRecord {
  // "v4" or "v6"; ConvertOldRecord decides by it whether a record is accepted.
  std::array<char, 2> mTag{};
  TShortString<kObjectCodeCapacity> mObjectCode;
  TShortString<kRegionCodeCapacity> mRegionCode;
  // The time is stored twice, as calendar parts and as a Julian date; the conversion hands both to
  // mOld.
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
  // The system as a digit character, '1' to '3', not as a number.
  std::array<char, 1> mSystem{};
  float mPhase = 0;
  // A missing latitude has its own mark here, kOldNoLatitude, which is translated in both
  // directions.
  float mLat = 0;
  float mErrLat = 0;
  TShortString<8> mLastField;  // "%-4s/%-3s" channel and measurer, or the note
};

// The order differs from the current layout: here the phase comes before the latitude, there after
// the latitude error.
template <class IO, class R>
constexpr void OldMeasurementRecordFields(IO& io, R& r) {
  io.Field(r.mTag), io.Field(r.mObjectCode), io.Field(r.mRegionCode);
  io.Field(r.mYear), io.Field(r.mMonth), io.Field(r.mDay), io.Field(r.mHour), io.Field(r.mMinute);
  io.Field(r.mJulianDate), io.Field(r.mLongSy1), io.Field(r.mLongSy2), io.Field(r.mLongSy3), io.Field(r.mErrLong);
  io.Field(r.mSystem), io.Field(r.mPhase), io.Field(r.mLat), io.Field(r.mErrLat), io.Field(r.mLastField);
}
constexpr int kOldMeasurementRecordSize = 70;
inline constexpr auto kOldMeasurementRecordList = [](auto& io, auto& r) { OldMeasurementRecordFields(io, r); };
// The sum is 2 for the tag, 13 for both codes, 9 for the calendar parts, 8 for the Julian date, 16
// for the longitudes and their error, 1 for the system, 12 for phase and latitudes and 9 for the
// last field with its length byte: 70.
static_assert(PackedRecordSize<TOldMeasurementRecord>(kOldMeasurementRecordList) == kOldMeasurementRecordSize);

class TClassObjectPositionMeasurement : public TClassObjectPositionAbstract {
 public:
  TClassObjectPositionMeasurement(TPlanet planet, TObservingPlace observingPlace);

  void ResetData();
  void SetObservingPlace(TObservingPlace observingPlace);
  TObservingPlace GetObservingPlace() const override { return ObservingPlaceOf(mData.mDataVersion); }
  bool CopyData(const TClassObjectPositionAbstract& fromObjectPosition) override;
  std::unique_ptr<TClassObjectPositionAbstract> GetClone() const override;
  double GetJulianDate() const override { return mData.mJulianDate; }
  // Stores the date only. Longitudes and phase still belong to the previous date until they are
  // set anew or RepairData recomputes them.
  bool SetJulianDate(double jd) override {
    mData.mJulianDate = jd;
    return true;
  }
  // Comes from the stored byte, which an unchecked read takes from the file, and is not fixed by
  // the class; CopyData compares it before copying.
  TObjectDataType GetObjectDataType() const override { return TObjectDataType(mData.mDataType); }
  QString GetObjectCode() const override { return mData.mObjectCode.Text(); }
  bool GetObjectCodeBytes(std::string_view& bytes) const override {
    const auto& code = mData.mObjectCode;
    // The view points into this record without a copy, so it is valid only as long as the record
    // lives and its code is unchanged. The minimum keeps it inside the buffer if the length
    // exceeds the capacity.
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
  double GetLatitudeError() const override { return mData.mErrLat; }
  QString GetObjectID() const override { return mData.mObjectId_ANSI.Text(); }
  QString GetMeasurerCode() const override { return mData.mMeasurerCode_ANSI.Text(); }
  QString GetColorChannel() const override { return mData.mChannel_ANSI.Text(); }
  // The record stores a measurer but no observer, so the result is empty; selections get the
  // observer code passed in separately.
  QString GetObserverCode() const override { return QString(); }
  bool HasOriginalLatitude() const override;
  bool IsImageRefIDValid() const { return mData.mImageRefID != 0; }
  void SetImageRefIDInvalid() { mData.mImageRefID = 0; }

  // --- Tests and repair ---
  bool IsValidWithoutVisibility(TObjectErrorCodes& fehlerCodes) const override;
  // Adds the visibility test to the tests of IsValidWithoutVisibility and judges the combined set
  // of codes.
  bool IsValid(TObjectErrorCodes& fehlerCodes) const override;
  bool Test_JD_DateTime_Old(TObjectErrorCodes& fcs) const override;
  // Returns true even if something could not be repaired; the problems are found in fcs.
  bool RepairData(TObjectErrorCodes& fcs) override;

  // --- Record input and output at the file's position ---
  bool ReadFromMEAFile(TBinaryReader& file, bool checkError);
  bool WriteToMEAFile(TBinaryWriter& file) const;
  // Old records do not name their body, so the object must have been created for the right one. On
  // false the content is unchanged.
  bool ReadFromMESFile(TBinaryReader& file, bool checkError);
  // Object ID, description and image reference have no place in the old layout and are not
  // written.
  bool WriteToMESFile(TBinaryWriter& file) const;

  // --- Comparison, texts, sort keys and modified values ---
  bool IsEquallyOrSimilarly(const TClassObjectPositionAbstract& toObjectPosition, double dMinJd, double dMinLong,
                            double dMinLat) const override;
  bool IsEqually(const TClassObjectPositionAbstract& toObjectPosition, bool withDifTaliskor,
                 const TClassVisibilityColumnsAbstract* columsToCompare) const override;
  QString GetProtocolLine(bool fullFormat) const override;
  QStringList GetDescriptionLine(bool fullFormat, const TRecordTextContext& config) const;
  double GetSortingValue(TSortingCriterion criterion) const override;
  // The cells of one row; columns must be a measurement column set (its old-
  // format flag is set from the record).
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
  bool IsInMeasurerCode(const TRecordObjectFilter& selObjects) const override;

  // A text field of the last record read had a length byte above its
  // capacity; it was cut to the capacity.
  bool HadClampedText() const override { return mHadClampedText; }

  // Filled by the conversion of an old record and used again when its date is tested, rounded or
  // written back; a record read from a current file resets it.
  TOldRecordDate mOld;  // where an old record came from
  // The conversion sets this for a Jupiter record tagged "v4". A checked read refuses such a
  // record, so it takes an unchecked one to get here.
  bool mUseOldSystem3OfJupiter = false;
  // Holds its own body byte beside mPlanet; ResetData and ReadFromMEAFile leave the two equal.
  TObjectPositionMeasurementRecord mData;

 private:
  bool ConvertOldRecord(const TOldMeasurementRecord& old, bool checkError);
  // Needs a Julian date that has passed Test_JD, since all values are derived from the ephemeris
  // of that date.
  void RepairLongitudes(TObjectErrorCodes& fcs);
  void AddMarsSolarCells(std::vector<TRecordStringItem>& cells,
                         const std::function<QString(const QString&)>& num) const;

  // Makes the validity tests report _ecInvalidRecord, so a shortened text does not pass unnoticed.
  bool mHadClampedText = false;
};
