/*
 * Turns dated position records into mean positions, one for each time window that holds enough of
 * them, and writes them with a log and, on request, single drifts. doIt checks the settings,
 * gathers and sorts the records and passes them to ComputePositionalAverages. There TAveraging
 * moves a window along the dates, sums its records and forms the average from the sums. Longitudes
 * are averaged as deviations from a drifting track, so the step from 360 to 0 degrees does not
 * spoil the means. Output goes to temporary files first, which replace the earlier ones once all
 * are written.
 */
#include "averages/positional_averages_engine.h"

#include "astro/central_meridian_times.h"
#include "astro/drift_conversions.h"
#include "astro/ephemeris_engine.h"
#include "astro/planet_constants.h"
#include "averages/positional_averages_log.h"
#include "base/paths.h"
#include "base/safe_file.h"
#include "numerics/angles.h"
#include "records/file_types.h"
#include "records/measurement_files.h"
#include "records/record_log_reference.h"
#include "records/single_drift_file.h"
#include "settings/config.h"
#include "settings/config_positional_averages.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// CheckWindows refuses opposition windows for other bodies, since the limits of such windows are
// found by searching for conjunctions and oppositions.
bool HasApparitions(TPlanet planet) { return planet == _Mars || planet == _Jupiter || planet == _Saturn; }

// A date on the nearest conjunction or opposition; the date itself when the
// body has none (only bodies with apparitions come here).
double Conjunction(TPlanet planet, double jd) {
  double event = jd;
  NearestConjunction(planet, jd, event);
  return event;
}
double Opposition(TPlanet planet, double jd) {
  double event = jd;
  NearestOpposition(planet, jd, event);
  return event;
}

// The position of one time window and where the next one begins.
struct TWindow {
  // mStart and mEnd both belong to the window. mNextStart may lie before mEnd, when windows
  // overlap, or after it, when they leave gaps.
  double mStart = 0, mCentre = 0, mEnd = 0, mNextStart = 0;
};

// A code kept blank-padded to its width; positions where the records of a
// window differ become blanks.
QString Padded(const QString& code, int width) { return code.leftJustified(width, QLatin1Char(' '), true); }
// Both codes need the same length, which Padded ensures, because code is indexed by the positions
// of shared. Codes AB1 and AC1 leave A, blank, 1; a position once blank stays blank for the rest
// of the window.
void Share(QString& shared, const QString& code) {
  for (int k = 0; k < shared.size(); ++k)
    if (shared[k] != code[k]) shared[k] = QLatin1Char(' ');
}

// The sums of one window.
struct TWindowSums {
  // mI counts the records of the window and mJ those among them that have a latitude; the two can
  // differ, so latitudes have weights and sums of their own.
  int mI = 0, mJ = 0;
  // mW and mT are the sums of the longitude weights and of weight times date. mV, mB and mP are
  // the sums of the latitude weights, of weight times latitude and of weight times latitude
  // squared.
  double mW = 0, mT = 0, mV = 0, mB = 0, mP = 0;
  // For each longitude system, the weighted sums of the deviations from the track and of their
  // squares.
  std::array<double, 3> mX{}, mQ{};
  // The track starts at the longitude mL0 and date mJD0 of the window's first record. mPrevious
  // holds the deviations of the record before, against which a jump is measured.
  std::array<double, 3> mL0{}, mJD0{}, mPrevious{};
  bool mAllPF = true;
  QString mObjectCode, mRegionCode, mObjectId;
};

// Holds references to the settings, the records and the progress, so these must outlive the
// object. The records must be sorted by date: Run takes the span from the first and last one, and
// Scan stops at the first record past the window.
class TAveraging {
 public:
  TAveraging(TPlanet planet, const TClassConfigPositionalAverages& s, const TAveragesInput& records,
             TProgress& progress)
      : mPlanet(planet), mS(s), mRecords(records), mProgress(progress) {
    const TObjectPositionModificationData& m = s.mModData.mData;
    // A system outside 1 to 3 falls back to 1, because mSystem - 1 serves as an index into arrays
    // of three.
    mSystem = m.mModSystem >= 1 && m.mModSystem <= 3 ? m.mModSystem : 1;
    // The drift of the modified system, carried into the other two through
    // the rotation period it stands for.
    const double period = DriftToPeriod(planet, m.mModDriftDegPerDay, mSystem);
    for (int k = 1; k <= 3; ++k)
      mDrift[size_t(k - 1)] = k == mSystem ? m.mModDriftDegPerDay : PeriodToDrift(planet, period, k);
  }

