/*
 * Opens the image measurement window on generated pictures and checks what it takes from them:
 * time, site, observer, frame, zoom and rotation. WindowFixture owns the global configuration and
 * the window built on it. The window edits its own copy of the settings, reached through
 * Settings(), and writes that copy back to the global configuration when it closes. Text set in
 * the date and time edits takes effect at once, while showing the window needs the event loop and
 * is awaited with WaitFor. Tests that must prepare more of the configuration before the
 * constructor reads it build the window by hand.
 */
#include "settings/config.h"
#include "astro/ephemeris_engine.h"
#include "astro/ephemeris_parameter.h"
#include "base/paths.h"
#include "measurement/ui/image_canvas.h"
#include "measurement/ui/image_measurement_window.h"
#include "measurement_fixtures.h"
#include "numerics/julian_date.h"
#include "records/config_image_measurement.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>

#include <atomic>
#include <numbers>
#include <thread>

namespace {

// The destructor deletes the window before the members go, so global and messages still exist
// while the closing window writes its settings back or reports something.
struct WindowFixture {
  TClassConfig global{false, true};
  QStringList messages;
  QPointer<TDialogImageMeasurements> window;

  explicit WindowFixture(TPlanet planet = _Jupiter, bool startMaximized = false) {
    global.mGlobalData.mApplicationPlanet = planet;
    TClassConfigImageMeasurement& s = *global.Data(planet).mImageMeasurementConfig;
    // The time goes into the global settings before the window is built, because the window's copy
    // is taken from there.
    s.mData.mJD = DateTimeToJD(2021, 8, 20, 0, 0, false);
    window = new TDialogImageMeasurements(nullptr, &global, nullptr, false, startMaximized);
    // Both callbacks replace dialogs that would wait for a user: information texts are collected
    // in messages, and yes/no warnings are answered with no.
    window->mShowInformation = [this](const QString&, const QString& text) { messages << text; };
    window->mAskYesNoWarning = [](const QString&) { return false; };
    window->resize(1100, 800);
    window->show();
    // The canvas gets its real size from the layout after show(). Tests that calculate with its
    // height, such as the one for the size of a new frame, need that to have happened.
    EXPECT_TRUE(testutil::WaitFor([this] { return window->ImageCanvas->width() > 200; }));
  }
  ~WindowFixture() {
    // The QPointer turns null if the window has already been destroyed; then close() is skipped
    // and the delete does nothing.
    if (window) window->close();
    delete window;
  }
  TClassConfigImageMeasurement& Settings() const { return window->Settings(); }
  // Samples every fourth pixel in both directions and stops at the first red level above 100. An
  // empty picture gives false, since the loops do not run.
  bool PictureShowsSomething() const {
    const QImage& p = window->LastPaintedPicture();
    for (int y = 0; y < p.height(); y += 4) {
      for (int x = 0; x < p.width(); x += 4) {
        if (qRed(p.pixel(x, y)) > 100) return true;
      }
    }
    return false;
  }
};

}  // namespace

