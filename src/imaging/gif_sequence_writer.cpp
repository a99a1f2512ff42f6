#include "imaging/gif_sequence_writer.h"

#include "imaging/freeimage_support.h"
#include "imaging/image_io.h"

#include <FreeImage.h>
#include <QSaveFile>

#include <array>
#include <vector>

namespace {

void PutWord(QByteArray& out, int value) {
  out.append(char(value & 0xFF));
  out.append(char((value >> 8) & 0xFF));
}

// LZW after the GIF rules (variable code width of 9..12 bits, clear and end
// codes 256 and 257, no early change), with the open-addressing hash table
// of the classic Unix compress for the string table.
class TLzw {
 public:
  explicit TLzw(QByteArray& out) : mOut(out) {}

  void Encode(const uint8_t* px, size_t n) {
    Reset();
    Emit(kClear);
    if (n == 0) {
      Emit(kEnd);
      Flush();
      return;
    }
    int ent = px[0];
    for (size_t i = 1; i < n; ++i) {
      const int c = px[i];
      const int32_t fcode = (c << 12) + ent;
      int h = (c << 4) ^ ent;
      if (Find(fcode, h)) {
        ent = mCode[size_t(h)];
        continue;
      }
      Emit(ent);
      ent = c;
      if (mNext < 4096) {
        mCode[size_t(h)] = mNext++;
        mHash[size_t(h)] = fcode;
        // The reader widens its codes one entry later than the writer adds it.
        if (mNext > (1 << mBits) && mBits < 12) ++mBits;
      } else {
        Emit(kClear);
        Reset();
      }
    }
    Emit(ent);
    Emit(kEnd);
    Flush();
  }

 private:
  static constexpr int kHashSize = 5003;  // prime, about 120 % of 4096
  static constexpr int kClear = 256, kEnd = 257;

  void Reset() {
    mHash.fill(-1);
    mNext = kEnd + 1;
    mBits = 9;
  }
  // Leaves h at the slot of fcode (true) or at the free slot for it (false).
  bool Find(int32_t fcode, int& h) const {
    if (mHash[size_t(h)] == fcode) return true;
    if (mHash[size_t(h)] < 0) return false;
    const int disp = h == 0 ? 1 : kHashSize - h;
    for (;;) {
      h -= disp;
      if (h < 0) h += kHashSize;
      if (mHash[size_t(h)] == fcode) return true;
      if (mHash[size_t(h)] < 0) return false;
    }
  }
  void Emit(int code) {
    mAcc |= uint32_t(code) << mCount;
    mCount += mBits;
    while (mCount >= 8) {
      PutByte(uint8_t(mAcc & 0xFF));
      mAcc >>= 8;
      mCount -= 8;
    }
  }
  void PutByte(uint8_t b) {
    mBlock[mBlockLen++] = b;
    if (mBlockLen == 255) FlushBlock();
  }
  void FlushBlock() {
    if (mBlockLen == 0) return;
    mOut.append(char(mBlockLen));
    mOut.append(reinterpret_cast<const char*>(mBlock.data()), mBlockLen);
    mBlockLen = 0;
  }
  void Flush() {
    if (mCount > 0) PutByte(uint8_t(mAcc & 0xFF));
    mAcc = 0;
    mCount = 0;
    FlushBlock();
    mOut.append('\0');
  }

  QByteArray& mOut;
  std::array<int32_t, kHashSize> mHash{};
  std::array<int32_t, kHashSize> mCode{};
  int mNext = 0, mBits = 9;
  uint32_t mAcc = 0;
  int mCount = 0;
  std::array<uint8_t, 255> mBlock{};
  int mBlockLen = 0;
};

struct TIndexedFrame {
  std::array<RGBQUAD, 256> palette{};
  std::vector<uint8_t> indices;  // rows top-down
  bool usesBlack = false;
};

// Wu quantisation by the image library; with transparency the palette keeps
// 255 entries and index 255 is exact black for every pure black pixel.
bool Quantize(const QImage& bitmap, bool blackTransparent, TIndexedFrame& out) {
  FreeImagePtr dib;
  if (!BitmapToFreeBitmap(bitmap, dib) || !dib) return false;
  FreeImagePtr q(blackTransparent ? FreeImage_ColorQuantizeEx(dib.get(), FIQ_WUQUANT, 255, 0, nullptr)
                                  : FreeImage_ColorQuantize(dib.get(), FIQ_WUQUANT));
  if (!q) return false;
  const int w = bitmap.width(), h = bitmap.height();
  const RGBQUAD* pal = FreeImage_GetPalette(q.get());
  const unsigned colours = std::min(256u, FreeImage_GetColorsUsed(q.get()));
  for (unsigned i = 0; i < colours; ++i) out.palette[i] = pal[i];
  out.indices.resize(size_t(w) * size_t(h));
  const QImage src = bitmap.format() == QImage::Format_BGR888 ? bitmap : bitmap.convertToFormat(QImage::Format_BGR888);
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = FreeImage_GetScanLine(q.get(), h - 1 - y);
    uint8_t* dst = out.indices.data() + size_t(y) * size_t(w);
    std::copy(row, row + w, dst);
    if (!blackTransparent) continue;
    const uint8_t* s = src.constScanLine(y);
    for (int x = 0; x < w; ++x) {
      if (s[3 * x] == 0 && s[3 * x + 1] == 0 && s[3 * x + 2] == 0) {
        dst[x] = 255;
        out.usesBlack = true;
      }
    }
  }
  if (blackTransparent) out.palette[255] = RGBQUAD{0, 0, 0, 0};
  return true;
}

