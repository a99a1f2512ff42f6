// Drift-data records and their longitude ranges: stored form, conversions,
// averaging and equality.

#include "records/drift_data_record.h"

#include "astro/drift_conversions.h"

#include <QtEndian>

#include <cmath>
#include <cstring>

namespace {

// The mark each stored record starts with. ResetData writes it and ReadData demands it, so a read
// that begins at a wrong offset or on damaged bytes is refused.
constexpr char kDdrMark[] = "**DDR**";
constexpr char kLrdMark[] = "**LRD**";

// An absolute tolerance with the limit itself included. A NaN compares false here, so a value that
// is NaN is unequal to everything, itself too.
bool Near(double a, double b) { return std::fabs(a - b) <= kDriftDataTolerance; }

// Both marks are 7 characters long, so the stored length byte has to be 7 as well as the
// characters right.
template <int N>
bool IsMark(const TShortString<N>& s, const char* mark) {
  return s.mLength == 7 && s.Bytes() == QByteArray(mark);
}

}  // namespace

// --- Stored record ---

double TDriftData::Value(int i) const {
  // Slot i is the 8 bytes from 8 * i on, held little-endian whatever the machine; slot 2 is bytes
  // 16 to 23. Copying the bytes out avoids reading a double from an address that may not be
  // aligned for one.
  double v;
  std::memcpy(&v, mVariant.data() + 8 * i, 8);
  return qFromLittleEndian(v);
}

// The counterpart of Value: the number is turned to little-endian first, then copied, so the
// variant bytes are at all times in their stored form.
void TDriftData::SetValue(int i, double v) {
  const double le = qToLittleEndian(v);
  std::memcpy(mVariant.data() + 8 * i, &le, 8);
}

// The range count lies in the first four bytes of the variant, the same bytes that slot 0 uses. It
// therefore means something only in a record of the range kind; in the others it is part of a
// double.
int32_t TDriftData::RangeCount() const { return qFromLittleEndian<int32_t>(mVariant.data()); }

// Overwrites the first half of slot 0, so it must not be called on a record that holds its six
// values there.
void TDriftData::SetRangeCount(int32_t n) { qToLittleEndian<int32_t>(n, mVariant.data()); }

// --- Range ---

TClassDriftInLongutudeRange TClassDriftInLongutudeRange::CreateNotValid(
    double minLongitudeInDeg, double maxLongitudeInDeg, TOutputValueForSingularValueComputation defaultDataType) {
  // Only the limits and the default data type are set; the drifts stay as in a fresh range. Create
  // builds on this and adds what makes a range count as measured.
  TClassDriftInLongutudeRange r;
  r.mData.mMinLongitudeInDeg = minLongitudeInDeg;
  r.mData.mMaxLongitudeInDeg = maxLongitudeInDeg;
  r.mData.mDefaultDataType = defaultDataType;
  return r;
}

TClassDriftInLongutudeRange TClassDriftInLongutudeRange::Create(
    double minLongitudeInDeg, double maxLongitudeInDeg, double driftInCurrentSystemInDegPerDay,
    double driftInGlobalSystemInDegPerDay, double metricVelocityInGlobalSystemInMeterPerSecond,
    TOutputValueForSingularValueComputation defaultDataType) {
  TClassDriftInLongutudeRange r = CreateNotValid(minLongitudeInDeg, maxLongitudeInDeg, defaultDataType);
  r.mData.mIsValid = 1;
  r.mData.mDriftInCurrentSystemInDegPerDay = driftInCurrentSystemInDegPerDay;
  r.mData.mDriftInGlobalSystemInDegPerDay = driftInGlobalSystemInDegPerDay;
  r.mData.mMetricVelocityInGlobalSystemInMeterPerSecond = metricVelocityInGlobalSystemInMeterPerSecond;
  // The values just set are the first summand. Create with 10, Add one with 20: the sum is 30 with
  // two additions, and DivBy gives 15.
  r.mNumerOfAdditions = 1;
  return r;
}

