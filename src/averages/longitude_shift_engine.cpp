/*
 * Finds, for each class of observations, the longitude shift that fits it best to a standard
 * class. doIt checks the settings, gathers the records, sorts them by date and has DiscoverClasses
 * number their classes; TShiftSets then takes the whole span and each conjunction period through
 * one TShiftComputation. That object ranks the classes, slides overlapping windows along the dates
 * and picks the trial shift with the least squared scatter about the window means. Results are
 * collected in memory and Save writes the file at the end, so a stopped or failed run leaves an
 * earlier file alone.
 */
#include "averages/longitude_shift_engine.h"

#include "astro/central_meridian_times.h"
#include "astro/planet_constants.h"
#include "averages/selection_input.h"
#include "base/paths.h"
#include "base/text_format.h"
#include "numerics/angles.h"
#include "numerics/clock_time.h"
#include "numerics/image_orientation.h"
#include "records/file_types.h"
#include "records/longitude_shift_files.h"
#include "settings/config.h"
#include "settings/config_error_computation.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kMaxClasses = 1000;
constexpr int kMaxRecordsPerWindow = 10000;
// Leaves room for the finest grid the input check admits: 2 x 15 degrees / 0.01 = 3000 trials.
constexpr int kMaxTrials = 3002;
constexpr double kNoBest = 1e10;

