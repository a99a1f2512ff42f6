/*
 * Checks the geometry between the pixels of a picture, the zoomed and turned picture, and the area
 * it is shown in. The fixture joins settings and a gradient picture to a view, whose border object
 * does the conversions. The border reads the settings through pointers at each call, so a test can
 * change zoom, rotation or mirroring after setup and see the effect at once. Other tests use a
 * border alone, with sizes or a missing image that a real view would not offer.
 */
#include "measurement/image_view.h"
#include "measurement/measurement_image_border.h"
#include "measurement/tone_map.h"
#include "records/config_image_measurement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// A picture whose red channel grows to the right and green downwards.
void MakeGradient(ImageT& image, int32_t w, int32_t h) {
  ASSERT_TRUE(image.CreateImage(w, h));
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) image.SetPoint(x, y, ImageT::RGBPoint(x * 256, y * 256, 40000));
  }
}

struct ViewFixture {
  // Settings and flags come before the view, which keeps pointers to them, so they are destroyed
  // after it.
  TClassConfigImageMeasurement settings{_Jupiter};
  bool minimize = false;
  bool highQuality = false;
  TImageMeasurementView view;
  ViewFixture(int32_t w, int32_t h, QSize client) {
    // Settings, area and picture come first, since the corrected bitmap is computed from them and
    // the display bitmaps are built last.
    view.SetSettings(&settings, &minimize, &highQuality, nullptr);
    view.SetClientSize(client);
    MakeGradient(view.mBitmap, w, h);
    view.ComputeShadingCorrectedBitmap();
    view.RebuildDisplayBitmaps();
  }
};

}  // namespace

TEST(MeasurementImageBorder, TransformedSizeRoundsHalvesToEven) {
  ViewFixture f(640, 480, QSize(800, 600));
  int32_t w = 0, h = 0;
  // The largest size follows the diagonal, which no rotation can exceed: the root of 640² + 480²
  // is 800. The half of 1200.5 goes to the even 1200, not to 1201.
  ASSERT_TRUE(f.view.mUmrandung.GetMaxTransformedBitmapSize(1.0, false, w, h));
  EXPECT_EQ(w, 1200);  // 800 * 1.5 + 0.5 = 1200.5
  EXPECT_EQ(h, 1200);
  ASSERT_TRUE(f.view.mUmrandung.GetTransformedBitmapSize(1.0, true, w, h));
  EXPECT_EQ(QSize(w, h), QSize(800, 600));
}

TEST(MeasurementImageBorder, HugeImagesSizeWithoutOverflow) {
  // 50,000 x 40,000: the sum of squares exceeds 32 bits.
  ImageT huge;
  // Only the sides are set and no pixels are allocated, so nothing but size calculations may use
  // this image; the sides return to 0 before it is destroyed.
  huge.Spalten = 50000;
  huge.Zeilen = 40000;
  TClassConfigImageMeasurement settings(_Mars);
  TClassMeasurementImageBorder border;
  border.SetData(
      &huge, [] { return QSize(10, 10); }, &settings, nullptr, nullptr);
  int32_t w = 0, h = 0;
  ASSERT_TRUE(border.GetMaxTransformedBitmapSize(0.1, false, w, h));
  // The diagonal is about 64031.2 pixels, and 64031.2 * 0.15 + 0.5 rounds to 9605.
  EXPECT_EQ(w, int32_t(std::nearbyint(std::sqrt(50000.0 * 50000 + 40000.0 * 40000) * 0.15 + 0.5)));
  EXPECT_FALSE(border.GetMaxTransformedBitmapSize(30000, false, w, h));  // beyond 32-bit sides
  huge.Spalten = huge.Zeilen = 0;
}

TEST(MeasurementImageBorder, NoImageGivesZeroCentres) {
  TClassConfigImageMeasurement settings(_Mars);
  bool minimize = false;
  TClassMeasurementImageBorder border;
  border.SetData(
      nullptr, [] { return QSize(300, 200); }, &settings, &minimize, nullptr);
  // Left unset on purpose of the checks: the calls must write zeros even when they return false.
  double x, y;
  EXPECT_FALSE(border.GetRotationszentrum(x, y));
  EXPECT_EQ(x, 0);
  EXPECT_FALSE(border.GetZielzentrum(x, y));
  EXPECT_EQ(y, 0);
  EXPECT_TRUE(border.OrgToTrans(3, 4, x, y));
  minimize = true;  // the paint box's middle
  EXPECT_TRUE(border.GetZielzentrum(x, y));
  EXPECT_EQ(QPointF(x, y), QPointF(150, 100));
}

