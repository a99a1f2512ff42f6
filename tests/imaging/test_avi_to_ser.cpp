/*
 * Checks the conversion of an AVI video into a SER file, from the name and header values it
 * derives up to the bytes on disk. The conversion tests copy a fixture into a temporary folder and
 * call Run; what was written is read back with ExpectSameFrames. A TAviToSerProgress links both
 * sides: counts and the per-frame hook come out, the stop request goes in through mBreakProcess.
 * Flag and hook outlast a run, so a test that reuses the object resets them itself.
 */
#include "imaging/avi_to_ser.h"

#include "imaging/avi_reader.h"
#include "imaging/image_matrix48.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

namespace {

constexpr double kJD0 = 2460381.39583333;  // 2024-03-05 21:30 UT, about

QString VideoFixture(const char* name) { return testutil::TestDataDir() + "video/" + QString::fromLatin1(name); }

// Copies a fixture into the folder so the SER file lands beside it.
QString CopyFixture(const testutil::TempFolder& folder, const char* name, const QString& as) {
  const QString target = folder.file(as);
  // QFile::copy does not overwrite, so the name must still be unused in the folder. A failed copy
  // is only recorded, and the path is returned all the same.
  EXPECT_TRUE(QFile::copy(VideoFixture(name), target));
  return target;
}

// The count is the one expected in the SER header and may be smaller than the AVI's, so a stopped
// conversion is compared over its first frames. A failed ASSERT leaves only this helper; the
// calling test goes on.
void ExpectSameFrames(const QString& aviFile, const QString& serFile, int32_t frames) {
  TAVIReaderDS avi;
  ASSERT_TRUE(avi.Open(aviFile));
  TClassSERFile ser(serFile);
  ASSERT_TRUE(ser.OpenForRead());
  ASSERT_EQ(ser.GetHeaderInfo().mFrameCount, frames);
  for (int32_t i = 0; i < frames; ++i) {
    std::unique_ptr<TImageMatrix48> expected;
    ASSERT_TRUE(avi.GetFrame(i, expected));
    const std::unique_ptr<TImageMatrix48> actual = ser.ReadFrame(i);
    ASSERT_NE(actual, nullptr) << i;
    ASSERT_EQ(actual->mWidth, expected->mWidth);
    ASSERT_EQ(actual->mHeight, expected->mHeight);
    // The cells are 16-bit words, yet they must match exactly: an 8-bit level from the AVI sits in
    // the high byte, so 8-bit SER samples lose nothing.
    ASSERT_TRUE(actual->mMatrix == expected->mMatrix) << "frame " << i;
  }
}

}  // namespace

TEST(AviToSerConversion, SerNameBesideTheAvi) {
  // Only the last extension is exchanged, whatever its case; the ".avi" in the folder name stays.
  EXPECT_EQ(TClassAviToSerConversion::SerFileNameOf(QStringLiteral("/data/obs.avi/video.AVI")),
            QStringLiteral("/data/obs.avi/video.ser"));
  EXPECT_EQ(TClassAviToSerConversion::SerFileNameOf(QStringLiteral("/data/clip")), QStringLiteral("/data/clip.ser"));
  EXPECT_TRUE(TClassAviToSerConversion::SerFileNameOf(QStringLiteral("  ")).isEmpty());
}

