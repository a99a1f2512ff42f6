#pragma once
// Reading the frames of AVI videos, frame-exactly by index, through FFmpeg's
// demuxers and decoders: uncompressed frames as well as every codec FFmpeg
// decodes. Frames come out as 24-bit bitmaps (QImage::Format_BGR888), as
// TImageMatrix24, or as TImageMatrix48 with each 8-bit value times 256 and
// alpha 0xFFFF.
//
// TAVIReader keeps the caller's choice between the two older platform
// readers (the configuration's "use the old video interface" switch), but
// both choices read through the same reader, TAVIReaderDS.

#include <QImage>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class TImageMatrix24;
class TImageMatrix48;

// Whether the reader behind TAVIReaderDS can be used; it always can here.
bool IsMediaDetectorAvailable();

class TAVIReaderDS {
 public:
  TAVIReaderDS();
  ~TAVIReaderDS();
  TAVIReaderDS(const TAVIReaderDS&) = delete;
  TAVIReaderDS& operator=(const TAVIReaderDS&) = delete;

  // Opens the first video stream of the file (an open reader is closed
  // first). Only local files are read: nothing in a file makes the reader
  // open a network address.
  bool Open(const QString& fileName);
  // False when not open.
  bool Close();
  bool IsOpen() const { return mOk; }

  int32_t GetNumberOfFrames() const { return mNumberOfFrames; }
  int32_t GetStartFrame() const { return mStartFrame; }
  double GetFrameRateInFramesPerSecond() const { return mFramesPerSecond; }
  int32_t GetBitPerPixel() const { return mBitCount; }
  // Frame size and whether the stream has 8 bits per pixel; 0, 0, false and
  // false when not open.
  bool GetFrameInfo(int32_t& width, int32_t& height, bool& monochrome) const;

  // Frame iFrameNumber (0 .. GetNumberOfFrames() - 1). The variable's old
  // content is dropped first; on failure it is left empty (null image, no
  // matrix) -- except for the 24-bit matrix, which then keeps its old content.
  bool GetFrame(int32_t iFrameNumber, QImage& bitmapRGB24);
  bool GetFrame(int32_t iFrameNumber, std::unique_ptr<TImageMatrix24>& imageMatrix24);
  bool GetFrame(int32_t iFrameNumber, std::unique_ptr<TImageMatrix48>& imageMatrix48);
  // The same into a matrix that is reused: it takes the frame's size, every
  // cell is written (no fresh matrix, no zero fill). On failure its content
  // is unspecified.
  bool GetFrame(int32_t iFrameNumber, TImageMatrix48& imageMatrix48);

 private:
  struct Decoder;
  // The decoded frame iFrameNumber converted into mBuffer (top-down rows of
  // bytes blue, green, red, mWidth * 3 bytes each).
  bool DecodeToBuffer(int32_t iFrameNumber);
  bool FrameRequestValid(int32_t iFrameNumber) const;

  std::unique_ptr<Decoder> mDecoder;
  bool mOk = false;
  double mFramesPerSecond = 1.0;
  int32_t mStartFrame = 0;
  int32_t mNumberOfFrames = 0;
  int32_t mWidth = 0;
  int32_t mHeight = 0;
  bool mMonochrome = false;
  int32_t mBitCount = 0;
  std::vector<uint8_t> mBuffer;
  bool mDebug = false;
  int32_t mBufferSize = 0;
};

class TAVIReader {
 public:
  // useVfW is the configuration's switch to the older platform reader; it
  // is kept (GetUseVfW) but does not change how the file is read.
  explicit TAVIReader(bool useVfW);
  ~TAVIReader();

  bool Open(const QString& fileName) { return mAviReaderDS->Open(fileName); }
  int32_t GetNumberOfFrames() const { return mAviReaderDS->GetNumberOfFrames(); }
  int32_t GetStartFrame() const { return mAviReaderDS->GetStartFrame(); }
  double GetFrameRateInFramesPerSecond() const { return mAviReaderDS->GetFrameRateInFramesPerSecond(); }
  int32_t GetBitPerPixel() const { return mAviReaderDS->GetBitPerPixel(); }
  bool GetFrameInfo(int32_t& width, int32_t& height, bool& monochrome) const {
    return mAviReaderDS->GetFrameInfo(width, height, monochrome);
  }
  bool GetFrame(int32_t iFrameNumber, QImage& bitmapRGB24) { return mAviReaderDS->GetFrame(iFrameNumber, bitmapRGB24); }
  bool GetFrame(int32_t iFrameNumber, std::unique_ptr<TImageMatrix24>& imageMatrix24) {
    return mAviReaderDS->GetFrame(iFrameNumber, imageMatrix24);
  }
  bool GetFrame(int32_t iFrameNumber, std::unique_ptr<TImageMatrix48>& imageMatrix48) {
    return mAviReaderDS->GetFrame(iFrameNumber, imageMatrix48);
  }
  bool GetFrame(int32_t iFrameNumber, TImageMatrix48& imageMatrix48) {
    return mAviReaderDS->GetFrame(iFrameNumber, imageMatrix48);
  }
  bool Close() { return mAviReaderDS->Close(); }

  bool GetUseVfW() const { return mUseVfW; }

 private:
  bool mUseVfW = false;
  std::unique_ptr<TAVIReaderDS> mAviReaderDS;
};

// Frame index of the AVI file as a new 24-bit bitmap through a temporary
// reader; false when the file cannot be opened or the frame not read.
bool GetAVIFrameAsBitmap(const QString& fileName, int32_t index, QImage& bitmap, bool useVfW);
