#include "app/batch_mode.h"

#include "app/config.h"
#include "base/paths.h"
#include "base/system_helpers.h"
#include "astro/ephemeris_engine.h"
#include "platform/format_settings.h"

#include <cmath>
#include <memory>

namespace {

const char* const kBodyNames[kPlanetCount] = {"Sun",     "Mercury", "Venus",  "Moon",    "Mars",
                                               "Jupiter", "Saturn",  "Uranus", "Neptune", "Pluto"};

const QString kCmSwitch = QStringLiteral("/GETCM:");
const QString kAltSwitch = QStringLiteral("/GETALT");
const QString kLatSwitch = QStringLiteral("/GEOLAT:");
const QString kLongSwitch = QStringLiteral("/GEOLONG:");

bool StartsWithSwitch(const QString& argument, const QString& sw) {
  return argument.startsWith(sw, Qt::CaseInsensitive);
}

// A geographic value after its switch: the whole text must read as a number
// ("." or the locale's separator) within the limit.
bool ReadAngle(const QString& text, double limit, double& value) {
  bool ok = false;
  const double v = TrimToPointDecimal(text.left(255)).toDouble(&ok);
  if (!ok || !std::isfinite(v) || v < -limit || v > limit) return false;
  value = v;
  return true;
}

QString Fixed(double value, int decimals, QChar separator) {
  QString s = QString::asprintf("%.*f", decimals, value);
  s.replace(QLatin1Char('.'), separator);
  return s;
}

}  // namespace

bool BodyFromName(const QString& text, TPlanet& body) {
  for (int b = 0; b < kPlanetCount; ++b) {
    if (text.compare(QLatin1String(kBodyNames[b]), Qt::CaseInsensitive) == 0) {
      body = TPlanet(b);
      return true;
    }
  }
  return false;
}

bool ScanCommandLineBody(const QStringList& arguments, TPlanet& body) {
  bool given = false;
  for (const QString& a : arguments) {
    if (BodyFromName(a, body)) given = true;
  }
  return given;
}

bool HasCentralMeridianQuery(const QStringList& arguments) {
  for (const QString& a : arguments) {
    if (StartsWithSwitch(a, kCmSwitch)) return true;
  }
  return false;
}

QString FormatCentralMeridianLine(const TCentralMeridianValues& v, bool withAltitude, QChar sep) {
  const QString deg = QString(QChar(0x00B0));
  QString line;
  switch (v.mPlanet) {
    case _Sun:
    case _Moon:
      line = QStringLiteral("CM = ") + Fixed(v.mL1Deg, 2, sep) + deg;
      break;
    case _Venus:
      line = QStringLiteral("CM I = ") + Fixed(v.mL1Deg, 1, sep) + deg + QStringLiteral(" CM II = ") +
             Fixed(v.mL2Deg, 1, sep) + deg;
      break;
    case _Jupiter:
    case _Saturn:
      line = QStringLiteral("CM I = ") + Fixed(v.mL1Deg, 1, sep) + deg + QStringLiteral(" CM II = ") +
             Fixed(v.mL2Deg, 1, sep) + deg + QStringLiteral(" CM III = ") + Fixed(v.mL3Deg, 1, sep) + deg;
      break;
    default:
      line = QStringLiteral("CM = ") + Fixed(v.mL1Deg, 1, sep) + deg;
      break;
  }
  if (withAltitude) line += QStringLiteral(" Alt. = ") + Fixed(v.mJuhoDeg, 0, sep) + deg;
  return line;
}

