/*
 * Runs a batch that gives each dated image of a planet its own settings file, carrying the outline
 * frame of a template over to the disc found there. The fixture renders pictures whose true frames
 * are known, so the stored centres can be checked against them. A batch works in two stages: Run
 * goes through the images and queues results, then TakeResult and Write turn these into files and
 * ask a callback about existing ones. The first tests do both stages on one thread. The last three
 * bind the batch to a window, where a worker computes while the window's thread writes, asks and
 * reports.
 */
#include <gtest/gtest.h>

#include "astro/ephemeris_engine.h"
#include "astro/ephemeris_parameter.h"
#include "base/paths.h"
#include "exif_fixture.h"
#include "base/mru_list.h"
#include "base/text_format.h"
#include "base/ui/sound_player.h"
#include "frame_test_util.h"
#include "measurement_window_fixture.h"
#include "base/ui/file_dialog.h"
#include "base/ui/message_box.h"
#include "measurement/batch_ims.h"
#include "measurement/ui/batch_ims_run.h"
#include "settings/config.h"
#include "numerics/julian_date.h"
#include "platform/program_version.h"
#include "rendered_body.h"
#include "test_util.h"

#include <QApplication>
#include <QBuffer>
#include <QProgressBar>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <numbers>
#include <thread>

namespace {

constexpr double kLon = 15, kLat = 50;

// The minutes carry the fraction, so JD(21, 37.4) is 21:37:24, which a file name with tenths of a
// minute states exactly as 2137.4.
double JD(int h, double min) { return DateTimeToJD(2021, 8, 14, h, min, false); }

// Jupiter as the renderer draws it at jd, moved by (dx, dy) inside a larger
// dark picture; the frame is that of the moved disc.
QImage RenderedJupiter(double jd, int dx, int dy, TPlanetImageFrame& frame) {
  auto ephem = TClassEphem::CreateNew(_Jupiter, _PlanetEarth);
  ephem->SetParameter(_Jupiter, jd, kLon, kLat, _PlanetEarth);
  QImage disc(240, 200, QImage::Format_BGR888);
  // ASSERT_TRUE needs a function returning void, so a failed rendering is only recorded here and a
  // picture is still returned.
  EXPECT_TRUE(testutil::RenderTexturedBody(*ephem, _Jupiter, QStringLiteral("Jupiter"), _goCelestialBody, disc, frame));
  QImage picture(400, 320, QImage::Format_BGR888);
  picture.fill(Qt::black);
  // The painter is a temporary and ends with this statement, so nothing is still painting on the
  // picture when it is returned.
  QPainter(&picture).drawImage(dx, dy, disc);
  // The frame came back in coordinates of the small picture: a centre at (120, 100) there lies at
  // (180, 150) after a move by (60, 50).
  frame.mX0 += dx;
  frame.mY0 += dy;
  return picture;
}

QByteArray JpegWithExifTime(const QImage& picture, const QByteArray& date, int h, int m, int s) {
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "JPG", 95);
  using namespace testutil;
  // The time goes in as three whole-number rationals with denominator 1, the date as separate
  // text.
  const auto hms = std::vector<std::pair<uint32_t, uint32_t>>{{uint32_t(h), 1}, {uint32_t(m), 1}, {uint32_t(s), 1}};
  return InsertExifSegment(jpeg, ExifBlock({ExifRationals(0x07, hms), ExifAscii(0x1D, date)}));
}

