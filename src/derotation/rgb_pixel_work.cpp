// The per-pixel work of a colour-frame composition: each row's disc pixels
// planned, their samples read frame by frame, and the pixels finished; the
// moons and Saturn's rings beside the disc.

#include "derotation/rgb_run.h"

#include "astro/disc_coordinates.h"
#include "astro/map_projection.h"
#include "astro/planet_constants.h"
#include "imaging/bitmap_helpers.h"
#include "imgproc/disc_geometry.h"
#include "numerics/angle_constants.h"
#include "numerics/angles.h"

using namespace rgbrun;

namespace {

// Sine and cosine of a small angle (radians) by their series: the drift's
// turn between frames is mostly far below a tenth of a radian, where the
// series is exact to the last bit or two; larger ones go to the library.
inline void SinCosSmall(double a, double& s, double& c) {
  if (!(std::fabs(a) < 0.1)) {
    sincos(a, &s, &c);
    return;
  }
  const double a2 = a * a;
  s = a * (1 - a2 * (1.0 / 6) *
                   (1 - a2 * (1.0 / 20) * (1 - a2 * (1.0 / 42) * (1 - a2 * (1.0 / 72) * (1 - a2 * (1.0 / 110))))));
  c = 1 - a2 * 0.5 * (1 - a2 * (1.0 / 12) * (1 - a2 * (1.0 / 30) * (1 - a2 * (1.0 / 56) * (1 - a2 * (1.0 / 90)))));
}

// TLambertIncidence::CosineAtDepth with one normalisation instead of two:
// the surface normal's direction does not depend on the point's length.
inline double SunCosine(const TLambertIncidence& i, double x, double y, double z) {
  if (!(z >= 0 && z <= 1)) return -1;
  const double g = (y * i.cosD + z * i.sinD) * (1.0 / i.k2);
  const double b = -y * i.sinD + z * i.cosD;
  const double mu = (i.L[0] * x + i.L[1] * (g * i.cosD - b * i.sinD) + i.L[2] * (g * i.sinD + b * i.cosD)) /
                    std::sqrt(x * x + g * g + b * b);
  return mu > 0 ? mu : -1;
}

}  // namespace

void TClassDeRotationOfRGBFrames::TRun::Row(ImageT& image, int32_t y, TRowPlan& plan, double& lo, double& hi) const {
  const int32_t N = image.Width();
  plan.pixels.clear();
  plan.pixels.reserve(size_t(N));
  for (int c = 0; c < kFrames; ++c) {
    plan.px[c].clear(), plan.py[c].clear();
    plan.px[c].reserve(size_t(N)), plan.py[c].reserve(size_t(N));
  }
  for (int32_t x = 0; x < N; ++x) {
    double u, v;
    out->ToDisk(x, y, u, v);
    if (moonsOn && Moons(image, x, y, u, v, lo, hi)) continue;
    if (saturn && Rings(image, x, y, u, v, lo, hi)) continue;
    PlanDisc(x, u, v, plan);
  }
  for (int c = 0; c < kFrames; ++c) {
    const auto n = int32_t(plan.px[c].size());
    plan.values[c].resize(size_t(n));
    if (n == 0) continue;
    // A frame read for one channel interpolates that channel only.
    const int shift = f[c].Shift();
    if (shift >= 0) {
      plan.channel[c].resize(size_t(n));
      f[c].image.GetBicubicChannelPoints(plan.px[c].data(), plan.py[c].data(), n, shift, plan.channel[c].data());
      for (int32_t i = 0; i < n; ++i) plan.values[c][size_t(i)] = double(plan.channel[c][size_t(i)]);
    } else {
      plan.samples[c].resize(size_t(n));
      f[c].image.GetBicubicPoints(plan.px[c].data(), plan.py[c].data(), n, plan.samples[c].data());
      for (int32_t i = 0; i < n; ++i) plan.values[c][size_t(i)] = f[c].Value(plan.samples[c][size_t(i)]);
    }
  }
  // Each pixel writes only itself, and the extremes do not depend on the order.
  for (const TDiscPixel& p : plan.pixels) FinishDisc(image, y, p, plan, lo, hi);
}

bool TClassDeRotationOfRGBFrames::TRun::Moons(ImageT& image, int32_t x, int32_t y, double u, double v, double& lo,
                                              double& hi) const {
  const TDoublePoint pt{u, v};
  bool handled = false;
  for (int i = 1; i <= moonCount; ++i)
    for (int c = 0; c < kFrames; ++c)
      if (f[c].present && f[c].moons[size_t(i)] && f[c].moons[size_t(i)]->IsPointInsideEllipse(pt)) {
        image.SetPoint(x, y, background);
        handled = true;
      }
  for (int i = 1; i <= moonCount; ++i) {
    const auto& disc = refMoons[size_t(i)];
    if (!disc || !disc->IsPointInsideEllipse(pt)) continue;
    double V[kFrames] = {0, 0, 0, 0};
    bool usable[kFrames] = {false, false, false, false};
    for (int c = 0; c < kFrames; ++c) {
      const auto& own = f[c].moons[size_t(i)];
      if (!f[c].present || !own) continue;
      V[c] = f[c].Sample(u - disc->m_x0 + own->m_x0, v - disc->m_y0 + own->m_y0);
      usable[c] = true;
    }
    double filled[kFrames];
    for (int c = 0; c < kFrames; ++c) {
      filled[c] = V[c];
      if (usable[c]) continue;
      double sum = 0;
      int n = 0;
      for (int d = 0; d < kFrames; ++d)
        if (d != c && usable[d]) sum += V[d], ++n;
      filled[c] = n > 0 ? sum / n : 0.0;
    }
    Finish(image, x, y, filled, false, usable[kLumin], lo, hi);
    handled = true;
  }
  return handled;
}

