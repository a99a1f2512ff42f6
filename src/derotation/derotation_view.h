#pragma once
// The destination's side of one image de-rotation pass: for every pixel of
// the reference disc its shading cosine, its longitudes in System I and in
// the reference system, the drift of its latitude and the latitude's terms
// of the disc vector. None of it depends on an input, so a pass computes it
// once (rows in parallel) and every input's worker reads it.
//
// Only the stretch of each row that touches the disc is kept, so the memory
// follows the disc's area, not the image's.

#include "derotation/derotation_pixels.h"

#include <cstdint>
#include <functional>
#include <vector>

class EllipseT;
class TClassEphemeridenParameter;

class TDeRotationView {
 public:
  struct TPixel {
    double mu;      // LambertCosineAtDepth at the reference (-1 on the night side)
    double L1;      // System I longitude
    double LS;      // longitude in the reference system
    double drift;   // the latitude's reference drift in that system (when drifting)
    double k2t, n;  // q^2 tan(latitude) and sqrt(q^2 tan^2 + 1)
    bool on;        // the point has a longitude and latitude
    bool drifting;  // the body has a drift profile value at this latitude
  };

  // The size x size destination of outline `ellipse` about the reference
  // ephemeris; system 1..3. Throws std::bad_alloc when it does not fit.
  // `alongside` (when given) runs once as one more piece of the rows' loop:
  // the caller's own preparation overlaps the rows instead of waiting for them.
  TDeRotationView(const TClassEphemeridenParameter& ref, int body, const EllipseT& ellipse, int system, int32_t size,
                  const std::function<void()>& alongside = {});

  // The pixel's geometry; null where the point is not on the body.
  const TPixel* At(int32_t x, int32_t y) const {
    const TRow& row = mRows[size_t(y)];
    const uint32_t i = uint32_t(x - row.first);
    if (i >= row.pixels.size()) return nullptr;
    const TPixel& p = row.pixels[i];
    return p.on ? &p : nullptr;
  }
  int32_t Size() const { return mSize; }
  const TDiscFrame& Frame() const { return mFrame; }
  const TDeRotationTerms& Terms() const { return mTerms; }

 private:
  struct TRow {
    int32_t first = 0;
    std::vector<TPixel> pixels;
  };
  void FillRow(int32_t y, const TClassEphemeridenParameter& ref, int body, int system);

  TDiscFrame mFrame;
  TDeRotationTerms mTerms;
  int32_t mSize;
  std::vector<TRow> mRows;
};
