// The video de-rotation window: the processor share, times from SER stamps
// and an AVI's name, when a run may start, the settings file's proposed name
// and another body's file, runs that ask before replacing outputs, the chime
// only after success, and macro runs.

#include "file_bytes.h"
#include "full_disc.h"
#include "result_window_fixture.h"
#include "frame_test_util.h"
#include "spotted_jupiter.h"

#include "base/paths.h"
#include "base/text_format.h"
#include "base/ui/sound_player.h"
#include "derotation/ui/derotation_options_dialogs.h"
#include "derotation/ui/dialog_derotation_of_video_streams.h"
#include "imaging/avi_writer.h"
#include "imaging/image_matrix48.h"
#include "imaging/ser_file.h"
#include "numerics/julian_date.h"
#include "platform/ui/visual_style.h"
#include "records/config_image_measurement.h"
#include "settings/config.h"
#include "settings/config_derotation_of_video_streams.h"
#include "test_util.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QGroupBox>
#include <QStyle>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using V = TDialogDeRotationOfVideoStreams;
// Frames are square and 8-bit, so one mono frame holds 200 * 200 = 40000 bytes. The full-disc test
// counts its limit in such frames, so a change here moves the point where that run fails.
constexpr int kSize = 200;
// Around the centre 99.5 the disc spans 39.5 to 159.5, which leaves the corner pixel (0, 0) in the
// sky, where Ser puts its mark.
constexpr double kRadius = 60;

// Each test gets a temporary folder, a configuration with Jupiter as current body, and windows
// whose dialogs, players and viewers are replaced by hooks. The hooks write what they were given
// into the lists below and answer from mAnswer and mSettingsAnswer, so a test sets the answers,
// drives the window as a user would and then reads the lists. The hooks hold a pointer to the
// fixture, so a window must not outlive it; as locals of the test bodies the windows go first.
class VideoWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    mConfig.mGlobalData.mApplicationPlanet = _Jupiter;
    mConfig.SetDataPath(mDir.path());
    S().ResetData();
    // Without a remembered settings file, a folder proposed later can only come from what the test
    // itself saves or loads.
    mConfig.Data(_Jupiter).mDeRotationOfVideoStreamsSettingsFileNameRelativ_WIDE.clear();
    QDir(mDir.path()).mkpath(QStringLiteral("out"));
    // The hook is set for the whole program and points into this fixture, so TearDown must take it
    // out before the fixture is destroyed.
    SetProgramSoundHook([this](TProgramSound s) { mSounds << int(s); });
  }
  void TearDown() override { SetProgramSoundHook({}); }
  TClassConfigDeRotationOfVideoStreams& S() { return *mConfig.Data(_Jupiter).mDeRotationOfVideoStreamsConfig; }
  // Joins with a forward slash, the spelling the tests expect back from the window's file edits.
  QString Path(const QString& name) const { return mDir.path() + QLatin1Char('/') + name; }

  // A SER of Jupiter over `minutes` from kJD2000 with stamps, and the
  // preliminary image's ".ims".
  QString Ser(const QString& name, int frames = 6, double minutes = 2, bool stamps = true) {
    // The frames are spread evenly, with the first at kJD2000 and the last exactly `minutes`
    // later. With stamps off, the header's start times stay as MakeSERHeader gave them and each
    // frame is written with time 0.
    const QString file = Path(name);
    TClassSERFile ser(file);
    TSER_Header h = MakeSERHeader();
    h.mImageWidth = h.mImageHeight = kSize, h.mPixelDepth = 8, h.mColorID = 0;
    if (stamps) h.mStartTime = h.mStartTime_UTC = TClassSERFile::GetFrameTimeFromJD(spotted::kJD2000);
    // The helper returns a value, so it can only use EXPECT; gtest's ASSERT macros return without
    // one and would not compile here.
    EXPECT_TRUE(ser.OpenForWrite(h));
    for (int i = 0; i < frames; ++i) {
      // With 6 frames over 2 minutes the step is 2 / 5 = 0.4 minutes, so the frames lie 24 seconds
      // apart. The max keeps a single frame from dividing by zero.
      const double jd = spotted::kJD2000 + minutes / 1440.0 * i / std::max(1, frames - 1);
      TClassConfigImageMeasurement ims(_Jupiter);
      // The description is made anew for each frame's own time, and the pixel values are taken
      // from it. The centre 200 / 2 - 0.5 = 99.5 is the middle of the pixels 0 to 199.
      spotted::DescribeFrame(ims, jd, kSize / 2.0 - 0.5, kSize / 2.0 - 0.5, kRadius, QString());
      TImageMatrix48 frame(kSize, kSize, TRGBTriple48{});
      for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
          const auto v = uint16_t(spotted::FrameValue(ims, x, y));
          frame.SetPoint(x, y, TRGBTriple48{v, v, v, 65535});
        }
      // One pixel apart from the even sky, as any real capture has.
      const auto mark = uint16_t((i + 1) * 2 * 256);
      // The mark grows by 512 per frame, from 512 in the first to 3072 in the sixth, so it also
      // differs between frames. In 16 bits it would wrap to 0 at the 128th frame, as 128 * 512 =
      // 65536.
      frame.SetPoint(0, 0, TRGBTriple48{mark, mark, mark, 65535});
      EXPECT_TRUE(ser.WriteFrame(&frame, stamps ? TClassSERFile::GetFrameTimeFromJD(jd) : 0, ctALL));
    }
    EXPECT_TRUE(ser.Close());
    return file;
  }
  QString Ims() {
    // The description is for one minute after kJD2000, the middle of the two minutes that Ser
    // covers by default. It names preliminary.png, but no such image is written; the tests need
    // only the settings.
    TClassConfigImageMeasurement ims(_Jupiter);
    spotted::DescribeFrame(ims, spotted::kJD2000 + 1 / 1440.0, kSize / 2.0 - 0.5, kSize / 2.0 - 0.5, kRadius,
                           ToStoredPath(Path("preliminary.png")));
    ims.mData2.mShadingMasz = 0;
    EXPECT_TRUE(ims.SaveData(Path("preliminary.ims")));
    return Path("preliminary.ims");
  }

  // The hooks are set after construction, so nothing the constructor does can reach them. A macro
  // file name together with the overwrite flag gives the window for a macro run; the defaults give
  // the window a user opens.
  std::unique_ptr<V> MakeWindow(const QString& macroFile = QString(), bool overwrite = false) {
    auto w = std::make_unique<V>(nullptr, mConfig, nullptr, macroFile, overwrite);
    w->mShowError = [this](const QString& t) { mErrors << t; };
    // The second argument, the default button, is ignored here; the stop test sets its own hook to
    // check it.
    w->mAskYesNo = [this](const QString& t, bool) {
      mQuestions << t;
      return mAnswer;
    };
    w->mPlayVideo = [this](const QString& f) { mPlayed << f; };
    w->mShowImageFile = [this](const QString& f) { mViewed << f; };
    // An empty mSettingsAnswer stands for a cancelled file dialog.
    w->mChooseSettingsFile = [this](const QString& proposal, bool) {
      mProposals << proposal;
      return mSettingsAnswer;
    };
    return w;
  }

  // A window on a stamped SER and its ".ims", both outputs into out/.
  std::unique_ptr<V> Ready() {
    // Writes its input files anew on each call, so a test that removed them gets them back by
    // calling it again. mStamped has to be set before the call, because the capture is written
    // here; without stamps the test must type the start and end times itself.
    auto w = MakeWindow();
    w->SetVideoFile(Ser("capture.ser", 6, 2, mStamped));
    w->SetImsFile(Ims());
    w->EditDestDir->setText(Path("out"));
    // Both outputs stay chosen together: these two buttons do not exclude each other, and the run
    // test expects a video and a stack from one run.
    w->RadioButtonOutputVideo->setChecked(true);
    w->RadioButtonStackedImage->setChecked(true);
    return w;
  }

  // Members are built in this order and destroyed in reverse, so the program folder and the
  // temporary folder exist before the configuration and outlast it.
  frametest::ProgramFolder mTexts;
  QTemporaryDir mDir;
  TClassConfig mConfig{false, false};
  QStringList mErrors, mQuestions, mPlayed, mViewed, mProposals;
  QList<int> mSounds;
  // The answer to each question that comes through mAskYesNo; the boxes of a macro run do not go
  // this way.
  bool mAnswer = true;
  bool mStamped = true;
  QString mSettingsAnswer;
};

}  // namespace