bool TClassDeRotationOfRGBFrames::TRun::Rings(ImageT& image, int32_t x, int32_t y, double u, double v, double& lo,
                                              double& hi) const {
  if (!isRingVisible(refTerms, u, v) || isRingInGlobeShadow(refTerms, u, v)) return false;
  double l1, l2, l3, radius;
  if (!DiskToRingPlane(u, v, rp->mDejDeg * kDeg, l1, l2, l3, radius, refCM[0], refCM[1], refCM[2], _Saturn, false))
    return false;
  double V[kFrames] = {0, 0, 0, 0};
  bool sampled[kFrames] = {false, false, false, false};
  for (int c = 0; c < kFrames && ringsOn; ++c) {
    if (!f[c].present) continue;
    double xs, ys;
    if (!RingPlaneToDisk(l3, f[c].cm[2], radius, xs, ys, f[c].ellipse->mDejRad, _Saturn, false, kRingMinRadius,
                         kRingMaxRadius, false))
      continue;
    if (isRingInGlobeShadow(f[c].terms, xs, ys) || isRingInFrontOfGlobe(f[c].terms, xs, ys)) continue;
    V[c] = f[c].Sample(xs, ys);
    sampled[c] = true;
  }
  const bool turned = sampled[kRed] && sampled[kBlue] && (sampled[kGreen] || !f[kGreen].present) &&
                      (sampled[kLumin] || !f[kLumin].present);
  if (!turned)
    for (int c = 0; c < kFrames; ++c) {
      sampled[c] = f[c].present;
      V[c] = f[c].present ? f[c].Sample(u, v) : 0.0;
    }
  Finish(image, x, y, V, !f[kGreen].present, f[kLumin].present && sampled[kLumin], lo, hi);
  return true;
}

void TClassDeRotationOfRGBFrames::TRun::PlanDisc(int32_t x, double u, double v, TRowPlan& plan) const {
  TDiscPixel& p = plan.pixels.emplace_back();
  p.x = x, p.u = u, p.v = v;
  double* T = p.T;
  double* F = p.F;
  double* X = p.X;
  double* Y = p.Y;
  // The reference's terms and the run's tilt are the same numbers: one depth serves both.
  const double z0 = refIncidence.Depth(u, v);
  if (body == _Sun) {
    for (int c = 0; c < kFrames; ++c) T[c] = GetLimbDarkeningFactor(u * u + v * v / m2, f[c].k);
  } else if (body == _Moon || (saturn && isRingVisible(refTerms, u, v))) {
    std::fill(T, T + kFrames, -1.0);
  } else {
    // The frames differ in k only: the incidence is the same for all.
    const double mu = SunCosine(refIncidence, u, v, z0);
    for (int c = 0; c < kFrames; ++c) T[c] = LambertFactorOfCosine(mu, f[c].k);
  }

  // The point's latitude, its tangent t and its longitude difference from the
  // reference's central meridian as sine and cosine.
  double lat = 0, t = 0, sinOff = 0, cosOff = 1;
  const bool onBody = (body == _Venus || T[kRed] > 0) && z0 <= 999.0 &&
                      DiskPointToLatAndLonOffset(sinOff, cosOff, lat, t, u, v, z0, refSinDe, refCosDe, Q);
  if (onBody) {
    if (reversed) sinOff = -sinOff;
    double drift = 0;
    const bool drifts = this->drift.At(lat, drift);
    // The latitude's terms of the way back to the disc, shared by the frames.
    const double k2t = Q * Q * t;
    const double n = std::sqrt(k2t * t + 1.0), perN = 1.0 / n;
    // One over the length of the normal (sin d, t, cos d) of every frame: sin² + cos² = 1.
    const double normal = 1.0 / std::sqrt(1.0 + t * t);
    for (int c = 0; c < kFrames; ++c) {
      if (!f[c].present) continue;
      // d = (cm - reference cm) - drift dt + offset by angle addition: the
      // first a constant, the second small; no sine or cosine of the pixel's own.
      double sinTurn = f[c].sinTurn, cosTurn = f[c].cosTurn;
      if (drifts) {
        double se, ce;
        SinCosSmall(drift * f[c].dtRad, se, ce);
        const double s0 = sinTurn;
        sinTurn = s0 * ce - cosTurn * se, cosTurn = cosTurn * ce + s0 * se;
      }
      double sd = sinTurn * cosOff + cosTurn * sinOff;
      const double cd = cosTurn * cosOff - sinTurn * sinOff;
      if (reversed) sd = -sd;
      X[c] = sd * perN;
      Y[c] = (k2t * f[c].cosDe - f[c].sinDe * cd) * perN;
      const double z = (k2t * f[c].sinDe + f[c].cosDe * cd) * perN;
      if (body == _Sun)
        F[c] = GetLimbDarkeningFactor(X[c] * X[c] + Y[c] * Y[c] / m2, f[c].k);
      else if (body == _Moon)
        F[c] = -1;
      else if (!f[c].incidence.usable)
        F[c] = -1;
      else if (t * f[c].incidence.sinD + cd * f[c].incidence.cosD >= 0)
        F[c] = LambertFactorOfCosine((f[c].sunX * sd + f[c].sunT * t + f[c].sunC * cd) * normal, f[c].k);
      else  // turned away behind the limb: the frame shows the point in front of it
        F[c] = LambertFactorOfCosine(f[c].incidence.Cosine(X[c], Y[c]), f[c].k);
      if (F[c] >= 0 && F[c] < kMinLitFactor) F[c] = -1;
      if (z < 0) F[c] = kFarSide;
    }
  } else {
    for (int c = 0; c < kFrames; ++c) X[c] = u, Y[c] = v, T[c] = F[c] = -1;
  }
  for (int c = 0; c < kFrames; ++c) {
    p.at[c] = -1;
    if (!f[c].present || F[c] == kFarSide) continue;
    double px, py;
    f[c].frame->ToImage(X[c], Y[c], px, py);
    p.at[c] = int32_t(plan.px[c].size());
    plan.px[c].push_back(px), plan.py[c].push_back(py);
  }
}

