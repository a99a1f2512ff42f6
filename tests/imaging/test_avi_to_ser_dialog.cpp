/*
 * Drives the conversion window while a worker thread converts: the tests start it through
 * ButtonExecuteClick and poll with WaitFor until it is done. ImagingUiEnvironment answers and
 * records the message boxes, so a test sets the answer before the click that asks and checks the
 * recorded messages afterwards. The hook called for each written frame runs on the worker; tests
 * use it to slow the worker down or hold it at a gate, which keeps a stop or close from coming too
 * late.
 */
#include "imaging/ui/avi_to_ser_dialog.h"

#include "settings/config.h"
#include "app/ui/main_menu.h"
#include "app/ui/main_window.h"
#include "imaging/avi_reader.h"
#include "imaging/image_matrix48.h"
#include "imaging_ui_test_env.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

QString VideoFixture(const char* name) { return testutil::TestDataDir() + "video/" + QString::fromLatin1(name); }

using testutil::WaitFor;

// Gives -1 for a file that cannot be opened, so a missing or broken file fails a comparison with a
// frame count.
int32_t SerFrameCount(const QString& fileName) {
  TClassSERFile file(fileName);
  return file.OpenForRead() ? file.GetHeaderInfo().mFrameCount : -1;
}

// Demands the AVI's full frame count, so the file of a stopped conversion counts as different.
bool SameFrames(const QString& avi, const QString& ser) {
  TAVIReaderDS reader;
  TClassSERFile file(ser);
  if (!reader.Open(avi) || !file.OpenForRead() || file.GetHeaderInfo().mFrameCount != reader.GetNumberOfFrames()) {
    return false;
  }
  for (int32_t i = 0; i < reader.GetNumberOfFrames(); ++i) {
    std::unique_ptr<TImageMatrix48> expected;
    const auto actual = file.ReadFrame(i);
    if (!reader.GetFrame(i, expected) || !actual || actual->mMatrix != expected->mMatrix) {
      return false;
    }
  }
  return true;
}

// Members are destroyed in reverse order, so the dialog goes first, while the hook's data, the
// folder and the message hook still exist. mEnv leads the list for that reason, and so that the
// texts are set up before the dialog is built.
class AviToSerDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mAvi = mFolder.file("video.avi");
    mSer = mFolder.file("video.ser");
    ASSERT_TRUE(QFile::copy(VideoFixture("frames_raw_bgr24.avi"), mAvi));
    mDialog.SetAVIFileName(mAvi);
  }

  // Each frame takes a while, and the frames written so far are counted.
  void SlowDown() {
    // At 15 ms for each of 24 frames a conversion takes at least 0.36 s, long enough to be watched
    // or interrupted. mWritten is atomic because the worker writes it and the test thread reads
    // it.
    mDialog.SetFrameWrittenHook([this](int32_t n) {
      mWritten = n;
      QThread::msleep(15);
    });
  }

  // Callers read the closing message right afterwards, so they count on it being recorded before
  // IsConverting turns false.
  bool WaitUntilFinished() {
    return WaitFor([this] { return !mDialog.IsConverting(); });
  }

  // A gate the converting thread waits at until the test opens it.
  class FrameGate {
   public:
    void Close() {
      std::lock_guard<std::mutex> lock(mMutex);
      mOpen = false;
    }
    void Open() {
      {
        // The flag changes under the mutex, so a waiter between its check and its sleep cannot
        // miss the wake-up.
        std::lock_guard<std::mutex> lock(mMutex);
        mOpen = true;
      }
      mOpened.notify_all();
    }
    void Pass() {
      std::unique_lock<std::mutex> lock(mMutex);
      // The predicate lets an open gate through at once and ignores spurious wake-ups. After one
      // minute the worker goes on regardless, so a failed test cannot hold it for good.
      mOpened.wait_for(lock, std::chrono::minutes(1), [this] { return mOpen; });
    }

   private:
    std::mutex mMutex;
    std::condition_variable mOpened;
    bool mOpen = true;
  };

  // A test that ends early leaves no worker waiting at the gate.
  ~AviToSerDialogTest() override { mGate.Open(); }

  testutil::ImagingUiEnvironment mEnv;
  testutil::TempFolder mFolder;
  QString mAvi;
  QString mSer;
  // Before the dialog: its worker's hook reads them until the dialog is gone.
  std::atomic<int32_t> mWritten{0};
  FrameGate mGate;
  TDialogAviToSerConversion mDialog;
};

}  // namespace

