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

  void Add(double t, double jd0, double y) {
    if (n == 0 || t < tFirst) tFirst = t, yFirst = y;
    if (n == 0 || t > tLast) tLast = t, yLast = y;
    const double x = t - jd0;
    ++n, sx += x, sxx += x * x, sy += y, syy += y * y, sxy += x * y;
  }
  bool Fittable() const { return n >= 2 && tLast - tFirst > 0.5; }
  // Intercept at JD0 and slope with their standard errors.
  void Fit(double jd0, double& y0, double& slope, double& y0Error, double& slopeError) const {
    y0Error = slopeError = 0;
    if (n == 2) {
      slope = (yLast - yFirst) / (tLast - tFirst);
      y0 = (yLast + yFirst) / 2 + (jd0 - (tFirst + tLast) / 2) * slope;
      return;
    }
    const double delta = n * sxx - sx * sx;
    if (delta > 0) {
      slope = (n * sxy - sx * sy) / delta;
      y0 = (sy - slope * sx) / n;
      const double s2 = std::max(0.0, (syy - sy * sy / n - slope * (sxy - sx * sy / n)) / (n - 2));
      slopeError = std::sqrt(s2 * n / delta);
      y0Error = std::sqrt(s2 * sxx / delta);
    } else {
      slope = 0;
      y0 = sy / n;
      y0Error = std::sqrt(std::max(0.0, (syy - sy * sy / n) / (n - 1) / n));
    }
  }
};

}  // namespace

void TClassDriftComputation::AddObjectPosition(const TClassObjectPositionAbstract& objectPosition) {
  mListObjectPositions.push_back(objectPosition.GetClone());
}

bool TClassDriftComputation::CommonCodes(QString& objectCode, QString& regionCode) const {
  objectCode = QString(9, QLatin1Char(' '));
  regionCode = QString(2, QLatin1Char(' '));
  if (mListObjectPositions.empty()) return false;
  objectCode = mListObjectPositions.front()->GetObjectCode().leftJustified(9, QLatin1Char(' '), true);
  regionCode = mListObjectPositions.front()->GetRegionCode().leftJustified(2, QLatin1Char(' '), true);
  for (const auto& p : mListObjectPositions) {
    const QString o = p->GetObjectCode().leftJustified(9, QLatin1Char(' ')), r = p->GetRegionCode().leftJustified(2);
    for (int i = 0; i < 9; ++i)
      if (o[i] != objectCode[i]) objectCode[i] = QLatin1Char(' ');
    for (int i = 0; i < 2; ++i)
      if (r[i] != regionCode[i]) regionCode[i] = QLatin1Char(' ');
  }
  return !objectCode.trimmed().isEmpty() && !regionCode.trimmed().isEmpty();
}

int TClassDriftComputation::MajoritySystem() const {
  int count[4] = {};
  for (const auto& p : mListObjectPositions)
    if (p->GetSystem() >= 1 && p->GetSystem() <= 3) ++count[p->GetSystem()];
  if (count[3] > count[1] && count[3] > count[2]) return 3;
  if (count[2] > count[1] && count[2] > count[3]) return 2;
  return 1;
}

double TClassDriftComputation::MeanLatitude() const {
  if (mListObjectPositions.empty()) return 0;
  double sum = 0;
  for (const auto& p : mListObjectPositions) sum += p->GetLatitude();
  return std::nearbyint(sum / double(mListObjectPositions.size()));
}

double TClassDriftComputation::ReferenceDate() const {
  if (mListObjectPositions.empty()) return -1;
  double sum = 0;
  for (const auto& p : mListObjectPositions) sum += p->GetJulianDate();
  return std::nearbyint(sum / double(mListObjectPositions.size()));
}

std::unique_ptr<TClassClipboardDriftData> TClassDriftComputation::GetDriftDataRecord(
    int forSystem, double forDriftInDegPerDay) const {
  if (mListObjectPositions.size() < 2) return nullptr;
  const TClassObjectPositionAbstract& first = *mListObjectPositions.front();
  const TPlanet planet = first.GetPlanet();
  const double jd0 = ReferenceDate();
  QString objectCode, regionCode;
  CommonCodes(objectCode, regionCode);
  TObjectErrorCodes systemErrors;
  int system = forSystem;
  double expected = forDriftInDegPerDay;
  if (!first.Test_System(forSystem, systemErrors)) {
    system = MajoritySystem();
    double lat = MeanLatitude();
    if (HasPlanetographicLatitudes(planet)) lat = GraphicToCentricLatitude(lat, PolarRadiusFactor(planet));
    double drift[3] = {};
    expected = GetReferenceDrift(planet, lat, drift[0], drift[1], drift[2]) ? drift[system - 1] : 0.0;
  }
  TLineSums lon, lat;
  const double tRef = first.GetJulianDate(), lRef = first.GetLongitudeInSystem(system, true);
  for (const auto& p : mListObjectPositions) {
    const double t = p->GetJulianDate();
    double l = p->GetLongitudeInSystem(system, true);
    const double track = lRef + expected * (t - tRef);
    while (l - track > 180) l -= 360;
    while (l - track < -180) l += 360;
    lon.Add(t, jd0, l);
    if (p->HasOriginalLatitude()) lat.Add(t, jd0, p->GetLatitude());
  }
  if (!lon.Fittable()) return nullptr;
  double l0 = 0, a = 0, l0Error = 0, aError = 0;
  lon.Fit(jd0, l0, a, l0Error, aError);
  double b0 = 0, b = 0, b0Error = 0, bError = 0;
  const bool withLat = lat.Fittable();
  if (withLat) {
    lat.Fit(jd0, b0, b, b0Error, bError);
    b0 = Mod180(b0);
  }
  auto record = std::make_unique<TClassClipboardDriftData>(planet);
  record->setDrift(objectCode, regionCode, jd0, lon.tFirst, lon.tLast, Mod360(l0), a, system, withLat, jd0,
                   lat.tFirst, lat.tLast, b0, b, l0Error, aError, b0Error, bError, QString(), lon.n, lat.n);
  return record;
}
