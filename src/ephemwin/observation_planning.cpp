/*
 * Finds the minutes at which a drifting feature crosses a planet's central meridian and lists them
 * as text lines. ListPlanningTransits writes the heading and passes a line formatter to
 * FindPlanningTransits, which runs a TTransitSearch. The search takes coarse samples to bracket
 * the crossings, refines each on whole minutes and reports the minutes within the tolerance; a
 * feature that hardly moves against the meridian is checked minute by minute instead. Minutes are
 * counted from the start of the period, and the samples come from SamplePlanning, which computes a
 * full ephemeris record, so the search is built to need few of them.
 */
#include "ephemwin/observation_planning.h"

#include "astro/ephemeris_engine.h"
#include "astro/ephemeris_parameter.h"
#include "astro/planet_constants.h"
#include "base/paths.h"
#include "base/system_helpers.h"
#include "ephemwin/value_format.h"
#include "numerics/angles.h"
#include "numerics/clock_time.h"
#include "settings/config.h"
#include "settings/config_observational_planning.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

TPlanningInput TPlanningInput::From(const TClassConfigObservationalPlanning& settings) {
  TPlanningInput in;
  in.mPlanet = settings.GetPlanet();
  const auto& mod = settings.mModData.mData;
  in.mSystem = mod.mModSystem;
  in.mL0Deg = mod.mModLongNull;
  in.mDriftDegPerDay = mod.mModDriftDegPerDay;
  in.mJDRef = mod.mModJDNull;
  in.mJDFrom = mod.mSelJDFrom;
  in.mJDTo = mod.mSelJDTo;
  in.mOnlyIfVisible = settings.mData.mOnlyIfPlanetVisible;
  in.mGLongDeg = settings.mData.mGLongDeg;
  in.mGLatDeg = settings.mData.mGLatDeg;
  return in;
}

double PlanningSystemRate(TPlanet planet, int system) { return SystemRotationRate(int(planet), system); }

// Half the angle the system turns in one minute: 864 degrees a day are 0.6 a minute, so the
// tolerance is 0.3. A transit between two minutes thus falls within reach of the nearer one.
double PlanningTolerance(TPlanet planet, int system) { return std::fabs(PlanningSystemRate(planet, system)) / 2880.0; }

int64_t PlanningMinuteCount(double jdFrom, double jdTo) {
  // Written as a negation so that a NaN bound also gives an empty period.
  if (!(jdTo > jdFrom)) return 0;
  // The rounded guess is then moved until minute n - 1 lies before jdTo and minute n does not, so
  // the end of the period is excluded.
  int64_t n = int64_t(std::llround((jdTo - jdFrom) * 1440.0));
  while (n > 0 && !(PlanningMinuteJD(jdFrom, n - 1) < jdTo)) --n;
  while (PlanningMinuteJD(jdFrom, n) < jdTo) ++n;
  return n;
}

TPlanningSample SamplePlanning(const TPlanningInput& in, double jd) {
  TPlanningSample s;
  TClassEphem ephem(in.mPlanet, jd, in.mGLongDeg, in.mGLatDeg, _PlanetEarth, false);
  const TClassEphemeridenParameter& p = *ephem.mParameter;
  // Callers must test mValid before using the angles of a sample.
  if (!p.mPlanetenEphemeridenGueltig) return s;
  s.mValid = true;
  // A system other than 2 or 3 falls back to the first longitude.
  s.mCMDeg = in.mSystem == 3 ? p.mL3Deg : in.mSystem == 2 ? p.mL2Deg : p.mL1Deg;
  const double feature = Mod360(in.mL0Deg + in.mDriftDegPerDay * (jd - in.mJDRef));
  // The search reads this as a signed distance from the meridian, with 0 at the transit.
  s.mDiffDeg = Mod180(s.mCMDeg - feature);
  s.mAltitudeDeg = p.mJuhoDeg;
  // True as well when visibility is not asked for, so Emit needs only this one flag.
  s.mVisible = !in.mOnlyIfVisible || ephem.IsVisible();
  return s;
}

namespace {

// The search state of one run: samples of minutes are kept while a transit is
// examined, so the nearest minute and its neighbours cost one record each.
class TTransitSearch {
 public:
  TTransitSearch(const TPlanningInput& in, TProgress& progress,
                 const std::function<void(const TPlanningTransit&)>& onTransit, int64_t* records)
      : mIn(in), mProgress(progress), mOnTransit(onTransit), mRecords(records) {
    mTolerance = PlanningTolerance(in.mPlanet, in.mSystem);
    mMinutes = PlanningMinuteCount(in.mJDFrom, in.mJDTo);
  }

  TPlanningOutcome Run();

