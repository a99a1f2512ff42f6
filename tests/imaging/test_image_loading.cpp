/*
 * Checks the way from picture files and bitmaps into ImageT and back, and the drawing of lines and
 * ellipses over an image for a viewer. Pixels are compared as packed words against
 * ImageT::RGBPoint, with the expected channels taken from the same pattern that filled the saved
 * picture. The drawing tests first check the segment geometry alone, then the pixels that reach an
 * installed viewer callback.
 */
#include "imaging/image_loading.h"

#include "image_io_test_util.h"
#include "imaging/image_t.h"
#include "numerics/ellipse.h"
#include "test_util.h"

#include <gtest/gtest.h>

using namespace imgtest;

namespace {

// Folds the point's flag into bit 62, so one comparison covers both: a flag that is set makes the
// word differ from a plain RGBPoint value.
int64_t Word(const ImageT& image, int x, int y) {
  int64_t c;
  bool flag;
  image.GetPointInfo(x, y, c, flag);
  return c | (flag ? int64_t{1} << 62 : 0);  // the flag made visible
}

}  // namespace

TEST(ImageLoading, ChannelsBecomeGreyWithTheTopFieldCleared) {
  testutil::TempFolder dir;
  FreeImagePtr src = MakeRGBA16(4, 3);
  ASSERT_TRUE(SaveImage48ToImageFile(nullptr, dir.file("p.png"), src.get(), nullptr, false, true, 0));
  struct Case {
    ChannelT channel;
    std::function<int64_t(int64_t r, int64_t g, int64_t b)> value;
  };
  const std::vector<Case> cases = {
      {_Best_Channel, [](int64_t r, int64_t g, int64_t b) { return ImageT::RGBPoint(r, g, b); }},
      {_RGB_Channels, [](int64_t r, int64_t g, int64_t b) { return ImageT::RGBPoint(r, g, b); }},
      {_Red_Channel, [](int64_t r, int64_t, int64_t) { return ImageT::RGBPoint(r, r, r); }},
      {_Green_Channel, [](int64_t, int64_t g, int64_t) { return ImageT::RGBPoint(g, g, g); }},
      {_Blue_Channel, [](int64_t, int64_t, int64_t b) { return ImageT::RGBPoint(b, b, b); }},
      {_Rank_Value,
       [](int64_t r, int64_t g, int64_t b) {
         // Integer mean, with the remainder dropped, then repeated in all three channels.
         const int64_t v = (r + g + b) / 3;
         return ImageT::RGBPoint(v, v, v);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.channel));
    ImageT image;
    // A value set before the load, to show that LoadImage keeps it.
    image.Rauschmass = 2.5;
    QString name = dir.file("p.png");
    bool mono, eight, cancel;
    ASSERT_TRUE(LoadImage(image, name, "", c.channel, nullptr, mono, eight, nullptr, cancel, false));
    EXPECT_EQ(image.BildName, name);
    EXPECT_EQ(image.Spalten, 4);
    EXPECT_EQ(image.Zeilen, 3);
    EXPECT_EQ(image.Rauschmass, 2.5);
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 4; ++x) {
        const int line = 2 - y;  // scan line 0 is the bottom row
        ASSERT_EQ(Word(image, x, y),
                  c.value(PatternWord(x, line, 0), PatternWord(x, line, 1), PatternWord(x, line, 2)));
      }
    }
  }
}

TEST(ImageLoading, FailedLoadLeavesTheImageAsItWas) {
  testutil::TempFolder dir;
  ImageT image;
  ASSERT_TRUE(image.CreateImage(3, 2));
  RecordingServices s;
  bool mono, eight, cancel;
  QString name = dir.file("missing.png");
  EXPECT_FALSE(LoadImage(image, name, "", _Best_Channel, nullptr, mono, eight, &s, cancel, false));
  // A missing file counts as cancelled, while the unreadable one below fails with cancel false.
  // The two calls together leave a single error message.
  EXPECT_TRUE(cancel);
  ASSERT_TRUE(dir.write("bad.png", "not a picture"));
  name = dir.file("bad.png");
  EXPECT_FALSE(LoadImage(image, name, "", _Best_Channel, nullptr, mono, eight, &s, cancel, false));
  EXPECT_FALSE(cancel);
  EXPECT_EQ(s.errors.size(), 1);
  EXPECT_EQ(image.BildName, "Neues Bild");
  EXPECT_EQ(image.Spalten, 3);
  EXPECT_EQ(image.Zeilen, 2);
}

