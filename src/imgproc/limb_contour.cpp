#include "imgproc/limb_contour.h"

#include "astro/planet_constants.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

#include "imgproc/pixel_rows.h"

namespace {

// As the limb fit's own reduction: points within 3 % of the radius are limb.
constexpr double kLimbTolerance = 0.03;
constexpr double kCleanArcShare = 0.9;
// As the region test: the area may differ by 16 % from the ellipse's.
constexpr double kAreaTolerance = 0.16;
constexpr double kFinalTolerance = 0.25;
// A third of the limb at least, so that the conic is held on both sides.
constexpr size_t kMinArcPoints = 20;

bool OnBorder(const FourierPointT& p, int32_t width, int32_t height) {
  return p.x <= 0 || p.y <= 0 || p.x >= width - 1 || p.y >= height - 1;
}

bool Finite(const EllipseT& e) {
  return std::isfinite(e.mX0) && std::isfinite(e.mY0) && std::isfinite(e.mA) && std::isfinite(e.mB) &&
         std::isfinite(e.mPhiRad) && std::isfinite(e.mAspekt) && e.mAspekt > 0;
}

double Longer(const EllipseT& e) { return std::max(e.mA, e.mB); }

double OutlineRatio(const EllipseT& e) { return std::min(e.mA, e.mB) / std::max(e.mA, e.mB); }

// Inverse squared radii of the outline's quadratic form, centred at its
// centre, in picture x and y with the aspect taken out of y.
struct QuadraticForm {
  double p1, p2, p3;
  explicit QuadraticForm(const EllipseT& e) {
    const double s = std::sin(e.mPhiRad), c = std::cos(e.mPhiRad);
    p1 = (c / e.mA) * (c / e.mA) + (s / e.mB) * (s / e.mB);
    p2 = (1 / (e.mA * e.mA) - 1 / (e.mB * e.mB)) * 2 * s * c;
    p3 = (s / e.mA) * (s / e.mA) + (c / e.mB) * (c / e.mB);
  }
  double operator()(double dx, double dy) const { return p1 * dx * dx + p2 * dx * dy + p3 * dy * dy; }
};

bool Inside(const EllipseT& e, double x, double y) { return QuadraticForm(e)(x - e.mX0, (y - e.mY0) / e.mAspekt) <= 1; }

// The limb fit's two passes: all points, then those within 3 % of the radius.
bool FitArc(const std::vector<FourierPointT>& points, EllipseT& e, size_t& kept) {
  for (const auto& p : points) e.AppendEllipsePoint(p.x + 0.5, p.y + 0.5);
  if (!e.CalculateEllipse()) return false;
  std::vector<TEllipsePoint> near;
  for (int i = 0; i < e.mPList.Count(); ++i) {
    const TEllipsePoint& p = *e.mPList[i];
    if (e.Abstand(p.u, p.v) <= kLimbTolerance * e.mA) near.push_back(p);
  }
  e.mPList.DeleteListAndData();
  kept = near.size();
  if (near.size() < 6) return false;
  for (const auto& p : near) e.AppendEllipsePoint(p.u, p.v);
  const bool ok = e.CalculateEllipse();
  e.mPList.DeleteListAndData();
  return ok;
}

// The limb profile: read every quarter pixel, smoothed over about a pixel.
constexpr double kProfileStep = 0.25;
constexpr double kProfileSigma = 0.75;
constexpr int32_t kSmoothSteps = 9;  // three sigmas
// A fall weaker than this share of the typical one is sky or a dark crescent.
constexpr double kWeakFall = 0.25;

struct LimbSample {
  double x, y, strength;
};

// The steepest outward fall of the channel along the line (x, y) + s (nx, ny),
// |s| <= reach, in ellipse coordinates (pixel centres at .5): its point and
// strength. False when the line leaves the picture or nothing falls.
bool SteepestFall(const ImageT& image, ChannelT channel, double x, double y, double nx, double ny, double reach,
                  LimbSample& out) {
  const int32_t half = int32_t(std::ceil(reach / kProfileStep)) + kSmoothSteps + 1;
  const double ends[2] = {-half * kProfileStep, half * kProfileStep};
  for (double s : ends) {
    const double px = x + s * nx - 0.5, py = y + s * ny - 0.5;
    if (px < 0 || py < 0 || px > image.Spalten - 2 || py > image.Zeilen - 2) return false;
  }
  std::vector<double> v(size_t(2 * half + 1));
  for (int32_t k = -half; k <= half; ++k) {
    const double s = k * kProfileStep;
    v[size_t(k + half)] = imgproc::BilinearLevel(image, x + s * nx - 0.5, y + s * ny - 0.5, channel);
  }
  double w[kSmoothSteps + 1];
  for (int32_t j = 1; j <= kSmoothSteps; ++j) {
    const double d = j * kProfileStep;
    w[j] = d * std::exp(-d * d / (2 * kProfileSigma * kProfileSigma));
  }
  const int32_t first = kSmoothSteps, last = 2 * half - kSmoothSteps;
  std::vector<double> g(v.size(), 0);
  int32_t best = -1;
  for (int32_t k = first; k <= last; ++k) {
    double sum = 0;
    for (int32_t j = 1; j <= kSmoothSteps; ++j) sum += w[j] * (v[size_t(k - j)] - v[size_t(k + j)]);
    g[size_t(k)] = sum;
    if (best < 0 || sum > g[size_t(best)]) best = k;
  }
  if (best < 0 || !(g[size_t(best)] > 0)) return false;
  double shift = 0;
  if (best > first && best < last) {
    const double l = g[size_t(best - 1)], c = g[size_t(best)], r = g[size_t(best + 1)];
    const double curve = l - 2 * c + r;
    if (curve < 0) shift = 0.5 * (l - r) / curve;
  }
  const double s = (best - half + shift) * kProfileStep;
  out = LimbSample{x + s * nx, y + s * ny, g[size_t(best)]};
  return true;
}

// Fits e to the samples: all of them, then those within three robust spreads
// of that fit (at least 0.75 pixel).
bool FitSamples(const std::vector<LimbSample>& samples, EllipseT& e) {
  for (const auto& p : samples) e.AppendEllipsePoint(p.x, p.y);
  if (!e.CalculateEllipse()) {
    e.mPList.DeleteListAndData();
    return false;
  }
  std::vector<double> distance;
  for (int i = 0; i < e.mPList.Count(); ++i) distance.push_back(e.Abstand(e.mPList[i]->u, e.mPList[i]->v));
  std::vector<double> sorted = distance;
  std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
  const double limit = std::max(0.75, 3 * 1.4826 * sorted[sorted.size() / 2]);
  std::vector<TEllipsePoint> kept;
  for (int i = 0; i < e.mPList.Count(); ++i)
    if (distance[size_t(i)] <= limit) kept.push_back(*e.mPList[i]);
  e.mPList.DeleteListAndData();
  if (kept.size() * 2 < samples.size()) return false;
  for (const auto& p : kept) e.AppendEllipsePoint(p.u, p.v);
  const bool ok = e.CalculateEllipse();
  e.mPList.DeleteListAndData();
  return ok;
}

// A ray from the outline's centre through its limb point at parameter t: the
// limb point, the unit direction and the distance from the centre to it.
struct Ray {
  double x, y, ux, uy, length;
};

Ray RayThrough(const EllipseT& e, double t) {
  const double c = std::cos(e.mPhiRad), s = std::sin(e.mPhiRad);
  const double lx = e.mA * std::cos(t), ly = e.mB * std::sin(t);
  const double dx = lx * c - ly * s, dy = (lx * s + ly * c) * e.mAspekt, length = std::hypot(dx, dy);
  return Ray{e.mX0 + dx, e.mY0 + dy, dx / length, dy / length, length};
}

// The disc's level on a ray is read between these shares of its radius: near
// enough to the limb that a disc dimmed linearly across shows there nearly
// the dimming its limb has (read from 0.7 to 0.85, a disc dimmed to 0.4 kept
// its centre 0.5 px off), far enough in to lie on the disc where the outline
// handed in lies inside the limb.
constexpr double kDiscFrom = 0.85, kDiscTo = 0.95;
// The rays brighter than this share of them set the disc's full brightness,
// so that a few bright spots or a moon do not; a ray is read at most this dim.
constexpr double kBrightShare = 0.9, kLeastDim = 0.25;
// The crossing is looked for out to this share of the radius beyond the
// outline handed in (the threshold's contour lay up to 7 % inside the limb).
constexpr double kFurthestOut = 0.1;
// Passes, until the outline moves by less than this (pixels of centre and
// radius together).
constexpr int kPasses = 3;
constexpr double kSettled = 0.1;

// The outline takes the fitted ellipse's geometry and its conic's
// coefficients, keeping the rest (sense, tilt) of its own.
bool TakeFitted(const EllipseT& fitted, EllipseT& e) {
  if (e.mP.IsAbsent() && !AllocVector(e.mP, 6)) return false;
  e.mX0 = fitted.mX0, e.mY0 = fitted.mY0, e.mA = fitted.mA, e.mB = fitted.mB, e.mPhiRad = fitted.mPhiRad;
  e.mAspekt = fitted.mAspekt;
  for (int i = 1; i <= 6; ++i) e.mP[i] = fitted.mP[i];
  return true;
}

// One pass: the crossings on rays through the outline handed in, and the
// ellipse fitted to them.
bool LocalThresholdPass(const ImageT& image, ChannelT channel, double threshold, double sky, EllipseT& e) {
  const double shorter = std::min(e.mA, e.mB);
  if (!Finite(e) || !(shorter >= 8) || image.Empty() || !(threshold > sky)) return false;
  const int32_t n = std::clamp(int32_t(std::numbers::pi * (e.mA + e.mB) / 2), 32, kMaxLimbPoints);
  const auto inPicture = [&image](double x, double y) {
    return x >= 0.5 && y >= 0.5 && x <= image.Spalten - 1.5 && y <= image.Zeilen - 1.5;
  };
  // The level at distance d from the centre along the ray, the mean of three
  // reads a pixel apart; NaN outside the picture.
  const auto level = [&](const Ray& r, double d) {
    double sum = 0;
    for (int j = -1; j <= 1; ++j) {
      const double x = r.x + (d + j - r.length) * r.ux, y = r.y + (d + j - r.length) * r.uy;
      if (!inPicture(x, y)) return std::numeric_limits<double>::quiet_NaN();
      sum += imgproc::BilinearLevel(image, x - 0.5, y - 0.5, channel);
    }
    return sum / 3;
  };
  std::vector<Ray> rays;
  std::vector<double> disc;
  for (int32_t i = 0; i < n; ++i) {
    const Ray r = RayThrough(e, 2 * std::numbers::pi * i / n);
    double sum = 0;
    int32_t count = 0;
    for (double d = kDiscFrom * r.length; d <= kDiscTo * r.length; d += 1) {
      const double v = level(r, d);
      if (std::isnan(v)) break;
      sum += v, ++count;
    }
    if (count == 0 || !(r.length * (kDiscTo - kDiscFrom) <= count)) continue;
    rays.push_back(r), disc.push_back(sum / count);
  }
  if (rays.size() < 16 || rays.size() * 4 < size_t(n)) return false;
  std::vector<double> sorted = disc;
  const size_t high = std::min(sorted.size() - 1, size_t(kBrightShare * double(sorted.size())));
  std::nth_element(sorted.begin(), sorted.begin() + high, sorted.end());
  const double reference = sorted[high] - sky;
  if (!(reference > 0)) return false;
  std::vector<LimbSample> samples;
  for (size_t i = 0; i < rays.size(); ++i) {
    const Ray& r = rays[i];
    const double dim = std::clamp((disc[i] - sky) / reference, kLeastDim, 1.0), local = sky + (threshold - sky) * dim;
    // From the outline outwards to the first level below the local threshold,
    // or inwards to the first above it.
    double d = r.length, v = level(r, d);
    if (std::isnan(v)) continue;
    const double step = v >= local ? 1 : -1, last = step > 0 ? (1 + kFurthestOut) * r.length : kDiscTo * r.length;
    double before = v;
    bool found = false;
    while (step > 0 ? d + step <= last : d + step >= last) {
      const double next = level(r, d + step);
      if (std::isnan(next)) break;
      if ((next < local) == (step > 0)) {
        // Between d and d + step, where the level passes the local threshold.
        const double f = (before - local) / (before - next);
        d += step * std::clamp(f, 0.0, 1.0);
        found = true;
        break;
      }
      d += step, before = next;
    }
    if (!found) continue;
    samples.push_back(LimbSample{r.x + (d - r.length) * r.ux, r.y + (d - r.length) * r.uy, 1});
  }
  if (samples.size() < 16 || samples.size() * 2 < rays.size()) return false;
  EllipseT fitted;
  if (!FitSamples(samples, fitted) || !Finite(fitted)) return false;
  return TakeFitted(fitted, e);
}

}  // namespace

