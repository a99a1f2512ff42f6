// The one-line readout of a chart or map pixel that the viewer shows while
// the mouse moves: time and longitudes of a position chart, coordinates of a
// map point with the source image that shows it and the zonal reference
// drifts, latitude or longitude and drift of a drift-rate chart.

#include <cmath>

#include "astro/disc_coordinates.h"
#include "astro/ephemeris_engine.h"
#include "astro/planet_constants.h"
#include "base/system_helpers.h"
#include "base/text_format.h"
#include "numerics/angles.h"
#include "viewer/chart_drift_lines.h"
#include "viewer/graphic_transformation.h"
#include "viewer/viewer_environment.h"

namespace {
constexpr double kSaturnRingAreaOuterRadius = 2.3294;

QString Int(int v) { return QString::number(v); }

// Longitudes L1..L3 of the point at lon in system s, by the central meridians cm.
std::array<double, 3> InThreeSystems(double lon, int system, const std::array<double, 3>& cm, int planet) {
  // Distance from the central meridian, which is the same in all systems. Longitude 30 in system 1
  // with meridians 10, 200 and 250 gives 20, and so 30, 220 and 270. For a system outside 1 to 3,
  // lon itself is taken as the distance.
  const double delta = lon - (system >= 1 && system <= 3 ? cm[size_t(system - 1)] : 0.0);
  std::array<double, 3> out{};
  for (size_t k = 0; k < 3; ++k) out[k] = NormalizeLongitudeForPlanet(Mod360(delta + cm[k]), planet);
  return out;
}

// Whole turns of l0 count as no shift, and the small tolerances keep rounding residue from passing
// for a modified system. The reference date plays no part: without shift and drift it has no
// effect.
bool IsModified(double l0, double drift) { return std::fabs(Mod360(l0)) > 0.01 || std::fabs(drift) > 1e-7; }
}  // namespace

// Without an environment each text is empty, so the callers need no check of their own before
// asking for one.
QString TClassGraphicTransformation::TextOf(TStringID id) const { return mEnv ? mEnv->Text(id) : QString(); }

// Charts are limited to their plot area here, while for a map MapText decides itself whether the
// pixel hits the disc or the rings.
QString TClassGraphicTransformation::GetKoordText(double x, double y) const {
  switch (mData.mGraphicViewType) {
    case _DriftChart: return IsValidCoordinate(x, y) ? ChartText(x, y) : QString();
    case _Map: return MapText(x, y);
    case _LongitudeDriftChart: return IsValidCoordinate(x, y) ? DriftChartText(x, y) : QString();
    default: return QString();
  }
}

QString TClassGraphicTransformation::ModifiedSystemText(double l0, double drift, double jd0, int system) const {
  if (!mEnv) return QString();
  const TPlanet current = mEnv->CurrentPlanet();
  // The drift is stored per day; 0.1 is shown as 3.000 per month or as 0.1000 per day.
  const QString r = mEnv->DriftPerMonth(current)
                        ? FormatText(TextOf(_ViewModObjectPositions04), {SignedFloatStr(30.0 * drift, 7, 3, "+")})
                        : FormatText(TextOf(_ViewModObjectPositions03), {SignedFloatStr(drift, 7, 4, "+")});
  const QString l0Text = FormatLongitude(l0, mPlanetPrivate, false, true);
  const QString date = mEnv->FullDateAndDecimalDayText(jd0);
  // With a single longitude system its number is left out, so this text takes one argument less.
  if (NumberOfLongitudeSystems(current) < 2) return FormatText(TextOf(_ViewModObjectPositions11a), {l0Text, r, date});
  return FormatText(TextOf(_ViewModObjectPositions11), {Int(system), l0Text, r, date});
}

QString TClassGraphicTransformation::LongitudeInSystemsText(const QString& dt, double jd, double lon, int system,
                                                            const QString& chartLon) const {
  const int planet = mPlanetPrivate;
  const auto fl = [planet](double v) { return FormatLongitude(v, planet, false, true); };
  const QString ut = mEnv ? mEnv->UTText(jd) : QString();
  const int n = NumberOfLongitudeSystems(planet);
  // The test is for a null string, not an empty one: callers pass QString() to say that the chart
  // has no modified system, and the formatted chart longitude otherwise.
  const bool modified = !chartLon.isNull();
  if (n == 1) {
    QStringList v{dt, ut, Int(system), fl(lon)};
    if (modified) v << chartLon;
    return FormatText(TextOf(modified ? _DlgImageView04a : _DlgImageView04), v);
  }
  // Computes an ephemeris for jd, which the single-system case above avoids because it has nothing
  // to convert.
  const auto l = InThreeSystems(lon, system, EarthCentreMeridians(mPlanetPrivate, jd), planet);
  // The order must match the placeholders of the texts: date, UT, the longitudes by system, and
  // the chart longitude last.
  QStringList v{dt, ut, fl(l[0]), fl(l[1])};
  if (n >= 3) v << fl(l[2]);
  if (modified) v << chartLon;
  if (n == 2) return FormatText(TextOf(modified ? _DlgImageView04e : _DlgImageView04d), v);
  return FormatText(TextOf(modified ? _DlgImageView04b : _DlgImageView04c), v);
}

