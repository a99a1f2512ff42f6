/*
 * Creates, replaces, copies and combines the pixel block of an image, and converts it to and from
 * FreeImage bitmaps and single-channel matrices. Blocks come from one malloc-based helper and are
 * released with free, and the two sizes are set together with the block they describe. CreateImage
 * and CopyFrom drop the old picture first and leave the image empty on failure, while a cut-out
 * rectangle or a loaded bitmap is built in a separate block and swapped in once complete. Row
 * copies with memcpy carry whole words, weights and flags included; the per-pixel operations go
 * through the accessors, which decide what happens to the top field.
 */
#include "imaging/image_t.h"

#include "imaging/image_mono16.h"
#include "numerics/parallel_for.h"
#include "platform/huge_pages.h"

#include <FreeImage.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

ImageT::ImageT() : BildName(QStringLiteral("Init")) {}

ImageT::~ImageT() = default;

// Frees the old block before a caller allocates the new one, so both need not fit in memory
// together. With both sizes at 0, Empty() holds until Allocate succeeds.
void ImageT::ResetPicture(const QString& name) {
  DisposeRegionenparameter();
  mPixels.reset();
  BildName = name;
  Spalten = 0;
  Zeilen = 0;
  Rauschmass = 0.0;
}

namespace {

// From this size on a new block is cleared in bands by whichever threads are
// free: once blocks that large were freed, the C library serves blocks of up
// to 32 MB from its heap, and calloc then clears them on the allocating
// thread alone (2 ms of a 2000 x 2000 picture, while the threads that are
// to fill it wait).
constexpr size_t kClearedInBandsFrom = size_t{1} << 20;

// A block of `words` pixels, all zero where `zeroed` (else as the heap left
// them, for a caller that writes every one); nullptr when there is no memory
// or the byte count overflows.
uint64_t* NewPixels(size_t words, bool zeroed) {
  // Dividing the limit instead of multiplying the count keeps the test itself from overflowing, so
  // the byte count below cannot wrap to a small block.
  if (words == 0 || words > SIZE_MAX / sizeof(uint64_t)) return nullptr;
  const size_t bytes = words * sizeof(uint64_t);
  void* block = zeroed && bytes < kClearedInBandsFrom ? std::calloc(words, sizeof(uint64_t)) : std::malloc(bytes);
  if (block == nullptr) return nullptr;
  AdviseHugePages(block, bytes);
  if (zeroed && bytes >= kClearedInBandsFrom) {
    constexpr size_t band = kClearedInBandsFrom;
    // The last index is inclusive, hence bytes - 1: 32,000,000 bytes give pieces 0 to 30, and the
    // last one clears only the remaining 542,720 bytes. An exact multiple of the band gets no
    // empty extra piece.
    ParallelForPieces(0, static_cast<int32_t>((bytes - 1) / band), 1, [&](int32_t i) {
      const size_t from = static_cast<size_t>(i) * band;
      std::memset(static_cast<char*>(block) + from, 0, std::min(band, bytes - from));
    });
  }
  return static_cast<uint64_t*>(block);
}

}  // namespace

// Members change only after the block exists, so a failure here leaves the image as the caller had
// it. Both sides are widened before multiplying, as a product of two int32_t values can exceed 32
// bits.
bool ImageT::Allocate(int32_t width, int32_t height, bool zeroed) {
  if (width <= 0 || height <= 0) return false;
  uint64_t* block = NewPixels(static_cast<size_t>(width) * static_cast<size_t>(height), zeroed);
  if (block == nullptr) return false;
  mPixels.reset(block);
  Spalten = width;
  Zeilen = height;
  return true;
}

bool ImageT::CreateImage(int32_t maxx, int32_t maxy) {
  ResetPicture(QStringLiteral("Init"));
  if (!Allocate(maxx, maxy)) return false;
  BildName = QStringLiteral("Neues Bild");
  return true;
}

