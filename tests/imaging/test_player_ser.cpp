/*
 * Tests the SER video player window, mostly by comparing what it shows with frames that
 * TClassSERFile decodes directly from the same file. The pure layout and time helpers are checked
 * first, without a window. The window tests then open a fixture or a small file written on the
 * spot, drive the player through its track bar, buttons, menu handlers and TimerTick, and read
 * back picture, mode, timer and labels. Messages are collected by the shared test environment, so
 * a test can count them. Calling TimerTick by hand keeps the stepping deterministic; one test
 * leaves playback to the real timer.
 */
#include "imaging/ser_file.h"
#include "imaging/ui/ser_player.h"

#include "settings/config.h"
#include "app/ui/main_window.h"
#include "imaging/image_matrix48.h"
#include "imaging_ui_test_env.h"
#include "platform/process_info.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

namespace {

QString VideoFixture(const char* name) { return testutil::TestDataDir() + "video/" + QString::fromLatin1(name); }

// Decodes through a reader of its own, so the expected picture does not depend on the player's
// open file or position. A failed open is recorded but does not stop the helper, which still goes
// on to ReadBitmap.
QImage FileFrame(const QString& fileName, int index) {
  TClassSERFile file(fileName);
  EXPECT_TRUE(file.OpenForRead());
  return file.ReadBitmap(index);
}

// A SER file of frameCount 4 x 2 grey frames, frame i of grey level 40 * i,
// with stamps 0.1 s apart from startTicks (none when 0).
void WriteGreySer(const QString& fileName, int frameCount, int64_t startTicks) {
  TSER_Header header = MakeSERHeader();
  header.mImageWidth = 4;
  header.mImageHeight = 2;
  header.mPixelDepth = 8;
  header.mLittleEndian = 1;
  header.mStartTime = startTicks;
  header.mStartTime_UTC = startTicks;
  TClassSERFile file(fileName);
  // A failing ASSERT returns only from this helper; the calling test goes on and then meets a
  // missing file.
  ASSERT_TRUE(file.OpenForWrite(header));
  for (int i = 0; i < frameCount; ++i) {
    // The grey level sits in the high byte, the one an 8-bit file keeps: frame 2 gives 80 * 256 =
    // 0x5000 and is stored as 80. The value fits 16 bits up to i = 6; i = 7 would wrap.
    const auto v = static_cast<uint16_t>(40 * i * 256);
    TImageMatrix48 frame(4, 2, TRGBTriple48{v, v, v, 0xFFFF});
    // One second is 10,000,000 ticks, so 1,000,000 are 0.1 s. With startTicks 0 the header has no
    // valid start time and these stamps are not stored.
    ASSERT_TRUE(file.WriteFrame(&frame, startTicks + i * 1000000LL, ctALL));
  }
  // The target file appears only when Close succeeds, so this has to come before a player opens
  // it.
  ASSERT_TRUE(file.Close());
}

class SerPlayerTest : public ::testing::Test {
 protected:
  // Built anew for each test, since gtest creates a fresh fixture object each time; messages from
  // one test cannot be counted in another.
  testutil::ImagingUiEnvironment mEnv;
};

}  // namespace

