/*
 * Produces the texts, file names and measurement settings that accompany a rendered planet
 * picture. The info line is made in two steps: one call gathers the parts that do not depend on
 * the instant, and ImageInfoLineAt adds date and time for a given Julian date, so a sequence
 * repeats only the second step. The info line and the default file name split the date through the
 * same helper and agree to the tenth of a minute. For measurements, the frame of a rendering is
 * copied into fresh settings, which are then saved.
 */
#include "ephemwin/planet_image_output.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>

#include "astro/ephemeris_engine.h"
#include "astro/map_types.h"
#include "astro/render/planet_image.h"
#include "base/text_format.h"
#include "base/text_info.h"
#include "numerics/julian_date.h"
#include "platform/format_settings.h"
#include "records/config_image_measurement.h"
#include "settings/config.h"

namespace {
struct TDateTimeTenths {
  int day = 0, month = 0, year = 0, hour = 0, minute = 0, tenth = 0;
};

TDateTimeTenths SplitJD(double jd) {
  TDateTimeTenths t;
  JDToDateTimeTenths(jd, false, t.day, t.month, t.year, t.hour, t.minute, t.tenth);
  return t;
}

// The text is used directly as a printf format, so a configured format must match the values in
// number, order and type.
QString CFormat(const QString& format, auto... values) {
  return QString::asprintf(format.toUtf8().constData(), values...);
}
}  // namespace

TImageInfoTexts GetImageInfoTexts(const TClassConfig& config, const TClassEphem& ephem, int orientierung) {
  const TClassEphemeridenParameter& p = *ephem.mParameter;
  // The list fills TImageInfoTexts by position. Its members are all QString, so changing their
  // order would mix up the texts without a compiler error.
  return {config.PlanetName(p.mPlanet), config.GetDateFormatString(), config.GetUTFormatString(),
          OrientationText(orientierung), TClassConfig::GetObservingPlaceDescription(p.mObservingPlace)};
}

QString ImageInfoLineAt(const TImageInfoTexts& texts, double jd) {
  const TDateTimeTenths t = SplitJD(jd);
  // The date format receives year, month and day in this order, the UT format below hour, minute
  // and tenth, all as int.
  const QString date = CFormat(texts.mDateFormat, t.year, t.month, t.day);
  const QString ut = CFormat(texts.mUTFormat, t.hour, t.minute, t.tenth);
  return texts.mBody + QLatin1Char(' ') + date + QLatin1Char(' ') + ut + QLatin1Char(' ') + texts.mOrientation +
         QLatin1Char(' ') + texts.mPlace;
}

QString GetImageInfoLine(const TClassConfig& config, const TClassEphem& ephem, int orientierung) {
  return ImageInfoLineAt(GetImageInfoTexts(config, ephem, orientierung), ephem.mParameter->mJd);
}

QString GetSiteText(const TClassConfig& config, const TClassEphem& ephem) {
  const TClassEphemeridenParameter& p = *ephem.mParameter;
  if (p.mObservingPlace != _PlanetEarth) return QString();
  QString l, b;
  if (!config.GetTextFromGeographicLongitude(p.mLgeoDeg, l) || !config.GetTextFromGeographicLatitude(p.mBgeoDeg, b))
    return QString();
  // The list separator follows the decimal separator: ";" where the comma is taken.
  const QString separator =
      platform::DecimalSeparator() == QLatin1Char(',') ? QStringLiteral(";") : QStringLiteral(",");
  return FormatText(config.GetIDString(_DlgPlanning19), {l, separator, b});
}

