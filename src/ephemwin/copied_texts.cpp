/*
 * Builds one line of text from a Julian date and the central meridians of an ephemeris; the body
 * decides how many meridians are written and with how many digits.
 */
#include "ephemwin/copied_texts.h"

#include "astro/ephemeris_parameter.h"
#include "numerics/julian_date.h"
#include "platform/format_settings.h"

namespace {
QString Meridians(const TClassEphemeridenParameter& p) {
  switch (p.mPlanet) {
    case _Sun:
    case _Moon: return QString::asprintf("CM %6.2f°", p.mL1Deg);
    case _Venus: return QString::asprintf("CM I %5.1f° CM II %5.1f°", p.mL1Deg, p.mL2Deg);
    case _Jupiter:
    case _Saturn: return QString::asprintf("CM I %5.1f° CM II %5.1f° CM III %5.1f°", p.mL1Deg, p.mL2Deg, p.mL3Deg);
    default: return QString::asprintf("CM %5.1f°", p.mL1Deg);
  }
}
}  // namespace

QString DateUTAndCentralMeridiansText(const TClassEphemeridenParameter& p, double jd) {
  int day, month, year, hour, minute, tenth;
  JDToDateTimeTenths(jd, false, day, month, year, hour, minute, tenth);
  QString cm = Meridians(p);
  const QChar dp = platform::DecimalSeparator();
  // The exchange has to come before the parts are joined, or 12:30.5 would turn into 12:30,5 as
  // well.
  if (dp != QLatin1Char('.')) cm.replace(QLatin1Char('.'), dp);
  return QString::asprintf("%.4d-%.2d-%.2d (yyyy-mm-dd), %.2d:%.2d.%.1d UT  ", year, month, day, hour, minute, tenth) +
         cm;
}
