// The video de-rotation: a SER of a turning Jupiter with a spot into a
// de-rotated SER stamped with the reference time and a stack, frames
// written in order whatever the thread count and its changes, the refusals
// that leave every file as it was, a stop after a group or among running
// workers, and the alignment on the first frame with the planet.

#include "fingerprint.h"
#include "frame_test_util.h"
#include "full_disc.h"
#include "spotted_jupiter.h"

#include "base/paths.h"
#include "base/progress.h"
#include "base/safe_file.h"
#include "base/text_format.h"
#include "derotation/derotation_of_video_streams.h"
#include "imaging/avi_reader.h"
#include "imaging/avi_writer.h"
#include "imaging/image_matrix48.h"
#include "imaging/ser_file.h"
#include "numerics/angles.h"
#include "records/config_image_measurement.h"
#include "settings/config.h"
#include "settings/config_derotation_of_video_streams.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace {

using spotted::kJD2000;
constexpr int kSize = 200;
constexpr double kRadius = 60;

QByteArray Bytes(const QString& name) {
  QFile f(name);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A SER of Jupiter over ten minutes with its preliminary ".ims", named in
// the video settings.
class TVideoFixture {
 public:
  explicit TVideoFixture(int planet = _Jupiter) : mPlanet(planet) {
    mConfig.mGlobalData.mApplicationPlanet = TPlanet(planet);
    mConfig.SetDataPath(mDir.path());
    S().ResetData();
    S().mData.mSourceVideoFromJD = kJD2000;
    S().mData.mSourceVideoToJD = kJD2000 + 10 / 1440.0;
    S().mData.mDeRotationOutputType = _drStackedImage_and_Video;
    S().mData.mReferenceSystem = 2;
    S().mData2.mImageFileType = _itPNG;
    S().mDestinationDirRelativ_WIDE = ToStoredPath(mDir.path() + QStringLiteral("/out"));
    QDir(mDir.path()).mkpath(QStringLiteral("out"));
  }
  TClassConfig& Config() { return mConfig; }
  TClassConfigDeRotationOfVideoStreams& S() { return *mConfig.Data(mPlanet).mDeRotationOfVideoStreamsConfig; }
  QString Path(const QString& name) const { return mDir.path() + QLatin1Char('/') + name; }

  // frames frames at even steps over the span; frames before `firstLit` show
  // only sky, every other frame carries its number in its top-left pixel.
  // In colour green is 3/4 and blue 1/2 of red.
  void Write(int frames, const QString& name = QStringLiteral("capture.ser"), int firstLit = 0, bool colour = false) {
    const QString file = name.startsWith(QLatin1Char('/')) ? name : Path(name);
    TClassSERFile ser(file);
    TSER_Header h = MakeSERHeader();
    h.mImageWidth = h.mImageHeight = kSize, h.mPixelDepth = 8, h.mColorID = colour ? 100 : 0;
    ASSERT_TRUE(ser.OpenForWrite(h));
    const double span = S().mData.mSourceVideoToJD - S().mData.mSourceVideoFromJD;
    for (int i = 0; i < frames; ++i) {
      const double jd = S().mData.mSourceVideoFromJD + (frames > 1 ? span * i / (frames - 1) : 0);
      TClassConfigImageMeasurement ims(_Jupiter);
      spotted::DescribeFrame(ims, jd, kSize / 2.0 - 0.5, kSize / 2.0 - 0.5, kRadius, QString());
      TImageMatrix48 frame(kSize, kSize, TRGBTriple48{});
      for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
          const double v = i < firstLit ? 1000 : spotted::FrameValue(ims, x, y);
          const auto r = uint16_t(v), g = uint16_t(colour ? v * 0.75 : v), b = uint16_t(colour ? v * 0.5 : v);
          frame.SetPoint(x, y, TRGBTriple48{b, g, r, 65535});
        }
      const auto mark = uint16_t((i + 1) * 2 * 256);
      if (i >= firstLit) frame.SetPoint(0, 0, TRGBTriple48{mark, mark, mark, 65535});
      ASSERT_TRUE(ser.WriteFrame(&frame, TClassSERFile::GetFrameTimeFromJD(jd), ctALL));
    }
    ASSERT_TRUE(ser.Close());
    S().mSourceVideoFileNameRelativ_WIDE = ToStoredPath(file);
    TClassConfigImageMeasurement ims(_Jupiter);
    spotted::DescribeFrame(ims, kJD2000 + 5 / 1440.0, kSize / 2.0 - 0.5, kSize / 2.0 - 0.5, kRadius,
                           ToStoredPath(Path("preliminary.png")));
    ims.mData2.mShadingMasz = 0;  // the painted disc is evenly bright
    ASSERT_TRUE(ims.SaveData(Path("preliminary.ims")));
    S().mSourceImageMesurementSettigsFileNameRelativ_WIDE = ToStoredPath(Path("preliminary.ims"));
  }
  // frames mono 16-bit frames of size x size at even steps over the span,
  // painted for a centred disc of radius r of the fixture's body at the
  // frame's time, and the preliminary ".ims" of that disc at the middle.
  void WriteScene(int frames, int size, double r, const spotted::TPainter& paint) {
    TClassSERFile ser(Path("capture.ser"));
    TSER_Header h = MakeSERHeader();
    h.mImageWidth = h.mImageHeight = size, h.mPixelDepth = 16;
    ASSERT_TRUE(ser.OpenForWrite(h));
    const double from = S().mData.mSourceVideoFromJD, span = S().mData.mSourceVideoToJD - from;
    for (int i = 0; i < frames; ++i) {
      const double jd = from + (frames > 1 ? span * i / (frames - 1) : 0);
      const auto value = paint(Describe(jd, size, r));
      TImageMatrix48 frame(size, size, TRGBTriple48{});
      for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
          const auto v = uint16_t(std::lround(value(x, y)));
          frame.SetPoint(x, y, TRGBTriple48{v, v, v, 65535});
        }
      ASSERT_TRUE(ser.WriteFrame(&frame, TClassSERFile::GetFrameTimeFromJD(jd), ctALL));
    }
    ASSERT_TRUE(ser.Close());
    S().mSourceVideoFileNameRelativ_WIDE = ToStoredPath(Path("capture.ser"));
    TClassConfigImageMeasurement ims = Describe(from + span / 2, size, r);
    ims.mData2.mShadingMasz = 0;
    ASSERT_TRUE(ims.SaveData(Path("preliminary.ims")));
    S().mSourceImageMesurementSettigsFileNameRelativ_WIDE = ToStoredPath(Path("preliminary.ims"));
  }
  // The SER's frames as an uncompressed AVI beside it at fps, which the
  // settings then name as the input.
  void ToAvi(bool monochrome, double fps, int frames) {
    TClassSERFile ser(Path("capture.ser"));
    ASSERT_TRUE(ser.OpenForRead());
    TAVICreator avi(monochrome);
    avi.SetWidth(kSize), avi.SetHeight(kSize), avi.SetFPS(fps), avi.SetFilename(Path("capture.avi"));
    TAVICompressOptions options;
    ASSERT_TRUE(avi.CreateAVIFile(options, false));
    for (int i = 0; i < frames; ++i) {
      const auto frame = ser.ReadFrame(i);
      ASSERT_TRUE(frame && avi.AddAVIFrame(frame.get()));
    }
    ASSERT_TRUE(avi.CloseAVIFile(false));
    S().mSourceVideoFileNameRelativ_WIDE = ToStoredPath(Path("capture.avi"));
  }
  // The settings of such a disc at jd.
  TClassConfigImageMeasurement Describe(double jd, int size, double r) const {
    TClassConfigImageMeasurement ims{TPlanet(mPlanet)};
    spotted::DescribeFrame(ims, jd, size / 2.0 - 0.5, size / 2.0 - 0.5, r, ToStoredPath(Path("preliminary.png")));
    ims.mData.mPlanet = TPlanet(mPlanet);
    return ims;
  }
  QString VideoOut() const {
    return mConfig.Data(mPlanet).mDeRotationOfVideoStreamsConfig->GetOutputVideoFileName(
        false, mConfig.mGlobalData6.mWriteSERFilesVersion2);
  }
  QString StackOut() const {
    return mConfig.Data(mPlanet).mDeRotationOfVideoStreamsConfig->GetOutputStackedImageFileName();
  }

 private:
  int mPlanet;
  QTemporaryDir mDir;
  TClassConfig mConfig{false, false};
};

