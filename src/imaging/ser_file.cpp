/*
 * Reads and writes SER video files: a fixed header, raw frames of equal size, then an optional
 * trailer with one 64-bit time stamp per frame. An object is closed, open for reading or open for
 * writing, and its header fixes the frame size that each offset is computed from. Reading fills
 * mBuffer, decodes it into 48-bit cells or a bitmap, and demosaics where the colour id asks for
 * it. Writing appends encoded frames and collects stamps; the final frame count and the trailer
 * are written only on closing, before the file is committed. The split class at the end drives
 * either one such file or three grey ones that are committed together.
 */
#include "imaging/ser_file.h"

#include "numerics/parallel_for.h"

#include "base/binary_io.h"
#include "imaging/image_matrix48.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include <unistd.h>

namespace {

constexpr char kFileID[] = "LUCAM-RECORDER";

using Int128 = __int128;

// Time sums and differences are formed in 128 bits and limited here, so extreme stamps from a file
// end at the int64 bounds instead of overflowing.
int64_t Saturate(Int128 v) {
  if (v > std::numeric_limits<int64_t>::max()) return std::numeric_limits<int64_t>::max();
  if (v < std::numeric_limits<int64_t>::min()) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(v);
}

// These groups decide the layout: ids 100 and 101 store three samples per pixel, while grey (id 0)
// and both mosaic groups store one.
bool IsBayerID(int32_t id) { return id >= 8 && id <= 11; }
bool IsCMYID(int32_t id) { return id >= 16 && id <= 19; }
bool IsColourID(int32_t id) { return id == 100 || id == 101; }

// The filter colour at each position of a 2 x 2 cell, in the order row 0
// left, row 0 right, row 1 left, row 1 right. 'R', 'G', 'B' for ids 8-11;
// 'C', 'Y', 'M' for ids 16-19.
const char* PatternOf(int32_t id) {
  switch (id) {
    case 8: return "RGGB";
    case 9: return "GRBG";
    case 10: return "GBRG";
    case 11: return "BGGR";
    case 16: return "CYYM";
    case 17: return "YCMY";
    case 18: return "YMCY";
    case 19: return "MYYC";
    // Reached for ids 0, 100 and 101, for which EncodeFrameInto never looks at the pattern.
    default: return "GGGG";
  }
}

// PackCell and the row decoders treat a cell as one 64-bit word. Blue, the first field, is the
// lowest 16 bits of that word only on a little-endian processor.
static_assert(std::endian::native == std::endian::little);

// A cell built as one 64-bit word (blue lowest, alpha 65535): the compiler
// keeps this in registers, where four separate 16-bit stores are about three
// times slower on a full frame.
inline TRGBTriple48 PackCell(uint64_t blue, uint64_t green, uint64_t red) {
  // Each argument must be below 65536; higher bits would spill into the neighbouring channel.
  return std::bit_cast<TRGBTriple48>(blue | green << 16 | red << 32 | uint64_t(0xFFFF) << 48);
}
inline TRGBTriple48 Grey(uint16_t v) { return PackCell(v, v, v); }

// The cells of all 256 8-bit grey samples.
struct GreyCells {
  TRGBTriple48 cell[256];
  GreyCells() {
    for (int v = 0; v < 256; ++v) cell[v] = Grey(static_cast<uint16_t>(v << 8));
  }
};
const GreyCells kGreyCells;

}  // namespace

// ---------------------------------------------------------------- header

QByteArray SERHeaderToBytes(const TSER_Header& h) {
  // The order of these calls is the file layout. Writing field by field keeps struct padding out
  // of the file, and SERHeaderFromBytes must read in exactly the same order.
  TBinaryWriter w;
  w.WriteRaw(h.mFileID.data(), qsizetype(h.mFileID.size()));
  w.Write(h.mLuID);
  w.Write(h.mColorID);
  w.Write(h.mLittleEndian);
  w.Write(h.mImageWidth);
  w.Write(h.mImageHeight);
  w.Write(h.mPixelDepth);
  w.Write(h.mFrameCount);
  w.WriteRaw(h.mObserver.data(), qsizetype(h.mObserver.size()));
  w.WriteRaw(h.mInstrument.data(), qsizetype(h.mInstrument.size()));
  w.WriteRaw(h.mTelescope.data(), qsizetype(h.mTelescope.size()));
  w.Write(h.mStartTime);
  w.Write(h.mStartTime_UTC);
  return w.TakeData();
}

bool SERHeaderFromBytes(const QByteArray& bytes, TSER_Header& header) {
  TBinaryReader r(bytes);
  TSER_Header h;
  r.ReadRaw(h.mFileID.data(), qsizetype(h.mFileID.size()));
  r.Read(h.mLuID);
  r.Read(h.mColorID);
  r.Read(h.mLittleEndian);
  r.Read(h.mImageWidth);
  r.Read(h.mImageHeight);
  r.Read(h.mPixelDepth);
  r.Read(h.mFrameCount);
  r.ReadRaw(h.mObserver.data(), qsizetype(h.mObserver.size()));
  r.ReadRaw(h.mInstrument.data(), qsizetype(h.mInstrument.size()));
  r.ReadRaw(h.mTelescope.data(), qsizetype(h.mTelescope.size()));
  r.Read(h.mStartTime);
  r.Read(h.mStartTime_UTC);
  // The reader is asked once after all fields. Because they went into a local copy, the caller's
  // header stays untouched when the bytes run short.
  if (!r.Ok()) return false;
  header = h;
  return true;
}

TSER_Header MakeSERHeader() {
  TSER_Header h;
  std::memcpy(h.mFileID.data(), kFileID, h.mFileID.size());
  return h;
}

bool IsSupportedSERColorID(int32_t id) { return id == 0 || IsBayerID(id) || IsCMYID(id) || IsColourID(id); }

// ---------------------------------------------------------------- TClassSERFile

