// The automatic outline frame: F11 fits the frame to a synthetic Jupiter on a
// worker while the window stays responsive, and Esc stops the fit, leaving
// the frame as it was. Bodies without an outline model are left alone.

#include "../imgproc/synthetic_disc.h"
#include "astro/ephemeris_engine.h"
#include "astro/ephemeris_parameter.h"
#include "imgproc/orbel.h"
#include "imaging/fits_file.h"
#include "imaging/image_io.h"
#include "imgproc/write_out.h"
#include "measurement/auto_outline.h"
#include "measurement_window_fixture.h"

#include <gtest/gtest.h>

#include <FreeImage.h>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTransform>

#include <cstdio>
#include <numbers>

namespace {

using meastest::CommandWindow;

// The shipped model files, in folders of their own.
struct ModelFolders {
  QTemporaryDir program, data;
  ModelFolders() {
    const QString shipped = QStringLiteral(TALISKOR_TEST_DATA_DIR "/../../resources/");
    for (const char* name : {"orbel.mod", "orbel.vmk", "orbel.opt"}) {
      QFile::copy(shipped + name, program.filePath(name));
    }
    QFile::copy(shipped + "Orbel.dat", data.filePath("Orbel.dat"));
    OrbelT::SetModelFolders(program.path(), data.path());
  }
  ~ModelFolders() { OrbelT::SetModelFolders({}, {}); }
};

// A 16-bit PNG of Jupiter lit as the window's ephemeris has it; south up.
// With bits, a 16-bit TIFF (or with fits a grey FITS file) holding data of
// that depth unscaled, as cameras write them.
QString WriteJupiter(const QString& folder, const TImageMeasurementSettings& d, imgtest::DiscSpec& s,
                     double rotDeg = -20, double minnaert = 0, double blur = 1.5, double radius = 115, int32_t bits = 0,
                     bool fits = false, uint64_t weather = 0) {
  const double scale = radius / 115;
  s.width = int32_t(std::lround(300 * scale)), s.height = int32_t(std::lround(280 * scale));
  s.x0 = 151.2 * scale, s.y0 = 139.7 * scale, s.a = radius, s.axisRatio = 1.069375, s.rotDeg = rotDeg;
  s.fastInterior = radius > 200;
  s.belts = true, s.blurSigma = blur, s.noise = 0.01, s.orie = _SR, s.minnaert = minnaert, s.bits = bits;
  TWriteOutBase quiet;
  bool fehler = true;
  // The ephemeris alone is wanted here: a small picture does.
  imgtest::DiscSpec small = s;
  small.width = small.height = 16;
  auto probe = imgtest::MakeDisc(small);
  OrbelT o(*probe, {}, d.mJD, d.mGLongDeg, d.mGLatDeg, _SR, false, -1, _Rank_Value, _Jupiter, _PlanetEarth, &quiet,
           nullptr, fehler);
  const TClassEphemeridenParameter& e = o.Bilddaten->EphemRecord();
  s.phaseDeg = e.mPwDeg, s.dejDeg = e.mDejDeg, s.dsjDeg = e.mDsjDeg;
  if (weather > 0) s.weather = imgtest::DrawWeather(weather, 1.0, 40);
  const auto image = imgtest::MakeDisc(s);
  FIBITMAP* bitmap = image->CreateRGBA16Bitmap();
  if (fits) {
    const auto image16 = bitmap ? FreeBitmapToFITSImage16(bitmap) : nullptr;
    if (bitmap) FreeImage_Unload(bitmap);
    const QString file = folder + QStringLiteral("jupiter.fits");
    return image16 && image16->WriteFITSFile(file, nullptr, true, 0) ? file : QString();
  }
  const QString file = folder + (bits > 0 ? QStringLiteral("jupiter.tif") : QStringLiteral("jupiter.png"));
  const bool ok = bitmap && FreeImage_Save(bits > 0 ? FIF_TIFF : FIF_PNG, bitmap, QFile::encodeName(file).constData(),
                                           bits > 0 ? 0 : PNG_Z_BEST_SPEED);
  if (bitmap) FreeImage_Unload(bitmap);
  return ok ? file : QString();
}

// How far the frame F11 fits in the window lies from the disc drawn south up
// (the frame turns by pi minus the disc's angle): centre and radius in
// pixels, angle in degrees.
struct FrameError {
  double centre, radius, angleDeg;
};

FrameError FitWithF11(CommandWindow& w, const imgtest::DiscSpec& s) {
  w.Settings().mData.mUmrandung_RotWinkelInRad = std::numbers::pi;
  w.Key(Qt::Key_F11);
  // A widely blurred disc of radius 400 takes minutes in the sanitized build.
  EXPECT_TRUE(testutil::WaitFor([&] { return !w.window->AutoUmrandungInProcess(); }, 600000));
  EXPECT_TRUE(w.errors.isEmpty()) << w.errors.join('\n').toStdString();
  const TImageMeasurementSettings& d = w.Settings().mData;
  const double turn = std::numbers::pi - s.rotDeg * std::numbers::pi / 180;
  return {std::hypot(d.mUmrandung_xOrg - s.x0, d.mUmrandung_yOrg - s.y0), d.mUmrandung_rOrg - s.a,
          std::remainder(d.mUmrandung_RotWinkelInRad - turn, 2 * std::numbers::pi) * 180 / std::numbers::pi};
}

TEST(AutoOutline, F11FitsTheFrameOnASyntheticJupiter) {
  ModelFolders models;
  testutil::TempFolder dir;
  CommandWindow w;
  // The moment and site of the outline fit's own worked case.
  w.window->SetGeographicPosition(0, 0, false);
  w.window->SetDateTimeEdits(2460000.5, true);
  imgtest::DiscSpec s;
  const QString png = WriteJupiter(dir.path(), w.Settings().mData, s);
  ASSERT_FALSE(png.isEmpty());
  ASSERT_TRUE(w.window->OpenImageFile(png));
  ASSERT_TRUE(w.window->Ephem().mParameter->mPlanetenEphemeridenGueltig);
  w.Settings().mData.mUmrandung_RotWinkelInRad = std::numbers::pi;  // south up, as the picture
  w.Key(Qt::Key_F11);
  EXPECT_TRUE(w.window->AutoUmrandungInProcess());
  ASSERT_TRUE(testutil::WaitFor([&] { return !w.window->AutoUmrandungInProcess(); }, 120000));
  EXPECT_TRUE(w.errors.isEmpty()) << w.errors.join('\n').toStdString();
  const TImageMeasurementSettings& d = w.Settings().mData;
  // The blurred limb is found where it falls steepest, not at the sky's
  // threshold outside it: half a pixel in centre and radius.
  EXPECT_LE(std::hypot(d.mUmrandung_xOrg - s.x0, d.mUmrandung_yOrg - s.y0), 0.5);
  EXPECT_NEAR(d.mUmrandung_rOrg, s.a, 0.5);
  // South up: the frame turns by pi minus the fitted angle.
  EXPECT_NEAR(std::remainder(d.mUmrandung_RotWinkelInRad - (std::numbers::pi + 20 * std::numbers::pi / 180),
                             2 * std::numbers::pi) *
                  180 / std::numbers::pi,
              0, 0.5);
  EXPECT_EQ(w.window->PageControl->currentIndex(), 1);
}

// Discs turned by angles that are no whole degrees and darker at the limb
// than Lambert's law: F11 reads the angle to a fraction of a degree and the
// limb where it is, not inside it.
TEST(AutoOutline, F11ReadsFractionalAnglesAndLimbsDarkerThanLambert) {
  // The last: a large disc whose threshold outline lies several pixels inside
  // its dark limb, which was refused as a limb no law explains.
  struct Case {
    double rotDeg, minnaert, blur, radius;
  } const cases[] = {{-10.0, 1.0, 2.0, 115}, {-33.3, 1.2, 2.5, 115}, {14.6, 1.1, 1.5, 115}, {-50.2, 1.2, 2.6, 250}};
  ModelFolders models;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rotDeg);
    testutil::TempFolder dir;
    CommandWindow w;
    w.window->SetGeographicPosition(0, 0, false);
    w.window->SetDateTimeEdits(2460000.5, true);
    imgtest::DiscSpec s;
    const QString png = WriteJupiter(dir.path(), w.Settings().mData, s, c.rotDeg, c.minnaert, c.blur, c.radius);
    ASSERT_FALSE(png.isEmpty());
    ASSERT_TRUE(w.window->OpenImageFile(png));
    const FrameError e = FitWithF11(w, s);
    // Within the goals of a single disc: no more than a pixel off in radius
    // (it read 3 to 10 pixels small at k 1.2), a fraction of a degree in angle.
    EXPECT_LE(e.centre, 0.5);
    EXPECT_NEAR(e.radius, 0, 1.0);
    EXPECT_NEAR(e.angleDeg, 0, 0.3);
  }
}