// A group holds the run's thread count, at most one frame a processor: the
// tests ask for four threads and expect the groups this machine gives them.
int GroupOfFour() { return std::min(4, TClassDeRotationOfVideoStreams::SlotCount()); }

// {group, first frame, frames} of each group of a run of `frames`.
std::vector<std::vector<int>> GroupsOf(int frames, int per) {
  std::vector<std::vector<int>> groups;
  for (int first = 0; first < frames; first += per)
    groups.push_back({int(groups.size()), first, std::min(per, frames - first)});
  return groups;
}

struct TVideoRun {
  TProgress progress;
  TClassDeRotationOfVideoStreams engine;
  std::atomic<int> threads{4};
  QString ret;
  explicit TVideoRun(TClassConfig& config) : engine(config, nullptr, progress) {}
  bool Run(bool overwrite = true) { return engine.doIt(false, threads, overwrite, ret); }
};

TEST(VideoDeRotation, ASpotTurningOverTenMinutesStacksAtItsLongitudeAndEveryFrameCarriesTheReferenceTime) {
  frametest::ProgramFolder texts;
  TVideoFixture f;
  f.Write(30);
  TVideoRun run(f.Config());
  ASSERT_TRUE(run.Run()) << run.ret.toStdString();
  EXPECT_TRUE(run.ret.isEmpty());
  EXPECT_EQ(run.engine.FramesDone(), 30);

  const double from = f.S().mData.mSourceVideoFromJD, jdRef = from + (f.S().mData.mSourceVideoToJD - from) / 2;
  const int64_t ticks = TClassSERFile::GetFrameTimeFromJD(jdRef);
  EXPECT_NEAR(double(ticks), (jdRef - 1721425.5) * 8.64e11, 1e4);
  TClassSERFile out(f.VideoOut());
  ASSERT_TRUE(out.OpenForRead()) << f.VideoOut().toStdString();
  EXPECT_EQ(out.GetHeaderInfo().mFrameCount, 30);
  EXPECT_EQ(out.GetHeaderInfo().mStartTime, ticks);
  EXPECT_EQ(out.GetHeaderInfo().mStartTime_UTC, ticks);
  for (int i = 0; i < 30; ++i) EXPECT_EQ(out.GetFrameTimeInUTCFromIndex(i), ticks) << i;

  const QString stack = f.StackOut();
  QString ims = stack;
  SetFileExt(ims, QStringLiteral("ims"));
  ASSERT_TRUE(QFile::exists(stack)) << stack.toStdString();
  ASSERT_TRUE(QFile::exists(ims + QStringLiteral(".xml")));
  TClassConfigImageMeasurement r(_Jupiter);
  ASSERT_TRUE(r.LoadData(ims));
  EXPECT_NEAR(r.mData.mJD, jdRef, 1e-9);
  const QImage picture = QImage(stack).convertToFormat(QImage::Format_RGBX64);
  auto value = [&](int x, int y) { return double(picture.pixelColor(x, y).rgba64().red()); };
  double cx = 0, cy = 0;
  // Inside 0.8 radii: the limb blends towards the frames' own values.
  ASSERT_TRUE(spotted::DarkCentroid(value, 66, 134, 26000, cx, cy));
  // Frames turned the wrong way or not at all leave it 3 degrees off and
  // smeared; the stack is aligned on the planet's centroid, which the dark
  // spot itself moves by a fraction of a pixel.
  EXPECT_NEAR(Mod180(spotted::LongitudeII(r, cx, cy) - spotted::SpotLongitudeII()), 0, 0.75);
  // As narrow as in one frame: the dark stretch on the spot's row.
  auto width = [&](const std::function<double(int, int)>& v) {
    int n = 0;
    for (int x = 66; x < 134; ++x) n += v(x, int(std::lround(cy))) < 20000 && v(x, int(std::lround(cy))) > 4000;
    return n;
  };
  TClassConfigImageMeasurement one(_Jupiter);
  spotted::DescribeFrame(one, jdRef, r.mData.mUmrandung_xOrg, r.mData.mUmrandung_yOrg, kRadius, QString());
  EXPECT_LE(width(value), width([&](int x, int y) { return spotted::FrameValue(one, x, y); }) + 1);
}

TEST(VideoDeRotation, GroupsOfTheThreadCountReachTheVideoInFrameOrder) {
  TVideoFixture f;
  f.Write(10);
  f.S().mData.mDoNotCorrectPlanetaryRotation = true;
  f.S().mData.mDeRotationOutputType = _drVideo;
  TVideoRun run(f.Config());
  std::vector<std::vector<int>> groups;
  run.engine.SetGroupDoneHook([&](int g, int32_t first, int n) { groups.push_back({g, first, n}); });
  ASSERT_TRUE(run.Run()) << run.ret.toStdString();
  EXPECT_EQ(groups, GroupsOf(10, GroupOfFour()));
  TClassSERFile in(f.Path("capture.ser")), out(f.VideoOut());
  ASSERT_TRUE(in.OpenForRead() && out.OpenForRead());
  ASSERT_EQ(out.GetHeaderInfo().mFrameCount, 10);
  for (int i = 0; i < 10; ++i) {
    const auto a = in.ReadFrame(i), b = out.ReadFrame(i);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(b->GetPoint(0, 0).rgbtRed, (i + 1) * 2 * 256) << i;
    EXPECT_EQ(a->mMatrix, b->mMatrix) << "frame " << i;
  }
  EXPECT_FALSE(QFile::exists(f.StackOut()));
}

