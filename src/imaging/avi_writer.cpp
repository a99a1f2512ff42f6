#include "imaging/avi_writer.h"

#include "base/binary_io.h"
#include "imaging/image_matrix24.h"
#include "imaging/image_matrix48.h"

#include <QtEndian>

#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace {

// Flags of the main header and of index entries.
constexpr uint32_t kAvifHasIndex = 0x10;
constexpr uint32_t kAvifIsInterleaved = 0x100;
constexpr uint32_t kAviifKeyFrame = 0x10;

// Room kept in the stream header list for the OpenDML super index, and after
// it for the "odml" list; both stay "JUNK" while the file fits one RIFF.
constexpr uint32_t kSuperIndexEntries = 256;
constexpr uint32_t kIndxDataSize = 24 + 16 * kSuperIndexEntries;
constexpr uint32_t kDmlhDataSize = 248;
constexpr uint32_t kOdmlListDataSize = 4 + 8 + kDmlhDataSize;

constexpr uint32_t kChunkHeader = 8;
constexpr uint32_t kStdIndexHeader = 8 + 24;  // "ix00" chunk before its entries

void FourCC(TBinaryWriter& w, const char* cc) { w.WriteRaw(cc, 4); }

uint32_t FourCCValue(const char* cc) {
  return uint32_t(uint8_t(cc[0])) | uint32_t(uint8_t(cc[1])) << 8 | uint32_t(uint8_t(cc[2])) << 16 |
         uint32_t(uint8_t(cc[3])) << 24;
}

}  // namespace

TAVICreator::TAVICreator(bool asMonochromeAVI) : mIsMonochrome(asMonochromeAVI) {}

TAVICreator::~TAVICreator() { CloseAVIFile(false); }

int32_t TAVICreator::ApplyResRestriction(int32_t size) const {
  switch (mResRestriction) {
    case rr2x2: return (size / 2) * 2;
    case rr4x4: return (size / 4) * 4;
    case rr8x8: return (size / 8) * 8;
    default: return size;
  }
}

void TAVICreator::SetWidth(int32_t value) {
  if (mCreatorState == csWriting || value == mWidth || value <= 0) return;
  mWidth = ApplyResRestriction(value);
}

void TAVICreator::SetHeight(int32_t value) {
  if (mCreatorState == csWriting || value == mHeight || value <= 0) return;
  mHeight = ApplyResRestriction(value);
}

void TAVICreator::SetResRestriction(TResRestriction value) {
  if (value == mResRestriction) return;
  mResRestriction = value;
  mHeight = ApplyResRestriction(mHeight);
  mWidth = ApplyResRestriction(mWidth);
}

void TAVICreator::SetFPS(double imagesPerSecond) {
  if (mCreatorState == csWriting) return;
  mImagesPerSecond = imagesPerSecond;
}

void TAVICreator::SetFilename(const QString& filename) {
  if (mCreatorState == csWriting) return;
  mFilename = filename;
}

uint32_t TAVICreator::Stride() const {
  const uint64_t bits = mIsMonochrome ? 8 : 24;
  return static_cast<uint32_t>(((uint64_t(mWidth) * bits + 31) / 32) * 4);
}

uint64_t TAVICreator::ProjectedRiffSize(uint32_t framesInSegment) const {
  const uint64_t n = framesInSegment;
  // Headers up to the first frame chunk: the whole header in the first
  // segment, "RIFF" and "LIST movi" in the others.
  const uint64_t head = mInFirstSegment ? uint64_t(mMoviPos - mRiffPos) + 12 : 24;
  uint64_t size = head + n * (kChunkHeader + uint64_t(mBitmapSize)) + kStdIndexHeader + 8 * n;
  if (mInFirstSegment) size += 8 + 16 * n;  // idx1
  return size;
}

