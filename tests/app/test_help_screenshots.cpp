// Screenshots of the real windows for the help pages: run by
// scripts/help_screenshots.sh under a virtual X display at 100 %. Without
// TALISKOR_HELP_SHOTS (the folder for the pictures) every case is skipped.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>

#include "../drifts/single_drift_edit_fixtures.h"
#include "../records/record_file_fixtures.h"
#include "app/ui/main_window.h"
#include "astro/config_ephem.h"
#include "astro/ephemeris_engine.h"
#include "ephemwin/ui/ephemeris_window.h"
#include "frame_test_util.h"
#include "measurement/ui/image_measurement_window.h"
#include "records/config_image_measurement.h"
#include "rendered_body.h"
#include "settings/config.h"
#include "test_util.h"
#include "views/ui/file_choosers.h"

namespace {

// An unset variable gives an empty string, which SetUp takes as the sign to skip.
QString ShotFolder() { return QString::fromLocal8Bit(qgetenv("TALISKOR_HELP_SHOTS")); }

// The main window with the tool's child window filling it, saved under the
// help topic's name.
void Shoot(TDialogHauptfenster& w, const QString& topic) {
  // Moved to the corner so that the child is not cut off by its cascaded position. The events are
  // then processed before the grab, so that the picture shows the finished layout.
  if (QMdiSubWindow* active = w.MdiArea()->activeSubWindow()) active->move(0, 0);
  QApplication::processEvents();
  // Quality 0 is PNG's strongest compression: the pages stay light.
  const QImage shot = w.grab().toImage().convertToFormat(QImage::Format_RGB888);
  // A failed save ends only this function. The test is marked as failed, but the caller goes on
  // with its next picture.
  ASSERT_TRUE(shot.save(QDir(ShotFolder()).filePath(topic + QStringLiteral(".png")), "PNG", 0));
}

// Hidden widgets are passed over, as a closed window may still exist for a while. The result is
// null when the wait runs out, so callers must check it.
template <class W>
W* Child(TDialogHauptfenster& w) {
  W* found = nullptr;
  testutil::WaitFor([&] {
    for (QWidget* t : QApplication::allWidgets())
      if (auto* d = dynamic_cast<W*>(t); d && d->isVisible()) found = d;
    return found != nullptr;
  });
  return found;
}

// The window is declared last, so it is built after the program folder and the portable run and
// destroyed before them.
class HelpScreenshots : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping here leaves SetUp at once and the test body does not run. TearDown still does,
    // which is harmless because the window is a member and already exists.
    if (ShotFolder().isEmpty()) GTEST_SKIP() << "TALISKOR_HELP_SHOTS names no folder";
    // The shipped textures, for the ephemeris window's planet.
    QFile::link(QDir(QStringLiteral(TALISKOR_TEST_DATA_DIR "/../../resources/_textures")).absolutePath(),
                mProgram.path() + QStringLiteral("_textures"));
    mWindow.resize(1300, 900);
    mWindow.show();
    ASSERT_TRUE(mWindow.RunMenuCommand(QStringLiteral("Jupiter1")));
  }
  void TearDown() override { mWindow.MdiArea()->closeAllSubWindows(); }
  // The events are processed so that the new window is laid out before a picture is taken. A
  // failed command ends only this helper, not the calling test.
  void Open(const char* command) {
    ASSERT_TRUE(mWindow.RunMenuCommand(QString::fromLatin1(command)));
    QApplication::processEvents();
  }

  frametest::ProgramFolder mProgram;
  frametest::PortableRun mPortable;
  TDialogHauptfenster mWindow;
};

}  // namespace

TEST_F(HelpScreenshots, MainRoadWindows) {
  // Taken before any tool is opened, so the contents page shows the bare main window.
  Shoot(mWindow, QStringLiteral("TaliskorContent"));
  const struct {
    const char* command;
    const char* topic;
  } tools[] = {{"Selektion", "Selection"},
               {"Mittelwertsrechnung", "PositionalAverages"},
               {"Grafik", "DriftCharts"},
               {"Kartenberechnung", "MapComputation"},
               {"DeRotationOfImages", "DeRotationOfImages"}};
  // Each tool is closed before the next one opens, and the events in between let the closing
  // finish, so that a picture holds one tool only.
  for (const auto& t : tools) {
    Open(t.command);
    Shoot(mWindow, QString::fromLatin1(t.topic));
    mWindow.MdiArea()->closeAllSubWindows();
    QApplication::processEvents();
  }
}