bool MoveOutlineToLocalThreshold(const ImageT& image, ChannelT channel, double threshold, double sky, EllipseT& e) {
  // The disc's level on each ray is read at shares of the radius of the
  // outline handed in: where that lies off the disc's centre, the rays on
  // the far side read further in, where a disc darkened towards its limb is
  // brighter. Each pass starts from the last one's outline.
  bool moved = false;
  for (int pass = 0; pass < kPasses; ++pass) {
    const double x0 = e.mX0, y0 = e.mY0, a = e.mA;
    if (!LocalThresholdPass(image, channel, threshold, sky, e)) break;
    moved = true;
    if (std::hypot(e.mX0 - x0, e.mY0 - y0) + std::fabs(e.mA - a) < kSettled) break;
  }
  return moved;
}

bool MoveOutlineToSteepestFall(const ImageT& image, ChannelT channel, EllipseT& e) {
  const double shorter = std::min(e.mA, e.mB);
  if (!Finite(e) || !(shorter >= 8) || image.Empty()) return false;
  const double reach = std::clamp(0.06 * shorter, 4.0, 12.0);
  // One point per two pixels of the limb.
  const int32_t n = std::clamp(int32_t(std::numbers::pi * (e.mA + e.mB) / 2), 32, kMaxLimbPoints);
  const double c = std::cos(e.mPhiRad), s = std::sin(e.mPhiRad);
  std::vector<LimbSample> samples;
  for (int32_t i = 0; i < n; ++i) {
    const double t = 2 * std::numbers::pi * i / n, ct = std::cos(t), st = std::sin(t);
    const double lx = e.mA * ct, ly = e.mB * st;
    double nx = e.mB * ct, ny = e.mA * st;
    const double len = std::hypot(nx, ny);
    nx /= len, ny /= len;
    LimbSample p;
    if (SteepestFall(image, channel, e.mX0 + lx * c - ly * s, e.mY0 + (lx * s + ly * c) * e.mAspekt, nx * c - ny * s,
                     nx * s + ny * c, reach, p))
      samples.push_back(p);
  }
  if (samples.size() < 16 || samples.size() * 4 < size_t(n)) return false;
  std::vector<double> strength;
  for (const auto& p : samples) strength.push_back(p.strength);
  std::nth_element(strength.begin(), strength.begin() + strength.size() / 2, strength.end());
  const double weak = kWeakFall * strength[strength.size() / 2];
  std::erase_if(samples, [weak](const LimbSample& p) { return p.strength < weak; });
  EllipseT fitted;
  if (samples.size() < 16 || !FitSamples(samples, fitted) || !Finite(fitted)) return false;
  return TakeFitted(fitted, e);
}

