/*
 * Turns two points picked on a chart into a rate of change, and refers a stored drift to a new
 * date, both ending as lines of text. ChartDriftInput reads the points, ComputeChartDrift works
 * out the values and sets at most one of three validity flags, and ChartDriftLines and
 * FillSingleDrift choose what to show or store by those flags. The reference date jd0 has to be
 * set between the first two steps, since ChartDriftInput leaves it at 0. For a stored drift,
 * MoveSingleDrift comes first and SingleDriftLines prints its result.
 */
#include "driftcomp/chart_drift.h"

#include "astro/disc_coordinates.h"
#include "astro/drift_conversions.h"
#include "astro/ephemeris_engine.h"
#include "astro/ephemeris_parameter.h"
#include "astro/planet_constants.h"
#include "base/system_helpers.h"
#include "driftcomp/drift_texts.h"
#include "numerics/angles.h"
#include "platform/format_settings.h"
#include "settings/config.h"
#include "viewer/graphic_transformation.h"

#include <cmath>

// False does not by itself mean that time runs along y: longitude-latitude charts give false too,
// so FirstPointJulianDate rules them out before it asks.
bool HasTimeOnX(TGraphicType type) { return type == _Date_Longitude || type == _Date_Latitude; }

bool IsLongitudeLatitudeChart(TGraphicType type) { return type == _Longitude_Latitude || type == _Latitude_Longitude; }

double FirstPointJulianDate(const TClassGraphicTransformation& t, QPointF p1) {
  const TGraphicType type = t.mData.mGraphicSettings.mType;
  if (IsLongitudeLatitudeChart(type)) return 0;
  return HasTimeOnX(type) ? t.GetJDFromX(p1.x()) : t.GetJDFromY(p1.y());
}

TChartDriftInput ChartDriftInput(const TClassGraphicTransformation& t, QPointF p1, QPointF p2) {
  TChartDriftInput in;
  in.type = t.mData.mGraphicSettings.mType;
  in.body = t.GetPlanet();
  in.system = std::clamp(int(t.mGraModData.mData.mModSystem), 1, 3);
  in.chartGraphicLatitudes = t.mGraModData.mData2.mLatitudeType == _ML_Planetographisch;
  // Fills only the fields the chart type has; the others stay 0. With a time axis the original
  // longitude is read from both coordinates, the date one included.
  auto point = [&t, &in](QPointF p) {
    TChartPoint c;
    switch (in.type) {
      case _Date_Longitude:
        c.jd = t.GetJDFromX(p.x());
        c.longitude = t.GetOriginalLongitudeFromY(p.x(), p.y(), false);
        break;
      case _Longitude_Date:
        c.jd = t.GetJDFromY(p.y());
        c.longitude = t.GetOriginalLongitudeFromX(p.x(), p.y(), false);
        break;
      case _Date_Latitude:
        c.jd = t.GetJDFromX(p.x());
        c.latitude = t.GetLatitudeFromY(p.y());
        break;
      case _Latitude_Date:
        c.jd = t.GetJDFromY(p.y());
        c.latitude = t.GetLatitudeFromX(p.x());
        break;
      case _Longitude_Latitude:
        c.longitude = t.GetLongitudeFromX(p.x(), false);
        c.latitude = t.GetLatitudeFromY(p.y());
        break;
      case _Latitude_Longitude:
        c.latitude = t.GetLatitudeFromX(p.x());
        c.longitude = t.GetLongitudeFromY(p.y(), false);
        break;
    }
    return c;
  };
  in.p1 = point(p1);
  in.p2 = point(p2);
  return in;
}

std::array<double, 3> LongitudeInAllSystems(int body, double jd0, double l, int c) {
  TClassEphem ephem(TPlanet(body), jd0, 0.0, 0.0, _PlanetEarth, false);
  const double cm[3] = {ephem.mParameter->mL1Deg, ephem.mParameter->mL2Deg, ephem.mParameter->mL3Deg};
  const double r = l - cm[std::clamp(c, 1, 3) - 1];
  return {Mod360(r + cm[0]), Mod360(r + cm[1]), Mod360(r + cm[2])};
}

