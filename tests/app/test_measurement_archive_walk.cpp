// A user's walk from the main menu: the measurement window over a rendered
// Jupiter disc and its ".ims", the places popup of the image page, and the
// transmission archive of the image with its map.

#include <gtest/gtest.h>

#include "app/ui/main_window.h"
#include "astro/ephemeris_engine.h"
#include "base/ui/file_dialog.h"
#include "frame_test_util.h"
#include "measurement/ui/image_measurement_window.h"
#include "numerics/julian_date.h"
#include "records/config_image_measurement.h"
#include "rendered_body.h"
#include "test_util.h"

#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>

#include <zip.h>

namespace {

// Returns the entry names in the order the archive stores them. A file that cannot be opened gives
// an empty list, so the caller's comparison fails instead of working on a null handle.
QStringList ZipNames(const QString& file) {
  QStringList names;
  int code = 0;
  zip_t* z = zip_open(QFile::encodeName(file).constData(), ZIP_RDONLY, &code);
  if (!z) return names;
  for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) names << QString::fromUtf8(zip_get_name(z, i, 0));
  zip_close(z);
  return names;
}

// One chain of steps: a rendered disc and matching settings go to disk, the window is opened by
// its menu command, loads the settings and writes the archive. Each stage needs the one before it,
// hence the many ASSERTs.
TEST(MeasurementArchiveWalk, FromTheMainMenuOverARenderedDiscAndItsSettings) {
  frametest::ProgramFolder program;
  frametest::PortableRun portable;
  QTemporaryDir images, out;
  // 3 hours and 45.6 minutes is the same time as the "0345.6" in the file names below.
  const double jd = DateTimeToJD(2010, 1, 2, 3, 45.6, false);
  auto ephem = TClassEphem::CreateNew(_Jupiter, _PlanetEarth);
  ephem->SetParameter(_Jupiter, jd, 15, 50, _PlanetEarth);
  QImage disc(260, 220, QImage::Format_BGR888);
  TPlanetImageFrame frame;
  ASSERT_TRUE(testutil::RenderTexturedBody(*ephem, _Jupiter, QStringLiteral("Jupiter"), _goCelestialBody, disc, frame));
  const QString image = images.filePath(QStringLiteral("2010-01-02-0345.6-ABC.png"));
  ASSERT_TRUE(disc.save(image));
  TClassConfigImageMeasurement ims(_Jupiter);
  ims.mData.mJD = jd;
  ims.mData.mGLongDeg = 15, ims.mData.mGLatDeg = 50;
  // The outline comes from the frame the renderer filled in, so centre, radius and rotation fit
  // the drawn disc exactly.
  ims.mData.mUmrandung_xOrg = frame.mX0, ims.mData.mUmrandung_yOrg = frame.mY0;
  ims.mData.mUmrandung_rOrg = frame.mRadius;
  ims.mData.mUmrandung_RotWinkelInRad = frame.mRotationRad;
  // An absolute path is stored here although the field is named relative.
  ims.mImageFileNameRelative_WIDE = image;
  ims.mBeobachter_WIDE = QStringLiteral("ABC");
  const QString imsFile = images.filePath(QStringLiteral("2010-01-02-0345.6-ABC.ims"));
  ASSERT_TRUE(ims.SaveData(imsFile));

  TDialogHauptfenster main;
  main.show();
  ASSERT_TRUE(main.RunMenuCommand(QStringLiteral("ImageMeasurement")));
  TDialogImageMeasurements* w = nullptr;
  ASSERT_TRUE(testutil::WaitFor([&] { return (w = main.findChild<TDialogImageMeasurements*>()) != nullptr; }));
  QStringList errors;
  // The replaced hooks keep the walk free of dialogs that would wait for a user: error texts are
  // collected, and a question is answered with yes.
  w->mShowError = [&](const QString&, const QString& text) { errors << text; };
  w->mAskYesNo = [](const QString&, bool) { return true; };
  ASSERT_TRUE(w->LoadSettingsFile(imsFile));
  EXPECT_NEAR(w->Settings().mData.mUmrandung_rOrg, frame.mRadius, 1e-9);

  // The places popup of the image page opens under its button.
  w->ButtonObservingPlaces->click();
  ASSERT_TRUE(
      testutil::WaitFor([&] { return w->PopupMenuObservingPlaces && w->PopupMenuObservingPlaces->isVisible(); }));
  EXPECT_GE(w->PopupMenuObservingPlaces->actions().size(), 2);
  w->PopupMenuObservingPlaces->close();

  // The archive into a folder of its own.
  SetFileDialogHook([&](TFileDialogRequest& r) {
    // The chosen folder holds nothing else, so the listing below shows exactly what the export
    // left behind.
    r.mFiles = {out.path()};
    return true;
  });
  w->CmdSaveETransmitProject->click();
  // The hook refers to the local folder object and must be gone before that goes out of scope.
  SetFileDialogHook(nullptr);
  EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
  const QString base = QStringLiteral("Jupiter_2010-01-02-0345.6-ABC");
  // Hidden files are listed too, so a temporary file left beside the archive would fail the
  // comparison.
  EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{base + ".zip"});
  // Lists compare by position, so the order of the entries counts as well as their names.
  EXPECT_EQ(ZipNames(out.filePath(base + ".zip")),
            QStringList({base + ".fits", base + ".xml", base + ".ims", base + "_MAP.fits", base + "_MAP.xml",
                         base + "_MAP_fits.gts"}));
  EXPECT_TRUE(w->CmdSaveETransmitProject->isEnabled());
}

}  // namespace
