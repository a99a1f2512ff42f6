// Where the player windows open and how small they may get: the video's
// size within the main window's area, the controls never squeezed away.
#include "imaging/ui/avi_player.h"
#include "imaging/ui/ser_player.h"

#include "app/ui/main_window.h"
#include "imaging/avi_writer.h"
#include "imaging_ui_test_env.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSlider>
#include <QElapsedTimer>
#include <QThread>

#include <functional>

namespace {

QString VideoFixture(const char* name) { return testutil::TestDataDir() + "video/" + QString::fromLatin1(name); }

// A grey AVI of two frames of the given size.
QString WriteAvi(const testutil::TempFolder& folder, int width, int height) {
  const QString name = folder.file(QStringLiteral("big.avi"));
  TAVICreator writer(true);
  writer.SetWidth(width);
  writer.SetHeight(height);
  writer.SetFPS(10.0);
  writer.SetFilename(name);
  TAVICompressOptions options;
  EXPECT_TRUE(writer.CreateAVIFile(options, false));
  QImage frame(width, height, QImage::Format_BGR888);
  frame.fill(Qt::gray);
  EXPECT_TRUE(writer.AddAVIFrame(frame));
  EXPECT_TRUE(writer.AddAVIFrame(frame));
  writer.CloseAVIFile(false);
  return name;
}

using testutil::WaitFor;

bool Inside(const QRect& inner, const QSize& area) { return QRect(QPoint(0, 0), area).contains(inner); }

class PlayerPlacementTest : public ::testing::Test {
 protected:
  testutil::ImagingUiEnvironment mEnv;
};

}  // namespace

TEST(VideoPlayerPlacement, FrameStaysWithinTheArea) {
  const QSize area(800, 600);
  struct Case {
    QRect wanted;
    QRect placed;
  };
  const Case cases[] = {
      {QRect(10, 20, 300, 200), QRect(10, 20, 300, 200)},      // fits where it is
      {QRect(50, 40, 1300, 200), QRect(0, 40, 800, 200)},      // too wide: full width, left edge
      {QRect(50, 40, 300, 1000), QRect(50, 0, 300, 600)},      // too tall: full height, top edge
      {QRect(30, 30, 2000, 2000), QRect(0, 0, 800, 600)},      // both
      {QRect(700, 550, 300, 200), QRect(500, 400, 300, 200)},  // fits, moved in
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TVideoPlayerFrame::FrameInArea(c.wanted, area), c.placed) << c.wanted.x() << "," << c.wanted.width();
  }
}

TEST(VideoPlayerPlacement, ANarrowVideoOpensScaledUpToTheWindowsWidth) {
  EXPECT_EQ(TVideoPlayerFrame::OpeningPictureSize(QSize(640, 480), 315), QSize(640, 480));
  EXPECT_EQ(TVideoPlayerFrame::OpeningPictureSize(QSize(315, 100), 315), QSize(315, 100));
  EXPECT_EQ(TVideoPlayerFrame::OpeningPictureSize(QSize(100, 80), 315), QSize(315, 252));
  EXPECT_EQ(TVideoPlayerFrame::OpeningPictureSize(QSize(0, 0), 315), QSize(0, 0));
}

// A 1280 x 960 video in a smaller main window: the player fills the area
// instead of opening at its minimum size, and "original size" is clamped the
// same way. A small video gets its own size. Both carry the body's icon.
TEST_F(PlayerPlacementTest, PlayersOpenAtTheVideoSizeWithinTheMainWindowsArea) {
  testutil::PortableProgramFolder program;
  testutil::TempFolder folder;
  TDialogHauptfenster main;
  main.Config()->mGlobalData.mApplicationPlanet = _Jupiter;
  main.resize(1000, 760);
  main.show();
  QApplication::processEvents();
  const QString big = WriteAvi(folder, 1280, 960);
  QPointer<TDialogAviPlayerFrame> player = TDialogAviPlayer::Show(big, false);
  ASSERT_FALSE(player.isNull());
  auto* sub = qobject_cast<QMdiSubWindow*>(player->parentWidget());
  ASSERT_NE(sub, nullptr);
  const QSize area = main.MdiArea()->viewport()->size();
  ASSERT_TRUE(WaitFor([&] { return sub->geometry() == QRect(QPoint(0, 0), area); }));
  ASSERT_TRUE(WaitFor([&] { return player->PictureArea()->width() > 700; }));
  EXPECT_FALSE(player->windowIcon().isNull());
  EXPECT_FALSE(sub->windowIcon().isNull());

  sub->setGeometry(40, 30, 400, 300);
  player->CmdSize100PercentClick();
  ASSERT_TRUE(WaitFor([&] { return sub->geometry() == QRect(QPoint(0, 0), area); }));

  // A video narrower than the window can be: the picture is scaled up to
  // fill the area, not drawn at 1:1 beside black.
  QPointer<TDialogSerPlayer> small = TDialogSerPlayer::Show(VideoFixture("rgb8.ser"));
  ASSERT_FALSE(small.isNull());
  auto* smallSub = qobject_cast<QMdiSubWindow*>(small->parentWidget());
  ASSERT_NE(smallSub, nullptr);
  const QSize video = small->VideoSize();
  ASSERT_LT(video.width(), small->minimumWidth());
  const QSize scaled = TVideoPlayerFrame::OpeningPictureSize(video, small->minimumWidth());
  ASSERT_TRUE(WaitFor([&] { return small->PictureArea()->size() == scaled; }));
  const QSize drawn = small->PictureArea()->DrawnRect().size();  // within a pixel of rounding
  EXPECT_LE(qAbs(drawn.width() - scaled.width()), 1);
  EXPECT_LE(qAbs(drawn.height() - scaled.height()), 1);
  EXPECT_TRUE(Inside(smallSub->geometry(), area));
  EXPECT_FALSE(smallSub->windowIcon().isNull());
  main.close();
}

// At the smallest size the window may take, the track bar keeps a usable
// width and the time labels show their whole text.
TEST_F(PlayerPlacementTest, TrackBarAndTimeLabelsKeepTheirRoomAtTheMinimumSize) {
  for (double scale : {1.0, 2.0}) {
    imaging_ui::Config().mGuiScaleFactor = scale;
    TDialogSerPlayer player(VideoFixture("rgb8.ser"));
    ASSERT_TRUE(player.IsValid());
    player.ButtonPauseClick();
    player.CurUTText()->setText(QStringLiteral("2026-12-31  23:59:59.99 UT"));
    player.PosText()->setText(QStringLiteral("125:00 / 125:00"));
    player.show();
    player.resize(1, 1);
    ASSERT_TRUE(WaitFor([&] { return player.size() == player.minimumSize(); }));
    QApplication::processEvents();
    EXPECT_GE(player.TrackBar()->width(), 50 * scale) << scale;
    for (QLabel* label : {player.PosText(), player.CurUTText()}) {
      EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text())) << scale;
      const QPoint right = label->mapTo(&player, QPoint(label->width(), 0));
      EXPECT_LE(right.x(), player.width()) << scale;
    }
  }
}
