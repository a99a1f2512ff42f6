/*
 * Holds one selected position in a generic record whose packed tail carries the codes, the source
 * type and the data of that source, a timing or a measurement. The setters decode the source data
 * into a local copy, change it and store it back. The validity tests add to a set of error codes
 * handed in by the caller. Reading an old record converts its head, then the common codes, then
 * the source part; writing packs the same layers from the inside out.
 */
#include "records/selection_record.h"

#include "astro/planet_constants.h"
#include "base/binary_io.h"
#include "numerics/angles.h"
#include "platform/codepage.h"

#include <cmath>

namespace {

// The position in this table is the orientation code: reading searches it from _SR to _IR and
// writing indexes it directly, so the order must match those constants.
constexpr const char* kOldOrientationTexts[] = {"SR", "SV", "NR", "NV", "IR"};

// Bytes 64..80 of an old selection record, by source.
struct TOldTimingPart {
  TShortString<4> mInstrument;
  int16_t mEnlargement = 0;
  TShortString<2> mOrientation;
  // Fills the timing part up to the size of the measurement part, as both share the same 17 bytes:
  // 5 + 2 + 3 + 7, a short string taking one byte more than its capacity.
  std::array<char, 7> mZero{};
};
// One list serves decoding, encoding and the size check below, so the order of the fields here is
// the byte order in the file.
inline constexpr auto kOldTimingPartList = [](auto& io, auto& r) {
  io.Field(r.mInstrument), io.Field(r.mEnlargement), io.Field(r.mOrientation), io.Field(r.mZero);
};
struct TOldMeasurementPart {
  float mLat = 0;
  float mErrLat = 0;
  TShortString<8> mLastField;
};
inline constexpr auto kOldMeasurementPartList = [](auto& io, auto& r) {
  io.Field(r.mLat), io.Field(r.mErrLat), io.Field(r.mLastField);
};
// Bytes 41..80: codes, observer, source and the source's part.
struct TOldSelectionPart {
  TShortString<kObjectCodeCapacity> mObjectCode;
  TShortString<kRegionCodeCapacity> mRegionCode;
  TShortString<8> mObserverCode;  // OEM code page
  uint8_t mSource = 0;
  std::array<char, 17> mSourcePart{};
};
inline constexpr auto kOldSelectionPartList = [](auto& io, auto& r) {
  io.Field(r.mObjectCode), io.Field(r.mRegionCode), io.Field(r.mObserverCode), io.Field(r.mSource);
  io.Field(r.mSourcePart);
};
// A changed field or capacity stops the build here instead of shifting the bytes of existing
// files.
static_assert(PackedRecordSize<TOldTimingPart>(kOldTimingPartList) == 17);
static_assert(PackedRecordSize<TOldMeasurementPart>(kOldMeasurementPartList) == 17);
static_assert(PackedRecordSize<TOldSelectionPart>(kOldSelectionPartList) == 40);

}  // namespace

TClassObjectPositionSelection::TClassObjectPositionSelection(TPlanet planet, TObservingPlace observingPlace)
    : TClassObjectPositionGeneric(planet) {
  // Inside a constructor the virtual call runs this class's own ResetData, even when a derived
  // object is being built.
  ResetData();
  SetObservingPlace(observingPlace);
}

void TClassObjectPositionSelection::ResetData() {
  mOld = TOldRecordDate{};
  mUseOldSystem3OfJupiter = false;
  mHadClampedText = false;
  // Built once: every selection record made starts as a copy of this one
  // (copied whole, not assembled field by field on the stack).
  static const TObjectPositionGenericRecord kBlank = [] {
    TObjectPositionGenericRecord r{};
    r.mDataType = _odSelection;
    TSelectionTail t;
    t.mObjectCode.SetBytes(QByteArray("         "));
    t.mRegionCode.SetBytes(QByteArray("  "));
    EncodePacked(r.mTail, t, kSelectionTailList);
    return r;
  }();
  mData = kBlank;
  // The shared blank record is the same for every planet, so the planet is filled in after each
  // copy.
  mData.mPlanet = mPlanet;
}