TChartDriftResult ComputeChartDrift(const TChartDriftInput& in) {
  TChartDriftResult r;
  TChartPoint a = in.p1, b = in.p2;
  const bool lonLat = IsLongitudeLatitudeChart(in.type);
  if (!lonLat) {
    // Two points on one date give no rate and would divide by zero below; the result goes back
    // with no flag set, which ChartDriftLines answers with its _Drift05 text.
    if (a.jd == b.jd) return r;
    if (a.jd > b.jd) std::swap(a, b);
    r.t1 = a.jd, r.t2 = b.jd;
  } else if (a.longitude > b.longitude) {
    std::swap(a, b);
  }
  if (in.type == _Date_Longitude || in.type == _Longitude_Date) {
    // The line through both points is followed from a to jd0, which may lie outside t1..t2. From
    // 120 at day 10 to 115 at day 20 the drift is -0.5 per day, and at day 16 the longitude is 120
    // - 3 = 117.
    r.drift = (b.longitude - a.longitude) / (b.jd - a.jd);
    r.l0 = NormalizeLongitudeForPlanet(a.longitude + r.drift * (in.jd0 - a.jd), in.body);
    r.longitudes = LongitudeInAllSystems(in.body, in.jd0, r.l0, in.system);
    // The rotation period does not depend on a longitude system, so it carries the drift from the
    // chart's system to the others.
    r.period = DriftToPeriod(in.body, r.drift, in.system);
    for (int k = 1; k <= 3; ++k) r.drifts[size_t(k - 1)] = PeriodToDrift(in.body, r.period, k);
    r.longitudeValid = true;
  } else if (in.type == _Date_Latitude || in.type == _Latitude_Date) {
    r.latitudeDrift = (b.latitude - a.latitude) / (b.jd - a.jd);
    r.b0Chart = a.latitude + r.latitudeDrift * (in.jd0 - a.jd);
    r.b0Body = r.b0Chart;
    const double k = PolarRadiusFactor(in.body);
    // The two cases convert only where the chart's latitude kind differs from the one the body
    // uses; where they agree, b0Body stays equal to b0Chart.
    if (!in.chartGraphicLatitudes && HasPlanetographicLatitudes(in.body))
      r.b0Body = CentricToGraphicLatitude(r.b0Chart, k);
    if (in.chartGraphicLatitudes && !HasPlanetographicLatitudes(in.body))
      r.b0Body = GraphicToCentricLatitude(r.b0Chart, k);
    r.latitudeValid = true;
  } else if (a.longitude != b.longitude) {
    // Equal longitudes are kept out by the condition, as the slope would divide by zero. From
    // longitude 100, latitude 10 to longitude 140, latitude 14 the slope is 0.1 and the middle
    // lies at 120 and 12.
    r.middleLongitude = (a.longitude + b.longitude) / 2;
    r.slope = (b.latitude - a.latitude) / (b.longitude - a.longitude);
    r.middleLatitude = a.latitude + r.slope * (r.middleLongitude - a.longitude);
    r.slopeValid = true;
  }
  return r;
}

void FillSingleDrift(const TChartDriftInput& in, const TChartDriftResult& r, const QString& objectCode,
                     const QString& regionCode, double latitude, TClassClipboardDriftData& drift) {
  if (r.longitudeValid) {
    drift.setDrift(objectCode, regionCode, in.jd0, r.t1, r.t2, r.l0, r.drift, in.system, true, in.jd0, r.t1, r.t2,
                   latitude, 0, 0, 0, 0, 0, QString(), 0, 0);
  } else if (r.latitudeValid) {
    drift.setLatDrift(objectCode, regionCode, in.jd0, r.t1, r.t2, r.b0Body, r.latitudeDrift, 0, 0, QString(), 0);
  }
}

namespace {

QString Line(const TClassConfig& config, TStringID id, const std::vector<TTextArg>& values) {
  return PrintfText(config.GetIDString(id), values);
}

QString PeriodLine(const TClassConfig& config, double period) {
  const TPeriodParts p = SplitPeriod(period);
  const QString separator(platform::DecimalSeparator());
  return PrintfText(
      config.GetIDString(_Drift30) + config.GetIDString(_Drift31),
      {int64_t(p.days), int64_t(p.hours), int64_t(p.minutes), int64_t(p.seconds), separator, p.thousandths, separator});
}

}  // namespace

QStringList ChartDriftLines(const TClassConfig& config, const TChartDriftInput& in, const TChartDriftResult& r) {
  QStringList lines;
  const int b = in.body;
  auto date = [&config](double jd) { return config.GetFullDatumAndDecimalDayStr(jd); };
  if (r.longitudeValid || r.latitudeValid)
    lines << QString() << QLatin1Char(' ') + date(r.t1) + QStringLiteral(" ... ") + date(r.t2);
  if (r.longitudeValid) {
    const int systems = NumberOfLongitudeSystems(b);
    const TStringID ids[3] = {_Drift09, _Drift10, _Drift11};
    lines << QString();
    // The bounds keep k - 1 inside the three-entry arrays, and a body with a system count of 0
    // still gets one line.
    for (int k = 1; k <= std::min(3, std::max(1, systems)); ++k) {
      QString line = Line(config, ids[k - 1],
                          {FormatLongitude(r.longitudes[size_t(k - 1)], b, false, true).trimmed(),
                           DriftText(config, r.drifts[size_t(k - 1)]), date(in.jd0)});
      if (k == in.system) line += QStringLiteral(" *");
      lines << line;
    }
    lines << QString() << PeriodLine(config, r.period);
  }
  // Shows the latitude in the chart's own kind, with the text to match, so that it agrees with the
  // chart; the converted b0Body goes only into the stored drift.
  if (r.latitudeValid)
    lines << QString()
          << Line(config, in.chartGraphicLatitudes ? _Drift13a : _Drift13,
                  {FormatLatitude(r.b0Chart, b, false).trimmed(), DriftText(config, r.latitudeDrift), date(in.jd0)});
  if (r.slopeValid)
    lines << QString()
          << Line(config, in.chartGraphicLatitudes ? _Drift13c : _Drift13b,
                  {FormatLatitude(r.middleLatitude, b, false).trimmed(),
                   SignedFloatStr(r.slope, 8, 4, QStringLiteral("+")),
                   FormatLongitude(r.middleLongitude, b, false, true).trimmed()});
  if (!r.longitudeValid && !r.latitudeValid && !r.slopeValid)
    lines << QString() << QLatin1Char(' ') + config.GetIDString(_Drift05);
  return lines;
}

