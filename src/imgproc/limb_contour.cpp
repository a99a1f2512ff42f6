#include "imgproc/limb_contour.h"

#include "astro/planet_constants.h"

#include <algorithm>
#include <cmath>
#include <memory>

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

bool Inside(const EllipseT& e, double x, double y) {
  return QuadraticForm(e)(x - e.mX0, (y - e.mY0) / e.mAspekt) <= 1;
}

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

}  // namespace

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

bool IsPlausibleLimbOutline(const EllipseT& e, const RegionenT& r, int32_t width, int32_t height,
                            double smallestRatio, TStringID& reason) {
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