TEST(ImageLoading, BitmapConversionsBothWays) {
  QImage bitmap(2, 2, QImage::Format_BGR888);
  bitmap.fill(Qt::black);
  bitmap.setPixelColor(1, 0, QColor(255, 7, 1));
  ImageT image;
  ASSERT_TRUE(SetFromBitmap(image, bitmap));
  EXPECT_EQ(image.BildName, "Bitmap");
  EXPECT_EQ(image.Spalten, 2);
  // Each 8-bit channel is multiplied by 256: 255 becomes 65280, 7 becomes 1792 and 1 becomes 256.
  // Converting back gives the same bytes.
  EXPECT_EQ(Word(image, 1, 0), ImageT::RGBPoint(65280, 7 * 256, 256));
  EXPECT_EQ(Word(image, 0, 1), 0);
  const QImage back = CreateBitmap(image);
  ASSERT_EQ(back.format(), QImage::Format_BGR888);
  EXPECT_EQ(back, bitmap);

  // Unlike a failed LoadImage, a null bitmap empties the image that was there.
  EXPECT_FALSE(SetFromBitmap(image, QImage()));
  EXPECT_TRUE(image.Empty());
  EXPECT_TRUE(CreateBitmap(image).isNull());
}

TEST(ImageLoading, DrawingSegments) {
  // The 40 is a reach in x to either side, not a length along the line: x runs from 10 - 40 to 10
  // + 40, and y changes by 40 times the tangent.
  EXPECT_EQ(LineSegmentThrough(10, 5, 0, 40), QLine(-30, 5, 50, 5));
  EXPECT_EQ(LineSegmentThrough(10, 5, 45, 40), QLine(-30, -35, 50, 45));  // tan 135 deg = -1
  EXPECT_EQ(LineSegmentThrough(10, 5, 135, 40), QLine(-30, 45, 50, -35));

  EllipseT circle;
  circle.mX0 = 20;
  circle.mY0 = 20;
  circle.mA = 10;
  circle.mB = 10;
  const std::vector<QLine> segments = EllipseSegments(circle);
  // 36 outline steps of 10 degrees, 18 equator steps of 10 degrees, then one straight line; the
  // indices below rely on this order.
  ASSERT_EQ(segments.size(), 36u + 18u + 1u);
  // At 10 degrees the point is (20 + 9.85, 20 + 1.74), rounded to (30, 22).
  EXPECT_EQ(segments[0], QLine(30, 20, 30, 22));   // 0 to 10 degrees
  EXPECT_EQ(segments[35].p2(), QPoint(30, 20));    // closes at 360 degrees
  EXPECT_EQ(segments[36].p1(), QPoint(10, 20));    // equator from -90 degrees (declination 0)
  EXPECT_EQ(segments[53].p2(), QPoint(30, 20));    // to +90 degrees
  EXPECT_EQ(segments[54], QLine(20, 30, 20, 10));  // outline 90 to 270 degrees
}

TEST(ImageLoading, ViewerHelpersHandTheDrawnBitmapToTheViewer) {
  ImageT image;
  ASSERT_TRUE(image.CreateImage(40, 40));
  QImage shown;
  QString caption;
  // The callback holds references to the locals above, so it must be removed before the test
  // returns. The checks up to that point are EXPECT, because a failing ASSERT would return early
  // and leave it installed.
  SetImageViewOpener([&](const QImage& bitmap, const QString& text) {
    shown = bitmap;
    caption = text;
  });
  Draw(image, "plain");
  EXPECT_EQ(caption, "plain");
  EXPECT_EQ(shown.pixelColor(5, 5), QColor(Qt::black));

  DrawWithLine(image, 20, 7, 90, "vertical");  // the far ends lie far outside
  EXPECT_EQ(shown.pixelColor(20, 0), QColor(255, 0, 0));
  EXPECT_EQ(shown.pixelColor(20, 39), QColor(255, 0, 0));
  // The neighbouring column stays black, so the line is one pixel wide on this side.
  EXPECT_EQ(shown.pixelColor(21, 20), QColor(Qt::black));

  EllipseT circle;
  circle.mX0 = 20;
  circle.mY0 = 20;
  circle.mA = 10;
  circle.mB = 10;
  DrawWithEllipse(image, circle, "ellipse");
  EXPECT_EQ(caption, "ellipse");
  EXPECT_EQ(shown.pixelColor(30, 20), QColor(255, 0, 0));
  EXPECT_EQ(shown.pixelColor(20, 25), QColor(255, 0, 0));  // the axis
  // Inside the circle, about 7.1 from the centre, and on none of the segments: the ellipse is not
  // filled.
  EXPECT_EQ(shown.pixelColor(25, 25), QColor(Qt::black));
  SetImageViewOpener(nullptr);

  // Without a viewer nothing happens.
  caption.clear();
  // The caption was cleared first, as it still held the text of the last drawing.
  Draw(image, "none");
  EXPECT_TRUE(caption.isEmpty());
}