 private:
  TPlanningSample At(double jd) {
    // Counts computed records; samples served from the cache are not added.
    if (mRecords) ++*mRecords;
    return SamplePlanning(mIn, jd);
  }
  // The reference stays valid while further minutes are inserted, since unordered_map does not
  // move its elements, but not beyond mCache.clear().
  const TPlanningSample& Minute(int64_t k) {
    auto it = mCache.find(k);
    if (it == mCache.end()) it = mCache.emplace(k, At(PlanningMinuteJD(mIn.mJDFrom, k))).first;
    return it->second;
  }
  // Visibility is left out on purpose of this test: a run goes on through minutes when the planet
  // cannot be seen, and Emit filters those.
  bool Within(int64_t k) { return Minute(k).mValid && std::fabs(Minute(k).mDiffDeg) <= mTolerance; }
  void Emit(int64_t k) {
    // Minutes are reported in rising order and once at most, even when two examined crossings lead
    // to the same run.
    if (k <= mLastEmitted || k < 0 || k >= mMinutes) return;
    const TPlanningSample& s = Minute(k);
    if (!(s.mValid && std::fabs(s.mDiffDeg) <= mTolerance && s.mVisible)) return;
    mLastEmitted = k;
    mOnTransit(TPlanningTransit{k, PlanningMinuteJD(mIn.mJDFrom, k), s.mCMDeg, s.mAltitudeDeg});
  }
  int64_t NearestMinute(double jd) const { return int64_t(std::llround((jd - mIn.mJDFrom) * 1440.0)); }
  // The transit near jd (slope: degrees per day there): its nearest minute
  // found on the ephemeris, then every minute of its run listed.
  void Examine(double jd, double slope);
  TPlanningOutcome ScanEveryMinute();

