/*
 * Tests what accompanies a rendered planet picture: its place on a printed page, its info line and
 * file names, the caption drawn into it, the measurement record written beside it and the date
 * line with central meridians. The placement tests are plain arithmetic in millimetres and pixels,
 * while the text tests need the separators fixed beforehand, since those change the output. The
 * measurement test goes through a real file, written and then loaded back.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "astro/ephemeris_engine.h"
#include "astro/ephemeris_parameter.h"
#include "astro/render/planet_image.h"
#include "base/text_info.h"
#include "ephemwin/copied_texts.h"
#include "ephemwin/image_print_placement.h"
#include "ephemwin/planet_image_output.h"
#include "frame_test_util.h"
#include "platform/format_settings.h"
#include "records/config_image_measurement.h"
#include "settings/config.h"

namespace {

// Julian days begin at noon, so the fraction .021180556 x 1440 gives 30.5 minutes past 12:00.
constexpr double kJD = 2453737.021180556;  // 2006-01-01 12:30.5 UT

class Separators : public ::testing::Test {
 protected:
  frametest::ProgramFolder mFolder;
  TClassConfig mConfig{false, false};
  frametest::FixedSeparators mSeparators;
};

TEST(ImagePrintPlacement, CentringFittingAndDefaults) {
  TPageGeometryMM g{5, 7, 200, 280};
  EXPECT_EQ(CentredLeft(g, 100), 55);  // the printable area, not the paper
  EXPECT_EQ(CentredTop(g, 100), 97);
  EXPECT_EQ(CentredLeft(g, 101), 54);  // 54.5 rounds to even
  const TPageGeometryMM none;
  EXPECT_EQ(none.offX, 10);
  EXPECT_EQ(none.offY, 10);
  EXPECT_EQ(none.W, 180);
  EXPECT_EQ(none.H, 280);
  // A picture twice as wide as high: full width in portrait ...
  TImagePlacementMM p = DefaultPlacement(g, 0.5, true);
  // The ratio is height over width, so the full width of 200 gives a height of 200 x 0.5 = 100.
  EXPECT_EQ(p.left, 5);
  EXPECT_EQ(p.top, 7);
  EXPECT_EQ(p.width, 200);
  EXPECT_EQ(p.height, 100);
  // ... full height in landscape.
  p = DefaultPlacement(g, 0.5, false);
  EXPECT_EQ(p.height, 280);
  // 280 / 0.5 = 560, far beyond the printable 200: the default is not cut to fit the other
  // direction.
  EXPECT_EQ(p.width, 560);
  // The width follows the height put in last: 0.3 of 200 = 60, 60 / 0.3 = 200.
  p = DefaultPlacement(g, 0.3, true);
  EXPECT_EQ(p.height, 60);
  EXPECT_EQ(p.width, 200);
  p = FitToHeight(g, {0, 0, 10, 10}, 1.0, true, true);
  EXPECT_EQ(p.height, 280);
  EXPECT_EQ(p.width, 280);  // wider than the printable width: nothing limits it
  EXPECT_EQ(p.top, 7);
  // Centring still applies when the picture is too wide: 5 + (200 - 280) / 2 = -35, so it sticks
  // out equally on both sides.
  EXPECT_EQ(p.left, -35);
  p = FitToWidth(g, {0, 0, 10, 10}, 0.5, true, true);
  EXPECT_EQ(p.width, 200);
  EXPECT_EQ(p.height, 100);
  EXPECT_EQ(p.left, 5);
  EXPECT_EQ(p.top, 97);
}

TEST(ImagePrintPlacement, TargetRectangleStartsAtThePrintableCorner) {
  // 600 / 25.4 is 23.62204..., so the comparison with 23.622 holds only for a density rounded to
  // three decimals.
  EXPECT_DOUBLE_EQ(PixelsPerMM(600), 23.622);
  EXPECT_DOUBLE_EQ(PixelsPerMM(300), 11.811);
  const TPageGeometryMM g{5, 7, 200, 280};
  const QRect r = PrintTargetRect(g, {5, 7, 100, 50}, 600, 300);
  EXPECT_EQ(r.left(), 0);
  EXPECT_EQ(r.top(), 0);
  EXPECT_EQ(r.width(), 2362);  // Round(100 x 23.622)
  EXPECT_EQ(r.height(), 591);  // Round(50 x 11.811) = 590.55 -> 591
  // (15 - 5) x 11.811 = 118.11: the offset of the printable area is taken off before scaling.
  EXPECT_EQ(PrintTargetRect(g, {15, 7, 10, 10}, 300, 300).left(), 118);
}

TEST_F(Separators, InfoLineAndDefaultNamesOfJupiter) {
  TClassEphem e(_Jupiter, kJD, 15, 50, _PlanetEarth, true);
  // The line ends in a space when there is no spacecraft name to follow; New Horizons fills that
  // place further down.
  EXPECT_EQ(GetImageInfoLine(mConfig, e, _SR), QStringLiteral("Jupiter 2006-01-01 12:30.5 SR "));
  EXPECT_EQ(GetDefaultImageFileName(mConfig, e, _SR, "png"), QStringLiteral("2006-01-01-1230.5-Jupiter-SR.png"));
  // An empty orientation text leaves the hyphen before the extension.
  EXPECT_EQ(GetDefaultImageFileName(mConfig, e, 99, "ser"), QStringLiteral("2006-01-01-1230.5-Jupiter-.ser"));
  EXPECT_FALSE(GetSiteText(mConfig, e).isEmpty());
  TClassEphem far(_Jupiter, kJD, 15, 50, _SpaceCraftNewHorizons, true);
  EXPECT_TRUE(GetSiteText(mConfig, far).isEmpty());
  EXPECT_TRUE(GetImageInfoLine(mConfig, far, _SR).endsWith(QStringLiteral("SR (New Horizons)")));
}

TEST(ImageOutput, MeasurementNameReplacesTheExtension) {
  EXPECT_EQ(MeasurementFileNameFor("/d/x.png"), QStringLiteral("/d/x.ims"));
  EXPECT_EQ(MeasurementFileNameFor("/d/a.b/seq.SER"), QStringLiteral("/d/a.b/seq.ims"));
  EXPECT_EQ(MeasurementFileNameFor("/d/noext"), QStringLiteral("/d/noext.ims"));
}

TEST(ImageOutput, InfoTextSitsInTheLowerRightCorner) {
  TClassTextInfo font;
  font.mFont_WIDE = QStringLiteral("DejaVu Sans");
  font.mData.mSize = 10;
  font.mData.mColor = 0x00FFFFFF;
  for (bool withSite : {false, true}) {
    QImage img(400, 200, QImage::Format_BGR888);
    img.fill(Qt::black);
    DrawImageInfoText(img, font, QStringLiteral("Jupiter 2006-01-01 12:30.5 SR "),
                      withSite ? QStringLiteral("longitude 15° latitude 50°") : QString());
    // Starts null and grows by every pixel that is not black, ending as the bounding box of the
    // drawn text.
    QRect lit;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (img.pixelColor(x, y) != QColor(Qt::black)) lit |= QRect(x, y, 1, 1);
    ASSERT_FALSE(lit.isEmpty());
    EXPECT_GT(lit.left(), 100) << withSite;
    EXPECT_LT(lit.right(), 400 - 15) << withSite;  // the margin of four underscores
    // Metrics are taken for the image as paint device, so the line height matches its resolution
    // and not the screen's.
    const QFontMetrics m(QFont(font.mFont_WIDE, 10), &img);
    // Without a site line the info line starts two line heights above the bottom,
    // with one three and a half.
    EXPECT_GE(lit.top(), 200 - (withSite ? (7 * m.height()) / 2 : 2 * m.height())) << withSite;
    EXPECT_LT(lit.bottom(), 200 - m.height()) << withSite;
  }
}

TEST(ImageOutput, SyntheticMeasurementHoldsTheFrame) {
  QTemporaryDir dir;
  TPlanetImageFrame f;
  f.mJD = kJD, f.mLongitudeDeg = 15, f.mLatitudeDeg = 50;
  f.mX0 = 150, f.mY0 = 140, f.mRadius = 100, f.mRotationRad = 0.5, f.mMirrored = true, f.mShadingMasz = 0.7;
  const QString ims = dir.filePath("x.ims");
  ASSERT_TRUE(WriteSyntheticMeasurement(ims, _Jupiter, f, "x.png", "Jupiter", "SV"));
  TClassConfigImageMeasurement back(_Jupiter);
  ASSERT_TRUE(back.LoadData(ims));
  EXPECT_DOUBLE_EQ(back.mData.mJD, kJD);
  EXPECT_DOUBLE_EQ(back.mData.mUmrandung_xOrg, 150);
  EXPECT_DOUBLE_EQ(back.mData.mUmrandung_yOrg, 140);
  EXPECT_DOUBLE_EQ(back.mData.mUmrandung_rOrg, 100);
  EXPECT_DOUBLE_EQ(back.mData.mUmrandung_RotWinkelInRad, 0.5);
  // The frame has one centre, which goes to the outline and to the cross alike.
  EXPECT_DOUBLE_EQ(back.mData.mKreuz_xOrg, 150);
  EXPECT_TRUE(back.mData.mBildIstSeitenverkehrt);
  EXPECT_DOUBLE_EQ(back.mData2.mShadingMasz, 0.7);
  EXPECT_EQ(back.mImageFileNameRelative_WIDE, QStringLiteral("x.png"));
  EXPECT_EQ(back.mBeobachter_WIDE, QStringLiteral("Jupiter"));
  EXPECT_EQ(back.mBildInfo_WIDE, QStringLiteral("SV"));
  EXPECT_FALSE(WriteSyntheticMeasurement("/nonexistent-folder-51/x.ims", _Jupiter, f, "", "", ""));
}

TEST(CopiedTexts, DateUTAndCentralMeridiansPerBody) {
  // The Sun gets two decimals, the others one, padded on the left to a fixed width. Mars shows one
  // meridian, Venus two, Jupiter three. With a comma set, 22.24 becomes 22,2 while the time keeps
  // its point.
  struct Row {
    TPlanet body;
    double l1, l2, l3;
    QChar decimal;
    const char* expected;
  } rows[] = {
      {_Sun, 123.456, 0, 0, '.', "2006-01-01 (yyyy-mm-dd), 12:30.5 UT  CM 123.46°"},
      {_Mars, 5.04, 0, 0, '.', "2006-01-01 (yyyy-mm-dd), 12:30.5 UT  CM   5.0°"},
      {_Venus, 1, 22.24, 0, ',', "2006-01-01 (yyyy-mm-dd), 12:30.5 UT  CM I   1,0° CM II  22,2°"},
      {_Jupiter, 10, 200.06, 300.44, '.',
       "2006-01-01 (yyyy-mm-dd), 12:30.5 UT  CM I  10.0° CM II 200.1° CM III 300.4°"},
  };
  for (const Row& r : rows) {
    platform::SetDecimalSeparator(r.decimal);
    TClassEphemeridenParameter p;
    p.mPlanet = r.body;
    p.mL1Deg = r.l1, p.mL2Deg = r.l2, p.mL3Deg = r.l3;
    EXPECT_EQ(DateUTAndCentralMeridiansText(p, kJD).toStdString(), std::string(r.expected)) << r.body;
  }
  // The separator outlives the test, so it is put back; the loop uses EXPECT, so a mismatch does
  // not skip this.
  platform::SetDecimalSeparator(QChar());
}

}  // namespace