  bool Run(TPositionalAverages& averages, TStringID& text);

 private:
  TWindow First(double min, double max) const;
  bool Next(TWindow& w) const;
  // False when stopped or when the drift does not fit (text set).
  bool Scan(const TWindow& w, size_t& scan, TWindowSums& sums, TStringID& text);
  void Enter(const TClassObjectPositionSelection& r, TWindowSums& sums) const;
  bool Jumps(const TClassObjectPositionSelection& r, TWindowSums& sums) const;
  double Weight(double error) const;
  TClassObjectPositionPositionalAverages Average(const TWindow& w, const TWindowSums& sums) const;

  TPlanet mPlanet;
  const TClassConfigPositionalAverages& mS;
  const TAveragesInput& mRecords;
  TProgress& mProgress;
  int mSystem = 1;
  // Degrees per day, with system 1 at index 0.
  std::array<double, 3> mDrift{};
};

// Gives the window Run begins with. For fixed distances, mIntervalInDays is the half width and
// mDistanceInDays the step between centres.
TWindow TAveraging::First(double min, double max) const {
  const double d = mS.mData.mDistanceInDays, i = mS.mData.mIntervalInDays;
  TWindow w;
  switch (mS.mData2.mAveragingType) {
    // One window covers all records. The next start, ten days past the last date, is what ends the
    // loop in Run after this window.
    case _atAll: w = {min, (min + max) / 2.0, max, max + 10.0}; break;
    case _atOpposition: {
      const double p = PlanetSynodicPeriod[mPlanet];
      w.mCentre = Opposition(mPlanet, min);
      // Half a synodic period before and after the opposition is only a first guess, from which
      // the nearest conjunction is searched. The window thus runs from one conjunction to the
      // next.
      w.mStart = Conjunction(mPlanet, w.mCentre - p / 2.0);
      w.mEnd = Conjunction(mPlanet, w.mCentre + p / 2.0);
      w.mNextStart = w.mEnd;
      break;
    }
    default:
      // The 0 h UT nearest the first record.
      w.mCentre = std::nearbyint(min - 0.5) + 0.5;
      // Julian dates change at noon, so 0 h UT ends in .5. A first date of 2451545.3 gives the
      // centre 2451545.5; with an interval of 5 and a distance of 10 days the window runs from
      // 2451540.5 to 2451550.5, and the next one starts at 2451550.5.
      w = {w.mCentre - i, w.mCentre, w.mCentre + i, w.mCentre + d - i};
      break;
  }
  return w;
}

// False when the windows would stop moving on (every run ends).
bool TAveraging::Next(TWindow& w) const {
  const double before = w.mStart;
  const double d = mS.mData.mDistanceInDays, i = mS.mData.mIntervalInDays;
  switch (mS.mData2.mAveragingType) {
    case _atAll: w.mStart = w.mCentre = w.mEnd = w.mNextStart; break;
    case _atOpposition: {
      const double p = PlanetSynodicPeriod[mPlanet];
      // Each limit is moved on by a mean synodic period and then searched anew, so differences
      // between real and mean periods do not add up from window to window.
      w.mStart = Conjunction(mPlanet, w.mStart + p);
      w.mCentre = Opposition(mPlanet, w.mCentre + p);
      w.mEnd = Conjunction(mPlanet, w.mEnd + p);
      w.mNextStart = w.mEnd;
      break;
    }
    default:
      w.mCentre += d;
      // The braces build the whole new window before it is assigned, so each term uses the centre
      // already moved on by d.
      w = {w.mCentre - i, w.mCentre, w.mCentre + i, w.mCentre + d - i};
      break;
  }
  return w.mStart > before;
}

// The weight is the inverse square of the error: 0.5 gives 4, and 2 gives 0.25. An error of
// exactly zero counts as not given and would divide by zero, so the configured substitute error
// takes its place, or the weight 1 if that is not positive.
double TAveraging::Weight(double error) const {
  if (!mS.mData.mWithWeightiness) return 1.0;
  if (error != 0.0) return 1.0 / (error * error);
  const double n = mS.mData3.mNilErrorValue;
  return n > 0.0 ? 1.0 / (n * n) : 1.0;
}

