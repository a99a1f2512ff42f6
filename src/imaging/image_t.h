#pragma once
// The image container of the measuring side. Every pixel is one 64-bit word:
// red bits 0-15, green 16-31, blue 32-47 and a 16-bit top field that holds
// either a weight (de-rotation results, read by the stacking accumulator) or,
// in bit 63 alone, the info (mask) flag. A weight of 32768 or more therefore
// reads as a set flag.
//
// Rows are kept bottom-up in one contiguous block, as the image library keeps
// its bitmaps: pixel (x, y), y counted from the top, is word
// (Zeilen - 1 - y) * Spalten + x. Offsets are 64-bit.

#include "imaging/pixel_types.h"
#include "imaging/region_types.h"

#include <QPointF>
#include <QString>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>

struct FIBITMAP;
class TImageMatrixMono16;

// Region of interest: inclusive pixel bounds.
struct RoIT {
  int32_t xmin = 0;
  int32_t xmax = 0;
  int32_t ymin = 0;
  int32_t ymax = 0;
  friend bool operator==(const RoIT&, const RoIT&) = default;
};

constexpr int32_t kRegionenSlots = 16001;
using RegionenparameterA = std::array<std::unique_ptr<RegionenT>, kRegionenSlots>;
using RegionenparameterP = std::unique_ptr<RegionenparameterA>;

class ImageT {
 public:
  static constexpr int64_t kRGBMask = 0x0000FFFFFFFFFFFFLL;
  static constexpr int64_t kNoInfoMask = 0x7FFFFFFFFFFFFFFFLL;
  static constexpr uint64_t kInfoBit = 0x8000000000000000ULL;
  static constexpr uint64_t kTopField = 0xFFFF000000000000ULL;
  // The magenta no-data colour, 16-bit and 8-bit scaled forms.
  static constexpr int64_t kMagenta16 = 0x0000FFFF0000FFFFLL;
  static constexpr int64_t kMagenta8 = 0x0000FF000000FF00LL;

  ImageT();
  ~ImageT();
  ImageT(const ImageT&) = delete;
  ImageT& operator=(const ImageT&) = delete;

  QString BildName;
  int32_t Spalten = 0;
  int32_t Zeilen = 0;
  double Rauschmass = 0.0;
  RegionenparameterP Regionenparameter;
  int32_t RegionenAnz = 0;

  // --- Creating and replacing the picture ---
  // A new black picture (all words 0); false, and the image empty, when the
  // size is not positive or the pixels cannot be allocated.
  bool CreateImage(int32_t maxx, int32_t maxy);
  // Deep copy of another image's pixels; regions dropped, name "Bitmap".
  bool CopyFrom(const ImageT& image);
  // Pixel copy from an image of exactly this size; false (no change) otherwise.
  bool Copy(const ImageT& Quelle);
  // destImage's pixels become the rectangle [Left, Right) x [Top, Bottom) of
  // this picture (Top counted from the top). destImage's sizes follow the
  // rectangle. A rectangle that is empty or not inside leaves destImage as it was.
  void CopyImageTo(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom, ImageT& destImage) const;
  // Pastes image at left x, top y + 1 (plain copy). Nothing when the image
  // would not fit wholly.
  void DrawImage(int32_t x, int32_t y, const ImageT& image);

  // The pixels of a loaded FIT_RGBA16 bitmap become this picture's. The
  // loader's fourth word (0xFFFF, or 0xFF00 from 8-bit files) is coverage,
  // not a weight or a mask: every top field is cleared, so a loaded picture
  // is unmasked and unweighted. Name, regions and noise measure are kept.
  // False for anything but a valid FIT_RGBA16 bitmap (image unchanged).
  bool SetPixelsFromRGBA16Bitmap(FIBITMAP* bitmap);
  // A new FIT_RGBA16 bitmap with this picture's words (the caller frees it
  // with FreeImage_Unload); none for an empty image.
  FIBITMAP* CreateRGBA16Bitmap() const;