std::unique_ptr<TClassObjectPositionAbstract> TClassObjectPositionSelection::GetClone() const {
  auto clone = std::make_unique<TClassObjectPositionSelection>(mPlanet, GetObservingPlace());
  clone->CopyData(*this);
  return clone;
}

void TClassObjectPositionSelection::SetImageRefIDInvalid() {
  if (!IsFromMeasurement()) return;
  // This is a decoded copy; the change reaches the record only through SetMeasurementSource.
  TSelectionMeasurementSource s = MeasurementSource();
  s.mImageRefID = 0;
  SetMeasurementSource(s);
}

void TClassObjectPositionSelection::SetLongitudeShift(double longShiftInDeg) {
  // All three systems move by the same amount, and the sum is reduced to one turn: 350 shifted by
  // 20 becomes 10.
  for (int s = 1; s <= 3; ++s) SetLongitudeInSystem(s, Mod360(GetLongitudeInSystem(s, true) + longShiftInDeg), true);
}

void TClassObjectPositionSelection::SetLatitudeShift(double latShiftInDeg) {
  if (!IsFromMeasurement() || !HasOriginalLatitude()) return;
  TSelectionMeasurementSource s = MeasurementSource();
  s.mLat = float(s.mLat + latShiftInDeg);
  SetMeasurementSource(s);
}

double TClassObjectPositionSelection::GetErrorMinuteUT() const {
  const double rate = SystemRotationRate(mPlanet, mData.mSystem);
  // The rate is in degrees per day and a day has 1440 minutes: at 720 degrees per day an error of
  // 1 degree is 2 minutes. A zero rate is caught before the division.
  return rate == 0.0 ? 0.0 : mData.mErrLong / rate * 1440.0;
}

double TClassObjectPositionSelection::GetErrorLong(double errorMinuteUT) const {
  return errorMinuteUT * SystemRotationRate(mPlanet, mData.mSystem) / 1440.0;
}

bool TClassObjectPositionSelection::IsValidWithoutVisibility(TObjectErrorCodes& fehlerCodes) const {
  const bool timing = IsFromTiming(), measurement = IsFromMeasurement();
  // Without a known source no test is run, so the result depends only on codes the caller passed
  // in.
  if (!timing && !measurement) return fehlerCodes.Empty();
  const float lat = measurement ? MeasurementSource().mLat : float(kNoLatitude);
  Test_Objekt_Region_System_Ok(GetObjectCode(), GetRegionCode(), mData.mSystem, fehlerCodes);
  if (measurement) Test_Region_Breitenlage_Ok(GetRegionCode(), lat, fehlerCodes);
  Test_JD(fehlerCodes);
  Test_JD_DateTime_Old(fehlerCodes);
  for (int s = 1; s <= NumberOfSystems(); ++s) Test_Laenge(GetLongitudeInSystem(s, true), s, fehlerCodes);
  Test_LaengenFehler(mData.mErrLong, fehlerCodes);
  if (timing) Test_Instr_gut(TimingSource().mInstrument.Text(), fehlerCodes);
  if (measurement) {
    Test_Breite(lat, fehlerCodes);
    Test_BreitenFehler(MeasurementSource().mErrLat, fehlerCodes);
  }
  Test_ASCII(GetObjectID(), fehlerCodes);
  Test_ASCII(GetColorChannel(), fehlerCodes);
  Test_ASCII(mData.mObjectDscr_ANSI.Text(), fehlerCodes);
  if (measurement) Test_ASCII(GetMeasurerCode(), fehlerCodes);
  // A north-south distance is no latitude.
  if (measurement && IsNSDistanceRecord()) {
    // The codes are bit numbers in the set. The latitude tests above have already run on the
    // distance value, so their two codes are taken out afterwards; the other codes stay.
    fehlerCodes.bits &= ~(uint64_t(1) << _ecLatitudeError);
    fehlerCodes.bits &= ~(uint64_t(1) << _ecRegionLatitude);
  }
  // ReadFromSELFile notes clamped texts in this flag, so the damage shows up here as an invalid
  // record although the reading itself succeeded.
  if (mHadClampedText) fehlerCodes.Include(_ecInvalidRecord);
  return fehlerCodes.Empty();
}