// The frame rate as dwRate / dwScale with dwScale 1000, and the size of one
// frame's bitmap. False when either cannot be stored.
bool TAVICreator::SetRateAndBitmapSize() {
  if (mWidth <= 0 || mHeight <= 0) return false;
  const double rate = std::nearbyint(mImagesPerSecond * 1000.0);
  // A rate that rounds to 0 (or does not fit 32 bits) cannot be stored.
  if (!(rate >= 1.0) || rate > double(std::numeric_limits<uint32_t>::max())) return false;
  mRate = static_cast<uint32_t>(rate);
  const uint64_t bitmapSize = uint64_t(Stride()) * uint64_t(mHeight);
  if (bitmapSize > std::numeric_limits<uint32_t>::max()) return false;
  mBitmapSize = static_cast<uint32_t>(bitmapSize);
  return true;
}

// Stream format: the bitmap header and, for grey frames, a rising grey
// colour table.
void TAVICreator::BuildBitmapInfo() {
  const uint16_t bitCount = mIsMonochrome ? 8 : 24;
  TBinaryWriter fmt;
  fmt.Write(uint32_t(40));
  fmt.Write(int32_t(mWidth));
  fmt.Write(int32_t(mHeight));  // positive: bottom-up rows
  fmt.Write(uint16_t(1));
  fmt.Write(bitCount);
  fmt.Write(uint32_t(0));  // BI_RGB
  fmt.Write(mBitmapSize);
  fmt.Write(int32_t(0));
  fmt.Write(int32_t(0));
  fmt.Write(uint32_t(mIsMonochrome ? 256 : 0));
  fmt.Write(uint32_t(mIsMonochrome ? 256 : 0));
  if (mIsMonochrome) {
    for (int k = 0; k < 256; ++k) {
      const uint8_t entry[4] = {uint8_t(k), uint8_t(k), uint8_t(k), 0};
      fmt.WriteRaw(entry, 4);
    }
  }
  mpBitmapInfo.assign(fmt.Data().begin(), fmt.Data().end());
}

// RIFF header, the hdrl list and the main AVI header.
void TAVICreator::WriteMainHeader(TBinaryWriter& w, uint32_t strlDataSize) {
  FourCC(w, "RIFF");
  w.Write(uint32_t(0));  // set when the segment ends
  FourCC(w, "AVI ");
  const uint32_t hdrlDataSize = 4 + (8 + 56) + (8 + strlDataSize) + (8 + kOdmlListDataSize);
  FourCC(w, "LIST");
  w.Write(hdrlDataSize);
  FourCC(w, "hdrl");
  FourCC(w, "avih");
  w.Write(uint32_t(56));
  mAvihDataPos = w.Offset();
  w.Write(static_cast<uint32_t>(std::nearbyint(1e9 / double(mRate))));  // microseconds per frame
  w.Write(static_cast<uint32_t>(
      std::min(std::ceil(double(mBitmapSize + kChunkHeader) * double(mRate) / 1000.0), 4294967295.0)));
  w.Write(uint32_t(0));  // padding granularity
  w.Write(kAvifHasIndex | kAvifIsInterleaved);
  w.Write(uint32_t(0));  // total frames, set on close
  w.Write(uint32_t(0));  // initial frames
  w.Write(uint32_t(1));  // streams
  w.Write(mBitmapSize);  // suggested buffer size
  w.Write(int32_t(mWidth));
  w.Write(int32_t(mHeight));
  w.WriteZeros(16);
}

// The video stream's list: stream header, format and room for its index.
void TAVICreator::WriteStreamList(TBinaryWriter& w, uint32_t strlDataSize) {
  FourCC(w, "LIST");
  w.Write(strlDataSize);
  FourCC(w, "strl");
  FourCC(w, "strh");
  w.Write(uint32_t(56));
  mStrhDataPos = w.Offset();
  FourCC(w, "vids");
  w.Write(uint32_t(0));     // fccHandler
  w.Write(uint32_t(0));     // flags
  w.Write(uint16_t(0));     // priority
  w.Write(uint16_t(0));     // language
  w.Write(uint32_t(0));     // initial frames
  w.Write(uint32_t(1000));  // scale
  w.Write(mRate);
  w.Write(uint32_t(0));  // start
  w.Write(uint32_t(0));  // length, set on close
  w.Write(mBitmapSize);  // suggested buffer size
  w.Write(uint32_t(0));  // quality
  w.Write(uint32_t(0));  // sample size
  w.Write(int16_t(0));
  w.Write(int16_t(0));
  w.Write(static_cast<int16_t>(std::min<int32_t>(mWidth, 32767)));
  w.Write(static_cast<int16_t>(std::min<int32_t>(mHeight, 32767)));
  FourCC(w, "strf");
  w.Write(uint32_t(mpBitmapInfo.size()));
  w.WriteRaw(mpBitmapInfo.data(), qsizetype(mpBitmapInfo.size()));
  mIndxPos = w.Offset();
  FourCC(w, "JUNK");
  w.Write(kIndxDataSize);
  w.WriteZeros(kIndxDataSize);
}