// Slots finish in any order and their frames are appended as they come
// due; frames without the planet are skipped: on eight threads the video
// holds the lit frames, in the input's order.
TEST(VideoDeRotation, FramesWithoutThePlanetAreSkippedAndTheOthersKeepTheirOrderOnEightThreads) {
  TVideoFixture f;
  f.Write(11, QStringLiteral("capture.ser"), 3);
  f.S().mData.mDoNotCorrectPlanetaryRotation = true;
  f.S().mData.mDeRotationOutputType = _drVideo;
  TVideoRun run(f.Config());
  run.threads = 8;
  ASSERT_TRUE(run.Run()) << run.ret.toStdString();
  EXPECT_EQ(run.engine.FramesDone(), 8);
  TClassSERFile out(f.VideoOut());
  ASSERT_TRUE(out.OpenForRead());
  ASSERT_EQ(out.GetHeaderInfo().mFrameCount, 8);
  for (int i = 0; i < 8; ++i) {
    const auto frame = out.ReadFrame(i);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->GetPoint(0, 0).rgbtRed, (i + 4) * 2 * 256) << i;
  }
}

TEST(VideoDeRotation, AnOutputThatIsTheInputIsRefusedAndTheInputStaysByteForByte) {
  frametest::ProgramFolder texts;
  TVideoFixture f;
  f.S().mDestinationDirRelativ_WIDE.clear();  // outputs beside the input
  f.Write(3);
  const QString clash = f.VideoOut();
  f.Write(3, QFileInfo(clash).fileName());  // a rerun on a de-rotated video
  ASSERT_EQ(f.VideoOut(), clash);
  const QByteArray before = Bytes(clash);
  TVideoRun run(f.Config());
  EXPECT_FALSE(run.Run(true));
  EXPECT_TRUE(run.ret.contains(QFileInfo(clash).fileName())) << run.ret.toStdString();
  EXPECT_EQ(Bytes(clash), before);
  EXPECT_FALSE(QFile::exists(f.StackOut()));
}

TEST(VideoDeRotation, AnExistingOutputIsKeptWithoutTheOverwriteChoiceAndAStopAfterTwoGroupsSaysSo) {
  frametest::ProgramFolder texts;
  TVideoFixture f;
  f.Write(12);
  f.S().mData.mDoNotCorrectPlanetaryRotation = true;
  QFile old(f.VideoOut());
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("older video");
  old.close();
  TVideoRun refused(f.Config());
  EXPECT_FALSE(refused.Run(false));
  EXPECT_TRUE(refused.ret.contains(QFileInfo(f.VideoOut()).fileName())) << refused.ret.toStdString();
  EXPECT_EQ(Bytes(f.VideoOut()), QByteArray("older video"));

  TVideoRun run(f.Config());
  run.engine.SetGroupDoneHook([&](int g, int32_t, int) {
    if (g == 1) run.progress.RequestStop();
  });
  EXPECT_FALSE(run.Run(true));
  const int two = 2 * GroupOfFour();
  EXPECT_EQ(run.ret, FormatText(f.Config().GetIDString(_DlgVideoDeRotationCancelled), {QString::number(two), "12"}));
  TClassSERFile out(f.VideoOut());
  ASSERT_TRUE(out.OpenForRead());
  EXPECT_EQ(out.GetHeaderInfo().mFrameCount, two);
  EXPECT_TRUE(QFile::exists(f.StackOut()));  // the stack of the frames done
}

// The stack's measurement settings and their XML are outputs too: without the
// overwrite choice an existing one refuses the run before anything is
// written, and it stays byte for byte.
TEST(VideoDeRotation, AnExistingStackSettingsFileIsKeptWithoutTheOverwriteChoice) {
  frametest::ProgramFolder texts;
  for (const char* ending : {"", ".xml"}) {
    SCOPED_TRACE(ending);
    TVideoFixture f;
    f.Write(4);
    const QString existing = StackMeasurementFileName(f.StackOut()) + QLatin1String(ending);
    ASSERT_TRUE(existing.endsWith(QStringLiteral(".ims") + QLatin1String(ending)));
    {
      QFile old(existing);
      ASSERT_TRUE(old.open(QIODevice::WriteOnly));
      old.write("older settings");
    }
    TVideoRun run(f.Config());
    EXPECT_FALSE(run.Run(false));
    EXPECT_EQ(run.ret, FormatText(f.Config().GetIDString(_DlgVideoDeRotationOutputExists), {existing}));
    EXPECT_EQ(Bytes(existing), QByteArray("older settings"));
    EXPECT_EQ(QDir(f.Path("out")).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(existing).fileName()})
        << "neither the video nor the stack is written";
  }
}

// A video that cannot be written whole fails and names it, whether its name
// (for a split colour SER: the green file's) is taken by a folder before the
// close or its frames stop fitting on the disc: no success, no count of frames
// passing for a video, no split file passing for a new one, and the older
// files of the names stay as they were.
TEST(VideoDeRotation, AVideoThatCannotBeWrittenWholeFailsNamingItAndKeepsTheOlderOne) {
  frametest::ProgramFolder texts;
  enum TKind { kAvi, kSer, kSplitSer };
  const struct {
    const char* what;
    TKind kind;
    bool folder;  // else the disc is full
  } cases[] = {
      {"AVI, folder in the way", kAvi, true},
      {"SER, folder in the way", kSer, true},
      {"split SER, folder in the way", kSplitSer, true},
      {"AVI, full disc", kAvi, false},
      {"SER, full disc", kSer, false},
      {"split SER, full disc", kSplitSer, false},
  };
  for (const auto& c : cases) {
    TVideoFixture f;
    f.Config().mGlobalData6.mWriteSERFilesVersion2 = true;  // a colour AVI stays an AVI, a colour SER splits
    f.Write(12, QStringLiteral("capture.ser"), 0, c.kind != kSer);
    if (c.kind == kAvi) f.ToAvi(false, 25, 12);
    f.S().mData.mDoNotCorrectPlanetaryRotation = true;
    f.S().mData.mDeRotationOutputType = _drVideo;
    const QString video = f.VideoOut();
    ASSERT_EQ(video.endsWith(QStringLiteral(".avi")), c.kind == kAvi) << c.what;
    QStringList names;
    if (c.kind == kSplitSer) {
      for (const char* suffix : {"-red.ser", "-green.ser", "-blue.ser"})
        names << TClassSERFileWithRGBSplit::SplitFileName(video, QLatin1String(suffix));
    } else {
      names << video;
    }
    // The folder takes the middle name: a split file before it and one after.
    const QString blocked = c.folder ? names[names.size() / 2] : QString();
    QStringList older;
    for (const QString& name : names) {
      if (name == blocked) continue;
      QFile old(name);
      ASSERT_TRUE(old.open(QIODevice::WriteOnly));
      old.write("older video");
      older << QFileInfo(name).fileName();
    }
    TVideoRun run(f.Config());
    TFullDisc disc;
    // After the first group of frames (4 of 12 on four processors) is in the
    // video, files may grow no further than their first kilobyte: the next
    // frame, however many the group holds, cannot be written.
    run.engine.SetGroupDoneHook([&](int g, int32_t, int) {
      if (g != 0) return;
      if (c.folder)
        EXPECT_TRUE(QDir().mkpath(blocked));
      else
        EXPECT_TRUE(disc.Set(1000));
    });
    const bool ok = run.Run(true);
    disc.Lift();
    EXPECT_FALSE(ok) << c.what;
    EXPECT_EQ(run.ret, FormatText(f.Config().GetIDString(_DlgVideoDeRotationVideoNotWritten), {video})) << c.what;
    if (c.folder) {
      EXPECT_TRUE(QFileInfo(blocked).isDir()) << c.what;
    } else {
      EXPECT_EQ(run.engine.FramesDone(), GroupOfFour()) << c.what << ": the run ends at the frame that failed";
    }
    for (const QString& name : names)
      if (name != blocked) EXPECT_EQ(Bytes(name), QByteArray("older video")) << c.what << ": " << name.toStdString();
    older.sort();
    EXPECT_EQ(QDir(f.Path("out")).entryList(QDir::Files | QDir::Hidden, QDir::Name), older)
        << c.what << ": no temporary or new file is left";
  }
}