  // --- Sizes and bounds ---
  int32_t GetMaxSpalten() const { return Spalten; }
  int32_t GetMaxZeilen() const { return Zeilen; }
  int32_t Width() const { return Spalten; }
  int32_t Height() const { return Zeilen; }
  bool Empty() const { return Spalten <= 0 || Zeilen <= 0; }
  bool isInside(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < Spalten && y < Zeilen; }
  // Start of the pixel block (the bottom row) and the bytes per row.
  uint8_t* _getImageMatrixPointer() const { return reinterpret_cast<uint8_t*>(mPixels.get()); }
  int64_t _getByteIncrScanLine() const { return static_cast<int64_t>(Spalten) * 8; }

  // --- Pixel access: every access tests the bounds ---
  void GetPoint(int32_t x, int32_t y, int64_t& Point) const {
    Point = isInside(x, y) ? static_cast<int64_t>(*Word(x, y)) & kRGBMask : 0;
  }
  // Bits 0-62 from Point; the info bit of the pixel is kept.
  void SetPoint(int32_t x, int32_t y, int64_t Point) {
    if (!isInside(x, y)) return;
    uint64_t* w = Word(x, y);
    *w = (static_cast<uint64_t>(Point) & static_cast<uint64_t>(kNoInfoMask)) | (*w & kInfoBit);
  }
  void GetRGBPointWithWeight(int32_t x, int32_t y, int64_t& Point, uint16_t& Weight) const {
    if (!isInside(x, y)) {
      Point = 0;
      Weight = 0;
      return;
    }
    const uint64_t w = *Word(x, y);
    Point = static_cast<int64_t>(w) & kRGBMask;
    Weight = static_cast<uint16_t>(w >> 48);
  }
  void SetRGBPointWithWeight(int32_t x, int32_t y, int64_t Point, uint16_t Weight) {
    if (!isInside(x, y)) return;
    *Word(x, y) =
        (static_cast<uint64_t>(Point) & static_cast<uint64_t>(kRGBMask)) | (static_cast<uint64_t>(Weight) << 48);
  }
  // c = bits 0-62, r = info flag; outside: 0 with the flag set.
  void GetPointInfo(int32_t x, int32_t y, int64_t& c, bool& r) const {
    if (!isInside(x, y)) {
      c = 0;
      r = true;
      return;
    }
    const uint64_t w = *Word(x, y);
    c = static_cast<int64_t>(w & static_cast<uint64_t>(kNoInfoMask));
    r = (w & kInfoBit) != 0;
  }
  // The word c (bits 0-62) with the flag set or clear.
  void SetPointInfo(int32_t x, int32_t y, int64_t c, bool r) {
    if (!isInside(x, y)) return;
    *Word(x, y) = (static_cast<uint64_t>(c) & static_cast<uint64_t>(kNoInfoMask)) | (r ? kInfoBit : 0);
  }
  // SetPoint on every pixel (info bits kept).
  void Fill(int64_t p);
  // Map access: x wraps around the width, y is clamped; the RGB part there.
  // 0 for an empty image.
  int64_t GetPixelEx(int32_t x, int32_t y) const {
    if (Empty()) return 0;
    const int32_t xx = (x >= 0 && x < Spalten) ? x : pixmath::WrapIndex(x, Spalten);
    const int32_t yy = y < 0 ? 0 : (y >= Zeilen ? Zeilen - 1 : y);
    return static_cast<int64_t>(*Word(xx, yy)) & kRGBMask;
  }