TClassSERFile::TClassSERFile(const QString& fileName) : mFileName(fileName) {}

TClassSERFile::~TClassSERFile() { Close(); }

bool TClassSERFile::FrameGeometryUsable() const {
  const TSER_Header& h = mHeader;
  if (h.mImageWidth <= 0 || h.mImageHeight <= 0 || h.mPixelDepth < 0 || h.mPixelDepth > 16) return false;
  // Keeps the frame size within 64 bits (6 bytes per pixel at most).
  return int64_t(h.mImageWidth) * int64_t(h.mImageHeight) <= std::numeric_limits<int64_t>::max() / 8;
}

int64_t TClassSERFile::FrameSize() const {
  if (!FrameGeometryUsable()) return 0;
  const int64_t samples = IsColourID(mHeader.mColorID) ? 3 : 1;
  const int64_t bytes = mHeader.mPixelDepth > 8 ? 2 : 1;
  return int64_t(mHeader.mImageWidth) * int64_t(mHeader.mImageHeight) * samples * bytes;
}

int32_t TClassSERFile::GetBitDepth() const { return mHeader.mPixelDepth <= 8 ? mHeader.mPixelDepth : 16 - mShiftValue; }

// Puts every member the opening may have changed back to the closed state, so that a later
// OpenForRead starts afresh.
void TClassSERFile::ResetAfterFailedOpen() {
  mReadFile.close();
  mHeader = TSER_Header{};
  mTimeStamps.clear();
  mTimeStampsOffsetToUTC = 0;
  mShiftValue = 0;
  mPosition = 0;
  mFileStatus = TSER_FileStatus::_fsClosed;
}

bool TClassSERFile::OpenForRead() {
  // Opening again for reading succeeds without moving the position; an object open for writing
  // must be closed first.
  if (mFileStatus == TSER_FileStatus::_fsOpenForRead) return true;
  if (mFileStatus == TSER_FileStatus::_fsOpenForWrite) return false;
  try {
    mReadFile.setFileName(mFileName);
    if (!mReadFile.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
      ResetAfterFailedOpen();
      return false;
    }
    const QByteArray headerBytes = mReadFile.read(kSERHeaderSize);
    TSER_Header header;
    if (headerBytes.size() != kSERHeaderSize || !SERHeaderFromBytes(headerBytes, header) ||
        !IsSupportedSERColorID(header.mColorID)) {
      ResetAfterFailedOpen();
      return false;
    }
    mHeader = header;
    mShiftValue = 0;
    mTimeStampsOffsetToUTC = 0;
    mTimeStamps.clear();

    // The frames the file really holds: a capture cut short keeps the frames
    // written before the cut.
    const int64_t fileSize = mReadFile.size();
    const int64_t headerCount = std::max<int32_t>(mHeader.mFrameCount, 0);
    const int64_t frameSize = FrameSize();
    const int64_t held = frameSize > 0 ? (fileSize - kSERHeaderSize) / frameSize : 0;
    // The smaller count wins. With 100 frames announced and room for 40 whole ones, 40 can be
    // read; a partial last frame is dropped by the integer division.
    const int64_t frameCount = std::min(headerCount, held);

    if (headerCount > 0 && mHeader.mStartTime > 0) {
      // A missing UTC start falls back to the local one, which makes the offset computed below
      // zero.
      if (mHeader.mStartTime_UTC < 1) mHeader.mStartTime_UTC = mHeader.mStartTime;
      // The trailer is read only when every stamp is there.
      const Int128 trailerPos = Int128(kSERHeaderSize) + Int128(headerCount) * frameSize;
      // If the trailer ends within the file, all announced frames are held too, so stamps and
      // frames match one to one. The products are taken in 128 bits because a damaged header can
      // push them past 64.
      const Int128 trailerEnd = trailerPos + Int128(headerCount) * 8;
      if (frameSize > 0 && trailerEnd <= fileSize && mReadFile.seek(static_cast<int64_t>(trailerPos))) {
        const QByteArray trailer = mReadFile.read(headerCount * 8);
        if (trailer.size() == headerCount * 8) {
          TBinaryReader r(trailer);
          mTimeStamps.resize(size_t(headerCount));
          for (int64_t& stamp : mTimeStamps) r.Read(stamp);
        }
      }
      if (!mTimeStamps.empty()) {
        const Int128 dL = Int128(mTimeStamps[0]) - mHeader.mStartTime;
        const Int128 dU = Int128(mTimeStamps[0]) - mHeader.mStartTime_UTC;
        const Int128 absL = dL < 0 ? -dL : dL;
        const Int128 absU = dU < 0 ? -dU : dU;
        // Decides whether the stamps run on local time: the first one lies nearer the local start,
        // or between the local and the UTC start. With a local start of 1000, a UTC start of 4600
        // and a first stamp of 1001, the distances are 1 and 3599, so 3600 is added to every stamp
        // later.
        if (absL < absU || (dL >= 0 && dU < 0)) {
          mTimeStampsOffsetToUTC = Saturate(Int128(mHeader.mStartTime_UTC) - mHeader.mStartTime);
        }
      }
    }
    // From here on the header holds the number of readable frames, not the number stored in the
    // file; a negative count has become 0.
    mHeader.mFrameCount = static_cast<int32_t>(frameCount);

    mPosition = kSERHeaderSize;
    mFileStatus = TSER_FileStatus::_fsOpenForRead;

    // Samples of more than 8 bits may fill only the low part of 16, so the first frame is read to
    // find the scale. ReadFrame needs the frame count, position and status set above, and
    // mShiftValue must still be 0 for the maximum to be unscaled.
    if (mHeader.mFrameCount > 0 && mHeader.mPixelDepth > 8) {
      if (auto first = ReadFrame()) {
        const int32_t m = first->GetMaxPixelValue();
        // The shift moves the brightest possible sample up to 16 bits in steps of two. A maximum
        // of 4000 gives 4, which GetBitDepth reports as 12 bits; 5000 gives 2, hence 14 bits.
        mShiftValue = m < 256 ? 8 : m < 1024 ? 6 : m < 4096 ? 4 : m < 16384 ? 2 : 0;
      }
      // The trial read moved on by one frame; go back so that the caller starts at frame 0.
      mPosition = kSERHeaderSize;
    }
    return true;
  } catch (const std::bad_alloc&) {
    ResetAfterFailedOpen();
    return false;
  }
}