// A camera's 12-bit data written unscaled into a 16-bit TIFF file, the
// brightest pixels near 3,700 of 65,535: F11 fits the frame as on a picture
// that fills the range, where it said no region looked like the planet. The
// same data in a FITS file, which its reader stretches to its range.
TEST(AutoOutline, F11FitsTwelveBitDataInSixteenBitFiles) {
  ModelFolders models;
  for (const bool fits : {false, true}) {
    SCOPED_TRACE(fits ? "FITS" : "TIFF");
    testutil::TempFolder dir;
    CommandWindow w;
    w.window->SetGeographicPosition(0, 0, false);
    w.window->SetDateTimeEdits(2460000.5, true);
    imgtest::DiscSpec s;
    const QString file = WriteJupiter(dir.path(), w.Settings().mData, s, -27.35, 1.05, 2.0, 180, 12, fits);
    ASSERT_FALSE(file.isEmpty());
    ASSERT_TRUE(w.window->OpenImageFile(file));
    const FrameError e = FitWithF11(w, s);
    std::printf("%s: centre %.3f px, radius %+.3f px, angle %+.3f deg\n", fits ? "FITS" : "TIFF", e.centre, e.radius,
                e.angleDeg);
    // It reads 0.006-0.011 px, 0.02 px and 0.06-0.10 degrees.
    EXPECT_LE(e.centre, 0.03);
    EXPECT_NEAR(e.radius, 0, 0.05);
    EXPECT_NEAR(e.angleDeg, 0, 0.2);
  }
}

