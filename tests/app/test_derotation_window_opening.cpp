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
#include "derotation/ui/dialog_derotation_of_rgb_frames.h"
#include "derotation/ui/dialog_derotation_of_video_streams.h"
#include "frame_test_util.h"
#include "settings/config.h"
#include "settings/config_derotation_of_images.h"
#include "settings/config_derotation_of_rgb_frames.h"
#include "settings/config_derotation_of_video_streams.h"
#include "test_util.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

// Runs an entry of the macro over its existing result without the overwrite
// flag: the question's No skips it, saying so; Cancel stops the macro.
void ExpectTheEntryAsksBeforeReplacing(const TMacroTools::TRun& run, const QString& settingsFile) {
  // Both answers ask exactly once and end without success but with a text. They differ only in the
  // progress object: No leaves it running, so a macro could go on to its next entry, and Cancel
  // marks it stopped.
  for (const TTaliskorButton answer : {tkbNo, tkbCancel}) {
    frametest::BoxAnswerer boxes;
    boxes.ThenClick(answer);
    // Each answer gets its own progress object, so the state checked below comes from this answer
    // alone. It also keeps the Cancel away from the caller's object, which later runs still use.
    TProgress stop;
    const TMacroToolResult result = run(settingsFile, false, stop);
    EXPECT_EQ(boxes.seen().size(), 1u);
    EXPECT_FALSE(result.mSucceeded);
    EXPECT_FALSE(result.mText.isEmpty());
    EXPECT_EQ(stop.Stopped(), answer == tkbCancel);
  }
}

}  // namespace