TEST(MeasurementWindow, OpensLoadsZoomsRotatesAndCloses) {
  testutil::TempFolder dir;
  const QString png = meastest::WritePng(dir.path(), QStringLiteral("2021-03-04-2130-Smith-R.png"));
  WindowFixture f;
  // Must be read before the image is opened, since opening replaces it with the diameter at the
  // image's time. The expected frame radius needs both values.
  const double diameterBefore = f.window->LastValid().mDiameter;
  ASSERT_GT(diameterBefore, 0);
  ASSERT_TRUE(f.window->OpenImageFile(png));
  EXPECT_TRUE(f.messages.isEmpty()) << f.messages.join('\n').toStdString();
  EXPECT_EQ(f.window->View().mBitmap.Width(), 160);
  EXPECT_NEAR(f.Settings().mData.mJD, DateTimeToJD(2021, 3, 4, 21, 30, false), 1e-6);
  EXPECT_EQ(f.window->EditObserver->text(), QStringLiteral("Smith"));
  EXPECT_EQ(f.Settings().mBeobachter_WIDE, QStringLiteral("Smith"));
  EXPECT_EQ(f.Settings().mBildInfo_WIDE, QStringLiteral("R"));
  EXPECT_TRUE(f.window->Ephem().mParameter->mPlanetenEphemeridenGueltig);
  // A new frame sits at the view centre, a fifth of the canvas high, scaled
  // from the previous time to the image's.
  EXPECT_NEAR(f.Settings().mData.mUmrandung_xOrg, 80, 1.5);
  EXPECT_NEAR(f.Settings().mData.mUmrandung_yOrg, 60, 1.5);
  const double diameter = f.window->Ephem().mParameter->mAequDurchmDegSec;
  EXPECT_DOUBLE_EQ(f.window->LastValid().mDiameter, diameter);
  // height() / 5 is an integer division made before the diameters come in: a canvas 603 high
  // counts as 120, not 120.6.
  EXPECT_NEAR(f.Settings().mData.mUmrandung_rOrg, f.window->ImageCanvas->height() / 5 * diameter / diameterBefore,
              1e-9);
  EXPECT_TRUE(f.PictureShowsSomething());

  f.window->ZoomUp->click();
  // One click multiplies the zoom by sqrt(1.333), about 1.1546. The edit shows two decimals,
  // padded to five characters.
  EXPECT_NEAR(f.Settings().mData.mZoomFaktor, std::sqrt(1.333), 1e-12);
  EXPECT_EQ(f.window->ZoomEdit->text(), QStringLiteral(" 1.15"));
  f.window->RotDown->click();
  EXPECT_EQ(f.window->RotEdit->text(), QStringLiteral("   10"));
  // A click turns by 10 degrees: RotDown led to 10, and two clicks on RotUp take 20 away, which
  // leaves -10.
  f.window->RotUp->click();
  f.window->RotUp->click();
  EXPECT_EQ(f.window->RotEdit->text(), QStringLiteral("  -10"));
  EXPECT_TRUE(f.PictureShowsSomething());

  f.window->close();
  ASSERT_TRUE(testutil::WaitFor([&] { return !f.window->isVisible(); }));
  const TClassConfigImageMeasurement& global = *f.global.Data(_Jupiter).mImageMeasurementConfig;
  // The settings keep the path in relative form, so it is converted back before the comparison.
  EXPECT_EQ(RelativeToAbsolutePath(global.mImageFileNameRelative_WIDE), png);
  EXPECT_NEAR(global.mData.mZoomFaktor, std::sqrt(1.333), 1e-12);
  EXPECT_EQ(global.mBeobachter_WIDE, QStringLiteral("Smith"));
}

TEST(MeasurementWindow, FitsHeaderGivesTheTime) {
  testutil::TempFolder dir;
  // The name carries no date, so the time can only come from the header.
  const QString fits = meastest::WriteFits(dir.path(), QStringLiteral("mars.fits"), "2020-10-13", "22:15:00");
  WindowFixture f(_Mars);
  ASSERT_TRUE(f.window->OpenImageFile(fits));
  EXPECT_NEAR(f.Settings().mData.mJD, DateTimeToJD(2020, 10, 13, 22, 15, false), 1e-6);
  EXPECT_EQ(f.window->View().mBitmap.Width(), 16);
  // Reads the time back out of the edits, which shows that they were filled along with the
  // settings.
  double jd = 0;
  ASSERT_TRUE(f.window->GetJDFromEdits(jd));
  EXPECT_NEAR(jd, DateTimeToJD(2020, 10, 13, 22, 15, false), 1e-6);
}

TEST(MeasurementWindow, ExifGpsGivesTimeAndSite) {
  testutil::TempFolder dir;
  // The name's time loses against the GPS time.
  const QString jpg = meastest::WriteJpegWithGps(dir.path(), QStringLiteral("2019-01-01-0000-Lee-G.jpg"), "2021:03:04",
                                                 12, 30, 36, 48, 30, 11, 45);
  WindowFixture f(_Saturn);
  ASSERT_TRUE(f.window->OpenImageFile(jpg));
  // The GPS time 12:30:36 is 30.6 minutes past twelve. The tolerance is a tenth of a minute, or 6
  // seconds, far less than the distance to the time in the name.
  EXPECT_NEAR(f.Settings().mData.mJD, DateTimeToJD(2021, 3, 4, 12, 30.6, false), 1.0 / 1440 / 10 + 1e-9);
  double longitude = 0, latitude = 0;
  ASSERT_TRUE(f.window->GetGeographicPositionInput(longitude, latitude));
  // 11 degrees 45 minutes are 11.75 degrees, and 48 degrees 30 minutes are 48.5.
  EXPECT_NEAR(longitude, 11.75, 1e-9);
  EXPECT_NEAR(latitude, 48.5, 1e-9);
  EXPECT_NEAR(f.Settings().mData.mGLatDeg, 48.5, 1e-9);
  EXPECT_EQ(f.Settings().mBeobachter_WIDE, QStringLiteral("Lee"));
}