// The record's longitudes relative to the track of the modified system
// through the window's first record; false when they jump by more than 180
// degrees from the previous record's.
bool TAveraging::Jumps(const TClassObjectPositionSelection& r, TWindowSums& sums) const {
  // With a track starting at 350 degrees and drifting 1 degree per day, a longitude of 12 found 20
  // days later is compared with 370 and gives the deviation 2.
  const double jd = r.GetJulianDate();
  std::array<double, 3> x{};
  for (size_t s = 0; s < 3; ++s)
    x[s] = Mod180(r.GetLongitudeInSystem(int(s) + 1, true) - (sums.mL0[s] + mDrift[s] * (jd - sums.mJD0[s])));
  // The deviation in the modified system stands for all three systems in a PF distance record. A
  // single record of another sort clears mAllPF, and Average then keeps the three longitudes
  // separate.
  const size_t ms = size_t(mSystem - 1);
  if (r.IsPFDistanceRecord())
    x = {x[ms], x[ms], x[ms]};
  else
    sums.mAllPF = false;
  // The first record has no predecessor and is compared with itself, so it cannot count as a jump.
  if (sums.mI == 1) sums.mPrevious = x;
  const bool jump = std::fabs(x[ms] - sums.mPrevious[ms]) > 180.0;
  // Deviations lie within half a turn of the track, so a change from 170 to -170 means they have
  // run across its far side. Their mean would then be meaningless, and the record is left out of
  // the sums.
  sums.mPrevious = x;
  if (jump) return true;
  const double w = Weight(r.GetLongitudeError());
  sums.mW += w;
  sums.mT += w * jd;
  for (size_t s = 0; s < 3; ++s) {
    sums.mX[s] += w * x[s];
    sums.mQ[s] += w * x[s] * x[s];
  }
  return false;
}

void TAveraging::Enter(const TClassObjectPositionSelection& r, TWindowSums& sums) const {
  const QString object = Padded(r.GetObjectCode(), 9), region = Padded(r.GetRegionCode(), 2),
                id = Padded(r.GetObjectID(), 16);
  // The first record supplies the codes to compare with and the origin of the track. Jumps reads
  // that origin, so Enter has to run before it, and mI must already be counted up.
  if (sums.mI == 1) {
    sums.mObjectCode = object, sums.mRegionCode = region, sums.mObjectId = id;
    for (size_t s = 0; s < 3; ++s) {
      sums.mL0[s] = r.GetLongitudeInSystem(int(s) + 1, true);
      sums.mJD0[s] = r.GetJulianDate();
    }
  }
  Share(sums.mObjectCode, object);
  Share(sums.mRegionCode, region);
  Share(sums.mObjectId, id);
  if (r.HasOriginalLatitude()) {
    ++sums.mJ;
    const double b = r.GetLatitude(), v = Weight(r.GetLatitudeError());
    sums.mV += v, sums.mB += v * b, sums.mP += v * b * b;
  }
}

// Adds the records from index scan on that fall into the window, then moves scan to where the next
// window has to begin reading. Text stays untouched on a stop, which is how the caller tells a
// stop from a failure.
bool TAveraging::Scan(const TWindow& w, size_t& scan, TWindowSums& sums, TStringID& text) {
  const size_t n = mRecords.size();
  bool found = false;
  double lastJD = 0.0;
  size_t index = scan, lastRead = scan;
  bool anyRead = false;
  for (; index < n && !(lastJD > w.mEnd); ++index) {
    // The stop request is polled once in 256 records.
    if ((index & 255) == 0 && mProgress.Stopped()) return false;
    const TClassObjectPositionSelection& r = mRecords[index];
    lastRead = index, anyRead = true;
    lastJD = r.GetJulianDate();
    if (lastJD < w.mStart || lastJD > w.mEnd) continue;
    ++sums.mI;
    Enter(r, sums);
    if (Jumps(r, sums)) {
      text = _DlgPositionalAverages111;
      return false;
    }
    // In overlapping windows the first record that also belongs to the next window is remembered,
    // while the loop goes on to the end of this one.
    if (lastJD >= w.mNextStart && !found) scan = index, found = true;
  }
  // Without such a record, reading resumes at the last one read. This may be the record past mEnd
  // that ended the loop, and it must not be lost to the next window.
  if (!found && anyRead) scan = lastRead;
  return true;
}