bool TClassSERFile::OpenForWrite(const TSER_Header& header) {
  // When the file is already open for writing, the header passed in is ignored and the first one
  // stays in force.
  if (mFileStatus == TSER_FileStatus::_fsOpenForWrite) return true;
  if (mFileStatus == TSER_FileStatus::_fsOpenForRead) return false;
  // The colour id is tested before Create, so an unsupported one creates no file.
  if (!IsSupportedSERColorID(header.mColorID) || !mWriteFile.Create(mFileName)) {
    mWriteFile.Discard();
    mHeader = TSER_Header{};
    mTimeStamps.clear();
    return false;
  }
  mHeader = header;
  // The count starts at 0 whatever the caller passed. AppendFrameBytes raises it, and FinishWrite
  // puts the final value into the file.
  mHeader.mFrameCount = 0;
  const QByteArray bytes = SERHeaderToBytes(mHeader);
  if (!mWriteFile.Append(bytes.constData(), bytes.size())) {
    mWriteFile.Discard();
    mHeader = TSER_Header{};
    mTimeStamps.clear();
    return false;
  }
  mTimeStamps.clear();
  mTimeStampsOffsetToUTC = 0;
  mShiftValue = 0;
  mFileStatus = TSER_FileStatus::_fsOpenForWrite;
  return true;
}

// Completes the contents without committing or changing the status, which lets the split class
// finish three files before any is put in place. It must run once per file, since a second call
// would append the trailer again.
bool TClassSERFile::FinishWrite() {
  const QByteArray head = SERHeaderToBytes(mHeader);
  // Overwrites the provisional header from OpenForWrite. Its length is the same because every
  // field has a fixed size.
  bool ok = mWriteFile.WriteAt(0, head.constData(), head.size());
  if (ok && !mTimeStamps.empty()) {
    TBinaryWriter w;
    for (int64_t stamp : mTimeStamps) w.Write(stamp);
    ok = mWriteFile.Append(w.Data().constData(), w.Data().size());
  }
  return ok;
}

// Abandons the output. Setting the status to closed matters, as otherwise the destructor's Close
// would try to finish and commit it.
void TClassSERFile::DiscardWrite() {
  mWriteFile.Discard();
  mFileStatus = TSER_FileStatus::_fsClosed;
}

// The destructor calls this as well, so an object destroyed while writing still commits its file,
// but the result is lost. Call it directly to learn whether the file was written, or DiscardWrite
// to give it up.
bool TClassSERFile::Close() {
  switch (mFileStatus) {
    case TSER_FileStatus::_fsClosed: return true;
    case TSER_FileStatus::_fsOpenForRead:
      mReadFile.close();
      mFileStatus = TSER_FileStatus::_fsClosed;
      return true;
    case TSER_FileStatus::_fsOpenForWrite: {
      // Commit runs only after the header and trailer went out; if either step fails, the output
      // is discarded and the object is closed all the same.
      const bool ok = FinishWrite() && mWriteFile.Commit();
      if (!ok) mWriteFile.Discard();
      mFileStatus = TSER_FileStatus::_fsClosed;
      return ok;
    }
  }
  return false;
}

bool TClassSERFile::SetToFirstFrame() {
  if (mFileStatus != TSER_FileStatus::_fsOpenForRead) return false;
  mPosition = kSERHeaderSize;
  return true;
}

bool TClassSERFile::SetToIndex(int32_t index) {
  if (mFileStatus != TSER_FileStatus::_fsOpenForRead || index < 0 || index >= mHeader.mFrameCount) return false;
  // No file access happens here; the next read uses the position. The index is widened first
  // because offsets soon pass the 32-bit range.
  mPosition = kSERHeaderSize + int64_t(index) * FrameSize();
  return true;
}

// While reading this is the frame the next read will take, equal to the frame count after the last
// one. While writing it is the number of frames appended so far.
int32_t TClassSERFile::GetCurrentFrameIndex() const {
  switch (mFileStatus) {
    case TSER_FileStatus::_fsOpenForRead: {
      const int64_t fs = FrameSize();
      return fs > 0 ? static_cast<int32_t>((mPosition - kSERHeaderSize) / fs) : 0;
    }
    case TSER_FileStatus::_fsOpenForWrite: return mHeader.mFrameCount;
    default: return 0;
  }
}