// Discs blurred by 80-86 % of the widest blur the fit accepts (5 % of the
// polar radius), beyond the widest a scale of the limb's match reads: the
// next scale, with every length doubled, read such a blur on discs of radius
// 400 with the radius 0.60-0.66 px small, the centre up to 0.36 px off and
// the angle up to 2.5 degrees; now within 0.34 px, 0.11 px and 0.1 degrees.
TEST(AutoOutline, F11ReadsWidelyBlurredDiscs) {
  struct Case {
    double rotDeg, minnaert, blur, radius;
    uint64_t weather;  // the seed of the belts' weather, 0 for none
  } const cases[] = {{-81.67, 1.01, 15.7, 400, 3}, {-20.0, 1.1, 15.8, 400, 5}, {-10.0, 0.8, 8.2, 220, 5}};
  ModelFolders models;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.radius);
    testutil::TempFolder dir;
    CommandWindow w;
    w.window->SetGeographicPosition(0, 0, false);
    w.window->SetDateTimeEdits(2460000.5, true);
    imgtest::DiscSpec s;
    const QString png =
        WriteJupiter(dir.path(), w.Settings().mData, s, c.rotDeg, c.minnaert, c.blur, c.radius, 0, false, c.weather);
    ASSERT_FALSE(png.isEmpty());
    ASSERT_TRUE(w.window->OpenImageFile(png));
    const FrameError e = FitWithF11(w, s);
    std::printf("radius %.0f blur %.2f: centre %.3f px, radius %+.3f px, angle %+.3f deg\n", c.radius, c.blur, e.centre,
                e.radius, e.angleDeg);
    EXPECT_LE(e.centre, 0.2);
    EXPECT_NEAR(e.radius, 0, 0.4);
    EXPECT_NEAR(e.angleDeg, 0, 0.3);
  }
}

// Opens a real picture taken at Aracaju, Brazil (10 deg 57.5' S, 37 deg
// 2.5' W, or the site as typed to the minute) at the given time, starts the
// frame north up or south up and runs F11 to its end.
void FitRealPicture(CommandWindow& w, const QString& file, double jd, bool southUp, bool siteTyped = false) {
  w.window->SetGeographicPosition(siteTyped ? -(37 + 2.0 / 60) : -(37 + 2.5 / 60),
                                  siteTyped ? -(10 + 58.0 / 60) : -(10 + 57.5 / 60), false);
  w.window->SetDateTimeEdits(jd, true);
  ASSERT_TRUE(w.window->OpenImageFile(file));
  ASSERT_TRUE(w.window->Ephem().mParameter->mPlanetenEphemeridenGueltig);
  w.Settings().mData.mUmrandung_RotWinkelInRad = southUp ? std::numbers::pi : 0.0;
  w.Key(Qt::Key_F11);
  ASSERT_TRUE(testutil::WaitFor([&] { return !w.window->AutoUmrandungInProcess(); }, 600000));
}