// Needs at least one record in the sums, since it divides by mW; Run checks this.
TClassObjectPositionPositionalAverages TAveraging::Average(const TWindow& w, const TWindowSums& sums) const {
  TClassObjectPositionPositionalAverages a(mPlanet, _PlanetEarth);
  // With equidistance the mean is dated at the window centre, otherwise at the weighted mean date.
  // The longitude below is carried along the track to that same date: a mean deviation of 2, a
  // start at 350 and 20 days at 1 degree per day give 372, stored as 12.
  const double jd = mS.mData.mWithEquidistance ? w.mCentre : sums.mT / sums.mW;
  a.SetJulianDate(jd);
  for (size_t s = 0; s < 3; ++s)
    a.SetLongitudeInSystem(int(s) + 1, Mod360(sums.mX[s] / sums.mW + sums.mL0[s] + mDrift[s] * (jd - sums.mJD0[s])),
                           true);
  if (sums.mAllPF) {
    const double l = a.GetLongitudeInSystem(mSystem, true);
    for (int s = 1; s <= 3; ++s) a.SetLongitudeInSystem(s, l, true);
    a.SetIsPFDistanceRecord();
  }
  // The standard error of a weighted mean. Deviations 1 and 3 with weight 1 give q = 10, x = 4 and
  // w = 2, so the variance is 2 and the error 1. Rounding can push the variance of equal values
  // slightly below zero, hence the test before the root; count must be at least 2.
  auto error = [](double q, double x, double w, int count) {
    const double variance = (q - x * x / w) / (count - 1);
    return (variance <= 0.0 ? 0.0 : std::sqrt(variance)) / std::sqrt(w);
  };
  const size_t ms = size_t(mSystem - 1);
  a.mData.mErrLong = sums.mI >= 2 ? float(error(sums.mQ[ms], sums.mX[ms], sums.mW, sums.mI)) : 0.0f;
  a.mData.mSystem = uint8_t(mSystem);
  TClassEphem ephem(mPlanet, jd, 0.0, 0.0, _PlanetEarth, true);
  a.mData.mPhase = float(ephem.mParameter->mPwDeg);
  a.mData.mObjectId_ANSI.SetText(sums.mObjectId);
  TAverageTail t = a.Average();
  // 100 cannot be a latitude. It remains when too few records of the window have one, even though
  // the longitude average is kept.
  t.mAvLat = 100.0f;
  t.mAvErrLat = 0.0f;
  const int least = mS.mData3.mMinNumberOfRecordsForAveraging;
  // The test for at least one latitude matters when the configured minimum is zero, as mV would
  // then be a zero divisor.
  if (sums.mJ >= least && sums.mJ >= 1 && sums.mV > 0.0) {
    t.mAvLat = float(sums.mB / sums.mV);
    if (sums.mJ >= 2) t.mAvErrLat = float(error(sums.mP, sums.mB, sums.mV, sums.mJ));
  }
  t.mNumberOfObsLong = uint32_t(sums.mI);
  t.mNumberOfObsLat = uint32_t(sums.mJ);
  t.mAvObjectCode.SetText(sums.mObjectCode);
  t.mAvRegionCode.SetText(sums.mRegionCode);
  a.SetAverage(t);
  return a;
}

// Appends the averages in window order. After a stop or a jump it returns false, and those of
// earlier windows remain in the list.
bool TAveraging::Run(TPositionalAverages& averages, TStringID& text) {
  if (mRecords.empty()) return true;
  const double min = mRecords.front().GetJulianDate(), max = mRecords.back().GetJulianDate();
  const int64_t half = mProgress.Maximum() / 2;
  TWindow w = First(min, max);
  size_t scan = 0;
  for (bool more = true; more && w.mStart <= max; more = Next(w)) {
    // A span of one date has no fraction to show.
    const double fraction = max > min ? std::clamp((w.mStart - min) / (max - min), 0.0, 1.0) : 0.0;
    mProgress.SetPosition(half + std::llround(fraction * double(half)));
    if (mProgress.Stopped()) return false;
    TWindowSums sums;
    if (!Scan(w, scan, sums, text)) return false;
    // Windows with too few records leave no entry, so neighbours in the list can be more than one
    // window distance apart.
    if (sums.mI >= mS.mData3.mMinNumberOfRecordsForAveraging && sums.mI >= 1) averages.push_back(Average(w, sums));
  }
  return true;
}

