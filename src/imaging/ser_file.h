#pragma once
// SER video files: the uncompressed video format of planetary cameras. A
// 178-byte header, the frames one after the other, and an optional trailer of
// one 64-bit time stamp per frame. Time stamps are 100-ns ticks counted from
// 0001-01-01 00:00 (Julian date 1721425.5).
//
// Frames are exchanged as TImageMatrix48 (16 bits per channel) or as 24-bit
// bitmaps (QImage::Format_BGR888); raw colour-filter frames are demosaiced
// on reading.

#include "imaging/video_output_file.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class TImageMatrix48;

using TSER_FileID = std::array<char, 14>;
using TSER_Observer = std::array<char, 40>;
using TSER_Instrument = std::array<char, 40>;
using TSER_Telescope = std::array<char, 40>;

// The header as it lies in the file (178 bytes, packed, all integers little
// endian whatever mLittleEndian says).
struct TSER_Header {
  TSER_FileID mFileID{};
  int32_t mLuID = 0;
  int32_t mColorID = 0;
  // Byte order of 16-bit samples: 1 = high byte first, 0 = low byte first.
  int32_t mLittleEndian = 0;
  int32_t mImageWidth = 0;
  int32_t mImageHeight = 0;
  int32_t mPixelDepth = 0;
  int32_t mFrameCount = 0;
  TSER_Observer mObserver{};
  TSER_Instrument mInstrument{};
  TSER_Telescope mTelescope{};
  int64_t mStartTime = 0;
  int64_t mStartTime_UTC = 0;

  friend bool operator==(const TSER_Header&, const TSER_Header&) = default;
};

constexpr int kSERHeaderSize = 178;
constexpr int64_t kSERTicksPerDay = 864000000000LL;
constexpr double kSERTicksEpochJD = 1721425.5;
// The last tick before 10000-01-01 00:00.
constexpr int64_t kSERMaxValidTime = 3155378975999999999LL;

// The header in its file form, and back; the reader needs 178 bytes.
QByteArray SERHeaderToBytes(const TSER_Header& header);
bool SERHeaderFromBytes(const QByteArray& bytes, TSER_Header& header);
// A header with the file id "LUCAM-RECORDER" and everything else zero.
TSER_Header MakeSERHeader();
// Whether the colour id is one the reader and writer handle.
bool IsSupportedSERColorID(int32_t colorID);

// Scoped: the record files name their open states alike.
enum class TSER_FileStatus : uint8_t { _fsClosed, _fsOpenForRead, _fsOpenForWrite };
// The channel a mono frame takes from a full-colour pixel.
enum TSER_Color : uint8_t { ctALL, ctRED, ctGREEN, ctBLUE };

class TClassSERFile {
 public:
  explicit TClassSERFile(const QString& fileName);
  ~TClassSERFile();  // closes first, so a file being written is completed
  TClassSERFile(const TClassSERFile&) = delete;
  TClassSERFile& operator=(const TClassSERFile&) = delete;

  // Opens for reading. The frame count is the header's, but never more than
  // the file holds. A trailer is read only when it is complete.
  bool OpenForRead();
  // Starts a new file with this header (frame count 0). The frames go to a
  // temporary file that replaces fileName on Close.
  bool OpenForWrite(const TSER_Header& header);
  // Completes a written file (header with the final frame count, then the
  // trailer) and puts it in place; the header and stamps stay in memory.
  bool Close();
  // Writing: drops the temporary file; the target stays as it was.
  void DiscardWrite();

  TSER_Header GetHeaderInfo() const { return mHeader; }
  TSER_FileStatus GetFileStatus() const { return mFileStatus; }
  const QString& GetFileName() const { return mFileName; }
  int32_t GetBitDepth() const;

  bool SetToFirstFrame();
  bool SetToIndex(int32_t index);
  int32_t GetCurrentFrameIndex() const;

  // The frame at the current position (which then advances by one frame), or
  // at index; none when it cannot be read.
  std::unique_ptr<TImageMatrix48> ReadFrame();
  std::unique_ptr<TImageMatrix48> ReadFrame(int32_t index);
  // The frame at the current position into image, which is resized only when
  // its size differs (a player or stacker reuses one matrix for all frames);
  // false, and image unspecified, when the frame cannot be read.
  bool ReadFrame(TImageMatrix48& image);
  // The same as a 24-bit bitmap; a null image when it cannot be read.
  QImage ReadBitmap();
  QImage ReadBitmap(int32_t index);