bool SameCode(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The settings of one computation, read once.
struct TShiftSettings {
  double mDistance = 5, mInterval = 20, mStep = 0.1, mMaxShift = 12.5;
  bool mWeighting = false, mCumulation = true, mThreePhases = false;
  int mTrials = 0;
};

// The records of the run in date order, as the computation needs them: date,
// longitude in the modified system, longitude error and class (0: the record
// takes no part).
struct TShiftRecords {
  // The vectors run in parallel by record index. mJD must ascend, because the ranges and windows
  // are cut out by binary search.
  std::vector<double> mJD, mLongitude;
  std::vector<float> mError;
  std::vector<int32_t> mClass;
  size_t Size() const { return mJD.size(); }
  // The first record at or after jd.
  size_t LowerBound(double jd) const { return size_t(std::lower_bound(mJD.begin(), mJD.end(), jd) - mJD.begin()); }
};

// One result of a set, by class.
struct TShiftResult {
  int mClass = 0;
  float mShift = 0;
  // mCount is the number of records in the run's range. mUsed adds up the class's records window
  // by window, so one record counts once per window that used it: with distance 5 and interval 20
  // that can be 8 times.
  int32_t mCount = 0, mUsed = 0;
  bool mStandard = false;
};

enum class TOutcome { kOk, kStopped, kFailed };

// The computation of the data sets over records already classified.
class TShiftComputation {
 public:
  // Settings, records and progress are held by reference and must outlive this object. The vectors
  // by class are one longer than the number of classes because class numbers start at 1, and mY is
  // indexed like the records, not from the start of the run's range.
  TShiftComputation(const TShiftSettings& s, const TShiftRecords& r, int classCount, int standard, double drift,
                    TProgress& progress)
      : mS(s),
        mR(r),
        mClassCount(classCount),
        mStandard(standard),
        mDrift(drift),
        mProgress(progress),
        mCount(size_t(classCount) + 1),
        mAccumulated(size_t(classCount) + 1),
        mRankOf(size_t(classCount) + 1),
        mY(r.Size()),
        mSums(size_t(s.mTrials)),
        mSquares(size_t(s.mTrials)),
        mMeans(size_t(s.mTrials)),
        mOffsets(size_t(s.mTrials)) {
    // Trial k stands for the shift -mMaxShift + k x mStep; the offsets hold the second part, and
    // AddRecord and CloseWindow subtract mMaxShift.
    for (int k = 0; k < s.mTrials; ++k) mOffsets[size_t(k)] = double(k) * s.mStep;
    mValue.reserve(kMaxRecordsPerWindow);
    mWeight.reserve(kMaxRecordsPerWindow);
    mOwn.reserve(kMaxRecordsPerWindow);
  }

  // A new data set: no shifts accumulated yet.
  void BeginSet() { std::fill(mAccumulated.begin(), mAccumulated.end(), 0.0f); }
  // One run over [b, c) with window centres from d until one at or after e.
  // Phase 1 (the last) writes the results.
  TOutcome Run(bool periodRun, double b, double c, double d, double e, int phase, std::vector<TShiftResult>& out);
  TStringID Text() const { return mText; }
  int64_t Updates() const { return mUpdates; }

 private:
  TOutcome Count(double b, double c);
  void Rank();
  double Centre(double d, int w) const { return d + double(w - 1) * mS.mDistance; }
  int LastWindow(double d, double e) const;
  TOutcome WindowRanges(double b, double c, double d, double e);
  TOutcome ShiftOfRank(int l, double b, double c, double d, int phase, std::vector<TShiftResult>& out);
  // The rank whose shift a record carries in the computation of rank l; 0
  // when the record is not used.
  int UsedRank(size_t i, int l) const;
  void AddRecord(float value, float weight, bool own);
  void CloseWindow(int& ownTotal, int& referenceTotal);

  const TShiftSettings& mS;
  const TShiftRecords& mR;
  int mClassCount, mStandard;
  double mDrift;
  TProgress& mProgress;
  TStringID mText = _LastElement;
  int64_t mUpdates = 0;

  std::vector<int32_t> mCount;                 // by class: records in the run's range
  std::vector<float> mAccumulated;             // by class: 100 + shift summed over the phases of the set
  std::vector<int> mRankOf;                    // by class: rank, 0 when not ranked
  std::vector<int> mClassOfRank;               // by rank (1-based)
  std::vector<float> mPhaseShift;              // by rank
  std::vector<int> mFirstWindow, mLastWindow;  // by rank
  std::vector<double> mY;                      // reduced longitudes of the run's range
  size_t mFrom = 0, mTo = 0;                   // the run's range of records
  // One window: the used records and the trial sums.
  std::vector<float> mValue, mWeight;
  std::vector<uint8_t> mOwn;
  int mOwnInWindow = 0, mReferencesInWindow = 0;
  double mTotalWeight = 0;
  std::vector<double> mSums, mSquares, mMeans, mOffsets;
};

// Prepares mFrom, mTo, mY and mCount, on which the later steps of the same run rely. An empty
// range is no failure here: its counts stay 0 and Run then treats the standard class as missing.
TOutcome TShiftComputation::Count(double b, double c) {
  std::fill(mCount.begin(), mCount.end(), 0);
  mFrom = mR.LowerBound(b);
  mTo = mR.LowerBound(c);
  if (mFrom >= mTo) return TOutcome::kOk;
  // Longitudes relative to the drifting line through the range's first record.
  const double jd0 = mR.mJD[mFrom], l0 = mR.mLongitude[mFrom];
  double previous = 0;
  for (size_t i = mFrom; i < mTo; ++i) {
    if ((i & 1023) == 0 && mProgress.Stopped()) return TOutcome::kStopped;
    // With the first record at 350 degrees and a drift of -0.5 per day, a record ten days later at
    // 352 is compared with 345 and gets 7.
    const double y = Mod180(mR.mLongitude[i] - (l0 + mDrift * (mR.mJD[i] - jd0)));
    if (i == mFrom) previous = y;
    // Means are taken on a straight scale, so neighbours on opposite sides of the wrap cannot be
    // averaged: 175 followed by -178 differs by 353 and ends the run. Records of class 0 are
    // tested too, though they are not counted below.
    if (std::fabs(y - previous) > 180.0) {
      mText = _DlgPositionalAverages111;
      return TOutcome::kFailed;
    }
    previous = y;
    mY[i] = y;
    if (mR.mClass[i] > 0) ++mCount[size_t(mR.mClass[i])];
  }
  return TOutcome::kOk;
}

// The standard class gets rank 1 whatever its count; the others follow by falling number of
// records, and equal counts go to the lower class number. With class 2 as standard and counts 40,
// 5, 40, 0 the ranks 1, 2, 3 go to classes 2, 1, 3, and class 4 gets none. Slot 0 of mClassOfRank
// is padding.
void TShiftComputation::Rank() {
  std::fill(mRankOf.begin(), mRankOf.end(), 0);
  mClassOfRank.assign(2, mStandard);
  mRankOf[size_t(mStandard)] = 1;
  for (int round = 1; round < mClassCount; ++round) {
    int best = 0;
    for (int k = 1; k <= mClassCount; ++k)
      if (mRankOf[size_t(k)] == 0 && mCount[size_t(k)] > 0 && (best == 0 || mCount[size_t(k)] > mCount[size_t(best)]))
        best = k;
    if (best == 0) break;
    mRankOf[size_t(best)] = int(mClassOfRank.size());
    mClassOfRank.push_back(best);
  }
}

// Counts windows from 1 up to the first whose centre is at or after e: centres 0, 5, 10, 15 for d
// = 0, e = 12 and distance 5 give 4. The result is at least 1. The loop ends because CheckGrid has
// refused distances below one day.
int TShiftComputation::LastWindow(double d, double e) const {
  int w = 1;
  while (Centre(d, w) < e) ++w;
  return w;
}

// Notes the first and last window in which each rank has records, so that ShiftOfRank can pass
// over the windows before and after. A window reaches mInterval to both sides of its centre,
// clipped to the run's range; its end is exclusive.
TOutcome TShiftComputation::WindowRanges(double b, double c, double d, double e) {
  const int ranks = int(mClassOfRank.size()) - 1;
  mFirstWindow.assign(size_t(ranks) + 1, 0);
  mLastWindow.assign(size_t(ranks) + 1, 0);
  const int last = LastWindow(d, e);
  for (int w = 1; w <= last; ++w) {
    if (mProgress.Stopped()) return TOutcome::kStopped;
    const double centre = Centre(d, w);
    const double end = std::min(centre + mS.mInterval, c);
    for (size_t i = mR.LowerBound(std::max(centre - mS.mInterval, b)); i < mTo && mR.mJD[i] < end; ++i) {
      const int rank = mR.mClass[i] > 0 ? mRankOf[size_t(mR.mClass[i])] : 0;
      // Rank 1 is the fixed reference and is never shifted, so it needs no window range.
      if (rank < 2) continue;
      if (mFirstWindow[size_t(rank)] == 0) mFirstWindow[size_t(rank)] = w;
      mLastWindow[size_t(rank)] = w;
    }
  }
  for (int rank = 2; rank <= ranks; ++rank) {
    // A class whose records fall into no window still gets window 1, where ShiftOfRank finds no
    // record of its own and marks it as having no shift.
    if (mFirstWindow[size_t(rank)] == 0) mFirstWindow[size_t(rank)] = mLastWindow[size_t(rank)] = 1;
    mProgress.Step();
  }
  return TOutcome::kOk;
}

int TShiftComputation::UsedRank(size_t i, int l) const {
  const int rank = mR.mClass[i] > 0 ? mRankOf[size_t(mR.mClass[i])] : 0;
  if (rank < 1) return 0;
  // With cumulation, the classes already placed join the reference: rank 4 is compared with ranks
  // 1, 2 and 3. Without it, rank 4 is compared with rank 1 alone.
  if (mS.mCumulation) return rank <= l ? rank : 0;
  return rank == 1 || rank == l ? rank : 0;
}

// Adds one record to the weighted sums of the open window. A record of the class being placed
// moves with the trial, so it adds a different amount to each sum; a reference record adds the
// same amount to all of them. The record is also stored, because its deviation can be taken only
// once the window's means are known.
void TShiftComputation::AddRecord(float value, float weight, bool own) {
  mValue.push_back(value);
  mWeight.push_back(weight);
  mOwn.push_back(own ? 1 : 0);
  mTotalWeight += weight;
  const size_t n = mSums.size();
  double* sums = mSums.data();
  const double w = weight;
  if (own) {
    const double shifted = double(value) - mS.mMaxShift;
    const double* offsets = mOffsets.data();
    for (size_t k = 0; k < n; ++k) sums[k] += w * (shifted + offsets[k]);
  } else {
    const double wv = w * double(value);
    for (size_t k = 0; k < n; ++k) sums[k] += wv;
  }
  mUpdates += int64_t(n);
}

// Adds the window's squared deviations from its trial means when it held
// records of both sides.
void TShiftComputation::CloseWindow(int& ownTotal, int& referenceTotal) {
  // With one side alone, moving the class would move the mean along or change nothing, so the
  // scatter would not depend on the trial.
  if (mOwnInWindow < 1 || mReferencesInWindow < 1) return;
  const size_t n = mSums.size();
  double* means = mMeans.data();
  double* squares = mSquares.data();
  const double* offsets = mOffsets.data();
  // For a reference at 2 and an own record at 5, both of weight 1, the trial -3 gives the mean 2
  // and squares of 0, while the trial 0 gives the mean 3.5 and 2 x 1.5 x 1.5 = 4.5. The trial -3
  // wins. The squares add up over the windows of one rank.
  for (size_t k = 0; k < n; ++k) means[k] = mSums[k] / mTotalWeight;
  for (size_t r = 0; r < mValue.size(); ++r) {
    const double w = mWeight[r];
    if (mOwn[r]) {
      const double shifted = double(mValue[r]) - mS.mMaxShift;
      for (size_t k = 0; k < n; ++k) {
        const double dv = shifted + offsets[k] - means[k];
        squares[k] += w * (dv * dv);
      }
    } else {
      const double v = mValue[r];
      for (size_t k = 0; k < n; ++k) {
        const double dv = v - means[k];
        squares[k] += w * (dv * dv);
      }
    }
  }
  mUpdates += int64_t(n) * int64_t(mValue.size());
  ownTotal += mOwnInWindow;
  referenceTotal += mReferencesInWindow;
}

// Finds the shift of rank l in one phase. It adds up the squares of the rank's windows, takes the
// trial with the lowest sum and leaves the shift in mPhaseShift for the ranks after it. The
// class's own entry is set to 0 first, so its records enter unshifted and pass the test against
// none.
TOutcome TShiftComputation::ShiftOfRank(int l, double b, double c, double d, int phase,
                                        std::vector<TShiftResult>& out) {
  std::fill(mSquares.begin(), mSquares.end(), 0.0);
  mPhaseShift[size_t(l)] = 0.0f;
  // Lies between real shifts and the mark for "no shift". With a maximum of 12.5, real shifts
  // start at -12.5, the mark is -14.5 and this limit is -13.5, so a class that could not be placed
  // is kept out of the reference.
  const float none = float(-mS.mMaxShift - 1.0);
  int ownTotal = 0, referenceTotal = 0;
  for (int w = mFirstWindow[size_t(l)]; w <= mLastWindow[size_t(l)]; ++w) {
    if (mProgress.Stopped()) return TOutcome::kStopped;
    std::fill(mSums.begin(), mSums.end(), 0.0);
    mValue.clear(), mWeight.clear(), mOwn.clear();
    mTotalWeight = 0, mOwnInWindow = 0, mReferencesInWindow = 0;
    const double centre = Centre(d, w);
    const double end = std::min(centre + mS.mInterval, c);
    for (size_t i = mR.LowerBound(std::max(centre - mS.mInterval, b)); i < mTo && mR.mJD[i] < end; ++i) {
      const int h = UsedRank(i, l);
      if (h == 0 || mPhaseShift[size_t(h)] < none) continue;
      if (int(mValue.size()) >= kMaxRecordsPerWindow) {
        mText = _LogErrorComputation12;
        return TOutcome::kFailed;
      }
      const bool own = h == l;
      ++(own ? mOwnInWindow : mReferencesInWindow);
      double error = mR.mError[i];
      // An error below 0.01 counts as missing and is taken as 1.2 degrees, a weight of 1 / 1.44 =
      // 0.69; an error of 0.5 weighs 4. Without weighting each record weighs 1.
      if (error < 0.01) error = 1.2;
      if (!mS.mWeighting) error = 1.0;
      AddRecord(float(mY[i] + mPhaseShift[size_t(h)]), float(1.0 / (error * error)), own);
    }
    CloseWindow(ownTotal, referenceTotal);
  }
  const int cls = mClassOfRank[size_t(l)];
  int best = -1;
  // Needs at least one window that held both sides. The strict comparison gives equal sums to the
  // lower trial, that is to the more negative shift.
  if (ownTotal >= 1 && referenceTotal >= 1) {
    double lowest = kNoBest;
    for (int k = 0; k < mS.mTrials; ++k)
      if (mSquares[size_t(k)] < lowest) lowest = mSquares[size_t(k)], best = k;
  }
  if (best < 0) {
    // No shift in this phase (also when no trial came below the start value).
    mPhaseShift[size_t(l)] = float(-mS.mMaxShift - 2.0);
  } else {
    const double s = -mS.mMaxShift + double(best) * mS.mStep;
    // The added 100 lets DecodeAccumulatedShift tell from the sum how many phases found a shift. A
    // phase without one adds nothing.
    mAccumulated[size_t(cls)] += float(s + 100.0);
    mPhaseShift[size_t(l)] = float(s);
  }
  // One result per class leaves the set, after its last phase: the shift is the mean over the
  // phases, whereas ownTotal counts the records of this last phase alone.
  if (phase == 1)
    out.push_back(
        {cls, float(DecodeAccumulatedShift(mAccumulated[size_t(cls)])), mCount[size_t(cls)], ownTotal, false});
  mProgress.Step();
  return TOutcome::kOk;
}

// The order is fixed: Count supplies the numbers Rank sorts by, Rank the ranks WindowRanges looks
// up, and the ranks are then placed in ascending order because a later one may use the shifts of
// earlier ones as its reference.
TOutcome TShiftComputation::Run(bool periodRun, double b, double c, double d, double e, int phase,
                                std::vector<TShiftResult>& out) {
  if (const TOutcome counted = Count(b, c); counted != TOutcome::kOk) return counted;
  Rank();
  if (mCount[size_t(mStandard)] == 0) {
    // Set for a conjunction period too, but doIt looks at the text only when the outcome is not
    // kOk.
    mText = _LogErrorComputation11;
    // A conjunction period without the standard class keeps an empty set.
    return periodRun ? TOutcome::kOk : TOutcome::kFailed;
  }
  if (phase == 1) out.push_back({mStandard, 0.0f, mCount[size_t(mStandard)], 0, true});
  const int ranks = int(mClassOfRank.size()) - 1;
  if (ranks == 1) return TOutcome::kOk;
  mProgress.Step();
  if (const TOutcome ranged = WindowRanges(b, c, d, e); ranged != TOutcome::kOk) return ranged;
  // Cleared for each phase, so a phase builds on its own shifts only; mAccumulated carries the sum
  // from phase to phase.
  mPhaseShift.assign(size_t(ranks) + 1, 0.0f);
  for (int l = 2; l <= ranks; ++l)
    if (const TOutcome o = ShiftOfRank(l, b, c, d, phase, out); o != TOutcome::kOk) return o;
  return TOutcome::kOk;
}

// ---- Classes of the records ----

struct TClassRules {
  QString mAllMeasurements;  // the code standing for all image measurements
  QString mStandardCode;
  uint8_t mStandardOrientation = _NAV;
  bool mAllAreStandard = false, mAllAsOneClass = false, mIgnoreWithoutOrientation = false;
};

// The class key of a record; false when the record takes no part.
bool MakeClassKey(const TClassObjectPositionSelection& r, const TClassRules& rules, TClassKey& key) {
  // Cut to 16 characters like the codes in TClassRules, since a longer code could not match the
  // standard's.
  key.mCode = r.GetObserverCode().toUpper().left(16);
  if (r.Selection().mSelectionRecordType == _CentralMeridianTimingRecord) {
    key.mOrientation = r.TimingSource().mOrientation;
    key.mKind = _ftTaliskorCmt;
    if (key.mOrientation == _IR) return false;
    // When timings without an orientation are to be ignored, they still take part if they form the
    // standard class itself, which the settings express by the orientation _IR.
    if (key.mOrientation == _NAV && rules.mIgnoreWithoutOrientation)
      return rules.mStandardOrientation == _IR && SameCode(key.mCode, rules.mStandardCode);
    return true;
  }
  key.mOrientation = _NAV;
  key.mKind = _ftTaliskorMea;
  // Image measurements are either merged under one common code or keep the observer's. When they
  // are merged as a class beside the standard, those with the standard's own code are spared if
  // its orientation is _NAV; otherwise the standard class would vanish into the common one.
  if (rules.mAllAreStandard)
    key.mCode = rules.mAllMeasurements;
  else if (rules.mAllAsOneClass && !(rules.mStandardOrientation == _NAV && SameCode(key.mCode, rules.mStandardCode)))
    key.mCode = rules.mAllMeasurements;
  return true;
}

// Must yield the very key MakeClassKey gives the standard's records, or DiscoverClasses finds no
// standard class. Orientations up to _IR mean timings, higher ones image measurements. The case of
// the code does not matter, as ClassKeysEqual ignores it.
TClassKey StandardKey(const TClassRules& rules) {
  if (rules.mAllAreStandard) return {rules.mAllMeasurements, _NAV, _ftTaliskorMea};
  const uint8_t o = rules.mStandardOrientation;
  // "IR" stands for the timings without an orientation.
  const uint8_t orientation = o == _IR ? uint8_t(_NAV) : o;
  return {rules.mStandardCode.left(16), orientation, uint8_t(o <= _IR ? _ftTaliskorCmt : _ftTaliskorMea)};
}

// Numbers the classes in the order the records first show them; false with
// text set when there are too many or none is the standard class.
bool DiscoverClasses(const TAveragesInput& input, const TClassRules& rules, int system, TShiftRecords& records,
                     std::vector<TClassKey>& classes, int& standard, TStringID& text) {
  const TClassKey standardKey = StandardKey(rules);
  standard = 0;
  const size_t n = input.size();
  records.mJD.resize(n), records.mLongitude.resize(n), records.mError.resize(n), records.mClass.resize(n);
  TClassKey key;
  int last = 0;  // records of one class often follow each other
  for (size_t i = 0; i < n; ++i) {
    const TClassObjectPositionSelection& r = input[i];
    records.mJD[i] = r.GetJulianDate();
    records.mLongitude[i] = r.GetLongitudeInSystem(system, true);
    records.mError[i] = r.mData.mErrLong;
    // A record that takes no part keeps its date and longitude, and can still be the first record
    // from which Count measures.
    records.mClass[i] = 0;
    if (!MakeClassKey(r, rules, key)) continue;
    int found = last > 0 && ClassKeysEqual(classes[size_t(last - 1)], key) ? last : 0;
    for (size_t k = 0; k < classes.size() && found == 0; ++k)
      if (ClassKeysEqual(classes[k], key)) found = int(k) + 1;
    if (found == 0) {
      if (int(classes.size()) >= kMaxClasses) {
        text = _LogErrorComputation14;
        return false;
      }
      classes.push_back(key);
      found = int(classes.size());
      // Testing a class when it is first entered is enough, because a key enters the list once.
      if (ClassKeysEqual(key, standardKey)) standard = found;
    }
    records.mClass[i] = found;
    last = found;
  }
  if (standard == 0) {
    text = _LogErrorComputation15;
    return false;
  }
  return true;
}

// ---- The data file ----

void AppendResults(TClassErrorDataSet& set, TPlanet planet, const std::vector<TShiftResult>& results,
                   const std::vector<TClassKey>& classes) {
  for (const TShiftResult& r : results) {
    auto data = std::make_unique<TClassErrorData>(planet);
    const TClassKey& key = classes[size_t(r.mClass - 1)];
    data->mData.mCode.SetText(key.mCode);
    data->mData.mType = key.mKind;
    data->mData.mOrientation = key.mOrientation;
    data->mData.mLongitudinalShift = r.mShift;
    data->mData.mNumberOfObservations = r.mCount;
    data->mData.mNumberOfAllObservations = r.mStandard ? 0 : r.mUsed;
    data->mData.mIsStandardClass = r.mStandard ? 1 : 0;
    set.mErrorDataList.push_back(std::move(data));
  }
}

TErrorReportContext ReportContext(const TClassConfig& config, TPlanet planet, const TClassConfigErrorComputation& s) {
  const TConfigData& data = config.Data(planet);
  const TErrorComputationSettings& d = s.mData;
  TErrorReportContext c;
  // These functions hold a reference to config, so the context must not outlive it.
  c.text = [&config](TStringID id) { return config.GetIDString(id); };
  c.planetName = [&config](TPlanet p) { return config.PlanetName(p); };
  c.dateText = [&config](double jd) { return config.GetDatumStr(jd); };
  c.programName = kProductName;
  c.programVersion = TClassConfig::GetApplicationVersionString();
  c.nowText = config.JD2Dat(JDNowLocal(), true);
  c.settingsFileName =
      ResolveStoredPathAgainst(config.GetDataPath(planet), data.mErrorComputationSettingsFileNameRelativ_WIDE);
  c.standardClass = d.mStandardClass;
  c.standardClassOrientation = d.mStandardClassOrie;
  c.allMeasurementsAreStandardClass = d.mAllMeasurementsAreStandardClass;
  c.modification = s.mModData.mData;
  c.driftPerMonth = data.mDriftUnit == _DegreePerMonth;
  c.distanceInDays = d.mDistanceInDays, c.intervalInDays = d.mIntervalInDays;
  c.stepInDeg = d.mStepInDeg, c.maxShiftInDeg = d.mMaxShiftInDeg;
  c.withWeightiness = d.mWithWeightiness, c.withCulmination = d.mWithCulmination;
  c.withThreePhasesMeans = d.mWithThreePhasesMeans;
  c.allMeasurementsAsOneClass = d.mAllMeasurementsAsOneClass;
  c.ignoreCmtWithoutOrientation = s.mData2.mIgnoreCmtWithoutOrie;
  c.selectionsFolder = ResolveStoredPathAgainst(config.GetDataPath(planet), s.mSelectionsFilesDirRelativ_WIDE);
  c.usedSelectionFiles = s.getUsedSelectionsFileNames();
  return c;
}

// The text refusing a grid that cannot be computed; _LastElement when it can.
TStringID CheckGrid(const TErrorComputationSettings& d) {
  // A distance below a day would never let the windows reach the end.
  if (!(d.mDistanceInDays >= 1.0) || !std::isfinite(d.mDistanceInDays)) return _DlgErrorComputation30;
  // The negated comparison refuses a value that is not a number as well; infinity needs the second
  // test.
  if (!(d.mIntervalInDays >= 0.0) || !std::isfinite(d.mIntervalInDays)) return _DlgErrorComputation31;
  // The decoding of the phases' sum needs shifts well below 50 degrees.
  if (!(d.mMaxShiftInDeg > 0.0 && d.mMaxShiftInDeg <= 15.0)) return _DlgErrorComputation33;
  // The sign of the step is tested first because the number of trials is found by dividing by it.
  const int n = d.mStepInDeg > 0.0 ? NumberOfTrialShifts(d.mMaxShiftInDeg, d.mStepInDeg) : 0;
  if (n < 1 || n > kMaxTrials) return _DlgErrorComputation32;
  return _LastElement;
}

TAveragesResult Failed(TStringID text, TAveragesResult result) {
  result.mStatus = TAveragesResult::kFailed;
  result.mText = text;
  return result;
}

TAveragesResult Ended(TOutcome outcome, TStringID text, TAveragesResult result) {
  if (outcome == TOutcome::kFailed) return Failed(text, result);
  result.mStatus = TAveragesResult::kStopped;
  return result;
}

// The periods from one conjunction to the next, from the one at or before
// the first record until one ends at or after the last; none for a body
// without conjunction dates.
std::vector<std::pair<double, double>> ConjunctionPeriods(TPlanet planet, double minJD, double maxJD, double& conj0) {
  std::vector<std::pair<double, double>> periods;
  conj0 = minJD;
  const double p = PlanetSynodicPeriod[planet];
  // Without conjunctions conj0 becomes the first record's date, which still gives the whole-span
  // computation a start for its windows.
  if (p <= 0.0 || !NearestConjunction(planet, minJD, conj0)) {
    conj0 = minJD;
    return periods;
  }
  // The nearest conjunction may lie after the first record; then the search moves back one synodic
  // period. With conjunctions at 100, 500 and 900, a period of 400 and records from 350 to 600,
  // the search near 350 finds 500, the one near -50 finds 100, and the periods are 100..500 and
  // 500..900.
  if (conj0 > minJD && !NearestConjunction(planet, minJD - p, conj0)) {
    conj0 = minJD;
    return periods;
  }
  for (double s = conj0;;) {
    double s2 = s;
    // A date that does not advance would repeat for ever, so it ends the list; periods already
    // found are kept.
    if (!NearestConjunction(planet, s + p, s2) || s2 <= s) break;
    periods.emplace_back(s, s2);
    if (s2 >= maxJD) break;
    s = s2;
  }
  return periods;
}

TClassRules RulesOf(const TClassConfig& config, const TClassConfigErrorComputation& s) {
  TClassRules rules;
  rules.mAllMeasurements = config.GetIDString(_DlgErrorComputation39).left(16);
  rules.mStandardCode = s.mData.mStandardClass.left(16);
  rules.mStandardOrientation = s.mData.mStandardClassOrie;
  rules.mAllAreStandard = s.mData.mAllMeasurementsAreStandardClass;
  rules.mAllAsOneClass = s.mData.mAllMeasurementsAsOneClass;
  rules.mIgnoreWithoutOrientation = s.mData2.mIgnoreCmtWithoutOrie;
  return rules;
}

TShiftSettings SettingsOf(const TErrorComputationSettings& d) {
  // Filled by position: the order must follow the fields of TShiftSettings.
  return {d.mDistanceInDays,
          d.mIntervalInDays,
          d.mStepInDeg,
          d.mMaxShiftInDeg,
          d.mWithWeightiness,
          d.mWithCulmination,
          d.mWithThreePhasesMeans,
          NumberOfTrialShifts(d.mMaxShiftInDeg, d.mStepInDeg)};
}

// The data sets of a computation: the whole span, then every conjunction
// period, each computed in one or three phases.
class TShiftSets {
 public:
  TShiftSets(const TClassConfig& config, TPlanet planet, const TShiftSettings& settings, const TShiftRecords& records,
             const std::vector<TClassKey>& classes, TProgress& progress)
      : mSettings(settings), mConfig(config), mPlanet(planet), mClasses(classes) {
    // Needs at least one record, in date order; doIt has made sure of both.
    mMinJD = records.mJD.front(), mMaxJD = records.mJD.back();
    mPeriods = ConjunctionPeriods(planet, mMinJD, mMaxJD, mConj0);
    const int phases = settings.mThreePhases ? 3 : 1;
    // Each run takes one step of its own and two per class other than the standard: 4 classes, 2
    // periods and 3 phases give 3 x 3 x 7 + 2 = 65. Classes absent from a period take no steps, so
    // the count may stay below this until Save sets it to the end.
    progress.SetMaximum(int64_t(phases) * int64_t(mPeriods.size() + 1) * (2 * (int64_t(classes.size()) - 1) + 1) + 2);
    progress.SetPosition(1);
  }
  bool HasPeriods() const { return !mPeriods.empty(); }
  TOutcome Compute(TShiftComputation& computation, TClassErrorDataFile& file) const;

  // TShiftComputation keeps a reference to this member, so the sets must outlive the computation.
  const TShiftSettings mSettings;

 private:
  TOutcome ComputeSet(TShiftComputation& computation, TClassErrorDataFile& file, const QString& name, bool periodRun,
                      double b, double c, double d, double e) const;
  QString Date(double jd) const { return mConfig.GetDatumStr(jd); }

  const TClassConfig& mConfig;
  TPlanet mPlanet;
  const std::vector<TClassKey>& mClasses;
  double mMinJD = 0, mMaxJD = 0, mConj0 = 0;
  std::vector<std::pair<double, double>> mPeriods;
};

TOutcome TShiftSets::ComputeSet(TShiftComputation& computation, TClassErrorDataFile& file, const QString& name,
                                bool periodRun, double b, double c, double d, double e) const {
  auto set = std::make_unique<TClassErrorDataSet>(mPlanet);
  set->mName = name;
  set->mData.mMinJD = b, set->mData.mMaxJD = c, set->mData.mIsGlobalComputation = periodRun ? 0 : 1;
  computation.BeginSet();
  std::vector<TShiftResult> results;
  const int q = ThreePhaseOffsetInDays(mSettings.mDistance);
  // Three phases run as -1, 0, 1 with the window centres moved by q days each time; a single phase
  // runs as 1 without an offset. Either way the last phase is 1, the one in which Run hands out
  // results. BeginSet comes before the loop so that the shifts of the phases add up.
  for (int phase = mSettings.mThreePhases ? -1 : 1; phase <= 1; ++phase) {
    const double first = d + (mSettings.mThreePhases ? phase * q : 0);
    if (const TOutcome o = computation.Run(periodRun, b, c, first, e, phase, results); o != TOutcome::kOk) return o;
  }
  AppendResults(*set, mPlanet, results, mClasses);
  file.mErrorDataSetList.push_back(std::move(set));
  return TOutcome::kOk;
}

TOutcome TShiftSets::Compute(TShiftComputation& computation, TClassErrorDataFile& file) const {
  const double interval = mSettings.mInterval;
  // The range is widened by 0.01 day because its end is exclusive and the last record would
  // otherwise drop out. The first centre lies one interval after the conjunction, so that, apart
  // from a phase offset, the first window opens exactly there.
  TOutcome outcome = ComputeSet(
      computation, file,
      mConfig.GetIDString(_LogErrorComputation16) + Date(mMinJD - 0.01) + QStringLiteral(" ... ") + Date(mMaxJD + 0.01),
      false, mMinJD - 0.01, mMaxJD + 0.01, mConj0 + interval, mMaxJD + interval);
  for (size_t k = 0; k < mPeriods.size() && outcome == TOutcome::kOk; ++k) {
    const auto [from, to] = mPeriods[k];
    outcome = ComputeSet(computation, file,
                         mConfig.GetIDString(_LogErrorComputation17) + Date(from) + QStringLiteral(" ... ") + Date(to),
                         true, from, to, from + interval, to);
  }
  return outcome;
}

}  // namespace

