// The measurement window's keys to other tools: F1 shows the open page's
// help, F4 asks for the list of the measurement file at the record of the
// image's time, F8 hands time, site and orientation to the ephemeris window,
// and F12 (the map, not part of this build) does nothing with its button
// disabled.

#include "astro/config_ephem.h"
#include "measurement_fixtures.h"
#include "records/image_justify_data.h"
#include "measurement_window_fixture.h"
#include "records/measurement_files.h"
#include "records/measurement_record.h"

#include <QPushButton>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

using meastest::CommandWindow;

TEST(MeasurementWindowTools, F1ShowsTheHelpOfTheOpenPage) {
  CommandWindow w;
  QStringList topics;
  w.window->mShowHelp = [&](const QString& topic) { topics << topic; };
  for (int page = 0; page < 5; ++page) {
    w.window->PageControl->setCurrentIndex(page);
    w.Key(Qt::Key_F1, page == 3 ? Qt::ShiftModifier : Qt::NoModifier);
  }
  EXPECT_EQ(topics, QStringList({"ImageMeasurementDefinition", "ImageMeasurementJustify", "ImageMeasurementPosition",
                                 "ImageMeasurementMiscellaneous", "ImageMeasurementOptions"}));
}

TEST(MeasurementWindowTools, F4OpensTheListAtTheImagesTime) {
  testutil::TempFolder dir;
  const QString file = dir.file(QStringLiteral("jupiter.mea"));
  CommandWindow w;
  const double image = w.Settings().mData.mJD;
  {
    TClassObjectFileMEA mea(_Jupiter, file, false, true, false);
    ASSERT_TRUE(mea.IsValid() && mea.OpenObjectFile());
    for (double offset : {-3.0, -1.0, 0.25, 2.0}) {
      TClassObjectPositionMeasurement r(_Jupiter, _PlanetEarth);
      r.SetJulianDate(image + offset);
      ASSERT_TRUE(mea.AppendObject(r));
    }
    ASSERT_TRUE(mea.CloseObjectFile());
  }
  ASSERT_TRUE(w.window->AssignMeasurementFile(file, false));
  QString asked;
  int index = -2;
  QObject::connect(w.window, &TDialogImageMeasurements::openMeasurementFileRequested,
                   [&](const QString& f, int i) { asked = f, index = i; });
  w.Key(Qt::Key_F4);
  EXPECT_EQ(asked, file);
  EXPECT_EQ(index, 2);  // the first record at or after the image
  // A file that is gone asks for nothing.
  index = -2;
  ASSERT_TRUE(QFile::remove(file));
  w.Key(Qt::Key_F4, Qt::ControlModifier);
  EXPECT_EQ(index, -2);
}

TEST(MeasurementWindowTools, F8HandsTimeSiteAndOrientationToTheEphemerisWindow) {
  CommandWindow w;
  testutil::TempFolder dir;
  ASSERT_TRUE(w.window->OpenImageFile(meastest::WritePng(dir.path(), QStringLiteral("p.png"))));
  TEphemData& e = w.global.Data(_Jupiter).mEphemConfig->mData;
  e.mJD = 0, e.mGLongDeg = 0, e.mGLatDeg = 0;
  w.Settings().mData.mBildIstSeitenverkehrt = true;
  w.Settings().mData.mUmrandung_RotWinkelInRad = 0;
  int place = -1;
  QObject::connect(w.window, &TDialogImageMeasurements::ephemerisWindowRequested, [&](int, int p) { place = p; });
  w.window->PageControl->setCurrentIndex(1);
  w.Key(Qt::Key_F8);
  double jd = 0, longitude = 0, latitude = 0;
  ASSERT_TRUE(w.window->GetJDFromEdits(jd) && w.window->GetGeographicPositionInput(longitude, latitude));
  EXPECT_DOUBLE_EQ(e.mJD, jd);
  EXPECT_DOUBLE_EQ(e.mGLongDeg, longitude);
  EXPECT_DOUBLE_EQ(e.mGLatDeg, latitude);
  EXPECT_EQ(e.mOrientierung, w.Settings().GetCurrentBildorientierung());
  EXPECT_EQ(place, int(_PlanetEarth));
  EXPECT_TRUE(w.window->Ephemeriden->isEnabled());
}

TEST(MeasurementWindowTools, F12DoesNothingWhileTheMapIsMissing) {
  CommandWindow w;
  ASSERT_NE(w.window->ButtonMapComputationStart, nullptr);
  EXPECT_FALSE(w.window->ButtonMapComputationStart->isEnabled());
  w.window->PageControl->setCurrentIndex(3);
  const QString title = w.window->windowTitle();
  w.Key(Qt::Key_F12);
  EXPECT_TRUE(w.window->isVisible());
  EXPECT_EQ(w.window->windowTitle(), title);
  EXPECT_TRUE(w.errors.isEmpty() && w.messages.isEmpty());
}

}  // namespace

namespace {

struct WithImage : CommandWindow {
  testutil::TempFolder dir;
  WithImage() { EXPECT_TRUE(window->OpenImageFile(meastest::WritePng(dir.path(), QStringLiteral("c.png")))); }
};

TEST(MeasurementFrameView, TheDistanceButtonStartsAndASecondPressClearsACompleteDistance) {
  WithImage w;
  w.window->PageControl->setCurrentIndex(3);
  ASSERT_NE(w.window->ButtonMeasDist, nullptr);
  w.window->ButtonMeasDist->click();
  EXPECT_EQ(w.window->ImageJustifyStatus(), _jsDefineDistanceMeasure);
  EXPECT_EQ(w.window->StatusText(1), w.window->Config().GetIDString(_DlgMeasurement1stPointForDistance));
  TImageJustifyData& d = w.Settings().mDistanceMeasureData.mData;
  d.mLineP1Org_x = 10, d.mLineP1Org_y = 10, d.mLineP2Org_x = 50, d.mLineP2Org_y = 10;
  d.mLineP1_valid = d.mLineP2_valid = true;
  w.window->SetJustifyStatus(_jsNormal);
  w.window->ButtonMeasDist->click();
  EXPECT_EQ(w.window->ImageJustifyStatus(), _jsNormal);
  EXPECT_FALSE(d.mLineP1_valid || d.mLineP2_valid);
  // Esc in the mode ends it without closing the window.
  w.window->ButtonMeasDist->click();
  w.Key(Qt::Key_Escape);
  EXPECT_EQ(w.window->ImageJustifyStatus(), _jsNormal);
  EXPECT_TRUE(w.window->isVisible());
}

TEST(MeasurementFrameView, CentringTheViewPutsTheFrameInTheMiddle) {
  WithImage w;
  w.window->SetZoomFactor(4);
  TImageMeasurementSettings& d = w.Settings().mData;
  d.mUmrandung_xOrg = 40, d.mUmrandung_yOrg = 30;
  w.window->ButtonCenterBorderWithImageClick();
  double x = 0, y = 0;
  ASSERT_TRUE(w.window->View().OrgToView(40, 30, x, y));
  int32_t mh = 0, mv = 0;
  w.window->View().GetViewShift(mh, mv);
  EXPECT_NEAR(x, w.window->ImageCanvas->width() / 2.0 + mh, 1.0);
  EXPECT_NEAR(y, w.window->ImageCanvas->height() / 2.0 + mv, 1.0);
  EXPECT_DOUBLE_EQ(d.mUmrandung_xOrg, 40);  // the frame itself stays
}

}  // namespace