QString TClassGraphicTransformation::ChartText(double x, double y) const {
  const TGraphicType type = mData.mGraphicSettings.mType;
  const TObjectPositionModificationData& m = mGraModData.mData;
  const int s = m.mModSystem;
  const bool graphic = mGraModData.mData2.mLatitudeType == _ML_Planetographisch;
  const int planet = mPlanetPrivate;
  const auto fl = [planet](double v) { return FormatLongitude(v, planet, false, true); };
  const auto fb = [planet](double v) { return FormatLatitude(v, planet, false); };
  const bool timeOnX = type == _Date_Longitude || type == _Date_Latitude;
  const bool timeOnY = type == _Longitude_Date || type == _Latitude_Date;
  // Stays 0 on longitude-latitude charts, which have no time axis; their branch below does not use
  // it.
  const double t = timeOnX ? GetJDFromX(x) : timeOnY ? GetJDFromY(y) : 0.0;
  QString dt;
  if (timeOnX || timeOnY)
    dt =
        mData.mGraphicSettings.mShowTimAsJD ? QString::asprintf("%.1f", t) : (mEnv ? mEnv->FullDateText(t) : QString());
  const bool lonChart =
      type == _Date_Longitude || type == _Longitude_Date || type == _Longitude_Latitude || type == _Latitude_Longitude;
  // A modified system changes longitudes only, so latitude-date charts ignore it.
  const bool modified = mGraModData.IsModifiedLongitude() && lonChart;
  switch (type) {
    case _Date_Longitude:
    case _Longitude_Date: {
      const bool onY = type == _Date_Longitude;
      // The longitude as the axis shows it, which is the modified one when a modified system is
      // applied.
      const double lm = onY ? GetLongitudeFromY(y, true) : GetLongitudeFromX(x, true);
      if (!modified) return LongitudeInSystemsText(dt, t, lm, s, QString());
      // Adds back the zero longitude at the pixel's date, so both coordinates are needed. The line
      // then shows this longitude in each system, followed by the modified one.
      const double original = onY ? GetOriginalLongitudeFromY(x, y, true) : GetOriginalLongitudeFromX(x, y, true);
      return LongitudeInSystemsText(dt, t, original, s, fl(lm)) + "  " +
             ModifiedSystemText(m.mModLongNull, m.mModDriftDegPerDay, m.mModJDNull, s);
    }
    case _Date_Latitude:
    case _Latitude_Date: {
      const double lat = type == _Date_Latitude ? GetLatitudeFromY(y) : GetLatitudeFromX(x);
      const QString ut = mEnv ? mEnv->UTText(t) : QString();
      return FormatText(TextOf(graphic ? _DlgImageView05a : _DlgImageView05), {dt, ut, fb(lat)});
    }
    default: {
      const bool lonOnX = type == _Longitude_Latitude;
      const double lon = lonOnX ? GetLongitudeFromX(x, true) : GetLongitudeFromY(y, true);
      const double lat = lonOnX ? GetLatitudeFromY(y) : GetLatitudeFromX(x);
      // Without a time axis the original longitude cannot be recovered, since the zero moves with
      // the date. Only the modified longitude is shown, with the terms of its system behind it.
      if (modified)
        return FormatText(TextOf(graphic ? _DlgImageView06c : _DlgImageView06a), {fl(lon), fb(lat)}) + "  " +
               ModifiedSystemText(m.mModLongNull, m.mModDriftDegPerDay, m.mModJDNull, s);
      return FormatText(TextOf(graphic ? _DlgImageView06b : _DlgImageView06), {Int(s), fl(lon), fb(lat)});
    }
  }
}