TEST(AviToSerConversion, HeaderAndStamps) {
  const TSER_Header colour = TClassAviToSerConversion::MakeHeader(64, 16, false, 24, 25.0, kJD0);
  EXPECT_EQ(QByteArray(colour.mFileID.data(), 14), QByteArray("LUCAM-RECORDER"));
  EXPECT_EQ(colour.mLuID, 0);
  EXPECT_EQ(colour.mColorID, 100);
  EXPECT_EQ(colour.mLittleEndian, 1);
  EXPECT_EQ(colour.mImageWidth, 64);
  EXPECT_EQ(colour.mImageHeight, 16);
  EXPECT_EQ(colour.mPixelDepth, 8);
  EXPECT_EQ(colour.mFrameCount, 24);
  EXPECT_EQ(colour.mObserver, TSER_Observer{});
  EXPECT_EQ(colour.mStartTime, TClassSERFile::GetFrameTimeFromJD(kJD0));
  EXPECT_EQ(colour.mStartTime_UTC, colour.mStartTime);

  // A rate of 0 leaves both start times at 0 although a valid date is passed.
  const TSER_Header mono = TClassAviToSerConversion::MakeHeader(8, 8, true, 3, 0.0, kJD0);
  EXPECT_EQ(mono.mColorID, 0);
  EXPECT_EQ(mono.mStartTime, 0);
  EXPECT_EQ(mono.mStartTime_UTC, 0);

  // At 25 frames per second frame 25 lies exactly one second after frame 0.
  const int64_t t0 = TClassAviToSerConversion::FrameTime(kJD0, 0, 25.0);
  EXPECT_EQ(t0, TClassSERFile::GetFrameTimeFromJD(kJD0));
  // Stamps count units of 100 ns: 25 frames at 25 per second are 1 s or 10000000 units, one frame
  // is 400000, and at 29.97 one frame is 333667 after rounding.
  EXPECT_EQ(TClassAviToSerConversion::FrameTime(kJD0, 25, 25.0) - t0, 10000000);
  EXPECT_EQ(TClassAviToSerConversion::FrameTime(kJD0, 1, 25.0) - t0, 400000);
  EXPECT_EQ(TClassAviToSerConversion::FrameTime(kJD0, 1, 29.97) - t0, 333667);
  EXPECT_EQ(TClassAviToSerConversion::FrameTime(kJD0, 7, 0.0), 0);
  // 2000000000 frames at 1e-9 per second would be 2e18 s or 2e25 units, far beyond int64_t, so the
  // time has to be limited before it becomes an integer.
  EXPECT_LE(TClassAviToSerConversion::FrameTime(kJD0, 2000000000, 1e-9), kSERMaxValidTime);
}

TEST(AviToSerConversion, ColourVideoConvertsFrameIdentically) {
  testutil::TempFolder folder;
  const QString avi = CopyFixture(folder, "frames_raw_bgr24.avi", QStringLiteral("video.avi"));
  const QString ser = TClassAviToSerConversion::SerFileNameOf(avi);
  ASSERT_EQ(ser, folder.file("video.ser"));

  TAviToSerProgress progress;
  QList<int32_t> written;
  progress.mOnFrameWritten = [&](int32_t n) { written.append(n); };
  TClassAviToSerConversion conversion;
  EXPECT_EQ(conversion.Run(avi, ser, kJD0, progress), TAviToSerResult::Completed);
  EXPECT_EQ(conversion.FramesWritten(), 24);
  EXPECT_EQ(progress.mFrameCount.load(), 24);
  EXPECT_EQ(progress.mFrameIndex.load(), 23);
  EXPECT_EQ(written.size(), 24);
  EXPECT_EQ(written.back(), 24);

  ExpectSameFrames(avi, ser, 24);
  TClassSERFile file(ser);
  ASSERT_TRUE(file.OpenForRead());
  const TSER_Header header = file.GetHeaderInfo();
  EXPECT_EQ(header.mColorID, 100);
  EXPECT_EQ(header.mPixelDepth, 8);
  EXPECT_EQ(header.mStartTime, TClassSERFile::GetFrameTimeFromJD(kJD0));
  // Frame stamps follow at the AVI's rate, so the SER plays at 25 per second.
  ASSERT_EQ(file.GetTimeStamps().size(), 24U);
  for (int32_t i = 0; i < 24; ++i) {
    EXPECT_EQ(file.GetFrameTimeInUTCFromIndex(i), header.mStartTime + i * 400000LL) << i;
  }
  // 24 stamps span 23 intervals, 9200000 units or 0.92 s, and 23 / 0.92 gives 25. Dividing all 24
  // frames by that span would give about 26.1.
  EXPECT_NEAR(file.GetFramesPerSecond(), 25.0, 1e-9);
  EXPECT_FALSE(file.IsPreProcessedSERFile());
  // Header, frames of 64 x 16 x 3 bytes, trailer.
  EXPECT_EQ(QFileInfo(ser).size(), 178 + 24 * 64 * 16 * 3 + 24 * 8);
}