TEST(MeasurementWindow, UnreadablePictureIsReportedAndChangesNothing) {
  testutil::TempFolder dir;
  const QString good = meastest::WritePng(dir.path(), QStringLiteral("good.png"));
  ASSERT_TRUE(dir.write(QStringLiteral("bad.png"), QByteArray("not a picture at all")));
  WindowFixture f;
  ASSERT_TRUE(f.window->OpenImageFile(good));
  const double jd = f.Settings().mData.mJD;
  // Loading must fail before anything is taken over: the checks below expect exactly one message
  // and the file name, picture and time of the good image.
  EXPECT_FALSE(f.window->OpenImageFile(dir.file(QStringLiteral("bad.png"))));
  EXPECT_EQ(f.messages.size(), 1);
  EXPECT_EQ(RelativeToAbsolutePath(f.Settings().mImageFileNameRelative_WIDE), good);
  EXPECT_EQ(f.window->View().mBitmap.Width(), 160);
  EXPECT_EQ(f.Settings().mData.mJD, jd);
}

TEST(MeasurementWindow, ChangingTheTimeFollowsTheApparentDiameter) {
  testutil::TempFolder dir;
  WindowFixture f(_Jupiter);
  ASSERT_TRUE(f.window->OpenImageFile(meastest::WritePng(dir.path(), QStringLiteral("2021-08-20-0000-A-B.png"))));
  // A reference to the window's own ephemeris object, so each later read sees what the last edit
  // calculated. Values needed for comparison, such as d0 and h0, are copied instead.
  const TClassEphemeridenParameter& e = *f.window->Ephem().mParameter;
  const double r0 = f.Settings().mData.mUmrandung_rOrg, d0 = e.mAequDurchmDegSec;
  ASSERT_GT(d0, 30);
  f.window->DateMaskEdit->setText(f.window->Config().GetDatumStr(DateTimeToJD(2021, 12, 20, 0, 0, false)));
  ASSERT_TRUE(e.mPlanetenEphemeridenGueltig);
  EXPECT_LT(e.mAequDurchmDegSec, d0);  // Jupiter moved away after opposition
  EXPECT_NEAR(f.Settings().mData.mUmrandung_rOrg, r0 * e.mAequDurchmDegSec / d0, 1e-9);
  EXPECT_DOUBLE_EQ(f.window->LastValid().mDiameter, e.mAequDurchmDegSec);

  // A date that does not parse marks the ephemeris invalid and keeps the frame.
  const double r1 = f.Settings().mData.mUmrandung_rOrg;
  f.window->DateMaskEdit->setText(QStringLiteral("2021/13/45"));
  EXPECT_FALSE(e.mPlanetenEphemeridenGueltig);
  EXPECT_EQ(f.Settings().mData.mUmrandung_rOrg, r1);
  EXPECT_EQ(f.window->StatusText(0), f.window->Config().GetIDString(_DlgChangeTimeMea04));

  // Alt-azimuth: an hour later the frame turns with the axis against the vertical.
  f.Settings().mData7.mTelescopeMount = _AltAzimuth;
  // The ephemeris is still invalid from the unreadable date. This valid date comes first so that
  // angle0 and h0 belong to the same time.
  f.window->DateMaskEdit->setText(f.window->Config().GetDatumStr(DateTimeToJD(2021, 12, 20, 0, 0, false)));
  const double angle0 = f.Settings().mData.mUmrandung_RotWinkelInRad, h0 = e.mHposwDeg;
  f.window->UTMaskEdit->setText(f.window->Config().GetUTStr(DateTimeToJD(2021, 12, 20, 1, 0, false)));
  EXPECT_NE(e.mHposwDeg, h0);
  // The axis angle is in degrees and the frame's rotation in radians, hence the factor pi / 180.
  EXPECT_NEAR(f.Settings().mData.mUmrandung_RotWinkelInRad - angle0, (e.mHposwDeg - h0) * std::numbers::pi / 180, 1e-9);
}

TEST(MeasurementWindow, CaptionNamesTheSettingsFile) {
  TClassConfig global(false, true);
  global.mGlobalData.mApplicationPlanet = _Mars;
  global.Data(_Mars).mImageMeasurementSettingsFileNameRelativ_WIDE = QStringLiteral("/tmp/some/jup.IMS");
  auto* window = new TDialogImageMeasurements(nullptr, &global, nullptr, false, false);
  // Folder and extension are dropped, so jup.IMS becomes "jup", with two blanks before it and one
  // after it.
  EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral("  jup "))) << window->windowTitle().toStdString();
  delete window;
  global.Data(_Mars).mImageMeasurementSettingsFileNameRelativ_WIDE = QStringLiteral("/tmp/some/");
  window = new TDialogImageMeasurements(nullptr, &global, nullptr, false, false);
  // A path that ends in a slash has no file name, so the title gets no addition and no trailing
  // blank.
  EXPECT_FALSE(window->windowTitle().endsWith(QLatin1Char(' ')));
  delete window;
}