TEST(DeRotationWindowOpening, ToolsMenuOpensTheWindowOnTheBodysSettings) {
  frametest::ProgramFolder program;
  frametest::PortableRun portable;
  TDialogHauptfenster w;
  w.show();
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("Jupiter1")));
  // Put into Jupiter's settings before the window opens, so finding "AB" in the field shows that
  // the window was filled from this body's settings.
  w.Config()->Data(_Jupiter).mDeRotationOfImagesConfig->mObserver_WIDE = QStringLiteral("AB");
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("DeRotationOfImages")));
  TDialogDeRotationOfImages* window = nullptr;
  // The menu command reports only success or failure, so the window itself has to be looked up
  // among the frame's children, repeatedly, until it is there.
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
  // Two grey pictures serve as the input, each with its own measurement file. Their times differ
  // by 0.005 days, which is 0.005 * 1440 = 7.2 minutes.
  for (int i = 0; i < 2; ++i) {
    const QString base = dir.path() + QStringLiteral("/m%1").arg(i);
    QImage picture(100, 100, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    ASSERT_TRUE(picture.save(base + ".png"));
    TClassConfigImageMeasurement ims(_Jupiter);
    ims.mData.mPlanet = _Jupiter, ims.mData.mJD = 2455059.4 + i * 0.005, ims.mData.mGLongDeg = 15;
    // The outline's centre is the middle of pixels 0 to 99, (0 + 99) / 2 = 49.5. With the radius
    // of 30 the disc spans 19.5 to 79.5 and stays inside the picture.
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
  // The run is given nothing but this path, so everything must be on disk and linked by now: the
  // ".icm" names the ".ims" files, and each of those names its picture.
  ASSERT_TRUE(settings.SaveData(icm));
  // Has to come before the table is read below. The table is reached without an object and so
  // outlasts this test, while config is local; that is why the entries are cleared again at the
  // end.
  InstallMacroTools(config, nullptr);
  const TMacroTools::TRun& run = TDialogExecuteMacroNew::Tools().mRun[_MacroDeRotationOfImages];
  ASSERT_TRUE(run);
  TProgress stop;
  // False means no permission to overwrite. No result exists yet, so this first run is expected to
  // finish without a question.
  TMacroToolResult result = run(icm, false, stop);
  EXPECT_TRUE(result.mSucceeded) << result.mText.toStdString();
  EXPECT_EQ(result.mText, "");
  // Only works after the successful run above, because the question is about the result which that
  // run left behind.
  ExpectTheEntryAsksBeforeReplacing(run, icm);
  // The overwrite flag is set here, so the failure can only be about the settings file and not
  // about an existing result.
  result = run(dir.path() + "/missing.icm", true, stop);
  EXPECT_FALSE(result.mSucceeded);
  // The expected text is built from the program's own strings around the path, so the check does
  // not depend on the wording or language of the message.
  EXPECT_EQ(result.mText,
            config.GetIDString(_DlgSelection05) + dir.path() + "/missing.icm" + config.GetIDString(_DlgSelection06));
  ClearMacroTools();
}

namespace {

// Gives null when no such window is open, which lets callers wait for the window to appear and
// also for it to disappear.
TDialogDeRotationOfRGBFrames* FindRGBWindow(TDialogHauptfenster& w) {
  for (QMdiSubWindow* c : w.ChildWindows())
    if (auto* d = dynamic_cast<TDialogDeRotationOfRGBFrames*>(c->widget())) return d;
  return nullptr;
}

// Red, green and blue pictures of Jupiter with their ".ims" and colour
// settings naming them, written to out/.
QString WriteColourSettings(const QString& folder) {
  TClassConfigDeRotationOfRGBFrames settings(_Jupiter);
  // Pointers to the three fields, in the order red, green, blue, let the loop fill them by index:
  // i = 0 stores c0.ims as the red channel, which the window test later looks for in its red row.
  QString* channels[] = {&settings.mRedChannelImageMeasurementSettingsFileRelativ_WIDE,
                         &settings.mGreenChannelImageMeasurementSettingsFileRelativ_WIDE,
                         &settings.mBlueChannelImageMeasurementSettingsFileRelativ_WIDE};
  for (int i = 0; i < 3; ++i) {
    const QString base = folder + QStringLiteral("/c%1").arg(i);
    QImage picture(100, 100, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    // Failures are reported through an empty path, because the ASSERT macros cannot be used in a
    // function that returns a value. Callers must check for it before using the path.
    if (!picture.save(base + ".png")) return QString();
    TClassConfigImageMeasurement ims(_Jupiter);
    // The channels follow one another by 0.003 days, 0.003 * 1440 = 4.32 minutes, so blue lies
    // 8.64 minutes after red.
    ims.mData.mPlanet = _Jupiter, ims.mData.mJD = 2455059.4 + i * 0.003, ims.mData.mGLongDeg = 15;
    ims.mData.mGLatDeg = 50, ims.mData.mUmrandung_xOrg = ims.mData.mUmrandung_yOrg = 49.5;
    ims.mData.mUmrandung_rOrg = 30;
    ims.mImageFileNameRelative_WIDE = ToStoredPath(base + ".png");
    if (!ims.SaveData(base + ".ims")) return QString();
    *channels[i] = ToStoredPath(base + ".ims");
  }
  // Results get a folder of their own. The macro test counts the files in it, and the three source
  // pictures and their ".ims" files would spoil those counts.
  QDir(folder).mkpath(QStringLiteral("out"));
  settings.mDestinationDirRelativ_WIDE = ToStoredPath(folder + "/out/");
  settings.mImageFileName_WIDE = QStringLiteral("colour.png");
  settings.mData.mImageSizeInPixel = 80;
  const QString ics = folder + "/colour.ics";
  return settings.SaveData(ics) ? ics : QString();
}

}  // namespace

TEST(DeRotationWindowOpening, ToolsMenuAndIcsFilesOpenTheColourFrameWindow) {
  frametest::ProgramFolder program;
  frametest::PortableRun portable;
  QTemporaryDir dir;
  TDialogHauptfenster w;
  w.show();
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("Jupiter1")));
  w.Config()->Data(_Jupiter).mDeRotationOfRGBFramesConfig->mObserver_WIDE = QStringLiteral("AB");
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("DeRotationOfRGBFrames")));
  TDialogDeRotationOfRGBFrames* window = nullptr;
  // The predicate assigns as well as tests, so window already points to the found child when the
  // wait succeeds.
  ASSERT_TRUE(testutil::WaitFor([&] { return (window = FindRGBWindow(w)) != nullptr; }));
  EXPECT_FALSE(window->IsMacroMode());
  EXPECT_EQ(window->EditObserver->text(), "AB");
  window->EditObserver->setText(QStringLiteral("CD"));
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("CloseAll")));
  EXPECT_TRUE(testutil::WaitFor(
      [&] { return w.Config()->Data(_Jupiter).mDeRotationOfRGBFramesConfig->mObserver_WIDE == QLatin1String("CD"); }));
  // The old window must be gone before the file is opened. Otherwise the next search could return
  // the one that is still closing, and the checks would read its fields.
  ASSERT_TRUE(testutil::WaitFor([&] { return FindRGBWindow(w) == nullptr; }));
  // An ".ics" file opens the window on its settings.
  const QString ics = WriteColourSettings(dir.path());
  ASSERT_FALSE(ics.isEmpty());
  EXPECT_TRUE(w.OpenFileByExtension(ics));
  ASSERT_TRUE(testutil::WaitFor([&] { return (window = FindRGBWindow(w)) != nullptr; }));
  // The settings store a path made from the full name, but the row is expected to show the bare
  // file name.
  EXPECT_EQ(window->Row[TDialogDeRotationOfRGBFrames::kRed].Edit->text(), "c0.ims");
  // The title ends with two spaces and the base name of the opened file: colour.ics gives "
  // colour".
  EXPECT_TRUE(window->windowTitle().endsWith("  colour"));
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("CloseAll")));
  ASSERT_TRUE(testutil::WaitFor([&] { return FindRGBWindow(w) == nullptr; }));
}

