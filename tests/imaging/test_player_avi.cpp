/*
 * Drives the AVI player the way a user would and compares what it shows with frames fetched
 * directly from TAVIReader. The tests go from the time label alone, through playing, pausing and
 * seeking, to the information text and the error message for unreadable files. The last one starts
 * at the main window's menu and checks that each chosen video lands in the right kind of window.
 * The fixture's environment collects the messages, so tests can assert on them.
 */
#include "imaging/ui/avi_player.h"

#include "settings/config.h"
#include "base/ui/file_dialog.h"
#include "app/ui/main_menu.h"
#include "app/ui/main_window.h"
#include "imaging/avi_reader.h"
#include "imaging/gif_image.h"
#include "imaging/ui/ser_player.h"
#include "imaging_ui_test_env.h"
#include "test_util.h"
#include "viewer/ui/image_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

namespace {

QString VideoFixture(const char* name) { return testutil::TestDataDir() + "video/" + QString::fromLatin1(name); }

// Gives the expected picture without going through the player. The checks are EXPECT because
// ASSERT needs a function that returns void.
QImage ReaderFrame(const QString& fileName, int index) {
  TAVIReader reader(false);
  EXPECT_TRUE(reader.Open(fileName));
  QImage frame;
  EXPECT_TRUE(reader.GetFrame(index, frame));
  return frame;
}

class AviPlayerTest : public ::testing::Test {
 protected:
  testutil::ImagingUiEnvironment mEnv;
};

}  // namespace

TEST(AviPlayerTime, LabelCountsFromTheFrameRate) {
  // 100 frames at 25 per second: the last frame is at 3.96 s, shown as 4.
  EXPECT_EQ(TDialogAviPlayerFrame::TimeText(99, 99, 25.0), QStringLiteral("00:04 / 00:04"));
  EXPECT_EQ(TDialogAviPlayerFrame::TimeText(12, 99, 25.0), QStringLiteral("00:00 / 00:04"));  // 0.48 s
  // Position over frame rate: 1500 / 10 = 150 s, shown as 02:30.
  EXPECT_EQ(TDialogAviPlayerFrame::TimeText(1500, 3000, 10.0), QStringLiteral("02:30 / 05:00"));
  // A frame rate of zero has no time to show, so the label is empty.
  EXPECT_TRUE(TDialogAviPlayerFrame::TimeText(5, 99, 0.0).isEmpty());
}

TEST_F(AviPlayerTest, PlaysAndStepsThroughTheFrames) {
  // The same expectations must hold for both readers, and the flag asked for must be the one in
  // use.
  for (bool useVfW : {false, true}) {
    const QString file = VideoFixture("frames_raw_bgr24.avi");
    TDialogAviPlayerFrame player(file, useVfW);
    ASSERT_TRUE(player.IsValid());
    EXPECT_EQ(player.UsesOldVideoReader(), useVfW);
    EXPECT_EQ(player.windowTitle(), QStringLiteral("AVI video  frames_raw_bgr24.avi"));
    EXPECT_EQ(player.TrackBar()->maximum(), 23);
    EXPECT_EQ(player.Mode(), mpPlaying);
    // Milliseconds per frame: 1000 / 25 = 40.
    EXPECT_EQ(player.Timer()->interval(), 40);
    EXPECT_EQ(player.PictureArea()->Frame(), ReaderFrame(file, 0));
    EXPECT_EQ(player.PosText()->text(), QStringLiteral("00:00 / 00:01"));  // 23 / 25 s rounds to 1

    // Pausing first leaves the track bar as the only thing that moves the position.
    player.ButtonPauseClick();
    player.TrackBar()->setValue(13);
    EXPECT_EQ(player.PictureArea()->Frame(), ReaderFrame(file, 13));
    // Proves that neighbouring frames differ, without which the match with frame 13 would say
    // little.
    EXPECT_NE(player.PictureArea()->Frame(), ReaderFrame(file, 12));
    EXPECT_EQ(player.PosText()->text(), QStringLiteral("00:01 / 00:01"));  // 0.52 s
    // Play pressed on the last frame starts again from frame 0.
    player.TrackBar()->setValue(23);
    player.ButtonPlayClick();
    EXPECT_EQ(player.TrackBar()->value(), 0);
    EXPECT_EQ(player.Mode(), mpPlaying);
  }
}