class BatchIMS : public ::testing::Test {
 protected:
  // Three pictures minutes apart: the template at 21:30, a PNG dated by its name at 21:37.4, and a
  // JPEG at 21:45 whose name holds no date. Each disc sits at another offset, so a frame merely
  // copied from the template misses by far more than the one pixel the tests allow: from (60, 50)
  // to (100, 20) is 40 across and 30 up.
  void SetUp() override {
    TPlanetImageFrame frame;
    const QImage t = RenderedJupiter(JD(21, 30), 60, 50, frame);
    mTemplateFile = mDir.file(QStringLiteral("2021-08-14-2130.0-ABC-R.png"));
    ASSERT_TRUE(t.save(mTemplateFile));
    mTemplate.mData.mJD = JD(21, 30);
    mTemplate.mData.mGLongDeg = kLon, mTemplate.mData.mGLatDeg = kLat;
    // The template gets the renderer's exact frame, so any error in the results comes from the
    // batch and not from a badly placed template.
    mTemplate.mData.mUmrandung_xOrg = frame.mX0, mTemplate.mData.mUmrandung_yOrg = frame.mY0;
    mTemplate.mData.mUmrandung_rOrg = frame.mRadius;
    mTemplate.mData.mUmrandung_RotWinkelInRad = frame.mRotationRad;
    mTemplate.mImageFileNameRelative_WIDE = AbsoluteToRelativePath(mTemplateFile);
    mTemplate.mData2.mShadingMasz = 1;

    mImage = mDir.file(QStringLiteral("2021-08-14-2137.4-ABC-R.png"));
    ASSERT_TRUE(RenderedJupiter(JD(21, 37.4), 100, 20, mImageFrame).save(mImage));
    mJpeg = mDir.file(QStringLiteral("capture.jpg"));
    ASSERT_TRUE(mDir.write(QStringLiteral("capture.jpg"),
                           JpegWithExifTime(RenderedJupiter(JD(21, 45), 20, 90, mJpegFrame), "2021:08:14", 21, 45, 0)));
  }

  std::unique_ptr<TClassConfigImageMeasurement> ReadIms(const QString& name) {
    // The object is returned even when loading fails; the failure is recorded with the file's
    // name, and later checks then see unloaded values.
    auto s = std::make_unique<TClassConfigImageMeasurement>(_Jupiter);
    EXPECT_TRUE(s->LoadData(mDir.file(name))) << name.toStdString();
    return s;
  }

  // Runs the batch on this thread; every existing file is answered with answer.
  void RunBatch(TBatchCreateIMS& batch, TBatchCreateIMS::TAnswer answer = TBatchCreateIMS::_No) {
    // Run returns before the first result is taken, so here false from TakeResult means that
    // nothing is left. Beside a running worker it can also mean that no result is ready yet.
    TProgress progress;
    batch.Run(progress);
    TCreateIMSResult r;
    while (batch.TakeResult(r))
      batch.Write(r, [&](const QString& file) {
        // The names collect over all runs of one test, so a test with two runs has to clear the
        // list in between.
        mAsked << QFileInfo(file).fileName();
        return answer;
      });
  }

  testutil::TempFolder mDir;
  TClassConfigImageMeasurement mTemplate{_Jupiter};
  QString mTemplateFile, mImage, mJpeg;
  // The true frames in coordinates of the full pictures, the values that the settings files are
  // measured against.
  TPlanetImageFrame mImageFrame, mJpegFrame;
  QStringList mAsked;
};

}  // namespace

// Observer and info are joined by hyphens and an empty part takes its hyphen with it, while a name
// kept from an EXIF-dated image follows an underscore. Rounding to tenths carries into the date:
// 23:59.96 becomes 0000.0 of the 15th, not 2360.0 of the 14th.
TEST(BatchIMSNames, BaseNames) {
  struct Case {
    double jd;
    const char *observer, *info, *exif, *expected;
  } cases[] = {
      {JD(21, 37.4), "", "", "", "2021-08-14-2137.4"},
      {JD(21, 37.4), "ABC", "R", "", "2021-08-14-2137.4-ABC-R"},
      {JD(21, 37.4), "", "IR", "", "2021-08-14-2137.4-IR"},
      {JD(23, 59.96), "", "", "img_01", "2021-08-15-0000.0_img_01"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IMSBaseName(c.jd, c.observer, c.info, c.exif), QString::fromLatin1(c.expected));
  }
}