// Expects a planetocentric latitude, so MapText converts before calling. The text is empty when
// the environment has no reference drift for the latitude; the third drift is fetched but not
// shown.
QString TClassGraphicTransformation::ReferenceDriftText(double latCentric) const {
  double d1 = 0, d2 = 0, d3 = 0;
  if (!mEnv || !mEnv->ReferenceDrift(mPlanetPrivate, latCentric, d1, d2, d3)) return QString();
  const bool perMonth = mEnv->DriftPerMonth(mPlanetPrivate);
  const QString unit = TextOf(perMonth ? _DlgSelection61 : _DlgSelection60);
  const auto drift = [perMonth](double d) {
    // A drift of 0.3 degrees per day is shown as 9 per month without decimals, or as 0.3 per day
    // with one.
    return perMonth ? SignedFloatStrPadded(30.0 * d, 4, 0, "+") : SignedFloatStrPadded(d, 5, 1, "+");
  };
  return QStringLiteral("  (D1~ ") + drift(d1) + unit + QStringLiteral("   D2~ ") + drift(d2) + unit +
         QStringLiteral(")");
}

// The caller passes lon in the map's system together with that system's central meridian at the
// same date t; the conversion to the entry's systems relies on the two belonging together.
QString TClassGraphicTransformation::EntryText(size_t index, double lon, double t, double cmMap) const {
  const TConfigMapComputationImageMeasurementSettings& e = *mMapComputationImageMeasurementList[index];
  const int planet = mPlanetPrivate;
  const auto fl = [planet](double v) { return FormatLongitude(v, planet, false, true); };
  const auto& cm = EntryMeridians(index, t);
  QString text = (mEnv ? mEnv->FullDateText(t) + "  " + mEnv->UTText(t) : QStringLiteral("  ")) + "   " +
                 e.mImageMeasurementConfig.mBeobachter_WIDE + "  ";
  std::array<double, 3> l{};
  // lon - cmMap is the distance from the central meridian. Longitude 30 with cmMap 50 and an entry
  // meridian of 10 gives -10, the same direction as 350.
  for (size_t k = 0; k < 3; ++k) l[k] = NormalizeLongitudeForPlanet(Mod360(lon + cm[k] - cmMap), planet);
  const TMapComputationImageMeasurementSettigs3& m = e.mData3;
  if (IsModified(m.mModLongNull, m.mModDriftDegPerDay)) {
    // Clamped because it indexes the three longitudes just computed.
    const int s = std::clamp(e.mData.mSystem, 1, 3);
    const double ls = l[size_t(s - 1)];
    // The entry's longitude counts as the modified one, so the moving zero is added to get the
    // real one. With 10 at the reference date, 0.5 degrees per day and 20 days passed, the zero is
    // 20, and L' = 100 becomes 120.
    const double lo = m.mModLongNull + m.mModDriftDegPerDay * (t - m.mModJDNull) + ls;
    text += " L' = " + fl(ls) + "°  L" + Int(s) + " = " + fl(lo) + "°  " +
            ModifiedSystemText(m.mModLongNull, m.mModDriftDegPerDay, m.mModJDNull, s) + "  ";
    // A modified entry shows its own system only, not the list of all systems below.
    return text;
  }
  const int n = NumberOfLongitudeSystems(planet);
  for (int k = 0; k < std::min(n, 3); ++k)
    text += (k == 0 ? " L" : "L") + Int(k + 1) + " = " + fl(l[size_t(k)]) + "°  ";
  return text;
}

QString TClassGraphicTransformation::MapEntriesText(double lon, double lat, bool ring) const {
  const int mapSystem = mData.mMapComputationSettings.mMapLongitudeSystem;
  // The last entry that shows the point wins: look from the end.
  for (size_t i = mMapComputationImageMeasurementList.size(); i-- > 0;) {
    const auto& e = *mMapComputationImageMeasurementList[i];
    if (!e.mData.mActive) continue;
    // On a drift-corrected map the entries share the map's reference date; otherwise, and for the
    // rings in any case, the date of the entry's own image counts. The meridians and the text
    // below use the same date.
    const double t =
        (!ring && mData3.mIsMapWithDriftCorrection) ? mData3.mMapReferenceJD : e.mImageMeasurementConfig.mData.mJD;
    // The two latitude limits may come in either order and both belong to the band. A ring point
    // has no latitude, so the test is skipped for it.
    if (!ring && !(std::min(e.mData.mVonBreite, e.mData.mBisBreite) <= lat &&
                   lat <= std::max(e.mData.mVonBreite, e.mData.mBisBreite)))
      continue;
    const auto& cm = EntryMeridians(i, t);
    const auto cmOf = [&cm](int s) { return s >= 1 && s <= 3 ? cm[size_t(s - 1)] : 0.0; };
    // Carries the map longitude into the entry's own system, in which its longitude limits are
    // given.
    const double le =
        NormalizeLongitudeForPlanet(Mod360(lon + cmOf(e.mData.mSystem) - cmOf(mapSystem)), mPlanetPrivate);
    if (!IsLongitudeInWindow(le, e.mData.mVonLaenge, e.mData.mBisLaenge, mPlanetPrivate)) continue;
    // Passes the map longitude and not le, because EntryText does its own conversion from the
    // map's system.
    return EntryText(i, lon, t, cmOf(mapSystem));
  }
  // Empty means that no active entry covers the point, on which MapText chooses its fallback.
  return QString();
}