bool ClassKeysEqual(const TClassKey& a, const TClassKey& b) {
  return a.mOrientation == b.mOrientation && a.mKind == b.mKind && SameCode(a.mCode, b.mCode);
}

// The fraction is cut off: 2 x 12.5 / 0.1 gives 250 trials, numbered from 0, so they run from
// -12.5 to 12.4. The step must not be 0.
int NumberOfTrialShifts(double maxShift, double step) { return int(2.0 * maxShift / step); }

// About two thirds of the distance, which spreads the three sets of centres between each other:
// distance 3 gives 2, and centres moved by -2, 0 and 2 days fall on different days of the 3-day
// grid.
int ThreePhaseOffsetInDays(double distanceInDays) { return int(std::nearbyint(2.0 * distanceInDays)) / 3; }

// Undoes the 100 added per phase and returns the mean shift. Shifts of at most 15 degrees keep the
// sums apart: one phase gives 85..115, two 170..230, three 255..345. Thus 2, 3 and 4 add up to 309
// and give 3, while 2 and 3 alone give 205 and 2.5. A sum of 0, no phase with a shift, gives -100.
double DecodeAccumulatedShift(float accumulated) {
  double v = accumulated;
  if (v <= 50.0) return -100.0;
  if (v > 250.0) v = (v - 300.0) / 3.0;
  if (v > 150.0 && v < 250.0) v = (v - 200.0) / 2.0;
  if (v > 50.0 && v < 150.0) v = v - 100.0;
  return v;
}

