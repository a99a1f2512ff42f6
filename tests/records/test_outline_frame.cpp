/*
 * Checks the outline frame that ties image pixels to a planet's disc, and the file and XML forms
 * of the settings that hold it. The frame is a centre, a radius in pixels, a rotation, an aspect
 * ratio and a mirror flag; OrgToKarth and KarthToOrg convert with it in both directions. The
 * fitting tests build pixels from a known frame, start a second object from a wrong one and expect
 * the known values back. Distances and the cross position also need the date, since they depend on
 * how the planet was turned. The file tests change or reassemble saved bytes to imitate damaged
 * and older files.
 */
#include "records/config_image_measurement.h"

#include "astro/ephemeris_engine.h"
#include "astro/planet_constants.h"
#include "numerics/angles.h"
#include "platform/program_version.h"
#include "platform/format_settings.h"
#include "settings_test_util.h"
#include "test_util.h"

#include <QLocale>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cmath>

using testutil::Bytes;
using testutil::ReadAll;

namespace {

// Sets centre and radius in pixels and the rotation in radians. The other settings of the object
// stay as they are.
void SetFrame(TClassConfigImageMeasurement& m, double x0, double y0, double r, double phi, double aspect,
              bool mirrored) {
  m.mData.mUmrandung_xOrg = x0;
  m.mData.mUmrandung_yOrg = y0;
  m.mData.mUmrandung_rOrg = r;
  m.mData.mUmrandung_RotWinkelInRad = phi;
  m.mData.mUmrandung_Aspekt = aspect;
  m.mData.mBildIstSeitenverkehrt = mirrored;
}

// Returns the start tags in document order, with nesting ignored. The reader also reports its end
// after a syntax error, so broken XML shows up as a list that is too short.
QStringList ElementNames(const QByteArray& xml) {
  QXmlStreamReader r(xml);
  QStringList names;
  while (!r.atEnd())
    if (r.readNext() == QXmlStreamReader::StartElement) names << r.name().toString();
  return names;
}

}  // namespace

TEST(OutlineFrame, PixelToDiscAndBack) {
  TClassConfigImageMeasurement m(_Jupiter);
  for (bool mirrored : {false, true})
    for (double phi : {0.0, 0.3, 2.5, -1.2})
      for (double aspect : {1.0, 0.93, 0.0, -2.0}) {
        SetFrame(m, 320.5, 240.25, 150.0, phi, aspect, mirrored);
        // The points reach well outside the disc: x = 0 lies 320.5 pixels from a centre whose
        // radius is 150. Neither conversion may clamp to the limb.
        for (double px : {0.0, 320.5, 471.3})
          for (double py : {10.0, 240.25, 399.9}) {
            double xk = 0, yk = 0, x = 0, y = 0;
            m.OrgToKarth(px, py, xk, yk);
            m.KarthToOrg(xk, yk, x, y);
            EXPECT_NEAR(x, px, 1e-9);
            EXPECT_NEAR(y, py, 1e-9);
          }
      }
  SetFrame(m, 100, 100, 50, 0, 1, false);
  // Starting from 1 shows that the zeros expected below were really written.
  double xk = 1, yk = 1;
  m.OrgToKarth(100, 100, xk, yk);
  EXPECT_EQ(xk, 0.0);
  EXPECT_EQ(yk, 0.0);
  m.OrgToKarth(150, 100, xk, yk);
  // Disc coordinates are in units of the radius: (150 - 100) / 50 = 1.
  EXPECT_DOUBLE_EQ(xk, 1.0);
  m.mData.mBildIstSeitenverkehrt = true;
  m.OrgToKarth(150, 100, xk, yk);
  // Mirroring changes the sign of x and leaves the pixel frame itself alone.
  EXPECT_DOUBLE_EQ(xk, -1.0);
  m.mData.mUmrandung_Aspekt = 0;  // no aspect counts as 1
  m.OrgToKarth(100, 50, xk, yk);
  // Pixel rows count downwards but disc y counts upwards, so the row 50 pixels above the centre
  // gives +1.
  EXPECT_DOUBLE_EQ(yk, 1.0);
}