QString TClassGraphicTransformation::MapText(double x, double y) const {
  const TMapParameters p = MapParameters();
  // The coordinate functions expect pixels counted from the map's upper left corner.
  const double px = x - mData.mGraRect.mLeft, py = y - mData.mGraRect.mTop;
  double l = 0, lat = 0;
  // The disc is tried first; only a pixel that misses it is looked up in the ring plane.
  if (GetPlanetographicCoordinates(px, py, p, l, lat)) {
    const double k = PolarRadiusFactor(mPlanetPrivate);
    // The latitude arrives planetographic, while the reference drifts are looked up by the
    // planetocentric one.
    const double latC = GraphicToCentricLatitude(lat, k);
    const QString rd = ReferenceDriftText(latC);
    const bool graphic = p.latitudeType == _ML_Planetographisch;
    // From here lat is of the map's latitude type, both for display and for the comparison with
    // the entries' limits.
    if (!graphic) lat = latC;
    const QString fb = FormatLatitude(lat, mPlanetPrivate, false);
    QString image = MapEntriesText(l, lat, false);
    // No source image shows the point, so only its longitude in the map's system, its latitude and
    // the reference drifts are given.
    if (image.isEmpty())
      return FormatText(TextOf(graphic ? _DlgImageView06b : _DlgImageView06),
                        {Int(mData.mMapComputationSettings.mMapLongitudeSystem),
                         FormatLongitude(l, mPlanetPrivate, false, true), fb}) +
             rd;
    return image + TextOf(graphic ? _DlgViewMeasurements16 : _DlgViewMeasurements16c) + " = " + fb + "°" + rd;
  }
  double r = 0;
  if (GetRingCoordinates(px, py, p, 1.0, kSaturnRingAreaOuterRadius, l, r)) {
    // A ring point is shown only with a source image; without one the readout stays empty. The 0.0
    // stands in for the latitude, which a ring search does not look at.
    const QString image = MapEntriesText(l, 0.0, true);
    if (!image.isEmpty()) return image + TextOf(_DlgViewMeasurements16d) + QString::asprintf(" = %.3f", r);
  }
  return QString();
}

QString TClassGraphicTransformation::DriftChartText(double x, double y) const {
  const TDriftGraphicSettings& d = mDataLongitudeDriftChart.mData;
  const TDriftGraphicSettings2& d2 = mDataLongitudeDriftChart.mData2;
  // Indexed by mOutputDriftType, so the order must follow that enum. The conversion from a pixel
  // already yields the chosen unit, so no factor of 30 is applied here.
  static const char* kUnits[] = {"%.4f°/d", "%.3f°/m", "%.3f m/s"};
  if (d.mOutputDriftType > _odtMetricVelocity) return QString();
  const auto drift = [&](double v) {
    return QStringLiteral("D%1 = ").arg(d.mOutputDriftSystem) + QString::asprintf(kUnits[d.mOutputDriftType], v);
  };
  QString other;
  bool driftFirst = false;
  double driftValue = 0.0;
  if (d.mDataType == _dgdDriftVersusLatitute) {
    // The same settings by which AxisOf lays out the chart. If the two rules differed, the
    // conversions would be asked for a quantity the axis does not hold and answer 0.
    driftFirst = d.mGraphicTypeNormal == _Drift_Latitude;
    const double lat = driftFirst ? GetLatitudeFromY(y) : GetLatitudeFromX(x);
    other = (d2.mLatitudeType == _ML_Planetozentrisch ? QStringLiteral("B") : QStringLiteral("B\"")) +
            QString::asprintf(" = %.2f°", lat);
  } else {
    driftFirst = d2.mGraphicTypeLongitudeRanges == _Drift_Longitude;
    // Not normalized, so the readout agrees with the axis even where its range runs past a full
    // turn.
    const double lon = driftFirst ? GetLongitudeFromY(y, false) : GetLongitudeFromX(x, false);
    other = QStringLiteral("L%1").arg(d.mDataLongitudeSystem) + QString::asprintf(" = %.1f°", lon);
  }
  driftValue = driftFirst ? GetDriftFromX(x) : GetDriftFromY(y);
  // The quantity on x comes first, whichever of the two it is.
  return driftFirst ? drift(driftValue) + "   " + other : other + "   " + drift(driftValue);
}