TEST(VideoPlayerLayout, FitsTheFrameIntoTheArea) {
  struct Case {
    QSize frame, area, drawn;
  };
  // The tighter side sets the scale and the other side follows: 640 x 480 in 400 x 400 gives 400 *
  // 480 / 640 = 300 rows. A frame without width must give an empty size, not a division by zero.
  const Case cases[] = {
      {{640, 480}, {400, 400}, {400, 300}},  // too wide: full width, band below
      {{480, 640}, {400, 400}, {300, 400}},  // too high: full height, band right
      {{100, 50}, {200, 100}, {200, 100}},   // exact fit after scaling up
      {{3, 2}, {100, 5}, {8, 5}},            // 7.5 rounds to even 8
      {{5, 2}, {100, 1}, {2, 1}},            // 2.5 rounds to even 2
      {{0, 10}, {100, 100}, {0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TVideoPlayerFrame::FitFrame(c.frame, c.area), c.drawn) << c.frame.width() << "x" << c.frame.height();
  }
}

TEST(VideoPlayerLayout, TimerIntervalAndTimeText) {
  EXPECT_EQ(TVideoPlayerFrame::TimerIntervalMs(16.0), 62);  // 62.5 rounds to even
  EXPECT_EQ(TVideoPlayerFrame::TimerIntervalMs(25.0), 40);
  // Without a usable rate, zero or negative, the player falls back to 50 ms a frame.
  EXPECT_EQ(TVideoPlayerFrame::TimerIntervalMs(0.0), 50);
  EXPECT_EQ(TVideoPlayerFrame::TimerIntervalMs(-3.0), 50);
  // 1000 / 5000 is 0.2 ms and would round to 0, an interval at which a QTimer fires whenever the
  // event loop is idle; 1 ms is the floor.
  EXPECT_EQ(TVideoPlayerFrame::TimerIntervalMs(5000.0), 1);
  // Minutes are not folded into hours.
  EXPECT_EQ(TVideoPlayerFrame::ElapsedTotalText(125 * 60, 7), QStringLiteral("125:00 / 00:07"));
  EXPECT_EQ(TVideoPlayerFrame::ElapsedTotalText(4, 4), QStringLiteral("00:04 / 00:04"));
}

// The event loop is not run here, so the active timer does not fire by itself and playback
// advances only through the explicit TimerTick calls. The order matters: each block starts from
// the position and mode the one before it left.
TEST_F(SerPlayerTest, PlaysAndStepsThroughTheFrames) {
  const QString file = VideoFixture("mono8_local_stamps.ser");
  TDialogSerPlayer player(file);
  ASSERT_TRUE(player.IsValid());
  EXPECT_EQ(player.windowTitle(), QStringLiteral("SER video  mono8_local_stamps.ser"));
  EXPECT_EQ(player.TrackBar()->minimum(), 0);
  EXPECT_EQ(player.TrackBar()->maximum(), 4);
  EXPECT_EQ(player.Mode(), mpPlaying);
  EXPECT_FALSE(player.PlayButton()->isEnabled());
  EXPECT_TRUE(player.PauseButton()->isEnabled());
  EXPECT_TRUE(player.Timer()->isActive());
  // Five stamps 0.02 s apart span 0.08 s: 50 frames per second.
  EXPECT_NEAR(player.FramesPerSecond(), 50.0, 1e-9);
  EXPECT_EQ(player.Timer()->interval(), 20);

  EXPECT_EQ(player.PictureArea()->Frame(), FileFrame(file, 0));
  // Stamps in local time are shown in UT: one hour earlier.
  EXPECT_EQ(player.CurUTText()->text(), QStringLiteral("2024-03-05  21:30:00.00 UT"));

  // The slider signals its new value during setValue, so the picture and labels can be checked at
  // once.
  player.TrackBar()->setValue(3);
  EXPECT_EQ(player.PictureArea()->Frame(), FileFrame(file, 3));
  // Guards the comparison above: if the fixture's frames looked alike, a player stuck on frame 0
  // would pass too.
  EXPECT_NE(player.PictureArea()->Frame(), FileFrame(file, 0));
  EXPECT_EQ(player.CurUTText()->text(), QStringLiteral("2024-03-05  21:30:00.06 UT"));
  // Both times are cut to whole seconds: 0.06 s of 0.08 s shows as 00:00 twice.
  EXPECT_EQ(player.PosText()->text(), QStringLiteral("00:00 / 00:00"));

  // Each tick shows the next frame; at the last one playback stops.
  player.TimerTick();
  EXPECT_EQ(player.TrackBar()->value(), 4);
  EXPECT_EQ(player.PictureArea()->Frame(), FileFrame(file, 4));
  // Reaching frame 4 did not stop playback; the stop comes with the next tick, which finds no
  // further frame.
  player.TimerTick();
  EXPECT_EQ(player.Mode(), mpStopped);
  EXPECT_FALSE(player.Timer()->isActive());
  EXPECT_TRUE(player.PlayButton()->isEnabled());
  EXPECT_FALSE(player.PauseButton()->isEnabled());

  // Play at the last frame starts again from frame 0.
  player.ButtonPlayClick();
  EXPECT_EQ(player.Mode(), mpPlaying);
  EXPECT_EQ(player.TrackBar()->value(), 0);
  EXPECT_EQ(player.PictureArea()->Frame(), FileFrame(file, 0));
  EXPECT_TRUE(player.Timer()->isActive());

  player.ButtonPauseClick();
  EXPECT_EQ(player.Mode(), mpStopped);
  EXPECT_FALSE(player.Timer()->isActive());
  // Moving the track bar by hand draws in every state.
  player.TrackBar()->setValue(2);
  EXPECT_EQ(player.PictureArea()->Frame(), FileFrame(file, 2));
  // A tick that arrives while stopped must not move the position.
  player.TimerTick();
  EXPECT_EQ(player.TrackBar()->value(), 2);
}

TEST_F(SerPlayerTest, RealTimerPlaysToTheEnd) {
  testutil::TempFolder folder;
  const QString file = folder.file("grey.ser");
  WriteGreySer(file, 3, TClassSERFile::GetFrameTimeFromJD(2460000.5));
  TDialogSerPlayer player(file);
  ASSERT_TRUE(player.IsValid());
  // The stamps would give 100 ms a frame; 1 ms shortens the test. The interval is read again at
  // the end to show that playing does not set it back.
  player.Timer()->setInterval(1);
  EXPECT_TRUE(testutil::WaitFor([&] { return player.Mode() != mpPlaying; }));
  EXPECT_EQ(player.Mode(), mpStopped);
  EXPECT_EQ(player.TrackBar()->value(), 2);
  // Frame 2 was written with grey level 40 * 2 = 80, so the last frame is really on show.
  EXPECT_EQ(qGray(player.PictureArea()->Frame().pixel(0, 0)), 80);
  // 3 frames 0.1 s apart: 0.2 s, 10 frames per second.
  EXPECT_EQ(player.Timer()->interval(), 1);
  EXPECT_NEAR(player.FramesPerSecond(), 10.0, 1e-6);
  EXPECT_EQ(player.CurUTText()->text(), QStringLiteral("2023-02-25  00:00:00.20 UT"));
}

TEST_F(SerPlayerTest, OneFrameFileStopsAtTheFirstTick) {
  testutil::TempFolder folder;
  const QString file = folder.file("one.ser");
  WriteGreySer(file, 1, 0);
  TDialogSerPlayer player(file);
  ASSERT_TRUE(player.IsValid());
  // First and last frame are both index 0. The player still starts in playing mode, and the first
  // tick ends it.
  EXPECT_EQ(player.TrackBar()->maximum(), 0);
  EXPECT_EQ(player.Mode(), mpPlaying);
  player.TimerTick();
  EXPECT_EQ(player.Mode(), mpStopped);
  EXPECT_TRUE(player.PlayButton()->isEnabled());
}

TEST_F(SerPlayerTest, FileWithoutStampsShowsNoTimesAndNoDate) {
  // No start time and no trailer.
  TDialogSerPlayer noTimes(VideoFixture("mono12_high_first.ser"));
  ASSERT_TRUE(noTimes.IsValid());
  EXPECT_EQ(noTimes.FramesPerSecond(), 0.0);
  // A rate of 0 leads to the 50 ms fallback, so a file without times still plays.
  EXPECT_EQ(noTimes.Timer()->interval(), 50);
  EXPECT_TRUE(noTimes.PosText()->text().isEmpty());
  EXPECT_TRUE(noTimes.CurUTText()->text().isEmpty());

  // A start time in the header but the trailer cut off: the frames have no
  // time, and no date of the year 1 appears.
  testutil::TempFolder folder;
  QFile source(VideoFixture("mono8_local_stamps.ser"));
  ASSERT_TRUE(source.open(QIODevice::ReadOnly));
  const QByteArray bytes = source.readAll();
  // The trailer holds one 8-byte stamp for each of the five frames, so 40 bytes are cut and the
  // picture data stays whole.
  ASSERT_TRUE(folder.write("cut.ser", bytes.left(bytes.size() - 5 * 8)));
  TDialogSerPlayer cut(folder.file("cut.ser"));
  ASSERT_TRUE(cut.IsValid());
  EXPECT_TRUE(cut.PosText()->text().isEmpty());
  EXPECT_TRUE(cut.CurUTText()->text().isEmpty());
  // Checks the path taken when the position changes, not just the labels set on opening.
  cut.TrackBar()->setValue(2);
  EXPECT_TRUE(cut.CurUTText()->text().isEmpty());
  EXPECT_EQ(cut.PictureArea()->Frame(), FileFrame(folder.file("cut.ser"), 2));
}

TEST_F(SerPlayerTest, InformationNamesLayoutAndTheByteOrderTheFileIsReadWith) {
  TDialogSerPlayer lowFirst(VideoFixture("mono12_low_first.ser"));
  TDialogSerPlayer highFirst(VideoFixture("mono12_high_first.ser"));
  ASSERT_TRUE(lowFirst.IsValid());
  ASSERT_TRUE(highFirst.IsValid());
  // Both hold the same samples, one low byte first, one high byte first.
  EXPECT_EQ(lowFirst.PictureArea()->Frame(), highFirst.PictureArea()->Frame());
  const QStringList low = lowFirst.InfoText().split(u'\n');
  // The lines below are picked by position, so the count must hold before they are indexed.
  ASSERT_EQ(low.size(), 8);
  EXPECT_EQ(low[0], QStringLiteral("Number of frames: 4"));
  EXPECT_EQ(low[3], QStringLiteral("Image size: 16 × 8 pixels"));
  // The first number differs between the two files, 12 here and 16 below, while the bits in use
  // are 12 for both, as their samples are the same.
  EXPECT_EQ(low[4], QStringLiteral("Pixel depth: 12 bits (12 bits used), monochrome (Little Endian)"));
  EXPECT_TRUE(low[5].isEmpty());
  EXPECT_EQ(low[6], QStringLiteral("Folder:"));
  EXPECT_TRUE(low[7].endsWith(QStringLiteral("video/")));
  EXPECT_EQ(highFirst.InfoText().split(u'\n')[4],
            QStringLiteral("Pixel depth: 16 bits (12 bits used), monochrome (Big Endian)"));

  TDialogSerPlayer rgb(VideoFixture("rgb8.ser"));
  ASSERT_TRUE(rgb.IsValid());
  EXPECT_EQ(rgb.InfoText().split(u'\n')[4], QStringLiteral("Pixel depth: 24 bits (24 bits used), RGB"));

  struct Case {
    int32_t id;
    const char* name;
  };
  // Id 12 belongs to no known layout and must give an empty name.
  const Case names[] = {{8, "Bayer RGGB"},
                        {9, "Bayer GRBG"},
                        {10, "Bayer GBRG"},
                        {11, "Bayer BGGR"},
                        {16, "Bayer CYYM"},
                        {17, "Bayer YCMY"},
                        {18, "Bayer YMCY"},
                        {19, "Bayer MYYC"},
                        {100, "RGB"},
                        {101, "BGR"},
                        {12, ""}};
  for (const Case& c : names) {
    EXPECT_EQ(TDialogSerPlayer::ColourName(c.id), QString::fromLatin1(c.name)) << c.id;
  }
  // Samples of 8 bits have no byte order, so the flag is ignored. At 16 bits a flag of 7 counts as
  // low byte first; it is the value 1 that stands for high byte first.
  EXPECT_EQ(TDialogSerPlayer::ByteOrderText(8, 1), QString());
  EXPECT_EQ(TDialogSerPlayer::ByteOrderText(16, 7), QStringLiteral("(Little Endian)"));
}

TEST_F(SerPlayerTest, ContextMenuCaptionsAndChecks) {
  TDialogSerPlayer player(VideoFixture("rgb8.ser"));
  ASSERT_TRUE(player.IsValid());
  player.VideoPopupMenuPopup();
  EXPECT_EQ(player.HighQualityItem()->text(), QStringLiteral("&High quality"));
  EXPECT_EQ(player.InfoItem()->text(), QStringLiteral("File &information"));
  EXPECT_TRUE(player.HighQualityItem()->isChecked());
  player.CmdHighQualityClick();
  player.VideoPopupMenuPopup();
  EXPECT_FALSE(player.HighQualityItem()->isChecked());

  // The window must be shown and its events processed before its sizes mean anything; at 300 x 200
  // the 16 x 8 video is not at 100 percent.
  player.show();
  player.resize(300, 200);
  QApplication::processEvents();
  player.VideoPopupMenuPopup();
  EXPECT_FALSE(player.Size100PercentItem()->isChecked());
  player.CmdSize100PercentClick();
  QApplication::processEvents();
  // 16 x 8 is below the window's minimum size; the area still gets the
  // video's width where the minimum allows.
  EXPECT_EQ(player.PictureArea()->width(), qMax(16, player.minimumWidth()));

  player.CmdInfoClick();
  ASSERT_EQ(mEnv.messages().size(), 1);
  EXPECT_EQ(mEnv.messages()[0].kind, imaging_ui::TMessageKind::Information);
  EXPECT_EQ(mEnv.messages()[0].caption, player.windowTitle());
}

TEST_F(SerPlayerTest, UnreadableFileIsReportedAndNoWindowStays) {
  testutil::TempFolder folder;
  ASSERT_TRUE(folder.write("bad.ser", QByteArray(100, 'x')));
  for (const QString& name : {folder.file("bad.ser"), folder.file("missing.ser")}) {
    // The count below is per file, so the message of the previous file has to go first.
    mEnv.clearMessages();
    EXPECT_EQ(TDialogSerPlayer::Show(name), nullptr);
    ASSERT_EQ(mEnv.messages().size(), 1);
    EXPECT_EQ(mEnv.messages()[0].kind, imaging_ui::TMessageKind::Error);
    EXPECT_EQ(mEnv.messages()[0].text, QStringLiteral("The video \"") + name + QStringLiteral("\" cannot be read."));
  }
  // Lists child widgets as well as top-level ones, so a player left over from a failed Show would
  // be found wherever it hangs.
  for (QWidget* w : QApplication::allWidgets()) {
    EXPECT_EQ(qobject_cast<TDialogSerPlayer*>(w), nullptr);
  }
}

TEST_F(SerPlayerTest, OpensAsChildOfTheMainWindowAndEscapeClosesWhenAllowed) {
  testutil::PortableProgramFolder program;
  {
    // The inner block destroys the main window before the program folder declared above it.
    TDialogHauptfenster main;
    main.show();
    // A QPointer turns null when its object is destroyed, which is how the test sees whether
    // Escape closed the player.
    QPointer<TDialogSerPlayer> player = TDialogSerPlayer::Show(VideoFixture("rgb8.ser"));
    ASSERT_FALSE(player.isNull());
    ASSERT_EQ(main.MdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(main.MdiArea()->subWindowList()[0]->widget(), player.data());

    imaging_ui::Config().mGlobalData9.mCloseWindowWithESCKey = false;
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent delivers at once and does not take ownership, so the event can live on the stack
    // and be sent again below.
    QApplication::sendEvent(player.data(), &escape);
    QApplication::processEvents();
    EXPECT_FALSE(player.isNull());

    imaging_ui::Config().mGlobalData9.mCloseWindowWithESCKey = true;
    QApplication::sendEvent(player.data(), &escape);
    // Deletions requested with deleteLater wait for an event loop. Delivering them here lets the
    // checks below see the player gone.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_TRUE(player.isNull());
    EXPECT_TRUE(main.MdiArea()->subWindowList().isEmpty());
    main.close();
  }
}
