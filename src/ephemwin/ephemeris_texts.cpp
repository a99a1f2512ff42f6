/*
 * Turns a computed ephemeris into the text blocks of the ephemeris window, using templates the
 * configuration supplies by string ID. Each public text function that takes an ephemeris first
 * checks its validity flag and gives an empty result when it is not set. The physical block is put
 * together by a shared line writer that appends to one string, so the order of the calls is the
 * order on screen. Many branches add bare line feeds only to keep later lines at the same height
 * from body to body. Angles in radians pass through one rounding helper before they are split into
 * units, minutes and seconds.
 */
#include "ephemwin/ephemeris_texts.h"

#include <cmath>
#include <numbers>

#include "settings/config.h"
#include "astro/disc_coordinates.h"
#include "astro/ephemeris_parameter.h"
#include "astro/planet_constants.h"
#include "base/string_id.h"
#include "ephemwin/value_format.h"
#include "numerics/angles.h"
#include "numerics/julian_date.h"
#include "numerics/angle_constants.h"

namespace {

const QString kLF = QStringLiteral("\n");

QString Lon(double x, int body) { return FormatLongitude(x, body, false, true); }

// A planetographic latitude as the body's records keep it.
double ShownLatitude(double graphicLat, int body) {
  // The incoming latitude is planetographic for every body, so those recorded planetocentrically
  // need the conversion back.
  return HasPlanetographicLatitudes(body) ? graphicLat : GraphicToCentricLatitude(graphicLat, PolarRadiusFactor(body));
}

bool FromEarth(const TClassEphemeridenParameter& p) { return p.mObservingPlace == _PlanetEarth; }

QString RiseSetPart(const TClassConfig& c, const TClassEphemeridenParameter& p) {
  // Each way through this function adds six line feeds, so what follows starts at the same height
  // for another observing place, for the Sun and for the other bodies.
  if (!FromEarth(p)) return kLF.repeated(6);
  // Flag 1 or 2 replaces the time by a fixed text. Rise and set share one flag, so both switch
  // together, while the transit keeps its time.
  auto pick = [&](int flags, double time, TStringID always, TStringID never) {
    if (flags == 1) return c.GetIDString(always);
    if (flags == 2) return c.GetIDString(never);
    return FormatHoursMinUT(time);
  };
  QString t = c.GetIDString(_DlgEphem23) + pick(p.mPlanetRiseSetFlags, p.mPlanetRise, _DlgEphem24, _DlgEphem25) + kLF;
  t += c.GetIDString(_DlgEphem26) + FormatHoursMinUT(p.mPlanetTransit) + kLF;
  t += c.GetIDString(_DlgEphem27) + pick(p.mPlanetRiseSetFlags, p.mPlanetSetting, _DlgEphem28, _DlgEphem29) + kLF;
  t += kLF;
  // The Sun's own rise and set already stand in the rows above, so its second pair is replaced by
  // two empty lines.
  if (p.mPlanet == _Sun) return t + kLF + kLF;
  t += c.GetIDString(_DlgEphem30) + pick(p.mSunRiseSetFlags, p.mSunRise, _DlgEphem31, _DlgEphem32) + kLF;
  t += c.GetIDString(_DlgEphem33) + pick(p.mSunRiseSetFlags, p.mSunSetting, _DlgEphem34, _DlgEphem35) + kLF;
  return t;
}

QString ElongationPart(const TClassConfig& c, const TClassEphemeridenParameter& p) {
  if (p.mPlanet == _Sun) return QString();
  const TStringID value = p.mPlanet == _Moon ? _DlgEphem36a : _DlgEphem36b;
  // The number loses its sign and the closing text carries it instead: -47 is written as 47
  // followed by _DlgEphem37, +47 as 47 followed by _DlgEphem38.
  return c.GetIDString(_DlgEphem36) + FormatValues(c.GetIDString(value), {std::fabs(p.mElDeg)}) +
         c.GetIDString(p.mElDeg < 0 ? _DlgEphem37 : _DlgEphem38) + kLF;
}

// Holds references only, so the configuration and the target string must outlive it. With lf false
// the line stays open and the next call continues it.
struct TLineMaker {
  const TClassConfig& c;
  QString& text;
  void operator()(TStringID id, std::initializer_list<QVariant> values, bool lf = true) const {
    text += FormatValues(c.GetIDString(id), values);
    if (lf) text += kLF;
  }
};

void SunAndMoonLines(const TLineMaker& line, const TClassEphemeridenParameter& p, double p0, double q0) {
  if (p.mPlanet == _Sun) {
    line(_DlgEphem39, {p.mDerdplaAE * 8.316746352});
    line(_DlgEphem40, {p0, q0});
    line(_DlgEphem41, {Mod180(p.mPoswDeg)});
    line(_DlgEphem41h, {p.mHposwDeg});
    line(_DlgEphem42, {int(p.mCarringtonRotation)});
    line(_DlgEphem43, {p.mDejDeg});
  } else {
    line(_DlgEphem44, {p.mDerdplaAE * 499.0});
    line(_DlgEphem45, {p0, q0});
    // The lit fraction of the disc from the phase angle: 0° gives 1, 90° gives 0.5 and 180° gives
    // 0.
    line(_DlgEphem46, {(1.0 + std::cos(p.mPhaseDeg * kDeg)) / 2.0});
    line(_DlgEphem47, {p.mPoswDeg});
    line(_DlgEphem47h, {p.mHposwDeg});
    line(_DlgEphem48, {p.mDejDeg});
  }
}

void GiantPlanetLines(const TLineMaker& line, const TClassEphemeridenParameter& p) {
  const bool earth = FromEarth(p);
  line(_DlgEphem59, {p.mDerdplaAE * 8.316746352});
  line(_DlgEphem60a, {});
  // The lit fraction times the equatorial diameter, in arc seconds: a phase angle of 10° and a
  // diameter of 45" give 0.9924 * 45 = 44.66".
  line(_DlgEphem60, {(1.0 + std::cos(p.mPwDeg * kDeg)) / 2.0 * p.mAequDurchmDegSec});
  line(_DlgEphem61, {p.mPoswDeg});
  if (earth) {
    line(_DlgEphem62, {p.mHposwDeg});
  } else {
    // The row stays as an empty line, so the rows below do not move up when the observer is not on
    // Earth.
    line.text += kLF;
  }
  // The line is left open because the text chosen by the sign completes it. Unlike the elongation,
  // the number keeps its sign.
  line(_DlgEphem63, {p.mPwDeg}, false);
  line(p.mPwDeg < 0 ? _DlgEphem64 : _DlgEphem65, {});
  line(_DlgEphem66, {p.mMagn});
  line(_DlgEphem67, {p.mDsjDeg});
  // The stored value is planetocentric; the template receives it together with its planetographic
  // equivalent, in that order.
  line(earth ? _DlgEphem68 : _DlgEphem68_BO,
       {p.mDejDeg, CentricToGraphicLatitude(p.mDejDeg, PolarRadiusFactor(p.mPlanet))});
  // The last line is left open here; the line feed the caller adds after the block closes it.
  line(_DlgEphem69, {p.mLsDeg}, false);
}

void InnerPlanetLines(const TLineMaker& line, const TClassEphemeridenParameter& p) {
  const double cosPhase = std::cos(p.mPhaseDeg * kDeg);
  line(_DlgEphem49, {p.mDerdplaAE * 8.316746352});
  line(_DlgEphem50, {p.mAequDurchmDegSec});
  if (p.mPlanet == _Mercury) line(_DlgEphem51, {(1.0 + cosPhase) / 2.0});
  if (p.mPlanet == _Venus) line(_DlgEphem52, {(1.0 + cosPhase) / 2.0});
  // Mars shows the dark part instead of the lit one, hence the minus: a phase angle of 40° gives
  // (1 - 0.766) / 2 = 0.117.
  if (p.mPlanet == _Mars) line(_DlgEphem53, {(1.0 - cosPhase) / 2.0});
  if (p.mPlanet != _Pluto) line(_DlgEphem54, {p.mHfDeg});
  line(_DlgEphem55, {p.mPoswDeg});
  line(_DlgEphem62, {p.mHposwDeg});
  line(_DlgEphem56, {p.mMagn});
  line(_DlgEphem57, {p.mLsDeg});
  line(_DlgEphem58, {p.mDejDeg});
  line(_DlgEphem67, {p.mDsjDeg});
  if (p.mPlanet == _Mars) line(_DlgEphem108, {p.mL01hDeg});
}

void MoonLines(const TLineMaker& line, const TClassConfig& c, const TClassEphemeridenParameter& p,
               QString& moonPhases) {
  line(_DlgEphem70, {p.mMaD});
  line(_DlgEphem71, {p.mCsDeg});
  line(_DlgEphem72, {p.mDsjDeg});
  line(_DlgEphem73, {p.mLgrDeg});
  line(_DlgEphem74, {p.mHfDeg});
  line(_DlgEphem75, {p.mPhaseDeg});
  // The four dates go into a string of their own, not into the running text, and the last one has
  // no line feed after it.
  moonPhases = FormatValues(c.GetIDString(_DlgEphem76), {c.JD2Dat(p.mJd_nm, true)}) + kLF +
               FormatValues(c.GetIDString(_DlgEphem77), {c.JD2Dat(p.mJd_ev, true)}) + kLF +
               FormatValues(c.GetIDString(_DlgEphem78), {c.JD2Dat(p.mJd_vm, true)}) + kLF +
               FormatValues(c.GetIDString(_DlgEphem79), {c.JD2Dat(p.mJd_lv, true)});
}

// "+ 0.0" turns a negative zero into zero, so a truncated -0.4 shows no sign.
QString Fixed(double v, int width, int decimals) { return QString::asprintf("%*.*f", width, decimals, v + 0.0); }

bool HasMoonTexts(const TClassEphemeridenParameter& p) {
  // The range test relies on the order of the planet enumeration, from Mars to Neptune. Both moon
  // texts use this one condition, so they appear and vanish together.
  return p.mPlanetenMondEphemeridenGueltig && p.mPlanet >= _Mars && p.mPlanet <= _Neptune && p.AnzahlMonde() > 0;
}

QString MoonPrefix(const TClassConfig& c, int k, TStringID first) {
  // The label stands in the first row only; ten blanks take its place in the others.
  return k == 1 ? c.GetIDString(first) : QString(10, QLatin1Char(' '));
}

}  // namespace