TEST_F(AviToSerDialogTest, ConvertsOnAWorkerWhileTheWindowShowsProgress) {
  SlowDown();
  mDialog.show();
  EXPECT_FALSE(mDialog.ProgressBar()->isVisible());
  mDialog.ButtonExecuteClick();
  ASSERT_TRUE(mDialog.IsConverting());
  EXPECT_TRUE(mDialog.ProgressBar()->isVisible());
  EXPECT_EQ(mDialog.ExecuteButton()->text(), QStringLiteral("Stop conversion"));

  // The window keeps handling events: the bar follows the frames.
  QList<int> seen;
  // The condition also takes samples: each poll notes the bar's value, including the poll that
  // finds the conversion ended. A bar set back to 0 before that would break the rising order
  // checked below.
  ASSERT_TRUE(WaitFor([&] {
    seen.append(mDialog.ProgressBar()->value());
    return !mDialog.IsConverting();
  }));
  EXPECT_GT(seen.size(), 5);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_GT(*std::max_element(seen.begin(), seen.end()), 10);
  // The bar counts frame indexes, 0 to 23, and not frames.
  EXPECT_EQ(mDialog.ProgressBar()->maximum(), 23);

  EXPECT_EQ(mDialog.LastResult(), TAviToSerResult::Completed);
  EXPECT_FALSE(mDialog.ProgressBar()->isVisible());
  EXPECT_EQ(mDialog.ExecuteButton()->text(), QStringLiteral("Start conversion"));
  // The end is told, with the frames written and where.
  ASSERT_EQ(mEnv.messages().size(), 1);
  EXPECT_EQ(mEnv.messages()[0].kind, imaging_ui::TMessageKind::Information);
  EXPECT_EQ(mEnv.messages()[0].text,
            QStringLiteral("The conversion is finished: 24 frames written to \"") + mSer + QStringLiteral("\"."));
  EXPECT_TRUE(SameFrames(mAvi, mSer));
}

TEST_F(AviToSerDialogTest, StartWithoutAFileSaysSo) {
  mDialog.SetAVIFileName(QString());
  mDialog.ButtonExecuteClick();
  EXPECT_FALSE(mDialog.IsConverting());
  ASSERT_EQ(mEnv.messages().size(), 1);
  EXPECT_EQ(mEnv.messages()[0].kind, imaging_ui::TMessageKind::Information);
  EXPECT_EQ(mEnv.messages()[0].text, QStringLiteral("Choose the AVI file to convert first (button \"...\")."));
}