namespace {

// pread of size bytes at offset; false unless every byte came.
bool ReadWhole(int fd, int64_t offset, uint8_t* to, int64_t size) {
  // pread may deliver fewer bytes than asked, so the loop goes on from where it stopped. A call
  // interrupted by a signal is repeated; a result of 0 means the file ended early and counts as
  // failure.
  while (size > 0) {
    const ssize_t n = ::pread(fd, to, size_t(size), off_t(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    to += n, offset += n, size -= n;
  }
  return true;
}

// The bytes of a frame. A large frame is read in pieces on all processors:
// on one, copying it out of the page cache takes as long as decoding it.
bool ReadBytesAt(QFile& file, int64_t offset, uint8_t* to, int64_t size) {
  constexpr int64_t kPiece = int64_t{1} << 18;
  const int fd = file.handle();
  // Frames below 512 KiB, or files without a descriptor, are read in one call, where splitting
  // would gain little.
  if (fd < 0 || size < 2 * kPiece) {
    return file.seek(offset) && file.read(reinterpret_cast<char*>(to), size) == size;
  }
  std::atomic<bool> whole{true};
  // The upper bound is the index of the last piece. A frame of 600000 bytes gives pieces 0 to 2,
  // the last with 75712 bytes. Each pread carries its own offset, so the threads share the
  // descriptor without disturbing a common file position.
  ParallelForPieces(0, int32_t((size - 1) / kPiece), 1, [&](int32_t piece) {
    const int64_t begin = piece * kPiece, n = std::min(kPiece, size - begin);
    // The flag is only ever lowered, so one failed piece fails the frame whatever order the
    // threads finish in; it is atomic because several may write it.
    if (!ReadWhole(fd, offset + begin, to + begin, n)) whole = false;
  });
  return whole;
}

}  // namespace

// Loads the frame at mPosition into mBuffer, the step before either decoder. The geometry test
// comes first because it guarantees a non-zero frame size for the division.
bool TClassSERFile::ReadFrameBytes() {
  if (mFileStatus != TSER_FileStatus::_fsOpenForRead || !FrameGeometryUsable()) return false;
  const int64_t fs = FrameSize();
  const int64_t index = (mPosition - kSERHeaderSize) / fs;
  // Past the last frame this returns false, which also keeps the trailer from being read as
  // pixels.
  if (mPosition < kSERHeaderSize || index >= mHeader.mFrameCount) return false;
  mBuffer.resize(size_t(fs));
  if (!ReadBytesAt(mReadFile, mPosition, mBuffer.data(), fs)) return false;
  // The position advances only after a complete read, so a failed one can be repeated.
  mPosition += fs;
  return true;
}

namespace {

// Cells written as whole 64-bit words; may_alias makes that legal over the
// TRGBTriple48 matrix and lets the compiler vectorise the row loops.
using CellWord = uint64_t __attribute__((may_alias));
constexpr uint64_t kOpaque = uint64_t(0xFFFF) << 48;
// Pixels per step of the row loops: a fixed count the compiler turns into
// vector instructions whole (a second copy for AVX2 is chosen at start).
constexpr int32_t kRowBlock = 16;

// The value must not exceed 65535, or its upper bits would run into the next channel.
inline uint64_t GreyWord(uint64_t v) { return v | v << 16 | v << 32 | kOpaque; }

inline uint64_t Grey8(const uint8_t* src, int32_t x) { return GreyWord(uint64_t(src[x]) << 8); }

__attribute__((target_clones("avx2", "default"))) void DecodeGrey8Row(const uint8_t* __restrict src,
                                                                      CellWord* __restrict out, int32_t w) {
  int32_t x = 0;
  for (; x + kRowBlock <= w; x += kRowBlock)
    for (int32_t i = 0; i < kRowBlock; ++i) out[x + i] = Grey8(src, x + i);
  // Takes the pixels left after the whole blocks: a width of 1000 has 62 blocks covering 992
  // pixels and 8 left over.
  for (; x < w; ++x) out[x] = Grey8(src, x);
}

// 16-bit samples; a frame brighter than the first one saturates instead of wrapping.
template <bool kHighByteFirst>
inline uint64_t Grey16(const uint8_t* src, int32_t x, uint32_t shift) {
  // memcpy also makes the load valid at odd addresses, which a cast to a 16-bit pointer would not.
  uint16_t raw;  // the sample as stored, read whole so the loads vectorise
  std::memcpy(&raw, src + 2 * size_t(x), 2);
  const uint32_t little = std::endian::native == std::endian::little ? raw : uint16_t(raw >> 8 | raw << 8);
  // The byte order is a template argument, so this choice is settled at compile time and the block
  // loops carry no branch for it.
  const uint32_t v = kHighByteFirst ? ((little & 0xFF) << 8 | little >> 8) : little;
  // With a shift of 4, 4095 becomes 65520, while 5000 would become 80000 and is held at 65535. The
  // shift is at most 8, so the product fits 32 bits.
  return GreyWord(std::min<uint32_t>(v << shift, 65535u));
}

__attribute__((target_clones("avx2", "default"))) void DecodeGrey16Row(const uint8_t* __restrict src,
                                                                       CellWord* __restrict out, int32_t w, int shift,
                                                                       bool highByteFirst) {
  const auto s = static_cast<uint32_t>(shift);
  int32_t x = 0;
  if (highByteFirst) {
    for (; x + kRowBlock <= w; x += kRowBlock)
      for (int32_t i = 0; i < kRowBlock; ++i) out[x + i] = Grey16<true>(src, x + i, s);
  } else {
    for (; x + kRowBlock <= w; x += kRowBlock)
      for (int32_t i = 0; i < kRowBlock; ++i) out[x + i] = Grey16<false>(src, x + i, s);
  }
  for (; x < w; ++x) out[x] = highByteFirst ? Grey16<true>(src, x, s) : Grey16<false>(src, x, s);
}

}  // namespace

// Turns mBuffer into cells; the image must already have the frame's size. Mosaic samples are
// stored as grey in all three channels, and ReadFrame interpolates the colours afterwards.
void TClassSERFile::DecodeFrame(TImageMatrix48& image) const {
  const int32_t w = mHeader.mImageWidth;
  const int32_t h = mHeader.mImageHeight;
  const int32_t id = mHeader.mColorID;
  const bool wide = mHeader.mPixelDepth > 8;
  // A header value of 1 is taken as high byte first, whatever the field's name suggests. The
  // bitmap decoder and the encoder use the same reading, and all three must stay in step.
  const bool swap = mHeader.mLittleEndian == 1;
  const int shift = mShiftValue;
  const int samples = IsColourID(id) ? 3 : 1;
  const size_t rowBytes = size_t(w) * size_t(samples) * (wide ? 2 : 1);
  const uint8_t* data = mBuffer.data();

  auto sample = [&](const uint8_t* p) -> uint16_t {
    if (!wide) return static_cast<uint16_t>(p[0] << 8);
    const uint32_t raw = swap ? (uint32_t(p[0]) << 8 | p[1]) : (uint32_t(p[1]) << 8 | p[0]);
    // A frame brighter than the first one saturates instead of wrapping.
    return static_cast<uint16_t>(std::min<uint32_t>(raw << shift, 65535u));
  };

  // Rows in parallel: writing the 48-bit matrix (four times the bytes of an
  // 8-bit frame) is bound by memory bandwidth, which one core cannot fill.
  ParallelFor(0, h - 1, [&](int32_t y) {
    const uint8_t* src = data + size_t(y) * rowBytes;
    // Rows do not overlap in the buffer or the matrix, so they can be decoded in parallel without
    // locks.
    TRGBTriple48* row = &image.Cell(0, y);
    auto* out = reinterpret_cast<CellWord*>(row);
    const size_t step = wide ? 2 : 1;
    if (samples == 1) {
      // One loop per sample form keeps the per-pixel work free of branches.
      if (!wide) {
        DecodeGrey8Row(src, out, w);
      } else {
        DecodeGrey16Row(src, out, w, shift, swap);
      }
    } else {
      for (int32_t x = 0; x < w; ++x) {
        const uint8_t* p = src + size_t(x) * 3 * step;
        const uint16_t s0 = sample(p), s1 = sample(p + step), s2 = sample(p + 2 * step);
        // PackCell takes blue, green, red. Id 100 stores red first, so its samples go in reversed;
        // id 101 stores blue first and keeps its order.
        row[x] = id == 100 ? PackCell(s2, s1, s0) : PackCell(s0, s1, s2);
      }
    }
  });
}

// Handles one sample per pixel only, which is why ReadBitmap comes here just for colour id 0. Rows
// are addressed through scanLine because QImage may pad them.
void TClassSERFile::DecodeFrameToBitmap(QImage& bitmap) const {
  const int32_t w = mHeader.mImageWidth;
  const int32_t h = mHeader.mImageHeight;
  const bool wide = mHeader.mPixelDepth > 8;
  const bool swap = mHeader.mLittleEndian == 1;
  const int shift = mShiftValue;
  const size_t rowBytes = size_t(w) * (wide ? 2 : 1);
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* src = mBuffer.data() + size_t(y) * rowBytes;
    uchar* line = bitmap.scanLine(y);
    for (int32_t x = 0; x < w; ++x) {
      uint8_t v;
      if (!wide) {
        v = src[x];
      } else {
        const uint8_t* p = src + 2 * size_t(x);
        const uint32_t raw = swap ? (uint32_t(p[0]) << 8 | p[1]) : (uint32_t(p[1]) << 8 | p[0]);
        // Scales to 16 bits as DecodeFrame does and keeps the high byte. With a shift of 4, a
        // sample of 2048 becomes 32768 and then 128.
        v = static_cast<uint8_t>(std::min<uint32_t>(raw << shift, 65535u) >> 8);
      }
      line[3 * x] = line[3 * x + 1] = line[3 * x + 2] = v;
    }
  }
}

// Reads the next frame and moves on. If the bytes cannot be read, the image is left as it was, so
// a caller can pass the same matrix for frame after frame.
bool TClassSERFile::ReadFrame(TImageMatrix48& image) {
  try {
    if (!ReadFrameBytes()) return false;
    const int32_t w = mHeader.mImageWidth, h = mHeader.mImageHeight;
    // Every cell is written below: a matrix of the right size is reused as it is.
    if (image.mWidth != w || image.mHeight != h) {
      // The matrix is resized before the dimensions are set, so a failed allocation leaves the old
      // size in place.
      image.mMatrix.resize(size_t(w) * size_t(h));
      image.mWidth = w;
      image.mHeight = h;
    }
    DecodeFrame(image);
    const int32_t id = mHeader.mColorID;
    if (IsBayerID(id)) {
      // Relies on the raster enumerators following each other in the order of the colour ids: id
      // 10 becomes rtRGGB + 2. The CMY case below counts from rtCYYM in the same way.
      image.ConvertBayerRasterToRGB_HQLinear(static_cast<TBayerRasterType>(rtRGGB + (id - 8)));
    } else if (IsCMYID(id)) {
      image.ConvertBayerRasterToRGB_Bilinear(static_cast<TBayerRasterType>(rtCYYM + (id - 16)));
    }
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

std::unique_ptr<TImageMatrix48> TClassSERFile::ReadFrame() {
  try {
    // Starts empty; the reading overload gives it the frame's size.
    auto image = std::make_unique<TImageMatrix48>(0, 0, TRGBTriple48{});
    if (!ReadFrame(*image)) return nullptr;
    return image;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

std::unique_ptr<TImageMatrix48> TClassSERFile::ReadFrame(int32_t index) {
  if (!SetToIndex(index)) return nullptr;
  return ReadFrame();
}

QImage TClassSERFile::ReadBitmap() {
  // Colour and mosaic frames need the 48-bit route. Grey ones skip the large matrix and go
  // straight from the buffer to the bitmap.
  if (mHeader.mColorID != 0) {
    auto frame = ReadFrame();
    return frame ? frame->GetBitmap() : QImage();
  }
  try {
    if (!ReadFrameBytes()) return QImage();
    QImage bitmap(mHeader.mImageWidth, mHeader.mImageHeight, QImage::Format_BGR888);
    if (bitmap.isNull()) return QImage();
    DecodeFrameToBitmap(bitmap);
    return bitmap;
  } catch (const std::bad_alloc&) {
    return QImage();
  }
}

QImage TClassSERFile::ReadBitmap(int32_t index) {
  if (!SetToIndex(index)) return QImage();
  return ReadBitmap();
}

// The counterpart of DecodeFrame: writes exactly FrameSize() bytes to out, so the callers size the
// buffer and compare the image dimensions first. Samples wider than 8 bits are written at full
// 16-bit scale, without mShiftValue.
void TClassSERFile::EncodeFrameInto(const TImageMatrix48& image, TSER_Color colorToBeUsed, uint8_t* out) const {
  const int32_t w = mHeader.mImageWidth;
  const int32_t h = mHeader.mImageHeight;
  const int32_t id = mHeader.mColorID;
  const bool wide = mHeader.mPixelDepth > 8;
  const bool swap = mHeader.mLittleEndian == 1;
  const int samples = IsColourID(id) ? 3 : 1;
  const size_t rowBytes = size_t(w) * size_t(samples) * (wide ? 2 : 1);
  const char* pattern = PatternOf(id);

  auto put = [&](uint8_t*& p, uint16_t word) {
    // An 8-bit sample is the high byte, cut off and not rounded: 0x12FF is stored as 0x12.
    if (!wide) {
      *p++ = static_cast<uint8_t>(word >> 8);
    } else if (swap) {
      *p++ = static_cast<uint8_t>(word >> 8);
      *p++ = static_cast<uint8_t>(word & 0xFF);
    } else {
      *p++ = static_cast<uint8_t>(word & 0xFF);
      *p++ = static_cast<uint8_t>(word >> 8);
    }
  };

  for (int32_t y = 0; y < h; ++y) {
    uint8_t* p = out + size_t(y) * rowBytes;
    const TRGBTriple48* row = &image.Cell(0, y);
    for (int32_t x = 0; x < w; ++x) {
      const TRGBTriple48& c = row[x];
      if (id == 0) {
        // The colour choice counts only for grey files. Anything other than red or blue, ctALL
        // included, takes the green channel.
        put(p, colorToBeUsed == ctRED ? c.rgbtRed : colorToBeUsed == ctBLUE ? c.rgbtBlue : c.rgbtGreen);
      } else if (id == 100) {
        put(p, c.rgbtRed);
        put(p, c.rgbtGreen);
        put(p, c.rgbtBlue);
      } else if (id == 101) {
        put(p, c.rgbtBlue);
        put(p, c.rgbtGreen);
        put(p, c.rgbtRed);
      } else {
        // The low bits of row and column pick the place in the 2 x 2 cell. For GRBG, row 1 and
        // column 0 give index 2, so the pixel stores blue.
        switch (pattern[(y & 1) * 2 + (x & 1)]) {
          case 'R': put(p, c.rgbtRed); break;
          case 'G': put(p, c.rgbtGreen); break;
          case 'B': put(p, c.rgbtBlue); break;
          // Cyan, magenta and yellow are stored as the complements of red, green and blue: a red
          // of 65535 gives a cyan sample of 0.
          case 'C': put(p, static_cast<uint16_t>(65535 - c.rgbtRed)); break;
          case 'M': put(p, static_cast<uint16_t>(65535 - c.rgbtGreen)); break;
          default: put(p, static_cast<uint16_t>(65535 - c.rgbtBlue)); break;  // 'Y'
        }
      }
    }
  }
}

bool TClassSERFile::WriteFrame(const TImageMatrix48* image, int64_t frameTimeInUTC, TSER_Color colorToBeUsed) {
  if (mFileStatus != TSER_FileStatus::_fsOpenForWrite || image == nullptr || !FrameGeometryUsable()) return false;
  // Frames have no size of their own in the file, so one of another size would shift all that
  // follow.
  if (image->mWidth != mHeader.mImageWidth || image->mHeight != mHeader.mImageHeight) return false;
  try {
    mBuffer.resize(size_t(FrameSize()));
  } catch (const std::bad_alloc&) {
    return false;
  }
  EncodeFrameInto(*image, colorToBeUsed, mBuffer.data());
  return AppendFrameBytes(mBuffer.data(), frameTimeInUTC);
}

// The first half of WriteFrame, working in the caller's buffer instead of mBuffer. The layout
// comes from the header given to OpenForWrite, and WriteEncodedFrame appends the result later.
bool TClassSERFile::EncodeFrame(const TImageMatrix48& image, TSER_Color colorToBeUsed,
                                std::vector<uint8_t>& bytes) const {
  if (!FrameGeometryUsable()) return false;
  if (image.mWidth != mHeader.mImageWidth || image.mHeight != mHeader.mImageHeight) return false;
  try {
    bytes.resize(size_t(FrameSize()));
  } catch (const std::bad_alloc&) {
    return false;
  }
  EncodeFrameInto(image, colorToBeUsed, bytes.data());
  return true;
}

bool TClassSERFile::WriteEncodedFrame(const std::vector<uint8_t>& bytes, int64_t frameTimeInUTC) {
  if (mFileStatus != TSER_FileStatus::_fsOpenForWrite || !FrameGeometryUsable()) return false;
  // The byte count is all that can be checked here; the bytes must come from an encoder using the
  // same header.
  if (int64_t(bytes.size()) != FrameSize()) return false;
  return AppendFrameBytes(bytes.data(), frameTimeInUTC);
}

// The common end of all writing paths. The frame goes out first, and the stamp and count follow
// only if that succeeded, so a refused append is not counted.
bool TClassSERFile::AppendFrameBytes(const uint8_t* bytes, int64_t frameTimeInUTC) {
  if (mHeader.mFrameCount == std::numeric_limits<int32_t>::max()) return false;
  try {
    const int32_t index = mHeader.mFrameCount;
    if (!mWriteFile.Append(bytes, FrameSize())) return false;
    // Without a positive start time no stamps are kept, and FinishWrite then writes no trailer.
    if (mHeader.mStartTime > 0) {
      mTimeStamps.resize(size_t(index) + 1);
      mTimeStamps[size_t(index)] = frameTimeInUTC;
    }
    mHeader.mFrameCount = index + 1;
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// Goes through a 48-bit matrix so that bitmaps share the encoder; with ctALL a grey file receives
// the green channel.
bool TClassSERFile::WriteFrame(const QImage& bitmap24, int64_t frameTimeInUTC) {
  if (mFileStatus != TSER_FileStatus::_fsOpenForWrite || bitmap24.isNull()) return false;
  if (bitmap24.width() != mHeader.mImageWidth || bitmap24.height() != mHeader.mImageHeight) return false;
  try {
    const TImageMatrix48 image(bitmap24);
    return WriteFrame(&image, frameTimeInUTC, ctALL);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// ---------------------------------------------------------------- time

int64_t TClassSERFile::GetFrameTimeInUTCFromIndex(int32_t index) const {
  // A result of 0 means that no time is known: the index is out of range or the stamps do not
  // match the frames.
  if (index < 0 || index >= mHeader.mFrameCount || mTimeStamps.size() != size_t(mHeader.mFrameCount)) return 0;
  return Saturate(Int128(mTimeStamps[size_t(index)]) + mTimeStampsOffsetToUTC);
}

bool TClassSERFile::GetMinMaxFrameTimeInUTC(int64_t& min, int64_t& max) const {
  // Refused while writing. After a read file is closed it still answers, because Close keeps the
  // header and stamps.
  if (mFileStatus == TSER_FileStatus::_fsOpenForWrite || mHeader.mStartTime <= 0 || mTimeStamps.empty() ||
      mTimeStamps.size() != size_t(std::max(mHeader.mFrameCount, 0))) {
    return false;
  }
  min = 9000000000000000000LL;
  max = 0;
  for (int64_t stamp : mTimeStamps) {
    const int64_t t = Saturate(Int128(stamp) + mTimeStampsOffsetToUTC);
    min = std::min(min, t);
    max = std::max(max, t);
  }
  return true;
}

// Spans the earliest to the latest stamp, in whatever order they stand; 1e7 ticks make one second.
// Returns 0 when there are no usable stamps.
double TClassSERFile::GetDurationInSeconds() const {
  int64_t min = 0, max = 0;
  if (!GetMinMaxFrameTimeInUTC(min, max)) return 0.0;
  // The difference is taken in integers: tick values need 60 bits.
  return static_cast<double>(Int128(max) - min) / 1e7;
}

// With 101 frames over 10 seconds this gives 10. Fewer than two frames, or no time between them,
// gives 0, which callers must take as unknown.
double TClassSERFile::GetFramesPerSecond() const {
  const double duration = GetDurationInSeconds();
  if (!(duration > 0.0) || mHeader.mFrameCount < 2) return 0.0;
  // n stamps span n - 1 frame intervals.
  return (mHeader.mFrameCount - 1) / duration;
}

int64_t TClassSERFile::GetFrameTimeFromJD(double jd) {
  const double ticks = std::nearbyint((jd - kSERTicksEpochJD) * double(kSERTicksPerDay));
  if (std::isnan(ticks)) return 0;
  // The bound is 2^63, the first double beyond int64. Testing before the cast matters because
  // converting a value out of range is undefined.
  if (ticks >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
  if (ticks <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(ticks);
}

// Near present dates a double Julian date resolves only about 40 microseconds, some 400 ticks, so
// converting there and back does not return the exact stamp.
double TClassSERFile::GetJDFromFrameTime(int64_t frameTime) {
  return double(frameTime) / double(kSERTicksPerDay) + kSERTicksEpochJD;
}

// Judged by the header's start time alone; the individual stamps are not examined.
bool TClassSERFile::HasValidTimeStamps() const {
  return mHeader.mStartTime > 0 && mHeader.mStartTime <= kSERMaxValidTime;
}

// Looks for signs that frames were reordered or removed: a stamp earlier than the one before, or a
// gap well above the mean interval. Needs at least three frames and a stamp for each.
bool TClassSERFile::IsPreProcessedSERFile() const {
  if (mFileStatus == TSER_FileStatus::_fsOpenForWrite || mHeader.mStartTime <= 0 || mHeader.mFrameCount <= 2 ||
      mTimeStamps.size() != size_t(mHeader.mFrameCount)) {
    return false;
  }
  // Stamps that are all equal give no frame rate and so no interval limit:
  // then only a step backwards counts.
  const double fps = GetFramesPerSecond();
  const bool hasLimit = fps > 0.0;
  // The limit is one and a half mean intervals. At 50 frames per second that is 300000 ticks, or
  // 30 milliseconds.
  const Int128 limit = hasLimit ? Int128(Saturate(Int128(std::nearbyint(1e7 / fps * 1.5)))) : 0;
  Int128 previous = GetFrameTimeInUTCFromIndex(0);
  for (int32_t i = 1; i < mHeader.mFrameCount; ++i) {
    const Int128 t = GetFrameTimeInUTCFromIndex(i);
    const Int128 d = t - previous;
    if (d < 0 || (hasLimit && d > limit)) return true;
    previous = t;
  }
  return false;
}

// ---------------------------------------------------------------- RGB split

QString TClassSERFileWithRGBSplit::SplitFileName(const QString& fileName, const QString& suffix) {
  // Only the file name's own extension: a folder called "x.ser" stays as it is.
  const qsizetype slash = std::max(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\')));
  const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
  QString base = fileName;
  // "Moon.SER" with "-red.ser" becomes "Moon-red.ser", while "Moon.avi" keeps its ending and
  // becomes "Moon.avi-red.ser".
  if (dot > slash && fileName.mid(dot).compare(QLatin1String(".ser"), Qt::CaseInsensitive) == 0) {
    base = fileName.left(dot);
  }
  return base + suffix;
}

TClassSERFileWithRGBSplit::TClassSERFileWithRGBSplit(const QString& fileName, bool useSERFileVersion2,
                                                     bool saveWithBayerMosaic)
    : mUseSERFileVersion2(useSERFileVersion2), mSaveWithBayerMosaic(saveWithBayerMosaic) {
  // Existing files are not deleted here: the new ones replace them on Close.
  if (SplitsIntoThreeFiles()) {
    // Either these three files exist or mRGBFile does, never both. The other methods test mRGBFile
    // to tell the two modes apart.
    mRedFile = std::make_unique<TClassSERFile>(SplitFileName(fileName, QStringLiteral("-red.ser")));
    mGreenFile = std::make_unique<TClassSERFile>(SplitFileName(fileName, QStringLiteral("-green.ser")));
    mBlueFile = std::make_unique<TClassSERFile>(SplitFileName(fileName, QStringLiteral("-blue.ser")));
  } else {
    mRGBFile = std::make_unique<TClassSERFile>(fileName);
  }
}

TClassSERFileWithRGBSplit::~TClassSERFileWithRGBSplit() { Close(); }

bool TClassSERFileWithRGBSplit::OpenForWrite(const TSER_Header& header) {
  // The caller's colour id is replaced to suit the mode: 8 for a mosaic, 0 for each of three grey
  // files, 100 for one colour file.
  TSER_Header h = header;
  if (mSaveWithBayerMosaic) {
    h.mColorID = 8;
  } else if (SplitsIntoThreeFiles()) {
    h.mColorID = 0;
  } else {
    h.mColorID = 100;
  }
  if (mRGBFile) return mRGBFile->OpenForWrite(h);
  const bool ok = mRedFile->OpenForWrite(h) && mGreenFile->OpenForWrite(h) && mBlueFile->OpenForWrite(h);
  if (!ok) {
    for (TClassSERFile* f : {mRedFile.get(), mGreenFile.get(), mBlueFile.get()}) {
      // The chain above stops at the first failure, so only files that did open are discarded, and
      // no partial set remains.
      if (f->GetFileStatus() == TSER_FileStatus::_fsOpenForWrite) f->DiscardWrite();
    }
  }
  return ok;
}

bool TClassSERFileWithRGBSplit::WriteFrame(const TImageMatrix48* image, int64_t frameTime) {
  if (mRGBFile) return mRGBFile->WriteFrame(image, frameTime, ctALL);
  // Each result is stored before they are combined, so a failure in one file does not keep the
  // frame from the others.
  const bool r = mRedFile->WriteFrame(image, frameTime, ctRED);
  const bool g = mGreenFile->WriteFrame(image, frameTime, ctGREEN);
  const bool b = mBlueFile->WriteFrame(image, frameTime, ctBLUE);
  return r && g && b;
}

// A single file uses only bytes[0]; three files use red, green, blue in that order, which
// WriteEncodedFrame expects.
bool TClassSERFileWithRGBSplit::EncodeFrame(const TImageMatrix48& image, TEncodedFrame& bytes) const {
  if (mRGBFile) return mRGBFile->EncodeFrame(image, ctALL, bytes[0]);
  return mRedFile->EncodeFrame(image, ctRED, bytes[0]) && mGreenFile->EncodeFrame(image, ctGREEN, bytes[1]) &&
         mBlueFile->EncodeFrame(image, ctBLUE, bytes[2]);
}

bool TClassSERFileWithRGBSplit::WriteEncodedFrame(const TEncodedFrame& bytes, int64_t frameTime) {
  if (mRGBFile) return mRGBFile->WriteEncodedFrame(bytes[0], frameTime);
  const bool r = mRedFile->WriteEncodedFrame(bytes[0], frameTime);
  const bool g = mGreenFile->WriteEncodedFrame(bytes[1], frameTime);
  const bool b = mBlueFile->WriteEncodedFrame(bytes[2], frameTime);
  return r && g && b;
}

bool TClassSERFileWithRGBSplit::Close() {
  if (mRGBFile) return mRGBFile->Close();
  TClassSERFile* files[] = {mRedFile.get(), mGreenFile.get(), mBlueFile.get()};
  bool writing = false;
  for (TClassSERFile* f : files) writing = writing || f->GetFileStatus() == TSER_FileStatus::_fsOpenForWrite;
  if (!writing) {
    bool ok = true;
    // Close stands before the && so that it runs for every file even after one has failed.
    for (TClassSERFile* f : files) ok = f->Close() && ok;
    return ok;
  }
  // The three files are completed first and put in place together.
  bool finished = true;
  for (TClassSERFile* f : files) {
    if (f->GetFileStatus() != TSER_FileStatus::_fsOpenForWrite || !f->FinishWrite()) finished = false;
  }
  // If any file could not be completed, all are given up, so new and earlier channel files are not
  // mixed.
  if (!finished) {
    for (TClassSERFile* f : files)
      if (f->GetFileStatus() == TSER_FileStatus::_fsOpenForWrite) f->DiscardWrite();
    return false;
  }
  const bool ok = TVideoOutputFile::CommitTogether(
      {&mRedFile->mWriteFile, &mGreenFile->mWriteFile, &mBlueFile->mWriteFile}, &mEarlierAside);
  // CommitTogether bypasses each file's own Close, so the status is set here; otherwise the
  // destructors would finish the files a second time.
  for (TClassSERFile* f : files) f->mFileStatus = TSER_FileStatus::_fsClosed;
  return ok;
}

TSER_Header TClassSERFileWithRGBSplit::GetHeaderInfo() const {
  // The green file can speak for all three because OpenForWrite gave them the same header.
  return mRGBFile ? mRGBFile->GetHeaderInfo() : mGreenFile->GetHeaderInfo();
}

// True says that the file could be opened. For an index out of range or an unreadable frame the
// bitmap is null, so callers need to check it too.
bool GetSERFrameAsBitmap(const QString& fileName, int32_t index, QImage& bitmap) {
  TClassSERFile file(fileName);
  if (!file.OpenForRead()) return false;
  bitmap = file.ReadBitmap(index);
  file.Close();
  return true;
}