// The mark has to be set again after the data is cleared, or a range written from here would be
// refused when read back. With no additions, DivBy leaves the range alone.
void TClassDriftInLongutudeRange::ResetData() {
  mData = TDriftInLongutudeRangeData{};
  mData.mLRDKennung.SetBytes(kLrdMark);
  mNumerOfAdditions = 0;
}

bool TClassDriftInLongutudeRange::ReadData(TBinaryReader& file) {
  // Read into a local first, so a short read, a clamped length or a wrong mark leaves this range
  // as it was.
  TDriftInLongutudeRangeData d;
  int clamped = 0;
  if (!ReadPackedRecord<kRecordSize>(file, d, kDriftInLongitudeRangeList, clamped)) return false;
  if (clamped > 0 || !IsMark(d.mLRDKennung, kLrdMark)) return false;
  mData = d;
  // The number of additions is not part of the stored data. A valid range from a file starts as
  // one summand, even if it was an average when written.
  mNumerOfAdditions = IsValid() ? 1 : 0;
  return true;
}

void TClassDriftInLongutudeRange::WriteData(TBinaryWriter& file) const {
  WritePackedRecord<kRecordSize>(file, mData, kDriftInLongitudeRangeList);
}

double TClassDriftInLongutudeRange::GetMeanLongitudeInDeg() const {
  const double lo = mData.mMinLongitudeInDeg, hi = mData.mMaxLongitudeInDeg;
  // Limits in rising order need no wrap: 10..20 gives 15. With lo above hi the range crosses
  // 0/360, and one turn is added before halving: 330..10 gives 350, while 350..20 gives 365,
  // brought back to 5.
  if (lo <= hi) return (lo + hi) / 2.0;
  // Across 0/360: 350..10 lies around 0, which is 0 and never 360.
  const double mean = (lo + hi + 360.0) / 2.0;
  return mean >= 360.0 ? mean - 360.0 : mean;
}

// Sums up for a later DivBy. An invalid range is refused and does not count, so gaps do not pull
// the average towards 0. The limits are not compared; the caller has to pair matching ranges.
bool TClassDriftInLongutudeRange::Add(const TClassDriftInLongutudeRange& rec) {
  if (!rec.IsValid()) return false;
  // The first valid range is taken over whole, with its limits and its number of additions, since
  // there is no sum yet to add to.
  if (!IsValid()) {
    *this = rec;
    return true;
  }
  mData.mDriftInCurrentSystemInDegPerDay += rec.mData.mDriftInCurrentSystemInDegPerDay;
  mData.mDriftInGlobalSystemInDegPerDay += rec.mData.mDriftInGlobalSystemInDegPerDay;
  mData.mMetricVelocityInGlobalSystemInMeterPerSecond += rec.mData.mMetricVelocityInGlobalSystemInMeterPerSecond;
  // Counts one for each call, so rec should hold a single value or a finished average rather than
  // an undivided sum.
  ++mNumerOfAdditions;
  return true;
}

// Turns the sums into means. The number of additions is kept, so this belongs once after the last
// Add; a second call would divide again.
void TClassDriftInLongutudeRange::DivBy() {
  // A range that never received a valid value has nothing to average, and the division by zero is
  // avoided.
  if (mNumerOfAdditions <= 0) return;
  mData.mDriftInCurrentSystemInDegPerDay /= mNumerOfAdditions;
  mData.mDriftInGlobalSystemInDegPerDay /= mNumerOfAdditions;
  mData.mMetricVelocityInGlobalSystemInMeterPerSecond /= mNumerOfAdditions;
}