TEST_F(AviToSerDialogTest, StopAndCloseWhileConverting) {
  // The worker holds after its third frame until the stop has been agreed,
  // however slowly this thread gets there.
  mGate.Close();
  mDialog.SetFrameWrittenHook([this](int32_t n) {
    // Set before the gate, so the test thread sees 3 while the worker is held there. Frames 1 and
    // 2 pass freely.
    mWritten = n;
    if (n >= 3) mGate.Pass();
  });
  mDialog.show();
  mDialog.ButtonExecuteClick();
  ASSERT_TRUE(WaitFor([this] { return mWritten >= 3; }));

  // Neither closing nor Escape ends a running conversion.
  imaging_ui::Config().mGlobalData9.mCloseWindowWithESCKey = true;
  // The Escape setting is switched on first, so it is the running conversion and not the setting
  // that keeps the window open.
  EXPECT_FALSE(mDialog.close());
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&mDialog, &escape);
  EXPECT_TRUE(mDialog.isVisible());
  EXPECT_TRUE(mDialog.IsConverting());

  // Declining the stop question lets it go on; agreeing stops it.
  mEnv.answer(imaging_ui::kResultNo);
  mDialog.ButtonExecuteClick();
  EXPECT_TRUE(mDialog.IsConverting());
  mEnv.answer(imaging_ui::kResultYes);
  mDialog.ButtonExecuteClick();
  // Opened only after the stop was agreed, so the worker cannot reach frame 24 first.
  mGate.Open();
  ASSERT_TRUE(WaitUntilFinished());
  // The declined question, the agreed one and the closing report; the refused close and the Escape
  // key must add none.
  ASSERT_EQ(mEnv.messages().size(), 3);
  EXPECT_EQ(mEnv.messages()[1].text, QStringLiteral("Do you want to cancel the running operation?"));
  EXPECT_EQ(mDialog.LastResult(), TAviToSerResult::Stopped);
  const int32_t frames = mDialog.LastFramesWritten();
  EXPECT_EQ(mEnv.messages()[2].text, QStringLiteral("The conversion was stopped: %1 frames written to \"").arg(frames) +
                                         mSer + QStringLiteral("\"."));
  EXPECT_GE(frames, 3);
  EXPECT_LT(frames, 24);
  // A valid, shorter file.
  EXPECT_EQ(SerFrameCount(mSer), frames);
  EXPECT_EQ(QFileInfo(mSer).size(), 178 + frames * (64 * 16 * 3 + 8));

  // The next conversion in the same window runs to the end, after the
  // question whether to replace the short file.
  mDialog.SetFrameWrittenHook(nullptr);
  // The answer is still Yes from the stop question, so the replace question is agreed to as well.
  // Clearing the list makes that question message 0.
  mEnv.clearMessages();
  mDialog.ButtonExecuteClick();
  ASSERT_TRUE(WaitUntilFinished());
  ASSERT_EQ(mEnv.messages().size(), 2);
  EXPECT_TRUE(mEnv.messages()[0].text.contains(mSer));
  EXPECT_TRUE(mEnv.messages()[1].text.startsWith(QStringLiteral("The conversion is finished")));
  EXPECT_EQ(mDialog.LastResult(), TAviToSerResult::Completed);
  EXPECT_TRUE(SameFrames(mAvi, mSer));
  EXPECT_TRUE(mDialog.close());
}

TEST_F(AviToSerDialogTest, ExistingSerIsReplacedOnlyAfterTheQuestion) {
  ASSERT_TRUE(mFolder.write(QStringLiteral("video.ser"), "older"));
  mEnv.answer(imaging_ui::kResultNo);
  mDialog.ButtonExecuteClick();
  EXPECT_FALSE(mDialog.IsConverting());
  ASSERT_EQ(mEnv.messages().size(), 1);
  EXPECT_EQ(mEnv.messages()[0].kind, imaging_ui::TMessageKind::YesNo);
  EXPECT_EQ(mEnv.messages()[0].text,
            QStringLiteral("The file \"") + mSer + QStringLiteral("\" exists already.\nDo you want to replace it?"));
  EXPECT_EQ(mFolder.read(QStringLiteral("video.ser")), QByteArray("older"));

  // With the questions switched off the file is replaced at once.
  imaging_ui::Config().mGlobalData.mSkipOverwriteQuestions = true;
  mEnv.clearMessages();
  mDialog.ButtonExecuteClick();
  ASSERT_TRUE(WaitUntilFinished());
  ASSERT_EQ(mEnv.messages().size(), 1);  // only that it is finished
  EXPECT_EQ(mEnv.messages()[0].kind, imaging_ui::TMessageKind::Information);
  EXPECT_TRUE(SameFrames(mAvi, mSer));
}