// The names a run writes: the averages file, its log and its single drifts.
struct TOutputNames {
  QString mFile, mLog, mDrifts;

  TOutputNames(TPlanet planet, const QString& file, const QString& drifts) : mFile(file), mDrifts(drifts) {
    mLog = TClassPositionalAveragesLogReference(planet, file).getLogFileName();
  }
  // Also clears up a partly written set, since removing a file that does not exist merely fails.
  void Remove() const {
    for (const QString& name : {mFile, mLog, mDrifts})
      if (!name.isEmpty()) QFile::remove(name);
  }
};

QString DriftsNameOf(const QString& averagesFile) {
  QString name = averagesFile;
  SetFileExt(name, QStringLiteral("sdf"));
  return name;
}

bool WriteAverages(TPlanet planet, const QString& fileName, const TPositionalAverages& averages) {
  TClassObjectFilePAV out(planet, fileName, false, true, false);
  if (!out.IsValid() || !out.OpenObjectFile()) return false;
  std::vector<const TClassObjectPositionAbstract*> block;
  block.reserve(averages.size());
  for (const auto& a : averages) block.push_back(&a);
  bool written = out.AppendObjects(block);
  out.SetSorted(true);
  // The call comes before the earlier result in the condition, so the data is written and the file
  // below closed even after a failed append.
  written = out.WriteFileData() && written;
  out.SetChangedFlag(false);
  return out.CloseObjectFile() && written;
}

bool WriteSingleDrifts(TPlanet planet, const QString& fileName, const TPositionalAverages& averages, int system) {
  TClassSingleDriftFile file(planet, fileName, false, true);
  if (!file.IsValid() || !file.OpenSingleDriftFile()) return false;
  bool written = true;
  // Each average with a neighbour on both sides gives one drift, so five averages give up to
  // three. A triple that cannot be fitted is skipped and does not count as a write error.
  for (size_t i = 1; i + 1 < averages.size() && written; ++i) {
    TClassClipboardDriftData drift(planet);
    if (FitSingleDrift(averages[i - 1], averages[i], averages[i + 1], system, drift))
      written = file.AppendSingleDriftRecord(drift);
  }
  return file.CloseSingleDriftFile() && written;
}

// The main file goes last; an earlier drift file stays when this run writes none.
bool ReplaceOutputs(const TOutputNames& temporary, const TOutputNames& target, bool withDrifts,
                    std::vector<TEarlierFileAside>& earlierAside) {
  std::vector<std::pair<QString, QString>> sides;
  if (!temporary.mLog.isEmpty()) sides.emplace_back(temporary.mLog, target.mLog);
  if (withDrifts) sides.emplace_back(temporary.mDrifts, target.mDrifts);
  return ReplaceFileWithSideFiles(temporary.mFile, target.mFile, sides, &earlierAside);
}

// Takes the result by value and returns it, so the file name and whatever else was collected so
// far reach the caller along with the failure.
TAveragesResult Failed(TStringID text, TAveragesResult result) {
  result.mStatus = TAveragesResult::kFailed;
  result.mText = text;
  return result;
}

TAveragesResult Stopped(TAveragesResult result) {
  result.mStatus = TAveragesResult::kStopped;
  return result;
}

// The text refusing settings that cannot form windows; _LastElement when they can.
TStringID CheckWindows(TPlanet planet, const TClassConfigPositionalAverages& s) {
  switch (s.mData2.mAveragingType) {
    case _atAll: return _LastElement;
    case _atOpposition: return HasApparitions(planet) ? _LastElement : _DlgPositionalAveragesOppositionBody;
    case _atDistanceInterval:
      // A distance below a day would stop the windows from moving on.
      if (!(s.mData.mDistanceInDays >= 1.0) || !std::isfinite(s.mData.mDistanceInDays)) return _DlgPositionalAverages30;
      if (!(s.mData.mIntervalInDays >= 0.0) || !std::isfinite(s.mData.mIntervalInDays)) return _DlgPositionalAverages31;
      return _LastElement;
  }
  return _DlgPositionalAveragesUnknownType;
}