// The number of threads is the share of the processors, rounded to a whole number: 48 % of 8 is
// 3.84 and gives 4, 12 % is 0.96 and gives 1, 66 % of 3 is 1.98 and gives 2. One step of the edit
// is worth about one processor, 100 / 8 = 12.5 cut to 12.
TEST_F(VideoWindow, TheShareGivesThreadsInStepsOfItsProcessors) {
  struct Case {
    // Processors stand first here, while ThreadsForShare takes the share first.
    int processors, share, threads;
  };
  for (const Case& c : {Case{8, 100, 8}, Case{8, 48, 4}, Case{8, 12, 1}, Case{8, 60, 5}, Case{16, 100, 16},
                        Case{16, 6, 1}, Case{1, 100, 1}, Case{3, 66, 2}})
    EXPECT_EQ(V::ThreadsForShare(c.share, c.processors), c.threads) << c.processors << " " << c.share;
  auto w = MakeWindow();
  // A child widget counts as visible only once its window is shown, so the visibility checks below
  // need this.
  w->show();
  w->SetProcessorCount(8);
  EXPECT_EQ(w->EditNumberOfThreads->minimum(), 12);
  EXPECT_EQ(w->EditNumberOfThreads->singleStep(), 12);
  EXPECT_EQ(w->EditNumberOfThreads->value(), 100);
  EXPECT_EQ(w->NumberOfThreads(), 8);
  EXPECT_TRUE(w->EditNumberOfThreads->isVisible());
  w->EditNumberOfThreads->setValue(48);
  EXPECT_EQ(w->NumberOfThreads(), 4);
  // One step down goes from 48 to 36, and 36 % of 8 processors is 2.88, so 3 threads.
  w->EditNumberOfThreads->stepDown();
  EXPECT_EQ(w->EditNumberOfThreads->value(), 36);
  EXPECT_EQ(w->NumberOfThreads(), 3);
  // With one processor there is nothing to share out, so the edit and its label are hidden and the
  // run gets one thread whatever share was set before.
  w->SetProcessorCount(1);
  EXPECT_FALSE(w->EditNumberOfThreads->isVisible());
  EXPECT_FALSE(w->LabelNumberOfCores->isVisible());
  EXPECT_EQ(w->NumberOfThreads(), 1);
}

// Five frames over 4 minutes lie one minute apart, and the last stamp gives the end time. The
// times that come from stamps are locked, and they are also copied into the settings.
TEST_F(VideoWindow, ASerWithStampsFillsStartAndEndReadOnly) {
  auto w = MakeWindow();
  w->SetVideoFile(Ser("stamped.ser", 5, 4));
  double start = 0, end = 0;
  // On failure this prints the texts in the edits beside the texts expected for kJD2000, which
  // tells a wrong format from a missing time.
  ASSERT_TRUE(w->GetStartJD(start)) << w->MaskEditDateFrom->text().toStdString() << "|"
                                    << w->MaskEditUTFrom->text().toStdString() << "|"
                                    << mConfig.GetDatumStrForIntSec(spotted::kJD2000).toStdString() << "|"
                                    << mConfig.GetUTStrForIntSec(spotted::kJD2000).toStdString();
  ASSERT_TRUE(w->GetEndJD(end));
  // Times are in days, so the tolerance is one and a half seconds.
  EXPECT_NEAR(start, spotted::kJD2000, 1.5 / 86400);
  EXPECT_NEAR(end, spotted::kJD2000 + 4 / 1440.0, 1.5 / 86400);
  EXPECT_TRUE(w->MaskEditDateFrom->isReadOnly());
  EXPECT_TRUE(w->MaskEditUTTo->isReadOnly());
  EXPECT_NEAR(w->Settings().mData.mSourceVideoToJD, end, 1e-9);
  // A SER without stamps leaves the times to the user.
  w->SetVideoFile(Ser("plain.ser", 3, 1, false));
  // The times of the stamped file must not linger: after the change the edits are open and hold no
  // valid start, so a run cannot use another capture's times.
  EXPECT_FALSE(w->MaskEditDateFrom->isReadOnly());
  EXPECT_FALSE(w->GetStartJD(start));
}

