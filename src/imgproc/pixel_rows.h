#pragma once
// Fast row access and channel selection for the pixel loops of the
// image-processing core. Callers check bounds once per row or RoI, so the
// inner loops run without per-pixel tests.

#include "imaging/image_t.h"
#include "imaging/region_types.h"

#include <cmath>
#include <cstdint>
#include <memory>

namespace imgproc {

// Word pointer to the first pixel of row y (y counted from the top), 0 <= y < height.
inline const uint64_t* RowOf(const ImageT& image, int32_t y) {
  return reinterpret_cast<const uint64_t*>(image._getImageMatrixPointer()) +
         (static_cast<int64_t>(image.Zeilen) - 1 - y) * static_cast<int64_t>(image.Spalten);
}
inline uint64_t* RowOf(ImageT& image, int32_t y) {
  return reinterpret_cast<uint64_t*>(image._getImageMatrixPointer()) +
         (static_cast<int64_t>(image.Zeilen) - 1 - y) * static_cast<int64_t>(image.Spalten);
}

// A source that has pixels.
inline bool Usable(const ImageT* image) { return image != nullptr && !image->Empty(); }

constexpr uint64_t kRGBBits = 0x0000FFFFFFFFFFFFULL;
constexpr uint64_t kWhite = 0x0000FFFFFFFFFFFFULL;
constexpr uint64_t kInfo = 0x8000000000000000ULL;

inline int32_t Red(uint64_t w) { return static_cast<int32_t>(w & 0xFFFF); }
inline int32_t Green(uint64_t w) { return static_cast<int32_t>((w >> 16) & 0xFFFF); }
inline int32_t Blue(uint64_t w) { return static_cast<int32_t>((w >> 32) & 0xFFFF); }
inline int32_t Rank(uint64_t w) { return (Red(w) + Green(w) + Blue(w)) / 3; }
inline uint64_t Rgb(uint64_t r, uint64_t g, uint64_t b) { return (b << 32) | (g << 16) | r; }

// True for the selectors that name one value per pixel (rank, red, green, blue).
inline bool IsValueChannel(ChannelT channel) {
  return channel == _Rank_Value || channel == _Red_Channel || channel == _Green_Channel || channel == _Blue_Channel;
}

// The 16-bit value of a pixel in a value channel; -1 for any other selector.
inline int32_t ChannelValue(uint64_t w, ChannelT channel) {
  switch (channel) {
    case _Rank_Value: return Rank(w);
    case _Red_Channel: return Red(w);
    case _Green_Channel: return Green(w);
    case _Blue_Channel: return Blue(w);
    default: return -1;
  }
}

// A pixel's level in the channel, as a double: the mean of the three channels
// for any selector other than red, green and blue.
inline double ChannelLevel(int64_t p, ChannelT channel) {
  switch (channel) {
    case _Red_Channel: return double(ImageT::RedValue(p));
    case _Green_Channel: return double(ImageT::GreenValue(p));
    case _Blue_Channel: return double(ImageT::BlueValue(p));
    default: return (ImageT::RedValue(p) + ImageT::GreenValue(p) + ImageT::BlueValue(p)) / 3.0;
  }
}

// Bilinear level of the channel at the pixel-centre position (x, y), x and y
// not negative; pixels outside the image read as black.
// The four pixels about the pixel-centre position (x, y), x and y not
// negative, in the order top left, top right, bottom left, bottom right, and
// the position's fractions between them.
inline void BilinearNeighbours(const ImageT& image, double x, double y, int64_t p[4], double& fx, double& fy) {
  const int32_t i = int32_t(std::trunc(x)), j = int32_t(std::trunc(y));
  fx = x - i, fy = y - j;
  image.GetPoint(i, j, p[0]);
  image.GetPoint(i + 1, j, p[1]);
  image.GetPoint(i, j + 1, p[2]);
  image.GetPoint(i + 1, j + 1, p[3]);
}

inline double BilinearLevel(const ImageT& image, double x, double y, ChannelT channel) {
  int64_t p[4];
  double fx, fy;
  BilinearNeighbours(image, x, y, p, fx, fy);
  const double top = ChannelLevel(p[0], channel) * (1 - fx) + ChannelLevel(p[1], channel) * fx;
  const double bottom = ChannelLevel(p[2], channel) * (1 - fx) + ChannelLevel(p[3], channel) * fx;
  return top * (1 - fy) + bottom * fy;
}

// The RoI limited to the image; false when nothing of it lies inside (or the
// image is empty). Reads outside the image count as black and writes there are
// dropped, so limiting a RoI changes no result, it only keeps the loops inside.
inline bool ClipToImage(const ImageT& image, RoIT& roi) {
  if (image.Empty()) return false;
  if (roi.xmin < 0) roi.xmin = 0;
  if (roi.ymin < 0) roi.ymin = 0;
  if (roi.xmax > image.Spalten - 1) roi.xmax = image.Spalten - 1;
  if (roi.ymax > image.Zeilen - 1) roi.ymax = image.Zeilen - 1;
  return roi.xmin <= roi.xmax && roi.ymin <= roi.ymax;
}

// A new black image for a routine's result; none when it cannot be made.
std::unique_ptr<ImageT> NewResultImage(int32_t width, int32_t height);

// Worker threads the parallel routines of the core use: the processor count
// unless limited (benchmarks compare per thread).
int ThreadCount();
void SetThreadLimit(int threads);  // 0: no limit

// ParallelFor over rows with ThreadCount() workers.
template <class F>
void ForRows(int32_t from, int32_t to, F&& proc);
// The same rows in ThreadCount() contiguous bands: proc(first, last) per band,
// so that a band can carry running sums from row to row.
template <class F>
void ForRowBands(int32_t from, int32_t to, F&& proc);

}  // namespace imgproc

#include "numerics/parallel_for.h"

template <class F>
void imgproc::ForRows(int32_t from, int32_t to, F&& proc) {
  if (to < from) return;
  ParallelFor(from, to, std::function<void(int32_t)>(proc), ThreadCount());
}

template <class F>
void imgproc::ForRowBands(int32_t from, int32_t to, F&& proc) {
  if (to < from) return;
  const auto bands = ParallelForChunks(from, to, ThreadCount());
  ParallelFor(
      0, static_cast<int32_t>(bands.size()) - 1,
      [&](int32_t i) { proc(bands[size_t(i)].first, bands[size_t(i)].second); }, ThreadCount());
}
