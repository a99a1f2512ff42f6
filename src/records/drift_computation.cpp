/*
 * Fits straight lines through dated longitudes and latitudes and turns the result into a clipboard
 * drift record. Positions are stored together with reduced samples; GetDriftDataRecord chooses the
 * rotation system and expected drift, and FitDrift does the arithmetic on the samples alone.
 * Longitudes are first unwrapped along the expected drift, since a line cannot be fitted across
 * the jump from 360 to 0. All three systems are fitted in one pass, and the record takes the
 * chosen one. Intercepts refer to a common reference date, which must be the same when summing and
 * when fitting.
 */
#include "records/drift_computation.h"

#include "astro/disc_coordinates.h"
#include "astro/planet_constants.h"
#include "astro/reference_drift.h"
#include "numerics/angles.h"

#include <cmath>

namespace {

// Least-squares sums of y against x = t - JD0, with the earliest and latest point.
struct TLineSums {
  int n = 0;
  double sx = 0, sxx = 0, sy = 0, syy = 0, sxy = 0;
  double tFirst = 0, yFirst = 0, tLast = 0, yLast = 0;

  // The points may come in any order, as the earliest and latest are tracked separately. Of
  // several points at the same extreme time the first one added is kept.
  void Add(double t, double jd0, double y) {
    if (n == 0 || t < tFirst) tFirst = t, yFirst = y;
    if (n == 0 || t > tLast) tLast = t, yLast = y;
    const double x = t - jd0;
    ++n, sx += x, sxx += x * x, sy += y, syy += y * y, sxy += x * y;
  }
  // The comparison is strict, so with a minimum span of zero or more the first and last times
  // differ and the two-point slope never divides by zero.
  bool Fittable(double minSpanDays) const { return n >= 2 && tLast - tFirst > minSpanDays; }
  // Intercept at JD0 and slope with their standard errors. Two points give
  // the line through them without errors.
  void Fit(double jd0, double& y0, double& slope, double& y0Error, double& slopeError) const {
    y0Error = slopeError = 0;
    // The line is taken from the midpoint: points (100, 10) and (110, 20) with jd0 = 100 give
    // slope 1 and y0 = 15 + (100 - 105) * 1 = 10.
    if (n == 2) {
      slope = (yLast - yFirst) / (tLast - tFirst);
      y0 = (yLast + yFirst) / 2 + (jd0 - (tFirst + tLast) / 2) * slope;
      return;
    }
    const double delta = n * sxx - sx * sx;
    if (delta > 0) {
      slope = (n * sxy - sx * sy) / delta;
      y0 = (sy - slope * sx) / n;
      // The residual variance has n - 2 degrees of freedom, and max keeps rounding from sending a
      // negative value to sqrt. For x = 0, 1, 2 and y = 0, 1, 5, delta is 6, the slope 2.5, y0
      // -0.5 and s2 1.5, so the errors are 0.866 for the slope and 1.118 for y0.
      const double s2 = std::max(0.0, (syy - sy * sy / n - slope * (sxy - sx * sy / n)) / (n - 2));
      slopeError = std::sqrt(s2 * n / delta);
      y0Error = std::sqrt(s2 * sxx / delta);
    } else {
      // Without a usable spread in x only the mean is left, with its standard error.
      slope = 0;
      y0 = sy / n;
      y0Error = std::sqrt(std::max(0.0, (syy - sy * sy / n) / (n - 1) / n));
    }
  }
};

constexpr double kLatitudeMinSpanDays = 0.5;

}  // namespace

// The latitude is copied even when it was not measured; hasLatitude tells FitDrift which kind it
// is. System k goes to index k - 1.
TDriftSample TDriftSample::Of(const TClassObjectPositionAbstract& position) {
  TDriftSample s;
  s.jd = position.GetJulianDate();
  for (int k = 1; k <= 3; ++k) s.longitude[size_t(k - 1)] = position.GetLongitudeInSystem(k, true);
  s.hasLatitude = position.HasOriginalLatitude();
  s.latitude = position.GetLatitude();
  s.system = position.GetSystem();
  s.objectCode = position.GetObjectCode();
  s.regionCode = position.GetRegionCode();
  return s;
}

