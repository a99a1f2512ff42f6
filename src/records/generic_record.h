#pragma once
// The 218-byte record shared by selection and positional-average records: a
// common part and a tail that is either a selection (itself holding a timing
// or a measurement source) or a positional average. The base class reads the
// common fields through that variant, repairs selection records and gives the
// modified positions of charts and exports.

#include "numerics/image_orientation.h"
#include "records/object_position.h"

enum TObjectPositionRecord : uint8_t {
  _AdditionalPositionRecord = 0,
  _SelectionRecord = 1,
  _PositionalAveragesRecord = 2,
};
enum TSelectionRecord : uint8_t { _CentralMeridianTimingRecord = 0, _MeasurementRecord = 1 };

constexpr int kGenericTailSize = 130;
constexpr int kSelectionSourceSize = 82;

// Decodes a packed part kept as raw bytes, and encodes it back.
template <class R, size_t N, class List>
R DecodePacked(const std::array<char, N>& raw, List list) {
  R r{};
  TPackedBytesReader in(raw.data());
  list(in, r);
  return r;
}
template <class R, size_t N, class List>
void EncodePacked(std::array<char, N>& raw, const R& r, List list) {
  TPackedBytesWriter out(raw.data());
  list(out, r);
}

// The record as stored; the tail is kept byte for byte and read through the
// parts below.
struct TObjectPositionGenericRecord {
  uint8_t mDataType = _odSelection;
  uint8_t mDataVersion = 0;
  uint8_t mPlanet = _Unknown;
  double mJulianDate = 0;
  float mLongSy1_ = 0;
  float mLongSy2_ = 0;
  float mLongSy3_ = 0;
  float mErrLong = 0;
  uint8_t mSystem = 1;
  float mPhase = 0;
  TShortString<kObjectIdCapacity> mObjectId_ANSI;
  TShortString<kChannelCapacity> mChannel_ANSI;
  TShortString<kObjectDscrCapacity> mObjectDscr_ANSI;
  uint8_t mRecordType = _AdditionalPositionRecord;
  std::array<char, kGenericTailSize> mTail{};
};
template <class IO, class R>
constexpr void GenericRecordFields(IO& io, R& r) {
  io.Field(r.mDataType), io.Field(r.mDataVersion), io.Field(r.mPlanet), io.Field(r.mJulianDate);
  io.Field(r.mLongSy1_), io.Field(r.mLongSy2_), io.Field(r.mLongSy3_), io.Field(r.mErrLong);
  io.Field(r.mSystem), io.Field(r.mPhase), io.Field(r.mObjectId_ANSI), io.Field(r.mChannel_ANSI);
  io.Field(r.mObjectDscr_ANSI), io.Field(r.mRecordType), io.Field(r.mTail);
}
constexpr int kGenericRecordSize = 218;
inline constexpr auto kGenericRecordList = [](auto& io, auto& r) { GenericRecordFields(io, r); };
static_assert(PackedRecordSize<TObjectPositionGenericRecord>(kGenericRecordList) == kGenericRecordSize);

// Tail of a selection record (offset 88).
struct TSelectionTail {
  TShortString<kObjectCodeCapacity> mObjectCode;
  TShortString<kRegionCodeCapacity> mRegionCode;
  TWideArray<kObserverCodeUnits> mObserverCode_WIDE;
  uint8_t mSelectionRecordType = _CentralMeridianTimingRecord;
  std::array<char, kSelectionSourceSize> mSource{};
};
inline constexpr auto kSelectionTailList = [](auto& io, auto& r) {
  io.Field(r.mObjectCode), io.Field(r.mRegionCode), io.Field(r.mObserverCode_WIDE);
  io.Field(r.mSelectionRecordType), io.Field(r.mSource);
};
static_assert(PackedRecordSize<TSelectionTail>(kSelectionTailList) == kGenericTailSize);