bool TClassObjectPositionSelection::IsValid(TObjectErrorCodes& fehlerCodes) const {
  // The result can be ignored because the codes stay in fehlerCodes and the final test covers
  // them. The visibility tests therefore run even after other errors, and the caller gets the
  // codes of both stages.
  IsValidWithoutVisibility(fehlerCodes);
  if (!IsPFDistanceRecord()) {
    const double l1 = GetLongitudeInSystem(1, true), l2 = GetLongitudeInSystem(2, true);
    const double l3 = GetLongitudeInSystem(3, true);
    if (IsFromTiming()) Test_JD_Laenge_Phase(l1, l2, l3, mData.mPhase, fehlerCodes);
    if (IsFromMeasurement()) Test_Visible(l1, l2, l3, MeasurementSource().mLat, mData.mPhase, fehlerCodes);
  }
  return fehlerCodes.Empty();
}

// ---------------------------------------------------------- input/output

bool TClassObjectPositionSelection::ReadFromWSEFile(TBinaryReader& file, bool checkError) {
  return ReadGenericRecord(file, checkError, _odSelection);
}

bool TClassObjectPositionSelection::WriteToWSEFile(TBinaryWriter& file) const {
  std::array<char, kGenericRecordSize> bytes;
  EncodeRecordInto(bytes.data());
  file.WriteRaw(bytes.data(), kGenericRecordSize);
  return true;
}

bool TClassObjectPositionSelection::ReadFromSELFile(TBinaryReader& file, bool checkError) {
  TOldGenericRecord old;
  int clamped = 0;
  if (!ReadPackedRecord<kOldGenericRecordSize>(file, old, kOldGenericRecordList, clamped)) return false;
  if (!ConvertOldHead(old.mHead, checkError, _SelectionRecord)) return false;
  int partClamped = 0;
  TOldSelectionPart part;
  {
    TPackedBytesReader in(old.mRest.data());
    kOldSelectionPartList(in, part);
    partClamped = in.Clamped();
  }
  // Starting from the present tail keeps the fields that the old layout does not supply.
  TSelectionTail t = Selection();
  t.mObjectCode.SetBytes(part.mObjectCode.Bytes());
  t.mRegionCode.SetBytes(part.mRegionCode.Bytes());
  t.mObserverCode_WIDE.SetText(platform::OemToUnicode(part.mObserverCode.Bytes()));
  t.mSelectionRecordType = part.mSource;
  // The whole tail is stored before ConvertOldSource, which then sets the data belonging to the
  // source type just stored.
  SetSelection(t);
  ConvertOldSource(part.mObserverCode.Bytes(), part.mSource, part.mSourcePart);
  // The record and its 40-byte selection part are decoded separately, so both counts matter. Plain
  // assignment also clears the flag left by a record read earlier into this object.
  mHadClampedText = clamped + partClamped > 0;
  return true;
}