void TClassDeRotationOfRGBFrames::TRun::FinishDisc(ImageT& image, int32_t y, const TDiscPixel& p, const TRowPlan& plan,
                                                   double& lo, double& hi) const {
  const double u = p.u, v = p.v;
  const double* T = p.T;
  const double* F = p.F;
  const double* X = p.X;
  const double* Y = p.Y;
  double s[kFrames] = {0, 0, 0, 0}, V[kFrames] = {0, 0, 0, 0};
  for (int c = 0; c < kFrames; ++c)
    if (p.at[c] >= 0) s[c] = plan.values[c][size_t(p.at[c])];
  if (T[kRed] >= 0) {
    const double rd = std::sqrt(u * u + v * v / m2);
    for (int c = 0; c < kFrames; ++c) {
      if (!f[c].present) continue;
      const double expected = T[c] * f[c].M + f[c].b;
      if (F[c] < 0) continue;
      V[c] = Clamp16(T[c] * (s[c] - f[c].b) / F[c] + f[c].b);
      const double rs = std::sqrt(X[c] * X[c] + Y[c] * Y[c] / m2);
      if (largeRotation && rs > kLimbBlendRadius) V[c] = limbBlend(rs, V[c], expected, kLimbBlendRadius);
      if (!largeRotation && rd > kLimbBlendRadius) V[c] = limbBlend(rd, V[c], s[c], kLimbBlendRadius);
    }
    double filled[kFrames];
    for (int c = 0; c < kFrames; ++c) {
      filled[c] = V[c];
      if (!f[c].present || F[c] >= 0) continue;
      double sum = 0;
      int n = 0;
      for (int d = 0; d < kFrames; ++d)
        if (d != c && f[d].present && F[d] >= 0) sum += V[d], ++n;
      filled[c] = n > 0 ? sum / n : 0.0;
    }
    std::copy(filled, filled + kFrames, V);
  } else {
    std::copy(s, s + kFrames, V);
  }
  Finish(image, p.x, y, V, !f[kGreen].present, f[kLumin].present, lo, hi);
}

void TClassDeRotationOfRGBFrames::TRun::Finish(ImageT& image, int32_t x, int32_t y, double V[kFrames], bool greenFromRB,
                                               bool withLumin, double& lo, double& hi) const {
  // A gamma of 1 changes nothing but costs a logarithm and an exponential.
  auto gammaOf = [&](int c) { return gamma[c] == 1.0 ? (V[c] > 0 ? V[c] : 0.0) : GammaCorrect16(V[c], gamma[c]); };
  double R = gammaOf(kRed), G = gammaOf(kGreen), B = gammaOf(kBlue);
  if (greenFromRB) G = (R + B) / 2;
  const double out[kFrames] = {R, G, B, V[kLumin]};
  for (int c = 0; c < kFrames; ++c)
    if (f[c].pair) f[c].pair->GetImage()->SetPoint(x, y, uint16_t(int64_t(std::nearbyint(out[c])) & 0xFFFF));
  const THsl hsl(R, G, B);
  double l = hsl.Lightness();
  if (withLumin) {
    l = Clamp16(V[kLumin] * wLumin + (1 - wLumin) * l);
    hsl.Relight(l, R, G, B);
  }
  lo = std::min(lo, l), hi = std::max(hi, l);
  image.SetPoint(x, y, ImageT::RGBPoint(Word16(R), Word16(G), Word16(B)));
}