TEST(OutlineFrame, ImageOrientation) {
  TClassConfigImageMeasurement m(_Mars);
  // A half turn changes the first letter of the result and mirroring the second, so the four
  // combinations give four different values.
  EXPECT_EQ(m.GetCurrentBildorientierung(), _NR);
  m.mData.mRotationswinkelInRad = M_PI;
  EXPECT_EQ(m.GetCurrentBildorientierung(), _SR);
  m.mData.mBildIstSeitenverkehrt = true;
  EXPECT_EQ(m.GetCurrentBildorientierung(), _SV);
  m.mData.mRotationswinkelInRad = 0;
  EXPECT_EQ(m.GetCurrentBildorientierung(), _NV);
}

TEST(OutlineFrame, TwoPointFitRecoversAKnownFrame) {
  TClassConfigImageMeasurement truth(_Jupiter);
  SetFrame(truth, 300.0, 200.0, 120.0, 0.4, 1.0, false);
  TClassConfigImageMeasurement m(_Jupiter);
  SetFrame(m, 280.0, 215.0, 100.0, 0.1, 1.0, false);
  // Two points give four equations, just enough for the centre's two coordinates, the radius and
  // the rotation. Aspect and mirroring are not fitted and have to be right beforehand.
  TImageJustifyData2& p = m.mImageJustifyData.mData2;
  p.mPoint1Karth_x = -0.6, p.mPoint1Karth_y = 0.3, p.mPoint2Karth_x = 0.7, p.mPoint2Karth_y = -0.2;
  truth.KarthToOrg(p.mPoint1Karth_x, p.mPoint1Karth_y, p.mPoint1Org_x, p.mPoint1Org_y);
  truth.KarthToOrg(p.mPoint2Karth_x, p.mPoint2Karth_y, p.mPoint2Org_x, p.mPoint2Org_y);
  // The coordinates are complete at this point, so the refusal can only come from the flags.
  EXPECT_FALSE(m.AdjustOutlineFrameAccordingTo2Points());  // points not marked
  p.mPoint1_valid = p.mPoint2_valid = true;
  ASSERT_TRUE(m.AdjustOutlineFrameAccordingTo2Points());
  EXPECT_NEAR(m.mData.mUmrandung_xOrg, 300.0, 1e-6);
  EXPECT_NEAR(m.mData.mUmrandung_yOrg, 200.0, 1e-6);
  EXPECT_NEAR(m.mData.mUmrandung_rOrg, 120.0, 1e-6);
  // The fitted angle may differ from 0.4 by whole turns, so it is reduced before the comparison.
  EXPECT_NEAR(Mod2Pi(m.mData.mUmrandung_RotWinkelInRad), 0.4, 1e-9);
}

TEST(OutlineFrame, LatitudeFitRecoversRadiusAndCentre) {
  // Two points on the central meridian of an unrotated frame, the Earth in the equator plane.
  const double k = PolarRadiusFactor(_Jupiter);
  TClassConfigImageMeasurement truth(_Jupiter), m(_Jupiter);
  SetFrame(truth, 300.0, 200.0, 120.0, 0.0, 1.0, false);
  // The starting frame is wrong in height and radius but already right in x and rotation. With
  // both points on the central meridian, those are the two values this test makes the fit find.
  SetFrame(m, 300.0, 190.0, 100.0, 0.0, 1.0, false);
  TImageJustifyData2& p = m.mImageJustifyData.mData2;
  const double lats[2] = {20.0, -35.0};
  double org[2][2];
  for (int i = 0; i < 2; ++i) {
    const double tb = std::tan(lats[i] * M_PI / 180);
    // Height on a flattened disc with equatorial radius 1 and polar radius k, for a planetographic
    // latitude. For a sphere, k = 1, it becomes the plain sine: 20 degrees gives 0.342.
    const double y = k * k * tb / std::sqrt(k * k * tb * tb + 1);
    truth.KarthToOrg(0.0, y, org[i][0], org[i][1]);
  }
  p.mPoint1Org_x = org[0][0], p.mPoint1Org_y = org[0][1], p.mPoint2Org_x = org[1][0], p.mPoint2Org_y = org[1][1];
  m.mImageJustifyData.mData3.mPoint1Latitude = lats[0];
  m.mImageJustifyData.mData3.mPoint2Latitude = lats[1];
  p.mPoint1_valid = p.mPoint2_valid = true;
  ASSERT_TRUE(m.AdjustOutlineFrameAccordingTo2PointsLatitude(0.0));
  EXPECT_NEAR(m.mData.mUmrandung_rOrg, 120.0, 1e-9);
  EXPECT_NEAR(m.mData.mUmrandung_yOrg, 200.0, 1e-9);
  EXPECT_NEAR(m.mData.mUmrandung_xOrg, 300.0, 1e-9);
}