// Room for the OpenDML header, then the start of the movi list.
void TAVICreator::WriteOdmlRoomAndMoviStart(TBinaryWriter& w) {
  mOdmlPos = w.Offset();
  FourCC(w, "JUNK");
  w.Write(kOdmlListDataSize);
  w.WriteZeros(kOdmlListDataSize);

  mMoviPos = w.Offset();
  FourCC(w, "LIST");
  w.Write(uint32_t(0));  // set when the segment ends
  FourCC(w, "movi");
}

bool TAVICreator::CreateAVIFile(TAVICompressOptions& aviOptions, bool configureOptions) {
  if (mCreatorState == csWriting) return false;
  // Frames are stored as device-independent bitmaps, uncompressed.
  aviOptions = TAVICompressOptions{};
  aviOptions.fccType = FourCCValue("vids");
  aviOptions.fccHandler = FourCCValue("DIB ");
  aviOptions.dwFlags = kAVICompressValid;
  if (!SetRateAndBitmapSize()) return false;

  try {
    BuildBitmapInfo();
    mpBitmapBits.assign(mBitmapSize, 0);

    mRiffPos = 0;
    mInFirstSegment = true;
    mSegmentFrames = 0;
    mFirstSegmentFrames = 0;
    mOpenDML = false;
    mSuperIndex.clear();

    TBinaryWriter w;
    const uint32_t strlDataSize = 4 + (8 + 56) + (8 + uint32_t(mpBitmapInfo.size())) + (8 + kIndxDataSize);
    WriteMainHeader(w, strlDataSize);
    WriteStreamList(w, strlDataSize);
    WriteOdmlRoomAndMoviStart(w);

    // The file must take at least one frame.
    if (ProjectedRiffSize(1) > mRiffSizeLimit) return false;
    if (!mFile.Create(mFilename) || !mFile.Append(w.Data().constData(), w.Data().size())) {
      mFile.Discard();
      return false;
    }
  } catch (const std::bad_alloc&) {
    mFile.Discard();
    return false;
  }
  mAVIFrameIndex = 0;
  mCreatorState = csWriting;
  return true;
}

bool TAVICreator::AddAVIFrame(const QImage& bitmapRGB24) {
  if (mCreatorState != csWriting || bitmapRGB24.isNull()) return false;
  if (bitmapRGB24.width() != mWidth || bitmapRGB24.height() != mHeight) return false;
  const QImage img =
      bitmapRGB24.format() == QImage::Format_BGR888 ? bitmapRGB24 : bitmapRGB24.convertToFormat(QImage::Format_BGR888);
  const uint32_t stride = Stride();
  for (int32_t y = 0; y < mHeight; ++y) {
    const uchar* line = img.constScanLine(y);
    uint8_t* dst = mpBitmapBits.data() + size_t(mHeight - 1 - y) * stride;
    if (mIsMonochrome) {
      for (int32_t x = 0; x < mWidth; ++x) dst[x] = line[3 * x + 1];
    } else {
      std::memcpy(dst, line, size_t(mWidth) * 3);
    }
  }
  return WriteFrameBits();
}