// Only the reference values, their dates and their errors are replaced after the copy. A part that
// is not valid is left as copied, and its fields in the result stay 0.
TMovedDrift MoveSingleDrift(const TClassClipboardDriftData& original, double jd0, TClassClipboardDriftData& moved) {
  moved.CopyData(original);
  TMovedDrift m;
  const TClipboardDriftData& d = original.mData;
  const TClipboardDriftData2& e = original.mData2;
  if (original.isLongDriftValid()) {
    // A longitude of 350 moved 40 days at 0.5 per day gives 370, wrapped to 10. The error takes
    // the days without their sign, so it grows whether the date moves forward or back: 0.2 with a
    // drift error of 0.01 becomes 0.6.
    m.longitude = Mod360(d.mL0 + (jd0 - d.mJD0L) * d.mDriftL_DegPerDay);
    m.longitudeError = e.mErrorL0 + std::fabs(jd0 - d.mJD0L) * e.mErrorDriftL_DegPerDay;
    moved.mData.mL0 = m.longitude;
    moved.mData.mJD0L = jd0;
    moved.mData2.mErrorL0 = m.longitudeError;
  }
  if (original.isLatDriftValid()) {
    m.latitude = d.mB0 + (jd0 - d.mJD0B) * d.mDriftB_DegPerDay;
    m.latitudeError = e.mErrorB0 + std::fabs(jd0 - d.mJD0B) * e.mErrorDriftB_DegPerDay;
    moved.mData.mB0 = m.latitude;
    moved.mData.mJD0B = jd0;
    moved.mData2.mErrorB0 = m.latitudeError;
  }
  return m;
}

// m has to come from the MoveSingleDrift call that filled moved, with the same jd0: the positions
// and their errors are printed from m, the drifts and record counts from moved.
QStringList SingleDriftLines(const TClassConfig& config, const TClassClipboardDriftData& moved, const TMovedDrift& m,
                             double jd0) {
  QStringList lines;
  const int b = moved.GetPlanet();
  const bool lon = moved.isLongDriftValid(), lat = moved.isLatDriftValid();
  const bool graphic = HasPlanetographicLatitudes(config.mGlobalData.mApplicationPlanet);
  auto date = [&config](double jd) { return config.GetFullDatumAndDecimalDayStr(jd); };
  if (!lon && !lat) return {QString(), QLatin1Char(' ') + config.GetIDString(_Drift05)};
  lines << QString();
  if (lon) {
    const TStringID ids[3] = {_Drift09, _Drift10, _Drift11};
    const int s = std::clamp(moved.getSystem(), 1, 3);
    lines << Line(config, ids[s - 1],
                  {FormatLongitude(m.longitude, b, false, true).trimmed(),
                   DriftText(config, moved.mData.mDriftL_DegPerDay), date(jd0)});
    lines << Line(config, _Drift12,
                  {FormatPositionError(m.longitudeError, b, false, true).trimmed(),
                   DriftErrorText(config, moved.mData2.mErrorDriftL_DegPerDay)});
    lines << QString();
  }
  if (lat) {
    lines << Line(
        config, graphic ? _Drift13a : _Drift13,
        {FormatLatitude(m.latitude, b, false).trimmed(), DriftText(config, moved.mData.mDriftB_DegPerDay), date(jd0)});
    lines << Line(config, _Drift12,
                  {FormatPositionError(m.latitudeError, b, false, true).trimmed(),
                   DriftErrorText(config, moved.mData2.mErrorDriftB_DegPerDay)});
    lines << QString();
  }
  lines << Line(config, _Drift14, {int64_t(moved.mData4.mNumberOfLongDriftRecords)}) + QStringLiteral("       (") +
               date(moved.mData.mJDminL) + QStringLiteral(" ... ") + date(moved.mData.mJDmaxL) + QLatin1Char(')');
  if (lat) lines << Line(config, graphic ? _Drift14b : _Drift14a, {int64_t(moved.mData4.mNumberOfLatDriftRecords)});
  return lines;
}

// Five decimals survive: 0.0123449 becomes 1234.49 and is handed on as 1234. The product has to
// fit an int, which limits the drift to about 21474 degrees per day either way.
int DriftMessageValue(double driftDegPerDay) { return int(std::nearbyint(driftDegPerDay * 100000)); }
