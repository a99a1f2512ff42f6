// The XML description of the measurement settings of one image, and the pair
// of a mono image with its settings.

#include "astro/ephemeris_engine.h"
#include "astro/planet_constants.h"
#include "base/paths.h"
#include "base/safe_file.h"
#include "base/system_helpers.h"
#include "imaging/image_mono16.h"
#include "platform/program_version.h"
#include "records/config_image_measurement.h"
#include "numerics/angle_constants.h"

#include <QFile>
#include <QXmlStreamWriter>

#include <cmath>

namespace {

// The table is indexed by the body's number, so its order must match that numbering. IsRealPlanet
// guards the index; any other value gives an empty name and so an empty Body element.
QString BodyName(int body) {
  static const char* const kNames[] = {"Sun",     "Mercury", "Venus",  "Moon",    "Mars",
                                       "Jupiter", "Saturn",  "Uranus", "Neptune", "Pluto"};
  return IsRealPlanet(body) ? QLatin1String(kNames[body]) : QString();
}

// The channel's value is the index here too. _Graubild is the last value with a name, and a larger
// one gives an empty text instead of reading past the table.
QString ChannelName(TBildKanal c) {
  static const char* const kNames[] = {"Color", "Red", "Green", "Blue", "Gray"};
  return c <= _Graubild ? QLatin1String(kNames[c]) : QString();
}

// A number in the given printf format, always with a decimal point.
QString Num(const char* format, double v) { return DecimalSeparatorToPoint(QString::asprintf(format, v)); }

// Keeps what follows the last backslash, colon or slash, so Windows and Unix paths both work: in
// C:\img\a.png the last separator is at index 6 and a.png remains. Without a separator all three
// searches give -1, and mid(0) returns the whole text.
QString BareFileName(const QString& path) {
  const qsizetype cut = std::max(
      {path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char(':')), path.lastIndexOf(QLatin1Char('/'))});
  return path.mid(cut + 1);
}

QString TrueFalse(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

}  // namespace

// Builds the document in memory, with the elements in a fixed order. Several of them are
// conditional, so a reader has to find them by name and not by position.
QByteArray TClassConfigImageMeasurement::GetXML(bool saveAbsolutPathes, int numberOfUsedImages,
                                                double timeSpanInMinutes, const QString& programVersion) const {
  const TImageMeasurementSettings& d = mData;
  const bool earth = mData3.mObservingPlace == _PlanetEarth;
  // The central meridians, the declination and the subsolar point are not taken from the stored
  // settings but computed here for the image's date and observing place. The reference e points
  // into ephem, which must therefore live until the last element is written.
  TClassEphem ephem(mPlanetPrivate, d.mJD, d.mGLongDeg, d.mGLatDeg, mData3.mObservingPlace, false);
  const TClassEphemeridenParameter& e = *ephem.mParameter;
  const int systems = NumberOfLongitudeSystems(mPlanetPrivate);

  QByteArray xml;
  QXmlStreamWriter w(&xml);
  w.setAutoFormatting(true);
  w.writeStartDocument(QStringLiteral("1.0"));
  w.writeStartElement(QStringLiteral("Taliskor"));
  if (!programVersion.isEmpty()) w.writeAttribute(QStringLiteral("Version"), programVersion);
  w.writeStartElement(QStringLiteral("ImageMeasurementSettings"));
  w.writeAttribute(QStringLiteral("Version"), QStringLiteral("1"));
  auto el = [&](const char* name, const QString& text) { w.writeTextElement(QLatin1String(name), text); };
  // The stored name is relative. The absolute form keeps the folder; the other form drops it
  // entirely.
  el("FileName", saveAbsolutPathes ? RelativeToAbsolutePath(mImageFileNameRelative_WIDE)
                                   : BareFileName(mImageFileNameRelative_WIDE));
  el("Body", BodyName(mPlanetPrivate));
  // Five decimals of a day resolve 0.864 seconds.
  el("JulianDateUT", Num("%.5f", d.mJD));
  // Every observing place other than Earth is written as New Horizons, and the geographic
  // coordinates are then left out.
  el("ObservingPlace", earth ? QStringLiteral("Earth") : QStringLiteral("New Horizons"));
  if (earth) {
    el("GeoLongDeg", Num("%.5f", d.mGLongDeg));
    el("GeoLatDeg", Num("%.5f", d.mGLatDeg));
  }
  el("Observer", mBeobachter_WIDE);
  el("ImageInfo", mBildInfo_WIDE);
  el("ColorChannel", ChannelName(d.mColorChannel));
  el("CenterXPixel", Num("%.1f", d.mUmrandung_xOrg));
  el("CenterYPixel", Num("%.1f", d.mUmrandung_yOrg));
  el("EquatorialRadiusPixel", Num("%.1f", d.mUmrandung_rOrg));
  // (rad * 180) / pi: the exported figure rounds as it always has.
  el("RotationAngleDeg", Num("%.3f", d.mUmrandung_RotWinkelInRad * 180.0 / kPi));
  el("DistanceRatioXToYOfSensorElements", Num("%.6f", d.mUmrandung_Aspekt));
  el("MirroredInvertedImage", TrueFalse(d.mBildIstSeitenverkehrt));
  el("InverseLongitudes", TrueFalse(IsLongitudeReversed(mPlanetPrivate)));
  el("CM1Deg", Num("%.2f", e.mL01Deg));
  // The second and third central meridian appear only for a body with that many longitude systems.
  if (systems > 1) el("CM2Deg", Num("%.2f", e.mL02Deg));
  if (systems > 2) el("CM3Deg", Num("%.2f", e.mL03Deg));
  el("q", Num("%.10f", PolarRadiusFactor(mPlanetPrivate)));
  el("DeclinationOfEarthOnPlanetDeg", Num("%.2f", e.mDejDeg));
  if (mPlanetPrivate == _Mars) {
    el("LongitudeSubsolarPointDeg", Num("%.2f", e.mL01hDeg));
    el("LatitudeSubsolarPointDeg", Num("%.2f", e.mDsjDeg));
  }
  // Zero or a negative value means there is no figure to report. The two derotation elements are
  // tested separately, so one can appear without the other.
  if (numberOfUsedImages > 0) el("DerotationNumberOfUsedImages", QString::number(numberOfUsedImages));
  if (timeSpanInMinutes > 0) el("DerotationTimeSpanInMinutes", Num("%.2f", timeSpanInMinutes));
  w.writeEndElement();
  w.writeEndElement();
  w.writeEndDocument();
  return xml;
}

bool TClassConfigImageMeasurement::SaveAsXMLFile(const QString& Filename, bool saveAbsolutPathes,
                                                 int numberOfUsedImages, double timeSpanInMinutes) const {
  // Written beside the target and renamed over it: never half a file.
  return WriteFileSafely(
      Filename, GetXML(saveAbsolutPathes, numberOfUsedImages, timeSpanInMinutes, platform::ProgramVersionText()));
}

TClassMonoImageAndConfigImageMeasurement::TClassMonoImageAndConfigImageMeasurement(
    std::unique_ptr<TImageMatrixMono16> image, TClassConfigImageMeasurement* imageMeasurement,
    const QString& imageMeasurementSettingsFileRelativ_WIDE)
    : mImage(std::move(image)),
      mImageMeasurement(imageMeasurement),
      mImageMeasurementSettingsFileRelativ_WIDE(imageMeasurementSettingsFileRelativ_WIDE) {}

// Defined here, where the image header is included, because destroying a unique_ptr needs the
// complete type it deletes.
TClassMonoImageAndConfigImageMeasurement::~TClassMonoImageAndConfigImageMeasurement() = default;
