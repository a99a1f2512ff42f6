#pragma once
// What one colour-frame composition holds: the frames, the reference and the
// row plans that the per-pixel work shares with the run's steps.

#include "derotation/derotation_of_images.h"
#include "derotation/derotation_of_rgb_frames.h"
#include "derotation/derotation_pixels.h"
#include "astro/ephemeris_engine.h"
#include "astro/reference_drift.h"
#include "imaging/image_mono16.h"
#include "imaging/image_t.h"
#include "numerics/conic.h"
#include "numerics/ellipse.h"
#include "records/config_image_measurement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace rgbrun {

inline constexpr double kLimbBlendRadius = 0.95;
inline constexpr double kFarSide = -2.0;
inline constexpr double kRingMinRadius = 1.524, kRingMaxRadius = 2.265;
// A source factor this small lies on the terminator: dividing by it would
// blow noise up to full scale, so the frame counts as unlit there and is
// filled from the others.
inline constexpr double kMinLitFactor = 0.01;
inline constexpr int kMoonSlots = 16;

using TMoonDiscs = std::array<std::unique_ptr<QuadPoly2>, kMoonSlots + 1>;  // moon i in slot i

inline double Clamp16(double v) { return std::clamp(v, 0.0, 65535.0); }

// std::nearbyint of 0..65535 without the library call.
inline int64_t Word16(double v) { return int64_t(pixmath::RoundHalfEven(Clamp16(v))); }

// A colour (channels 0..65535) as RGBToHSL16 sees it, given another
// lightness as HSLToRGB16 would: the hue keeps the channels' order and the
// middle one's place between the others, so the largest becomes m2, the
// smallest m1 and the middle one lies between them in the same proportion,
// without the hue's divisions and cases.
struct THsl {
  double r, g, b, mn, mx;
  THsl(double R, double G, double B) : r(R / 65535.0), g(G / 65535.0), b(B / 65535.0) {
    mn = std::min({r, g, b}), mx = std::max({r, g, b});
  }
  double Lightness() const { return (mx + mn) / 2.0 * 65535.0; }
  void Relight(double lightness, double& R, double& G, double& B) const {
    const double l = lightness / 65535.0, delta = mx - mn;
    const double denominator = (mx + mn) / 2.0 < 0.5 ? mx + mn : 2.0 - mx - mn;
    const double sat = delta == 0 || denominator == 0 ? 0.0 : delta / denominator;
    if (sat == 0) {
      R = G = B = l * 65535.0;
      return;
    }
    const double m2 = l < 0.5 ? l * (1.0 + sat) : l + sat - sat * l;
    const double m1 = 2.0 * l - m2, step = (m2 - m1) / delta;
    R = 65535.0 * (m1 + (r - mn) * step);
    G = 65535.0 * (m1 + (g - mn) * step);
    B = 65535.0 * (m1 + (b - mn) * step);
  }
};

}  // namespace rgbrun

using rgbrun::TMoonDiscs;

// One colour frame of a run.
struct TClassDeRotationOfRGBFrames::TFrame {
  std::unique_ptr<TClassConfigImageMeasurement> ims;  // null: its ".ims" did not load
  QString stored;                                     // the ".ims" name as the settings hold it
  bool present = false;                               // settings and image loaded
  ImageT image;
  std::unique_ptr<TClassEphem> ephem;
  const TClassEphemeridenParameter* p = nullptr;
  std::unique_ptr<EllipseT> ellipse;
  std::unique_ptr<TDiscFrame> frame;
  TDeRotationTerms terms;
  TLambertIncidence incidence;  // of terms
  double sinDe = 0, cosDe = 1;  // of the ellipse's declination
  double dt = 0;                // days from the reference time
  ChannelT channel = _Red_Channel;
  double k = 1, dx = 0, dy = 0;
  double b = 0, M = 0;
  double cm[3] = {0, 0, 0};
  // Sine and cosine of the central meridian's turn from the reference's in the
  // run's system; dt times one degree in radians (a drift in degrees a day
  // times it: the drift's turn in radians).
  double sinTurn = 0, cosTurn = 1, dtRad = 0;
  // The Sun's direction against a surface normal (sin d, tan lat, cos d) of
  // this frame's tilt: the incidence from the latitude's tangent and the
  // longitude difference's sine and cosine, without depth or square roots.
  double sunX = 0, sunT = 0, sunC = 0;
  TMoonDiscs moons;
  std::unique_ptr<TClassMonoImageAndConfigImageMeasurement> pair;