QString GetCentralMeridianText(const TClassEphemeridenParameter& p, const TClassConfig& c) {
  if (!p.mPlanetenEphemeridenGueltig) return QString();
  const int body = p.mPlanet;
  // Where there are two templates, they are joined before formatting, so one list of values is
  // used up across both lines. A body with a single system gets a leading line feed instead, which
  // keeps the text two lines high.
  switch (NumberOfLongitudeSystems(body)) {
    case 2:
      return FormatValues(c.GetIDString(_DlgEphem16v) + kLF + c.GetIDString(_DlgEphem17v),
                          {Lon(p.mL1Deg, body), Lon(p.mL2Deg, body)});
    case 3:
      return FormatValues(c.GetIDString(_DlgEphem16) + kLF + c.GetIDString(_DlgEphem17),
                          {Lon(p.mL1Deg, body), Lon(p.mL2Deg, body), Lon(p.mL3Deg, body)});
    default: return FormatValues(kLF + c.GetIDString(_DlgEphem18), {Lon(p.mL1Deg, body)});
  }
}

QString GetAltitudeAzimuthText(const TClassEphemeridenParameter& p, const TClassConfig& c) {
  if (!p.mPlanetenEphemeridenGueltig || !FromEarth(p)) return QString();
  const double azimuth = p.GetOutputAzimutDeg(c.mGlobalData10.mShowAzimuthFromNorth);
  // The number follows the setting for counting from north, whereas the direction text is made
  // from the stored azimuth, whatever that setting is.
  return FormatValues(c.GetIDString(_DlgEphem21) + kLF + c.GetIDString(_DlgEphem22),
                      {int(std::lround(p.mJuhoDeg)), int(std::lround(azimuth)), c.AzimutStr(p.mJuazDeg)});
}

