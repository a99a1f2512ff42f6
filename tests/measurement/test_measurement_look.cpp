// The outline frame over pictures the planet renderer draws: the frame the
// renderer reports, put into the measurement window, lies on the drawn limb.
// With TALISKOR_LOOK_DIR set the window is also saved there as a picture per
// body, to be looked at (run under a real display at scale 1 and 2).

#include "astro/ephemeris_engine.h"
#include "astro/ephemeris_parameter.h"
#include "imaging/image_io.h"
#include "records/image_justify_data.h"
#include "measurement/ui/measurement_interaction.h"
#include "measurement_window_fixture.h"
#include "rendered_body.h"

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The body drawn textured at the window's moment; the picture saved as PNG.
TPlanetImageFrame RenderBody(TPlanet planet, double jd, const QString& file) {
  auto ephem = TClassEphem::CreateNew(planet, _PlanetEarth);
  ephem->SetParameter(planet, jd, 15, 50, _PlanetEarth);
  QImage picture(480, 400, QImage::Format_BGR888);
  TPlanetImageFrame frame;
  const QString texture = planet == _Mars ? QStringLiteral("Mars") : QStringLiteral("Jupiter");
  EXPECT_TRUE(testutil::RenderTexturedBody(*ephem, planet, texture, _goCelestialBody, picture, frame));
  EXPECT_TRUE(picture.save(file));
  return frame;
}

// The body rendered at the window's moment into file, opened in the window,
// with the window's outline frame laid on the rendered disc; none when the
// picture does not open.
std::optional<TPlanetImageFrame> OpenRenderedDisc(meastest::CommandWindow& w, TPlanet planet, const QString& file) {
  const double jd = w.Settings().mData.mJD;
  const TPlanetImageFrame frame = RenderBody(planet, jd, file);
  if (!w.window->OpenImageFile(file)) return std::nullopt;
  TClassConfigImageMeasurement& s = w.Settings();
  s.mData.mJD = jd;
  s.mData.mUmrandung_xOrg = frame.mX0, s.mData.mUmrandung_yOrg = frame.mY0, s.mData.mUmrandung_rOrg = frame.mRadius;
  s.mData.mUmrandung_RotWinkelInRad = frame.mRotationRad;
  s.mData.mBildIstSeitenverkehrt = frame.mMirrored;
  s.mData.mUmrandung_Sichtbar = true;
  s.mData.mZoomFaktor = 1;
  return frame;
}

int Brightness(const QImage& image, QPointF p) {
  const QRgb c = image.pixel(p.toPoint());
  return qRed(c) + qGreen(c) + qBlue(c);
}

}  // namespace

TEST(MeasurementLook, TheFrameLiesOnTheLimbOfRenderedDiscs) {
  for (const TPlanet planet : {_Jupiter, _Mars}) {
    meastest::CommandWindow w(planet);
    testutil::TempFolder dir;
    const double jd = w.Settings().mData.mJD;
    const QString file = dir.path() + QStringLiteral("/rendered.png");
    const std::optional<TPlanetImageFrame> opened = OpenRenderedDisc(w, planet, file);
    ASSERT_TRUE(opened);
    const TPlanetImageFrame& frame = *opened;
    TClassConfigImageMeasurement& s = w.Settings();
    s.mData.mUmrandung_Grauwert = 255;
    s.mData5.mTypeOfAdditionalGraphicsForImageAdjustment = 3;  // a 20 degree grid
    s.mData.mKreuz_xOrg = frame.mX0 + frame.mRadius / 3, s.mData.mKreuz_yOrg = frame.mY0 - frame.mRadius / 4;
    w.window->PageControl->setCurrentIndex(1);
    w.window->RecomputeEphemeris();
    w.window->ImageCanvasPaint();
    ASSERT_TRUE(w.window->Ephem().mParameter->mPlanetenEphemeridenGueltig);
    ASSERT_NEAR(w.window->Ephem().mParameter->mJd, jd, 1e-6);
    // The rendered disc is bright just inside the east and west limb and dark
    // a few pixels outside, where the frame's equator ends.
    const QImage picture(file);
    const double r = frame.mRadius;
    for (const int side : {-1, 1}) {
      EXPECT_GT(Brightness(picture, QPointF(frame.mX0 + side * (r - 4), frame.mY0)), 60) << planet;
      EXPECT_LT(Brightness(picture, QPointF(frame.mX0 + side * (r + 4), frame.mY0)), 30) << planet;
    }
    const QByteArray look = qgetenv("TALISKOR_LOOK_DIR");
    if (!look.isEmpty()) {
      w.window->resize(1200, 800);
      testutil::WaitFor([&] { return w.window->ImageCanvas->width() > 500; });
      w.window->ImageCanvasPaint();
      w.window->grab().save(
          QDir(QString::fromLocal8Bit(look))
              .filePath(QStringLiteral("measurement_%1.png")
                            .arg(planet == _Mars ? QStringLiteral("mars") : QStringLiteral("jupiter"))));
    }
  }
}