bool TouchesPictureBorder(const RegionenT& r, int32_t width, int32_t height) {
  return r.xmin <= 0 || r.ymin <= 0 || r.xmax >= width - 1 || r.ymax >= height - 1;
}

std::vector<FourierPointT> LimbPoints(const RegionenT& r, int32_t width, int32_t height) {
  std::vector<FourierPointT> all = r.FD->GetPunktListe(), limb;
  limb.reserve(all.size());
  for (const auto& p : all)
    if (!OnBorder(p, width, height)) limb.push_back(p);
  if (limb.size() <= size_t(kMaxLimbPoints)) return limb;
  // Every n-th point by a running fraction, so the thinned points stay spread
  // along the whole limb.
  std::vector<FourierPointT> thinned;
  thinned.reserve(size_t(kMaxLimbPoints));
  for (int32_t i = 0; i < kMaxLimbPoints; ++i)
    thinned.push_back(limb[size_t(int64_t(i) * int64_t(limb.size()) / kMaxLimbPoints)]);
  return thinned;
}

void KeepLimbContour(RegionenT& r, int32_t width, int32_t height) {
  const std::vector<FourierPointT> limb = LimbPoints(r, width, height);
  auto contour = std::make_unique<FourierT>();
  // The list runs in reverse order of addition.
  for (auto it = limb.rbegin(); it != limb.rend(); ++it) contour->AddPointToList(it->x, it->y);
  r.FD = std::move(contour);
}

