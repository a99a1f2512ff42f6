// The polarisation value at the position cross: pixel decoding and the
// field texts, with the angle folded into -90..90 degrees.

#include "base/image_tag_list.h"
#include "imaging/image_t.h"
#include "measurement/cross_polarisation.h"

#include <gtest/gtest.h>

namespace {

// Channels run from 0 to 65535, so 32768 stands for one half in the cases below.
int64_t Pixel(int64_t r, int64_t g, int64_t b) { return ImageT::RGBPoint(r, g, b); }

}  // namespace

// A degree of polarisation is the grey value over 65535 times the maximum: 6554 / 65535 is 0.1,
// shown as 10.0%. An ordinary image has no such value and gives an empty text.
TEST(CrossPolarisation, FieldTextsFollowTheKindOfImage) {
  struct Case {
    TPolarisationFileNameType type;
    int64_t pixel;
    double maximum;
    const char* text;
  } cases[] = {
      {_pfntBase, Pixel(65535, 65535, 65535), 1.0, ""},
      {_pfntPolarisation, Pixel(65535, 65535, 65535), 1.0, "100.0% "},
      // Mid grey with white coded as 20 %: 10 %.
      {_pfntPolarisation, Pixel(32768, 32767, 32768), 0.2, "10.0% "},
      {_pfntPolarisationStandardDeviation, Pixel(6554, 6553, 6554), 1.0, "10.0% "},
      // Red codes pi/2, cyan 0, violet pi/4; half red, full green 135 degrees,
      // shown as -45.
      {_pfntPolarisationAngle, Pixel(65535, 0, 0), 1.0, "90.0° "},
      {_pfntPolarisationAngle, Pixel(0, 65535, 65535), 1.0, "0.0° "},
      {_pfntPolarisationAngle, Pixel(32768, 0, 65535), 1.0, "45.0° "},
      {_pfntPolarisationAngle, Pixel(32768, 65535, 0), 1.0, "-45.0° "},
  };
  for (const Case& c : cases) {
    // The degree sign takes two bytes in the UTF-8 literal, so fromLatin1 would turn it into two
    // characters.
    EXPECT_EQ(PolarisationCrossText(c.type, c.pixel, c.maximum), QString::fromUtf8(c.text)) << c.text;
  }
}

TEST(CrossPolarisation, KindOfImageComesFromItsTags) {
  TClassImageTagList tags;
  EXPECT_EQ(PolarisationImageType(tags), _pfntBase);
  tags.setTagForPolarisationImage();
  EXPECT_EQ(PolarisationImageType(tags), _pfntPolarisation);
  // Each kind gets a fresh list, so that no tag of an earlier kind can decide the result.
  TClassImageTagList angle;
  angle.setTagForPolarisationAngleImage();
  EXPECT_EQ(PolarisationImageType(angle), _pfntPolarisationAngle);
  TClassImageTagList deviation;
  deviation.setTagForPolarisationStandardDeviationImage();
  deviation.setTagForMaximumPolarisationValue(0.25);
  EXPECT_EQ(PolarisationImageType(deviation), _pfntPolarisationStandardDeviation);
  EXPECT_DOUBLE_EQ(deviation.getMaximumPolarisationValue(), 0.25);
}

TEST(CrossPolarisation, PixelAtTheCrossIsInterpolated) {
  ImageT image;
  ASSERT_TRUE(image.CreateImage(8, 8));
  for (int y = 0; y < 8; ++y) {
    // With every pixel alike, interpolation between neighbours must return exactly the same value,
    // provided its weights add up to one.
    for (int x = 0; x < 8; ++x) image.SetPoint(x, y, Pixel(30000, 30000, 30000));
  }
  EXPECT_EQ(ImageT::RedValue(PolarisationPixelAt(image, 3.5, 4.25)), 30000);
  // An image without pixels gives 0 instead of a read outside the picture.
  EXPECT_EQ(PolarisationPixelAt(ImageT(), 1, 1), 0);
}