TEST(OutlineFrame, LatitudeFitRefusesAndChangesNothing) {
  TClassConfigImageMeasurement m(_Jupiter);
  SetFrame(m, 300.0, 200.0, 100.0, 0.0, 1.0, false);
  TImageJustifyData2& p = m.mImageJustifyData.mData2;
  p.mPoint1_valid = p.mPoint2_valid = true;
  m.mImageJustifyData.mData3.mPoint1Latitude = 10;
  m.mImageJustifyData.mData3.mPoint2Latitude = -10;
  struct Case {
    double x1, y1, x2, y2;
  } cases[] = {
      {310, 180, 310, 180},    // the same pixel
      {250, 180, 350, 180},    // the same height: no scale
      {300, 180, 399.5, 230},  // second point beyond its latitude circle
  };
  for (const Case& c : cases) {
    p.mPoint1Org_x = c.x1, p.mPoint1Org_y = c.y1, p.mPoint2Org_x = c.x2, p.mPoint2Org_y = c.y2;
    // The saved bytes cover the whole stored state, so comparing them shows that a refused fit
    // left no half-changed frame behind.
    const QByteArray before = Bytes(m);
    EXPECT_FALSE(m.AdjustOutlineFrameAccordingTo2PointsLatitude(0.0)) << c.x2;
    EXPECT_EQ(Bytes(m), before) << c.x2;
  }
}

TEST(OutlineFrame, DistancesOnTheBody) {
  TClassConfigImageMeasurement m(_Jupiter);
  // The date is needed because the tilt of the planet's axis towards the Earth enters the path
  // over the body.
  m.mData.mJD = 2455000.5;
  SetFrame(m, 300.0, 300.0, 200.0, 0.0, 1.0, false);
  TImageJustifyData& line = m.mDistanceMeasureData.mData;
  double km = -1;
  EXPECT_FALSE(m.GetCurrentDistanceInKm(km));  // first point not marked
  line.mLineP1_valid = true;
  // The second point is only 0.4 pixels away, too short for a measurement.
  line.mLineP1Org_x = 300, line.mLineP1Org_y = 300, line.mLineP2Org_x = 300.4, line.mLineP2Org_y = 300;
  EXPECT_FALSE(m.GetCurrentDistanceInKm(km));  // half a pixel or less
  line.mLineP2Org_x = 320;
  ASSERT_TRUE(m.GetCurrentDistanceInKm(km));
  // 20 px of 200 px radius near the centre: about a tenth of the equatorial radius.
  EXPECT_NEAR(km, 0.1 * EquatorialRadiusKmOf(_Jupiter), 0.01 * EquatorialRadiusKmOf(_Jupiter));
  double across = 0;
  // The limbs lie at x = 100 and 500, so 50 pixels at either end are off the body.
  line.mLineP1Org_x = 50, line.mLineP2Org_x = 550;  // crosses both limbs: only the part on the body counts
  ASSERT_TRUE(m.GetCurrentDistanceInKm(across));
  // Limb to limb through the centre runs over half the equator.
  EXPECT_NEAR(across, M_PI * EquatorialRadiusKmOf(_Jupiter), 0.02 * EquatorialRadiusKmOf(_Jupiter));

  double px = 0;
  ASSERT_TRUE(m.GetPixelSizeInKm(300, 300, px));
  // At the centre the surface faces the viewer, so one pixel covers a 200th of the equatorial
  // radius.
  EXPECT_NEAR(px, EquatorialRadiusKmOf(_Jupiter) / 200.0, 0.02 * EquatorialRadiusKmOf(_Jupiter) / 200.0);
  // x = 500 is exactly one radius from the centre. A pixel there has corners with no place on the
  // planet, so no size can be given.
  EXPECT_FALSE(m.GetPixelSizeInKm(500, 300, px));  // on the limb: a corner is off the body
}