TDriftFit FitDrift(const std::vector<TDriftSample>& samples, const TDriftFitOptions& options) {
  TDriftFit r;
  if (samples.empty()) return r;
  // The expected drift in each system is the target shifted by the difference of the rotation
  // rates. For the system the target refers to, the two rates cancel and the target itself
  // remains.
  std::array<double, 3> track{};
  for (int k = 1; k <= 3; ++k)
    track[size_t(k - 1)] =
        options.targetDrift + SystemRotationRate(options.body, k) - SystemRotationRate(options.body, options.system);
  const TDriftSample& anchor = samples.front();
  std::array<TLineSums, 3> lon;
  TLineSums lat;
  double latSum = 0, assumedSum = 0;
  int assumedCount = 0;
  for (const TDriftSample& s : samples) {
    for (size_t k = 0; k < 3; ++k) {
      double l = s.longitude[k];
      // Whole turns are added or taken off until the longitude lies within 180 degrees of the
      // expected one. With an anchor at 350 and 5 degrees per day, a longitude of 12 four days
      // later is expected at 370 and becomes 372. A target drift far from the truth picks the
      // wrong turn.
      const double expected = anchor.longitude[k] + track[k] * (s.jd - anchor.jd);
      while (l - expected > 180) l -= 360;
      while (l - expected < -180) l += 360;
      lon[k].Add(s.jd, options.jd0, l);
    }
    // Only measured latitudes enter the fit. Unmeasured ones within 90 degrees are summed apart
    // and supply the mean only when no latitude was measured.
    if (s.hasLatitude) {
      lat.Add(s.jd, options.jd0, s.latitude);
      latSum += s.latitude;
    } else if (std::fabs(s.latitude) <= 90) {
      assumedSum += s.latitude, ++assumedCount;
    }
  }
  r.records = lon[0].n;
  r.recordsWithLatitude = lat.n;
  if (lat.n > 0) {
    r.meanMeasuredLatitude = latSum / lat.n;
  } else if (assumedCount > 0) {
    r.meanMeasuredLatitude = assumedSum / assumedCount;
  }
  // The three systems share the same times, so testing the first one is enough.
  if (lon[0].Fittable(options.minLongitudeSpanDays)) {
    r.longitudeValid = true;
    r.minJDL = lon[0].tFirst, r.maxJDL = lon[0].tLast;
    for (size_t k = 0; k < 3; ++k) {
      lon[k].Fit(options.jd0, r.l0[k], r.drift[k], r.l0Error[k], r.driftError[k]);
      r.l0[k] = Mod360(r.l0[k]);
    }
  }
  if (lat.Fittable(kLatitudeMinSpanDays)) {
    r.latitudeValid = true;
    r.minJDB = lat.tFirst, r.maxJDB = lat.tLast;
    lat.Fit(options.jd0, r.b0, r.bDrift, r.b0Error, r.bDriftError);
    r.b0 = Mod180(r.b0);
  }
  return r;
}

// Keeps the characters on which all samples agree and blanks the rest: codes ABC and ABD give AB.
// The result is true only if both codes keep at least one character.
bool CommonObjectAndRegionCode(const std::vector<TDriftSample>& samples, QString& objectCode, QString& regionCode) {
  objectCode = QString(9, QLatin1Char(' '));
  regionCode = QString(2, QLatin1Char(' '));
  if (samples.empty()) return false;
  objectCode = samples.front().objectCode.leftJustified(9, QLatin1Char(' '), true);
  regionCode = samples.front().regionCode.leftJustified(2, QLatin1Char(' '), true);
  for (const TDriftSample& s : samples) {
    const QString o = s.objectCode.leftJustified(9, QLatin1Char(' ')), r = s.regionCode.leftJustified(2);
    for (int i = 0; i < 9; ++i)
      if (o[i] != objectCode[i]) objectCode[i] = QLatin1Char(' ');
    for (int i = 0; i < 2; ++i)
      if (r[i] != regionCode[i]) regionCode[i] = QLatin1Char(' ');
  }
  return !objectCode.trimmed().isEmpty() && !regionCode.trimmed().isEmpty();
}