bool ImageT::CopyFrom(const ImageT& image) {
  // Copying onto itself must be caught before ResetPicture, which would free the very pixels to be
  // copied. Only the side effects of a copy remain to be done: regions, name and noise measure.
  if (&image == this) {
    DisposeRegionenparameter();
    BildName = QStringLiteral("Bitmap");
    Rauschmass = 0.0;
    return !Empty();
  }
  ResetPicture(QStringLiteral("Init"));
  // The block is not cleared because the memcpy below writes every word of it.
  if (image.Empty() || !Allocate(image.Spalten, image.Zeilen, false)) return false;
  std::memcpy(mPixels.get(), image.mPixels.get(), static_cast<size_t>(Spalten) * static_cast<size_t>(Zeilen) * 8);
  BildName = QStringLiteral("Bitmap");
  return true;
}

bool ImageT::Copy(const ImageT& Quelle) {
  if (Quelle.Spalten != Spalten || Quelle.Zeilen != Zeilen) return false;
  if (&Quelle != this && !Empty()) {
    std::memcpy(mPixels.get(), Quelle.mPixels.get(), static_cast<size_t>(Spalten) * static_cast<size_t>(Zeilen) * 8);
  }
  return true;
}

void ImageT::CopyImageTo(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom, ImageT& destImage) const {
  if (&destImage == this) return;
  if (Left < 0 || Top < 0 || Right > Spalten || Bottom > Zeilen || Left >= Right || Top >= Bottom) return;
  const int32_t w = Right - Left;
  const int32_t h = Bottom - Top;
  // Filled apart from destImage, so failing to get memory leaves the destination unchanged. Its
  // name, regions and noise measure stay as they were even on success.
  std::unique_ptr<uint64_t, FreeDeleter> block(NewPixels(static_cast<size_t>(w) * static_cast<size_t>(h), false));
  if (!block) return;
  for (int32_t y = 0; y < h; ++y) {
    // Destination rows are bottom-up as well: top row y lies at h - 1 - y.
    std::memcpy(block.get() + static_cast<int64_t>(h - 1 - y) * w, Word(Left, Top + y), static_cast<size_t>(w) * 8);
  }
  destImage.mPixels = std::move(block);
  destImage.Spalten = w;
  destImage.Zeilen = h;
}

void ImageT::DrawImage(int32_t x, int32_t y, const ImageT& image) {
  if (image.Empty() || Empty()) return;
  const int64_t left = x;
  // Row y + 1 is the first one written, so y = -1 pastes at the very top. The 64-bit sum keeps the
  // largest int32_t from overflowing before the bounds test.
  const int64_t top = static_cast<int64_t>(y) + 1;
  if (left < 0 || top < 0 || left + image.Spalten > Spalten || top + image.Zeilen > Zeilen) return;
  for (int32_t row = 0; row < image.Zeilen; ++row) {
    // memmove rather than memcpy, because image may be this same picture and a row would then be
    // copied onto itself.
    std::memmove(Word(static_cast<int32_t>(left), static_cast<int32_t>(top) + row), image.Word(0, row),
                 static_cast<size_t>(image.Spalten) * 8);
  }
}

bool ImageT::SetPixelsFromRGBA16Bitmap(FIBITMAP* bitmap) {
  if (bitmap == nullptr || FreeImage_GetImageType(bitmap) != FIT_RGBA16 || !FreeImage_HasPixels(bitmap)) return false;
  const auto w = static_cast<int64_t>(FreeImage_GetWidth(bitmap));
  const auto h = static_cast<int64_t>(FreeImage_GetHeight(bitmap));
  if (w <= 0 || h <= 0 || w > INT32_MAX || h > INT32_MAX) return false;
  std::unique_ptr<uint64_t, FreeDeleter> block(NewPixels(static_cast<size_t>(w) * static_cast<size_t>(h), false));
  if (!block) return false;
  // Rows in pieces for whichever thread is free (a picture loaded beside
  // other work); each thread first touches the pages it writes.
  ParallelForPieces(0, static_cast<int32_t>(h) - 1, 16, [&](int32_t line) {
    // Scan line 0 is the bottom row in both layouts.
    const auto* src = reinterpret_cast<const FIRGBA16*>(FreeImage_GetScanLine(bitmap, line));
    uint64_t* dst = block.get() + int64_t{line} * w;
    for (int64_t x = 0; x < w; ++x) {
      // The fourth word of the source pixel is left out, which leaves bits 48-63 at 0.
      dst[x] = static_cast<uint64_t>(src[x].red) | (static_cast<uint64_t>(src[x].green) << 16) |
               (static_cast<uint64_t>(src[x].blue) << 32);
    }
  });
  mPixels = std::move(block);
  Spalten = static_cast<int32_t>(w);
  Zeilen = static_cast<int32_t>(h);
  return true;
}

