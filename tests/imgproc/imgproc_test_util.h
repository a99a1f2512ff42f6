#pragma once
// Small synthetic images for the image-processing tests.

#include "imaging/image_t.h"

#include <cstdint>
#include <functional>
#include <memory>

#include "test_random.h"

namespace imgtest {

inline int64_t Grey(int64_t v) { return ImageT::RGBPoint(v, v, v); }

// A w x h image whose pixel (x, y) is f(x, y) (a colour word).
inline std::unique_ptr<ImageT> MakeImage(int32_t w, int32_t h, const std::function<int64_t(int32_t, int32_t)>& f) {
  auto img = std::make_unique<ImageT>();
  if (!img->CreateImage(w, h)) return nullptr;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) img->SetPoint(x, y, f(x, y));
  return img;
}

// Black image with a white (65535) axis-parallel rectangle [x0, x1] x [y0, y1].
inline std::unique_ptr<ImageT> WhiteRect(int32_t w, int32_t h, int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
  return MakeImage(w, h, [=](int32_t x, int32_t y) {
    return (x >= x0 && x <= x1 && y >= y0 && y <= y1) ? Grey(65535) : int64_t{0};
  });
}

inline int64_t At(const ImageT& img, int32_t x, int32_t y) {
  int64_t p;
  img.GetPoint(x, y, p);
  return p;
}

inline bool Flag(const ImageT& img, int32_t x, int32_t y) {
  int64_t c;
  bool r;
  img.GetPointInfo(x, y, c, r);
  return r;
}

inline void SetFlag(ImageT& img, int32_t x, int32_t y, bool flag) {
  int64_t c;
  bool r;
  img.GetPointInfo(x, y, c, r);
  img.SetPointInfo(x, y, c, flag);
}

// Deterministic pseudo-random numbers (64-bit LCG), the same on every machine.
class Lcg {
 public:
  explicit Lcg(uint64_t seed) : mState(seed) {}
  uint32_t Next() { return static_cast<uint32_t>(LcgStep(mState) >> 33); }
  // Roughly normal, mean 0, sd 1 (sum of 12 uniforms).
  double Gauss() { return LcgGauss(mState); }

 private:
  uint64_t mState;
};

}  // namespace imgtest