  const TPlanningInput& mIn;
  TProgress& mProgress;
  const std::function<void(const TPlanningTransit&)>& mOnTransit;
  int64_t* mRecords;
  double mTolerance = 0.0;
  int64_t mMinutes = 0;
  int64_t mLastEmitted = -1;
  std::unordered_map<int64_t, TPlanningSample> mCache;
};

void TTransitSearch::Examine(double jd, double slope) {
  mCache.clear();
  // May be negative or beyond the last minute, since crossings are also sought in the margin
  // outside the period.
  int64_t k = NearestMinute(jd);
  // Newton steps on whole minutes; the slope improves from two minutes' samples.
  int64_t previous = k;
  for (int i = 0; i < 8; ++i) {
    const int64_t clamped = std::clamp<int64_t>(k, -2, mMinutes + 1);
    if (clamped != k) break;  // far outside the period: its run is found from the edge below
    const TPlanningSample& s = Minute(k);
    if (!s.mValid) break;
    if (previous != k && mCache.count(previous) && mCache[previous].mValid) {
      const double dd = Mod180(s.mDiffDeg - mCache[previous].mDiffDeg);
      const double measured = dd / (double(k - previous) / 1440.0);
      // Accepted only with the same direction and between a quarter and four times the old slope,
      // so a poor measurement cannot send the next step far off.
      if (measured * slope > 0 && std::fabs(measured) > 0.25 * std::fabs(slope) &&
          std::fabs(measured) < 4 * std::fabs(slope)) {
        slope = measured;
      }
    }
    // With a difference of 3 degrees and a slope of 864 a day, the step goes back 3 / 864 day,
    // which is 5 minutes.
    const int64_t next = NearestMinute(PlanningMinuteJD(mIn.mJDFrom, k) - s.mDiffDeg / slope);
    if (next == k) break;
    previous = k;
    k = next;
  }
  // The run of minutes within the tolerance around k: the nearest minute and
  // its neighbours, further out while the rule still holds. A run that
  // starts outside the period is followed from its edge. A neighbour is
  // skipped only when the slope puts it clearly outside the tolerance (the
  // slope is known to better than 2 degrees a day: 0.0014 degrees a minute).
  if (k >= 0 && k < mMinutes && mCache.count(k) && mCache[k].mValid) {
    // Estimates both neighbours without computing them. At 0.6 degrees a minute, a tolerance of
    // 0.3 and d = 0.1 they lie at -0.5 and 0.7, so k stands alone; with d = 0.3 the earlier one
    // lies at -0.3 and the run must be followed.
    const double d = mCache[k].mDiffDeg;
    const double perMinute = slope / 1440.0;
    constexpr double kMargin = 0.01;
    const bool before = std::fabs(d - perMinute) <= mTolerance + kMargin;
    const bool after = std::fabs(d + perMinute) <= mTolerance + kMargin;
    if (!before && !after) {
      Emit(k);
      mCache.clear();
      return;
    }
  }
  int64_t lo = k - 1;
  if (lo >= mMinutes) lo = mMinutes - 1;
  while (lo >= 0 && lo < mMinutes && Within(lo)) --lo;
  // For k before the period the walk starts at minute 0, and the loop above has already mirrored
  // this at the last minute for k beyond the end.
  int64_t hi = k + 1;
  if (hi < 0) hi = 0;
  while (hi >= 0 && hi < mMinutes && Within(hi)) ++hi;
  // The bounds include the minutes that ended the walks, and k itself is untested so far; Emit
  // checks the tolerance again and drops those that fail.
  for (int64_t m = std::max<int64_t>(lo, 0); m <= std::min<int64_t>(hi, mMinutes - 1); ++m) Emit(m);
  mCache.clear();
}

// For a feature that turns with its system: every minute on the ephemeris.
TPlanningOutcome TTransitSearch::ScanEveryMinute() {
  for (int64_t k = 0; k < mMinutes; ++k) {
    if (mProgress.Stopped()) return TPlanningOutcome::Stopped;
    mProgress.SetPosition(k);
    // Keeps the map at one sample, however long the period is.
    mCache.clear();
    Emit(k);
  }
  mProgress.SetPosition(mMinutes);
  return TPlanningOutcome::Done;
}

TPlanningOutcome TTransitSearch::Run() {
  mProgress.SetMaximum(mMinutes);
  mProgress.SetPosition(0);
  // The rate at which the meridian moves past the feature. Below 1 degree a day a single turn
  // takes more than 360 days and the feature can stay within the tolerance for long, so crossings
  // are no use as a guide.
  const double relative = PlanningSystemRate(mIn.mPlanet, mIn.mSystem) - mIn.mDriftDegPerDay;
  if (std::fabs(relative) < 1.0) return ScanEveryMinute();

  // Coarse samples less than half a turn apart, allowing the apparent rate
  // (light time, the observer's motion) to stray 2 degrees a day from the
  // nominal one: between neighbours the difference changes by at most 160
  // degrees, so each crossing of 0 is one transit.
  const double step = 160.0 / (std::fabs(relative) + 2.0);
  // A transit just outside the period may still list minutes inside it.
  const double runMinutes = std::fabs(PlanningSystemRate(mIn.mPlanet, mIn.mSystem)) / std::fabs(relative) / 2.0;
  // runMinutes is half the length of a run: the tolerance divided by the relative motion per
  // minute. At a rate of 864 without drift it is 0.5, so the margin is 3.5 minutes, never more
  // than one coarse step.
  const double margin = std::min(step, (runMinutes + 3.0) / 1440.0);
  const double first = mIn.mJDFrom - margin;
  const double last = mIn.mJDTo + margin;

  double t0 = first;
  TPlanningSample s0 = At(t0);
  for (int64_t j = 1; t0 < last; ++j) {
    if (mProgress.Stopped()) return TPlanningOutcome::Stopped;
    // The last interval is cut at the end of the margin; t0 then equals last and the loop ends.
    const double t1 = std::min(first + double(j) * step, last);
    const TPlanningSample s1 = At(t1);
    if (s0.mValid && s1.mValid) {
      const double delta = Mod180(s1.mDiffDeg - s0.mDiffDeg);
      // The end value is unwrapped from s0. From -30 to 50 delta is 80 and 0 is crossed; from 150
      // to -170 delta is 40 and end is 190, so the jump at 180 is not taken for a transit.
      const double end = s0.mDiffDeg + delta;
      // A sample exactly at 0 can count for the intervals on both sides; mLastEmitted keeps its
      // minutes from being reported twice.
      const bool crosses = (s0.mDiffDeg <= 0 && end > 0) || (s0.mDiffDeg >= 0 && end < 0) || s1.mDiffDeg == 0;
      if (crosses && delta != 0) {
        const double slope = delta / (t1 - t0);
        // Linear interpolation gives the first guess: from -30 with a delta of 80 it lies 3/8 into
        // the interval.
        Examine(t0 - s0.mDiffDeg / slope, slope);
      }
    }
    // Clamped because the margins reach outside the period.
    const int64_t done = std::clamp<int64_t>(NearestMinute(t1), 0, mMinutes);
    mProgress.SetPosition(done);
    t0 = t1;
    s0 = s1;
  }
  mProgress.SetPosition(mMinutes);
  return TPlanningOutcome::Done;
}

}  // namespace

TPlanningOutcome FindPlanningTransits(const TPlanningInput& in, TProgress& progress,
                                      const std::function<void(const TPlanningTransit&)>& onTransit, int64_t* records) {
  // The planet index is tested first, so the rate is not looked up for an invalid one.
  if (!IsPlanetIndex(int(in.mPlanet)) || PlanningSystemRate(in.mPlanet, in.mSystem) == 0.0) {
    return TPlanningOutcome::Refused;
  }
  // The search keeps references to the input, the progress and the callback, which must outlive
  // it; here it ends with the call.
  TTransitSearch search(in, progress, onTransit, records);
  return search.Run();
}

