// Brightness over the disc of one image, evened out before it is mapped:
// Lambert's cosine law for the Sun's incidence (limb darkening for the Sun),
// and the large-scale flattening by a box mean of the disc.

#include "maps/disc_corrections.h"

#include "astro/disc_coordinates.h"
#include "astro/ephemeris_engine.h"
#include "base/planet.h"
#include "base/progress.h"
#include "imaging/image_t.h"
#include "imgproc/disc_geometry.h"
#include "imgproc/pixel_rows.h"
#include "maps/disc_rows.h"
#include "maps/map_engine.h"
#include "astro/planet_constants.h"
#include "numerics/angle_constants.h"
#include "records/config_image_measurement.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {
constexpr double kRingOuter = 2.265;  // outer edge of the A ring, equatorial radii
constexpr double kRingInner = 1.524;  // inner edge of the B ring

double ChannelValue(int64_t p, TBildKanal channel) {
  const double r = double(ImageT::RedValue(p)), g = double(ImageT::GreenValue(p)), b = double(ImageT::BlueValue(p));
  switch (channel) {
    case _Rotkanal: return r;
    case _Gruenkanal: return g;
    case _Blaukanal: return b;
    case _Graubild: return 0.3 * r + 0.59 * g + 0.11 * b;
    default: return (r + g + b) / 3.0;
  }
}

}  // namespace

using disccorr::ParallelRows;

ParamT DiscParamOf(const TClassConfigImageMeasurement& ims, const TClassEphemeridenParameter& p) {
  const TImageMeasurementSettings& d = ims.mData;
  ParamT P;
  P.mX0 = d.mUmrandung_xOrg;
  P.mY0 = d.mUmrandung_yOrg;
  P.mR0 = d.mUmrandung_rOrg;
  P.mDeDeg = p.mDejDeg;
  P.mDsDeg = p.mDsjDeg;
  P.mPwDeg = p.mPwDeg;
  P.mDwDeg = d.mUmrandung_RotWinkelInRad * kRadToDeg;
  P.mQ = PolarRadiusFactor(ims.GetPlanet());
  P.mBildIstSeitenverkehrt = d.mBildIstSeitenverkehrt;
  P.mAspekt = d.mUmrandung_Aspekt < 0 ? 1.0f : float(d.mUmrandung_Aspekt);
  P.mShadCorr = ims.mData2.mWithShadingCorrection;
  P.mShadMasz = ims.mData2.mShadingMasz;
  P.mShadBCADeg = ims.mData4.mSCBrightnessCorrAngleDeg;
  return P;
}

TDiscFrame TDiscFrame::Of(const ParamT& P) {
  TDiscFrame f;
  f.x0 = P.mX0, f.y0 = P.mY0, f.r0 = P.mR0;
  f.aspect = P.mAspekt;
  f.mirrored = P.mBildIstSeitenverkehrt;
  f.cosDw = std::cos(P.mDwDeg * kDegToRad), f.sinDw = std::sin(P.mDwDeg * kDegToRad);
  f.sinDe = std::sin(P.mDeDeg * kDegToRad), f.cosDe = std::cos(P.mDeDeg * kDegToRad);
  f.q = P.mQ;
  return f;
}

void TDiscFrame::DiscXY(double x, double y, double& X, double& Y) const {
  double u = (x0 - x) / r0;
  if (mirrored) u = -u;
  const double v = (y0 - y) / r0 / aspect;
  X = u * cosDw - v * sinDw;
  Y = u * sinDw + v * cosDw;
}

void TDiscFrame::DiscPoint(double x, double y, double& X, double& Y, double& Z) const {
  DiscXY(x, y, X, Y);
  Z = DiskDepth(X, Y, sinDe, cosDe, q);
}

RoIT getDiscBorderRect(const ImageT& image, const ParamT& P, int planet) {
  // The larger semi-axis bounds the rotated ellipse; the aspect stretches it.
  double half = P.mR0 * std::max(1.0, P.mQ);
  if (planet == _Saturn) half = std::max(half, kRingOuter * P.mR0);
  const double halfY = half * std::max(1.0, double(P.mAspekt));
  RoIT r;
  r.xmin = std::max(0, int32_t(std::floor(P.mX0 - half)) - 2);
  r.xmax = std::min(image.Width() - 1, int32_t(std::ceil(P.mX0 + half)) + 2);
  r.ymin = std::max(0, int32_t(std::floor(P.mY0 - halfY)) - 2);
  r.ymax = std::min(image.Height() - 1, int32_t(std::ceil(P.mY0 + halfY)) + 2);
  return r;
}