// Compares the limits and the three values only; validity, default data type and number of
// additions take no part.
bool TClassDriftInLongutudeRange::IsEqually(const TClassDriftInLongutudeRange& rec) const {
  const TDriftInLongutudeRangeData &a = mData, &b = rec.mData;
  return Near(a.mMinLongitudeInDeg, b.mMinLongitudeInDeg) && Near(a.mMaxLongitudeInDeg, b.mMaxLongitudeInDeg) &&
         Near(a.mDriftInCurrentSystemInDegPerDay, b.mDriftInCurrentSystemInDegPerDay) &&
         Near(a.mDriftInGlobalSystemInDegPerDay, b.mDriftInGlobalSystemInDegPerDay) &&
         Near(a.mMetricVelocityInGlobalSystemInMeterPerSecond, b.mMetricVelocityInGlobalSystemInMeterPerSecond);
}

void TClassDriftInLongutudeRange::CorrectDriftValues(double deltaDriftInDegPerDay, TPlanet planet, double latitude) {
  mData.mDriftInCurrentSystemInDegPerDay += deltaDriftInDegPerDay;
  mData.mDriftInGlobalSystemInDegPerDay += deltaDriftInDegPerDay;
  // The wind speed is derived from the global drift, so it is computed after the drift has been
  // shifted; the other way round it would belong to the old drift.
  mData.mMetricVelocityInGlobalSystemInMeterPerSecond =
      DriftToWindSpeed(planet, mData.mDriftInGlobalSystemInDegPerDay, latitude);
}

// --- Record ---

TClassDriftDataRecord::TClassDriftDataRecord(TPlanet planet, TDriftDataType driftDataType,
                                             int32_t globalDriftSystemPrivate, int32_t currentDriftSystemPrivate,
                                             double planetocenticLatitudeInDeg, double planetographicLatitudeInDeg)
    : mPlanetPrivate(planet),
      mDriftDataTypePrivate(driftDataType),
      mGlobalDriftSystemPrivate(globalDriftSystemPrivate),
      mCurrentDriftSystemPrivate(currentDriftSystemPrivate) {
  // ResetData copies the planet, type and systems from the private members, which the initialiser
  // list has set by now. The latitudes follow it because it clears them.
  ResetData();
  mData.mPlanetocenticLatitudeInDeg = planetocenticLatitudeInDeg;
  mData.mPlanetographicLatitudeInDeg = planetographicLatitudeInDeg;
}

// Back to an empty record that keeps its identity: planet, type and both systems come from the
// private members, while values, latitudes and ranges are dropped.
void TClassDriftDataRecord::ResetData() {
  mData = TDriftData{};
  mData.mDDRKennung.SetBytes(kDdrMark);
  mData.mDDRVersion = 1;
  mData.mPlanet = uint8_t(mPlanetPrivate);
  mData.mGlobalDriftSystem = mGlobalDriftSystemPrivate;
  mData.mCurrentDriftSystem = mCurrentDriftSystemPrivate;
  mData.mDriftDataType = mDriftDataTypePrivate;
  mListDriftsInLongitudeRanges.clear();
}

bool TClassDriftDataRecord::SetGlobalDriftData(double driftInCurrentSystemInDegPerDay,
                                               double driftInGlobalSystemInDegPerDay, double minDriftErrorInDegPerDay,
                                               double metricVelocityInGlobalSystemInMeterPerSecond,
                                               double minMetricVelocityErrorInMeterPerSecond, double qualityValue) {
  // Only the family with one global drift has this layout: slot 0 current drift, 1 global drift, 2
  // drift error, 3 velocity, 4 velocity error, 5 quality. The getters and CorrectDriftValues rely
  // on these positions.
  if (DriftDataFamily(mDriftDataTypePrivate) != 0) return false;
  const double v[6] = {driftInCurrentSystemInDegPerDay,
                       driftInGlobalSystemInDegPerDay,
                       minDriftErrorInDegPerDay,
                       metricVelocityInGlobalSystemInMeterPerSecond,
                       minMetricVelocityErrorInMeterPerSecond,
                       qualityValue};
  for (int i = 0; i < 6; ++i) mData.SetValue(i, v[i]);
  return true;
}