TEST_F(BatchIMS, WritesSettingsBesideEachImageWithTheFrameOnTheDisc) {
  TBatchCreateIMS batch(mTemplate, {mTemplateFile, mImage, mJpeg});
  RunBatch(batch);
  // The template is among the three selected files but gets no settings, so three selected make
  // two created.
  EXPECT_EQ(batch.CreatedCount(), 2);
  EXPECT_EQ(batch.SelectedCount(), 3);
  EXPECT_TRUE(mAsked.isEmpty());
  // None for the template.
  EXPECT_FALSE(QFileInfo::exists(mDir.file(QStringLiteral("2021-08-14-2130.0-ABC-R.ims"))));

  auto s = ReadIms(QStringLiteral("2021-08-14-2137.4-ABC-R.ims"));
  EXPECT_TRUE(QFileInfo::exists(mDir.file(QStringLiteral("2021-08-14-2137.4-ABC-R.ims.xml"))));
  // The centre is located in the picture and so may be off by up to a pixel; the streamed offset
  // helps to tell why a check failed.
  EXPECT_NEAR(s->mData.mUmrandung_xOrg, mImageFrame.mX0, 1.0) << batch.TemplateData().mXOfs;
  EXPECT_NEAR(s->mData.mUmrandung_yOrg, mImageFrame.mY0, 1.0)
      << batch.TemplateData().mYOfs << " n " << batch.TemplateData().mNumberOfSurfacePixel;
  // A millionth of a day is about 0.09 seconds, far finer than the 6 seconds of the name's last
  // digit.
  EXPECT_NEAR(s->mData.mJD, JD(21, 37.4), 1e-6);
  EXPECT_EQ(s->mBeobachter_WIDE, QStringLiteral("ABC"));
  EXPECT_EQ(s->mBildInfo_WIDE, QStringLiteral("R"));
  EXPECT_EQ(RelativeToAbsolutePath(s->mImageFileNameRelative_WIDE), mImage);
  // Radius and rotation are compared exactly, because they are taken over from the template and
  // not measured again.
  EXPECT_EQ(s->mData.mUmrandung_rOrg, mTemplate.mData.mUmrandung_rOrg);
  EXPECT_EQ(s->mData.mUmrandung_RotWinkelInRad, mTemplate.mData.mUmrandung_RotWinkelInRad);

  // The dateless JPEG takes its EXIF time and keeps its own name.
  auto e = ReadIms(QStringLiteral("2021-08-14-2145.0_capture.ims"));
  EXPECT_TRUE(QFileInfo::exists(mDir.file(QStringLiteral("2021-08-14-2145.0_capture.ims.xml"))));
  EXPECT_NEAR(e->mData.mUmrandung_xOrg, mJpegFrame.mX0, 1.0);
  EXPECT_NEAR(e->mData.mUmrandung_yOrg, mJpegFrame.mY0, 1.0);
  // The observer comes from the image's own name, and capture.jpg has none; the template's is not
  // filled in.
  EXPECT_TRUE(e->mBeobachter_WIDE.isEmpty());
}

TEST_F(BatchIMS, AltAzimuthFrameTurnsWithTheFieldParallacticDoesNot) {
  const auto hposw = [](double jd) {
    // The ephemeris object is a temporary that lives to the end of the statement, long enough to
    // read the angle and turn it into radians.
    return TClassEphem(_Jupiter, jd, kLon, kLat, _PlanetEarth, false).mParameter->mHposwDeg * std::numbers::pi / 180;
  };
  const double turn = hposw(JD(21, 37.4)) - hposw(JD(21, 30));
  // Without a noticeable turn in these 7.4 minutes both mounts would give the same frame and the
  // test would prove nothing. The limit of 0.005 radians is about 0.3 degrees, far above the
  // tolerance of 1e-9 below.
  ASSERT_GT(std::fabs(turn), 0.005);
  for (TTelescopeMount mount : {_Parallactic, _AltAzimuth}) {
    mTemplate.mData7.mTelescopeMount = mount;
    TBatchCreateIMS batch(mTemplate, {mImage});
    // The second mount finds the file written for the first. With the default answer No it would
    // stay, and the check would read the old rotation.
    RunBatch(batch, TBatchCreateIMS::_Yes);
    auto s = ReadIms(QStringLiteral("2021-08-14-2137.4-ABC-R.ims"));
    const double expected = mTemplate.mData.mUmrandung_RotWinkelInRad + (mount == _AltAzimuth ? turn : 0.0);
    EXPECT_NEAR(s->mData.mUmrandung_RotWinkelInRad, expected, 1e-9) << int(mount);
  }
}