TEST(OutlineFrame, CrossFromPlanetographicCoordinates) {
  TClassConfigImageMeasurement m(_Jupiter);
  m.mData.mJD = 2455000.5;
  SetFrame(m, 300.0, 300.0, 200.0, 0.0, 1.0, false);
  // Supplies the central meridian for the same moment and place as the measurement; other values
  // would give a longitude that is not in the middle of the disc.
  TClassEphem e(_Jupiter, m.mData.mJD, m.mData.mGLongDeg, m.mData.mGLatDeg, _PlanetEarth, false);
  ASSERT_TRUE(m.SetKreuzPositionFromPlanetographicCoordinates(e.mParameter->mL01Deg, 0.0));
  // Only x is certain. The height of the equator at the central meridian depends on the tilt
  // towards the Earth, so y is not compared.
  EXPECT_NEAR(m.mData.mKreuz_xOrg, 300.0, 1e-6);  // the central meridian on the equator
}

TEST(ConfigImageMeasurementFile, DamagedWideStringsRefuseTheFile) {
  TClassConfigImageMeasurement m(_Jupiter);
  m.mBeobachter_WIDE = QStringLiteral("observer");
  const QByteArray b = Bytes(m);
  // The string follows two fixed parts of 176 and 12 bytes, which gives 188, and its count comes
  // after the four bytes of the tag.
  const int countAt = 188 + 4;  // the first tagged string: "*WS*", then its byte count
  ASSERT_EQ(b.mid(188, 4), QByteArray("*WS*"));
  // A negative count, an odd one that cannot be whole 16-bit characters, and one of 1048576 bytes
  // that runs past the end of the data.
  for (int32_t count : {-2, 3, 1 << 20}) {
    QByteArray bad = b;
    TBinaryWriter w;
    w.Write(count);
    bad.replace(countAt, 4, w.Data());
    TClassConfigImageMeasurement c(_Jupiter);
    c.mBildInfo_WIDE = QStringLiteral("keep");
    EXPECT_FALSE(ReadAll(c, bad)) << count;
    // A refused read must leave strings already held by the target as they were.
    EXPECT_EQ(c.mBildInfo_WIDE, QStringLiteral("keep"));
  }
}

TEST(ConfigImageMeasurementFile, TemplateKeepsTheFrameOnTheSky) {
  TClassConfigImageMeasurement tmpl(_Jupiter), own(_Jupiter);
  tmpl.mData.mJD = 2455000.5;
  tmpl.mData.mUmrandung_rOrg = 100.0;
  tmpl.mData.mUmrandung_RotWinkelInRad = 10.0 * M_PI / 180;
  own.mImageFileNameRelative_WIDE = QStringLiteral("img.png");
  // The two images are 150 days apart, so the planet's apparent size and position angle differ
  // between them.
  own.mData.mJD = 2455150.5;
  ASSERT_TRUE(own.CopyData(tmpl, true));
  TClassEphem a(_Jupiter, tmpl.mData.mJD, 15, 50, _PlanetEarth, false),
      b(_Jupiter, own.mData.mJD, 15, 50, _PlanetEarth, false);
  // The radius follows the apparent diameter. If the disc had shrunk by a tenth, 100 pixels would
  // become 90.
  EXPECT_NEAR(own.mData.mUmrandung_rOrg, 100.0 * b.mParameter->mAequDurchmDegSec / a.mParameter->mAequDurchmDegSec,
              1e-9);
  // The image's rotation against the sky is kept: the template's position angle is taken out and
  // that of the new date put in, then the sum is brought into one turn.
  EXPECT_NEAR(own.mData.mUmrandung_RotWinkelInRad * 180 / M_PI,
              Mod360(10.0 - a.mParameter->mPoswDeg + b.mParameter->mPoswDeg), 1e-9);
}