bool TClassDriftDataRecord::SetMinMaxData(double minDriftInCurrentSystemInDegPerDay,
                                          double maxDriftInCurrentSystemInDegPerDay,
                                          double minDriftInGlobalSystemInDegPerDay,
                                          double maxDriftInGlobalSystemInDegPerDay,
                                          double minMetricVelocityInGlobalSystemInMeterPerSecond,
                                          double maxMetricVelocityInGlobalSystemInMeterPerSecond) {
  // The layout of the minimum/maximum family: slots 0 and 1 drift in the current system, 2 and 3
  // in the global system, 4 and 5 velocity, the minimum first in each pair.
  if (DriftDataFamily(mDriftDataTypePrivate) != 1) return false;
  const double v[6] = {minDriftInCurrentSystemInDegPerDay,
                       maxDriftInCurrentSystemInDegPerDay,
                       minDriftInGlobalSystemInDegPerDay,
                       maxDriftInGlobalSystemInDegPerDay,
                       minMetricVelocityInGlobalSystemInMeterPerSecond,
                       maxMetricVelocityInGlobalSystemInMeterPerSecond};
  for (int i = 0; i < 6; ++i) mData.SetValue(i, v[i]);
  return true;
}

// Copies only between records of the same planet, type and systems, so the private members and the
// stored fields cannot drift apart. All checks come before the first change; a refusal leaves this
// record untouched.
bool TClassDriftDataRecord::CopyData(const TClassDriftDataRecord& from) {
  if (from.mPlanetPrivate != mPlanetPrivate || from.mDriftDataTypePrivate != mDriftDataTypePrivate ||
      from.mGlobalDriftSystemPrivate != mGlobalDriftSystemPrivate ||
      from.mCurrentDriftSystemPrivate != mCurrentDriftSystemPrivate)
    return false;
  // The stored count and the list must agree, as later loops take the count from one and the
  // ranges from the other.
  if (from.IsRangeKind() && qsizetype(from.mListDriftsInLongitudeRanges.size()) != from.mData.RangeCount())
    return false;
  mData = from.mData;
  mListDriftsInLongitudeRanges.clear();
  if (IsRangeKind() && from.mData.RangeCount() > 0) mListDriftsInLongitudeRanges = from.mListDriftsInLongitudeRanges;
  return true;
}

bool TClassDriftDataRecord::ReadData(TBinaryReader& file) {
  // Everything is read into a scratch record of the same identity and copied over at the end, so a
  // failure at any point, even in the last range, leaves this record unchanged.
  TClassDriftDataRecord scratch(mPlanetPrivate, mDriftDataTypePrivate, mGlobalDriftSystemPrivate,
                                mCurrentDriftSystemPrivate, 0, 0);
  TDriftData& d = scratch.mData;
  int clamped = 0;
  if (!ReadPackedRecord<kRecordSize>(file, d, kDriftDataList, clamped)) return false;
  // The length byte is part of the mark: one above the capacity is damage too.
  if (clamped > 0 || !IsMark(d.mDDRKennung, kDdrMark) || d.mDDRVersion < 1 || d.mPlanet != uint8_t(mPlanetPrivate))
    return false;
  // A record of another kind or other systems than its file's is damage, not data.
  if (d.mDriftDataType != mDriftDataTypePrivate || d.mGlobalDriftSystem != mGlobalDriftSystemPrivate ||
      d.mCurrentDriftSystem != mCurrentDriftSystemPrivate)
    return false;
  if (scratch.IsRangeKind()) {
    const int32_t count = d.RangeCount();
    // Has to be refused before the conversion to size_t, where -1 would become a huge size.
    if (count < 0) return false;
    // A count the rest of the file cannot hold is refused before anything is allocated.
    if (qint64(count) * TClassDriftInLongutudeRange::kRecordSize > file.Remaining()) return false;
    scratch.mListDriftsInLongitudeRanges.resize(size_t(count));
    for (auto& range : scratch.mListDriftsInLongitudeRanges)
      if (!range.ReadData(file)) return false;
  }
  // Any version from 1 up is accepted, but the record is held, and later written, as version 1.
  d.mDDRVersion = 1;
  return CopyData(scratch);
}