// The start is read from the file name, 2009-08-15-2130 being 21:30 on 15 August 2009. The end
// comes from the length of the video: 100 frames at 10 per second last 10 seconds.
TEST_F(VideoWindow, AnAviNamedWithADateFillsTheStartAndTheEndFromItsFrames) {
  const QString avi = Path("2009-08-15-2130.avi");
  {
    TAVICreator writer(true);
    writer.SetWidth(16);
    writer.SetHeight(16);
    writer.SetFPS(10);
    writer.SetFilename(avi);
    TAVICompressOptions options;
    ASSERT_TRUE(writer.CreateAVIFile(options, false));
    QImage frame(16, 16, QImage::Format_RGB888);
    frame.fill(Qt::gray);
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(writer.AddAVIFrame(frame));
    // The file has to be finished before the window opens it, since the window needs the number of
    // frames and the rate to work out the end.
    writer.CloseAVIFile(false);
  }
  auto w = MakeWindow();
  w->SetVideoFile(avi);
  double start = 0, end = 0;
  ASSERT_TRUE(w->GetStartJD(start));
  ASSERT_TRUE(w->GetEndJD(end));
  EXPECT_NEAR(start, DateTimeToJD(2009, 8, 15, 21, 30, false), 1e-7);
  // The difference in days times 86400 gives seconds; just over one second is allowed for the
  // rounding of the end.
  EXPECT_NEAR((end - start) * 86400, 10, 1.01);
  // Unlike times from stamps, times taken from a name stay open to correction by the user.
  EXPECT_FALSE(w->MaskEditDateFrom->isReadOnly());
}

// Starts each time from a window that is ready to run, breaks a single condition and expects the
// start button to be disabled. The check before each change shows that it is the change that
// disables it.
TEST_F(VideoWindow, StartNeedsTimesInOrderTheFilesAndAnOutput) {
  auto w = Ready();
  EXPECT_TRUE(w->ButtonExecute->isEnabled());
  struct Case {
    const char* what;
    std::function<void(V&)> change;
  };
  const Case cases[] = {
      {"end before start",
       [](V& v) {
         v.MaskEditDateTo->setReadOnly(false);
         // The end becomes one minute before the start. Only the time is changed, not the date, so
         // the case relies on that minute falling on the same date as kJD2000.
         v.MaskEditUTTo->setText(v.Config().GetUTStrForIntSec(spotted::kJD2000 - 1 / 1440.0));
       }},
      {"video missing", [this](V&) { QFile::remove(Path("capture.ser")); }},
      {"ims missing", [this](V&) { QFile::remove(Path("preliminary.ims")); }},
      {"no output",
       [](V& v) {
         v.RadioButtonOutputVideo->setChecked(false);
         v.RadioButtonStackedImage->setChecked(false);
       }},
  };
  for (const Case& c : cases) {
    // A new window for each case; Ready also writes again the files that an earlier case removed.
    auto v = Ready();
    ASSERT_TRUE(v->ButtonExecute->isEnabled()) << c.what;
    c.change(*v);
    // Removing a file sends the window no signal, so it has to be told to look at the disc again.
    v->UpdateControls();
    EXPECT_FALSE(v->ButtonExecute->isEnabled()) << c.what;
  }
}

// The proposed name is built from the output video's name, which carries the middle of the run:
// between 21:30 and 21:39 that is 21:34.5, written as 2134_5.
TEST_F(VideoWindow, SavingProposesTheOutputNameAndWritesTheXmlBeside) {
  auto w = MakeWindow();
  // Without stamps the times can be typed, so the test can choose a middle that falls on half a
  // minute.
  w->SetVideoFile(Ser("unstamped.ser", 2, 1, false));
  w->MaskEditDateFrom->setText(mConfig.GetDatumStrForIntSec(DateTimeToJD(2009, 8, 15, 21, 30, false)));
  w->MaskEditUTFrom->setText(mConfig.GetUTStrForIntSec(DateTimeToJD(2009, 8, 15, 21, 30, false)));
  w->MaskEditDateTo->setText(mConfig.GetDatumStrForIntSec(DateTimeToJD(2009, 8, 15, 21, 39, false)));
  w->MaskEditUTTo->setText(mConfig.GetUTStrForIntSec(DateTimeToJD(2009, 8, 15, 21, 39, false)));
  w->RadioButtonOutputVideo->setChecked(true);
  w->EditDestDir->setText(Path("out"));
  QDir(mDir.path()).mkpath(QStringLiteral("settings"));
  mConfig.Data(_Jupiter).mDeRotationOfVideoStreamsSettingsFileNameRelativ_WIDE.clear();
  // This save also sets the folder for the next proposal. The remembered name was cleared just
  // before, so the settings folder in the proposal can only stem from here.
  ASSERT_TRUE(w->SaveSettingsFile(Path("settings/first.drs")));
  EXPECT_TRUE(QFileInfo::exists(Path("settings/first.drs.xml")));
  mSettingsAnswer.clear();  // cancelled
  w->SaveSettingsClick();
  ASSERT_EQ(mProposals.size(), 1);
  // The output video's name (reference time 21:34.5) in the settings folder.
  const QString video = QFileInfo(w->EditOutputVideo->text()).completeBaseName();
  EXPECT_TRUE(video.startsWith("2009-08-15-2134_5")) << video.toStdString();
  EXPECT_EQ(mProposals[0].toStdString(), Path("settings/" + video + ".drs").toStdString());
  // A Saturn file while Jupiter is current names Saturn.
  TClassConfigDeRotationOfVideoStreams saturn(_Saturn);
  ASSERT_TRUE(saturn.SaveData(Path("saturn.drs")));
  // The load must fail with exactly one message, made of the opening text, the path and a text in
  // which the planet's name is filled in.
  EXPECT_FALSE(w->LoadSettingsFile(Path("saturn.drs")));
  ASSERT_EQ(mErrors.size(), 1);
  EXPECT_EQ(mErrors[0], mConfig.GetIDString(_DlgSelection05) + Path("saturn.drs") +
                            FormatText(mConfig.GetIDString(_DlgSelection06a), {mConfig.PlanetName(_Saturn)}));
  // Loading the saved file brings its times back.
  ASSERT_TRUE(w->LoadSettingsFile(Path("settings/first.drs")));
  double start = 0;
  ASSERT_TRUE(w->GetStartJD(start));
  EXPECT_NEAR(start, DateTimeToJD(2009, 8, 15, 21, 30, false), 1e-7);
}