TEST(AviToSerConversion, GreyAndCompressedVideos) {
  struct Case {
    const char* fixture;
    int32_t colorID;
  };
  for (const Case& c : {Case{"frames_raw_grey.avi", 0}, Case{"frames_mjpeg.avi", 100}}) {
    testutil::TempFolder folder;
    const QString avi = CopyFixture(folder, c.fixture, QStringLiteral("clip.avi"));
    const QString ser = TClassAviToSerConversion::SerFileNameOf(avi);
    TAviToSerProgress progress;
    TClassAviToSerConversion conversion;
    ASSERT_EQ(conversion.Run(avi, ser, kJD0, progress), TAviToSerResult::Completed) << c.fixture;
    TClassSERFile file(ser);
    ASSERT_TRUE(file.OpenForRead());
    EXPECT_EQ(file.GetHeaderInfo().mColorID, c.colorID) << c.fixture;
    EXPECT_EQ(file.GetHeaderInfo().mPixelDepth, 8);
    // No tolerance is needed for the lossy MJPEG file, because the SER is compared with the
    // decoded frames and not with the picture before compression.
    ExpectSameFrames(avi, ser, 24);
  }
}

TEST(AviToSerConversion, StopLeavesAShorterValidFile) {
  testutil::TempFolder folder;
  const QString avi = CopyFixture(folder, "frames_raw_bgr24.avi", QStringLiteral("video.avi"));
  const QString ser = folder.file("video.ser");
  TAviToSerProgress progress;
  // Raised within the fifth call, the flag must be seen before a sixth frame is written; header,
  // frames and trailer then all have to agree on 5.
  progress.mOnFrameWritten = [&](int32_t n) {
    if (n == 5) progress.mBreakProcess = true;
  };
  TClassAviToSerConversion conversion;
  EXPECT_EQ(conversion.Run(avi, ser, kJD0, progress), TAviToSerResult::Stopped);
  EXPECT_EQ(conversion.FramesWritten(), 5);
  ExpectSameFrames(avi, ser, 5);
  {
    // The block ends this reader before the next conversion replaces the file it has open.
    TClassSERFile file(ser);
    ASSERT_TRUE(file.OpenForRead());
    EXPECT_EQ(file.GetTimeStamps().size(), 5U);
    EXPECT_EQ(QFileInfo(ser).size(), 178 + 5 * 64 * 16 * 3 + 5 * 8);
  }

  // The next conversion runs to the end and replaces the short file.
  progress.mBreakProcess = false;
  progress.mOnFrameWritten = nullptr;
  EXPECT_EQ(conversion.Run(avi, ser, kJD0, progress), TAviToSerResult::Completed);
  ExpectSameFrames(avi, ser, 24);

  // Stopped before the first frame: no SER file at all.
  progress.mBreakProcess = true;
  // A flag raised beforehand must survive the start of Run. The complete file of the previous run
  // has the same name, so it has to be gone afterwards too.
  EXPECT_EQ(conversion.Run(avi, ser, kJD0, progress), TAviToSerResult::Stopped);
  EXPECT_EQ(conversion.FramesWritten(), 0);
  EXPECT_FALSE(QFileInfo::exists(ser));
}

TEST(AviToSerConversion, FailuresLeaveAnExistingSerAlone) {
  testutil::TempFolder folder;
  const QByteArray old("an older SER file");
  struct Case {
    const char* name;
    QString avi;
    QString ser;
    TAviToSerResult result;
  };
  const QString video = CopyFixture(folder, "frames_raw_bgr24.avi", QStringLiteral("video.avi"));
  const Case cases[] = {
      {"missing AVI", folder.file("missing.avi"), folder.file("missing.ser"), TAviToSerResult::CannotOpenAvi},
      {"no video stream", CopyFixture(folder, "audio_only.avi", QStringLiteral("audio.avi")), folder.file("audio.ser"),
       TAviToSerResult::CannotOpenAvi},
      {"SER folder missing", video, folder.file("no/such/folder/video.ser"), TAviToSerResult::CannotCreateSer},
  };
  for (const Case& c : cases) {
    // Where the folder exists, an older file is planted under the SER name and must come through
    // byte for byte. The third case has no folder to plant it in, so there the check is that no
    // file appears.
    const bool folderExists = QFileInfo(QFileInfo(c.ser).absolutePath()).isDir();
    if (folderExists) {
      ASSERT_TRUE(folder.write(QFileInfo(c.ser).fileName(), old));
    }
    TAviToSerProgress progress;
    TClassAviToSerConversion conversion;
    EXPECT_EQ(conversion.Run(c.avi, c.ser, kJD0, progress), c.result) << c.name;
    EXPECT_EQ(conversion.FramesWritten(), 0) << c.name;
    if (folderExists) {
      QFile file(c.ser);
      ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.name;
      EXPECT_EQ(file.readAll(), old) << c.name;
    } else {
      EXPECT_FALSE(QFileInfo::exists(c.ser)) << c.name;
    }
  }
}