// System 3 or 2 needs strictly more samples than each of the others; a tie for the lead gives 1.
int PredominantSystem(const std::vector<TDriftSample>& samples) {
  int count[4] = {};
  for (const TDriftSample& s : samples)
    if (s.system >= 1 && s.system <= 3) ++count[s.system];
  if (count[3] > count[1] && count[3] > count[2]) return 3;
  if (count[2] > count[1] && count[2] > count[3]) return 2;
  return 1;
}

// Rounded to a whole degree, with unmeasured latitudes included; no samples give 0.
double MeanLatitude(const std::vector<TDriftSample>& samples) {
  if (samples.empty()) return 0;
  double sum = 0;
  for (const TDriftSample& s : samples) sum += s.latitude;
  return std::nearbyint(sum / double(samples.size()));
}

// Rounded to a whole Julian day: dates 2460000.3 and 2460001.1 average 2460000.7 and give 2460001.
// No samples give -1.
double MeanJulianDate(const std::vector<TDriftSample>& samples) {
  if (samples.empty()) return -1;
  double sum = 0;
  for (const TDriftSample& s : samples) sum += s.jd;
  return std::nearbyint(sum / double(samples.size()));
}

// Both lists grow together, so entry i of each describes the same position.
void TClassDriftComputation::AddObjectPosition(const TClassObjectPositionAbstract& objectPosition) {
  mListObjectPositions.push_back(objectPosition.GetClone());
  mSamples.push_back(TDriftSample::Of(objectPosition));
}

// The body is taken from the first position, so all positions must belong to it. Null means fewer
// than two positions or a longitude span of half a day or less.
std::unique_ptr<TClassClipboardDriftData> TClassDriftComputation::GetDriftDataRecord(int forSystem,
                                                                                     double forDriftInDegPerDay) const {
  if (mListObjectPositions.size() < 2) return nullptr;
  const TClassObjectPositionAbstract& first = *mListObjectPositions.front();
  const TPlanet planet = first.GetPlanet();
  TDriftFitOptions options;
  options.body = planet;
  options.system = forSystem;
  options.targetDrift = forDriftInDegPerDay;
  options.jd0 = ReferenceDate();
  options.minLongitudeSpanDays = 0.5;
  TObjectErrorCodes systemErrors;
  // If the body does not have the requested system, both the system and the caller's drift are
  // replaced, so the caller must read the system from the record.
  if (!first.Test_System(forSystem, systemErrors)) {
    options.system = MajoritySystem();
    double lat = MeanLatitude();
    if (HasPlanetographicLatitudes(planet)) lat = GraphicToCentricLatitude(lat, PolarRadiusFactor(planet));
    double drift[3] = {};
    options.targetDrift =
        GetReferenceDrift(planet, lat, drift[0], drift[1], drift[2]) ? drift[options.system - 1] : 0.0;
  }
  const TDriftFit fit = FitDrift(mSamples, options);
  if (!fit.longitudeValid) return nullptr;
  QString objectCode, regionCode;
  CommonCodes(objectCode, regionCode);
  const size_t k = size_t(options.system - 1);
  auto record = std::make_unique<TClassClipboardDriftData>(planet);
  // The longitude and latitude parts share one reference date. A missing latitude fit does not
  // prevent a record; it is only marked as not valid.
  record->setDrift(objectCode, regionCode, options.jd0, fit.minJDL, fit.maxJDL, fit.l0[k], fit.drift[k], options.system,
                   fit.latitudeValid, options.jd0, fit.minJDB, fit.maxJDB, fit.b0, fit.bDrift, fit.l0Error[k],
                   fit.driftError[k], fit.b0Error, fit.bDriftError, QString(), fit.records, fit.recordsWithLatitude);
  return record;
}