// The same three changes are made in two dialogs in turn. The rejected one must leave the settings
// as they were, and the accepted one must store them.
TEST_F(VideoWindow, OptionsShowTheRowsByBodyAndStoreOnOkOnly) {
  TDialog_DeRotationOfVideoStreams_Options d(nullptr, mConfig);
  // The rows follow the current body, so for Jupiter the moons' row shows and the rings' row does
  // not. The dialog must be shown for isVisible to tell them apart.
  d.show();
  EXPECT_TRUE(d.MoonsAndRings->CheckBoxCorrectionOfMoonsAndShadows->isVisible());
  EXPECT_FALSE(d.MoonsAndRings->CheckBoxDeRotationOfPlanetaryRings->isVisible());
  d.CheckBoxCorrectionForPlanetaryRotation->setChecked(false);
  d.CheckBoxCorrectionForAltazimuthMount->setChecked(true);
  d.MoonsAndRings->EditPixelRadiusOfPSF->setValue(33);
  d.reject();
  EXPECT_FALSE(S().mData.mDoNotCorrectPlanetaryRotation);
  EXPECT_FALSE(S().mData.mCorrectionForAltazimuthMount);
  TDialog_DeRotationOfVideoStreams_Options e(nullptr, mConfig);
  e.CheckBoxCorrectionForPlanetaryRotation->setChecked(false);
  e.CheckBoxCorrectionForAltazimuthMount->setChecked(true);
  e.MoonsAndRings->EditPixelRadiusOfPSF->setValue(33);
  e.accept();
  // The check box and the stored flag have opposite senses: a cleared box for the correction is
  // stored as true in mDoNotCorrectPlanetaryRotation.
  EXPECT_TRUE(S().mData.mDoNotCorrectPlanetaryRotation);
  EXPECT_TRUE(S().mData.mCorrectionForAltazimuthMount);
  EXPECT_EQ(S().mData.mPixelRadiusPSF, 33);
}

// Three runs follow each other on the same outputs: the first finds none, the second is answered
// No and the third Yes. ButtonExecuteClick returns only when the run has ended, so the results can
// be checked directly after it.
TEST_F(VideoWindow, ARunWritesTheVideoAndTheStackThenAsksBeforeReplacing) {
  // Has to stand before Ready, which writes the capture. The times typed below are then those at
  // which its frames were drawn.
  mStamped = false;
  auto w = Ready();
  w->MaskEditDateFrom->setText(mConfig.GetDatumStrForIntSec(spotted::kJD2000));
  w->MaskEditUTFrom->setText(mConfig.GetUTStrForIntSec(spotted::kJD2000));
  w->MaskEditDateTo->setText(mConfig.GetDatumStrForIntSec(spotted::kJD2000 + 2 / 1440.0));
  w->MaskEditUTTo->setText(mConfig.GetUTStrForIntSec(spotted::kJD2000 + 2 / 1440.0));
  w->ButtonExecuteClick();
  EXPECT_EQ(w->RetStr(), "");
  EXPECT_TRUE(mErrors.isEmpty()) << mErrors.join("\n").toStdString();
  const QString video = w->EditOutputVideo->text(), stack = w->EditOutputImage->text();
  ASSERT_TRUE(QFileInfo::exists(video)) << video.toStdString();
  ASSERT_TRUE(QFileInfo::exists(stack)) << stack.toStdString();
  // The stack's settings stand beside it under the same base name, and their description adds .xml
  // to the full name, as in name.ims.xml.
  const QString stackIms = QFileInfo(stack).path() + "/" + QFileInfo(stack).completeBaseName() + ".ims";
  EXPECT_TRUE(QFileInfo::exists(stackIms));
  EXPECT_TRUE(QFileInfo::exists(stackIms + ".xml"));
  // The whole list is compared, so a run with two outputs must sound exactly one chime.
  EXPECT_EQ(mSounds, QList<int>{int(TProgramSound::kChimes)});
  EXPECT_TRUE(w->ButtonViewOutputVideo->isEnabled());
  w->ViewOutputVideoClick();
  EXPECT_EQ(mPlayed, QStringList{video});
  w->ViewOutputImageClick();
  EXPECT_EQ(mViewed, QStringList{stack});
  // Again, answering No: nothing is replaced, a text and no chime.
  const QByteArray before = Read(video);
  mAnswer = false;
  mSounds.clear();
  // The video, the stack and its settings all exist by now, but the No to the first question,
  // which is about the video, ends the run. Hence one question and not several.
  w->ButtonExecuteClick();
  ASSERT_EQ(mQuestions.size(), 1);
  EXPECT_EQ(mQuestions[0],
            mConfig.GetIDString(_DlgMapComputation05) + video + mConfig.GetIDString(_DlgMapComputation10a));
  EXPECT_EQ(w->RetStr(), FormatText(mConfig.GetIDString(_DlgVideoDeRotationOutputExists), {video}));
  EXPECT_EQ(mErrors, QStringList{w->RetStr()});
  EXPECT_TRUE(mSounds.isEmpty());
  EXPECT_EQ(Read(video), before);
  // Yes replaces.
  mAnswer = true;
  mErrors.clear();
  w->ButtonExecuteClick();
  EXPECT_EQ(w->RetStr(), "");
  EXPECT_EQ(mSounds, QList<int>{int(TProgramSound::kChimes)});
}

// The stack's measurement settings and their XML are replaced only as the
// stack is; the preliminary image's settings are never an output.
TEST_F(VideoWindow, TheStacksMeasurementSettingsAreAskedAboutAndTheSourceIsNeverReplaced) {
  // The capture is stamped, so the times are filled in without typing.
  auto w = Ready();
  w->RadioButtonOutputVideo->setChecked(false);
  w->ButtonExecuteClick();
  ASSERT_EQ(w->RetStr(), "");
  const QString stack = w->EditOutputImage->text();
  const QString ims = QFileInfo(stack).path() + "/" + QFileInfo(stack).completeBaseName() + ".ims";
  // Only the stack goes while its .ims and .xml stay, so the first existing output the run meets
  // is the .ims and the question has to name that file.
  ASSERT_TRUE(QFile::remove(stack));
  const QByteArray before = Read(ims), xml = Read(ims + ".xml");
  ASSERT_FALSE(before.isEmpty());
  mAnswer = false;
  w->ButtonExecuteClick();
  ASSERT_EQ(mQuestions.size(), 1);
  EXPECT_EQ(mQuestions[0],
            mConfig.GetIDString(_DlgMapComputation05) + ims + mConfig.GetIDString(_DlgMapComputation10a));
  EXPECT_EQ(w->RetStr(), FormatText(mConfig.GetIDString(_DlgVideoDeRotationOutputExists), {ims}));
  // A No about the settings also holds back the stack itself, so no image appears without settings
  // that belong to it.
  EXPECT_FALSE(QFileInfo::exists(stack));
  EXPECT_EQ(Read(ims), before);
  EXPECT_EQ(Read(ims + ".xml"), xml);

  // The preliminary image's settings under the stack's date-time name.
  ASSERT_TRUE(QFile::remove(ims));
  ASSERT_TRUE(QFile::copy(Path("preliminary.ims"), ims));
  w->SetImsFile(ims);
  // Choosing other settings must leave the output name alone; otherwise source and output would no
  // longer be the same file and the check below would test nothing.
  ASSERT_EQ(w->EditOutputImage->text(), stack);
  const QByteArray source = Read(ims);
  mQuestions.clear();
  mAnswer = true;
  w->ButtonExecuteClick();
  // The answer is set to Yes and still no question comes: the source check stands before the
  // question, so no answer can lead to the source being overwritten.
  EXPECT_EQ(w->RetStr(), FormatText(mConfig.GetIDString(_DlgVideoDeRotationOutputIsSourceIms), {ims}));
  EXPECT_TRUE(mQuestions.isEmpty());
  EXPECT_EQ(Read(ims), source);
  EXPECT_FALSE(QFileInfo::exists(stack));
}