TEST(ConfigImageMeasurementXml, ElementsInOrderWithDecimalPoints) {
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  // Both the Qt locale and the program's own separator are set to a comma, because either could
  // find its way into the numbers.
  platform::SetDecimalSeparator(QLatin1Char(','));
  TClassConfigImageMeasurement m(_Mars);
  m.mData.mJD = 2455000.5;
  m.mData.mUmrandung_xOrg = 320.27;
  m.mImageFileNameRelative_WIDE = QStringLiteral("imgs\\mars.png");
  m.mBeobachter_WIDE = QStringLiteral("A & B");
  const QByteArray xml = m.GetXML(false, 3, 12.5, QStringLiteral("1.2"));
  // Separator and locale belong to the whole process, so they are put back as soon as the XML
  // exists; later tests would otherwise run with commas.
  platform::SetDecimalSeparator(QChar());
  QLocale::setDefault(before);

  EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
  // The list is compared as a whole, so an added, missing or moved element fails here. For Mars it
  // has one central meridian and the subsolar point, and the two derotation elements come last.
  EXPECT_EQ(ElementNames(xml), QStringList({"Taliskor",
                                            "ImageMeasurementSettings",
                                            "FileName",
                                            "Body",
                                            "JulianDateUT",
                                            "ObservingPlace",
                                            "GeoLongDeg",
                                            "GeoLatDeg",
                                            "Observer",
                                            "ImageInfo",
                                            "ColorChannel",
                                            "CenterXPixel",
                                            "CenterYPixel",
                                            "EquatorialRadiusPixel",
                                            "RotationAngleDeg",
                                            "DistanceRatioXToYOfSensorElements",
                                            "MirroredInvertedImage",
                                            "InverseLongitudes",
                                            "CM1Deg",
                                            "q",
                                            "DeclinationOfEarthOnPlanetDeg",
                                            "LongitudeSubsolarPointDeg",
                                            "LatitudeSubsolarPointDeg",
                                            "DerotationNumberOfUsedImages",
                                            "DerotationTimeSpanInMinutes"}));
  // The folder is left out, although the stored path uses a backslash.
  EXPECT_TRUE(xml.contains("<FileName>mars.png</FileName>"));
  EXPECT_TRUE(xml.contains("<JulianDateUT>2455000.50000</JulianDateUT>"));
  EXPECT_TRUE(xml.contains("<CenterXPixel>320.3</CenterXPixel>"));
  EXPECT_TRUE(xml.contains("<DerotationTimeSpanInMinutes>12.50</DerotationTimeSpanInMinutes>"));
  EXPECT_TRUE(xml.contains("<Taliskor Version=\"1.2\">"));
  EXPECT_TRUE(xml.contains("A &amp; B"));
  // None of the texts set above has a comma, so one found here must come from a number.
  EXPECT_FALSE(xml.contains(','));
}

TEST(ConfigImageMeasurementXml, ElementsByBodyAndPlace) {
  struct Case {
    // The planet decides which further central meridians and whether the subsolar point are
    // written; the observing place decides on the geographic coordinates, which have no meaning on
    // a spacecraft.
    TPlanet planet;
    TObservingPlace place;
    bool cm2, cm3, geo, subsolar;
  } cases[] = {{_Jupiter, _PlanetEarth, true, true, true, false},
               {_Venus, _PlanetEarth, true, false, true, false},
               {_Mars, _PlanetEarth, false, false, true, true},
               {_Jupiter, _SpaceCraftNewHorizons, true, true, false, false}};
  for (const Case& c : cases) {
    TClassConfigImageMeasurement m(c.planet);
    m.mData3.mObservingPlace = c.place;
    // 1 March 2007, within the days of New Horizons' flyby of Jupiter.
    m.mData.mJD = 2454160.5;
    const QStringList names = ElementNames(m.GetXML(true, 0, 0, QString()));
    EXPECT_EQ(names.contains("CM2Deg"), c.cm2);
    EXPECT_EQ(names.contains("CM3Deg"), c.cm3);
    EXPECT_EQ(names.contains("GeoLongDeg"), c.geo);
    EXPECT_EQ(names.contains("LongitudeSubsolarPointDeg"), c.subsolar);
    // With 0 as the number of used images, the derotation elements are left out and not written as
    // zeros.
    EXPECT_FALSE(names.contains("DerotationNumberOfUsedImages"));
  }
  testutil::TempFolder dir;
  TClassConfigImageMeasurement m(_Saturn);
  ASSERT_TRUE(m.SaveAsXMLFile(dir.file("s.xml"), false, 0, 0));
  // Every written description names the program's version on its root.
  ASSERT_FALSE(platform::ProgramVersionText().isEmpty());
  EXPECT_EQ(dir.read("s.xml"), m.GetXML(false, 0, 0, platform::ProgramVersionText()));
  EXPECT_TRUE(dir.read("s.xml").contains("<Taliskor Version=\"" + platform::ProgramVersionText().toLatin1() + "\">"));
  // Saving does not create missing folders; it reports failure.
  EXPECT_FALSE(m.SaveAsXMLFile(dir.file("missing/folder/s.xml"), false, 0, 0));
}

