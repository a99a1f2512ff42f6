// The image de-rotation window is reached from the Tools menu and opens as a
// child window of the frame on the current body's settings.

#include <gtest/gtest.h>

#include "admin/macro_entries.h"
#include "admin/ui/macro_runner_window.h"
#include "app/ui/macro_tools_wiring.h"
#include "app/ui/main_window.h"
#include "base/paths.h"
#include "base/progress.h"
#include "records/config_image_measurement.h"
#include "derotation/ui/dialog_derotation_of_images.h"
#include "frame_test_util.h"
#include "settings/config.h"
#include "settings/config_derotation_of_images.h"
#include "test_util.h"

#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QMdiArea>
#include <QMdiSubWindow>

TEST(DeRotationWindowOpening, ToolsMenuOpensTheWindowOnTheBodysSettings) {
  frametest::ProgramFolder program;
  frametest::PortableRun portable;
  TDialogHauptfenster w;
  w.show();
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("Jupiter1")));
  w.Config()->Data(_Jupiter).mDeRotationOfImagesConfig->mObserver_WIDE = QStringLiteral("AB");
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("DeRotationOfImages")));
  TDialogDeRotationOfImages* window = nullptr;
  ASSERT_TRUE(testutil::WaitFor([&] {
    for (QMdiSubWindow* c : w.ChildWindows())
      if (auto* d = dynamic_cast<TDialogDeRotationOfImages*>(c->widget())) window = d;
    return window != nullptr;
  }));
  EXPECT_FALSE(window->IsMacroMode());
  EXPECT_EQ(window->EditObserver->text(), "AB");
  // What the window changes goes back to the program's settings when it closes.
  window->EditObserver->setText(QStringLiteral("CD"));
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("CloseAll")));
  // The window is freed after it closed.
  EXPECT_TRUE(testutil::WaitFor(
      [&] { return w.Config()->Data(_Jupiter).mDeRotationOfImagesConfig->mObserver_WIDE == QLatin1String("CD"); }));
}

// The macro runner's entry for ".icm" files: success is the window's own
// status, and a failure brings its reason.
TEST(DeRotationWindowOpening, MacroEntryRunsAnIcmFile) {
  QTemporaryDir dir;
  TClassConfig config(false, false);
  config.mGlobalData.mApplicationPlanet = _Jupiter;
  config.SetDataPath(dir.path());
  TClassConfigDeRotationOfImages settings(_Jupiter);
  for (int i = 0; i < 2; ++i) {
    const QString base = dir.path() + QStringLiteral("/m%1").arg(i);
    QImage picture(100, 100, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    ASSERT_TRUE(picture.save(base + ".png"));
    TClassConfigImageMeasurement ims(_Jupiter);
    ims.mData.mPlanet = _Jupiter, ims.mData.mJD = 2455059.4 + i * 0.005, ims.mData.mGLongDeg = 15;
    ims.mData.mGLatDeg = 50, ims.mData.mUmrandung_xOrg = ims.mData.mUmrandung_yOrg = 49.5;
    ims.mData.mUmrandung_rOrg = 30;
    ims.mImageFileNameRelative_WIDE = ToStoredPath(base + ".png");
    ASSERT_TRUE(ims.SaveData(base + ".ims"));
    auto e = std::make_unique<TClassDeRotationOfImagesListElement>();
    e->mImageMeasurementSettingsFileRelativ_WIDE = ToStoredPath(base + ".ims");
    settings.mImageMeasurementList.push_back(std::move(e));
  }
  settings.mDestinationDirRelativ_WIDE = ToStoredPath(dir.path() + "/");
  const QString icm = dir.path() + "/run.icm";
  ASSERT_TRUE(settings.SaveData(icm));
  InstallMacroTools(config, nullptr);
  const TMacroTools::TRun& run = TDialogExecuteMacroNew::Tools().mRun[_MacroDeRotationOfImages];
  ASSERT_TRUE(run);
  TProgress stop;
  TMacroToolResult result = run(icm, false, stop);
  EXPECT_TRUE(result.mSucceeded) << result.mText.toStdString();
  EXPECT_EQ(result.mText, "");
  // Again without the overwrite flag: the image is kept, and that is no success.
  result = run(icm, false, stop);
  EXPECT_FALSE(result.mSucceeded);
  EXPECT_FALSE(result.mText.isEmpty());
  result = run(dir.path() + "/missing.icm", true, stop);
  EXPECT_FALSE(result.mSucceeded);
  EXPECT_EQ(result.mText, config.GetIDString(_DlgSelection05) + dir.path() + "/missing.icm" +
                              config.GetIDString(_DlgSelection06));
  ClearMacroTools();
}