// Frames that stop fitting on the disc end the run with its message, in the
// window and to a macro: no chime, and the older video stays as it was.
TEST_F(VideoWindow, AFullDiscEndsTheRunWithItsMessageAndTheOlderVideoStays) {
  // The first window only saves the settings file and tells the video's name. Both passes then
  // start from that file, one through the window and one as a macro.
  QString drs, video;
  {
    auto w = Ready();
    w->RadioButtonStackedImage->setChecked(false);
    drs = Path("macro.drs");
    ASSERT_TRUE(w->SaveSettingsFile(drs));
    video = w->EditOutputVideo->text();
  }
  ASSERT_FALSE(video.isEmpty());
  for (const bool macro : {false, true}) {
    // The macro window gets the overwrite flag and the other is answered Yes by the hook, so in
    // both passes the existing video does not stop the run before it writes.
    auto w = macro ? MakeWindow(drs, true) : MakeWindow();
    if (!macro) ASSERT_TRUE(w->LoadSettingsFile(drs));
    QFile old(video);
    // Opening for writing empties the file, so each pass starts from the same older content.
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("older video");
    old.close();
    mErrors.clear();
    mSounds.clear();
    {
      // The disc lives just for the run; the checks below and the older video of the next pass
      // come after its block has ended.
      TFullDisc disc;
      // At 40000 bytes a frame, two frames fit and the third breaks off part-way. The failure thus
      // comes in the middle of writing and not when the file is created.
      ASSERT_TRUE(disc.Set(100000));  // two and a half frames
      bool cancel = false;
      if (macro)
        w->ExecuteMacro(&cancel);
      else
        w->ButtonExecuteClick();
    }
    EXPECT_EQ(w->RetStr(), FormatText(mConfig.GetIDString(_DlgVideoDeRotationVideoNotWritten), {video})) << macro;
    // A macro run shows no message of its own; it hands the text over through RetStr, while the
    // window shows the same text once.
    EXPECT_EQ(mErrors, macro ? QStringList() : QStringList{w->RetStr()});
    EXPECT_TRUE(mSounds.isEmpty());
    EXPECT_EQ(Read(video), QByteArray("older video"));
  }
}

// A folder where the description of the stack's settings goes: the run
// says so, as for the stack and its settings, and ends without a chime.
TEST_F(VideoWindow, ADescriptionThatCannotBeWrittenIsReported) {
  auto w = Ready();
  w->RadioButtonOutputVideo->setChecked(false);
  const QString stack = w->EditOutputImage->text();
  ASSERT_FALSE(stack.isEmpty());
  const QString ims = QFileInfo(stack).path() + "/" + QFileInfo(stack).completeBaseName() + ".ims";
  // A folder with the description's name cannot be opened as a file, so writing it fails while its
  // neighbours can still be written. The call also creates missing parent folders.
  ASSERT_TRUE(QDir().mkpath(ims + ".xml"));
  w->ButtonExecuteClick();
  const QString told = FormatText(mConfig.GetIDString(_DlgImsNotWritten), {ims + ".xml"});
  // The message must name the .xml, not the .ims, so that the user knows which of the files is
  // missing.
  EXPECT_EQ(w->RetStr(), told);
  EXPECT_EQ(mErrors, QStringList{told});
  EXPECT_TRUE(mSounds.isEmpty());
  // The settings are written before their description and stay in place when that fails.
  EXPECT_TRUE(QFileInfo(ims).isFile());
}

// An AVI output in a place that cannot be written (a file stands where its
// folder should be): the run ends with the message naming the video, in the
// window and to a macro, without a chime and without a video.
TEST_F(VideoWindow, AnAviOutputThatCannotBeCreatedEndsTheRunWithItsMessage) {
  // A colour AVI gives an AVI while version-2 SER files are chosen.
  mConfig.mGlobalData6.mWriteSERFilesVersion2 = true;
  const QString avi = Path("capture.avi");
  {
    TAVICreator writer(false);
    writer.SetWidth(kSize);
    writer.SetHeight(kSize);
    writer.SetFPS(10);
    writer.SetFilename(avi);
    TAVICompressOptions options;
    ASSERT_TRUE(writer.CreateAVIFile(options, false));
    TClassConfigImageMeasurement ims(_Jupiter);
    // Four frames drawn one minute apart, from 0 to 3 minutes, which match the start and end typed
    // below.
    for (int i = 0; i < 4; ++i) {
      spotted::DescribeFrame(ims, spotted::kJD2000 + i / 1440.0, kSize / 2.0 - 0.5, kSize / 2.0 - 0.5, kRadius,
                             QString());
      QImage frame(kSize, kSize, QImage::Format_RGB888);
      for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
          // The values have 16 bits and the image 8, so they are divided by 256: 65535 becomes
          // 255. The clamp keeps the result within one byte.
          const int v = std::clamp(int(spotted::FrameValue(ims, x, y)) / 256, 0, 255);
          frame.setPixel(x, y, qRgb(v, v, v));
        }
      ASSERT_TRUE(writer.AddAVIFrame(frame));
    }
    writer.CloseAVIFile(false);
  }
  // An empty file takes the name the output folder would need, so the folder cannot be made and
  // the video cannot be created in it.
  QFile blocked(Path("blocked"));
  ASSERT_TRUE(blocked.open(QIODevice::WriteOnly));
  blocked.close();
  QString drs, video;
  {
    auto w = MakeWindow();
    w->SetVideoFile(avi);
    w->SetImsFile(Ims());
    // The name capture.avi holds no date, so the start and end must be typed.
    w->MaskEditDateFrom->setText(mConfig.GetDatumStrForIntSec(spotted::kJD2000));
    w->MaskEditUTFrom->setText(mConfig.GetUTStrForIntSec(spotted::kJD2000));
    w->MaskEditDateTo->setText(mConfig.GetDatumStrForIntSec(spotted::kJD2000 + 3 / 1440.0));
    w->MaskEditUTTo->setText(mConfig.GetUTStrForIntSec(spotted::kJD2000 + 3 / 1440.0));
    w->EditDestDir->setText(Path("blocked"));
    w->RadioButtonOutputVideo->setChecked(true);
    w->RadioButtonStackedImage->setChecked(false);
    video = w->EditOutputVideo->text();
    ASSERT_TRUE(video.endsWith(".avi")) << video.toStdString();
    drs = Path("macro.drs");
    ASSERT_TRUE(w->SaveSettingsFile(drs));
  }
  for (const bool macro : {false, true}) {
    SCOPED_TRACE(macro);
    // The overwrite flag is set in both passes, so that a question cannot be what ends the run.
    auto w = MakeWindow(macro ? drs : QString(), true);
    if (!macro) ASSERT_TRUE(w->LoadSettingsFile(drs));
    mErrors.clear();
    bool cancel = false;
    if (macro)
      w->ExecuteMacro(&cancel);
    else
      w->ButtonExecuteClick();
    video = w->EditOutputVideo->text();
    // The output must still point into the blocked place after loading; in another folder the run
    // could succeed and the test would show nothing.
    ASSERT_TRUE(video.startsWith(Path("blocked/"))) << video.toStdString();
    EXPECT_EQ(w->RetStr(), FormatText(mConfig.GetIDString(_DlgVideoDeRotationOutputNotCreated), {video}))
        << w->RetStr().toStdString();
    EXPECT_EQ(mErrors, macro ? QStringList() : QStringList{w->RetStr()});
    EXPECT_TRUE(mSounds.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(video));
    EXPECT_TRUE(mPlayed.isEmpty());
  }
}