bool TClassDriftDataRecord::WriteData(TBinaryWriter& file) {
  mData.mDDRVersion = 1;
  // For this type the list decides and the count follows it. Another range kind keeps its stored
  // count, which may not exceed the list; only that many ranges are written.
  if (mDriftDataTypePrivate == _DriftsInLongitudeRanges)
    mData.SetRangeCount(int32_t(mListDriftsInLongitudeRanges.size()));
  const int32_t count = IsRangeKind() ? mData.RangeCount() : 0;
  // Checked before the first byte goes out, so a refused record leaves nothing half written.
  if (count < 0 || size_t(count) > mListDriftsInLongitudeRanges.size()) return false;
  WritePackedRecord<kRecordSize>(file, mData, kDriftDataList);
  for (int32_t i = 0; i < count; ++i) mListDriftsInLongitudeRanges[size_t(i)].WriteData(file);
  return true;
}

// --- Averaging and equality ---

bool TClassDriftDataRecord::Add(const TClassDriftDataRecord& rec) {
  const int family = DriftDataFamily(mDriftDataTypePrivate);
  if (DriftDataFamily(rec.mData.mDriftDataType) != family) return false;
  // Read for every family but used only for ranges; in the other families these bytes belong to
  // slot 0.
  const int32_t own = mData.RangeCount(), other = rec.mData.RangeCount();
  // Ranges are added position by position, so a sum that already has ranges accepts only a record
  // with as many. A sum without ranges accepts any number and takes them over below.
  if (family == 2 && own > 0 && other != own) return false;
  if (family == 2 && size_t(std::max(other, 0)) > rec.mListDriftsInLongitudeRanges.size()) return false;
  // The sums start only after all refusals, so a false result means nothing was added.
  mData.mPlanetocenticLatitudeInDeg += rec.mData.mPlanetocenticLatitudeInDeg;
  mData.mPlanetographicLatitudeInDeg += rec.mData.mPlanetographicLatitudeInDeg;
  if (family != 2) {
    for (int i = 0; i < 6; ++i) mData.SetValue(i, mData.Value(i) + rec.mData.Value(i));
  } else if (own <= 0 && other > 0) {
    // The first record with ranges sets the pattern: its ranges are copied with their own numbers
    // of additions, and later records add to them.
    mData.SetRangeCount(other);
    mListDriftsInLongitudeRanges.assign(rec.mListDriftsInLongitudeRanges.begin(),
                                        rec.mListDriftsInLongitudeRanges.begin() + other);
  } else if (own == other) {
    for (int32_t i = 0; i < own && size_t(i) < mListDriftsInLongitudeRanges.size(); ++i)
      mListDriftsInLongitudeRanges[size_t(i)].Add(rec.mListDriftsInLongitudeRanges[size_t(i)]);
  }
  return true;
}

// Finishes the averaging; val is the number of records whose latitudes and values are in the sum.
void TClassDriftDataRecord::DivBy(int val) {
  if (val == 0) {
    ResetData();
    return;
  }
  mData.mPlanetocenticLatitudeInDeg /= val;
  mData.mPlanetographicLatitudeInDeg /= val;
  if (IsRangeKind()) {
    // Each range divides by its own number of additions, not by val. With three records of which
    // one has an invalid range here, valid drifts of 4 and 6 give 10 / 2 = 5, while the latitudes
    // are divided by 3.
    for (auto& range : mListDriftsInLongitudeRanges) range.DivBy();
  } else {
    for (int i = 0; i < 6; ++i) mData.SetValue(i, mData.Value(i) / val);
  }
}