TEST(ConfigImageMeasurementFile, EveryVersionReadsItsPartsAndResetsTheRest) {
  TClassConfigImageMeasurement m(_Jupiter);
  m.mData.mJD = 2455000.5;
  m.mData2.mShadingMasz = 2.0;
  // Empty strings keep the part sizes below fixed, as each character would add two bytes.
  m.mBeobachter_WIDE = QString();
  m.mColorChannelStr_WIDE = QString();
  m.mObjectCode_WIDE = QStringLiteral("AB");
  m.mPositionsKreuzGroesse = 3;
  m.mPositionsKreuzType = _KleinesKreuz;
  m.mData3.mObservingPlace = _SpaceCraftNewHorizons;
  m.mData4.mSCBrightnessCorrAngleDeg = 70;
  m.mImageJustifyData.mData.mLineP1_valid = true;
  m.mDistanceMeasureData.mData.mLineP2_valid = true;
  m.mData5.mGemessenePositionenGroesse = 4;
  m.mImageJustifyVideoFileRelative_WIDE = QStringLiteral("v");
  // Like the other values that are compared below, this one differs from its default, so a part
  // that was not read can be seen by the default coming back.
  m.mData6.mShowNoFutureMeasurements = true;
  m.mData7.mFocalLengthMM = 1000.0;
  const QByteArray full = Bytes(m);
  // (first version, bytes) of every part in file order.
  const std::pair<int, int> parts[] = {{1, 176}, {2, 12},  {1, 32}, {3, 16},   {4, 36},  {5, 4},   {6, 1},  {7, 1},
                                       {8, 4},   {9, 144}, {9, 8},  {10, 144}, {11, 24}, {12, 10}, {13, 1}, {14, 28}};
  int total = 0;
  for (const auto& p : parts) total += p.second;
  // The sizes add up to 641. A new or changed part fails here first, before the slices below go
  // wrong.
  ASSERT_EQ(full.size(), total);
  for (int version = 1; version <= 14; ++version) {
    QByteArray file;
    int at = 0;
    for (const auto& p : parts) {
      if (p.first <= version) file += full.mid(at, p.second);
      // The position moves on for skipped parts too, because it counts in the full file. Version 1
      // takes bytes 0 to 175 and 188 to 219, which is 208 bytes.
      at += p.second;
    }
    // The version is stored at offset 8, and numbers up to 14 fit into this one byte.
    file[8] = char(version);
    TClassConfigImageMeasurement back(_Jupiter);
    ASSERT_TRUE(ReadAll(back, file)) << version;
    EXPECT_EQ(back.mData.mJD, 2455000.5);
    EXPECT_EQ(back.mData2.mShadingMasz, version >= 2 ? 2.0 : 1.0) << version;
    EXPECT_EQ(back.mObjectCode_WIDE.isEmpty(), version < 4) << version;
    EXPECT_EQ(back.mPositionsKreuzGroesse, version >= 5 ? 3 : 6) << version;
    EXPECT_EQ(back.mPositionsKreuzType, version >= 6 ? _KleinesKreuz : _GrossesKreuz) << version;
    EXPECT_EQ(back.mData3.mObservingPlace, version >= 7 ? _SpaceCraftNewHorizons : _PlanetEarth) << version;
    EXPECT_EQ(back.mData4.mSCBrightnessCorrAngleDeg, version >= 8 ? 70 : 65) << version;
    EXPECT_EQ(back.mImageJustifyData.mData.mLineP1_valid, version >= 9) << version;
    EXPECT_EQ(back.mDistanceMeasureData.mData.mLineP2_valid, version >= 10) << version;
    EXPECT_EQ(back.mData5.mGemessenePositionenGroesse, version >= 11 ? 4 : 1) << version;
    EXPECT_EQ(back.mImageJustifyVideoFileRelative_WIDE.isEmpty(), version < 12) << version;
    EXPECT_EQ(back.mData6.mShowNoFutureMeasurements, version >= 13) << version;
    EXPECT_EQ(back.mData7.mFocalLengthMM, version >= 14 ? 1000.0 : -1.0) << version;
    // Reading raises the version in memory to 14 whatever the file said, so the next save writes
    // all parts.
    EXPECT_EQ(back.mData.mIMSVersion, 14);
    EXPECT_EQ(Bytes(back).at(8), 14);  // saved as the current version
  }
}