// The red file of a split colour SER cannot take its place and the earlier
// green file cannot be put back either (two renames refused in one folder):
// the earlier green file stays whole where it waited, and the run says where.
TEST(VideoDeRotation, AnEarlierChannelFileThatCannotBePutBackIsNamedWhereItIs) {
  frametest::ProgramFolder texts;
  TVideoFixture f;
  f.Config().mGlobalData6.mWriteSERFilesVersion2 = true;
  f.Write(12, QStringLiteral("capture.ser"), 0, true);
  f.S().mData.mDoNotCorrectPlanetaryRotation = true;
  f.S().mData.mDeRotationOutputType = _drVideo;
  const QString video = f.VideoOut();
  const QString red = TClassSERFileWithRGBSplit::SplitFileName(video, QStringLiteral("-red.ser"));
  const QString green = TClassSERFileWithRGBSplit::SplitFileName(video, QStringLiteral("-green.ser"));
  for (const char* suffix : {"-red.ser", "-green.ser", "-blue.ser"}) {
    QFile old(TClassSERFileWithRGBSplit::SplitFileName(video, QLatin1String(suffix)));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("older video");
  }
  QString aside;
  SetRenameRefusalForTests([&](const QString& from, const QString& to) {
    if (to == red) return true;  // the new red file cannot take its place
    if (to == green && QFileInfo(from).fileName().startsWith(QStringLiteral("~old"))) {
      aside = from;  // nor can the earlier green file come back
      return true;
    }
    return false;
  });
  TVideoRun run(f.Config());
  const bool ok = run.Run(true);
  SetRenameRefusalForTests(nullptr);
  EXPECT_FALSE(ok);
  ASSERT_FALSE(aside.isEmpty());
  EXPECT_EQ(run.ret, FormatText(f.Config().GetIDString(_DlgVideoDeRotationVideoNotWritten), {video}) +
                         QLatin1Char('\n') + FormatText(f.Config().GetIDString(_FileEarlierKeptAside), {green, aside}));
  EXPECT_EQ(Bytes(aside), QByteArray("older video"));
  EXPECT_EQ(Bytes(red), QByteArray("older video"));
}

TEST(VideoDeRotation, RunsThatCannotWriteAnythingSayWhyAndLeaveNoFile) {
  frametest::ProgramFolder texts;
  struct Case {
    const char* what;
    std::function<void(TVideoFixture&)> spoil;
    TStringID text;
  } cases[] = {
      {"no span", [](TVideoFixture& f) { f.S().mData.mSourceVideoToJD = 0; }, _DlgVideoDeRotationNoSpan},
      {"start after end", [](TVideoFixture& f) { f.S().mData.mSourceVideoFromJD += 1; }, _DlgVideoDeRotationNoSpan},
      {"system 4", [](TVideoFixture& f) { f.S().mData.mReferenceSystem = 4; }, _DlgDeRotationReferenceSystem},
      {"no output", [](TVideoFixture& f) { f.S().mData.mDeRotationOutputType = _drNone; }, _DlgVideoDeRotationNoOutput},
      {"ims unreadable", [](TVideoFixture& f) { QFile::remove(f.Path("preliminary.ims")); }, _DlgMeasurement05},

      {"video unreadable", [](TVideoFixture& f) { QFile::resize(f.Path("capture.ser"), 10); },
       _DlgVideoDeRotationNoVideo},

      {"no planet", [](TVideoFixture& f) { f.Write(4, QStringLiteral("capture.ser"), 4); },
       _DlgVideoDeRotationNoPlanet},
      {"dark frame of another size",
       [](TVideoFixture& f) {
         QImage dark(10, 10, QImage::Format_RGB888);
         dark.fill(Qt::black);
         dark.save(f.Path("dark.png"));
         f.S().mDarkFrameFileNameRelativ_WIDE = ToStoredPath(f.Path("dark.png"));
       },
       _DlgVideoDeRotating_33},
  };
  for (const Case& c : cases) {
    TVideoFixture f;
    f.Write(4);
    c.spoil(f);
    TVideoRun run(f.Config());
    EXPECT_FALSE(run.Run()) << c.what;
    const QString start = f.Config().GetIDString(c.text).section(QStringLiteral("%s"), 0, 0);
    EXPECT_TRUE(run.ret.startsWith(start)) << c.what << ": " << run.ret.toStdString();
    EXPECT_TRUE(QDir(f.Path("out")).entryList(QDir::Files).isEmpty()) << c.what;
  }
}

TEST(VideoDeRotation, FramesAreAlignedOnTheFirstFrameWithThePlanetWhichIsNamed) {
  frametest::ProgramFolder texts;
  TVideoFixture f;
  f.Write(6, QStringLiteral("capture.ser"), 2);
  f.S().mData.mDeRotationOutputType = _drStackedImage;
  TVideoRun run(f.Config());
  ASSERT_TRUE(run.Run()) << run.ret.toStdString();
  ASSERT_EQ(run.engine.Notes().size(), 1);
  EXPECT_EQ(run.engine.Notes()[0], FormatText(f.Config().GetIDString(_DlgVideoDeRotationFirstFound), {"2"}));
  EXPECT_EQ(run.engine.FramesDone(), 4);
  QString ims = f.StackOut();
  SetFileExt(ims, QStringLiteral("ims"));
  TClassConfigImageMeasurement r(_Jupiter);
  ASSERT_TRUE(r.LoadData(ims));
  // The centre of the lit disc, not (0, 0).
  EXPECT_NEAR(r.mData.mUmrandung_xOrg, kSize / 2.0 - 0.5, 2.0);
  EXPECT_NEAR(r.mData.mUmrandung_yOrg, kSize / 2.0 - 0.5, 2.0);
}

