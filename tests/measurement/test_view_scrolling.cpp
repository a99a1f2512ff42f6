#include "measurement/image_view.h"
#include "records/config_image_measurement.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

struct View {
  TClassConfigImageMeasurement settings{_Saturn};
  bool minimize = false;
  bool highQuality = true;
  TImageMeasurementView view;
  View(int32_t w, int32_t h, QSize client, bool memorySaving = false) {
    minimize = memorySaving;
    view.SetSettings(&settings, &minimize, &highQuality, nullptr);
    view.SetClientSize(client);
    EXPECT_TRUE(view.mBitmap.CreateImage(w, h));
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w; ++x) view.mBitmap.SetPoint(x, y, ImageT::RGBPoint(x * 100, y * 100, 0));
    }
    view.ComputeShadingCorrectedBitmap();
    view.RebuildDisplayBitmaps();
  }
  QPointF CentreOrg() const {
    double x, y;
    EXPECT_TRUE(view.ViewToOrg(view.ClientSize().width() / 2.0, view.ClientSize().height() / 2.0, x, y));
    return {x, y};
  }
};

}  // namespace

TEST(MeasurementView, FirstBuildCentresTheImage) {
  View v(100, 80, QSize(300, 200));
  const int32_t side = v.view.mBitmapRotated.Width();
  EXPECT_EQ(side, v.view.mBitmapRotated.Height());
  EXPECT_EQ(v.view.mHorizontal.mMax, 2 * side);
  EXPECT_EQ(v.view.mHorizontal.mPageSize, side);
  EXPECT_EQ(v.view.mHorizontal.mPosition, side / 2);
  const QPointF c = v.CentreOrg();
  EXPECT_NEAR(c.x(), 50, 1);
  EXPECT_NEAR(c.y(), 40, 1);
  double fx, fy;
  v.view.GetScrollFractions(fx, fy);
  EXPECT_NEAR(fx, 0.5, 0.01);
}

TEST(MeasurementView, ScrollingStopsAtBothEnds) {
  View v(100, 80, QSize(50, 40));
  const int32_t highest = v.view.mHorizontal.mMax / 2;
  v.view.ScrollViewBy(100000, -100000);
  EXPECT_EQ(v.view.mHorizontal.mPosition, highest);
  EXPECT_EQ(v.view.mVertical.mPosition, 0);
  v.view.ScrollViewBy(-100000, 5);
  EXPECT_EQ(v.view.mHorizontal.mPosition, 0);
  EXPECT_EQ(v.view.mVertical.mPosition, 5);
  v.view.SetScrollPosition(v.view.mVertical, 999999);  // a bar set beyond snaps back
  EXPECT_EQ(v.view.mVertical.mPosition, v.view.mVertical.mMax / 2);
}

TEST(MeasurementView, FractionsRoundTripAndRebuildKeepsPositions) {
  View v(120, 90, QSize(60, 50));
  v.view.SetScrollFractions(0.25, 0.75);
  double fx, fy;
  v.view.GetScrollFractions(fx, fy);
  EXPECT_NEAR(fx, 0.25, 0.01);
  EXPECT_NEAR(fy, 0.75, 0.01);
  const int32_t h = v.view.mHorizontal.mPosition, vp = v.view.mVertical.mPosition;
  v.view.RebuildDisplayBitmaps();  // same image, same zoom
  EXPECT_EQ(v.view.mHorizontal.mPosition, h);
  EXPECT_EQ(v.view.mVertical.mPosition, vp);
}

TEST(MeasurementView, DisabledBarsGiveCentreFractions) {
  View v(10, 10, QSize(60, 50));
  v.view.mHorizontal.mEnabled = v.view.mVertical.mEnabled = false;
  double fx, fy;
  v.view.GetScrollFractions(fx, fy);
  EXPECT_EQ(fx, 0.5);
  EXPECT_EQ(fy, 0.5);
  int32_t xo, yo, xt, yt;
  ASSERT_TRUE(v.view.GetViewPlacement(xo, yo, xt, yt));
  EXPECT_EQ(xo, 30 - v.view.mBitmapColorAdjusted.width() / 2);  // centred
  EXPECT_EQ(xt, 0);
}

TEST(MeasurementView, ZoomAndRotationKeepTheCentrePoint) {
  for (bool memorySaving : {false, true}) {
    View v(200, 150, QSize(120, 100), memorySaving);
    v.view.ScrollViewBy(-30, 20);
    if (memorySaving) v.view.RebuildDisplayBitmaps();
    const QPointF before = v.CentreOrg();
    ASSERT_TRUE(v.view.SetZoomFactor(std::sqrt(1.333)));
    EXPECT_NEAR(v.settings.mData.mZoomFaktor, 1.1546, 1e-4);
    QPointF after = v.CentreOrg();
    EXPECT_NEAR(after.x(), before.x(), 2.0) << memorySaving;
    EXPECT_NEAR(after.y(), before.y(), 2.0) << memorySaving;
    ASSERT_TRUE(v.view.SetImageRotation(0.5));
    after = v.CentreOrg();
    EXPECT_NEAR(after.x(), before.x(), 2.0) << memorySaving;
    EXPECT_NEAR(after.y(), before.y(), 2.0) << memorySaving;
  }
}

TEST(MeasurementView, TransformedPixelsComeFromTheRightPlace) {
  View v(40, 30, QSize(200, 200));
  v.settings.mData.mRotationswinkelInRad = std::numbers::pi / 2;
  v.settings.mData.mZoomFaktor = 2;
  v.view.RebuildDisplayBitmaps();
  for (const QPointF org : {QPointF(5, 7), QPointF(33, 21)}) {
    double xT, yT;
    v.view.mUmrandung.OrgToTrans(org.x(), org.y(), xT, yT);
    int64_t p;
    v.view.mBitmapRotated.GetPoint(int32_t(std::floor(xT)), int32_t(std::floor(yT)), p);
    EXPECT_NEAR(ImageT::RedValue(p) / 100.0, org.x(), 1.0);
    EXPECT_NEAR(ImageT::GreenValue(p) / 100.0, org.y(), 1.0);
  }
}

TEST(MeasurementView, MemoryCheck) {
  View v(400, 300, QSize(100, 100));
  EXPECT_EQ(v.view.CheckMemoryForZoom(2, false, int64_t(1) << 40), TZoomMemory::Allowed);
  EXPECT_EQ(v.view.CheckMemoryForZoom(2, false, 1000), TZoomMemory::Ask);
  EXPECT_EQ(v.view.CheckMemoryForZoom(40, false, int64_t(1) << 40), TZoomMemory::Refused);
  v.minimize = true;  // memory-saving mode needs no check
  EXPECT_EQ(v.view.CheckMemoryForZoom(40, false, 1000), TZoomMemory::Allowed);
}

TEST(MeasurementView, NothingLoadedShowsBlack) {
  TClassConfigImageMeasurement settings(_Mars);
  bool flag = false;
  TImageMeasurementView view;
  view.SetSettings(&settings, &flag, &flag, nullptr);
  view.SetClientSize(QSize(20, 10));
  EXPECT_FALSE(view.ComputeRotatedBitmap());
  double x, y;
  EXPECT_FALSE(view.ViewToOrg(1, 1, x, y));
  const QImage out = view.ComposeView();
  EXPECT_EQ(out.pixel(5, 5), qRgb(0, 0, 0));
}