// From 359.5 on, rounding to whole degrees would print 360, so 0 is shown instead.
QString PlanningCMText(double cmDeg) { return FormatValues(QStringLiteral("%4.0f"), {cmDeg >= 359.5 ? 0.0 : cmDeg}); }

QString PlanningDriftText(const TClassConfig& config, TPlanet planet, double driftDegPerDay) {
  // A month counts as 30 days: 0.5 degrees a day becomes 15 a month.
  if (config.Data(planet).mDriftUnit == _DegreePerMonth) {
    return SignedFloatStr(driftDegPerDay * 30.0, 8, 3, QStringLiteral("+")).rightJustified(8) +
           config.GetIDString(_Drift08);
  }
  return SignedFloatStr(driftDegPerDay, 8, 4, QStringLiteral("+")).rightJustified(8) + config.GetIDString(_Drift07);
}

TPlanningOutcome ListPlanningTransits(const TClassConfig& config, const TClassConfigObservationalPlanning& settings,
                                      const TPlanningSiteTexts& site, TProgress& progress,
                                      const std::function<void(const QString&)>& onLine, int64_t* records) {
  const TPlanningInput in = TPlanningInput::From(settings);
  // Repeats the test of FindPlanningTransits before the first line goes out, so a refused request
  // leaves no heading behind.
  if (!IsPlanetIndex(int(in.mPlanet)) || PlanningSystemRate(in.mPlanet, in.mSystem) == 0.0) {
    return TPlanningOutcome::Refused;
  }
  const int planet = int(in.mPlanet);
  const auto text = [&](TStringID id) { return config.GetIDString(id); };
  onLine(FormatValues(text(_DlgPlanning17), {kProductName, TClassConfig::GetApplicationVersionString(),
                                             config.PlanetName(planet), config.JD2Dat(JDNowLocal(), true)}));
  const QString l0 = FormatLongitude(in.mL0Deg, planet, false, true);
  const QString drift = PlanningDriftText(config, in.mPlanet, in.mDriftDegPerDay);
  const QString ref = config.GetFullDatumAndDecimalDayStr(in.mJDRef);
  // With a single longitude system the heading leaves out the system number.
  if (NumberOfLongitudeSystems(planet) < 2) {
    onLine(FormatValues(text(_DlgPlanning18a), {l0, drift, ref}));
  } else {
    onLine(FormatValues(text(_DlgPlanning18), {in.mSystem, l0, drift, ref}));
  }
  onLine(FormatValues(text(_DlgPlanning21), {config.GetFullDatumAndDecimalDayStr(in.mJDFrom),
                                             config.GetFullDatumAndDecimalDayStr(in.mJDTo)}));
  if (in.mOnlyIfVisible) {
    onLine(text(_DlgPlanning06));
    onLine(FormatValues(text(_DlgPlanning19), {site.mLongitudeText, site.mListSeparator, site.mLatitudeText}));
    onLine(FormatValues(text(_DlgPlanning20), {in.mSystem, site.mListSeparator}));
  } else {
    onLine(FormatValues(text(_DlgPlanning20a), {in.mSystem}));
  }
  const QString rule(78, QLatin1Char('-'));
  onLine(rule);

  const auto line = [&](const TPlanningTransit& t) {
    // The local date is taken from the converted time, so it can differ from the UT date near
    // midnight.
    const double local = UTJDToLocalJD(t.mJD);
    const QString utDate = config.GetFullDatumStr(t.mJD);
    const QString utTime = config.GetUTStr(t.mJD).left(5);
    const QString localDate = config.GetFullDatumStr(local);
    const QString localTime = config.GetUTStr(local).left(5);
    const QString cm = PlanningCMText(t.mCMDeg);
    if (in.mOnlyIfVisible) {
      onLine(
          FormatValues(text(_DlgPlanning15), {utDate, utTime, localDate, localTime, in.mSystem, cm, t.mAltitudeDeg}));
    } else {
      onLine(FormatValues(text(_DlgPlanning15a), {utDate, utTime, localDate, localTime, in.mSystem, cm}));
    }
  };
  // Lines go out as the transits are found. After a stop those already listed remain, followed by
  // the note and the closing rule.
  const TPlanningOutcome outcome = FindPlanningTransits(in, progress, line, records);
  if (outcome == TPlanningOutcome::Stopped) onLine(text(_DlgPlanning13));
  onLine(rule);
  onLine(QString());
  return outcome;
}