// The recently used measurement settings show as full paths in the system's
// own spelling, not as they are stored; an entry still takes its file.
TEST_F(VideoWindow, TheRecentMeasurementSettingsShowFullNativePaths) {
  auto w = MakeWindow();
  // The file lies two folders deep, so an entry that showed a shortened path would differ from the
  // full one.
  ASSERT_TRUE(QDir(mDir.path()).mkpath(QStringLiteral("elsewhere/deeper")));
  const QString earlier = Path("elsewhere/deeper/earlier.ims");
  ASSERT_TRUE(QFile::copy(Ims(), earlier));
  w->SetImsFile(earlier);
  // The choice above has put the file into the list. Clearing the edit makes sure that the text
  // found at the end comes from the menu entry.
  w->EditIMSFileName->clear();
  // The entries are made when the menu is about to show, so sending the signal fills the list
  // without opening a menu that would wait for the user.
  emit w->PopupMenuFileList->aboutToShow();
  QList<QAction*> entries;
  for (QAction* a : w->PopupMenuFileList->actions())
    if (!a->isSeparator()) entries << a;
  ASSERT_FALSE(entries.isEmpty());
  EXPECT_EQ(entries[0]->text(), QDir::toNativeSeparators(earlier));
  for (QAction* a : entries) EXPECT_FALSE(a->text().contains(QLatin1Char('\\'))) << a->text().toStdString();
  // Triggering does what a click on the entry does; the edit then holds the path with forward
  // slashes.
  entries[0]->trigger();
  EXPECT_EQ(w->EditIMSFileName->text(), earlier);
}

// The run is stopped from inside its own start hook. Closing the window is refused while it runs,
// and together with the Escape key it brings a single question, so asked ends at 1.
TEST_F(VideoWindow, AStopAsksFirstAndEndsWithATextAndNoChime) {
  auto w = Ready();
  int asked = 0;
  w->mAskYesNo = [&](const QString& t, bool yesIsDefault) {
    ++asked;
    EXPECT_EQ(t, mConfig.GetIDString(_DlgSelection90));
    // No is the default, so an Enter pressed by accident lets the run go on.
    EXPECT_FALSE(yesIsDefault);
    return true;
  };
  w->mOnRunStarted = [&] {
    EXPECT_TRUE(w->IsRunning());
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->EditNumberOfThreads->isEnabled());  // the share stays usable
    EXPECT_FALSE(w->GroupBoxOutput->isEnabled());
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent delivers at once and does not take ownership, so the event may live on the stack
    // and the question has been answered when the call returns.
    QApplication::sendEvent(w.get(), &esc);
  };
  w->ButtonExecuteClick();
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(w->IsRunning());
  EXPECT_FALSE(w->RetStr().isEmpty());
  EXPECT_TRUE(mSounds.isEmpty());
  // A stopped run is reported like a failed one: its text is not empty and is shown once.
  EXPECT_EQ(mErrors, QStringList{w->RetStr()});
}

// The capture is copied to the place where the de-rotated video would be written and is then
// opened from there, so input and output are one file.
TEST_F(VideoWindow, AnOutputThatIsTheInputIsRefused) {
  auto w = Ready();
  w->RadioButtonStackedImage->setChecked(false);
  // The de-rotated video would be named as the input.
  const QString output = w->EditOutputVideo->text();
  ASSERT_TRUE(QFile::copy(Path("capture.ser"), output));
  w->SetVideoFile(output);
  w->EditDestDir->setText(QFileInfo(output).path());
  // The output's name follows the times and not the input's name. The copy has the same stamps, so
  // the name comes out the same, which the test depends on.
  ASSERT_EQ(w->EditOutputVideo->text(), output);
  const QByteArray before = Read(output);
  w->ButtonExecuteClick();
  EXPECT_EQ(w->RetStr(), FormatText(mConfig.GetIDString(_DlgVideoDeRotationOutputIsInput), {output}));
  // The file exists, yet the user is not asked: the comparison with the input comes first, so a
  // Yes cannot destroy the capture.
  EXPECT_TRUE(mQuestions.isEmpty());
  EXPECT_EQ(Read(output), before);
}