bool GetCentralMeridianListLines(const TClassEphemeridenParameter& p, const TClassConfig& c, QStringList& lines,
                                 bool& show) {
  // Both outputs are reset before the first return, so nothing from a previous body remains. False
  // means there is no usable ephemeris for an observer on Earth; true with show false means the
  // body has no such list.
  lines.clear();
  show = false;
  if (!p.mPlanetenEphemeridenGueltig || !FromEarth(p)) return false;
  const int body = p.mPlanet;
  show = body == _Sun || body == _Venus || body == _Mars || body == _Jupiter || body == _Saturn;
  if (!show) return true;
  const int systems = NumberOfLongitudeSystems(body);
  for (int e = 0; e < kZmEntries - 1; ++e) {
    // A first value of 1000 or more, which no longitude in degrees reaches, marks an entry to
    // leave out. The others keep their order.
    if (p.Zm(e, 0) >= 1000) continue;
    const QString sign = p.Zm(e, 4) == 0 ? QStringLiteral("-") : QStringLiteral("+");
    const double hour = p.Zm(e, 3);
    if (systems == 3) {
      lines << FormatValues(c.GetIDString(_DlgEphem20a),
                            {hour, sign, Lon(p.Zm(e, 0), body), Lon(p.Zm(e, 1), body), Lon(p.Zm(e, 2), body)});
    } else if (systems == 2) {
      lines << FormatValues(c.GetIDString(_DlgEphem20v), {hour, sign, Lon(p.Zm(e, 0), body), Lon(p.Zm(e, 1), body)});
    } else {
      lines << FormatValues(c.GetIDString(_DlgEphem20b), {hour, sign, Lon(p.Zm(e, 0), body)});
    }
  }
  return true;
}