TEST_F(BatchIMS, ExistingFilesAskedSameNameOfTheRunNeverOverwritten) {
  const QString target = mDir.file(QStringLiteral("2021-08-14-2137.4-ABC-R.ims"));
  ASSERT_TRUE(mDir.write(QStringLiteral("2021-08-14-2137.4-ABC-R.ims"), "earlier"));
  // A second image of the same minute and tenth maps to the same name.
  const QString twin = mDir.file(QStringLiteral("2021-08-14-2137.4-ABC-R.bmp"));
  // Qt picks the format from the suffix, so the same picture becomes a BMP whose base name equals
  // that of the PNG.
  ASSERT_TRUE(QImage(mImage).save(twin));
  {
    TBatchCreateIMS batch(mTemplate, {mImage, twin});
    RunBatch(batch, TBatchCreateIMS::_No);
    EXPECT_EQ(batch.CreatedCount(), 0);
    EXPECT_EQ(mDir.read(QStringLiteral("2021-08-14-2137.4-ABC-R.ims")), QByteArray("earlier"));
    // Nothing was written, so the name is not yet the run's own and the second image meets the
    // same old file: the target is listed twice.
    EXPECT_EQ(batch.Kept(), QStringList({target, target}));
  }
  mAsked.clear();
  {
    TBatchCreateIMS batch(mTemplate, {mImage, twin});
    RunBatch(batch, TBatchCreateIMS::_Yes);
    EXPECT_EQ(batch.CreatedCount(), 1);
    EXPECT_EQ(mAsked.size(), 1);  // the run's own file is never offered for replacing
    // NameTaken lists the image that lost its name, whereas Kept lists the settings file that
    // stayed.
    EXPECT_EQ(batch.NameTaken(), QStringList({twin}));
    auto s = ReadIms(QStringLiteral("2021-08-14-2137.4-ABC-R.ims"));
    // The first image in the selection wins the name, so the file must point to it and not to its
    // twin.
    EXPECT_EQ(RelativeToAbsolutePath(s->mImageFileNameRelative_WIDE), mImage);
  }
}

TEST_F(BatchIMS, YesToAllAsksOnce) {
  ASSERT_TRUE(mDir.write(QStringLiteral("2021-08-14-2137.4-ABC-R.ims"), "earlier"));
  ASSERT_TRUE(mDir.write(QStringLiteral("2021-08-14-2145.0_capture.ims"), "earlier"));
  TBatchCreateIMS batch(mTemplate, {mImage, mJpeg});
  RunBatch(batch, TBatchCreateIMS::_YesToAll);
  // The callback would give the same answer every time, so a single question shows that the batch
  // itself remembers it for the second file.
  EXPECT_EQ(mAsked.size(), 1);
  EXPECT_EQ(batch.CreatedCount(), 2);
}

TEST_F(BatchIMS, ImagesWithoutDateOrDiscArePassedOver) {
  const QString dateless = mDir.file(QStringLiteral("nodate.png"));
  // It shows the same disc as mImage, so only the missing date can rule it out.
  ASSERT_TRUE(QImage(mImage).save(dateless));
  // This name holds a date, which leaves the missing disc as the only reason to pass the image
  // over.
  const QString dark = mDir.file(QStringLiteral("2021-08-14-2140.0.png"));
  QImage black(100, 80, QImage::Format_BGR888);
  black.fill(Qt::black);
  ASSERT_TRUE(black.save(dark));
  const QString broken = mDir.file(QStringLiteral("2021-08-14-2141.0.png"));
  ASSERT_TRUE(mDir.write(QStringLiteral("2021-08-14-2141.0.png"), "not a picture"));
  // The good image stands last, so its settings file also proves that the run goes on after three
  // failures.
  TBatchCreateIMS batch(mTemplate, {dateless, dark, broken, mImage});
  RunBatch(batch);
  EXPECT_EQ(batch.CreatedCount(), 1);
  EXPECT_EQ(batch.PassedOver(), QStringList({dateless, dark, broken}));
}

