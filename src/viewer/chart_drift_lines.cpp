/*
 * Places straight drift lines on charts of longitude or latitude against date. A fitted drift is
 * evaluated at its two end dates, brought into the chart's longitude system and window, and turned
 * into pixels by the transformation. A drawn line takes two steps: LineInChartTerms must run with
 * the transformation it was drawn on, ReprojectedLine later with that of the redrawn chart.
 * Longitudes are handed over unmodified but on the turn that fits the window, because the pixel
 * conversions do not wrap.
 */
#include "viewer/chart_drift_lines.h"

#include <cmath>

#include "astro/ephemeris_engine.h"
#include "numerics/angles.h"
#include "records/single_drift.h"
#include "viewer/graphic_transformation.h"

namespace {

double ModifiedZeroAt(const TObjectPositionModificationData& m, double jd) {
  return m.mModLongNull + m.mModDriftDegPerDay * (jd - m.mModJDNull);
}

bool IsDateLongitudeChart(const TClassGraphicTransformation& t) {
  const TGraphicType type = t.mData.mGraphicSettings.mType;
  return t.GetViewType() == _DriftChart && (type == _Date_Longitude || type == _Longitude_Date);
}

// The chart's modified longitude m moved by whole turns into the window.
double IntoWindow(const TObjectPositionModificationData& m, double modified) {
  // An infinite value would never leave the loops below, and an empty or reversed window has no
  // inside to reach.
  if (!std::isfinite(modified) || m.mSelLongTo - m.mSelLongFrom <= 0) return modified;
  while (modified < m.mSelLongFrom) modified += 360.0;
  while (modified > m.mSelLongTo) modified -= 360.0;
  // With a window narrower than 360 degrees the value can still lie outside: for 100 to 200, 450
  // becomes 90. It never exceeds To after the loops.
  return modified;
}

}  // namespace

std::array<double, 3> EarthCentreMeridians(TPlanet planet, double jd) {
  TClassEphem ephem(planet, jd, 0.0, 0.0, _PlanetEarth, false);
  return {ephem.mParameter->mL01Deg, ephem.mParameter->mL02Deg, ephem.mParameter->mL03Deg};
}

double ToChartLongitude(const TClassGraphicTransformation& t, int driftSystem, double lon, double jd) {
  const TObjectPositionModificationData& m = t.mGraModData.mData;
  const int chartSystem = m.mModSystem;
  if (driftSystem >= 1 && driftSystem <= 3 && chartSystem >= 1 && chartSystem <= 3 && driftSystem != chartSystem) {
    const std::array<double, 3> cm = EarthCentreMeridians(t.GetPlanet(), jd);
    // The point keeps its distance from the central meridian: longitude 20 with meridian 50 in the
    // drift's system and 300 in the chart's becomes 20 + 300 - 50 = 270.
    lon = Mod360(lon + cm[size_t(chartSystem - 1)] - cm[size_t(driftSystem - 1)]);
  }
  const double zero = ModifiedZeroAt(m, jd);
  // The zero is added back after wrapping because GetXFromOriginalLongitude and
  // GetYFromOriginalLongitude subtract it again. The result may therefore lie outside 0 to 360.
  return IntoWindow(m, lon - zero) + zero;
}