  // --- Colour helpers (no range checks) ---
  static int64_t RedValue(int64_t p) { return p & 0xFFFF; }
  static int64_t GreenValue(int64_t p) { return (p >> 16) & 0xFFFF; }
  static int64_t BlueValue(int64_t p) { return (p >> 32) & 0xFFFF; }
  static int64_t RGBPoint(int64_t r, int64_t g, int64_t b) { return (b << 32) | (g << 16) | r; }
  static int64_t RGBAPoint(int64_t r, int64_t g, int64_t b, int64_t a) {
    return static_cast<int64_t>((static_cast<uint64_t>(a) << 48) | static_cast<uint64_t>(RGBPoint(r, g, b)));
  }
  static void GetRGBValues(int64_t p, int64_t& r, int64_t& g, int64_t& b) {
    r = RedValue(p);
    g = GreenValue(p);
    b = BlueValue(p);
  }
  static int64_t GreyValue(int64_t p) { return (30 * RedValue(p) + 59 * GreenValue(p) + 11 * BlueValue(p)) / 100; }
  static int64_t RankValue(int64_t p) { return (RedValue(p) + GreenValue(p) + BlueValue(p)) / 3; }
  static bool isMagenta(int64_t c) { return c == kMagenta16 || c == kMagenta8; }

  // --- Interpolation and sampling ---
  void GetInterpolPoint(double x, double y, int64_t& Point, TInterpolationTyp interpolationTyp) const;
  // points[i] = the _Bikubisch GetInterpolPoint of (xs[i], ys[i]) for i < n,
  // the same values, with the per-call work done once: for loops that gather
  // a row's positions first.
  void GetBicubicPoints(const double* xs, const double* ys, int32_t n, int64_t* points) const;
  // values[i] = one channel (shift 0 red, 16 green, 32 blue) of the same
  // points: for a reader that keeps one channel, a quarter of the work.
  void GetBicubicChannelPoints(const double* xs, const double* ys, int32_t n, int shift, int32_t* values) const;
  // Map sampling (x wraps, y clamps); _Bilinear and _Bikubisch. 0 for an
  // empty image or _NoInterpolation.
  int64_t GetInterpolPixelEx(double x, double y, TInterpolationTyp interpolationTyp) const;
  bool InterpolPixelHasMagentaEx(double x, double y, TInterpolationTyp interpolationTyp) const;
  bool GetYSampledPixelEx(double x, double y, double dY, bool withoutMagentaPixels, int64_t& p,
                          TInterpolationTyp interpolationTyp) const;

  // --- Region table and RoI ---
  bool InitRegionenparameter();
  void DisposeRegionenparameter();
  void GetFullRoI(RoIT& RoI) const;
  void ClipRoI(RoIT& RoI) const;
  // Keeps at most the region nearest the RoI centre (all others get hs 0).
  void DeleteIrrelevantObjects(const RoIT& RoI, bool KeineRaender);

  // --- Whole-image operations ---
  // Adds image channel by channel (saturating at 65535), rows in parallel.
  bool AddImage(const ImageT& image);
  // One channel with the info flags as mask; none for other channels or an
  // empty image. The caller owns the matrix.
  std::unique_ptr<TImageMatrixMono16> GetChannelFrame(ChannelT Channel) const;
  // A colour picture from three channels; pixels masked in any of them
  // become magenta with the info flag set.
  bool CreateFromRGBFrames(const TImageMatrixMono16* r, const TImageMatrixMono16* g, const TImageMatrixMono16* b);

 private:
  struct FreeDeleter {
    void operator()(uint64_t* p) const { std::free(p); }
  };
  uint64_t* Word(int32_t x, int32_t y) const {
    return mPixels.get() + (static_cast<int64_t>(Zeilen) - 1 - y) * static_cast<int64_t>(Spalten) + x;
  }
  void ResetPicture(const QString& name);
  // Zeroed unless the caller writes every pixel itself.
  bool Allocate(int32_t width, int32_t height, bool zeroed = true);

  std::unique_ptr<uint64_t, FreeDeleter> mPixels;
};

// A rotated, scaled and shifted copy of mBitmap into mBitmapRotated, computed
// backwards from every destination pixel, rows in parallel. corners are the
// four corners of the source picture in destination pixels.
void _MyPlgBlt_ImageT(const ImageT& mBitmap, ImageT& mBitmapRotated, const std::array<QPointF, 4>& corners,
                      double xOrigin, double yOrigin, double ZoomFaktor, double rotationAngle, double x0c, double y0c,
                      double x0z, double y0z, bool mHighQuality, TInterpolationTyp interpolationTyp);
