// The names of result images: the date-time part by both conventions and the
// full name with observer, info text and extension.

#include "base/planet.h"
#include "imaging/output_image_type.h"
#include "numerics/julian_date.h"

#include <gtest/gtest.h>

namespace {

// Checks naming in two steps: DateTimeFileName turns a Julian date into the date-time part, and
// ResultImageFileName builds the full file name around it. Both tests walk a table of cases and
// share this moment, 21:34.5 on 15 August 2009. Its half minute appears as "_5" in one convention
// and as 30 seconds in the other.
const double kJD2134_5 = DateTimeToJD(2009, 8, 15, 21, 34.5, false);

TEST(ResultImageNames, DateTimePartsFollowBothConventions) {
  // Rounding must carry into the date: 23:59.97 becomes 60.0 minutes, so the name says 0000_0 on
  // the 16th. A convention that is neither constant gives an empty string.
  struct Case {
    double jd;
    int convention;
    const char* expected;
  } cases[] = {
      {kJD2134_5, _ncTaliskor, "2009-08-15-2134_5"},
      {kJD2134_5, _ncPVOL, "2009-08-15_21-34-30"},
      {DateTimeToJD(2009, 8, 15, 23, 59.97, false), _ncTaliskor, "2009-08-16-0000_0"},
      {kJD2134_5, 2, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(DateTimeFileName(c.jd, c.convention), QString::fromLatin1(c.expected));
}

TEST(ResultImageNames, ResultNamesTakeObserverInfoAndExtensionAndStayInTheFolder) {
  const QString pvol = DateTimeFileName(kJD2134_5, _ncPVOL), own = DateTimeFileName(kJD2134_5, _ncTaliskor);
  // The PVOL form puts info before observer, the other form observer first. Slashes and
  // backslashes become underscores while dots stay. An unknown type or an empty base yields no
  // name.
  struct Case {
    QString base;
    int body, convention;
    QString observer, info;
    int type;
    QString expected;
  } cases[] = {
      {pvol, _Saturn, _ncPVOL, "AB", "RGB", _itPNG, "s2009-08-15_21-34-30_RGB_AB.png"},
      {pvol, _Mars, _ncPVOL, "", "", _itJPEG, "2009-08-15_21-34-30.jpg"},
      {own, _Jupiter, _ncTaliskor, "AB", "RGB", _itFITS, "2009-08-15-2134_5-AB-RGB.fits"},
      {own, _Jupiter, _ncTaliskor, "", "", _itTIFF, "2009-08-15-2134_5.tif"},
      {own, _Jupiter, _ncTaliskor, "a/../b", "x\\y", _itPNG, "2009-08-15-2134_5-a_.._b-x_y.png"},
      {own, _Jupiter, _ncTaliskor, "", "", 8, ""},
      {"", _Jupiter, _ncTaliskor, "AB", "", _itPNG, ""},
  };
  for (const Case& c : cases) {
    const QString name = ResultImageFileName(c.base, c.body, c.convention, c.observer, c.info, c.type);
    EXPECT_EQ(name, c.expected);
    EXPECT_FALSE(name.contains(QLatin1Char('/')));
  }
}

}  // namespace