// Processed pictures by an amateur (stacked, wavelet-sharpened, levelled to a
// black sky, the faint outer limb cut away), each with an independent limb
// centre and the belts' band of directions (see images/real/CREDITS.md).
// F11 gives the outline from the picture alone: the frame's start, north up
// or south up, decides only the sense. The 2022 pictures were taken half a
// degree from opposition, where the phase tells neither sense from the other
// and both starts give the same outline; their limbs are round to 0.1 and
// 0.6 %, so their direction is the belts'.
TEST(AutoOutline, F11OnRealPicturesGivesOneOutlineFromEitherStart) {
  struct Picture {
    const char* file;
    int year, month, day, hour;
    double minutes;
    double x, y, centreBound;   // the limb's centre, pixel centres, y down
    double beltsFrom, beltsTo;  // the equator's direction, degrees counter-clockwise
  } const pictures[] = {
      {"jup2022_1001_0221_moons.png", 2022, 10, 1, 2, 21.45, 953.4, 545.5, 1.0, 171.0, 171.6},
      // Its left limb is dimmer than its right: the law matches that side
      // less well, and counted by that alone it pulled the centre 3.5-4 px
      // towards the bright side. It reads 0.3 px.
      {"jup2022_1001_0229_barlow.png", 2022, 10, 1, 2, 29.9167, 848.5, 653.5, 0.5, 52.3, 54.8},
      // The limb centre ignores the 10 degree phase, which the fit takes in.
      {"jup2020_0908_2350_grs.png", 2020, 9, 8, 23, 50.0, 402.4, 405.0, 1.5, 98.7, 101.0},
  };
  ModelFolders models;
  for (const Picture& p : pictures) {
    SCOPED_TRACE(p.file);
    testutil::TempFolder dir;
    const QString file = dir.file(QString::fromLatin1(p.file));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TALISKOR_TEST_DATA_DIR "/images/real/") + QLatin1String(p.file), file));
    struct Outline {
      double x, y, r, equatorDeg, turnDeg;
    } fitted[3];
    // North up, south up, and north up with the time and the site as an
    // observer types them (the minutes to a tenth, the site to a minute of
    // arc): a fit that flips with so small a change gives no one outline.
    const char* const starts[] = {"north up", "south up", "north up, as typed"};
    for (int start = 0; start < 3; ++start) {
      SCOPED_TRACE(starts[start]);
      const bool typed = start == 2;
      // A window of its own for each start, so that no note of the other
      // start's fit stays in its status bar.
      CommandWindow w;
      const double minutes = typed ? std::floor(p.minutes * 10) / 10 : p.minutes;
      FitRealPicture(w, file, DateTimeToJD(p.year, p.month, p.day, p.hour, minutes, false), start == 1, typed);
      if (testing::Test::HasFatalFailure()) return;
      EXPECT_TRUE(w.errors.isEmpty()) << w.errors.join('\n').toStdString();
      // The limbs are round: the belts hold the direction, and no note says
      // the limb's was kept.
      EXPECT_FALSE(w.window->StatusText(2).contains(QStringLiteral("limb direction has been kept")))
          << w.window->StatusText(2).toStdString();
      const TImageMeasurementSettings& d = w.Settings().mData;
      const double turn = d.mUmrandung_RotWinkelInRad * 180 / std::numbers::pi;
      Outline& o = fitted[start];
      o = {d.mUmrandung_xOrg, d.mUmrandung_yOrg, d.mUmrandung_rOrg, turn - 180 * std::floor(turn / 180), turn};
      std::printf("%s %s: centre %.2f, %.2f, radius %.2f, equator %.2f deg, frame %.2f deg\n", p.file, starts[start],
                  o.x, o.y, o.r, o.equatorDeg, o.turnDeg);
      // The sense stays the frame's.
      EXPECT_EQ(std::cos(d.mUmrandung_RotWinkelInRad) > 0, start != 1);
      EXPECT_LE(std::hypot(o.x - p.x, o.y - p.y), p.centreBound);
      // The band's edges are themselves read to about a tenth of a degree.
      EXPECT_GE(o.equatorDeg, p.beltsFrom - 0.1);
      EXPECT_LE(o.equatorDeg, p.beltsTo + 0.1);
    }
    // One outline from every start; at the 10 degree phase the lit side
    // tells the sense, so there too.
    for (int start = 1; start < 3; ++start) {
      SCOPED_TRACE(starts[start]);
      EXPECT_LE(std::hypot(fitted[0].x - fitted[start].x, fitted[0].y - fitted[start].y), 0.1);
      EXPECT_NEAR(fitted[0].r, fitted[start].r, 0.1);
      EXPECT_NEAR(std::remainder(fitted[0].equatorDeg - fitted[start].equatorDeg, 180.0), 0, 0.1);
    }
  }
}