bool TClassDriftDataRecord::IsEqually(const TClassDriftDataRecord& rec) const {
  if (rec.mDriftDataTypePrivate != mDriftDataTypePrivate ||
      rec.mGlobalDriftSystemPrivate != mGlobalDriftSystemPrivate ||
      rec.mCurrentDriftSystemPrivate != mCurrentDriftSystemPrivate)
    return false;
  if (!Near(mData.mPlanetocenticLatitudeInDeg, rec.mData.mPlanetocenticLatitudeInDeg) ||
      !Near(mData.mPlanetographicLatitudeInDeg, rec.mData.mPlanetographicLatitudeInDeg))
    return false;
  if (!IsRangeKind()) {
    // All six slots count, whatever they hold, so two global-drift records that differ only in
    // their quality value are not equal.
    for (int i = 0; i < 6; ++i)
      if (!Near(mData.Value(i), rec.mData.Value(i))) return false;
    return true;
  }
  const int32_t count = mData.RangeCount();
  if (count != rec.mData.RangeCount()) return false;
  const auto &a = mListDriftsInLongitudeRanges, &b = rec.mListDriftsInLongitudeRanges;
  // Keeps the loop below inside both lists should a count be larger than its list.
  if (count > 0 && (size_t(count) > a.size() || size_t(count) > b.size())) return false;
  for (int32_t i = 0; i < count; ++i)
    if (!a[size_t(i)].IsEqually(b[size_t(i)])) return false;
  return true;
}

// --- Conversions ---

double TClassDriftDataRecord::VelocityLatitude() const {
  const TPlanet p = mPlanetPrivate;
  // For the four giant planets the wind speed is computed with the planetographic latitude, for
  // other bodies with the planetocentric one. Every velocity this record derives goes through this
  // choice.
  const bool graphic = p == _Jupiter || p == _Saturn || p == _Uranus || p == _Neptune;
  return graphic ? mData.mPlanetographicLatitudeInDeg : mData.mPlanetocenticLatitudeInDeg;
}

double TClassDriftDataRecord::WindSpeed(double drift) const {
  return DriftToWindSpeed(mPlanetPrivate, drift, VelocityLatitude());
}

double TClassDriftDataRecord::GetCorrectedDriftValue(double sourceDrift, int sourceSystem, int destSystem,
                                                     double deltaDriftInDegPerDay) const {
  // Goes from one system to another by way of the rotation period, which does not depend on a
  // system: drift to period in the source system, then period to drift in the destination system.
  const double period = DriftToPeriod(mPlanetPrivate, sourceDrift, sourceSystem);
  // A body without a rate for the system has no period; its drift is then 0.
  const double drift = period == 0.0 ? 0.0 : PeriodToDrift(mPlanetPrivate, period, destSystem);
  // Delta is added after the conversion, so it is in degrees per day of the destination system.
  // Without a period the result is delta alone.
  return drift + deltaDriftInDegPerDay;
}

double TClassDriftDataRecord::GetCorrectedVelocityValue(double sourceDrift, int sourceSystem, int destSystem,
                                                        double deltaDriftInDegPerDay) const {
  return WindSpeed(GetCorrectedDriftValue(sourceDrift, sourceSystem, destSystem, deltaDriftInDegPerDay));
}

// One representative drift for each family: the global drift itself, the middle of minimum and
// maximum, or the mean of the valid ranges. The conversion always starts from the stored
// global-system values.
double TClassDriftDataRecord::GetGlobalDriftInDegPerDayInSystem(int system, double delta) const {
  const int from = mData.mGlobalDriftSystem;
  auto corrected = [&](double drift) { return GetCorrectedDriftValue(drift, from, system, delta); };
  switch (DriftDataFamily(mDriftDataTypePrivate)) {
    case 0: return corrected(mData.Value(1));
    case 1: return (corrected(mData.Value(2)) + corrected(mData.Value(3))) / 2.0;
    case 2: {
      double sum = 0;
      int n = 0;
      // The smaller of count and list size, so that the index stays inside the list.
      const int32_t count = std::min<qint64>(mData.RangeCount(), qint64(mListDriftsInLongitudeRanges.size()));
      for (int32_t i = 0; i < count; ++i) {
        const auto& range = mListDriftsInLongitudeRanges[size_t(i)];
        // Each valid range weighs the same, whatever its width: drifts of 10 and 20 beside an
        // invalid range give 15. Delta is in every summand and so in the mean just once.
        if (range.IsValid()) sum += corrected(range.GetDriftInGlobalSystemInDegPerDay()), ++n;
      }
      return n > 0 ? sum / n : 0.0;
    }
    default: return 0.0;
  }
}

