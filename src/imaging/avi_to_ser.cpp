#include "imaging/avi_to_ser.h"

#include "base/paths.h"
#include "imaging/avi_reader.h"
#include "imaging/image_matrix48.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <memory>

QString TClassAviToSerConversion::SerFileNameOf(const QString& aviFileName) {
  QString name = aviFileName;
  if (!SetFileExt(name, QStringLiteral("ser"))) {
    return QString();
  }
  return name;
}

TSER_Header TClassAviToSerConversion::MakeHeader(int32_t width, int32_t height, bool monochrome, int32_t frameCount,
                                                 double framesPerSecond, double jd0) {
  TSER_Header header = MakeSERHeader();
  header.mLuID = 0;
  header.mColorID = monochrome ? 0 : 100;
  header.mLittleEndian = 1;
  header.mImageWidth = width;
  header.mImageHeight = height;
  header.mPixelDepth = 8;
  header.mFrameCount = frameCount;
  // The writer keeps frame stamps only when the header has a start time, so
  // the made-up start is needed for the stamps that carry the frame rate.
  const int64_t start = framesPerSecond > 0.0 ? TClassSERFile::GetFrameTimeFromJD(jd0) : 0;
  header.mStartTime = start;
  header.mStartTime_UTC = start;
  return header;
}

int64_t TClassAviToSerConversion::FrameTime(double jd0, int32_t index, double framesPerSecond) {
  if (!(framesPerSecond > 0.0)) {
    return 0;
  }
  // A Julian date near 2.46e6 resolves only about 400 ticks: the offset is
  // therefore not added to the date but to the start's ticks.
  const double offset = std::nearbyint(static_cast<double>(index) / framesPerSecond * 1e7);
  const int64_t start = TClassSERFile::GetFrameTimeFromJD(jd0);
  // Beyond the last valid tick a stamp is of no use; keep it from overflowing.
  if (!(offset < static_cast<double>(kSERMaxValidTime))) {
    return kSERMaxValidTime;
  }
  return start + std::min(static_cast<int64_t>(offset), kSERMaxValidTime - std::max<int64_t>(start, 0));
}

TAviToSerResult TClassAviToSerConversion::Run(const QString& aviFileName, const QString& serFileName, double jd0,
                                              TAviToSerProgress& progress) {
  mFramesWritten = 0;
  progress.mFrameIndex = 0;
  progress.mFrameCount = 0;

  TAVIReaderDS reader;
  if (!reader.Open(aviFileName)) {
    return TAviToSerResult::CannotOpenAvi;
  }
  int32_t width = 0;
  int32_t height = 0;
  bool monochrome = false;
  reader.GetFrameInfo(width, height, monochrome);
  const double fps = reader.GetFrameRateInFramesPerSecond();
  const int32_t frameCount = reader.GetNumberOfFrames();
  progress.mFrameCount = frameCount;

  TAviToSerResult result = TAviToSerResult::Completed;
  {
    TClassSERFile ser(serFileName);
    if (!ser.OpenForWrite(MakeHeader(width, height, monochrome, frameCount, fps, jd0))) {
      reader.Close();
      return TAviToSerResult::CannotCreateSer;
    }
    for (int32_t i = 0; i < frameCount; ++i) {
      if (progress.mBreakProcess) {
        result = TAviToSerResult::Stopped;
        break;
      }
      progress.mFrameIndex = i;
      std::unique_ptr<TImageMatrix48> frame;
      if (!reader.GetFrame(i, frame) || !frame) {
        result = TAviToSerResult::ReadError;
        break;
      }
      if (!ser.WriteFrame(frame.get(), FrameTime(jd0, i, fps), ctALL)) {
        result = TAviToSerResult::WriteError;
        break;
      }
      mFramesWritten = i + 1;
      if (progress.mOnFrameWritten) {
        progress.mOnFrameWritten(mFramesWritten);
      }
    }
    if (!ser.Close()) {
      result = TAviToSerResult::CannotCompleteSer;
      mFramesWritten = 0;
    }
  }
  reader.Close();

  // A SER file without frames is of no use: none is left behind.
  if (mFramesWritten == 0 && result != TAviToSerResult::CannotCompleteSer) {
    QFile::remove(serFileName);
  }
  return result;
}