TBatchOutcome EvaluateCommandLineBatch(const QStringList& arguments, TPlanet body, const TBatchServices& services) {
  TBatchOutcome out;
  out.mBody = body;
  bool withAltitude = false;
  double latitude = 0, longitude = 0;
  QStringList problems;
  for (const QString& a : arguments) {
    if (BodyFromName(a, out.mBody)) out.mBodyGiven = true;
    if (StartsWithSwitch(a, kAltSwitch)) withAltitude = true;
    if (StartsWithSwitch(a, kLatSwitch) && !ReadAngle(a.mid(kLatSwitch.size()), 90.0, latitude)) {
      problems << QStringLiteral("%1: not a latitude in degrees (-90 to 90)").arg(a);
    }
    if (StartsWithSwitch(a, kLongSwitch) && !ReadAngle(a.mid(kLongSwitch.size()), 180.0, longitude)) {
      problems << QStringLiteral("%1: not a longitude in degrees (-180 to 180)").arg(a);
    }
  }
  if (!HasCentralMeridianQuery(arguments)) return out;

  // Every question is checked before the first is answered.
  bool haveQuery = false;
  double queryJD = 0;
  for (const QString& a : arguments) {
    if (!StartsWithSwitch(a, kCmSwitch)) continue;
    const QString rest = a.mid(kCmSwitch.size());
    double day = 0, fraction = 0;
    // yyyy-mm-dd, one separator, then hh:mm:ss (or hh:mm.t) and nothing more.
    const bool shapeOk = rest.size() == 18 || rest.size() == 19;
    const bool timeOk = shapeOk && services.readTime && services.readTime(rest.mid(11, 8), fraction);
    const bool dateOk = shapeOk && services.readDate && services.readDate(rest.left(10), day);
    if (!shapeOk || !timeOk) {
      problems << QStringLiteral("%1: expected /GETCM:yyyy-mm-dd_hh:mm:ss (UT)").arg(a);
    } else if (!dateOk) {
      problems << QStringLiteral("%1: not a valid date between 1583 and 2099").arg(a);
    } else if (!haveQuery) {
      haveQuery = true;
      queryJD = day + fraction;
    }
  }
  if (!problems.isEmpty()) {
    out.mKind = TBatchOutcome::Failed;
    out.mError = problems.join(QLatin1Char('\n'));
    return out;
  }
  if (!IsRealPlanet(out.mBody)) {
    out.mKind = TBatchOutcome::Failed;
    out.mError = QStringLiteral("No body given: name one of Sun, Mercury, Venus, Moon, Mars, Jupiter, Saturn, "
                                "Uranus, Neptune, Pluto");
    return out;
  }
  TCentralMeridianValues values;
  if (!services.ephemeris || !services.ephemeris(out.mBody, queryJD, longitude, latitude, values)) {
    out.mKind = TBatchOutcome::Failed;
    out.mError = QStringLiteral("The ephemeris could not be computed for this date");
    return out;
  }
  out.mKind = TBatchOutcome::Answered;
  out.mLine = FormatCentralMeridianLine(values, withAltitude, platform::DecimalSeparator());
  return out;
}

TBatchServices StandardBatchServices() {
  // The readers of typed dates and times live in the configuration's services;
  // a configuration that is not the global one reads and writes no file.
  auto config = std::make_shared<TClassConfig>(false, false);
  TBatchServices s;
  s.readTime = [config](const QString& text, double& f) { return config->GetJD_FromUTStr(text, f); };
  s.readDate = [config](const QString& text, double& jd) { return config->GetJD_FromDatumStr(text, jd, true, false); };
  s.ephemeris = [](TPlanet body, double jd, double lon, double lat, TCentralMeridianValues& out) {
    TClassEphem ephem(body, jd, lon, lat, _PlanetEarth, false);
    const TClassEphemeridenParameter& p = *ephem.mParameter;
    if (!p.mPlanetenEphemeridenGueltig) return false;
    out = {p.mPlanet, p.mL1Deg, p.mL2Deg, p.mL3Deg, p.mJuhoDeg};
    return true;
  };
  return s;
}

int RunCentralMeridianQuery(const QStringList& arguments, std::FILE* out, std::FILE* err) {
  TPlanet body = _Unknown;
  if (!ScanCommandLineBody(arguments, body)) {
    // Without a body name the configured current body is asked for.
    TClassConfig stored(false, false);
    if (stored.LoadData(TClassConfig::GetConfigFilePath())) body = stored.mGlobalData.mApplicationPlanet;
  }
  const TBatchOutcome o = EvaluateCommandLineBatch(arguments, body, StandardBatchServices());
  if (o.mKind == TBatchOutcome::Answered) {
    const QByteArray line = o.mLine.toUtf8() + '\n';
    const bool written = std::fwrite(line.constData(), 1, size_t(line.size()), out) == size_t(line.size());
    return std::fflush(out) == 0 && written ? 0 : 3;
  }
  const QString error = o.mKind == TBatchOutcome::Failed ? o.mError : QStringLiteral("no /GETCM: question");
  const QByteArray text = (kProductName.toLower() + QStringLiteral(": ") + error).toUtf8() + '\n';
  std::fwrite(text.constData(), 1, size_t(text.size()), err);
  std::fflush(err);
  return 2;
}