int MoonCountOf(int planet) {
  static constexpr int kMoons[10] = {0, 0, 0, 0, 2, 4, 8, 5, 1, 0};
  return planet >= 0 && planet < 10 ? kMoons[planet] : 0;
}

bool isNearMoonOrShadow(double X, double Y, const TClassEphemeridenParameter& e, int planet) {
  const int n = MoonCountOf(planet);
  for (int i = 0; i < n; ++i) {
    const double c = 3 * e.mPm[size_t(i)];
    if (e.mXmon[size_t(i)] - c < -X && -X < e.mXmon[size_t(i)] + c && e.mYmon[size_t(i)] - c < Y &&
        Y < e.mYmon[size_t(i)] + c)
      return true;
    if (e.mZsg[size_t(i)] > 0) {
      const double f = 3 * (e.mXsgr[size_t(i)] - e.mXsgl[size_t(i)]);
      if (e.mXsg[size_t(i)] - f < -X && -X < e.mXsg[size_t(i)] + f && e.mYsg[size_t(i)] - f < Y &&
          Y < e.mYsg[size_t(i)] + f)
        return true;
    }
  }
  return false;
}

double getLambertFactor(const double n[3], const double L[3], double k) {
  if (k < 0) return 1.0;
  const double d = L[0] * n[0] + L[1] * n[1] + L[2] * n[2];
  if (d <= 0) return 1.0;
  const double f = 1.0 - k * (1.0 - d);
  return f <= 0 ? 0.001 : f;
}

void LambertSunDirection(const ParamT& P, int planet, double L[3]) {
  if (planet == _Sun) {
    L[0] = 0, L[1] = 0, L[2] = 1;
    return;
  }
  const double De = P.mDeDeg * kDegToRad, Ds = P.mDsDeg * kDegToRad, Pw = P.mPwDeg * kDegToRad;
  L[0] = std::cos(Ds) * std::sin(Pw);
  L[1] = std::sin(Ds) * std::cos(De) - std::cos(Ds) * std::cos(Pw) * std::sin(De);
  L[2] = std::sin(Ds) * std::sin(De) + std::cos(Ds) * std::cos(Pw) * std::cos(De);
  const double len = std::sqrt(L[0] * L[0] + L[1] * L[1] + L[2] * L[2]);
  for (int i = 0; i < 3; ++i) L[i] /= len;
}

namespace {

// Round half to even as pixmath::Round, without its library call below 2^51
// where the shortcut is exact.
double RoundValue(double v) {
  return std::fabs(v) < 2251799813685248.0 ? pixmath::RoundHalfEven(v) : pixmath::Round(v);
}

// The state of one Lambert run that the three row passes share. The per-pixel
// geometry is flattened for the hot loops, but every value is formed by the
// operations of DiscXY, DiskDepth, SurfaceNormal and the factor functions in
// their order, so the results stay bit for bit those of the plain calls; only
// terms of the column alone or of the row alone are formed once.
struct TLambertRun {
  const ImageT* source;
  TBildKanal channel;
  int planet;
  TDiscFrame frame;
  const TClassEphemeridenParameter* ephem;
  RoIT rect;
  double L[3] = {0, 0, 0};
  double strength = 0;  // mShadMasz
  double cmin = 0, r2max = 1;
  bool sun = false, saturn = false;
  int32_t columns = 0;
  // u cos(Dw) and u sin(Dw) of each column of the rectangle, with their ranges.
  std::vector<double> uCos, uSin;
  double uCosMin = 0, uCosMax = 0, uSinMin = 0, uSinMax = 0;
  // DiskDepth's terms of the axis ratio and tilt; none when it refuses them.
  bool depthValid = false;
  double depthF = 0, depthC = 0, depthCC = 0, depthE = 0, qq = 1;

  TLambertRun(const ImageT& image, const ParamT& P, int body, TBildKanal colour, const TClassEphemeridenParameter& e);