FIBITMAP* ImageT::CreateRGBA16Bitmap() const {
  if (Empty()) return nullptr;
  FIBITMAP* bitmap = FreeImage_AllocateT(FIT_RGBA16, Spalten, Zeilen, 64);
  if (bitmap == nullptr) return nullptr;
  // Rows on all processors: the copy is bound by memory bandwidth.
  ParallelFor(0, Zeilen - 1, [&](int32_t line) {
    auto* dst = reinterpret_cast<FIRGBA16*>(FreeImage_GetScanLine(bitmap, line));
    const uint64_t* src = mPixels.get() + static_cast<int64_t>(line) * Spalten;
    for (int32_t x = 0; x < Spalten; ++x) {
      const uint64_t w = src[x];
      dst[x].red = static_cast<WORD>(w);
      dst[x].green = static_cast<WORD>(w >> 16);
      dst[x].blue = static_cast<WORD>(w >> 32);
      // The whole top field goes out as alpha: a pixel with only the info flag set gets 32768.
      // Reading the bitmap back with SetPixelsFromRGBA16Bitmap does not restore it.
      dst[x].alpha = static_cast<WORD>(w >> 48);
    }
  });
  return bitmap;
}

void ImageT::Fill(int64_t p) {
  for (int32_t y = 0; y < Zeilen; ++y) {
    for (int32_t x = 0; x < Spalten; ++x) SetPoint(x, y, p);
  }
}

// The old table goes first, so when memory runs out there is no table and the count is 0. A new
// table holds only null slots; readers must test each one.
bool ImageT::InitRegionenparameter() {
  DisposeRegionenparameter();
  try {
    Regionenparameter = std::make_unique<RegionenparameterA>();
  } catch (const std::bad_alloc&) {
    return false;
  }
  RegionenAnz = 0;
  return true;
}

void ImageT::DisposeRegionenparameter() {
  Regionenparameter.reset();
  RegionenAnz = 0;
}

// RoI bounds count from 1 and include both ends, unlike the pixel accessors, which count from 0.
// An empty image gives xmax 0 below xmin 1.
void ImageT::GetFullRoI(RoIT& RoI) const { RoI = RoIT{1, Spalten, 1, Zeilen}; }

// Each bound is clamped on its own, the upper limit last. At width 100, xmin -5 and xmax 250
// become 1 and 100, while 150 and 200 both collapse to 100. Bounds in reversed order are not
// swapped, and an empty image ends with zeros.
void ImageT::ClipRoI(RoIT& RoI) const {
  if (RoI.xmin <= 0) RoI.xmin = 1;
  if (RoI.xmax <= 0) RoI.xmax = 1;
  if (RoI.ymin <= 0) RoI.ymin = 1;
  if (RoI.ymax <= 0) RoI.ymax = 1;
  if (RoI.xmin > Spalten) RoI.xmin = Spalten;
  if (RoI.xmax > Spalten) RoI.xmax = Spalten;
  if (RoI.ymin > Zeilen) RoI.ymin = Zeilen;
  if (RoI.ymax > Zeilen) RoI.ymax = Zeilen;
}

void ImageT::DeleteIrrelevantObjects(const RoIT& RoI, bool KeineRaender) {
  if (!Regionenparameter || RegionenAnz <= 0) return;
  // The count is a public member, so it is capped at the table size before it is used as an index
  // limit.
  const int32_t n = std::min(RegionenAnz, kRegionenSlots);
  auto& table = *Regionenparameter;
  // Summed in 64 bits so large bounds cannot overflow, and halved as a double: bounds 10 and 21
  // give 15.5.
  const double cx = static_cast<double>(static_cast<int64_t>(RoI.xmax) + RoI.xmin) / 2.0;
  const double cy = static_cast<double>(static_cast<int64_t>(RoI.ymax) + RoI.ymin) / 2.0;
  // Distances are compared squared, so a region 100,000 pixels or more from the centre is never
  // chosen. On a tie the lower slot wins, as the test is strict.
  double best = 1e10;
  int32_t chosen = -1;
  for (int32_t i = 0; i < n; ++i) {
    const RegionenT* r = table[i].get();
    if (r == nullptr || !(r->hs > 0)) continue;
    const double dx = r->xs - cx, dy = r->ys - cy;
    const double d = dx * dx + dy * dy;
    if (d < best) {
      best = d;
      chosen = i;
    }
  }
  for (int32_t i = 0; i < n; ++i) {
    if (table[i] && i != chosen) table[i]->hs = 0;
  }
  // The chosen region is dropped too if it touches the RoI's edge, so no region may be left; the
  // next nearest does not take its place.
  if (chosen >= 0 && KeineRaender) {
    RegionenT& r = *table[chosen];
    if (r.xmin == RoI.xmin || r.xmax == RoI.xmax || r.ymin == RoI.ymin || r.ymax == RoI.ymax) r.hs = 0;
  }
}