TEST_F(AviPlayerTest, InformationOfAGreyVideo) {
  TDialogAviPlayerFrame player(VideoFixture("frames_raw_grey.avi"), false);
  ASSERT_TRUE(player.IsValid());
  const QStringList lines = player.InfoText().split(u'\n');
  ASSERT_EQ(lines.size(), 8);
  EXPECT_EQ(lines[0], QStringLiteral("Number of frames: 24"));
  EXPECT_EQ(lines[1], QStringLiteral("Frame rate: 25.000 frames per second"));
  // The duration counts whole frames, 24 / 25 = 0.96 s, whereas the time label uses the last
  // index, 23.
  EXPECT_EQ(lines[2], QStringLiteral("Duration: 0.96 seconds"));
  EXPECT_EQ(lines[3], QStringLiteral("Image size: 64 × 16 pixels"));
  EXPECT_EQ(lines[4], QStringLiteral("Pixel depth: 8 bits (8 bits used), monochrome"));
  EXPECT_EQ(lines[6], QStringLiteral("Folder:"));
  EXPECT_TRUE(lines[7].endsWith(QStringLiteral("video/")));
}

TEST_F(AviPlayerTest, FileTheReaderCannotOpenIsReported) {
  for (const char* name : {"audio_only.avi", "missing.avi"}) {
    // The environment is shared by both rounds, so old messages must go before exactly one is
    // expected.
    mEnv.clearMessages();
    const QString file = VideoFixture(name);
    EXPECT_EQ(TDialogAviPlayer::Show(file, false), nullptr);
    ASSERT_EQ(mEnv.messages().size(), 1) << name;
    EXPECT_EQ(mEnv.messages()[0].kind, imaging_ui::TMessageKind::Error);
    // The players' own words, not those of the GIF reader.
    EXPECT_EQ(mEnv.messages()[0].text, QStringLiteral("The video \"") + file + QStringLiteral("\" cannot be read."));
  }
}

TEST_F(AviPlayerTest, VideoViewerItemOpensThePlayerOfEachChosenVideo) {
  // Declared before the main window and therefore destroyed after it, so the program folder
  // outlasts the window.
  testutil::PortableProgramFolder program;
  TDialogHauptfenster main;
  main.show();
  main.Config()->mGlobalData.mApplicationPlanet = _Jupiter;
  const QString avi = VideoFixture("frames_raw_grey.avi");
  const QString ser = VideoFixture("rgb8.ser");
  testutil::TempFolder folder;
  const QString gif = folder.file("planet.gif");
  TGIFImage frames;
  QImage red(8, 8, QImage::Format_BGR888), blue(8, 8, QImage::Format_BGR888);
  red.fill(Qt::red);
  blue.fill(Qt::blue);
  // The GIF needs two frames, since the check below counts an image view only when it is animated.
  ASSERT_TRUE(frames.AddFrame(red, 50) && frames.AddFrame(blue, 50) && frames.SaveToFile(gif));
  // Stands in for the file dialog: it fills in three files and returns true, as if the user had
  // accepted them.
  SetFileDialogHook([&](TFileDialogRequest& request) {
    request.mFiles = {ser, avi, gif};
    return true;
  });
  ASSERT_TRUE(main.MainMenu()->Item(QStringLiteral("VideoViewer"))->isEnabled());
  EXPECT_TRUE(main.RunMenuCommand(QStringLiteral("VideoViewer")));
  // The hook captures local variables by reference, so it must not stay set beyond this test.
  SetFileDialogHook(nullptr);

  QStringList opened;
  for (QMdiSubWindow* sub : main.MdiArea()->subWindowList()) {
    // qobject_cast gives null for a widget of another class, so each sub-window adds only the kind
    // it really is.
    if (qobject_cast<TDialogAviPlayerFrame*>(sub->widget())) opened << QStringLiteral("avi");
    if (qobject_cast<TDialogSerPlayer*>(sub->widget())) opened << QStringLiteral("ser");
    auto* viewer = qobject_cast<TDialogImageView*>(sub->widget());
    if (viewer && viewer->IsAnimated()) opened << QStringLiteral("gif");
  }
  // Sorting makes the comparison independent of window order, while a missing or doubled window
  // still fails it.
  opened.sort();
  EXPECT_EQ(opened, (QStringList{QStringLiteral("avi"), QStringLiteral("gif"), QStringLiteral("ser")}));
  EXPECT_TRUE(mEnv.messages().isEmpty());
  EXPECT_TRUE(main.close());
}