// The 2022 pictures enlarged as observers enlarge theirs (smooth scaling
// 1.5 and 2 times, Lanczos 2 times, Catmull-Rom 3 times) give the outline of
// the picture as it is, back in its pixels, from either start.
// - The direction: the belts' edges soften per pixel and the lines of the
//   edge skeleton, mostly enlarged noise, pointed 26-52 degrees from the
//   belts of the picture through Barlow; F11 reported the equator at 88
//   degrees (1.5 times), at 97 or 55 degrees (2 times) by the start, at 95
//   degrees (Lanczos; started from the belts' brightness, the belts'
//   transform on the skeleton still gave 61). The belts' brightness holds
//   the direction at any scale.
// - The sense: near opposition the belts' bow decides it. Enlarged three
//   times, the skeleton's noise gathered alike in either sense and took the
//   wrong one, in which the belts' brightness read the equator at 55.27
//   degrees, beyond the band; the brightness tells the senses apart.
// - The limb: the threshold's outline lies 8-12 px out at twice the scale,
//   beyond the 4 px the limb's offsets reach, and the rounds crept towards
//   the limb and ran out with the radius 1.7-3.2 px large (125.22, 126.49,
//   126.73 where the picture as it is then read 123.50).
// - The round limb: the picture's limb is round to 0.1 %, and the equatorial
//   and the polar arcs of the flattened outline ask for radii 8 px apart,
//   twice what the offsets reach. The arcs the outline started near held
//   it: the picture as it is read 123.50, enlarged three times (Catmull-Rom)
//   128.43. Read with the polar radius free it reads 121.25-121.42 at every
//   scale, and the 2022 picture without the moons 51.61 as it is, 52.29
//   enlarged twice (53.58 and 53.93 before).
// - The cut: the picture whose sky was cut to black, enlarged 2 times, has
//   its limb's fall to black spread over a few pixels by the interpolation,
//   which a model that clips at black last cannot draw, and F11 refused it
//   as "limb could not be located". The 2020 picture enlarged so stays
//   refused: its blur, 7 px, lies beyond the widest its radius allows (a
//   twentieth of 131 px).
TEST(AutoOutline, F11OnEnlargedRealPicturesGiveTheOutlineOfThePictureAsItIs) {
  ModelFolders models;
  struct Enlargement {
    const char* file;
    double minutes;  // 2022-10-01 02:mm UT
    double scale;
    int filter;                                    // FreeImage's filter, or kQtSmooth
    double x, y, centreBound, beltsFrom, beltsTo;  // as in the pictures' table above
    double radius, radiusBound;                    // the picture as it is, and how near
  };
  constexpr int kQtSmooth = -1;
  const Enlargement enlargements[] = {
      {"jup2022_1001_0229_barlow.png", 29.9167, 1.5, kQtSmooth, 848.5, 653.5, 0.5, 52.3, 54.8, 121.42, 0.3},
      {"jup2022_1001_0229_barlow.png", 29.9167, 2.0, kQtSmooth, 848.5, 653.5, 0.5, 52.3, 54.8, 121.42, 0.3},
      {"jup2022_1001_0229_barlow.png", 29.9167, 2.0, FILTER_LANCZOS3, 848.5, 653.5, 0.5, 52.3, 54.8, 121.42, 0.3},
      {"jup2022_1001_0229_barlow.png", 29.9167, 3.0, FILTER_CATMULLROM, 848.5, 653.5, 0.5, 52.3, 54.8, 121.42, 0.3},
      {"jup2022_1001_0221_moons.png", 21.45, 2.0, kQtSmooth, 953.4, 545.5, 0.25, 171.0, 171.6, 51.61, 0.8},
  };
  for (const Enlargement& e : enlargements) {
    const QString source = QStringLiteral(TALISKOR_TEST_DATA_DIR "/images/real/") + QLatin1String(e.file);
    const QImage original(source);
    ASSERT_FALSE(original.isNull());
    const double scale = e.scale;
    SCOPED_TRACE(e.file);
    SCOPED_TRACE(scale);
    const char* filter = e.filter == kQtSmooth ? "smooth" : e.filter == FILTER_LANCZOS3 ? "Lanczos" : "Catmull-Rom";
    SCOPED_TRACE(filter);
    testutil::TempFolder dir;
    const QString file = dir.file(QStringLiteral("enlarged.png"));
    const int width = int(original.width() * scale), height = int(original.height() * scale);
    if (e.filter != kQtSmooth) {
      FIBITMAP* read = FreeImage_Load(FIF_PNG, source.toStdString().c_str(), 0);
      ASSERT_NE(read, nullptr);
      FIBITMAP* rgb = FreeImage_ConvertTo24Bits(read);
      FIBITMAP* up = FreeImage_Rescale(rgb, width, height, FREE_IMAGE_FILTER(e.filter));
      const bool saved = up != nullptr && FreeImage_Save(FIF_PNG, up, file.toStdString().c_str(), 0);
      FreeImage_Unload(read), FreeImage_Unload(rgb);
      if (up != nullptr) FreeImage_Unload(up);
      ASSERT_TRUE(saved);
    } else {
      ASSERT_TRUE(original.convertToFormat(QImage::Format_RGB888)
                      .scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                      .save(file));
    }
    double equator[2] = {0, 0}, x[2] = {0, 0}, y[2] = {0, 0}, r[2] = {0, 0};
    for (int start = 0; start < 2; ++start) {
      SCOPED_TRACE(start == 0 ? "north up" : "south up");
      CommandWindow w;
      FitRealPicture(w, file, DateTimeToJD(2022, 10, 1, 2, e.minutes, false), start == 1);
      if (testing::Test::HasFatalFailure()) return;
      ASSERT_TRUE(w.errors.isEmpty()) << w.errors.join('\n').toStdString();
      const TImageMeasurementSettings& d = w.Settings().mData;
      const double turn = d.mUmrandung_RotWinkelInRad * 180 / std::numbers::pi;
      equator[start] = turn - 180 * std::floor(turn / 180);
      // Back in the original picture's pixels.
      x[start] = (d.mUmrandung_xOrg + 0.5) / scale - 0.5, y[start] = (d.mUmrandung_yOrg + 0.5) / scale - 0.5;
      r[start] = d.mUmrandung_rOrg / scale;
      std::printf("%s enlarged %.1f times (%s), %s: centre %.2f, %.2f, radius %.2f, equator %.2f deg\n", e.file, scale,
                  filter, start == 0 ? "north up" : "south up", x[start], y[start], r[start], equator[start]);
      EXPECT_EQ(std::cos(d.mUmrandung_RotWinkelInRad) > 0, start == 0);
      EXPECT_GE(equator[start], e.beltsFrom - 0.1);
      EXPECT_LE(equator[start], e.beltsTo + 0.1);
      EXPECT_LE(std::hypot(x[start] - e.x, y[start] - e.y), e.centreBound);
      EXPECT_NEAR(r[start], e.radius, e.radiusBound);
    }
    EXPECT_NEAR(std::remainder(equator[0] - equator[1], 180.0), 0, 0.1);
    EXPECT_LE(std::hypot(x[0] - x[1], y[0] - y[1]), 0.1);
    EXPECT_NEAR(r[0], r[1], 0.1);
  }
}