bool TAVICreator::AddAVIFrame(const TImageMatrix24* imageMatrix24) {
  if (mCreatorState != csWriting || imageMatrix24 == nullptr) return false;
  if (imageMatrix24->mWidth != mWidth || imageMatrix24->mHeight != mHeight) return false;
  const uint32_t stride = Stride();
  for (int32_t y = 0; y < mHeight; ++y) {
    uint8_t* dst = mpBitmapBits.data() + size_t(mHeight - 1 - y) * stride;
    for (int32_t x = 0; x < mWidth; ++x) {
      const TRGBTriple c = imageMatrix24->GetPoint(x, y);
      if (mIsMonochrome) {
        dst[x] = c.rgbtGreen;
      } else {
        dst[3 * x] = c.rgbtBlue;
        dst[3 * x + 1] = c.rgbtGreen;
        dst[3 * x + 2] = c.rgbtRed;
      }
    }
  }
  return WriteFrameBits();
}

bool TAVICreator::AddAVIFrame(const TImageMatrix48* imageMatrix48) {
  if (mCreatorState != csWriting || imageMatrix48 == nullptr) return false;
  if (imageMatrix48->mWidth != mWidth || imageMatrix48->mHeight != mHeight) return false;
  const uint32_t stride = Stride();
  for (int32_t y = 0; y < mHeight; ++y) {
    uint8_t* dst = mpBitmapBits.data() + size_t(mHeight - 1 - y) * stride;
    const TRGBTriple48* row = &imageMatrix48->Cell(0, y);
    for (int32_t x = 0; x < mWidth; ++x) {
      if (mIsMonochrome) {
        dst[x] = static_cast<uint8_t>(row[x].rgbtGreen >> 8);
      } else {
        dst[3 * x] = static_cast<uint8_t>(row[x].rgbtBlue >> 8);
        dst[3 * x + 1] = static_cast<uint8_t>(row[x].rgbtGreen >> 8);
        dst[3 * x + 2] = static_cast<uint8_t>(row[x].rgbtRed >> 8);
      }
    }
  }
  return WriteFrameBits();
}

bool TAVICreator::WriteFrameBits() {
  if (!mFile.IsOpen() || mAVIFrameIndex == std::numeric_limits<int32_t>::max()) return false;
  if (ProjectedRiffSize(mSegmentFrames + 1) > mRiffSizeLimit) {
    // Continue in a new "AVIX" chunk, as long as the super index has room.
    if (mSuperIndex.size() + 1 >= kSuperIndexEntries) return false;
    if (!EndSegment(true) || !StartSegment()) {
      mFile.Discard();  // the file cannot be completed any more
      return false;
    }
  }
  uint8_t head[8];
  std::memcpy(head, "00db", 4);
  qToLittleEndian(mBitmapSize, head + 4);
  const int64_t before = mFile.Size();
  if (!mFile.Append(head, 8) || !mFile.Append(mpBitmapBits.data(), mBitmapSize)) {
    // A partly written chunk is dropped; when even that fails the file
    // cannot be completed.
    if (!mFile.Resize(before)) mFile.Discard();
    return false;
  }
  ++mSegmentFrames;
  if (mInFirstSegment) ++mFirstSegmentFrames;
  ++mAVIFrameIndex;
  return true;
}

bool TAVICreator::EndSegment(bool withStandardIndex) {
  const int64_t moviDataStart = mMoviPos + 12;
  if (withStandardIndex) {
    const int64_t ixPos = mFile.Size();
    TBinaryWriter ix;
    FourCC(ix, "ix00");
    ix.Write(uint32_t(24 + 8 * mSegmentFrames));
    ix.Write(uint16_t(2));  // longs per entry
    ix.Write(uint8_t(0));   // sub type
    ix.Write(uint8_t(1));   // index of chunks
    ix.Write(mSegmentFrames);
    FourCC(ix, "00db");
    ix.Write(uint64_t(moviDataStart));  // base offset
    ix.Write(uint32_t(0));
    for (uint32_t k = 0; k < mSegmentFrames; ++k) {
      // Offsets point at the frame data, behind its chunk header.
      ix.Write(static_cast<uint32_t>(uint64_t(k) * (kChunkHeader + mBitmapSize) + kChunkHeader));
      ix.Write(mBitmapSize);  // bit 31 clear: a key frame
    }
    if (!mFile.Append(ix.Data().constData(), ix.Data().size())) return false;
    mSuperIndex.push_back({uint64_t(ixPos), uint32_t(ix.Data().size()), mSegmentFrames});
  }
  uint8_t size[4];
  qToLittleEndian(static_cast<uint32_t>(mFile.Size() - mMoviPos - 8), size);
  if (!mFile.WriteAt(mMoviPos + 4, size, 4)) return false;
  if (mInFirstSegment && !WriteIdx1()) return false;
  qToLittleEndian(static_cast<uint32_t>(mFile.Size() - mRiffPos - 8), size);
  return mFile.WriteAt(mRiffPos + 4, size, 4);
}