bool IsAveragesFileName(TPlanet planet, const QString& fileName) {
  const TTaliskorFileType kind = GetFileTypeFromFileName(fileName);
  return kind == _ftTaliskorPav || (kind == _ftPcKIRVAMit && planet == _Jupiter) ||
         (kind == _ftPcDOLTAMit && planet == _Saturn);
}

}  // namespace

// Records must be sorted by date. The caller sets text to _LastElement beforehand; if it is
// unchanged after false, the run was stopped.
bool ComputePositionalAverages(TPlanet planet, const TClassConfigPositionalAverages& s, const TAveragesInput& records,
                               TProgress& progress, TPositionalAverages& averages, TStringID& text) {
  TAveraging run(planet, s, records, progress);
  return run.Run(averages, text);
}

// Fits straight lines through three successive averages, with dates counted from b so that the
// constant term is the value at b. Longitudes 358, 2 and 5 at -10, 0 and 10 days become 358, 362
// and 365, which gives a slope of 0.35 degrees per day and 361.67, stored as 1.67, at b.
bool FitSingleDrift(const TClassObjectPositionPositionalAverages& a, const TClassObjectPositionPositionalAverages& b,
                    const TClassObjectPositionPositionalAverages& c, int system, TClassClipboardDriftData& drift) {
  const double jdB = b.GetJulianDate();
  // Dates that do not advance are refused here, which also keeps the divisor d above zero.
  if (c.GetJulianDate() - a.GetJulianDate() <= 0.0) return false;
  const std::array<const TClassObjectPositionPositionalAverages*, 3> abc = {&a, &b, &c};
  std::array<double, 3> t{}, y{}, z{};
  bool latitudes = true;
  for (size_t k = 0; k < 3; ++k) {
    t[k] = abc[k]->GetJulianDate() - jdB;
    y[k] = abc[k]->GetLongitudeInSystem(system, true);
    z[k] = abc[k]->GetLatitude();
    // An average without a latitude has none to fit.
    latitudes = latitudes && abc[k]->HasOriginalLatitude();
  }
  // The second and third longitude are brought within half a turn of the first, or a passage
  // through 360 would look like a huge drift.
  for (size_t k = 1; k < 3; ++k) {
    if (y[k] - y[0] > 180.0) y[k] -= 360.0;
    if (y[k] - y[0] < -180.0) y[k] += 360.0;
  }
  const double st = t[0] + t[1] + t[2], stt = t[0] * t[0] + t[1] * t[1] + t[2] * t[2];
  const double d = 3.0 * stt - st * st;
  // Slope, value at b and their errors of a line through three points.
  auto fit = [&](const std::array<double, 3>& v, double& slope, double& v0, double& slopeError, double& v0Error) {
    const double sv = v[0] + v[1] + v[2], svv = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    const double stv = t[0] * v[0] + t[1] * v[1] + t[2] * v[2];
    slope = (3.0 * stv - st * sv) / d;
    v0 = (sv - slope * st) / 3.0;
    // The sum of squared residuals. Three points less two fitted values leave one degree of
    // freedom, so it serves as the variance without a division.
    const double rss = svv - sv * sv / 3.0 - slope * (stv - st * sv / 3.0);
    const double s = rss < 0.0 ? 0.0 : std::sqrt(rss);
    slopeError = s * std::sqrt(3.0 / d);
    v0Error = s * std::sqrt(stt / d);
  };
  double driftL = 0, l0 = 0, errDriftL = 0, errL0 = 0, driftB = 0, b0 = 0, errDriftB = 0, errB0 = 0;
  fit(y, driftL, l0, errDriftL, errL0);
  if (latitudes) fit(z, driftB, b0, errDriftB, errB0);
  const double jdA = a.GetJulianDate(), jdC = c.GetJulianDate();
  return drift.setDrift(b.GetObjectCode(), b.GetRegionCode(), jdB, jdA, jdC, Mod360(l0), driftL, system, latitudes, jdB,
                        jdA, jdC, Mod180(b0), driftB, errL0, errDriftL, errB0, errDriftB, b.GetObjectID(), 3,
                        latitudes ? 3 : 0);
}