  // v sin(Dw) and v cos(Dw) of row y.
  void RowTerms(int32_t y, double& vSin, double& vCos) const {
    const double v = (frame.y0 - double(y)) / frame.r0 / frame.aspect;
    vSin = v * frame.sinDw, vCos = v * frame.cosDw;
  }
  double Depth(double X, double Y) const {
    if (!depthValid) return 1000.0;
    const double g = 2.0 * Y * frame.cosDe * frame.sinDe * depthF;
    const double q = g * g / depthCC / 4.0 - (1.0 - (X * X - Y * Y * depthE)) / depthC;
    if (!std::isfinite(q) || q < 0.0) return 1000.0;
    const double z = -g / depthC / 2.0 + std::sqrt(q);
    return std::isfinite(z) ? z : 1000.0;
  }
  // L.n with the spheroid's unit normal at (X, Y, Z).
  double SunCosine(double X, double Y, double Z) const {
    const double sinD = frame.sinDe, cosD = frame.cosDe;
    const double g = (Y * cosD + Z * sinD) / qq;
    const double b = -Y * sinD + Z * cosD;
    const double h = std::sqrt(X * X + g * g + b * b);
    const double n[3] = {X / h, (g * cosD - b * sinD) / h, (g * sinD + b * cosD) / h};
    return L[0] * n[0] + L[1] * n[1] + L[2] * n[2];
  }
  // Saturn's ring over the globe: neither used nor corrected.
  bool InRingBand(double X, double Y) const {
    const double so = kRingOuter * frame.sinDe, si = kRingInner * frame.sinDe;
    if (so == 0 || si == 0) return false;
    const double yo = Y / so, yi = Y / si;
    const double xo = X / kRingOuter, xi = X / kRingInner;
    return xo * xo + yo * yo <= 1.05 && yo < 0 && xi * xi + yi * yi > 0.95 && yi < 0;
  }
  bool MoonsMayTouchRow(double vSin, double vCos) const;
  void SkyRow(int32_t y, std::array<double, 3>& sum, std::array<int64_t, 3>& count) const;
  void FactorRow(int32_t y, double* factor, uint8_t* usable) const;
  void MaximumRow(int32_t y, const double* factor, const uint8_t* usable, double A, std::array<int64_t, 3>& maximum,
                  int64_t& count) const;
  void WriteRow(int32_t y, const double* factor, double A, double h, ImageT& target) const;
};

TLambertRun::TLambertRun(const ImageT& image, const ParamT& P, int body, TBildKanal colour,
                         const TClassEphemeridenParameter& e)
    : source(&image),
      channel(colour),
      planet(body),
      frame(TDiscFrame::Of(P)),
      ephem(&e),
      rect(getDiscBorderRect(image, P, body)),
      strength(P.mShadMasz),
      sun(body == _Sun),
      saturn(body == _Saturn) {
  LambertSunDirection(P, body, L);
  if (std::fabs(P.mShadBCADeg) < 90) {
    cmin = std::cos(P.mShadBCADeg * kDegToRad);
    r2max = std::pow(std::sin(P.mShadBCADeg * kDegToRad), 2);
  }
  columns = std::max(0, rect.xmax - rect.xmin + 1);
  uCos.resize(size_t(columns)), uSin.resize(size_t(columns));
  for (int32_t i = 0; i < columns; ++i) {
    double u = (frame.x0 - double(rect.xmin + i)) / frame.r0;
    if (frame.mirrored) u = -u;
    uCos[size_t(i)] = u * frame.cosDw, uSin[size_t(i)] = u * frame.sinDw;
  }
  // u is monotone along the row, so the ends bound each term; a NaN end
  // leaves the range unordered, which keeps the moon test on every row.
  auto range = [](double a, double b, double& lo, double& hi) {
    lo = std::isnan(b) ? b : std::min(a, b), hi = std::isnan(b) ? b : std::max(a, b);
  };
  if (columns > 0) {
    range(uCos.front(), uCos.back(), uCosMin, uCosMax);
    range(uSin.front(), uSin.back(), uSinMin, uSinMax);
  }
  const double k = frame.q, sinD = frame.sinDe, cosD = frame.cosDe;
  depthValid = k != 0.0 && std::isfinite(k);
  depthF = 1.0 - 1.0 / (k * k);
  depthC = depthF * sinD * sinD - 1.0;
  depthValid = depthValid && depthC != 0.0;
  depthCC = depthC * depthC;
  depthE = depthF * cosD * cosD - 1.0;
  qq = k * k;
}

// Whether a moon's or a shadow's box can reach a pixel of the row: the boxes
// test strictly inside, and rounding keeps the computed X and Y of the row
// within the rounded sums of the column ranges, so a row no box reaches can
// skip the test. Unordered ranges (NaN) keep it.
bool TLambertRun::MoonsMayTouchRow(double vSin, double vCos) const {
  const double mxLo = -(uCosMax - vSin), mxHi = -(uCosMin - vSin);
  const double yLo = uSinMin + vCos, yHi = uSinMax + vCos;
  auto reaches = [&](double cx, double cy, double c) {
    return !(mxHi <= cx - c) && !(cx + c <= mxLo) && !(yHi <= cy - c) && !(cy + c <= yLo);
  };
  const int n = MoonCountOf(planet);
  for (int i = 0; i < n; ++i) {
    const size_t m = size_t(i);
    if (reaches(ephem->mXmon[m], ephem->mYmon[m], 3 * ephem->mPm[m])) return true;
    if (ephem->mZsg[m] > 0 && reaches(ephem->mXsg[m], ephem->mYsg[m], 3 * (ephem->mXsgr[m] - ephem->mXsgl[m])))
      return true;
  }
  return false;
}

// Sky pixels of row y: below 25700 in all channels, away from the disc, the
// ring, the moons and their shadows.
void TLambertRun::SkyRow(int32_t y, std::array<double, 3>& sum, std::array<int64_t, 3>& count) const {
  double vSin, vCos;
  RowTerms(y, vSin, vCos);
  const bool moons = MoonsMayTouchRow(vSin, vCos);
  const uint64_t* words = imgproc::RowOf(*source, y) + rect.xmin;
  for (int32_t i = 0; i < columns; ++i) {
    const double X = uCos[size_t(i)] - vSin, Y = uSin[size_t(i)] + vCos;
    if (!(X * X + Y * Y / qq > 1.05)) continue;
    if (saturn) {
      const double so = kRingOuter * frame.sinDe;
      const double a = X / kRingOuter, b = so != 0 ? Y / so : 1e9;
      if (!(a * a + b * b > 1.05)) continue;
    }
    if (moons && isNearMoonOrShadow(X, Y, *ephem, planet)) continue;
    const int64_t p = int64_t(words[i]);
    const int64_t c[3] = {ImageT::RedValue(p), ImageT::GreenValue(p), ImageT::BlueValue(p)};
    if (c[0] >= 25700 || c[1] >= 25700 || c[2] >= 25700) continue;
    for (size_t k = 0; k < 3; ++k) sum[k] += double(c[k]), ++count[k];
  }
}

// The shading factor of each pixel of row y that the correction writes (0 for
// the others), and whether the pixel is usable for the maximum apart from the
// moon test.
void TLambertRun::FactorRow(int32_t y, double* factor, uint8_t* usable) const {
  double vSin, vCos;
  RowTerms(y, vSin, vCos);
  for (int32_t i = 0; i < columns; ++i) {
    factor[i] = 0, usable[i] = 0;
    const double X = uCos[size_t(i)] - vSin, Y = uSin[size_t(i)] + vCos;
    const double r2 = X * X + Y * Y;
    if (!(r2 < 1)) continue;
    const double Z = Depth(X, Y);
    if (!(Z >= 0 && Z <= 1)) continue;
    double f = 1.0, d = 0.0;
    if (sun) {
      f = GetLimbDarkeningFactor(r2, strength);
    } else {
      d = SunCosine(X, Y, Z);
      if (!(d > 0)) continue;
      if (!(strength < 0)) {
        f = 1.0 - strength * (1.0 - d);
        if (f <= 0) f = 0.001;
      }
    }
    if (saturn && InRingBand(X, Y)) continue;
    factor[i] = f;
    usable[i] = r2 < r2max && (sun || d > cmin);
  }
}

// Each channel's brightest usable corrected value of row y, and the count of
// usable pixels.
void TLambertRun::MaximumRow(int32_t y, const double* factor, const uint8_t* usable, double A,
                             std::array<int64_t, 3>& maximum, int64_t& count) const {
  double vSin, vCos;
  RowTerms(y, vSin, vCos);
  const bool moons = MoonsMayTouchRow(vSin, vCos);
  const uint64_t* words = imgproc::RowOf(*source, y) + rect.xmin;
  for (int32_t i = 0; i < columns; ++i) {
    if (!usable[i]) continue;
    if (moons && isNearMoonOrShadow(uCos[size_t(i)] - vSin, uSin[size_t(i)] + vCos, *ephem, planet)) continue;
    ++count;
    const int64_t p = int64_t(words[i]);
    const int64_t c[3] = {ImageT::RedValue(p), ImageT::GreenValue(p), ImageT::BlueValue(p)};
    for (size_t k = 0; k < 3; ++k)
      maximum[k] = std::max(maximum[k], int64_t(RoundValue((double(c[k]) - A) / factor[i] + A)));
  }
}

// Row y of the target: the corrected pixels where a factor is given, the
// source's words everywhere else.
void TLambertRun::WriteRow(int32_t y, const double* factor, double A, double h, ImageT& target) const {
  const uint64_t* from = imgproc::RowOf(*source, y);
  uint64_t* to = imgproc::RowOf(target, y);
  if (columns == 0) {
    std::memcpy(to, from, size_t(target.Width()) * 8);
    return;
  }
  std::memcpy(to, from, size_t(rect.xmin) * 8);
  std::memcpy(to + rect.xmax + 1, from + rect.xmax + 1, size_t(target.Width() - rect.xmax - 1) * 8);
  from += rect.xmin, to += rect.xmin;
  for (int32_t i = 0; i < columns; ++i) {
    const uint64_t w = from[i];
    const double f = factor[i];
    if (f <= 0) {
      to[i] = w;
      continue;
    }
    const int64_t p = int64_t(w & uint64_t(ImageT::kRGBMask));
    const double b = ChannelValue(p, channel);
    const double delta = (b - A) / f + A + h - b;
    const int64_t c[3] = {ImageT::RedValue(p), ImageT::GreenValue(p), ImageT::BlueValue(p)};
    int64_t out[3];
    for (size_t k = 0; k < 3; ++k)
      out[k] = int64_t(pixmath::RoundHalfEven(std::clamp(double(c[k]) + delta, 0.0, 65535.0)));
    // As SetPoint: the channels written, the mask bit kept, the weight cleared.
    to[i] =
        (uint64_t(ImageT::RGBPoint(out[0], out[1], out[2])) & uint64_t(ImageT::kNoInfoMask)) | (w & ImageT::kInfoBit);
  }
}

// The background pass: A = the sky level of the colour mode (the mean of the
// three channel means, one channel's mean, or their grey mix). False on cancel.
bool LambertBackground(const TLambertRun& run, const std::function<bool()>& cancelled, double& A) {
  const int32_t rows = std::max(0, run.rect.ymax - run.rect.ymin + 1);
  std::vector<std::array<double, 3>> skySum(static_cast<size_t>(rows));
  std::vector<std::array<int64_t, 3>> skyCount(static_cast<size_t>(rows));
  const bool ok = ParallelRows(run.rect.ymin, run.rect.ymax, cancelled, [&](int32_t y) {
    run.SkyRow(y, skySum[size_t(y - run.rect.ymin)], skyCount[size_t(y - run.rect.ymin)]);
  });
  if (!ok) return false;
  double mean[3] = {0, 0, 0};
  for (size_t i = 0; i < 3; ++i) {
    double sum = 0;
    int64_t count = 0;
    for (size_t r = 0; r < size_t(rows); ++r) sum += skySum[r][i], count += skyCount[r][i];
    mean[i] = count > 0 ? sum / double(count) : 0.0;
  }
  A = (mean[0] + mean[1] + mean[2]) / 3.0;
  if (run.channel == _Rotkanal) A = mean[0];
  if (run.channel == _Gruenkanal) A = mean[1];
  if (run.channel == _Blaukanal) A = mean[2];
  if (run.channel == _Graubild) A = 0.3 * mean[0] + 0.59 * mean[1] + 0.11 * mean[2];
  return true;
}

// The maximum pass: h = 65535 - the brightest usable corrected value (0 when
// no pixel was usable). Each row's factors wait in the target's words of the
// rectangle for the writing pass, which reads them before it writes the row:
// no second buffer as large as the image. False on cancel.
bool LambertMaximum(const TLambertRun& run, double A, ImageT& target, const std::function<bool()>& cancelled,
                    double& h) {
  const int32_t rows = std::max(0, run.rect.ymax - run.rect.ymin + 1);
  std::vector<std::array<int64_t, 3>> rowMax(size_t(rows), {INT64_MIN, INT64_MIN, INT64_MIN});
  std::vector<int64_t> rowCount(static_cast<size_t>(rows));
  const bool ok = ParallelRows(run.rect.ymin, run.rect.ymax, cancelled, [&](int32_t y) {
    const size_t r = size_t(y - run.rect.ymin);
    std::vector<double> factor(size_t(run.columns));
    std::vector<uint8_t> usable(size_t(run.columns));
    run.FactorRow(y, factor.data(), usable.data());
    run.MaximumRow(y, factor.data(), usable.data(), A, rowMax[r], rowCount[r]);
    if (run.columns > 0) std::memcpy(imgproc::RowOf(target, y) + run.rect.xmin, factor.data(), factor.size() * 8);
  });
  if (!ok) return false;
  int64_t M[3] = {INT64_MIN, INT64_MIN, INT64_MIN}, total = 0;
  for (size_t r = 0; r < size_t(rows); ++r) {
    total += rowCount[r];
    for (size_t i = 0; i < 3; ++i) M[i] = std::max(M[i], rowMax[r][i]);
  }
  h = 0;
  if (total > 0) {
    int64_t top = std::max({M[0], M[1], M[2]});
    if (run.channel == _Rotkanal) top = M[0];
    if (run.channel == _Gruenkanal) top = M[1];
    if (run.channel == _Blaukanal) top = M[2];
    h = double(65535 - top);
  }
  return true;
}

}  // namespace