std::optional<QLineF> PolygonDriftLine(const TClassGraphicTransformation& t, const TClipboardDriftData& d) {
  if (d.mLongValid == 0 || t.GetViewType() != _DriftChart) return std::nullopt;
  const TGraphicType type = t.mData.mGraphicSettings.mType;
  switch (type) {
    case _Date_Longitude:
    case _Longitude_Date: {
      // Linear from the reference date: L0 100 with 0.5 degrees per day gives 90 at a date 20 days
      // earlier.
      const double l1 = d.mL0 + (d.mJDminL - d.mJD0L) * d.mDriftL_DegPerDay;
      const double l2 = d.mL0 + (d.mJDmaxL - d.mJD0L) * d.mDriftL_DegPerDay;
      const double c1 = ToChartLongitude(t, d.mSystem, l1, d.mJDminL);
      const double c2 = ToChartLongitude(t, d.mSystem, l2, d.mJDmaxL);
      if (type == _Date_Longitude)
        return QLineF(t.GetXFromJD(d.mJDminL), t.GetYFromOriginalLongitude(c1, d.mJDminL), t.GetXFromJD(d.mJDmaxL),
                      t.GetYFromOriginalLongitude(c2, d.mJDmaxL));
      return QLineF(t.GetXFromOriginalLongitude(c1, d.mJDminL), t.GetYFromJD(d.mJDminL),
                    t.GetXFromOriginalLongitude(c2, d.mJDmaxL), t.GetYFromJD(d.mJDmaxL));
    }
    case _Date_Latitude:
    case _Latitude_Date: {
      if (d.mLatValid == 0) return std::nullopt;
      // The latitude fit has its own reference date and date range, separate from those of the
      // longitude fit.
      const double b1 = d.mB0 + (d.mJDminB - d.mJD0B) * d.mDriftB_DegPerDay;
      const double b2 = d.mB0 + (d.mJDmaxB - d.mJD0B) * d.mDriftB_DegPerDay;
      if (type == _Date_Latitude)
        return QLineF(t.GetXFromJD(d.mJDminB), t.GetYFromLatitude(b1), t.GetXFromJD(d.mJDmaxB), t.GetYFromLatitude(b2));
      return QLineF(t.GetXFromLatitude(b1), t.GetYFromJD(d.mJDminB), t.GetXFromLatitude(b2), t.GetYFromJD(d.mJDmaxB));
    }
    default: return std::nullopt;
  }
}

std::optional<TChartLineInTime> LineInChartTerms(const TClassGraphicTransformation& t, QLineF line) {
  if (!IsDateLongitudeChart(t)) return std::nullopt;
  TChartLineInTime kept;
  if (t.mData.mGraphicSettings.mType == _Date_Longitude) {
    kept.jd1 = t.GetJDFromX(line.x1()), kept.jd2 = t.GetJDFromX(line.x2());
    kept.l1 = t.GetOriginalLongitudeFromY(line.x1(), line.y1(), true);
    kept.l2 = t.GetOriginalLongitudeFromY(line.x2(), line.y2(), true);
  } else {
    kept.jd1 = t.GetJDFromY(line.y1()), kept.jd2 = t.GetJDFromY(line.y2());
    kept.l1 = t.GetOriginalLongitudeFromX(line.x1(), line.y1(), true);
    kept.l2 = t.GetOriginalLongitudeFromX(line.x2(), line.y2(), true);
  }
  return kept;
}

std::optional<QLineF> ReprojectedLine(const TClassGraphicTransformation& t, TChartLineInTime line) {
  if (!IsDateLongitudeChart(t)) return std::nullopt;
  const TObjectPositionModificationData& m = t.mGraModData.mData;
  double modified = line.l1 - ModifiedZeroAt(m, line.jd1);
  const double inside = IntoWindow(m, modified);
  // Moves l1 by the same whole turns, so that subtracting the zero at jd1 yields the wrapped
  // value.
  line.l1 += inside - modified;
  modified = inside;
  if (modified < m.mSelLongFrom || modified > m.mSelLongTo) return std::nullopt;
  // The kept l2 is replaced. With the zero at 10 on jd1 and 30 on jd2, l1 = 50 has modified
  // longitude 40, so l2 becomes 70.
  line.l2 = modified + ModifiedZeroAt(m, line.jd2);
  if (t.mData.mGraphicSettings.mType == _Date_Longitude)
    return QLineF(t.GetXFromJD(line.jd1), t.GetYFromOriginalLongitude(line.l1, line.jd1), t.GetXFromJD(line.jd2),
                  t.GetYFromOriginalLongitude(line.l2, line.jd2));
  return QLineF(t.GetXFromOriginalLongitude(line.l1, line.jd1), t.GetYFromJD(line.jd1),
                t.GetXFromOriginalLongitude(line.l2, line.jd2), t.GetYFromJD(line.jd2));
}