TEST_F(HelpScreenshots, MeasurementOfARenderedDisc) {
  // Julian days start at noon, so the fraction .4 is 0.4 * 24 = 9.6 hours after 12:00, or 21:36
  // UT. The file names below carry the same time as 2136.0.
  const double jd = 2455059.4;
  auto ephem = TClassEphem::CreateNew(_Jupiter, _PlanetEarth);
  ephem->SetParameter(_Jupiter, jd, 15, 50, _PlanetEarth);
  QImage disc(420, 360, QImage::Format_BGR888);
  TPlanetImageFrame frame;
  // Rendering also fills in frame. Its centre, radius and rotation go into the settings below, so
  // the outline in the pictures lies on the disc without any fitting.
  ASSERT_TRUE(testutil::RenderTexturedBody(*ephem, _Jupiter, QStringLiteral("Jupiter"), _goCelestialBody, disc, frame));
  const QString image = mProgram.path() + QStringLiteral("2009-08-15-2136.0-ABC.png");
  ASSERT_TRUE(disc.save(image));
  TClassConfigImageMeasurement ims(_Jupiter);
  ims.mData.mJD = jd;
  // The same observer position as given to the ephemeris above; other values would no longer match
  // the rendered disc.
  ims.mData.mGLongDeg = 15, ims.mData.mGLatDeg = 50;
  ims.mData.mUmrandung_xOrg = frame.mX0, ims.mData.mUmrandung_yOrg = frame.mY0;
  ims.mData.mUmrandung_rOrg = frame.mRadius;
  ims.mData.mUmrandung_RotWinkelInRad = frame.mRotationRad;
  ims.mImageFileNameRelative_WIDE = image;
  ims.mBeobachter_WIDE = QStringLiteral("ABC");
  const QString imsFile = mProgram.path() + QStringLiteral("2009-08-15-2136.0-ABC.ims");
  ASSERT_TRUE(ims.SaveData(imsFile));
  Open("ImageMeasurement");
  auto* m = Child<TDialogImageMeasurements>(mWindow);
  ASSERT_NE(m, nullptr);
  // Error messages are swallowed so that no box can stop the unattended run. A failed load is
  // still noticed through the return value checked next.
  m->mShowError = [](const QString&, const QString&) {};
  ASSERT_TRUE(m->LoadSettingsFile(imsFile));
  // The frame fitted on the Adjustment tab, positions on the next.
  const struct {
    int tab;
    const char* topic;
  } pages[] = {{1, "ImageMeasurementJustify"}, {2, "ImageMeasurementPosition"}};
  for (const auto& page : pages) {
    m->PageControl->setCurrentIndex(page.tab);
    // Painted explicitly after the tab change, so that the picture shows the canvas as the chosen
    // tab draws it.
    m->ImageCanvasPaint();
    Shoot(mWindow, QString::fromLatin1(page.topic));
  }
}

TEST_F(HelpScreenshots, ListsAndEphemerides) {
  const QString mea = mProgram.path() + QStringLiteral("ABC.mea");
  ASSERT_TRUE(recordfiles::WriteFixture(mea, {2455059.5, 2455060.5, 2455061.5, 2455062.5}));
  ASSERT_TRUE(OpenRecordListWindow(TRecordChooserKind::Measurements, mea, true, 0, true));
  QApplication::processEvents();
  Shoot(mWindow, QStringLiteral("ListsObjectPositions"));
  mWindow.MdiArea()->closeAllSubWindows();
  const QString sdf = mProgram.path() + QStringLiteral("drifts.sdf");
  ASSERT_TRUE(sdedit::WriteDrifts(sdf, {sdedit::Drift(10), sdedit::Drift(20), sdedit::Drift(30)}));
  ASSERT_TRUE(OpenRecordListWindow(TRecordChooserKind::SingleDrifts, sdf, true, 0, true));
  QApplication::processEvents();
  Shoot(mWindow, QStringLiteral("ListsSingleDrifts"));
  mWindow.MdiArea()->closeAllSubWindows();
  // Set before the window opens, so that its first picture is already drawn with the texture
  // linked in SetUp.
  mWindow.Config()->Data(_Jupiter).mEphemConfig->mData.mPlanetentextur_anzeigen = true;
  Open("Ephemeridenrechnung");
  auto* e = Child<TDialogEphemeriden>(mWindow);
  ASSERT_NE(e, nullptr);
  e->PageControl->setCurrentWidget(e->Graphik);
  // The planet's picture may still be in work after the page is shown, so the shot waits until one
  // exists and nothing is being computed.
  ASSERT_TRUE(testutil::WaitFor([&] { return !e->PictureBusy() && !e->Picture().isNull(); }, 60000));
  Shoot(mWindow, QStringLiteral("EphemeridesGraphs"));
}