std::unique_ptr<ImageT> TClassMapComputation::GetShadingkorrekturNachLambert(const ImageT* Quelle, const ParamT& Param,
                                                                             int Planet, TBildKanal ColorChannel,
                                                                             const TClassEphem& ephem) {
  if (Quelle == nullptr) return nullptr;
  auto target = std::make_unique<ImageT>();
  if (!Param.mShadCorr) {
    if (target->CopyFrom(*Quelle)) return target;
    Step(3);
    return nullptr;
  }
  // The writing pass fills the rectangle's rows; the rest is copied here.
  if (!target->CreateImage(Quelle->Width(), Quelle->Height())) {
    Step(3);
    return nullptr;
  }
  target->BildName = QStringLiteral("Bitmap");
  const TLambertRun run(*Quelle, Param, Planet, ColorChannel, *ephem.mParameter);
  for (int32_t y = 0; y < Quelle->Height(); ++y)
    if (y < run.rect.ymin || y > run.rect.ymax)
      std::memcpy(imgproc::RowOf(*target, y), imgproc::RowOf(*Quelle, y), size_t(Quelle->Width()) * 8);
  // Only a caller with a progress object can stop the correction.
  const std::function<bool()> cancelled = [this] { return Cancelled(); };
  double A = 0;
  if (!LambertBackground(run, cancelled, A)) {
    Step(3);
    return nullptr;
  }
  Step();

  double h = 0;
  const bool withMaximum = Planet != _Moon;
  if (withMaximum && !LambertMaximum(run, A, *target, cancelled, h)) {
    Step(2);
    return nullptr;
  }
  if (withMaximum) Step();

  // The row's factors wait in the target after the maximum pass; without it
  // they are worked out here.
  const bool ok = ParallelRows(run.rect.ymin, run.rect.ymax, cancelled, [&](int32_t y) {
    std::vector<double> factor(size_t(run.columns));
    if (!withMaximum) {
      std::vector<uint8_t> usable(size_t(run.columns));
      run.FactorRow(y, factor.data(), usable.data());
    } else if (run.columns > 0) {
      std::memcpy(factor.data(), imgproc::RowOf(*target, y) + run.rect.xmin, factor.size() * 8);
    }
    run.WriteRow(y, factor.data(), A, h, *target);
  });
  Step();
  if (!ok) return nullptr;
  return target;
}
