/*
 * Turns typed numbers, dates and map positions into the calculators' results and texts. The two
 * functions that read typed text report failure through their return value and leave the output
 * untouched, so a caller keeps its previous value. For a path, each interpolated position becomes
 * a point on the spheroid in units of the equatorial radius; the straight distances between
 * neighbours are summed and scaled to kilometres at the end.
 */
#include "ephemwin/calculators.h"

#include "astro/disc_coordinates.h"
#include "astro/planet_constants.h"
#include "base/system_helpers.h"
#include "numerics/angles.h"
#include "platform/format_settings.h"
#include "settings/config.h"

#include <cmath>

bool ReadCalculatorNumber(const QString& text, double& value) {
  const QString t = TrimToPointDecimal(text);
  if (t.isEmpty()) return false;
  bool ok = false;
  const double v = t.toDouble(&ok);
  if (!ok || !std::isfinite(v)) return false;
  value = v;
  return true;
}

double CentricToGraphicOnBody(TPlanet planet, double latDeg) {
  return CentricToGraphicLatitude(latDeg, PolarRadiusFactor(int(planet)));
}

double GraphicToCentricOnBody(TPlanet planet, double latDeg) {
  return GraphicToCentricLatitude(latDeg, PolarRadiusFactor(int(planet)));
}

namespace {

struct TPoint3 {
  double x, y, z;
};

TPoint3 SpheroidPoint(TPlanet planet, double lonDeg, double latDeg) {
  TPoint3 p{};
  LonLatToDiskVector(lonDeg, 0.0, latDeg, PolarRadiusFactor(int(planet)), p.x, p.y, p.z,
                     IsLongitudeReversed(int(planet)), 0.0);
  return p;
}

double Chord(const TPoint3& a, const TPoint3& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

}  // namespace

double PathLengthOnPlanet(TPlanet planet, double lon1, double lat1, double lon2, double lat2) {
  // From 350° to 10° the raw difference is -340, which becomes 20, so the path crosses the zero
  // meridian instead of going round the body.
  const double dL = Mod180(lon2 - lon1);
  const double dB = lat2 - lat1;
  const auto n = int64_t(std::nearbyint(std::sqrt(dL * dL + dB * dB)));  // halves to even
  double length = 0.0;
  // Without this branch the loop would not run, and two points 0.3° apart would measure 0 km.
  if (n == 0) {
    length = Chord(SpheroidPoint(planet, lon1, lat1), SpheroidPoint(planet, lon2, lat2));
  } else {
    TPoint3 previous = SpheroidPoint(planet, lon1, lat1);
    for (int64_t i = 1; i <= n; ++i) {
      const double f = double(i) / double(n);
      const TPoint3 next = SpheroidPoint(planet, lon1 + dL * f, lat1 + dB * f);
      length += Chord(previous, next);
      previous = next;
    }
  }
  return length * EquatorialRadiusKmOf(int(planet));
}

TCalendarTexts CalendarTextsOf(const TClassConfig& config, double jd, bool julianCalendar) {
  return {config.GetDatumStr(jd, julianCalendar), config.GetUTStr(jd, julianCalendar)};
}

TCalendarTexts ZeroCalendarTexts(const TClassConfig& config) {
  // The configured string itself serves as the printf format, so it must ask for no more than
  // three ints.
  const auto zero = [](const QString& format) { return QString::asprintf(format.toUtf8().constData(), 0, 0, 0); };
  return {zero(config.GetDateFormatString()), zero(config.GetUTFormatString())};
}

QString CalendarWeekDayText(const TClassConfig& config, double jd) {
  return QLatin1Char('(') + config._EphFnktWeekDayStrShort(TClassConfig::_EphDayOfWeek(jd)) + QLatin1Char(')');
}

bool CalendarJDOf(const TClassConfig& config, const QString& date, const QString& time, bool julianCalendar,
                  double& jd) {
  double day = 0.0;
  double fraction = 0.0;
  if (!config.GetJD_FromDatumStr(date, day, false, julianCalendar)) return false;
  if (!config.GetJD_FromUTStr(time, fraction)) return false;
  jd = day + fraction;
  return true;
}

QString CalendarJDText(double jd) {
  // QString::number writes a point whatever the locale, hence the exchange below.
  QString s = QString::number(jd, 'f', 5);
  const QChar sep = platform::DecimalSeparator();
  if (sep != QLatin1Char('.')) s.replace(QLatin1Char('.'), sep);
  return s;
}
