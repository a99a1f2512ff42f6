#pragma once
// How the map engine follows each map pixel onto the disc of one image: the
// map's longitudes and latitudes computed once per run, the feathered
// longitude and latitude windows of an image entry, its tone table, and the
// row passes that gather an entry's brightness statistics and add its
// samples to the stack's weighted sums.

#include "imaging/image_stack.h"
#include "imaging/pixel_types.h"
#include "viewer/map_projections.h"

#include <QImage>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class ImageT;
class TClassConfigImageMeasurement;

// The latitude window lo..hi (either order) feathered by w degrees: 1 inside,
// falling linearly to 0 across the band, negative outside.
struct TLatitudeWindow {
  double lo = -90, hi = 90, w = 0;
  static TLatitudeWindow Make(double von, double bis, double w);
  double Weight(double b) const;
};

// The longitude window from `von` increasing to `bis` (wrapping through 360,
// or through 180 for the Moon; equal limits are the whole circle) feathered
// by w degrees, with the same weights.
struct TLongitudeWindow {
  double from = 0, to = 360, lo = 0, hi = 360, w = 0;
  bool moon = false;
  static TLongitudeWindow Make(double von, double bis, double w, bool moon);
  double Weight(double l) const;
};

// One entry's windows (no feathering) and the longitude, in the windows'
// system, that the centre of its disc shows.
struct TEntryWindows {
  TLongitudeWindow longitude;
  TLatitudeWindow latitude;
  double centre = 0;
};

// The part of the disc that every entry's windows show, as the same region
// of each image's disc: longitudes from `from` to `to` degrees (from < to)
// counted from the meridian at the disc's centre, and the latitudes all
// windows share. An image's mean brightness depends on how far its window
// reaches towards the limb and the terminator, so images are compared over
// this region only. Not valid when the windows share no part.
struct TSharedDiscRegion {
  bool valid = false;
  double from = 0, to = 0;
  TLatitudeWindow latitude;
  // The region as a longitude window of an entry whose disc centre shows
  // `centre`.
  TLongitudeWindow LongitudeWindow(double centre, bool moon) const;
};
TSharedDiscRegion SharedDiscRegion(const std::vector<TEntryWindows>& entries);

// Round(wB x 65535 x wL), limited to 0..65535.
uint16_t MapWeight(double wB, double wL);

// For every 16-bit value v: Round(offset + (t[v] - 32767) x kontrast + 32767)
// limited to 0..65535, where t[0] = 0 and t[i] = Round(exp(ln(i / 65535) /
// gamma) x 65535). The caller passes a gamma above 0; the offset is the
// brightness in its steps (256 for maps, 255 for measured images).
std::vector<uint16_t> MakeToneTable(double gamma, double kontrast, double offset);

// The geometry of one map pixel: longitude in the map's system with its sine
// and cosine, planetographic latitude, the latitude of the map's own type, and
// the two latitude terms of the disc vector (cos and k^2 sin over the
// spheroid's radius term).
struct TMapColumn {
  double L = 0, sinL = 0, cosL = 1;
};
struct TMapRow {
  double B = 0, Bwin = 0, cb = 1, sb = 0;
  bool valid = false;
};

// The longitudes and latitudes of every pixel of a map area, computed once
// per run: for the strip projections one entry per column and per row (the
// longitude follows x alone, the latitude y alone), for the polar ones one
// per pixel.
class TMapPixelGrid {
 public:
  // width x height pixels; p as the map transformation gives it.
  TMapPixelGrid(const TMapParameters& p, int32_t width, int32_t height);
  int32_t Width() const { return mWidth; }
  int32_t Height() const { return mHeight; }
  bool Separable() const { return mSeparable; }
  const TMapColumn& Column(int32_t x, int32_t y) const {
    return mSeparable ? mColumns[size_t(x)] : mColumns[size_t(y) * size_t(mWidth) + size_t(x)];
  }
  const TMapRow& Row(int32_t x, int32_t y) const {
    return mSeparable ? mRows[size_t(y)] : mRows[size_t(y) * size_t(mWidth) + size_t(x)];
  }
  double K() const { return mK; }

 private:
  void Fill(TMapColumn& c, TMapRow& r, double x, double y, const TMapParameters& p) const;
  int32_t mWidth, mHeight;
  bool mSeparable;
  double mK;
  std::vector<TMapColumn> mColumns;
  std::vector<TMapRow> mRows;
};

// The outline frame's disc-to-pixel mapping as one affine map (the frame is
// a rotation, a scale, a mirror and an aspect).
struct TDiscToImage {
  double ax = 0, bx = 0, cx = 0, ay = 0, by = 0, cy = 0;
  static TDiscToImage Of(const TClassConfigImageMeasurement& ims);
  void Apply(double X, double Y, double& px, double& py) const {
    px = ax * X + bx * Y + cx;
    py = ay * X + by * Y + cy;
  }
};

// Everything one entry's pass needs, fixed for the whole pass.
struct TEntryProjection {
  const ImageT* image = nullptr;
  TDiscToImage frame;
  int planet = 0;
  bool reversed = false;  // the body counts longitudes the other way
  double sinD = 0, cosD = 1;
  double cmImage = 0, cmMap = 0;  // central meridians of the entry's and the map's system
  double modOffset = 0;           // the entry's modified rotation system at its date
  // Drift correction: the disc turned back by (jd - referenceJD) x the
  // reference drift at the latitude, in the entry's system.
  bool driftCorrection = false;
  double jd = 0, referenceJD = 0;
  int system = 1;
  TLatitudeWindow latitude;
  TLongitudeWindow longitude;
  // Statistics only: the least depth (cosine of the emission angle) a sample
  // needs.
  double leastDepth = 0;
  // Second pass only.
  int32_t ofsRed = 0, ofsGreen = 0, ofsBlue = 0;
  const uint16_t* tone = nullptr;
  TBildKanal channel = _Farbbild;
};

// Brightness sums and pixel counts of one entry.
struct TEntryStatistics {
  int64_t sumRed = 0, countRed = 0, sumGreen = 0, countGreen = 0, sumBlue = 0, countBlue = 0;
};

using TCancelTest = std::function<bool()>;

// The first pass: raw values (nearest pixel) of every map pixel that falls in
// the entry's windows (no feathering, no drift correction) and on the visible
// disc, at least e.leastDepth deep. False when cancelled.
bool GatherEntryStatistics(const TMapPixelGrid& grid, const TEntryProjection& e, TEntryStatistics& stats,
                           const TCancelTest& cancelled);

// The second pass: every covered map pixel (weight above 0) is sampled
// bicubically, offset, toned, and added with its weight to the stack cell
// (left + x, top + y); that mask pixel (24-bit, page size) turns black.
// Rows run in parallel. False when cancelled.
bool ProjectEntry(const TMapPixelGrid& grid, const TEntryProjection& e, TImageStack& stack, QImage& mask, int32_t left,
                  int32_t top, const TCancelTest& cancelled);

// Values of one sample after offsets and tone table, chosen by the channel.
std::array<uint16_t, 3> ToneSample(int64_t pixel, const TEntryProjection& e, bool withOffsets);