QString GetPhysicalEphemeridesText(const TClassEphemeridenParameter& p, const TClassConfig& c, QString& moonPhases) {
  moonPhases.clear();
  if (!p.mPlanetenEphemeridenGueltig) return QString();
  QString text = RiseSetPart(c, p) + kLF + ElongationPart(c, p);
  // The writer is bound to text, so text must exist before it and every line below lands directly
  // in the string that is returned.
  const TLineMaker line{c, text};
  // Splits the diameter into whole arc minutes and remaining seconds: 1890" gives 31 and 30. Only
  // the Sun and the Moon use the pair.
  const double p0 = std::trunc(p.mAequDurchmDegSec / 60.0);
  const double q0 = p.mAequDurchmDegSec - 60.0 * p0;
  switch (p.mPlanet) {
    case _Sun:
    case _Moon: SunAndMoonLines(line, p, p0, q0); break;
    case _Jupiter:
    case _Saturn:
    case _Uranus:
    case _Neptune: GiantPlanetLines(line, p); break;
    case _Mercury:
    case _Venus:
    case _Mars:
    case _Pluto: InnerPlanetLines(line, p); break;
    default: break;
  }
  if (p.mPlanet == _Moon) MoonLines(line, c, p, moonPhases);
  // For the giant planets this closes their open last line; for the others it adds a blank one.
  // Mars goes without because its extra _DlgEphem108 line fills that place: Mercury has ten lines
  // and a blank, Mars eleven lines.
  if (p.mPlanet != _Mars) text += kLF;
  line(_DlgEphem79a, {p.mJd}, false);
  return text;
}