namespace {

// Paint-box pixels the overlays change over the composed picture.
int OverlayPixels(meastest::CommandWindow& w) {
  w.window->ImageCanvasPaint();
  const QImage painted = w.window->ImageCanvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QImage picture = w.window->LastPaintedPicture().convertToFormat(QImage::Format_RGB32);
  int changed = 0;
  for (int y = 0; y < std::min(painted.height(), picture.height()); ++y) {
    for (int x = 0; x < std::min(painted.width(), picture.width()); ++x)
      changed += painted.pixel(x, y) != picture.pixel(x, y);
  }
  return changed;
}

}  // namespace

TEST(MeasurementLook, TheFrameShowsOnceWhenTheCrossCarriesItToo) {
  meastest::CommandWindow w(_Jupiter);
  testutil::TempFolder dir;
  ASSERT_TRUE(OpenRenderedDisc(w, _Jupiter, dir.path() + QStringLiteral("/rendered.png")));
  TClassConfigImageMeasurement& s = w.Settings();
  s.mData.mUmrandung_Grauwert = -1;  // the inverting pen: a second stroke would wipe the first
  w.window->RecomputeEphemeris();
  s.mData.mKreuz_Sichtbar = false;
  w.window->PageControl->setCurrentIndex(kPageAdjust);
  const int frameAlone = OverlayPixels(w);
  s.mData.mKreuz_Sichtbar = true;
  w.window->PageControl->setCurrentIndex(kPagePositions);
  s.mPositionsKreuzType = _KleinesKreuz;
  const int plainCross = OverlayPixels(w);
  s.mPositionsKreuzType = _KleinesKreuzMitUmrandung;
  const int framedCross = OverlayPixels(w);
  ASSERT_GT(frameAlone, 500);
  EXPECT_NEAR(framedCross, frameAlone + plainCross, frameAlone / 10);
}

// Each page shows what is worked on there: the frame where it is placed, the
// cross where positions are measured, the distance line on its own page.
TEST(MeasurementLook, OverlaysStayOnTheirPage) {
  meastest::CommandWindow w(_Jupiter);
  testutil::TempFolder dir;
  const std::optional<TPlanetImageFrame> frame =
      OpenRenderedDisc(w, _Jupiter, dir.path() + QStringLiteral("/rendered.png"));
  ASSERT_TRUE(frame);
  TClassConfigImageMeasurement& s = w.Settings();
  w.window->RecomputeEphemeris();
  s.mData.mUmrandung_Grauwert = 255;
  s.mData.mKreuz_Grauwert = 255;
  s.mPositionsKreuzType = _GrossesKreuz;
  TImageJustifyData& line = s.mDistanceMeasureData.mData;
  line.mLineP1Org_x = frame->mX0 - frame->mRadius / 2, line.mLineP1Org_y = frame->mY0;
  line.mLineP2Org_x = frame->mX0 + frame->mRadius / 2, line.mLineP2Org_y = frame->mY0 + 5;
  line.mLineP1_valid = line.mLineP2_valid = true;
  const struct {
    bool frame, cross;
    int page;
    bool drawn;
  } rows[] = {{true, false, kPageAdjust, true},     {true, false, kPageImage, true},
              {true, false, kPagePositions, false}, {false, true, kPagePositions, true},
              {false, true, kPageAdjust, false},    {false, false, kPageMisc, true},
              {false, false, kPageAdjust, false}};
  for (const auto& r : rows) {
    s.mData.mUmrandung_Sichtbar = r.frame;
    s.mData.mKreuz_Sichtbar = r.cross;
    w.window->PageControl->setCurrentIndex(r.page);
    EXPECT_EQ(OverlayPixels(w) > 20, r.drawn) << r.frame << r.cross << r.page;
  }
}