TClassPositionalAverages::TClassPositionalAverages(const TClassConfig& config)
    : mConfig(config), mSelModData(config.mGlobalData.mApplicationPlanet) {}

TAveragesResult TClassPositionalAverages::doIt(bool overwriteOutputFiles, TProgress& progress) {
  TAveragesResult result;
  if (progress.Stopped()) return Stopped(result);
  const TPlanet planet = mConfig.mGlobalData.mApplicationPlanet;
  if (!IsRealPlanet(planet)) return Failed(_DlgPositionalAverages95, result);
  const TClassConfigPositionalAverages& s = *mConfig.Data(planet).mPositionalAveragesConfig;
  const QStringList names = s.getUsedSelectionsFileNames();
  if (names.isEmpty()) return Failed(_DlgAveragesNoSelectionFiles, result);
  if (const TStringID refused = CheckWindows(planet, s); refused != _LastElement) return Failed(refused, result);
  mSelModData.CopyData(s.mModData);

  const QString dataPath = mConfig.GetDataPath();
  result.mFileName = ResolveStoredPathAgainst(dataPath, s.mPositionalAveragesFileRelativ_WIDE);
  if (!IsAveragesFileName(planet, result.mFileName)) return Failed(_DlgPositionalAverages107, result);
  // Nothing has been read or written yet when the question goes back, so the call can simply be
  // repeated with overwriteOutputFiles set.
  if (QFileInfo::exists(result.mFileName) && !overwriteOutputFiles) {
    result.mStatus = TAveragesResult::kOverwriteQuestion;
    return result;
  }

  // First half of the bar: reading the files; second half: the windows.
  progress.SetMaximum(2 * (names.size() + 2));
  // With three selection files the maximum is 10, and Run spreads the windows over 5 to 10.
  progress.SetPosition(0);
  TAveragesInput records;
  const auto idText = [this](TStringID id) { return mConfig.GetIDString(id); };
  if (!GatherSelectionRecords(planet, ResolveStoredPathAgainst(dataPath, s.mSelectionsFilesDirRelativ_WIDE), names,
                              mSelModData.mData, progress, records, result, idText))
    return Stopped(result);
  SortByDate(records);
  progress.Step();

  TPositionalAverages averages;
  TStringID text = _LastElement;
  if (!ComputePositionalAverages(planet, s, records, progress, averages, text))
    return text != _LastElement ? Failed(text, result) : Stopped(result);

  // Fewer than three averages leave nothing to fit, so no drift file is written and an earlier one
  // stays in place.
  const bool withDrifts = s.mData4.mGenerateSingleDriftDataFile && averages.size() >= 3;
  const QString temporaryFile = UniqueSiblingName(result.mFileName, QStringLiteral("~pav"));
  const TOutputNames target(planet, result.mFileName, DriftsNameOf(result.mFileName));
  const TOutputNames temporary(planet, temporaryFile, DriftsNameOf(temporaryFile));
  const TClassPositionalAveragesLogReference log(planet, temporaryFile);
  // The chain ends at the first failure. The log is given the final file name, not the temporary
  // one, and is left out when its reference is not valid.
  const bool written =
      WriteAverages(planet, temporaryFile, averages) &&
      (!log.mValid || writePositionalAveragesLog(log, mConfig, result.mFileName, int(averages.size()),
                                                 InputFilesReport(result, idText))) &&
      (!withDrifts || WriteSingleDrifts(planet, temporary.mDrifts, averages, mSelModData.mData.mModSystem));
  const bool failedBefore = !written || (mBeforeReplace && !mBeforeReplace());
  // The last point where a stop is honoured; from the replacement on, the run goes through to its
  // end.
  if (!failedBefore && progress.Stopped()) {
    temporary.Remove();
    return Stopped(result);
  }
  if (failedBefore || !ReplaceOutputs(temporary, target, withDrifts, result.mEarlierAside)) {
    temporary.Remove();
    return Failed(_DlgPositionalAveragesNotWritten, result);
  }
  result.mStatus = TAveragesResult::kDone;
  result.mNumberOfRecords = int(averages.size());
  // A run without averages still counts as done and replaces the file, but carries a text to say
  // so.
  if (averages.empty()) result.mText = _DlgPositionalAverages112;
  progress.SetPosition(progress.Maximum());
  return result;
}