  bool WriteFrame(const TImageMatrix48* image, int64_t frameTimeInUTC, TSER_Color colorToBeUsed);
  bool WriteFrame(const QImage& bitmap24, int64_t frameTimeInUTC);
  // A frame in this file's form, for writers that encode frames on several
  // threads and append them in order: EncodeFrame reads only the header, so
  // it may run beside other encodings; WriteEncodedFrame appends the bytes as
  // WriteFrame would. False for a frame of another size or bytes of another
  // length.
  bool EncodeFrame(const TImageMatrix48& image, TSER_Color colorToBeUsed, std::vector<uint8_t>& bytes) const;
  bool WriteEncodedFrame(const std::vector<uint8_t>& bytes, int64_t frameTimeInUTC);

  int64_t GetFrameTimeInUTCFromIndex(int32_t index) const;
  bool GetMinMaxFrameTimeInUTC(int64_t& min, int64_t& max) const;
  double GetDurationInSeconds() const;
  // (frames - 1) per second over the span of the stamps; 0 without a span.
  double GetFramesPerSecond() const;
  static int64_t GetFrameTimeFromJD(double jd);
  static double GetJDFromFrameTime(int64_t frameTime);
  bool HasValidTimeStamps() const;
  bool IsPreProcessedSERFile() const;

  const std::vector<int64_t>& GetTimeStamps() const { return mTimeStamps; }
  int64_t GetTimeStampsOffsetToUTC() const { return mTimeStampsOffsetToUTC; }

 private:
  friend class TClassSERFileWithRGBSplit;

  int64_t FrameSize() const;
  bool FrameGeometryUsable() const;
  bool ReadFrameBytes();
  void DecodeFrame(TImageMatrix48& image) const;
  void DecodeFrameToBitmap(QImage& bitmap) const;
  void EncodeFrameInto(const TImageMatrix48& image, TSER_Color colorToBeUsed, uint8_t* out) const;
  // Appends one frame's bytes (FrameSize() of them) and its time stamp.
  bool AppendFrameBytes(const uint8_t* bytes, int64_t frameTimeInUTC);
  void ResetAfterFailedOpen();
  // Writing: completes the temporary file without putting it in place.
  bool FinishWrite();
  TSER_Header mHeader;
  std::vector<int64_t> mTimeStamps;
  int64_t mTimeStampsOffsetToUTC = 0;
  QString mFileName;
  TSER_FileStatus mFileStatus = TSER_FileStatus::_fsClosed;
  QFile mReadFile;
  TVideoOutputFile mWriteFile;
  int32_t mShiftValue = 0;

  int64_t mPosition = 0;         // read mode: byte offset of the current frame
  std::vector<uint8_t> mBuffer;  // one frame in file form
};

// Full-colour frames into one SER file, or into three mono files
// "-red.ser", "-green.ser" and "-blue.ser".
class TClassSERFileWithRGBSplit {
 public:
  TClassSERFileWithRGBSplit(const QString& fileName, bool useSERFileVersion2, bool saveWithBayerMosaic);
  ~TClassSERFileWithRGBSplit();

  bool OpenForWrite(const TSER_Header& header);
  bool WriteFrame(const TImageMatrix48* image, int64_t frameTime);
  // The same in two steps (see TClassSERFile::EncodeFrame): the bytes of the
  // red, green and blue files, or of the one file in the first.
  using TEncodedFrame = std::array<std::vector<uint8_t>, 3>;
  bool EncodeFrame(const TImageMatrix48& image, TEncodedFrame& bytes) const;
  bool WriteEncodedFrame(const TEncodedFrame& bytes, int64_t frameTime);
  // Completes the file(s); the three files replace their targets together,
  // and none does when one of them cannot be completed or put in place.
  bool Close();
  // After a failed Close: the earlier files of the three names that could
  // not be put back, and where each of them waits.
  const std::vector<TEarlierFileAside>& EarlierAside() const { return mEarlierAside; }
  TSER_Header GetHeaderInfo() const;
  static int64_t GetFrameTimeFromJD(double jd) { return TClassSERFile::GetFrameTimeFromJD(jd); }
  static double GetJDFromFrameTime(int64_t frameTime) { return TClassSERFile::GetJDFromFrameTime(frameTime); }

  // The names of the three files for fileName: its own extension ".ser" (in
  // any letter case) is replaced, or the suffix appended when it has another.
  static QString SplitFileName(const QString& fileName, const QString& suffix);
  bool SplitsIntoThreeFiles() const { return mUseSERFileVersion2 && !mSaveWithBayerMosaic; }

  std::unique_ptr<TClassSERFile> mRedFile;
  std::unique_ptr<TClassSERFile> mGreenFile;
  std::unique_ptr<TClassSERFile> mBlueFile;
  std::unique_ptr<TClassSERFile> mRGBFile;
  bool mUseSERFileVersion2 = false;
  bool mSaveWithBayerMosaic = false;
  std::vector<TEarlierFileAside> mEarlierAside;
};

// Frame index of the SER file as a 24-bit bitmap; true when the file could be
// opened (the bitmap may still be null).
bool GetSERFrameAsBitmap(const QString& fileName, int32_t index, QImage& bitmap);