bool TAVICreator::WriteIdx1() {
  TBinaryWriter idx;
  FourCC(idx, "idx1");
  idx.Write(uint32_t(16 * mFirstSegmentFrames));
  for (uint32_t k = 0; k < mFirstSegmentFrames; ++k) {
    FourCC(idx, "00db");
    idx.Write(kAviifKeyFrame);
    // Relative to the "movi" list type, so the first chunk is at 4.
    idx.Write(static_cast<uint32_t>(4 + uint64_t(k) * (kChunkHeader + mBitmapSize)));
    idx.Write(mBitmapSize);
  }
  return mFile.Append(idx.Data().constData(), idx.Data().size());
}

bool TAVICreator::StartSegment() {
  mInFirstSegment = false;
  mOpenDML = true;
  mSegmentFrames = 0;
  mRiffPos = mFile.Size();
  TBinaryWriter w;
  FourCC(w, "RIFF");
  w.Write(uint32_t(0));
  FourCC(w, "AVIX");
  mMoviPos = mRiffPos + w.Offset();
  FourCC(w, "LIST");
  w.Write(uint32_t(0));
  FourCC(w, "movi");
  return mFile.Append(w.Data().constData(), w.Data().size());
}

bool TAVICreator::FinishFile() {
  if (!EndSegment(mOpenDML)) return false;
  const uint32_t total = static_cast<uint32_t>(mAVIFrameIndex);
  uint8_t v[4];
  // The main header counts the frames of the first RIFF chunk, the stream
  // header (and the OpenDML header) all of them.
  qToLittleEndian(mFirstSegmentFrames, v);
  if (!mFile.WriteAt(mAvihDataPos + 16, v, 4)) return false;
  qToLittleEndian(total, v);
  if (!mFile.WriteAt(mStrhDataPos + 32, v, 4)) return false;
  if (!mOpenDML) return true;

  TBinaryWriter indx;
  FourCC(indx, "indx");
  indx.Write(kIndxDataSize);
  indx.Write(uint16_t(4));  // longs per entry
  indx.Write(uint8_t(0));   // sub type
  indx.Write(uint8_t(0));   // index of indexes
  indx.Write(uint32_t(mSuperIndex.size()));
  FourCC(indx, "00db");
  indx.WriteZeros(12);
  for (const SuperIndexEntry& e : mSuperIndex) {
    indx.Write(e.offset);
    indx.Write(e.size);
    indx.Write(e.duration);
  }
  indx.WriteZeros(qsizetype(8 + kIndxDataSize) - indx.Offset());
  if (!mFile.WriteAt(mIndxPos, indx.Data().constData(), indx.Data().size())) return false;

  TBinaryWriter odml;
  FourCC(odml, "LIST");
  odml.Write(kOdmlListDataSize);
  FourCC(odml, "odml");
  FourCC(odml, "dmlh");
  odml.Write(kDmlhDataSize);
  odml.Write(total);
  odml.WriteZeros(kDmlhDataSize - 4);
  return mFile.WriteAt(mOdmlPos, odml.Data().constData(), odml.Data().size());
}

bool TAVICreator::CloseAVIFile(bool Delete) {
  if (mCreatorState != csWriting) return true;
  bool ok = Delete;
  if (Delete || !mFile.IsOpen() || !FinishFile()) {
    mFile.Discard();
  } else {
    ok = mFile.Commit();
  }
  mpBitmapInfo.clear();
  mpBitmapBits.clear();
  mCreatorState = csStopped;
  return ok;
}
