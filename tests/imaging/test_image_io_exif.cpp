/*
 * Checks how GPS entries in a JPEG's EXIF block become a Julian date, longitude, latitude and
 * altitude. Each case builds a block from its entries, puts it into a freshly saved picture and
 * reads the file back through ReadEXIFGPSData. The closing checks use a picture without the block,
 * which the cases left in the folder, and a path with no file.
 */
#include "imaging/image_io.h"

#include "exif_fixture.h"
#include "image_io_test_util.h"
#include "numerics/julian_date.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <QtEndian>

#include <optional>
#include <vector>

namespace {

using testutil::ExifBlock;
using GpsEntry = testutil::TExifEntry;
const auto Ascii = testutil::ExifAscii;
const auto Rationals = testutil::ExifRationals;
const auto Byte = testutil::ExifByte;

// A JPEG picture with the EXIF block as its first segment.
QByteArray JpegWithExif(const testutil::TempFolder& dir, const QByteArray& exif) {
  // Saves plain.jpg anew on each call and leaves it behind for the last checks of the test.
  // ASSERT_TRUE would not compile here, since the function returns a value.
  FreeImagePtr src = imgtest::MakeRGBA16(8, 8);
  EXPECT_TRUE(SaveImage48ToImageFile(nullptr, dir.file("plain.jpg"), src.get(), nullptr, false, true, 0));
  const QByteArray jpeg = dir.read("plain.jpg");
  return testutil::InsertExifSegment(jpeg, exif);
}

}  // namespace

TEST(ImageIOExif, GpsPlaceAndTime) {
  testutil::TempFolder dir;
  const GpsEntry date = Ascii(0x1D, "2021:03:04");
  const GpsEntry time = Rationals(0x07, {{12, 1}, {30, 1}, {36, 1}});
  const GpsEntry lat = Rationals(0x02, {{48, 1}, {30, 1}, {0, 1}});
  // 11 + 45/60 + (360/10)/3600 = 11.76 degrees.
  const GpsEntry lon = Rationals(0x04, {{11, 1}, {45, 1}, {360, 10}});
  const double jd = DateTimeToJD(2021, 3, 4, 12, 30.6, false);
  struct Case {
    const char* what;
    std::vector<GpsEntry> entries;
    bool result;
    double jd, longitude, latitude, altitude;
  };
  // A date outside the range gives false but still hands back its JD. Without a reference entry a
  // coordinate stays positive, and a zero denominator counts as nothing: 48 + 36/3600 = 48.01.
  const std::vector<Case> cases = {
      {"south, east, below sea level",
       {Ascii(0x01, "S"), lat, Ascii(0x03, "E"), lon, Byte(0x05, 1), Rationals(0x06, {{5004, 10}}), time, date},
       true,
       jd,
       11.76,
       -48.5,
       -500.4},
      {"west; a lower-case reference is not recognised",
       {Ascii(0x01, "N"), lat, Ascii(0x03, "w"), lon, time, date},
       true,
       jd,
       11.76,
       48.5,
       0},
      {"west", {Ascii(0x03, "W"), lon, time, date}, true, jd, -11.76, 0, 0},
      {"a zero denominator drops its part",
       {Rationals(0x02, {{48, 1}, {30, 0}, {36, 1}}), time, date},
       true,
       jd,
       0,
       48.01,
       0},
      {"no date: JD 0", {lat, lon, time}, false, 0, 11.76, 48.5, 0},
      {"date before 1583",
       {Ascii(0x1D, "1582:12:31"), time},
       false,
       DateTimeToJD(1582, 12, 31, 12, 30.6, false),
       0,
       0,
       0},
      {"date after 2100 January 1.0",
       {Ascii(0x1D, "2100:01:01"), time},
       false,
       DateTimeToJD(2100, 1, 1, 12, 30.6, false),
       0,
       0,
       0},
      {"2100 January 1.0 itself", {Ascii(0x1D, "2100:01:01")}, true, 2488069.5, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(dir.write("gps.jpg", JpegWithExif(dir, ExifBlock(c.entries))));
    // Starting from -1 shows that entries missing from the block are set to 0, not left alone.
    double j = -1, longitude = -1, latitude = -1, altitude = -1;
    EXPECT_EQ(ReadEXIFGPSData(dir.file("gps.jpg"), j, longitude, latitude, altitude), c.result);
    // Doubles near JD 2.4 million lie about 4.7e-10 apart, so this allows roughly two steps.
    EXPECT_NEAR(j, c.jd, 1e-9);
    EXPECT_NEAR(longitude, c.longitude, 1e-9);
    EXPECT_NEAR(latitude, c.latitude, 1e-9);
    EXPECT_NEAR(altitude, c.altitude, 1e-9);
  }
  // A picture without GPS data, and no file at all.
  double j = -1, longitude = -1, latitude = -1, altitude = -1;
  EXPECT_FALSE(ReadEXIFGPSData(dir.file("plain.jpg"), j, longitude, latitude, altitude));
  EXPECT_EQ(j, 0);
  EXPECT_EQ(latitude, 0);
  EXPECT_FALSE(ReadEXIFGPSData(dir.file("none.jpg"), j, longitude, latitude, altitude));
}