TEST(MeasurementImageBorder, ConversionsRoundTripForZoomRotationAndMirror) {
  // Odd sides put the middle of the picture on half a pixel, where a halving in integers would
  // show.
  ViewFixture f(301, 207, QSize(400, 300));
  const double pi = std::numbers::pi;
  for (double zoom : {0.25, 1.0, 1.1546, 3.0}) {
    for (double angle : {0.0, 0.3, -2.5, pi}) {
      for (bool mirrored : {false, true}) {
        f.settings.mData.mZoomFaktor = zoom;
        f.settings.mData.mRotationswinkelInRad = angle;
        f.settings.mData.mBildIstSeitenverkehrt = mirrored;
        double xT, yT, xO, yO, xOut, yOut, xT2, yT2;
        ASSERT_TRUE(f.view.mUmrandung.OrgToTrans(17.25, 190.5, xT, yT));
        // The offsets are unequal and one is negative, so a swapped axis or a lost sign would
        // break the way back.
        TClassMeasurementImageBorder::TransToOut(5, -7, 100, 40, xT, yT, xOut, yOut);
        TClassMeasurementImageBorder::OutToTrans(5, -7, 100, 40, xOut, yOut, xT2, yT2);
        ASSERT_TRUE(f.view.mUmrandung.TransToOrg(xT2, yT2, xO, yO));
        EXPECT_NEAR(xO, 17.25, 1e-9) << zoom << " " << angle;
        EXPECT_NEAR(yO, 190.5, 1e-9) << zoom << " " << angle;
      }
    }
  }
}

TEST(MeasurementImageBorder, QuarterTurnMovesRightToUp) {
  ViewFixture f(200, 100, QSize(400, 300));
  f.settings.mData.mZoomFaktor = 2;
  f.settings.mData.mRotationswinkelInRad = std::numbers::pi / 2;
  double x0z, y0z, xT, yT;
  f.view.mUmrandung.GetZielzentrum(x0z, y0z);
  // 10 pixels right of the rotation centre (100, 50) lands 20 pixels above the target centre.
  f.view.mUmrandung.OrgToTrans(110, 50, xT, yT);
  EXPECT_NEAR(xT, x0z, 1e-9);
  EXPECT_NEAR(yT, y0z - 20, 1e-9);
}

TEST(MeasurementImageBorder, ResetBorderUsesAQuarterOfTheShorterSide) {
  ViewFixture f(640, 480, QSize(900, 600));
  f.settings.mData.mZoomFaktor = 2;
  f.settings.mData.mUmrandung_RotWinkelInRad = 1;
  ASSERT_TRUE(f.view.mUmrandung.ResetBorder(0, 0, 0, 0, 450, 300));
  // The shorter side of the area is 600; a quarter is 150 on the screen, which at zoom 2 is 75
  // pixels of the picture.
  EXPECT_DOUBLE_EQ(f.settings.mData.mUmrandung_rOrg, 75);
  EXPECT_EQ(f.settings.mData.mUmrandung_RotWinkelInRad, 0);
  EXPECT_EQ(f.settings.mData.mUmrandung_Grauwert, -1);
  double xT, yT;
  // The frame is stored in picture pixels, so its centre is converted back to compare it with the
  // requested point.
  f.view.mUmrandung.OrgToTrans(f.settings.mData.mUmrandung_xOrg, f.settings.mData.mUmrandung_yOrg, xT, yT);
  EXPECT_NEAR(xT, 450, 1e-9);
  EXPECT_NEAR(yT, 300, 1e-9);
}

TEST(MeasurementImageBorder, ResetCrossPutsTheCrossOnTheDiscCentre) {
  ViewFixture f(64, 64, QSize(100, 100));
  f.settings.mData.mUmrandung_xOrg = 12;
  f.settings.mData.mUmrandung_yOrg = 30;
  // Any size other than the default will do here; the reset has to bring it back to 6.
  f.settings.mPositionsKreuzGroesse = 19;
  f.view.mUmrandung.ResetCross();
  EXPECT_DOUBLE_EQ(f.settings.mData.mKreuz_xOrg, 12);
  EXPECT_DOUBLE_EQ(f.settings.mData.mKreuz_yOrg, 30);
  EXPECT_EQ(f.settings.mPositionsKreuzGroesse, 6);
  EXPECT_EQ(f.settings.mData.mKreuz_Grauwert, 0);
}