TEST_F(BatchIMS, StopEndsBeforeTheNextImage) {
  {
    TBatchCreateIMS batch(mTemplate, {mImage, mJpeg});
    TProgress progress;
    // A stop asked for before the start is honoured too: Run returns without queuing a single
    // result.
    progress.RequestStop();
    batch.Run(progress);
    TCreateIMSResult r;
    EXPECT_FALSE(batch.TakeResult(r));
  }
  QStringList files;
  for (int i = 0; i < 8; ++i) {
    // Copies of one picture named 2150.0 to 2150.7, so each image has a time of its own.
    const QString f = mDir.file(QStringLiteral("2021-08-14-2150.%1.png").arg(i));
    ASSERT_TRUE(QFile::copy(mImage, f));
    files << f;
  }
  TBatchCreateIMS batch(mTemplate, files);
  TProgress progress;
  // Run fills the queue on the worker while this thread empties it and reads the progress, so
  // these calls have to work across threads.
  std::thread worker([&] { batch.Run(progress); });
  TCreateIMSResult r;
  int taken = 0;
  ASSERT_TRUE(testutil::WaitFor([&] { return batch.TakeResult(r); }, 60000));
  ++taken;
  progress.RequestStop();
  // Read after the request, so the steps counted from here on are those made although a stop was
  // already asked for.
  const int64_t visited = progress.Position() - 1;  // the template counts one step
  // Joining before the rest is taken means that no result can arrive after the final count.
  worker.join();
  while (batch.TakeResult(r)) ++taken;
  // Only the image in work when Stop came may still finish.
  EXPECT_LE(taken, visited + 2);
  // If Position read 3, that was the template and two images, so visited is 2. The image in work
  // may add one step, giving 4, which is visited + 2.
  EXPECT_LE(progress.Position(), visited + 2);
}

// The run bound to a window: its bar, the status line, the result box.
TEST_F(BatchIMS, WindowRunWritesOnTheWindowThreadAndShowsTheResult) {
  frametest::ProgramFolder program;
  // Stored relative to the program folder in use now.
  mTemplate.mImageFileNameRelative_WIDE = AbsoluteToRelativePath(mTemplateFile);
  TClassConfig config(false, false);
  QWidget window;
  auto* bar = new QProgressBar(&window);
  bar->setVisible(false);
  window.show();
  QStringList status;
  // Declared after the window, the bar and the configuration it works with, so it is destroyed
  // before them.
  TBatchIMSRun run(&window, config, bar, [&](const QString& s) { status << s; });
  int chimes = 0;
  SetProgramSoundHook([&](TProgramSound s) { chimes += s == TProgramSound::kChimes; });
  frametest::BoxAnswerer boxes;
  // The answer is laid ready before the start, because the result box opens while the test is
  // waiting further down.
  boxes.ThenClick(tkbOK);
  bool finished = false;
  run.mFinished = [&] { finished = true; };
  const QString dateless = mDir.file(QStringLiteral("nodate.png"));
  ASSERT_TRUE(QImage(mImage).save(dateless));
  // A folder where the description of the new settings goes: named in the result.
  const QString written = mDir.file(QStringLiteral("2021-08-14-2137.4-ABC-R.ims"));
  // A file cannot be created where a folder has its name, so the description fails while the
  // settings file itself is still written and counted.
  ASSERT_TRUE(QDir().mkpath(written + ".xml"));
  ASSERT_TRUE(run.Start(mTemplate, {mTemplateFile, mImage, dateless}));
  EXPECT_TRUE(bar->isVisible());
  EXPECT_TRUE(window.isEnabled());
  EXPECT_FALSE(run.Start(mTemplate, {mImage}));  // one run at a time
  ASSERT_TRUE(testutil::WaitFor([&] { return finished; }, 60000));
  SetProgramSoundHook(nullptr);
  EXPECT_FALSE(bar->isVisible());
  EXPECT_EQ(chimes, 1);
  ASSERT_EQ(boxes.seen().size(), 1u);
  // One file created out of three selected; the template counts among the three.
  EXPECT_TRUE(boxes.seen()[0].text.startsWith(FormatText(config.GetIDString(_DlgMeasurementButtonBatchCreateIMSResult),
                                                         {QStringLiteral("1"), QStringLiteral("3")})))
      << boxes.seen()[0].text.toStdString();
  EXPECT_TRUE(boxes.seen()[0].text.contains(QStringLiteral("nodate.png")));
  EXPECT_TRUE(boxes.seen()[0].text.contains(
      FormatText(config.GetIDString(_DlgImsNotWritten), {QDir::toNativeSeparators(written + ".xml")})))
      << boxes.seen()[0].text.toStdString();
  ASSERT_FALSE(status.isEmpty());
  EXPECT_TRUE(status.back().isEmpty());  // the status line gets its text back
  EXPECT_TRUE(QFileInfo::exists(written));
  EXPECT_TRUE(config.Data(_Jupiter).mImageMeasurementConfigMRUList->mMRUFiles.contains(QFileInfo(written).fileName()));
}