QString GetDefaultImageFileName(const TClassConfig& config, const TClassEphem& ephem, int orientierung,
                                const QString& extension) {
  const TClassEphemeridenParameter& p = *ephem.mParameter;
  const TDateTimeTenths t = SplitJD(p.mJd);
  // The precision pads with zeros, so names of four-digit years sort by time. Hour and minute
  // stand without a colon, which Windows does not allow in file names.
  return QString::asprintf("%.4d-%.2d-%.2d-%.2d%.2d.%d-", t.year, t.month, t.day, t.hour, t.minute, t.tenth) +
         config.PlanetName(p.mPlanet) + QLatin1Char('-') + OrientationText(orientierung) +
         TClassConfig::GetObservingPlaceDescription(p.mObservingPlace) + QLatin1Char('.') + extension;
}

void DrawImageInfoText(QImage& image, const TClassTextInfo& textInfo, const QString& infoLine,
                       const QString& siteLine) {
  QPainter painter(&image);
  QFont font;
  QColor colour;
  textInfo.CopyToFont(font, &colour);
  painter.setFont(font);
  painter.setPen(colour);
  // Measured for the image as paint device, so that the widths fit its resolution and not the
  // screen's.
  const QFontMetrics m(font, &image);
  // The right margin is four underscores wide, as the info text always was.
  const int margin = m.horizontalAdvance(QStringLiteral("____"));
  const int iw = image.width(), ih = image.height();
  const int h = m.height();
  auto draw = [&](const QString& line, int top) {
    // drawText expects the baseline, hence the ascent added to the top. In an image 800 wide, a
    // line of 300 with a margin of 32 starts at x = 468.
    painter.drawText(iw - m.horizontalAdvance(line) - margin, top + m.ascent(), line);
  };
  if (!siteLine.isEmpty()) {
    // With h = 20 and a height of 600 the lines start at 530 and 560, and the lower one ends one
    // line height above the edge.
    draw(infoLine, ih - (7 * h) / 2);
    draw(siteLine, ih - 2 * h);
  } else {
    draw(infoLine, ih - 2 * h);
  }
}

void ApplyFrameToMeasurement(const TPlanetImageFrame& frame, TClassConfigImageMeasurement& settings) {
  TImageMeasurementSettings& d = settings.mData;
  d.mJD = frame.mJD;
  d.mGLongDeg = frame.mLongitudeDeg;
  d.mGLatDeg = frame.mLatitudeDeg;
  settings.mData3.mObservingPlace = TObservingPlace(frame.mObservingPlace);
  d.mUmrandung_xOrg = frame.mX0;
  d.mUmrandung_yOrg = frame.mY0;
  d.mUmrandung_rOrg = frame.mRadius;
  d.mUmrandung_RotWinkelInRad = frame.mRotationRad;
  d.mKreuz_xOrg = frame.mX0;
  d.mKreuz_yOrg = frame.mY0;
  d.mBildIstSeitenverkehrt = frame.mMirrored;
  // A negative value leaves the setting as it was; zero is copied.
  if (frame.mShadingMasz >= 0) settings.mData2.mShadingMasz = frame.mShadingMasz;
}

QString MeasurementFileNameFor(const QString& fileName) {
  const QFileInfo fi(fileName);
  const QString suffix = fi.suffix();
  // Only the part after the last dot goes, together with that dot: "a.b.png" gives "a.b.ims". A
  // name without a suffix is kept whole.
  const QString stem = suffix.isEmpty() ? fileName : fileName.left(fileName.size() - suffix.size() - 1);
  return stem + QStringLiteral(".ims");
}

bool WriteSyntheticMeasurement(const QString& imsName, int planet, const TPlanetImageFrame& frame,
                               const QString& imageRelative, const QString& bodyName, const QString& orientation,
                               TClassConfigImageMeasurement* written) {
  TClassConfigImageMeasurement settings{TPlanet(planet)};
  ApplyFrameToMeasurement(frame, settings);
  settings.mImageFileNameRelative_WIDE = imageRelative;
  settings.mBeobachter_WIDE = bodyName;
  settings.mBildInfo_WIDE = orientation;
  // Copied before saving, so the caller has the settings even when SaveData fails.
  if (written) written->CopyData(settings, false);
  return settings.SaveData(imsName);
}