double EllipseAreaInPicture(const EllipseT& e, int32_t width, int32_t height) {
  if (!Finite(e) || !(e.mA > 0) || !(e.mB > 0)) return 0;
  const QuadraticForm q(e);
  double count = 0;
  for (int32_t y = 0; y < height; ++y) {
    // The row's chord: p1 X^2 + p2 Y X + p3 Y^2 = 1 for X = x + 0.5 - x0.
    const double Y = (y + 0.5 - e.mY0) / e.mAspekt;
    const double disc = q.p2 * q.p2 * Y * Y - 4 * q.p1 * (q.p3 * Y * Y - 1);
    if (!(disc >= 0)) continue;
    const double root = std::sqrt(disc);
    const double lo = e.mX0 + (-q.p2 * Y - root) / (2 * q.p1) - 0.5;
    const double hi = e.mX0 + (-q.p2 * Y + root) / (2 * q.p1) - 0.5;
    const double first = std::max(0.0, std::ceil(lo)), last = std::min(double(width - 1), std::floor(hi));
    if (last >= first) count += last - first + 1;
  }
  return count;
}

bool IsCutDiscRegion(const RegionenT& r, int32_t width, int32_t height) {
  if (!TouchesPictureBorder(r, width, height) || r.FD == nullptr) return false;
  const std::vector<FourierPointT> limb = LimbPoints(r, width, height);
  if (limb.size() < kMinArcPoints) return false;
  EllipseT e;
  size_t kept = 0;
  if (!FitArc(limb, e, kept) || double(kept) < kCleanArcShare * double(limb.size())) return false;
  const double area = EllipseAreaInPicture(e, width, height);
  return area > 0 && std::fabs(r.f / area - 1) <= kAreaTolerance;
}