TEST(VideoDeRotation, AMonochromeAviBecomesAnEightBitSerWithTheRecorderHeader) {
  TVideoFixture f;
  f.Write(4);  // the frames and the ".ims"
  f.ToAvi(true, 25, 4);
  f.S().mData.mDeRotationOutputType = _drVideo;
  TVideoRun run(f.Config());
  ASSERT_TRUE(run.Run()) << run.ret.toStdString();
  TClassSERFile out(f.VideoOut());
  ASSERT_TRUE(out.OpenForRead()) << f.VideoOut().toStdString();
  const TSER_Header h = out.GetHeaderInfo();
  EXPECT_EQ(QByteArray(h.mFileID.data(), 14), QByteArray("LUCAM-RECORDER"));
  EXPECT_EQ(h.mLuID, 0);
  EXPECT_EQ(h.mColorID, 0);
  EXPECT_EQ(h.mLittleEndian, 1);
  EXPECT_EQ(h.mPixelDepth, 8);
  EXPECT_EQ(h.mFrameCount, 4);
  const double from = f.S().mData.mSourceVideoFromJD;
  EXPECT_EQ(h.mStartTime, TClassSERFile::GetFrameTimeFromJD(from + (f.S().mData.mSourceVideoToJD - from) / 2));
}

TEST(VideoDeRotation, AThreadCountLoweredDuringTheRunShrinksTheNextGroupsAndTheStackKeepsEveryFrame) {
  TVideoFixture f;
  f.Write(8);
  f.S().mData.mDeRotationOutputType = _drStackedImage;
  auto stack = [&](bool lower) {
    TVideoRun run(f.Config());
    run.threads = lower ? 4 : 1;
    std::vector<int> sizes;
    run.engine.SetGroupDoneHook([&](int, int32_t, int n) {
      sizes.push_back(n);
      run.threads = 1;
    });
    EXPECT_TRUE(run.Run()) << run.ret.toStdString();
    EXPECT_EQ(run.engine.FramesDone(), 8);
    if (lower) {
      std::vector<int> expected(size_t(8 - GroupOfFour()), 1);
      expected.insert(expected.begin(), GroupOfFour());
      EXPECT_EQ(sizes, expected);
    }
    return Bytes(f.StackOut());
  };
  const QByteArray wide = stack(true), narrow = stack(false);
  ASSERT_FALSE(wide.isEmpty());
  EXPECT_EQ(wide, narrow);  // integer sums: the same stack whatever the grouping
}

// The slots read, de-rotate and encode their frames side by side: one thread
// and eight give the same video and the same stack, byte for byte, for a
// mono SER and for a colour SER split into its channels.
TEST(VideoDeRotation, OneThreadAndEightGiveByteIdenticalVideosAndStacks) {
  for (const bool colour : {false, true}) {
    TVideoFixture f;
    f.Config().mGlobalData6.mWriteSERFilesVersion2 = colour;
    f.Write(19, QStringLiteral("capture.ser"), 0, colour);
    QStringList names;
    if (colour) {
      for (const char* suffix : {"-red.ser", "-green.ser", "-blue.ser"})
        names << TClassSERFileWithRGBSplit::SplitFileName(f.VideoOut(), QLatin1String(suffix));
    } else {
      names << f.VideoOut();
    }
    names << f.StackOut();
    auto outputs = [&](int threads) {
      TVideoRun run(f.Config());
      run.threads = threads;
      EXPECT_TRUE(run.Run()) << run.ret.toStdString();
      EXPECT_EQ(run.engine.FramesDone(), 19);
      std::vector<QByteArray> bytes;
      for (const QString& name : names) bytes.push_back(Bytes(name));
      return bytes;
    };
    const std::vector<QByteArray> one = outputs(1), eight = outputs(8);
    for (int n = 0; n < names.size(); ++n) {
      EXPECT_FALSE(one[size_t(n)].isEmpty()) << names[n].toStdString();
      EXPECT_TRUE(one[size_t(n)] == eight[size_t(n)]) << names[n].toStdString();
    }
  }
}

// While the run goes, another thread changes the thread count whenever a
// frame is written (each change lets the frames in hand finish and goes on
// with the new count); the video and the stack are those of one thread,
// byte for byte.
TEST(VideoDeRotation, AThreadCountChangingWhileTheRunGoesGivesTheOutputsOfOneThread) {
  TVideoFixture f;
  constexpr int kFrames = 40;
  f.Write(kFrames);
  const QStringList names = {f.VideoOut(), f.StackOut()};
  auto outputs = [&](bool changing) {
    TVideoRun run(f.Config());
    run.threads = changing ? 8 : 1;
    std::atomic<bool> finished{false};
    std::thread changer;
    if (changing) {
      changer = std::thread([&] {
        const int counts[] = {3, 1, 8, 2, 5};
        int64_t seen = 0;
        for (int k = 0; !finished.load(); std::this_thread::yield()) {
          const int64_t now = run.progress.Position();
          if (now == seen) continue;
          seen = now;
          run.threads = counts[k++ % 5];
        }
      });
    }
    EXPECT_TRUE(run.Run()) << run.ret.toStdString();
    finished = true;
    if (changer.joinable()) changer.join();
    EXPECT_EQ(run.engine.FramesDone(), kFrames);
    EXPECT_EQ(run.progress.Position(), kFrames);
    std::vector<QByteArray> bytes;
    for (const QString& name : names) bytes.push_back(Bytes(name));
    return bytes;
  };
  const std::vector<QByteArray> one = outputs(false), changing = outputs(true);
  for (int n = 0; n < names.size(); ++n) {
    EXPECT_FALSE(one[size_t(n)].isEmpty()) << names[n].toStdString();
    EXPECT_TRUE(one[size_t(n)] == changing[size_t(n)]) << names[n].toStdString();
  }
}