// The 2020 picture turned a quarter either way and binned 2 x 2, as a camera
// or a stacking program hands it over: its sky, cut to black, is read near
// the deepest end of the depths tried, and a refusal of every sky matched
// best at an end of them (meant for JPEG's specks, which hold it at black)
// took the turned and binned pictures as "limb unclear". Centre and radius,
// back in the pixels of the picture as it is, as there (402.57, 404.94,
// r 65.66). Its belts are soft, and the edge skeleton's pixels, which differ
// with the pixel grid, read the equator at 101.08 degrees as it is and
// 101.87 / 102.18 turned a quarter either way: the equator within the belts'
// band, and turned within a few tenths of the picture as it is (100.99).
TEST(AutoOutline, F11OnATurnedOrBinnedRealPictureFindsTheLimbOfThePictureAsItIs) {
  ModelFolders models;
  const QImage original(QStringLiteral(TALISKOR_TEST_DATA_DIR "/images/real/jup2020_0908_2350_grs.png"));
  ASSERT_FALSE(original.isNull());
  const int w = original.width(), h = original.height();
  struct Case {
    const char* name;
    int quarters;  // turned clockwise on the screen by this many quarters; 0: binned
    double centreBound, radiusBound;
  } const cases[] = {{"turned 90", 1, 0.1, 0.1}, {"turned 270", 3, 0.2, 0.15}, {"binned", 0, 0.5, 0.1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testutil::TempFolder dir;
    const QString file = dir.file(QStringLiteral("picture.png"));
    const QImage picture = c.quarters == 0 ? original.convertToFormat(QImage::Format_RGB888)
                                                 .scaled(w / 2, h / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                           : original.transformed(QTransform().rotate(90 * c.quarters));
    ASSERT_TRUE(picture.save(file));
    CommandWindow window;
    FitRealPicture(window, file, DateTimeToJD(2020, 9, 8, 23, 50.0, false), false);
    if (testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(window.errors.isEmpty()) << window.errors.join('\n').toStdString();
    const TImageMeasurementSettings& d = window.Settings().mData;
    // Turned by 90 degrees, (x, y) came from (y, h - 1 - x), and the frame
    // turned by a quarter less; by 270 from (w - 1 - y, x); binned, from 2x + 0.5.
    double x = 2 * d.mUmrandung_xOrg + 0.5, y = 2 * d.mUmrandung_yOrg + 0.5, r = 2 * d.mUmrandung_rOrg;
    if (c.quarters == 1) x = d.mUmrandung_yOrg, y = h - 1 - d.mUmrandung_xOrg, r = d.mUmrandung_rOrg;
    if (c.quarters == 3) x = w - 1 - d.mUmrandung_yOrg, y = d.mUmrandung_xOrg, r = d.mUmrandung_rOrg;
    const double turn = d.mUmrandung_RotWinkelInRad * 180 / std::numbers::pi + 90 * c.quarters;
    const double equator = turn - 180 * std::floor(turn / 180);
    std::printf("%s: centre %.2f, %.2f, radius %.2f, equator %.2f deg\n", c.name, x, y, r, equator);
    EXPECT_LE(std::hypot(x - 402.57, y - 404.94), c.centreBound);
    EXPECT_NEAR(r, 65.66, c.radiusBound);
    // The belts' band, its edges read to about a tenth of a degree.
    EXPECT_GE(equator, 98.7 - 0.1);
    EXPECT_LE(equator, 101.0 + 0.1);
    // Binned, the brightness asks for a turn beyond the degree and a half it
    // is trusted with, and the skeleton's 99.15 stands: within the band.
    if (c.quarters != 0) {
      EXPECT_NEAR(equator, 100.99, 0.3);
    }
  }
}

// Processed pictures whose limb lies far beyond a sky cut to black: one side
// dimmed to half, the sky cut at 18 % of the disc's brightness and the rest
// stretched. The visible disc is smaller than the planet and off its centre,
// and F11 gave an outline 8 px off on a disc of radius 560 (the fit of the
// whole picture: the view holds only part of the disc, whose fit fails) and
// 15 px off on one of radius 400 (the fit of the view's part, which runs
// past the view, kept where the whole picture's fit failed). F11 now fits
// such a disc within the goals or gives no outline: it says why, and the
// frame stays.
TEST(AutoOutline, F11RefusesALimbItCannotReadBeyondACutSky) {
  ModelFolders models;
  for (const double radius : {560.0, 400.0}) {
    SCOPED_TRACE(radius);
    testutil::TempFolder dir;
    CommandWindow w;
    w.window->SetGeographicPosition(0, 0, false);
    w.window->SetDateTimeEdits(2460000.5, true);
    imgtest::DiscSpec s;
    s.processing.on = true;
    s.processing.dimLeast = 0.5, s.processing.dimDeg = 327, s.processing.blackCut = 0.18;
    const QString png = WriteJupiter(dir.path(), w.Settings().mData, s, 95.5, 1.06, 2.2, radius);
    ASSERT_FALSE(png.isEmpty());
    ASSERT_TRUE(w.window->OpenImageFile(png));
    w.Settings().mData.mUmrandung_RotWinkelInRad = std::numbers::pi;
    const TImageMeasurementSettings before = w.Settings().mData;
    w.Key(Qt::Key_F11);
    ASSERT_TRUE(testutil::WaitFor([&] { return !w.window->AutoUmrandungInProcess(); }, 600000));
    const TImageMeasurementSettings& d = w.Settings().mData;
    std::printf("radius %.0f: frame %.2f, %.2f, %.2f (disc %.2f, %.2f, %.2f); %s\n", radius, d.mUmrandung_xOrg,
                d.mUmrandung_yOrg, d.mUmrandung_rOrg, s.x0, s.y0, s.a, w.errors.join(' ').toStdString().c_str());
    if (w.errors.isEmpty()) {
      EXPECT_LE(std::hypot(d.mUmrandung_xOrg - s.x0, d.mUmrandung_yOrg - s.y0), 0.5);
      EXPECT_NEAR(d.mUmrandung_rOrg, s.a, 0.6);
    } else {
      EXPECT_EQ(d.mUmrandung_xOrg, before.mUmrandung_xOrg);
      EXPECT_EQ(d.mUmrandung_rOrg, before.mUmrandung_rOrg);
    }
  }
}

// A disc larger than the view at zoom 1, the window freshly opened on it: the
// visible part holds the belts and at most bits of the limb, and the fit of
// that part was refused. F11 fits the disc that the picture holds.
TEST(AutoOutline, F11FitsADiscLargerThanTheView) {
  struct Case {
    double radius, blur, rotDeg;
  } const cases[] = {{530, 5.0, -66.6}, {450, 4.0, -21.4}};
  ModelFolders models;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.radius);
    testutil::TempFolder dir;
    CommandWindow w;
    w.window->SetGeographicPosition(0, 0, false);
    w.window->SetDateTimeEdits(2460000.5, true);
    imgtest::DiscSpec s;
    const QString png = WriteJupiter(dir.path(), w.Settings().mData, s, c.rotDeg, 0.85, c.blur, c.radius);
    ASSERT_FALSE(png.isEmpty());
    ASSERT_TRUE(w.window->OpenImageFile(png));
    ASSERT_EQ(w.Settings().mData.mZoomFaktor, 1);
    // The view is narrower than the disc.
    ASSERT_LT(w.window->ImageCanvas->width(), 2 * c.radius);
    const FrameError e = FitWithF11(w, s);
    // As on a disc the view holds whole: it reads 0.06 px, 0.03 px, 0.015 deg.
    EXPECT_LE(e.centre, 0.15);
    EXPECT_NEAR(e.radius, 0, 0.15);
    EXPECT_NEAR(e.angleDeg, 0, 0.1);
  }
}

// A picture larger than the view with no planet in it: the fit of the whole
// picture fails as well, and the user reads one account of why, not two.
TEST(AutoOutline, NoPlanetInAPictureLargerThanTheViewIsReportedOnce) {
  ModelFolders models;
  testutil::TempFolder dir;
  CommandWindow w;
  w.window->SetGeographicPosition(0, 0, false);
  w.window->SetDateTimeEdits(2460000.5, true);
  QImage picture(QSize(1200, 1000), QImage::Format_RGB888);
  picture.fill(QColor(10, 10, 10));
  const QString file = dir.path() + QStringLiteral("sky.png");
  ASSERT_TRUE(picture.save(file));
  ASSERT_TRUE(w.window->OpenImageFile(file));
  const TImageMeasurementSettings before = w.Settings().mData;
  w.Key(Qt::Key_F11);
  ASSERT_TRUE(testutil::WaitFor([&] { return !w.window->AutoUmrandungInProcess(); }, 60000));
  QCoreApplication::processEvents();
  EXPECT_EQ(w.errors.size(), 1) << w.errors.join('\n').toStdString();
  EXPECT_EQ(w.Settings().mData.mUmrandung_rOrg, before.mUmrandung_rOrg);
}

TEST(AutoOutline, EscStopsTheFitAndTheFrameStays) {
  ModelFolders models;
  testutil::TempFolder dir;
  CommandWindow w;
  imgtest::DiscSpec s;
  const QString png = WriteJupiter(dir.path(), w.Settings().mData, s);
  ASSERT_TRUE(w.window->OpenImageFile(png));
  const TImageMeasurementSettings before = w.Settings().mData;
  w.Key(Qt::Key_F11);
  ASSERT_TRUE(w.window->AutoUmrandungInProcess());
  w.Key(Qt::Key_Escape);  // stops the fit; the window stays open
  ASSERT_TRUE(testutil::WaitFor([&] { return !w.window->AutoUmrandungInProcess(); }, 60000));
  ASSERT_TRUE(w.window);
  EXPECT_TRUE(w.window->isVisible());
  EXPECT_EQ(w.Settings().mData.mUmrandung_xOrg, before.mUmrandung_xOrg);
  EXPECT_EQ(w.Settings().mData.mUmrandung_rOrg, before.mUmrandung_rOrg);
}

TEST(AutoOutline, OnlyTheSunAndJupiter) {
  EXPECT_TRUE(CanFitOutlineAutomatically(_Sun));
  EXPECT_TRUE(CanFitOutlineAutomatically(_Jupiter));
  EXPECT_FALSE(CanFitOutlineAutomatically(_Mars));
  EXPECT_FALSE(CanFitOutlineAutomatically(_Saturn));
  CommandWindow w(_Mars);
  w.Key(Qt::Key_F11);
  EXPECT_FALSE(w.window->AutoUmrandungInProcess());
}

TEST(AutoOutline, TheCutOutTakesOneChannelAsGrey) {
  ImageT image;
  ASSERT_TRUE(image.CreateImage(10, 8));
  image.SetPoint(6, 5, ImageT::RGBPoint(100, 200, 300));
  ImageT cut;
  int left = 0, top = 0;
  ASSERT_TRUE(CutOutForOutlineFit(image, QRectF(QPointF(2, 3), QPointF(9, 7)), _Gruenkanal, cut, left, top));
  EXPECT_EQ(left, 2);
  EXPECT_EQ(top, 3);
  EXPECT_EQ(cut.Width(), 7);
  EXPECT_EQ(cut.Height(), 4);
  int64_t p = 0;
  cut.GetPoint(4, 2, p);
  EXPECT_EQ(p, ImageT::RGBPoint(200, 200, 200));
  EXPECT_FALSE(CutOutForOutlineFit(image, QRectF(QPointF(20, 20), QPointF(30, 30)), 0, cut, left, top));
}

// A picture of one pixel, or of one row, has no part to fit: F11 says so
// instead of doing nothing, and the frame stays.
TEST(AutoOutline, APictureOfOneRowOrPixelIsReported) {
  const QString expected =
      QStringLiteral("The visible part of the image is too small for the automatic outline frame.");
  for (const QSize size : {QSize(1, 1), QSize(600, 1)}) {
    testutil::TempFolder dir;
    CommandWindow w(_Sun);
    w.window->SetGeographicPosition(0, 0, false);
    w.window->SetDateTimeEdits(2460000.5, true);
    QImage picture(size, QImage::Format_RGB888);
    picture.fill(QColor(200, 200, 200));
    const QString file = dir.path() + QStringLiteral("tiny.png");
    ASSERT_TRUE(picture.save(file));
    ASSERT_TRUE(w.window->OpenImageFile(file));
    const TImageMeasurementSettings before = w.Settings().mData;
    w.Key(Qt::Key_F11);
    ASSERT_TRUE(testutil::WaitFor([&] { return !w.window->AutoUmrandungInProcess() && !w.errors.isEmpty(); }, 60000))
        << size.width() << "x" << size.height();
    EXPECT_EQ(w.errors.last(), expected);
    EXPECT_EQ(w.Settings().mData.mUmrandung_rOrg, before.mUmrandung_rOrg);
  }
}

// The engine says so too when the part it is given holds no pixel.
TEST(AutoOutline, AnEmptyCutOutIsReportedThroughTheSink) {
  struct Sink : TWriteOutBase {
    QStringList errors;
    void WriteError(const QString&, const QString& message) override { errors << message; }
  } sink;
  ImageT image;
  ASSERT_TRUE(image.CreateImage(600, 1));
  TAutoOutlineRequest request;
  request.mPlanet = _Sun;
  request.mVisible = QRectF(QPointF(0, 0), QPointF(599, 0));
  TAutoOutlineResult result;
  EXPECT_FALSE(FitOutlineFrame(image, request, &sink, nullptr, result));
  ASSERT_EQ(sink.errors.size(), 1);
  EXPECT_EQ(sink.errors[0], OrbelText(nullptr, _DlgMeasurementAutoUmrandungNoPart));
}

}  // namespace