TEST_F(BatchIMS, WindowRunStoppedShowsNothing) {
  frametest::ProgramFolder program;
  TClassConfig config(false, false);
  QWidget window;
  // Neither a bar nor a status callback is given, so the run has to manage without both.
  TBatchIMSRun run(&window, config, nullptr, {});
  bool finished = false;
  run.mFinished = [&] { finished = true; };
  QStringList files;
  for (int i = 0; i < 6; ++i) {
    const QString f = mDir.file(QStringLiteral("2021-08-14-2150.%1.png").arg(i));
    ASSERT_TRUE(QFile::copy(mImage, f));
    files << f;
  }
  ASSERT_TRUE(run.Start(mTemplate, files));
  run.Stop();
  // A stopped run still reports its end through mFinished; only the box and the files are left
  // out.
  ASSERT_TRUE(testutil::WaitFor([&] { return finished; }, 60000));
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(run.Batch()->CreatedCount(), 0);
}

// Started from the measurement window as the user starts it: the settings it
// writes reach the program's list of recent settings, and the result comes
// once, after the last question about an existing file.
TEST_F(BatchIMS, FromTheWindowTheRecentListGetsTheFilesAndTheResultFollowsTheLastQuestion) {
  meastest::CommandWindow w;
  const QString first = QStringLiteral("2021-08-14-2137.4-ABC-R.ims");
  const QString second = QStringLiteral("2021-08-14-2145.0_capture.ims");
  // Both targets exist beforehand, so the run has to ask twice before it can report.
  ASSERT_TRUE(mDir.write(first, "earlier"));
  ASSERT_TRUE(mDir.write(second, "earlier"));
  // An image that is a pipe holds the worker in its read until the test lets
  // it go: the run is still going while the first question is open.
  const QByteArray held = QFile::encodeName(mDir.file(QStringLiteral("2021-08-14-2140.0-ABC-R.png")));
  ASSERT_EQ(mkfifo(held.constData(), 0600), 0);
  // Opening the writing end without blocking succeeds only once the worker has the pipe open for
  // reading. Closing it at once gives that reader an end of file, so the image turns out empty and
  // is passed over.
  const auto letGo = [&held] {
    const int fd = open(held.constData(), O_WRONLY | O_NONBLOCK);  // fails while no one reads
    if (fd >= 0) close(fd);
  };
  SetFileDialogHook([&](TFileDialogRequest& r) {
    // The order matters: the first image brings up the question while the worker is held at the
    // second, and the third is still to come.
    r.mFiles = QStringList{mImage, QFile::decodeName(held), mJpeg};
    return true;
  });
  const auto answer = [](TDialogMessageBox* box) {
    // Yes is looked for before OK, so a question is answered with Yes and a box offering only OK
    // is closed. Hidden buttons are skipped.
    for (TTaliskorButton kind : {tkbYes, tkbOK})
      for (int i = 0; i < 4; ++i)
        if (box->ButtonKind(i) == kind && !box->Button(i)->isHidden()) return box->Button(i)->click();
  };
  // The first question is answered only once the run has ended, so the end
  // arrives while that question is open; a box that comes meanwhile is noted
  // and closed.
  frametest::BoxAnswerer boxes;
  bool heldWhileAsked = false, boxWhileAsked = false;
  boxes.Then([&](TDialogMessageBox& question) {
    heldWhileAsked = w.window->BatchRun()->Running();
    // Another box would open on top of the question and wait for an answer of its own, so a timer
    // looks for one every 5 milliseconds.
    QTimer other;
    QObject::connect(&other, &QTimer::timeout, [&] {
      auto* box = qobject_cast<TDialogMessageBox*>(QApplication::activeModalWidget());
      // The question itself is the usual modal widget here; anything else that is visible has come
      // too early.
      if (!box || box == &question || !box->isVisible()) return;
      boxWhileAsked = true;
      answer(box);
    });
    other.start(5);
    EXPECT_TRUE(testutil::WaitFor(
        [&] {
          // Repeated on each poll, since the worker may not have reached the pipe yet and a single
          // attempt could fail.
          letGo();
          return !w.window->BatchRun()->Running();
        },
        60000));
    // Only now, with the run over, is the question closed; the second question and the result have
    // to follow it.
    answer(&question);
  });
  boxes.Then([&](TDialogMessageBox& box) { answer(&box); });
  boxes.Then([&](TDialogMessageBox& box) { answer(&box); });
  w.window->CmdBatchCreateIMSClick();
  // A box that came too early also ends the wait, as the three planned answers might then never be
  // used up.
  const bool ended =
      testutil::WaitFor([&] { return (boxes.done() || boxWhileAsked) && !w.window->BatchRun()->Running(); }, 60000);
  SetFileDialogHook(nullptr);
  if (!ended) {  // never leave the worker in its read
    testutil::WaitFor([&] {
      letGo();
      return !w.window->BatchRun()->Running();
    });
  }
  // Checked only after the worker has been let go, so a failure does not leave the test with a
  // thread stuck in its read.
  ASSERT_TRUE(ended);
  EXPECT_TRUE(heldWhileAsked) << "the run had ended before the first question";
  EXPECT_FALSE(boxWhileAsked) << "the result came while a question was still open";
  ASSERT_EQ(boxes.seen().size(), 3u);
  // Two created of three selected: the held image counts as selected but yields no settings.
  const QString result = FormatText(w.global.GetIDString(_DlgMeasurementButtonBatchCreateIMSResult),
                                    {QStringLiteral("2"), QStringLiteral("3")});
  EXPECT_TRUE(boxes.seen()[1].text.contains(second)) << boxes.seen()[1].text.toStdString();
  EXPECT_TRUE(boxes.seen()[2].text.startsWith(result)) << boxes.seen()[2].text.toStdString();
  EXPECT_TRUE(boxes.seen()[2].text.contains(QStringLiteral("2021-08-14-2140.0-ABC-R.png")))
      << "the held image is passed over";
  const QString& recent = w.global.Data(_Jupiter).mImageMeasurementConfigMRUList->mMRUFiles;
  EXPECT_TRUE(recent.contains(first)) << recent.toStdString();
  EXPECT_TRUE(recent.contains(second)) << recent.toStdString();
  // The description beside each settings file names the program's version.
  EXPECT_TRUE(mDir.read(first + QStringLiteral(".xml"))
                  .contains("<Taliskor Version=\"" + platform::ProgramVersionText().toLatin1() + "\">"));
}