void TClassObjectPositionSelection::ConvertOldSource(const QByteArray&, uint8_t source,
                                                     const std::array<char, 17>& bytes) {
  if (source == _CentralMeridianTimingRecord) {
    const auto old = DecodePacked<TOldTimingPart>(bytes, kOldTimingPartList);
    TSelectionTimingSource s;
    s.mInstrument.SetBytes(old.mInstrument.Bytes());
    s.mEnlargement = old.mEnlargement;
    // _NAV remains when the stored text matches no table entry, for example two blanks.
    s.mOrientation = _NAV;
    for (int o = _SR; o <= _IR; ++o)
      if (old.mOrientation.Bytes() == kOldOrientationTexts[o]) s.mOrientation = uint8_t(o);
    SetTimingSource(s);
  } else if (source == _MeasurementRecord) {
    const auto old = DecodePacked<TOldMeasurementPart>(bytes, kOldMeasurementPartList);
    TSelectionMeasurementSource s;
    // The old mark is narrowed to float before the comparison, as the stored value is a float and
    // would otherwise miss a mark that float cannot hold exactly.
    s.mLat = old.mLat == float(kOldNoLatitude) ? float(kNoLatitude) : old.mLat;
    s.mErrLat = old.mErrLat;
    const QByteArray last = old.mLastField.Bytes();
    // The last field has two uses, told apart by a slash in the fifth place. "R   /ABC" gives
    // channel "R   " and measurer "ABC"; a text such as "hazy" is kept as a note.
    if (last.size() >= 5 && last[4] == '/') {
      s.mMeasurerCode_ANSI.SetBytes(last.mid(5, 3));
      mData.mChannel_ANSI.SetBytes(last.left(4));
    } else {
      s.mNote_WIDE.SetText(old.mLastField.Text());
    }
    SetMeasurementSource(s);
  }
}

bool TClassObjectPositionSelection::WriteToSELFile(TBinaryWriter& file) const {
  TOldGenericRecord old;
  // Leaves before anything is written, so a head that cannot be converted adds no partial record
  // to the file.
  if (!OldHeadForWriting(old.mHead)) return false;
  TOldSelectionPart part;
  const TSelectionTail t = Selection();
  part.mObjectCode.SetBytes(t.mObjectCode.Bytes());
  part.mRegionCode.SetBytes(t.mRegionCode.Bytes());
  // The cut comes after the conversion because the old field holds 8 bytes in the OEM code page.
  part.mObserverCode.SetBytes(platform::UnicodeToOem(t.mObserverCode_WIDE.Text()).left(8));
  part.mSource = t.mSelectionRecordType;
  if (IsFromTiming()) {
    const TSelectionTimingSource s = TimingSource();
    TOldTimingPart p;
    p.mInstrument.SetBytes(s.mInstrument.Bytes().left(4));
    p.mEnlargement = s.mEnlargement;
    // The comparison keeps codes above _IR from indexing past the table; their two blanks are read
    // back as _NAV.
    p.mOrientation.SetBytes(s.mOrientation <= _IR ? QByteArray(kOldOrientationTexts[s.mOrientation])
                                                  : QByteArray("  "));
    EncodePacked(part.mSourcePart, p, kOldTimingPartList);
  } else if (IsFromMeasurement()) {
    const TSelectionMeasurementSource s = MeasurementSource();
    TOldMeasurementPart p;
    // The old layout marks "no latitude" with its own value.
    p.mLat = IsNoLatitude(s.mLat) ? float(kOldNoLatitude) : s.mLat;
    p.mErrLat = s.mErrLat;
    const QByteArray channel = mData.mChannel_ANSI.Bytes().left(4).trimmed();
    const QByteArray measurer = s.mMeasurerCode_ANSI.Bytes().left(3).trimmed();
    // The codes and the note compete for the same 8 characters, and the note is written only when
    // both codes are blank. Padding puts the slash where ConvertOldSource looks for it: "R" and
    // "AB" become "R   /AB ".
    if (!channel.isEmpty() || !measurer.isEmpty())
      p.mLastField.SetBytes(channel.leftJustified(4, ' ') + '/' + measurer.leftJustified(3, ' '));
    else
      p.mLastField.SetText(s.mNote_WIDE.Text().left(8));
    EncodePacked(part.mSourcePart, p, kOldMeasurementPartList);
  }
  // The source part must already be packed into part at this point, since this step copies its
  // bytes into the rest of the old record.
  EncodePacked(old.mRest, part, kOldSelectionPartList);
  WritePackedRecord<kOldGenericRecordSize>(file, old, kOldGenericRecordList);
  return true;
}
