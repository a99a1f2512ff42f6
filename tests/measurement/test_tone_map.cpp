#include "imaging/image_t.h"
#include "measurement/image_view.h"
#include "measurement/tone_map.h"
#include "records/config_image_measurement.h"

#include <gtest/gtest.h>

namespace {

TToneMapTable Table(double gamma, double brightness, double contrast) {
  TToneMapTable t;
  BuildToneMapTable(gamma, brightness, contrast, t);
  return t;
}

}  // namespace

TEST(ToneMap, NeutralTableAtItsTellingEntries) {
  const TToneMapTable t = Table(1, 0, 1);
  const std::pair<int, int> cases[] = {{0, 0},   {1, 0},   {254, 0},     {255, 0},     {256, 0},
                                       {511, 1}, {512, 1}, {32767, 127}, {65280, 254}, {65535, 255}};
  for (const auto& [i, level] : cases) EXPECT_EQ(t[size_t(i)], level) << i;
  // Gamma 1 loses no level to rounding of exp(ln(x)).
  for (int i = 255; i < 65536; ++i) ASSERT_EQ(t[size_t(i)], (i - 255) / 256) << i;
}

TEST(ToneMap, BrightnessContrastAndGamma) {
  EXPECT_EQ(Table(1, -300, 1)[65535], 0);  // everything black
  const TToneMapTable flat = Table(1, -20, 0);
  EXPECT_EQ(flat[0], 0);  // 0 stays 0
  EXPECT_EQ(flat[1], 235);
  EXPECT_EQ(flat[65535], 235);
  EXPECT_EQ(Table(1, 10, 1)[65535], 255);  // clamped
  EXPECT_EQ(Table(1, 10, 1)[256], 10);
  // Gamma 2 lifts the middle: 65535 * sqrt(0.25) = 32767.5 -> 32767.
  EXPECT_EQ(Table(2, 0, 1)[16384], Table(1, 0, 1)[32767]);
  EXPECT_EQ(Table(2, 0, 2)[65535], 255);  // contrast scales around white
}

TEST(ToneMap, ChannelModesAndRowOrder) {
  ImageT image;
  ASSERT_TRUE(image.CreateImage(2, 2));
  const auto level = [](int v) { return int64_t(v) * 256 + 255; };  // maps to v
  image.SetPoint(0, 0, ImageT::RGBPoint(level(255), level(255), level(255)));
  image.SetPoint(1, 0, ImageT::RGBPoint(level(100), 0, 0));
  image.SetPoint(0, 1, ImageT::RGBPoint(level(10), level(20), level(30)));
  const TToneMapTable t = Table(1, 0, 1);
  struct Case {
    TBildKanal channel;
    QRgb topLeft, topRight, bottomLeft;
  };
  const Case cases[] = {
      {_Farbbild, qRgb(255, 255, 255), qRgb(100, 0, 0), qRgb(10, 20, 30)},
      {_Rotkanal, qRgb(255, 255, 255), qRgb(100, 100, 100), qRgb(10, 10, 10)},
      {_Gruenkanal, qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(20, 20, 20)},
      {_Blaukanal, qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(30, 30, 30)},
      {_Graubild, qRgb(255, 255, 255), qRgb(30, 30, 30), qRgb(18, 18, 18)},
  };
  for (const Case& c : cases) {
    const QImage out = ToneMapImage(image, t, c.channel);
    ASSERT_EQ(out.size(), QSize(2, 2));
    EXPECT_EQ(out.pixel(0, 0), c.topLeft) << int(c.channel);
    EXPECT_EQ(out.pixel(1, 0), c.topRight) << int(c.channel);
    EXPECT_EQ(out.pixel(0, 1), c.bottomLeft) << int(c.channel);
  }
  EXPECT_TRUE(ToneMapImage(ImageT(), t, _Farbbild).isNull());
}