// Source part of a selection made from a timing (offset 136).
struct TSelectionTimingSource {
  TShortString<kInstrumentCapacity> mInstrument;
  int16_t mEnlargement = 0;
  uint8_t mOrientation = _SR;
  std::array<char, 73> mUnused{};
};
inline constexpr auto kSelectionTimingSourceList = [](auto& io, auto& r) {
  io.Field(r.mInstrument), io.Field(r.mEnlargement), io.Field(r.mOrientation), io.Field(r.mUnused);
};
static_assert(PackedRecordSize<TSelectionTimingSource>(kSelectionTimingSourceList) == kSelectionSourceSize);

// Source part of a selection made from a measurement (offset 136).
struct TSelectionMeasurementSource {
  float mLat = 0;
  float mErrLat = 0;
  TShortString<kMeasurerCodeCapacity> mMeasurerCode_ANSI;
  TWideArray<kNoteUnits> mNote_WIDE;
  uint32_t mImageRefID = 0;
};
inline constexpr auto kSelectionMeasurementSourceList = [](auto& io, auto& r) {
  io.Field(r.mLat), io.Field(r.mErrLat), io.Field(r.mMeasurerCode_ANSI), io.Field(r.mNote_WIDE);
  io.Field(r.mImageRefID);
};
static_assert(PackedRecordSize<TSelectionMeasurementSource>(kSelectionMeasurementSourceList) == kSelectionSourceSize);

// Tail of a positional average (offset 88).
struct TAverageTail {
  float mAvLat = float(kNoLatitude);
  float mAvErrLat = 0;
  uint32_t mNumberOfObsLong = 0;
  uint32_t mNumberOfObsLat = 0;
  TShortString<kObjectCodeCapacity> mAvObjectCode;
  TShortString<kRegionCodeCapacity> mAvRegionCode;
  std::array<char, 101> mUnused{};
};
inline constexpr auto kAverageTailList = [](auto& io, auto& r) {
  io.Field(r.mAvLat), io.Field(r.mAvErrLat), io.Field(r.mNumberOfObsLong), io.Field(r.mNumberOfObsLat);
  io.Field(r.mAvObjectCode), io.Field(r.mAvRegionCode), io.Field(r.mUnused);
};
static_assert(PackedRecordSize<TAverageTail>(kAverageTailList) == kGenericTailSize);

// The first 41 bytes of the 81-byte records of old selection and average files.
struct TOldGenericHead {
  std::array<char, 2> mTag{};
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
  uint8_t mRecordType = 0;
};
struct TOldGenericRecord {
  TOldGenericHead mHead;
  std::array<char, 40> mRest{};  // the kind's own fields
};
inline constexpr auto kOldGenericRecordList = [](auto& io, auto& r) {
  auto& h = r.mHead;
  io.Field(h.mTag), io.Field(h.mYear), io.Field(h.mMonth), io.Field(h.mDay), io.Field(h.mHour);
  io.Field(h.mMinute), io.Field(h.mJulianDate), io.Field(h.mLongSy1), io.Field(h.mLongSy2);
  io.Field(h.mLongSy3), io.Field(h.mErrLong), io.Field(h.mSystem), io.Field(h.mPhase), io.Field(h.mRecordType);
  io.Field(r.mRest);
};
constexpr int kOldGenericRecordSize = 81;
static_assert(PackedRecordSize<TOldGenericRecord>(kOldGenericRecordList) == kOldGenericRecordSize);

class TBinaryReader;
class TBinaryWriter;

class TClassObjectPositionGeneric : public TClassObjectPositionAbstract {
 public:
  TClassObjectPositionGeneric(TPlanet planet) : TClassObjectPositionAbstract(planet) {}

  virtual void ResetData() = 0;
  void SetObservingPlace(TObservingPlace observingPlace);
  TObservingPlace GetObservingPlace() const override { return ObservingPlaceOf(mData.mDataVersion); }
  void SetIsPFDistanceRecord() { mData.mDataVersion |= 0x08; }
  bool IsPFDistanceRecord() const { return mData.mDataVersion & 0x08; }
  void SetIsNSDistanceRecord() { mData.mDataVersion |= 0x80; }
  bool IsNSDistanceRecord() const { return mData.mDataVersion & 0x80; }