TClassErrorComputation::TClassErrorComputation(const TClassConfig& config)
    : mConfig(config), mSelModData(config.mGlobalData.mApplicationPlanet) {}

TAveragesResult TClassErrorComputation::doIt(bool overwriteOutputFiles, TProgress& progress) {
  TAveragesResult result;
  mTrialUpdates = 0;
  if (progress.Stopped()) return Ended(TOutcome::kStopped, _LastElement, result);
  const TPlanet planet = mConfig.mGlobalData.mApplicationPlanet;
  if (!IsRealPlanet(planet)) return Failed(_DlgErrorComputation95, result);
  const TClassConfigErrorComputation& s = *mConfig.Data(planet).mErrorComputationConfig;
  const QStringList names = s.getUsedSelectionsFileNames();
  if (names.isEmpty()) return Failed(_DlgAveragesNoSelectionFiles, result);
  if (const TStringID refused = CheckGrid(s.mData); refused != _LastElement) return Failed(refused, result);
  mSelModData.CopyData(s.mModData);
  const TObjectPositionModificationData& m = mSelModData.mData;

  const QString dataPath = mConfig.GetDataPath();
  result.mFileName = ResolveStoredPathAgainst(dataPath, s.mErrorComputationFileRelativ_WIDE);
  // Only the current format holds several sets and the report.
  if (GetFileTypeFromFileName(result.mFileName) != _ftTaliskorWed) return Failed(_DlgErrorComputationWedOnly, result);
  // Asked before the records are read, so the caller can put the question and call again with
  // overwriting allowed at little cost.
  if (QFileInfo::exists(result.mFileName) && !overwriteOutputFiles) {
    result.mStatus = TAveragesResult::kOverwriteQuestion;
    return result;
  }

  progress.SetMaximum(names.size() + 2);
  progress.SetPosition(0);
  TAveragesInput input;
  if (!GatherSelectionRecords(planet, ResolveStoredPathAgainst(dataPath, s.mSelectionsFilesDirRelativ_WIDE), names, m,
                              progress, input, result, [this](TStringID id) { return mConfig.GetIDString(id); }))
    return Ended(TOutcome::kStopped, _LastElement, result);
  result.mNumberOfRecords = int(input.size());
  if (input.size() < 10) return Failed(_LogErrorComputation13, result);
  // Must come before DiscoverClasses, which copies the dates in this order for the binary searches
  // and numbers the classes by first appearance.
  SortByDate(input);

  TShiftRecords records;
  std::vector<TClassKey> classes;
  int standard = 0;
  TStringID text = _LastElement;
  const int system = m.mModSystem >= 1 && m.mModSystem <= 3 ? m.mModSystem : 1;
  if (!DiscoverClasses(input, RulesOf(mConfig, s), system, records, classes, standard, text)) {
    if (text == _LogErrorComputation14) result.mTextValues << QString::number(kMaxClasses);
    return Failed(text, result);
  }
  // Frees the full records; the computation needs just the values copied into records.
  input = TAveragesInput();

  TClassErrorDataFile file(planet, result.mFileName);
  TShiftSets sets(mConfig, planet, SettingsOf(s.mData), records, classes, progress);
  TShiftComputation computation(sets.mSettings, records, int(classes.size()), standard, m.mModDriftDegPerDay, progress);
  const TOutcome outcome = sets.Compute(computation, file);
  mTrialUpdates = computation.Updates();
  if (outcome != TOutcome::kOk) {
    if (computation.Text() == _LogErrorComputation12) result.mTextValues << QString::number(kMaxRecordsPerWindow);
    return Ended(outcome, computation.Text(), result);
  }
  file.GenerateLogData(ReportContext(mConfig, planet, s));
  if (!sets.HasPeriods())
    file.mLogData += QStringLiteral("\r\n") + mConfig.GetIDString(_LogErrorComputationNoConjunctions);
  for (const QString& message : InputFilesReport(result, [this](TStringID id) { return mConfig.GetIDString(id); }))
    file.mLogData += QStringLiteral("\r\n") + QString(message).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  file.RemoveAllInvalidErrorData();
  return Save(file, progress, result);
}

TAveragesResult TClassErrorComputation::Save(const TClassErrorDataFile& file, TProgress& progress,
                                             TAveragesResult result) const {
  // The hook, when set, runs before the last look at the stop request; if it returns false, the
  // run ends as a failed write even when a stop was asked for.
  const bool failedBefore = mBeforeReplace && !mBeforeReplace();
  if (!failedBefore && progress.Stopped()) return Ended(TOutcome::kStopped, _LastElement, result);
  // Written through a temporary file in the same folder: a failure keeps the earlier file.
  if (failedBefore || !file.SaveData(result.mFileName)) return Failed(_DlgErrorComputationNotWritten, result);
  QString edd = result.mFileName;
  // Comes after the successful save, so a failed one leaves the .edd file of the same name in
  // place too.
  if (SetFileExt(edd, QStringLiteral("edd")) && QFileInfo::exists(edd)) QFile::remove(edd);
  result.mStatus = TAveragesResult::kDone;
  progress.SetPosition(progress.Maximum());
  return result;
}
