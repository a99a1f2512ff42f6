// The viewer's picture pipeline: gamma steps and their table, zoom steps and
// fits, channel steps, the display copy of 16- and 8-bit pictures, mirroring.

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <cmath>

#include "viewer/image_display.h"

namespace {
// A FIT_RGBA16 picture with one value per pixel from f(x, y) (y from the top).
template <class F>
FreeImagePtr Picture16(int w, int h, F f) {
  EnsureImageLibrary();
  FreeImagePtr b(FreeImage_AllocateT(FIT_RGBA16, w, h));
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<FIRGBA16*>(FreeImage_GetScanLine(b.get(), h - 1 - y));
    for (int x = 0; x < w; ++x) row[x] = f(x, y);
  }
  return b;
}
}  // namespace

TEST(ImageDisplay, GammaStepsFromPoint1413To7Point0757) {
  struct Case {
    int step;
    double gamma;
  };
  const Case cases[] = {{-14, 0.1413}, {-2, 0.7561}, {0, 1.0}, {2, 1.3225}, {14, 7.0757}};
  for (const Case& c : cases) EXPECT_NEAR(GammaOfStep(c.step), c.gamma, 5e-5) << c.step;
  const auto linear = GammaTable(0);
  EXPECT_EQ(linear[0x12FF], 0x12);
  EXPECT_EQ(linear[65535], 255);
  const auto bright = GammaTable(2);
  // round(65535 * 0.5^(1/1.3225)) = 39870 -> 155
  EXPECT_EQ(bright[32768], uint8_t(std::lround(65535.0 * std::pow(32768 / 65535.0, 1 / 1.3225)) >> 8));
  EXPECT_EQ(bright[0], 0);
  EXPECT_EQ(bright[65535], 255);
  EXPECT_GT(bright[32768], linear[32768]);
  EXPECT_LT(GammaTable(-14)[32768], linear[32768]);
}

TEST(ImageDisplay, ZoomStepsAndFits) {
  EXPECT_DOUBLE_EQ(ZoomIn(ZoomOut(1.0)), 1.0);
  EXPECT_DOUBLE_EQ(ZoomIn(1.0), 1.15);
  EXPECT_EQ(ZoomedSize(QSize(100, 50), 0.001), QSize(1, 1));
  EXPECT_EQ(ZoomedSize(QSize(100, 50), 1.15), QSize(115, 57));
  EXPECT_EQ(ZoomedSize(QSize(101, 3), 0.5), QSize(51, 2));  // halves round away from zero
  const QSize area(800, 600);
  EXPECT_EQ(InitialZoom(QSize(640, 480), area, 16, 16), 1.0);  // a picture that fits is never enlarged
  EXPECT_DOUBLE_EQ(InitialZoom(QSize(1600, 600), area, 16, 16), 0.5);
  EXPECT_DOUBLE_EQ(InitialZoom(QSize(600, 1200), area, 16, 16), 0.5);
  EXPECT_DOUBLE_EQ(InitialZoom(QSize(6000, 4000), area, 16, 16), 800.0 / 6000.0);
  // Fit to height; the width then overflows, so a scroll bar takes its room.
  EXPECT_DOUBLE_EQ(FitHeightZoom(QSize(4000, 1000), area, 16), 584.0 / 1000.0);
  EXPECT_DOUBLE_EQ(FitWidthZoom(QSize(400, 100), area, 16), 2.0);
  EXPECT_DOUBLE_EQ(FitWidthZoom(QSize(400, 1000), area, 16), 784.0 / 400.0);
}

TEST(ImageDisplay, ChannelStepsAndPlotGeometry) {
  TBildKanal c = _Farbbild;
  for (int i = 0; i < 5; ++i) c = NextChannel(c, true);
  EXPECT_EQ(c, _Farbbild);
  EXPECT_EQ(NextChannel(_Farbbild, false), _Graubild);
  EXPECT_EQ(NextChannel(_Rotkanal, true), _Gruenkanal);
  const QRect plot(QPoint(50, 20), QPoint(750, 400));
  const QRect zp = ZoomedRect(plot, 2.0);
  EXPECT_EQ(zp, QRect(QPoint(100, 40), QPoint(1500, 800)));
  EXPECT_EQ(ZoomedToPicture(QPointF(300, 240), zp, plot, 2.0), QPointF(150, 120));
  EXPECT_TRUE(IsInsidePlot(QPointF(1500, 800), zp));
  EXPECT_FALSE(IsInsidePlot(QPointF(1501, 800), zp));
  const TPolarCross cross = PolarCrossAt(QPointF(200, 100), QRect(QPoint(0, 0), QPoint(200, 200)), 2.3294);
  EXPECT_DOUBLE_EQ(cross.radius, 100.0);
  EXPECT_NEAR(cross.radiusEnd.x(), 100 + 100 * 2.3294, 1e-9);
  EXPECT_NEAR(cross.radiusEnd.y(), 100, 1e-9);
}

TEST(ImageDisplay, DisplayCopyOf16And8BitPictures) {
  TViewerPicture p16;
  ASSERT_TRUE(p16.SetPicture(Picture16(3, 2, [](int x, int y) {
    return FIRGBA16{WORD(0x1200 + x * 0x100 + 0xFF), WORD(0x8000 + y * 0x100), WORD(0xFFFF), 0};
  })));
  EXPECT_EQ(p16.Size(), QSize(3, 2));
  EXPECT_EQ(p16.Shown().pixel(0, 0), qRgb(0x12, 0x80, 0xFF));  // top row first
  EXPECT_EQ(p16.Shown().pixel(2, 1), qRgb(0x14, 0x81, 0xFF));
  // An 8-bit picture of equal content shows the same display copy.
  QImage eight(3, 2, QImage::Format_RGB32);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) eight.setPixel(x, y, qRgb(0x12 + x, 0x80 + y, 0xFF));
  TViewerPicture p8;
  ASSERT_TRUE(p8.SetPicture(eight));
  EXPECT_EQ(p8.Shown().convertToFormat(QImage::Format_RGB32), p16.Shown());

  p16.SetChannel(_Rotkanal);
  EXPECT_EQ(p16.Shown().pixel(0, 0), qRgb(0x12, 0x12, 0x12));
  p16.SetChannel(_Graubild);
  EXPECT_EQ(qRed(p16.Shown().pixel(0, 0)), (30 * 0x12 + 59 * 0x80 + 11 * 0xFF) / 100);
  p16.SetGammaStep(4);
  EXPECT_EQ(p16.GammaStep(), 4);
  EXPECT_EQ(p16.Channel(), _Graubild);  // the channel survives a gamma change
  p16.SetChannel(_Farbbild);
  p16.SetGammaStep(0);

  p16.FlipHorizontal();
  EXPECT_EQ(p16.Shown().pixel(0, 0), qRgb(0x14, 0x80, 0xFF));
  p16.FlipVertical();
  EXPECT_EQ(p16.Shown().pixel(0, 0), qRgb(0x14, 0x81, 0xFF));
  // The working copy itself is mirrored (a save writes what is shown).
  const auto* bottomRow =
      reinterpret_cast<const FIRGBA16*>(FreeImage_GetScanLine(const_cast<FIBITMAP*>(p16.Working()), 1));
  EXPECT_EQ(bottomRow[0].red, 0x14FF);

  TViewerPicture none;
  EXPECT_FALSE(none.SetPicture(QImage()));
  EXPECT_FALSE(none.IsValid());
}