// A stop while eight workers are at their frames: the video holds the frames
// written before it, in the input's order, and the result names their count.
TEST(VideoDeRotation, AStopWhileTheWorkersRunLeavesTheFramesWrittenInTheirOrder) {
  frametest::ProgramFolder texts;
  TVideoFixture f;
  constexpr int kFrames = 60;
  f.Write(kFrames);
  f.S().mData.mDoNotCorrectPlanetaryRotation = true;
  f.S().mData.mDeRotationOutputType = _drVideo;
  TVideoRun run(f.Config());
  run.threads = 8;
  std::atomic<bool> finished{false};
  std::thread stopper([&] {
    while (!finished.load() && run.progress.Position() < 3) std::this_thread::yield();
    run.progress.RequestStop();
  });
  const bool ok = run.Run();
  finished = true;
  stopper.join();
  const int done = run.engine.FramesDone();
  if (done < kFrames) {
    EXPECT_FALSE(ok);
    EXPECT_EQ(run.ret, FormatText(f.Config().GetIDString(_DlgVideoDeRotationCancelled),
                                  {QString::number(done), QString::number(kFrames)}));
  }
  EXPECT_GE(done, 3);
  TClassSERFile in(f.Path("capture.ser")), out(f.VideoOut());
  ASSERT_TRUE(in.OpenForRead() && out.OpenForRead());
  ASSERT_EQ(out.GetHeaderInfo().mFrameCount, done);
  for (int i = 0; i < done; ++i) {
    const auto a = in.ReadFrame(i), b = out.ReadFrame(i);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->mMatrix, b->mMatrix) << "frame " << i;
  }
}

// A moon wholly beside the disc is taken out where it stood at the frame's
// time (the sky's level there) and put where it stands at the reference time,
// in the video and in the stack. Io moves about 24 pixels in the hour between
// the first frame and the reference time.
TEST(VideoDeRotation, AMoonBesideTheDiscMovesFromItsFramePlaceToItsPlaceAtTheReferenceTime) {
  frametest::ProgramFolder texts;
  constexpr int kSide = 440;
  constexpr double kR = 40, kPsf = 4;
  TVideoFixture f;
  f.S().mData.mSourceVideoToJD = kJD2000 + 120 / 1440.0;
  f.S().mData.mCorrectMoonsAndShadows = true;
  f.S().mData.mPixelRadiusPSF = kPsf;
  f.WriteScene(3, kSide, kR, [&](const TClassConfigImageMeasurement& ims) {
    const std::vector<spotted::TMoonAt> moons = spotted::MoonsBeside(ims, kPsf);
    return [=](int x, int y) { return spotted::OnMoon(moons, x, y) ? 50000.0 : spotted::FrameValue(ims, x, y); };
  });
  auto io = [&](double minutes) {
    for (const spotted::TMoonAt& m : spotted::MoonsBeside(f.Describe(kJD2000 + minutes / 1440.0, kSide, kR), kPsf))
      if (m.moon == 1) return m;
    ADD_FAILURE() << "Io is not beside the disc at " << minutes;
    return spotted::TMoonAt{1, 0, 0};
  };
  const spotted::TMoonAt then = io(0), ref = io(60);
  ASSERT_GT(std::hypot(then.x - ref.x, then.y - ref.y), 20);
  TVideoRun run(f.Config());
  ASSERT_TRUE(run.Run()) << run.ret.toStdString();

  TClassSERFile in(f.Path("capture.ser")), out(f.VideoOut());
  ASSERT_TRUE(in.OpenForRead() && out.OpenForRead());
  const auto before = in.ReadFrame(0), after = out.ReadFrame(0);
  ASSERT_TRUE(before && after);
  auto at = [](const TImageMatrix48& m, const spotted::TMoonAt& p) {
    return int(m.GetPoint(int(std::lround(p.x)), int(std::lround(p.y))).rgbtRed);
  };
  EXPECT_GT(at(*before, then), 40000);
  EXPECT_LT(at(*before, ref), 3000);
  EXPECT_LT(at(*after, then), 3000) << "the moon stays where it was";
  EXPECT_GT(at(*after, ref), 40000) << "the moon is not where it is at the reference time";
  // The frame at the reference time keeps its moon.
  const auto middle = out.ReadFrame(1);
  ASSERT_TRUE(middle);
  EXPECT_GT(at(*middle, ref), 40000);

  const QImage stack = QImage(f.StackOut()).convertToFormat(QImage::Format_RGBX64);
  ASSERT_FALSE(stack.isNull());
  auto stacked = [&](const spotted::TMoonAt& p) {
    return int(stack.pixelColor(int(std::lround(p.x)), int(std::lround(p.y))).rgba64().red());
  };
  EXPECT_GT(stacked(ref), 40000);
  EXPECT_LT(stacked(then), 3000);
}

// A dark spot on Saturn's rings follows the rings' system-III longitude: a
// frame half an hour before the reference time shows it 17 degrees further
// on; the de-rotated frame shows it where it stands at the reference time,
// at the ansa, and plain ring where it was (also outside the globe's square).
TEST(VideoDeRotation, ASpotOnSaturnsRingsIsTurnedByItsRingLongitude) {
  frametest::ProgramFolder texts;
  constexpr int kSide = 420;
  constexpr double kR = 80;
  TVideoFixture f(_Saturn);
  f.S().mData.mSourceVideoToJD = kJD2000 + 60 / 1440.0;
  f.S().mData.mReferenceSystem = 3;
  f.S().mData3.mDeRotatePlanetaryRings = true;
  const double jdRef = kJD2000 + 30 / 1440.0;
  const double spotLon = Mod360(spotted::SaturnCM3(jdRef) + 90);  // at the ansa at the reference time
  f.WriteScene(3, kSide, kR, [&](const TClassConfigImageMeasurement& ims) {
    return [=](int x, int y) { return spotted::SaturnValue(ims, x, y, spotLon); };
  });
  double x0, y0, xr, yr;
  ASSERT_TRUE(spotted::SaturnSpotAt(f.Describe(kJD2000, kSide, kR), spotLon, x0, y0));
  ASSERT_TRUE(spotted::SaturnSpotAt(f.Describe(jdRef, kSide, kR), spotLon, xr, yr));
  ASSERT_GT(std::hypot(x0 - xr, y0 - yr), 10);
  TVideoRun run(f.Config());
  ASSERT_TRUE(run.Run()) << run.ret.toStdString();
  TClassSERFile in(f.Path("capture.ser")), out(f.VideoOut());
  ASSERT_TRUE(in.OpenForRead() && out.OpenForRead());
  const auto before = in.ReadFrame(0), after = out.ReadFrame(0);
  ASSERT_TRUE(before && after);
  // The darkest pixel next to (x, y): the found disc centre may differ by one.
  auto darkest = [](const TImageMatrix48& m, double x, double y) {
    int v = 65535;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        v = std::min(v, int(m.GetPoint(int(std::lround(x)) + dx, int(std::lround(y)) + dy).rgbtRed));
    return v;
  };
  EXPECT_LT(darkest(*before, x0, y0), 8000);
  EXPECT_GT(darkest(*before, xr, yr), 15000);
  EXPECT_LT(darkest(*after, xr, yr), 8000) << "the spot is not at its ring longitude";
  EXPECT_GT(darkest(*after, x0, y0), 15000) << "the spot stays where it was";
}