  bool CopyData(const TClassObjectPositionAbstract& fromObjectPosition) override;
  double GetJulianDate() const override { return mData.mJulianDate; }
  bool SetJulianDate(double jd) override {
    mData.mJulianDate = jd;
    return true;
  }
  TObjectDataType GetObjectDataType() const override { return TObjectDataType(mData.mDataType); }
  QString GetObjectCode() const override;
  QString GetFormatedObjectCode() const override;
  QString GetRegionCode() const override;
  int GetSystem() const override { return mData.mSystem; }
  double GetLongitudeInSystem(int system, bool useCorrections) const override;
  bool SetLongitudeInSystem(int system, double longSy, bool useCorrections) override;
  double GetLongitudeError() const override { return mData.mErrLong; }
  double GetLatitude() const override;
  double GetLatitudeError() const override;
  QString GetObjectID() const override;
  QString GetMeasurerCode() const override;
  QString GetColorChannel() const override;
  QString GetObserverCode() const override;
  bool RepairData(TObjectErrorCodes& fcs) override;
  bool Test_JD_DateTime_Old(TObjectErrorCodes& fcs) const override;
  double GetModifiedLongitude(const TClassObjectPositionModification& modData,
                              const TRecordOrientationOffsets* offsetData,
                              const TRecordChartShift& graData) const override;
  double GetModifiedLatitude(const TRecordChartShift& graData,
                             const TClassObjectPositionModification& modData) const override;
  bool HasOriginalLatitude() const override;

  // --- The parts of the variant tail ---
  bool IsSelection() const { return mData.mRecordType == _SelectionRecord; }
  bool IsAverage() const { return mData.mRecordType == _PositionalAveragesRecord; }
  TSelectionTail Selection() const { return DecodePacked<TSelectionTail>(mData.mTail, kSelectionTailList); }
  void SetSelection(const TSelectionTail& t) { EncodePacked(mData.mTail, t, kSelectionTailList); }
  bool IsFromTiming() const;
  bool IsFromMeasurement() const;
  TSelectionTimingSource TimingSource() const;
  void SetTimingSource(const TSelectionTimingSource& s);
  TSelectionMeasurementSource MeasurementSource() const;
  void SetMeasurementSource(const TSelectionMeasurementSource& s);
  TAverageTail Average() const { return DecodePacked<TAverageTail>(mData.mTail, kAverageTailList); }
  void SetAverage(const TAverageTail& t) { EncodePacked(mData.mTail, t, kAverageTailList); }
  bool HadClampedText() const override { return mHadClampedText; }
  // The 218 bytes of the record as files hold it.
  void EncodeRecordInto(char* target) const {
    TPackedBytesWriter out(target);
    kGenericRecordList(out, mData);
  }

  TOldRecordDate mOld;  // where an old record came from
  bool mUseOldSystem3OfJupiter = false;
  TObjectPositionGenericRecord mData;

 protected:
  // The current record at the file's position: body and kind bytes always
  // checked; with checkError the kind, record version and body must match.
  bool ReadGenericRecord(TBinaryReader& file, bool checkError, TObjectDataType kind);
  // The common head of an old record: resets, sets the date and the fields
  // shared by both kinds. False for a tag other than "v5"/"v6", another
  // record type, a system digit outside 1..3, or a Jupiter "v5" record.
  bool ConvertOldHead(const TOldGenericHead& head, bool checkError, uint8_t recordType);
  // The common head for writing; false for a record the old format cannot hold.
  bool OldHeadForWriting(TOldGenericHead& head) const;
  bool mHadClampedText = false;

 private:
  void RepairSelectionLongitudes(TObjectErrorCodes& fcs);
};