QByteArray FileHeader(int width, int height) {
  QByteArray out("GIF89a");
  PutWord(out, width);
  PutWord(out, height);
  out.append(char(0x70));  // no global colour table, 8 bits of colour resolution
  out.append('\0');        // background index
  out.append('\0');        // pixel aspect not given
  // Looping extension: repeat for ever.
  out.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01", 16);
  PutWord(out, 0);
  out.append('\0');
  return out;
}

QByteArray FrameBlock(const TIndexedFrame& f, int width, int height, int delayCs, bool transparent) {
  QByteArray out;
  out.append("\x21\xF9\x04", 3);
  // A transparent frame clears to the background before the next one, so
  // earlier frames never show through.
  const bool t = transparent && f.usesBlack;
  out.append(char(transparent ? (2 << 2) | (t ? 1 : 0) : (1 << 2)));
  PutWord(out, delayCs);
  out.append(char(t ? 255 : 0));
  out.append('\0');
  out.append(char(0x2C));
  PutWord(out, 0);
  PutWord(out, 0);
  PutWord(out, width);
  PutWord(out, height);
  out.append(char(0x87));  // local colour table of 256 entries, not interlaced
  for (const RGBQUAD& c : f.palette) {
    out.append(char(c.rgbRed));
    out.append(char(c.rgbGreen));
    out.append(char(c.rgbBlue));
  }
  out.append(char(8));
  out.append(EncodeGIFImageData(f.indices.data(), f.indices.size()));
  return out;
}

}  // namespace

QByteArray EncodeGIFImageData(const uint8_t* indices, size_t count) {
  QByteArray out;
  TLzw(out).Encode(indices, count);
  return out;
}

TGIFSequenceWriter::TGIFSequenceWriter() = default;

TGIFSequenceWriter::~TGIFSequenceWriter() { Discard(); }

bool TGIFSequenceWriter::Open(const QString& fileName, int width, int height, bool blackTransparent) {
  Discard();
  if (width <= 0 || height <= 0 || width > 65535 || height > 65535) return false;
  mFile = std::make_unique<QSaveFile>(fileName);
  if (!mFile->open(QIODevice::WriteOnly)) {
    mFile.reset();
    return false;
  }
  mWidth = width;
  mHeight = height;
  mTransparent = blackTransparent;
  mFrames = 0;
  const QByteArray head = FileHeader(width, height);
  if (mFile->write(head) != head.size()) {
    Discard();
    return false;
  }
  return true;
}

bool TGIFSequenceWriter::AddFrame(const QImage& bitmap, int64_t delayMs) {
  if (!mFile || bitmap.width() != mWidth || bitmap.height() != mHeight) return false;
  if (delayMs < 0 || delayMs > kMaxDelayMs) return false;
  EnsureImageLibrary();
  TIndexedFrame f;
  if (!Quantize(bitmap, mTransparent, f)) return false;
  const QByteArray block = FrameBlock(f, mWidth, mHeight, int((delayMs + 5) / 10), mTransparent);
  if (mFile->write(block) != block.size()) return false;
  ++mFrames;
  return true;
}

bool TGIFSequenceWriter::Finish() {
  if (!mFile) return false;
  if (mFrames == 0 || mFile->write("\x3B", 1) != 1) {
    Discard();
    return false;
  }
  const bool ok = mFile->commit();
  mFile.reset();
  return ok;
}

void TGIFSequenceWriter::Discard() {
  if (mFile) mFile->cancelWriting();
  mFile.reset();
}
