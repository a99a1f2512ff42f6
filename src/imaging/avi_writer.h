#pragma once
// Writing AVI videos of uncompressed frames: one video stream of 24-bit colour
// frames, or of 8-bit frames with a grey colour table. The file is a RIFF AVI
// of our own making; before a RIFF chunk would pass 1 GiB the file continues
// in further "AVIX" chunks with the OpenDML indexes, so videos of any length
// can be written. The file is written under a temporary name and takes its
// own name when it is closed.

#include "imaging/video_output_file.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <vector>

class TBinaryWriter;
class TImageMatrix24;
class TImageMatrix48;

// Rounding of the frame size down to a multiple of 1, 2, 4 or 8.
enum TResRestriction : uint8_t { rrAny, rr2x2, rr4x4, rr8x8 };
enum TAVICreatorState : uint8_t { csStopped, csWriting };

// The compression-options record that callers keep and hand to
// CreateAVIFile. The writer stores frames uncompressed and sets the record to
// say so.
struct TAVICompressOptions {
  uint32_t fccType = 0;
  uint32_t fccHandler = 0;
  uint32_t dwKeyFrameEvery = 0;
  uint32_t dwQuality = 0;
  uint32_t dwBytesPerSecond = 0;
  uint32_t dwFlags = 0;
  void* lpFormat = nullptr;
  uint32_t cbFormat = 0;
  void* lpParms = nullptr;
  uint32_t cbParms = 0;
  uint32_t dwInterleaveEvery = 0;
};

constexpr uint32_t kAVICompressValid = 8;  // dwFlags: the record is filled in

class TAVICreator {
 public:
  explicit TAVICreator(bool asMonochromeAVI);
  // A file still being written is completed.
  ~TAVICreator();
  TAVICreator(const TAVICreator&) = delete;
  TAVICreator& operator=(const TAVICreator&) = delete;

  void SetWidth(int32_t value);
  void SetHeight(int32_t value);
  void SetResRestriction(TResRestriction value);
  void SetFPS(double imagesPerSecond);
  void SetFilename(const QString& filename);

  // Starts the file and enters csWriting. False, and still csStopped, when the
  // size is empty, the frame rate does not give a rate of at least 1/1000
  // frame per second, or the file cannot be created. Frames are always
  // stored uncompressed: there is no compressor choice, so configureOptions
  // is not used, and aviOptions is set to the uncompressed setting.
  bool CreateAVIFile(TAVICompressOptions& aviOptions, bool configureOptions);
  // Appends one frame of the file's size (a key frame); false when not
  // writing, for another size, or when the write fails (the frame index then
  // stays where it was).
  bool AddAVIFrame(const QImage& bitmapRGB24);
  bool AddAVIFrame(const TImageMatrix24* imageMatrix24);
  bool AddAVIFrame(const TImageMatrix48* imageMatrix48);
  // Completes the file and puts it in place; with Delete the new file is
  // dropped instead (an older file of that name stays as it was). Nothing
  // happens in csStopped. False when the file could not be completed or put
  // in place: the new file is then gone and an older one stays as it was.
  bool CloseAVIFile(bool Delete);

  int32_t ApplyResRestriction(int32_t size) const;

  int32_t GetWidth() const { return mWidth; }
  int32_t GetHeight() const { return mHeight; }
  double GetFPS() const { return mImagesPerSecond; }
  const QString& GetFilename() const { return mFilename; }
  TResRestriction GetResRestriction() const { return mResRestriction; }
  TAVICreatorState GetState() const { return mCreatorState; }
  int32_t GetFrameIndex() const { return mAVIFrameIndex; }
  bool IsMonochrome() const { return mIsMonochrome; }
  uint32_t GetBitmapSize() const { return mBitmapSize; }
  // Largest RIFF chunk, in bytes (1 GiB); tests set a smaller one to reach
  // the OpenDML layout with small files.
  void SetRiffSizeLimit(uint64_t bytes) { mRiffSizeLimit = bytes; }
  // Whether the file being written (or the last one closed) needed "AVIX" chunks.
  bool UsesOpenDML() const { return mOpenDML; }

 private:
  struct SuperIndexEntry {
    uint64_t offset;    // of the "ix00" chunk
    uint32_t size;      // of that chunk with its header
    uint32_t duration;  // frames it indexes
  };

  uint32_t Stride() const;
  bool SetRateAndBitmapSize();
  void BuildBitmapInfo();
  void WriteMainHeader(TBinaryWriter& w, uint32_t strlDataSize);
  void WriteStreamList(TBinaryWriter& w, uint32_t strlDataSize);
  void WriteOdmlRoomAndMoviStart(TBinaryWriter& w);
  bool WriteFrameBits();
  bool StartSegment();
  bool EndSegment(bool withStandardIndex);
  bool WriteIdx1();
  bool FinishFile();
  uint64_t ProjectedRiffSize(uint32_t framesInSegment) const;

  int32_t mAVIFrameIndex = 0;
  std::vector<uint8_t> mpBitmapInfo;  // the stream format: header (+ colour table)
  std::vector<uint8_t> mpBitmapBits;  // one frame: bottom-up rows
  uint32_t mBitmapSize = 0;
  QString mFilename;
  double mImagesPerSecond = 0.0;
  bool mIsMonochrome = false;
  int32_t mWidth = 0;
  int32_t mHeight = 0;
  TResRestriction mResRestriction = rrAny;
  TAVICreatorState mCreatorState = csStopped;

  // The RIFF file being written.
  TVideoOutputFile mFile;
  uint64_t mRiffSizeLimit = uint64_t(1) << 30;
  uint32_t mRate = 0;
  int64_t mAvihDataPos = 0;
  int64_t mStrhDataPos = 0;
  int64_t mIndxPos = 0;
  int64_t mOdmlPos = 0;
  int64_t mRiffPos = 0;  // "RIFF" of the current segment
  int64_t mMoviPos = 0;  // "LIST" of the current segment's "movi"
  uint32_t mSegmentFrames = 0;
  uint32_t mFirstSegmentFrames = 0;
  bool mInFirstSegment = true;
  bool mOpenDML = false;
  std::vector<SuperIndexEntry> mSuperIndex;
};