// Frames of a colour SER become three mono SERs of its channels, or stay in
// one colour or Bayer SER, by the SER version and the Bayer choice; every
// frame stamped with the reference time.
TEST(VideoDeRotation, AColourSerIsSplitIntoItsChannelsOrKeptInOneFileByTheSerVersionAndTheBayerChoice) {
  struct Case {
    bool version2, bayer;
    std::vector<const char*> suffixes;  // empty: the one output file
    int32_t colourId;
  } cases[] = {
      {true, false, {"-red.ser", "-green.ser", "-blue.ser"}, 0},
      {false, false, {}, 100},
      {true, true, {}, 8},
  };
  for (const Case& c : cases) {
    TVideoFixture f;
    f.Config().mGlobalData6.mWriteSERFilesVersion2 = c.version2;
    f.Write(4, QStringLiteral("capture.ser"), 0, true);
    f.S().mData.mDoNotCorrectPlanetaryRotation = true;
    f.S().mData.mSaveVideoWithBayerMosaic = c.bayer;
    f.S().mData.mDeRotationOutputType = _drVideo;
    TVideoRun run(f.Config());
    ASSERT_TRUE(run.Run()) << run.ret.toStdString();
    const double from = f.S().mData.mSourceVideoFromJD;
    const int64_t ticks = TClassSERFile::GetFrameTimeFromJD(from + (f.S().mData.mSourceVideoToJD - from) / 2);
    QStringList names;
    for (const char* suffix : c.suffixes)
      names << TClassSERFileWithRGBSplit::SplitFileName(f.VideoOut(), QLatin1String(suffix));
    if (names.isEmpty()) names << f.VideoOut();
    EXPECT_EQ(QFileInfo::exists(f.VideoOut()), c.suffixes.empty()) << c.colourId;
    TClassSERFile in(f.Path("capture.ser"));
    ASSERT_TRUE(in.OpenForRead());
    for (int n = 0; n < names.size(); ++n) {
      TClassSERFile out(names[n]);
      ASSERT_TRUE(out.OpenForRead()) << names[n].toStdString();
      EXPECT_EQ(out.GetHeaderInfo().mColorID, c.colourId) << names[n].toStdString();
      EXPECT_EQ(out.GetHeaderInfo().mFrameCount, 4);
      for (int i = 0; i < 4; ++i) EXPECT_EQ(out.GetFrameTimeInUTCFromIndex(i), ticks) << i;
      if (names.size() != 3) continue;
      // Each file holds its own channel of the frames, untouched.
      for (int i = 0; i < 4; ++i) {
        const auto a = in.ReadFrame(i), b = out.ReadFrame(i);
        ASSERT_TRUE(a && b);
        int wrong = 0;
        for (int y = 0; y < kSize; ++y)
          for (int x = 0; x < kSize; ++x) {
            const TRGBTriple48 p = a->GetPoint(x, y);
            const uint16_t want = n == 0 ? p.rgbtRed : n == 1 ? p.rgbtGreen : p.rgbtBlue;
            wrong += b->GetPoint(x, y).rgbtRed != want;
          }
        EXPECT_EQ(wrong, 0) << names[n].toStdString() << " frame " << i;
      }
    }
  }
}

// A colour AVI stays an AVI (with version-2 SER files available) whose frame
// rate is the frames over the capture's span, not the input's rate.
TEST(VideoDeRotation, AColourAviBecomesAnAviAtTheFramesOverTheSpan) {
  struct Case {
    int frames;
    double seconds;
    double fps;
  } cases[] = {{4, 0.16, 25}, {5, 2.0, 2.5}};
  for (const Case& c : cases) {
    TVideoFixture f;
    f.Config().mGlobalData6.mWriteSERFilesVersion2 = true;
    f.S().mData.mSourceVideoToJD = f.S().mData.mSourceVideoFromJD + c.seconds / 86400;
    f.Write(c.frames, QStringLiteral("capture.ser"), 0, true);
    f.ToAvi(false, 60, c.frames);
    f.S().mData.mDeRotationOutputType = _drVideo;
    f.S().mData.mDoNotCorrectPlanetaryRotation = true;
    TVideoRun run(f.Config());
    ASSERT_TRUE(run.Run()) << run.ret.toStdString();
    ASSERT_TRUE(f.VideoOut().endsWith(QStringLiteral(".avi"))) << f.VideoOut().toStdString();
    {
      TAVIReader in(false);
      int32_t w = 0, h = 0;
      bool mono = true;
      ASSERT_TRUE(in.Open(f.Path("capture.avi")) && in.GetFrameInfo(w, h, mono));
      ASSERT_FALSE(mono);
    }
    TAVIReader out(false);
    ASSERT_TRUE(out.Open(f.VideoOut())) << f.VideoOut().toStdString();
    EXPECT_EQ(out.GetNumberOfFrames(), c.frames);
    EXPECT_NEAR(out.GetFrameRateInFramesPerSecond(), c.fps, c.fps * 1e-3) << c.frames;
    int32_t w = 0, h = 0;
    bool mono = true;
    ASSERT_TRUE(out.GetFrameInfo(w, h, mono));
    EXPECT_EQ(w, kSize);
    EXPECT_FALSE(mono);
  }
}

// The dark frame is taken off every frame and the flat (less its offset
// frame) divided out, scaled by its mean: a flat whose left half is darker
// raises the left of every frame and lowers the right.
TEST(VideoDeRotation, DarkFlatAndOffsetFramesCorrectEveryFrameBeforeItIsWritten) {
  frametest::ProgramFolder texts;
  auto paint = [](const QString& name, int left, int right) {
    QImage picture(kSize, kSize, QImage::Format_Grayscale8);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) picture.scanLine(y)[x] = uchar(x < kSize / 2 ? left : right);
    return picture.save(name);
  };
  struct Case {
    int dark;                    // 0: none
    int flatLeft, flatRight;     // 0: none
    int offset;                  // 0: none
    double gainLeft, gainRight;  // of (value - dark)
  } cases[] = {
      {2, 0, 0, 0, 1, 1},
      {10, 0, 0, 0, 1, 1},  // brighter than the sky (3): the sky becomes 0 everywhere
      {0, 150, 200, 0, 175.0 / 150, 175.0 / 200},
      {2, 150, 200, 100, 75.0 / 50, 75.0 / 100},  // the flat less its offset: 50 and 100, mean 75
  };
  TVideoFixture f;
  f.Write(3);
  f.S().mData.mDoNotCorrectPlanetaryRotation = true;
  f.S().mData.mDeRotationOutputType = _drVideo;
  // Left and right of the disc's centre, clear of the spot, in frame 1.
  auto sides = [&](const QString& dark, const QString& flat, const QString& offset) {
    f.S().mDarkFrameFileNameRelativ_WIDE = dark;
    f.S().mFlatFrameFileNameRelativ_WIDE = flat;
    f.S().mOffsFrameFileNameRelativ_WIDE = offset;
    TVideoRun run(f.Config());
    EXPECT_TRUE(run.Run()) << run.ret.toStdString();
    TClassSERFile out(f.VideoOut());
    EXPECT_TRUE(out.OpenForRead());
    const auto frame = out.ReadFrame(1);
    return frame ? std::pair{double(frame->GetPoint(80, 100).rgbtRed), double(frame->GetPoint(105, 90).rgbtRed)}
                 : std::pair{0.0, 0.0};
  };
  const auto plain = sides(QString(), QString(), QString());
  ASSERT_GT(plain.first, 20 * 256.0);
  for (const Case& c : cases) {
    QString names[3];
    if (c.dark > 0 && paint(f.Path("dark.png"), c.dark, c.dark)) names[0] = ToStoredPath(f.Path("dark.png"));
    if (c.flatLeft > 0 && paint(f.Path("flat.png"), c.flatLeft, c.flatRight))
      names[1] = ToStoredPath(f.Path("flat.png"));
    if (c.offset > 0 && paint(f.Path("offset.png"), c.offset, c.offset)) names[2] = ToStoredPath(f.Path("offset.png"));
    const auto corrected = sides(names[0], names[1], names[2]);
    const double dark = c.dark * 257.0;
    EXPECT_NEAR(corrected.first, (plain.first - dark) * c.gainLeft, 2 * 256) << c.dark << " " << c.offset;
    EXPECT_NEAR(corrected.second, (plain.second - dark) * c.gainRight, 2 * 256) << c.dark << " " << c.offset;
  }
}