  // The channel's place in a pixel word (0, 16, 32); -1 for a mix of all three.
  int Shift() const {
    switch (channel) {
      case _Red_Channel: return 0;
      case _Green_Channel: return 16;
      case _Blue_Channel: return 32;
      default: return -1;
    }
  }
  double Value(int64_t v) const {
    switch (channel) {
      case _Red_Channel: return double(ImageT::RedValue(v));
      case _Green_Channel: return double(ImageT::GreenValue(v));
      case _Blue_Channel: return double(ImageT::BlueValue(v));
      default: return (ImageT::RedValue(v) + ImageT::GreenValue(v) + ImageT::BlueValue(v)) / 3.0;
    }
  }
  double Sample(double x, double y) const {
    double px, py;
    frame->ToImage(x, y, px, py);
    int64_t v = 0;
    image.GetInterpolPoint(px, py, v, _Bikubisch);
    return Value(v);
  }
};

// Everything a composition reads; rows write only their own pixels.
struct TClassDeRotationOfRGBFrames::TRun {
  TFrame f[kFrames];
  bool largeRotation = false;
  int body = 0, system = 1;
  bool reversed = false, moonsOn = false, ringsOn = true, saturn = false;
  double Q = 1, m2 = 1, A = 0, psf = 10;
  std::unique_ptr<TClassEphem> ref;
  const TClassEphemeridenParameter* rp = nullptr;
  TDeRotationTerms refTerms;
  TLambertIncidence refIncidence;
  double refCM[3] = {0, 0, 0};
  double refSinDe = 0, refCosDe = 1;
  TDriftTable drift;
  std::unique_ptr<EllipseT> ellipse;
  std::unique_ptr<TDiscFrame> out;
  TMoonDiscs refMoons;
  int moonCount = 0;
  int64_t background = 0;
  double gamma[3] = {1, 1, 1}, wLumin = 1;
  std::vector<double> rowLow, rowHigh;

  // A disc pixel as far as it gets before its samples: a row's samples are
  // then read frame by frame, one call each, and the pixels finished.
  struct TDiscPixel {
    int32_t x = 0;
    double u = 0, v = 0;
    double T[kFrames] = {}, F[kFrames] = {}, X[kFrames] = {}, Y[kFrames] = {};
    int32_t at[kFrames] = {};  // the pixel's place in the frame's row samples; -1: not sampled
  };
  struct TRowPlan {
    std::vector<TDiscPixel> pixels;
    std::vector<double> px[kFrames], py[kFrames];
    std::vector<int64_t> samples[kFrames];
    std::vector<int32_t> channel[kFrames];
    std::vector<double> values[kFrames];  // Value of each sample
  };

  void Row(ImageT& image, int32_t y, TRowPlan& plan, double& lo, double& hi) const;
  bool Moons(ImageT& image, int32_t x, int32_t y, double u, double v, double& lo, double& hi) const;
  bool Rings(ImageT& image, int32_t x, int32_t y, double u, double v, double& lo, double& hi) const;
  void PlanDisc(int32_t x, double u, double v, TRowPlan& plan) const;
  void FinishDisc(ImageT& image, int32_t y, const TDiscPixel& p, const TRowPlan& plan, double& lo, double& hi) const;
  void Finish(ImageT& image, int32_t x, int32_t y, double V[kFrames], bool greenFromRB, bool withLumin, double& lo,
              double& hi) const;
};