namespace {

// An angle as whole units, minutes and seconds, rounded once to the shown
// fraction of a second so that 59.96 seconds carry into the next minute
// (and 60 minutes into the next unit) instead of showing as 60.
struct TSexagesimal {
  bool negative;
  double units, minutes, seconds;
};

TSexagesimal Sexagesimal(double value, int secondDecimals) {
  // Any positive secondDecimals means tenths, so 0 and 1 are the only values that fit.
  const double steps = secondDecimals > 0 ? 10.0 : 1.0;  // parts of a second shown
  // Everything is counted in the smallest shown step before splitting. With tenths, 1.99999 units
  // are 71999.64 steps, rounded to 72000, which splits into 2 units, 0 minutes and 0 seconds.
  const double total = std::nearbyint(std::fabs(value) * 3600.0 * steps);
  const double perMinute = 60.0 * steps, perUnit = 3600.0 * steps;
  const double units = std::floor(total / perUnit);
  const double rest = total - units * perUnit;
  const double minutes = std::floor(rest / perMinute);
  // A value that rounds to nothing is not negative, so no minus sign appears in front of zeros.
  return {value < 0 && total > 0, units, minutes, (rest - minutes * perMinute) / steps};
}

}  // namespace

QString FormatRadiansAsHMS(double a, const TClassConfig& c) {
  // Half a turn is 12 hours. Nothing is reduced to one day here, so the caller's range is the
  // range shown.
  const TSexagesimal h = Sexagesimal(a * 12.0 / std::numbers::pi, 1);
  return FormatValues(c.GetIDString(_DlgEphem102),
                      {Fixed(h.negative ? -h.units : h.units, 3, 0), Fixed(h.minutes, 2, 0), Fixed(h.seconds, 4, 1)});
}

QString FormatRadiansAsDMS(double a, const TClassConfig& c) {
  const TSexagesimal d = Sexagesimal(a * kRad, 0);
  // The sign repair below counts on the width of 3: a lone 0 has two blanks before it, and the
  // second becomes the minus. For -5 that place already holds the sign, and -12 has a digit there,
  // so both stay as they are.
  QString degrees = Fixed(d.negative ? -d.units : d.units, 3, 0);
  // -0.5 degrees: the whole degrees lose their sign, so it is put back.
  if (d.negative && degrees.size() > 1 && degrees[1] == QLatin1Char(' ')) degrees[1] = QLatin1Char('-');
  return FormatValues(c.GetIDString(_DlgEphem103), {degrees, Fixed(d.minutes, 2, 0), Fixed(d.seconds, 2, 0)});
}

QString GetCoordinatesText(const TClassEphemeridenParameter& p, const TClassConfig& c) {
  if (!p.mPlanetenEphemeridenGueltig) return QString();
  const bool earth = FromEarth(p);
  QString t = c.GetIDString(earth ? _DlgEphem07 : _DlgEphem07_BO) + kLF + c.GetIDString(_DlgEphem08) + kLF + kLF;
  // Each coordinate is given twice from the same radians, once split into units, minutes and
  // seconds and once as decimal degrees.
  t += FormatValues(c.GetIDString(_DlgEphem09), {FormatRadiansAsHMS(p.mAlphplaRad, c), p.mAlphplaRad * kRad}) + kLF;
  t += FormatValues(c.GetIDString(_DlgEphem10), {FormatRadiansAsHMS(p.mStwRad, c), p.mStwRad * kRad}) + kLF;
  t += FormatValues(c.GetIDString(_DlgEphem11), {FormatRadiansAsDMS(p.mDeclplaRad, c), p.mDeclplaRad * kRad}) + kLF +
       kLF;
  t += c.GetIDString(earth ? _DlgEphem12 : _DlgEphem12_BO) + kLF + c.GetIDString(_DlgEphem13) + kLF + kLF;
  t += FormatValues(c.GetIDString(_DlgEphem14), {FormatRadiansAsHMS(p.mRa2000Rad, c), p.mRa2000Rad * kRad}) + kLF;
  t += FormatValues(c.GetIDString(_DlgEphem15), {FormatRadiansAsDMS(p.mDecl2000Rad, c), p.mDecl2000Rad * kRad}) + kLF;
  // The sidereal time is in hours and the formatter takes radians, so 6 h goes in as pi/2 and
  // comes out as 6 h again.
  t += kLF + FormatValues(c.GetIDString(_DlgEphem111) + kLF + QStringLiteral(" %s"),
                          {FormatRadiansAsHMS(p.mLocalSiderialTimeInHour * std::numbers::pi / 12.0, c)});
  return t;
}