// Runs one settings file as a macro several times: with no outputs present, with an older video
// under each of the three answers, with the overwrite flag, and lastly with a file that does not
// exist. Each result is read from RetStr, OutputKept and the cancel flag.
TEST_F(VideoWindow, MacroRunsSayEverythingInTheirText) {
  QString drs;
  {
    auto w = Ready();
    drs = Path("macro.drs");
    ASSERT_TRUE(w->SaveSettingsFile(drs));
  }
  bool cancel = false;
  QString video;
  {
    auto w = MakeWindow(drs, false);
    w->ExecuteMacro(&cancel);
    EXPECT_EQ(w->RetStr(), "");
    video = w->EditOutputVideo->text();
    EXPECT_TRUE(QFileInfo::exists(video));
    // The window does its work without being shown.
    EXPECT_TRUE(w->isHidden());
  }
  {
    // Without the overwrite flag the macro asks as every entry does: No keeps
    // the output and says so, Cancel ends the macro, Yes replaces it.
    const QByteArray before = Read(video);
    const struct {
      TTaliskorButton answer;
      QString said;
      bool kept, cancelled, replaced;
    } cases[] = {
        {tkbNo, FormatText(mConfig.GetIDString(_MacroOutputKeptEntrySkipped), {video}), true, false, false},
        {tkbCancel, QString(), false, true, false},
        {tkbYes, QString(), false, false, true},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(int(c.answer));
      // An older video with known content replaces the result, so that kept and replaced can be
      // told apart by the bytes. The inner block closes the file before the run.
      ASSERT_TRUE(QFile::remove(video));
      {
        QFile older(video);
        ASSERT_TRUE(older.open(QIODevice::WriteOnly));
        older.write("older video");
      }
      bool macroCancel = false;
      // Yes goes on to the stacked image, its measurement and description.
      const size_t questions = c.answer == tkbYes ? 4 : 1;
      frametest::BoxAnswerer boxes;
      // One answer is queued for each expected box. Their number is checked after the run, because
      // No and Cancel must end it at the first question.
      for (size_t i = 0; i < questions; ++i) boxes.ThenClick(c.answer);
      boxes.CloseUnexpected();
      auto w = MakeWindow(drs, false);
      w->ExecuteMacro(&macroCancel);
      ASSERT_EQ(boxes.seen().size(), questions);
      // The first question is about the video, in the same order as in a run from the window.
      EXPECT_TRUE(boxes.seen()[0].text.contains(video));
      EXPECT_EQ(w->RetStr(), c.said);
      EXPECT_EQ(w->OutputKept(), c.kept);
      EXPECT_EQ(macroCancel, c.cancelled);
      EXPECT_EQ(Read(video) == before, c.replaced);
      EXPECT_EQ(Read(video) == QByteArray("older video"), !c.replaced);
    }
    // With the overwrite flag the outputs left by the last case are replaced without a question,
    // as no answers are prepared here.
    auto again = MakeWindow(drs, true);
    again->ExecuteMacro(&cancel);
    EXPECT_EQ(again->RetStr(), "");
  }
  {
    auto w = MakeWindow(Path("missing.drs"));
    w->ExecuteMacro(&cancel);
    EXPECT_EQ(w->RetStr(),
              mConfig.GetIDString(_DlgSelection05) + Path("missing.drs") + mConfig.GetIDString(_DlgSelection06));
  }
  // The questions above came as boxes and not through the window's hooks, so the lists stay empty
  // over all the runs. A macro also plays no chime, even after success.
  EXPECT_TRUE(mQuestions.isEmpty());
  EXPECT_TRUE(mErrors.isEmpty());
  EXPECT_TRUE(mSounds.isEmpty());
}