// Fingerprints of whole video runs: the output video's and the stack's bytes,
// hashed, on one thread and on eight. They pin the present results bit for
// bit, so that work on the engine's speed shows at once when it changed a
// single pixel; a deliberate change of the results updates the numbers (a
// failure prints the new ones). The cases reach every path of a frame: the
// disc's square alone, the whole frame (moons), a disc cut by the frame's
// edges, the turn of an alt-azimuth mount, the per-frame calibration, the
// drift of system I, Saturn's rings turned or left as they are, Venus (no
// fading towards the far side; on the night side the video keeps the frame's
// pixel and the stack takes nothing) and a colour video split into channels.
TEST(VideoDeRotation, WholeRunsGiveTheirPinnedVideosAndStacksOnOneThreadAndOnEight) {
  frametest::ProgramFolder texts;
  struct Case {
    const char* name;
    int planet;
    int scene;  // 0: the spotted Jupiter of 200 pixels; else a scene of this size
    double sceneRadius;
    bool colour, altAz, accurate, moons, rings;
    int system;
    uint64_t video, stack;
  } cases[] = {
      {"plain", _Jupiter, 0, 0, false, false, false, false, false, 2, 0x6c74756f02a6d84e, 0x81d7e9430daf92db},
      {"colour split", _Jupiter, 0, 0, true, false, false, false, false, 2, 0x8dced3bcb5b5fe61, 0x1c937d604bc2d1a7},
      {"alt-azimuth turn", _Jupiter, 0, 0, false, true, false, false, false, 2, 0x2ea464d8777587cd, 0xd30aa2349a620bed},
      {"per-frame calibration", _Jupiter, 0, 0, false, false, true, false, false, 2, 0x146fc966f3c79d2b,
       0xa2e08d079fc574dd},
      {"moons: the whole frame", _Jupiter, 400, 30, false, false, false, true, false, 2, 0x146b797b8b34872d,
       0xb6defcad8e09c1c7},
      {"system I drift", _Jupiter, 0, 0, false, false, false, false, false, 1, 0x8179178b51be4bca, 0xfde2f48ceb4c0bb4},
      {"disc cut by the edges", _Jupiter, 110, 52, false, false, false, false, false, 2, 0xe1f48d6ce0d0566b,
       0x9902ed6932bbd61f},
      {"Saturn's rings", _Saturn, 240, 45, false, false, false, false, true, 3, 0x05d787e7d73dd541, 0xf4fcf57171679ea3},
      {"Saturn's rings left as they are", _Saturn, 240, 45, false, false, false, false, false, 3, 0x545230eb37ba5987,
       0x9c5a92a13e440f9b},
      {"Venus: no far side faded, a terminator", _Venus, 200, 60, false, false, false, false, false, 1,
       0xd6cc8fd3e58d0836, 0xae2cb1ea1a735088},
  };
  auto hash = [](const QByteArray& bytes) {
    TFingerprint f;
    f.Add(bytes.constData(), size_t(bytes.size()));
    return f.h;
  };
  for (const Case& c : cases) {
    TVideoFixture f(c.planet);
    f.Config().mGlobalData6.mWriteSERFilesVersion2 = c.colour;
    f.S().mData.mReferenceSystem = c.system;
    f.S().mData.mCorrectionForAltazimuthMount = c.altAz;
    f.S().mData.mAcurateSingleFrameCalibration = c.accurate;
    f.S().mData.mCorrectMoonsAndShadows = c.moons;
    f.S().mData.mPixelRadiusPSF = 4;
    f.S().mData3.mDeRotatePlanetaryRings = c.rings;
    if (c.scene == 0) {
      f.Write(11, QStringLiteral("capture.ser"), 0, c.colour);
    } else {
      f.S().mData.mSourceVideoToJD = kJD2000 + 40 / 1440.0;
      const double spotLon = Mod360(spotted::SaturnCM3(kJD2000 + 20 / 1440.0) + 90);
      const bool saturn = c.planet == _Saturn, moons = c.moons;
      f.WriteScene(11, c.scene, c.sceneRadius, [&](const TClassConfigImageMeasurement& ims) {
        const std::vector<spotted::TMoonAt> beside =
            moons ? spotted::MoonsBeside(ims, 4) : std::vector<spotted::TMoonAt>{};
        return [=](int x, int y) {
          if (saturn) return spotted::SaturnValue(ims, x, y, spotLon);
          return spotted::OnMoon(beside, x, y) ? 50000.0 : spotted::FrameValue(ims, x, y);
        };
      });
    }
    QStringList videos;
    if (c.colour) {
      for (const char* suffix : {"-red.ser", "-green.ser", "-blue.ser"})
        videos << TClassSERFileWithRGBSplit::SplitFileName(f.VideoOut(), QLatin1String(suffix));
    } else {
      videos << f.VideoOut();
    }
    for (const int threads : {1, 8}) {
      TVideoRun run(f.Config());
      run.threads = threads;
      ASSERT_TRUE(run.Run()) << c.name << ": " << run.ret.toStdString();
      EXPECT_EQ(run.engine.FramesDone(), 11) << c.name;
      QByteArray all;
      for (const QString& name : videos) all += Bytes(name);
      const uint64_t video = hash(all), stack = hash(Bytes(f.StackOut()));
      EXPECT_EQ(video, c.video) << c.name << " on " << threads << std::hex << ": video 0x" << video;
      EXPECT_EQ(stack, c.stack) << c.name << " on " << threads << std::hex << ": stack 0x" << stack;
    }
  }
}

}  // namespace