QString GetMoonCoordinatesText(const TClassEphemeridenParameter& p, const TClassConfig& c) {
  if (!HasMoonTexts(p)) return QString();
  const int body = p.mPlanet;
  const bool graphic = HasPlanetographicLatitudes(body);
  const int lang = c.mGlobalData.mSprache;
  const bool untrimmed = lang == _JAPANESE || lang == _CHINESE_SIMP || lang == _CHINESE_TRAD;
  const QString bodyName = c.PlanetName(body, untrimmed);
  QString t = c.GetIDString(_DlgEphem04) + kLF + kLF + c.GetIDString(graphic ? _DlgEphem96 : _DlgEphem97) + kLF + kLF;
  const int n = p.AnzahlMonde();
  for (int k = 1; k <= n; ++k) {
    // Moons are numbered from 1 in the name and shadow calls, but their values are stored from
    // index 0.
    const int i = k - 1;
    t += MoonPrefix(c, k, _DlgEphem01) +
         FormatValues(c.GetIDString(_DlgEphem98), {c.MondName(body, k), p.mXmon[i], p.mYmon[i]});
    t += c.GetIDString(p.mZmon[i] < 0 ? _DlgEphem02 : _DlgEphem03);
    t += FormatValues(c.GetIDString(_DlgEphem99), {bodyName});
    // Longitude and latitude are added only from -90° to 90°, limits included; otherwise the row
    // ends after the body's name.
    if (std::fabs(p.mLmon[i]) <= 90) {
      t += FormatValues(c.GetIDString(_DlgEphem95), {p.mLmon[i], ShownLatitude(p.mBmon[i], body)});
    }
    t += kLF;
  }
  t += kLF;
  // A second pass over the same moons writes the shadow rows. Each moon gets its row even when
  // there is no shadow position to show, so both blocks have the same number of rows.
  for (int k = 1; k <= n; ++k) {
    const int i = k - 1;
    t += MoonPrefix(c, k, _DlgEphem06) + FormatValues(c.GetIDString(_DlgEphem100), {c.MondName(body, k)});
    if (p.Mondschattenmitte_voll_auf_Planet(k) && std::fabs(p.mLsg[i]) <= 90) {
      t += FormatValues(c.GetIDString(_DlgEphem101), {p.mXsg[i], p.mYsg[i], p.mLsg[i], ShownLatitude(p.mBsg[i], body)});
    }
    t += kLF;
  }
  return t + kLF + c.GetIDString(_DlgEphem05);
}

QString GetMoonEphemeridesText(const TClassEphemeridenParameter& p, const TClassConfig& c) {
  if (!HasMoonTexts(p)) return QString();
  QString t = kLF + kLF + c.GetIDString(_DlgEphem106) + kLF + kLF;
  // Rows follow the same numbering and label rule as the coordinates, so a moon keeps its place in
  // both texts.
  for (int k = 1; k <= p.AnzahlMonde(); ++k) {
    const int i = k - 1;
    t += MoonPrefix(c, k, _DlgEphem01) +
         FormatValues(c.GetIDString(_DlgEphem107), {c.MondName(p.mPlanet, k), p.mL0MoonDeg[i],
                                                    p.mMoodDiameterInArcSec[i], p.mMoonMagnification[i]}) +
         kLF;
  }
  return t;
}