TEST_F(AviToSerDialogTest, FailuresAreReported) {
  // An AVI without a video stream.
  const QString audio = mFolder.file("audio.avi");
  ASSERT_TRUE(QFile::copy(VideoFixture("audio_only.avi"), audio));
  mDialog.SetAVIFileName(audio);
  mDialog.ButtonExecuteClick();
  ASSERT_TRUE(WaitUntilFinished());
  EXPECT_EQ(mDialog.LastResult(), TAviToSerResult::CannotOpenAvi);
  ASSERT_EQ(mEnv.messages().size(), 1);
  EXPECT_EQ(mEnv.messages()[0].kind, imaging_ui::TMessageKind::Error);
  EXPECT_EQ(mEnv.messages()[0].text, QStringLiteral("Cannot read the file \"") + audio + QStringLiteral("\"."));
  EXPECT_FALSE(QFileInfo::exists(mFolder.file("audio.ser")));

  // A SER name that cannot be written: a folder of that name.
  ASSERT_TRUE(QDir(mFolder.path()).mkdir(QStringLiteral("video.ser")));
  mEnv.clearMessages();
  // A folder under the SER name raises the replace question just as a file does, so Yes is needed
  // to get as far as writing. The error is therefore the second message.
  mEnv.answer(imaging_ui::kResultYes);
  mDialog.SetAVIFileName(mAvi);
  mDialog.ButtonExecuteClick();
  ASSERT_TRUE(WaitUntilFinished());
  // Either result will do, as the user is told the same text for both.
  EXPECT_TRUE(mDialog.LastResult() == TAviToSerResult::CannotCreateSer ||
              mDialog.LastResult() == TAviToSerResult::CannotCompleteSer);
  ASSERT_EQ(mEnv.messages().size(), 2);
  EXPECT_EQ(mEnv.messages()[1].kind, imaging_ui::TMessageKind::Error);
  EXPECT_EQ(mEnv.messages()[1].text, QStringLiteral("Cannot write the file \"") + mSer + QStringLiteral("\"."));
  EXPECT_TRUE(QFileInfo(mSer).isDir());
}

TEST_F(AviToSerDialogTest, ClosingTheWindowStopsAndWaitsForTheWorker) {
  SlowDown();
  {
    // This dialog lives in its own block, so its destructor runs while the worker is still
    // writing. It has to wait for the worker, because the file is read straight after the block.
    TDialogAviToSerConversion dialog;
    dialog.SetAVIFileName(mAvi);
    dialog.SetFrameWrittenHook([this](int32_t n) {
      mWritten = n;
      QThread::msleep(15);
    });
    dialog.ButtonExecuteClick();
    ASSERT_TRUE(WaitFor([this] { return mWritten >= 2; }));
  }
  // The worker ended with the window; what it wrote is a valid file.
  const int32_t frames = SerFrameCount(mSer);
  EXPECT_GE(frames, 2);
  // About 22 frames of 15 ms each are left when the wait ends, so a count below 24 shows that the
  // worker was stopped and not left to finish.
  EXPECT_LT(frames, 24);
}

TEST(AviToSerMenu, MainMenuItemOpensTheWindowAtTheTopLeft) {
  // This object and the next both override the program folder and the later one wins. The portable
  // folder must therefore come after env, and the main window after both, to keep its
  // configuration there.
  testutil::ImagingUiEnvironment env;
  testutil::PortableProgramFolder program;
  TDialogHauptfenster main;
  main.show();
  QAction* item = main.MainMenu()->Item(QStringLiteral("AviToSerConversion"));
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->isEnabled());
  ASSERT_TRUE(main.RunMenuCommand(QStringLiteral("AviToSerConversion")));
  const QList<QMdiSubWindow*> children = main.MdiArea()->subWindowList();
  ASSERT_EQ(children.size(), 1);
  auto* dialog = qobject_cast<TDialogAviToSerConversion*>(children[0]->widget());
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(children[0]->pos(), QPoint(0, 0));
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("AVI to SER conversion"));
  EXPECT_FALSE(dialog->IsConverting());
  EXPECT_TRUE(main.close());
}