TEST(MeasurementWindow, StartingEmptyResetsOnlyTheCopyUntilClosed) {
  TClassConfig global(false, true);
  global.mGlobalData.mApplicationPlanet = _Venus;
  global.mGlobalData2.mStartImageMeasurementEmpty = true;
  global.Data(_Venus).mImageMeasurementConfig->mData.mZoomFaktor = 3;
  auto* window = new TDialogImageMeasurements(nullptr, &global, nullptr, false, true);
  // The constructor resets the window's copy to zoom 1, the global value stays 3, and close() then
  // carries the 1 over.
  EXPECT_EQ(window->Settings().mData.mZoomFaktor, 1);
  EXPECT_EQ(global.Data(_Venus).mImageMeasurementConfig->mData.mZoomFaktor, 3);
  window->close();
  EXPECT_EQ(global.Data(_Venus).mImageMeasurementConfig->mData.mZoomFaktor, 1);
  delete window;
}

TEST(MeasurementWindow, SettingsShownInTheControls) {
  TClassConfig global(false, true);
  global.mGlobalData.mApplicationPlanet = _Sun;
  TClassConfigImageMeasurement& s = *global.Data(_Sun).mImageMeasurementConfig;
  s.mData5.mTypeOfAdditionalGraphicsForImageAdjustment = 7;  // beyond the Sun's five items
  s.mData7.mFocalLengthMM = 0;
  s.mData7.mSensorElementSizeMM = 0.0056;
  s.mData7.mScopeApertureMM = 254.4;
  auto* window = new TDialogImageMeasurements(nullptr, &global, nullptr, false, false);
  EXPECT_EQ(window->ListOfAdditionalGraphics->count(), 5);
  // Index 7 does not exist in a list of five, so the window falls back to the first entry and
  // stores that 0 in its copy.
  EXPECT_EQ(window->Settings().mData5.mTypeOfAdditionalGraphicsForImageAdjustment, 0);
  // A focal length of 0 means not given and appears as an empty edit. The element size is shown in
  // thousandths of a millimetre, 0.0056 as 5.600, and the aperture without decimals.
  EXPECT_EQ(window->EditFocalLength->text(), QString());
  EXPECT_EQ(window->EditSensorElementSize->text(), QStringLiteral("5.600"));
  EXPECT_EQ(window->EditAperture->text(), QStringLiteral("254"));
  // An unreadable date leaves the stored time.
  const double jd = window->Settings().mData.mJD;
  window->DateMaskEdit->setText(QStringLiteral("2021/02/30"));
  // With false the controls are read into the settings; with true the settings are put into the
  // controls. 30 February cannot be read, so the stored time has to survive.
  window->ExchangeSettings(false);
  EXPECT_EQ(window->Settings().mData.mJD, jd);
  delete window;
  global.mGlobalData.mApplicationPlanet = _Mars;
  window = new TDialogImageMeasurements(nullptr, &global, nullptr, false, false);
  EXPECT_EQ(window->ListOfAdditionalGraphics->count(), 6);
  delete window;
}

TEST(MeasurementWindow, AddedPicturesSumOverTheCommonArea) {
  testutil::TempFolder dir;
  const QString first = meastest::WritePng(dir.path(), QStringLiteral("first.png"));
  QImage small(40, 30, QImage::Format_RGB32);
  small.fill(qRgb(255, 0, 100));
  ASSERT_TRUE(small.save(dir.file(QStringLiteral("small.png"))));
  WindowFixture f;
  ASSERT_TRUE(f.window->OpenImageFile(first));
  int64_t before, inside, outside;
  f.window->View().mBitmap.GetPoint(80, 60, before);  // the disc, outside the small picture
  // The same file is given twice and counts twice. It is 40 by 30 and laid on the top left corner,
  // so it covers (5, 5) but not (80, 60).
  f.window->AddImageFiles({dir.file(QStringLiteral("small.png")), dir.file(QStringLiteral("small.png"))});
  f.window->View().mBitmap.GetPoint(5, 5, inside);
  f.window->View().mBitmap.GetPoint(80, 60, outside);
  // Red alone would add 2 * 255 * 256 = 130560, which is cut to the 16-bit maximum. Blue reaches
  // 5120 + 51200 = 56320 and stays below it.
  EXPECT_EQ(ImageT::RedValue(inside), 65535);       // saturated
  EXPECT_EQ(ImageT::GreenValue(inside), 10 * 256);  // 8-bit levels load as v * 256
  EXPECT_EQ(ImageT::BlueValue(inside), 20 * 256 + 2 * 100 * 256);
  EXPECT_EQ(outside, before);
  // The name stays that of the opened image; added pictures do not replace it.
  EXPECT_EQ(RelativeToAbsolutePath(f.Settings().mImageFileNameRelative_WIDE), first);
}