double TClassDriftDataRecord::GetGlobalVelocityInMeterPerSecondInSystem(int system, double delta) const {
  return WindSpeed(GetGlobalDriftInDegPerDayInSystem(system, delta));
}

// The error is returned as stored, without system conversion or delta. The other families hold
// something else in this slot and give 0.0.
double TClassDriftDataRecord::GetGlobalDriftErrorInDegPerDay() const {
  return DriftDataFamily(mDriftDataTypePrivate) == 0 ? mData.Value(2) : 0.0;
}

double TClassDriftDataRecord::GetGlobalVelocityErrorInMeterPerSecond() const {
  return DriftDataFamily(mDriftDataTypePrivate) == 0 ? mData.Value(4) : 0.0;
}

// Minimum and maximum are converted one by one from the global-system slots. For another family
// the result is false and both outputs keep their former values.
bool TClassDriftDataRecord::GetMinMaxDriftInDegPerDayInSystem(int system, double delta, double& minDrift,
                                                              double& maxDrift) const {
  if (DriftDataFamily(mDriftDataTypePrivate) != 1) return false;
  const int from = mData.mGlobalDriftSystem;
  minDrift = GetCorrectedDriftValue(mData.Value(2), from, system, delta);
  maxDrift = GetCorrectedDriftValue(mData.Value(3), from, system, delta);
  return true;
}

bool TClassDriftDataRecord::GetMinMaxDriftInDegPerMonthInSystem(int system, double delta, double& minDrift,
                                                                double& maxDrift) const {
  if (!GetMinMaxDriftInDegPerDayInSystem(system, delta, minDrift, maxDrift)) return false;
  // A month is 30 days here. Delta is still per day and already included: a converted drift of 1.0
  // with delta 0.1 gives 1.1 per day and 33 per month.
  minDrift *= 30.0, maxDrift *= 30.0;
  return true;
}

bool TClassDriftDataRecord::GetMinMaxVelocityInMeterPerSecondInSystem(int system, double delta, double& minVelocity,
                                                                      double& maxVelocity) const {
  // Local drifts keep the caller's outputs untouched when the record has no minimum and maximum.
  double minDrift = 0, maxDrift = 0;
  if (!GetMinMaxDriftInDegPerDayInSystem(system, delta, minDrift, maxDrift)) return false;
  minVelocity = WindSpeed(minDrift), maxVelocity = WindSpeed(maxDrift);
  return true;
}

// Shifts the stored drifts for good, unlike the getters, which apply their delta only to the
// result. Passing the same delta to a getter afterwards would add it twice.
void TClassDriftDataRecord::CorrectDriftValues(double delta) {
  switch (DriftDataFamily(mData.mDriftDataType)) {
    case 0:
      mData.SetValue(0, mData.Value(0) + delta);
      mData.SetValue(1, mData.Value(1) + delta);
      // Taken from slot 1 after its shift. The errors and the quality value in slots 2, 4 and 5 do
      // not change with a constant shift.
      mData.SetValue(3, WindSpeed(mData.Value(1)));
      break;
    case 1:
      // Slots 0 to 3 are all drifts and take the same delta; the velocities in 4 and 5 are then
      // derived from the shifted global pair.
      for (int i = 0; i < 4; ++i) mData.SetValue(i, mData.Value(i) + delta);
      mData.SetValue(4, WindSpeed(mData.Value(2)));
      mData.SetValue(5, WindSpeed(mData.Value(3)));
      break;
    case 2:
      if (mData.RangeCount() > 0)
        for (auto& range : mListDriftsInLongitudeRanges)
          range.CorrectDriftValues(delta, mPlanetPrivate, VelocityLatitude());
      break;
    default: break;
  }
}