// With version-2 SER files chosen, a colour video is split into one file per channel. The
// existence check, the view button and the players must all deal with the three files and not with
// one name.
TEST_F(VideoWindow, ASplitColourOutputOpensThreePlayers) {
  mConfig.mGlobalData6.mWriteSERFilesVersion2 = true;
  const QString colour = Path("colour.ser");
  {
    TClassSERFile ser(colour);
    TSER_Header h = MakeSERHeader();
    h.mImageWidth = h.mImageHeight = 16, h.mPixelDepth = 8, h.mColorID = 100;  // RGB
    ASSERT_TRUE(ser.OpenForWrite(h));
    TImageMatrix48 frame(16, 16, TRGBTriple48{20000, 10000, 5000, 65535});
    // The frame has no time, so start and end are typed below. One frame is enough, as the test
    // makes no run.
    ASSERT_TRUE(ser.WriteFrame(&frame, 0, ctALL));
    ASSERT_TRUE(ser.Close());
  }
  auto w = MakeWindow();
  w->SetVideoFile(colour);
  w->EditDestDir->setText(Path("out"));
  w->MaskEditDateFrom->setText(mConfig.GetDatumStrForIntSec(spotted::kJD2000));
  w->MaskEditUTFrom->setText(mConfig.GetUTStrForIntSec(spotted::kJD2000));
  w->MaskEditDateTo->setText(mConfig.GetDatumStrForIntSec(spotted::kJD2000 + 1 / 1440.0));
  w->MaskEditUTTo->setText(mConfig.GetUTStrForIntSec(spotted::kJD2000 + 1 / 1440.0));
  w->RadioButtonOutputVideo->setChecked(true);
  const QStringList files = w->OutputVideoFiles();
  ASSERT_EQ(files.size(), 3);
  EXPECT_TRUE(files[0].endsWith("-red.ser"));
  EXPECT_TRUE(files[1].endsWith("-green.ser"));
  EXPECT_TRUE(files[2].endsWith("-blue.ser"));
  EXPECT_FALSE(w->OutputVideoExists());
  // Empty files will do, since only their existence is looked at and the player is a hook. Each is
  // closed at the end of its pass.
  for (const QString& f : files) {
    QFile file(f);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  // The files were made behind the window's back, so it has to look again before the view button
  // can become usable.
  w->UpdateControls();
  EXPECT_TRUE(w->ButtonViewOutputVideo->isEnabled());
  w->ViewOutputVideoClick();
  // One call for each file, in the order red, green, blue.
  EXPECT_EQ(mPlayed, files);
  // As a Bayer mosaic the video is one file.
  w->CheckSaveVideoWithBayerMosaic->setChecked(true);
  EXPECT_EQ(w->OutputVideoFiles().size(), 1);
}

// ---------------------------------------------------------------- glyphs, size and minimising

TEST_F(VideoWindow, TheRunAndPanelButtonsShowTheirGlyphs) {
  auto w = Ready();
  EXPECT_TRUE(ShowsGlyph(w->ButtonExecute, QStyle::SP_MediaPlay));
  EXPECT_FALSE(ShowsGlyph(w->ButtonExecute, QStyle::SP_DialogCancelButton));
  EXPECT_TRUE(ShowsGlyph(w->ButtonImageCalibration, QStyle::SP_ArrowDown));
  // The arrow shows what the next click does: down while the panel is hidden, up while it is open.
  // The second click must bring the first state back.
  w->ButtonImageCalibrationClick();
  EXPECT_TRUE(ShowsGlyph(w->ButtonImageCalibration, QStyle::SP_ArrowUp));
  EXPECT_FALSE(ShowsGlyph(w->ButtonImageCalibration, QStyle::SP_ArrowDown));
  w->ButtonImageCalibrationClick();
  EXPECT_TRUE(ShowsGlyph(w->ButtonImageCalibration, QStyle::SP_ArrowDown));

  // Proves that the hook was called; without it the expectations inside could be skipped
  // unnoticed.
  bool checked = false;
  w->mAskYesNo = [](const QString&, bool) { return true; };
  w->mOnRunStarted = [&] {
    checked = true;
    EXPECT_TRUE(ShowsGlyph(w->ButtonExecute, QStyle::SP_DialogCancelButton));
    EXPECT_EQ(w->ButtonExecute->text(), mConfig.GetIDString(_DlgConverting_22));
    // The same button starts and stops. Pressed during a run it does not start a second one but
    // leads to the question, which is answered Yes here.
    w->ButtonExecuteClick();  // stop
  };
  w->ButtonExecuteClick();
  EXPECT_TRUE(checked);
  EXPECT_FALSE(w->IsRunning());
  EXPECT_TRUE(ShowsGlyph(w->ButtonExecute, QStyle::SP_MediaPlay));
}

// Opening the panel must add its height to the window and not take it from the other groups, and
// closing it must give exactly the first height back.
TEST_F(VideoWindow, TheCalibrationPanelMakesTheWindowTallerAndShorterByItsHeight) {
  auto w = MakeWindow();
  ASSERT_FALSE(w->IsCalibrationPanelShown());
  w->show();
  // Showing and laying out may need several turns of the event loop, so sizes are waited for and
  // not read at once.
  ASSERT_TRUE(testutil::WaitFor([&] { return w->isVisible(); }));
  const int hiddenMinimum = w->minimumHeight();
  const int height = w->height();
  // The window opens at its least size.
  EXPECT_EQ(height, hiddenMinimum);
  // Kept to show that the output group is neither squeezed nor stretched when the panel comes and
  // goes.
  const int output = w->GroupBoxOutput->height();

  w->ButtonImageCalibrationClick();
  ASSERT_TRUE(testutil::WaitFor([&] { return w->PanelCalibration->isVisible() && w->PanelCalibration->height() > 0; }));
  EXPECT_GT(w->minimumHeight(), hiddenMinimum);
  EXPECT_TRUE(testutil::WaitFor([&] {
    // The layout gains the panel and one gap, so the window grows by the panel's height plus one
    // spacing.
    return w->height() == height + w->PanelCalibration->height() + w->layout()->spacing() &&
           w->GroupBoxOutput->height() == output;
  })) << w->height()
      << " " << w->PanelCalibration->height() << " " << w->GroupBoxOutput->height();

  w->ButtonImageCalibrationClick();
  EXPECT_EQ(w->minimumHeight(), hiddenMinimum);
  EXPECT_TRUE(testutil::WaitFor([&] { return w->height() == height && w->GroupBoxOutput->height() == output; }))
      << w->height() << " " << w->GroupBoxOutput->height();
}

// A minimised window that kept its least size could not shrink to its small form. Under the dark
// style the limits go to zero and come back on restoring; under the Windows style they stay, and
// the middle case repeats the dark style inside a child area.
TEST_F(VideoWindow, AMinimisedWindowDropsItsLimitsUnderTheProgramsStylesAndGetsThemBack) {
  struct Case {
    QString style;
    bool inChildArea;
    bool dropped;
  } cases[] = {
      {platform::kStyleTaliskorDark, false, true},
      {platform::kStyleTaliskorDark, true, true},
      {platform::kStyleWindows, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style.toStdString() + (c.inChildArea ? " in the child area" : " on its own"));
    ASSERT_TRUE(platform::TrySetStyle(c.style));
    QMdiArea area;
    auto w = MakeWindow();
    // The widget that is minimised: the window itself, or in a child area the subwindow around it.
    QWidget* frame = w.get();
    if (c.inChildArea) {
      area.resize(1600, 1400);
      area.show();
      // The subwindow becomes the parent of the window, which the unique_ptr still owns as well;
      // the end of the loop has to undo this.
      frame = area.addSubWindow(w.get());
    }
    frame->show();
    ASSERT_TRUE(testutil::WaitFor([&] { return w->isVisible(); }));
    const QSize limits = w->minimumSize();
    // Limits of zero would make dropped and kept look the same in the checks below.
    EXPECT_GT(limits.height(), 0);
    EXPECT_GT(limits.width(), 0);

    frame->showMinimized();
    ASSERT_TRUE(frame->isMinimized());
    EXPECT_EQ(w->minimumSize(), c.dropped ? QSize(0, 0) : limits);
    if (c.dropped && c.inChildArea) {
      EXPECT_EQ(frame->minimumSize(), QSize(0, 0));
    }

    frame->showNormal();
    EXPECT_FALSE(frame->isMinimized());
    EXPECT_EQ(w->minimumSize(), limits);
    if (c.inChildArea) {
      // Takes the window out of its frame before the frame is deleted. Otherwise the frame would
      // delete its child and the unique_ptr would delete it a second time.
      area.removeSubWindow(w.get());
      delete frame;
    }
  }
  // The style applies to the whole program, so it is set back for the tests that follow.
  platform::TrySetStyle(platform::kStyleWindows);
}

// Takes the window at its smallest and compares the width of each date and time edit with the
// width of its text.
TEST_F(VideoWindow, AtItsLeastWidthTheDateAndTimeEditsShowTheirWholeText) {
  auto w = Ready();
  w->show();
  ASSERT_TRUE(testutil::WaitFor([&] { return w->isVisible(); }));
  w->resize(w->minimumSize());
  for (QLineEdit* e : {w->MaskEditDateFrom, w->MaskEditUTFrom, w->MaskEditDateTo, w->MaskEditUTTo,
                       w->MaskEditRefDateOutputVideo, w->MaskEditRefTimeOutputVideo}) {
    SCOPED_TRACE(e->text().toStdString());
    // An empty text has no width, so the comparisons below would hold without saying anything.
    ASSERT_FALSE(e->text().trimmed().isEmpty());
    // Measured in the edit's own font, so the test follows whatever font the system gives.
    const int text = e->fontMetrics().horizontalAdvance(e->text());
    // However the layout shares out a narrow window, the edit keeps this room.
    EXPECT_GT(e->minimumWidth(), text);
    EXPECT_TRUE(testutil::WaitFor([&] { return e->width() >= e->minimumWidth(); }));
    EXPECT_GT(e->width(), text);
  }
}