double SmallestOutlineAxisRatio(TPlanet planet, double aspect) {
  const double pixel = aspect > 0 ? std::min(aspect, 1 / aspect) : 1.0;
  return 0.85 / AxisRatioOf(planet) * pixel;
}

bool IsPlausibleLimbOutline(const EllipseT& e, const RegionenT& r, int32_t width, int32_t height, double smallestRatio,
                            TStringID& reason) {
  reason = _OrbelOutlineAxes;
  if (!Finite(e) || !(e.mA >= 1) || !(e.mB >= 1) || OutlineRatio(e) < smallestRatio) return false;
  reason = _OrbelOutlineCentre;
  const double R = Longer(e);
  if (e.mX0 < -R || e.mY0 < -R || e.mX0 > width + R || e.mY0 > height + R) return false;
  if (!Inside(e, r.xs + 0.5, r.ys + 0.5)) return false;
  reason = _OrbelOutlineArea;
  const double area = EllipseAreaInPicture(e, width, height);
  return area > 0 && std::fabs(r.f / area - 1) <= kAreaTolerance;
}

bool IsPlausibleFinalOutline(const EllipseT& e, const EllipseT& limb, double smallestRatio, TStringID& reason) {
  reason = _OrbelOutlineAxes;
  const double ratio = smallestRatio * std::min(e.mAspekt, 1 / e.mAspekt);
  if (!Finite(e) || !(e.mA >= 1) || !(e.mB >= 1) || OutlineRatio(e) < ratio) return false;
  reason = _OrbelOutlineArea;
  const double R = Longer(limb);
  if (std::fabs(Longer(e) / R - 1) > kFinalTolerance) return false;
  reason = _OrbelOutlineCentre;
  return std::hypot(e.mX0 - limb.mX0, e.mY0 - limb.mY0) <= kFinalTolerance * R;
}