TEST(DeRotationWindowOpening, MacroEntryRunsAnIcsFile) {
  QTemporaryDir dir;
  TClassConfig config(false, false);
  config.mGlobalData.mApplicationPlanet = _Jupiter;
  config.SetDataPath(dir.path());
  const QString ics = WriteColourSettings(dir.path());
  ASSERT_FALSE(ics.isEmpty());
  InstallMacroTools(config, nullptr);
  const TMacroTools::TRun& run = TDialogExecuteMacroNew::Tools().mRun[_MacroDeRotationOfRGBFrames];
  ASSERT_TRUE(run);
  TProgress stop;
  TMacroToolResult result = run(ics, false, stop);
  EXPECT_TRUE(result.mSucceeded) << result.mText.toStdString();
  EXPECT_EQ(result.mText, "");
  // The result is named after its time, with its measurement and XML beside.
  const QDir out(dir.path() + "/out");
  // A wildcard has to match the whole name, so a file ending in ".ims.xml" is not counted by
  // "*.ims" and the three counts stay separate.
  EXPECT_EQ(out.entryList({"*.png"}, QDir::Files).size(), 1);
  EXPECT_EQ(out.entryList({"*.ims"}, QDir::Files).size(), 1);
  EXPECT_EQ(out.entryList({"*.ims.xml"}, QDir::Files).size(), 1);
  ExpectTheEntryAsksBeforeReplacing(run, ics);
  // With the overwrite flag the same settings run over the existing result. No box answerer is
  // active here, so the entry has to do it without asking.
  result = run(ics, true, stop);
  EXPECT_TRUE(result.mSucceeded) << result.mText.toStdString();
  result = run(dir.path() + "/missing.ics", true, stop);
  EXPECT_FALSE(result.mSucceeded);
  EXPECT_EQ(result.mText,
            config.GetIDString(_DlgSelection05) + dir.path() + "/missing.ics" + config.GetIDString(_DlgSelection06));
  ClearMacroTools();
}

TEST(DeRotationWindowOpening, ToolsMenuOpensTheVideoWindowAndItsMacroEntryIsInstalled) {
  frametest::ProgramFolder program;
  frametest::PortableRun portable;
  TDialogHauptfenster w;
  w.show();
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("Jupiter1")));
  w.Config()->Data(_Jupiter).mDeRotationOfVideoStreamsConfig->mObserver_WIDE = QStringLiteral("AB");
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("DeRotationOfVideoStreams")));
  TDialogDeRotationOfVideoStreams* window = nullptr;
  ASSERT_TRUE(testutil::WaitFor([&] {
    for (QMdiSubWindow* c : w.ChildWindows())
      if (auto* d = dynamic_cast<TDialogDeRotationOfVideoStreams*>(c->widget())) window = d;
    return window != nullptr;
  }));
  EXPECT_EQ(window->EditObserver->text(), "AB");
  window->EditObserver->setText(QStringLiteral("CD"));
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("CloseAll")));
  EXPECT_TRUE(testutil::WaitFor([&] {
    return w.Config()->Data(_Jupiter).mDeRotationOfVideoStreamsConfig->mObserver_WIDE == QLatin1String("CD");
  }));
  // Looks through all children until no video window is left, so that the search after opening the
  // file cannot pick up the one being closed.
  ASSERT_TRUE(testutil::WaitFor([&] {
    for (QMdiSubWindow* c : w.ChildWindows())
      if (dynamic_cast<TDialogDeRotationOfVideoStreams*>(c->widget())) return false;
    return true;
  }));
  // A ".drs" file opens the window on its settings.
  QTemporaryDir files;
  TClassConfigDeRotationOfVideoStreams drs(_Jupiter);
  // Differs from both "AB" and "CD", so the text can come only from the file and not from the
  // body's settings or the earlier edit.
  drs.mObserver_WIDE = QStringLiteral("EF");
  ASSERT_TRUE(drs.SaveData(files.path() + "/capture.drs"));
  EXPECT_TRUE(w.OpenFileByExtension(files.path() + "/capture.drs"));
  // The pointer still holds the address of the window that has gone. Without this reset the wait
  // would succeed at once, and the checks would use a dangling pointer.
  window = nullptr;
  ASSERT_TRUE(testutil::WaitFor([&] {
    for (QMdiSubWindow* c : w.ChildWindows())
      if (auto* d = dynamic_cast<TDialogDeRotationOfVideoStreams*>(c->widget())) window = d;
    return window != nullptr;
  }));
  EXPECT_EQ(window->EditObserver->text(), "EF");
  EXPECT_TRUE(window->windowTitle().contains("capture"));
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("CloseAll")));
  InstallMacroTools(*w.Config(), nullptr);
  const TMacroTools::TRun& run = TDialogExecuteMacroNew::Tools().mRun[_MacroDeRotationOfVideoStreams];
  ASSERT_TRUE(run);
  TProgress stop;
  QTemporaryDir dir;
  // Only the path of a missing file is run. That is enough to show that the entry is installed and
  // reports its reason, without needing a video as input.
  const TMacroToolResult result = run(dir.path() + "/missing.drs", true, stop);
  EXPECT_FALSE(result.mSucceeded);
  EXPECT_EQ(result.mText, w.Config()->GetIDString(_DlgSelection05) + dir.path() + "/missing.drs" +
                              w.Config()->GetIDString(_DlgSelection06));
  ClearMacroTools();
}
