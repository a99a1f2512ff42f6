/*
 * Checks where the observation time of an image comes from, and how the frame follows the planet
 * from one time to another. ImageInfoFromFileName takes time, observer and further info from the
 * name or the FITS header, and ImageGpsInfo takes time and place from a JPEG. FollowApparentSize
 * then scales and turns the frame from the last remembered ephemeris to the new one.
 */
#include "measurement/observation_time.h"
#include "measurement_fixtures.h"
#include "numerics/julian_date.h"
#include "platform/format_settings.h"
#include "records/config_image_measurement.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <numbers>

TEST(ObservationTime, FileNamesAndHeaders) {
  testutil::TempFolder dir;
  const QString fits = meastest::WriteFits(dir.path(), QStringLiteral("frame.fits"), "2020-12-31", "23:59:30");
  struct Case {
    QString file;
    bool found;
    double jd;
    const char* observer;
    const char* info;
  };
  // Only the FITS file exists on disk; the other rows are judged by name alone. Dashes and
  // underscores both separate the parts, and 2130.5 means 21:30 and a half minute. Without a time
  // the result is not found, with JD -1.
  const Case cases[] = {
      {dir.file(QStringLiteral("2021-03-04-2130-Smith-R.png")), true, DateTimeToJD(2021, 3, 4, 21, 30, false), "Smith",
       "R"},
      {dir.file(QStringLiteral("20210304_2130.5_Lee_IR.png")), true, DateTimeToJD(2021, 3, 4, 21, 30.5, false), "Lee",
       "IR"},
      {fits, true, DateTimeToJD(2020, 12, 31, 23, 59.5, false), "", ""},
      {dir.file(QStringLiteral("jupiter.png")), false, -1, "", ""},
  };
  for (const Case& c : cases) {
    const TImageNameInfo info = ImageInfoFromFileName(c.file, 0);
    EXPECT_EQ(info.mFound, c.found) << c.file.toStdString();
    EXPECT_NEAR(info.mJD, c.jd, 1e-6) << c.file.toStdString();
    EXPECT_EQ(info.mObserver, QLatin1String(c.observer)) << c.file.toStdString();
    EXPECT_EQ(info.mInfo, QLatin1String(c.info)) << c.file.toStdString();
  }
}

TEST(ObservationTime, GpsBlockOfAJpeg) {
  testutil::TempFolder dir;
  const QString jpg =
      meastest::WriteJpegWithGps(dir.path(), QStringLiteral("a.jpg"), "2022:07:01", 3, 15, 0, 35, 30, 139, 45);
  const TImageGpsInfo gps = ImageGpsInfo(jpg);
  ASSERT_TRUE(gps.mValid);
  EXPECT_NEAR(gps.mJD, DateTimeToJD(2022, 7, 1, 3, 15, false), 1e-6);
  EXPECT_NEAR(gps.mLatitudeDeg, 35.5, 1e-9);
  EXPECT_NEAR(gps.mLongitudeDeg, 139.75, 1e-9);
  // A PNG written without GPS data must give an invalid result.
  EXPECT_FALSE(ImageGpsInfo(meastest::WritePng(dir.path(), QStringLiteral("b.png"))).mValid);
}

TEST(ObservationTime, FrameFollowsDiameterAndAxisAngle) {
  struct Case {
    TTelescopeMount mount;
    double lastDiameter, newDiameter;
    bool changed;
    double radius, angle;
  };
  const double deg = std::numbers::pi / 180;
  const Case cases[] = {
      {_Parallactic, 40, 44, true, 110, 0.2},           // only the radius
      {_AltAzimuth, 40, 44, true, 110, 0.2 + 5 * deg},  // turned by the change of the axis angle
      {_AltAzimuth, -1, 44, false, 100, 0.2},           // nothing remembered
      {_Parallactic, 40, 0, false, 100, 0.2},           // no usable new diameter
  };
  // The radius grows by 44 / 40, from 100 to 110. The axis angle goes from 30 to 35 degrees, which
  // adds 5 degrees to the rotation, but only for the alt-azimuth mount.
  for (const Case& c : cases) {
    TClassConfigImageMeasurement s(_Jupiter);
    s.mData.mUmrandung_rOrg = 100;
    s.mData.mUmrandung_RotWinkelInRad = 0.2;
    s.mData7.mTelescopeMount = c.mount;
    TLastValidEphemeris last;
    // Without this call last stays as constructed, which is the case of nothing remembered.
    if (c.lastDiameter > 0) last.Remember(c.lastDiameter, 30);
    EXPECT_EQ(FollowApparentSize(s, last, c.newDiameter, 35), c.changed);
    EXPECT_NEAR(s.mData.mUmrandung_rOrg, c.radius, 1e-9);
    EXPECT_NEAR(s.mData.mUmrandung_RotWinkelInRad, c.angle, 1e-12);
  }
}