// Only the overlap is added, aligned at the top left corner; pixels beyond it keep their values.
// GetPoint strips the top field from both operands, and SetPoint then clears bits 48-62 and keeps
// this picture's info flag. The sums are 64-bit, so 40000 + 30000 reaches the limit as 70000 and
// is stored as 65535.
bool ImageT::AddImage(const ImageT& image) {
  const int32_t rows = std::min(Zeilen, image.Zeilen);
  const int32_t cols = std::min(Spalten, image.Spalten);
  ParallelFor(0, rows - 1, [&](int32_t y) {
    for (int32_t x = 0; x < cols; ++x) {
      int64_t own, other;
      GetPoint(x, y, own);
      image.GetPoint(x, y, other);
      const int64_t r = std::min<int64_t>(RedValue(own) + RedValue(other), 65535);
      const int64_t g = std::min<int64_t>(GreenValue(own) + GreenValue(other), 65535);
      const int64_t b = std::min<int64_t>(BlueValue(own) + BlueValue(other), 65535);
      SetPoint(x, y, RGBPoint(r, g, b));
    }
  });
  return true;
}

std::unique_ptr<TImageMatrixMono16> ImageT::GetChannelFrame(ChannelT Channel) const {
  if (Empty()) return nullptr;
  // Other channels are turned away here, which lets the default case below stand for blue alone.
  if (Channel != _Rank_Value && Channel != _Red_Channel && Channel != _Green_Channel && Channel != _Blue_Channel) {
    return nullptr;
  }
  auto frame = std::make_unique<TImageMatrixMono16>(Spalten, Zeilen);
  for (int32_t y = 0; y < Zeilen; ++y) {
    for (int32_t x = 0; x < Spalten; ++x) {
      int64_t c;
      bool r;
      GetPointInfo(x, y, c, r);
      int64_t v = 0;
      switch (Channel) {
        // The mean of the three colours, rounded down: 100, 200 and 301 give 200. The colour
        // helpers mask out any weight bits still in c, so the result fits 16 bits.
        case _Rank_Value: v = RankValue(c); break;
        case _Red_Channel: v = RedValue(c); break;
        case _Green_Channel: v = GreenValue(c); break;
        default: v = BlueValue(c); break;
      }
      frame->SetPoint(x, y, static_cast<uint16_t>(v));
      // A masked pixel still carries its channel value; only the mask marks it.
      frame->SetIsMasked(x, y, r);
    }
  }
  return frame;
}

bool ImageT::CreateFromRGBFrames(const TImageMatrixMono16* r, const TImageMatrixMono16* g,
                                 const TImageMatrixMono16* b) {
  // Tested before CreateImage, so a missing channel leaves the present picture in place. The new
  // size is taken from the red channel.
  if (r == nullptr || g == nullptr || b == nullptr) return false;
  if (!CreateImage(r->mWidth, r->mHeight)) return false;
  for (int32_t y = 0; y < Zeilen; ++y) {
    for (int32_t x = 0; x < Spalten; ++x) {
      const bool masked = r->GetIsMasked(x, y) || g->GetIsMasked(x, y) || b->GetIsMasked(x, y);
      // The masked colour equals kMagenta16, so isMagenta recognises it even where a reader has
      // stripped the flag.
      const int64_t word =
          masked ? RGBPoint(65535, 0, 65535) : RGBPoint(r->GetPoint(x, y), g->GetPoint(x, y), b->GetPoint(x, y));
      SetPointInfo(x, y, word, masked);
    }
  }
  return true;
}
