/*
 * Decides which pixels of a picture lie on a planet's disc and how steeply sunlight meets the
 * surface there. The index FindPlanetRegion returns suits FitLimbEllipse, and the ellipse fitted
 * there is what the measuring, marking, clearing and shading routines take. Noise, marking and
 * clearing test a squared radius in disc coordinates, while the shading routines get one Sun
 * vector per call from SunDirectionVector and then ask Incidence at each point. No state is kept
 * between calls.
 */
#include "imgproc/disc_geometry.h"

#include "astro/disc_coordinates.h"
#include "astro/image_coordinates.h"
#include "imgproc/image_primitives.h"
#include "imgproc/pixel_rows.h"
#include "imgproc/write_out.h"
#include "numerics/angle_constants.h"
#include "numerics/angles.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

using namespace imgproc;

namespace {

// An ellipse whose mA is zero counts as a circle, which avoids the division by zero.
double AxisRatio(const EllipseT& e) { return e.mA != 0 ? e.mB / e.mA : 1.0; }

// Squared normalised radius of a pixel: xd^2 + yd^2 / q^2.
double DiscRadius2(const EllipseT& e, double q, int32_t x, int32_t y) {
  double xd, yd;
  ImageToDisk(x, y, xd, yd, e);
  return xd * xd + yd * yd / (q * q);
}

// The pixels outside which none lies within the disc scaled by s (squared
// radius): the larger semi-axis bounds both disc coordinates, the aspect
// stretches the rows, and two pixels of margin cover the rounding. Disc
// coordinates cost a rotation per pixel, so the routines below skip them
// outside this box; the whole picture when the outline is not finite.
struct DiscBox {
  // These limits hold for every pixel, so a constructor that returns early leaves the box open and
  // the exact test decides alone.
  double x0 = -1e300, x1 = 1e300, y0 = -1e300, y1 = 1e300;
  DiscBox(const EllipseT& e, double s) {
    // s is a squared radius, hence the root. With both semi-axes 100, s = 1 and aspect 1, r is 102
    // and ry 104, so the box is slightly too large but never cuts into the disc.
    const double r = std::sqrt(std::max(s, 0.0)) * std::max(std::fabs(e.mA), std::fabs(e.mB)) + 2;
    const double ry = r * std::fabs(e.mAspekt) + 2;
    if (!std::isfinite(r) || !std::isfinite(ry) || !std::isfinite(e.mX0) || !std::isfinite(e.mY0)) return;
    x0 = e.mX0 - r, x1 = e.mX0 + r, y0 = e.mY0 - ry, y1 = e.mY0 + ry;
  }
  bool Row(int32_t y) const { return y >= y0 && y <= y1; }
  bool Holds(int32_t x, int32_t y) const { return x >= x0 && x <= x1 && Row(y); }
};

}  // namespace

bool Incidence(const double L[3], double xd, double yd, double sinD, double cosD, double q, double& mu) {
  // The depth completes the point to three dimensions. The negated range test also turns away a
  // NaN depth, and mu is then left unset, so callers must check the result before reading it.
  const double z = DiskDepth(xd, yd, sinD, cosD, q);
  if (!(z >= 0 && z <= 1)) return false;
  const double len = std::sqrt(xd * xd + yd * yd + z * z);
  double nx, ny, nz;
  SurfaceNormal(xd / len, yd / len, z / len, sinD, cosD, q, nx, ny, nz);
  mu = L[0] * nx + L[1] * ny + L[2] * nz;
  return true;
}

void SunDirectionVector(double DsjDeg, double DejDeg, double PwDeg, double q, double L[3]) {
  // q2 * t is simply the tangent of the Sun's declination. With all angles zero, t = 0 and m = 1,
  // giving L = (0, 0, 1), the Sun straight behind the observer.
  const double q2 = q * q, t = TanSafe(DsjDeg * kDeg) / q2, m = std::sqrt(q2 * t * t + 1);
  const double dej = DejDeg * kDeg, pw = -PwDeg * kDeg;
  L[0] = std::sin(pw) / m;
  L[1] = (q2 * t * std::cos(dej) - std::sin(dej) * std::cos(pw)) / m;
  L[2] = (q2 * t * std::sin(dej) + std::cos(dej) * std::cos(pw)) / m;
  // Dividing by m yields unit length only for q = 1; for a flattened disc this step is what makes
  // the dot product in Incidence a cosine.
  const double len = std::sqrt(L[0] * L[0] + L[1] * L[1] + L[2] * L[2]);
  for (int i = 0; i < 3; ++i) L[i] /= len;
}

bool FitLimbEllipse(const ImageT* regionImage, int32_t index, std::unique_ptr<EllipseT>& Umrandung,
                    TWriteOutBase* output) {
  // An ellipse already present is refused, not overwritten, so the caller must pass an empty
  // pointer.
  if (regionImage == nullptr || Umrandung != nullptr || regionImage->Regionenparameter == nullptr || index < 0 ||
      index >= regionImage->RegionenAnz || (*regionImage->Regionenparameter)[size_t(index)] == nullptr)
    return false;
  auto fail = [&](TStringID text) {
    WriteOrbelError(output, nullptr, text);
    Umrandung.reset();
    return false;
  };
  Umrandung = std::make_unique<EllipseT>();
  const RegionenT& region = *(*regionImage->Regionenparameter)[size_t(index)];
  // The added half moves each point from the pixel's corner to its centre.
  for (const auto& p : region.FD->GetPunktListe())
    if (!Umrandung->AppendEllipsePoint(p.x + 0.5, p.y + 0.5)) return fail(_OrbelLimbPointsNotStored);
  if (Umrandung->mPList.Count() < 6) return fail(_OrbelTooFewLimbPoints);
  // Unlike fail, this exit writes no message and leaves the ellipse object in Umrandung, so the
  // caller has to reset it before trying again.
  if (!Umrandung->CalculateEllipse()) {
    Umrandung->mPList.DeleteListAndData();
    return false;
  }
  // Outliers are judged against the first fit: with mA = 200, points more than 6 away are dropped.
  // The survivors are copied because the ellipse's own list is emptied before the second fit.
  std::vector<TEllipsePoint> kept;
  for (int i = 0; i < Umrandung->mPList.Count(); ++i) {
    const TEllipsePoint& p = *Umrandung->mPList[i];
    if (Umrandung->Abstand(p.u, p.v) <= 0.03 * Umrandung->mA) kept.push_back(p);
  }
  Umrandung->mPList.DeleteListAndData();
  if (kept.size() < 6) return fail(_OrbelTooFewLimbPointsLeft);
  for (const auto& p : kept) Umrandung->AppendEllipsePoint(p.u, p.v);
  const bool ok = Umrandung->CalculateEllipse();
  // The points go whether or not the fit succeeded; the caller receives an ellipse with an empty
  // list.
  Umrandung->mPList.DeleteListAndData();
  return ok;
}

int32_t FindPlanetRegion(const ImageT* regionImage) { return FindPlanetRegion(regionImage, {}); }

int32_t FindPlanetRegion(const ImageT* regionImage, const std::function<bool(const RegionenT&)>& alsoAccept) {
  if (regionImage == nullptr || regionImage->Regionenparameter == nullptr || regionImage->RegionenAnz <= 0) return -1;
  struct Candidate {
    int32_t index, f;
    double a, b;
    int64_t hs;
  };
  std::vector<Candidate> list;
  for (int32_t i = 0; i < regionImage->RegionenAnz; ++i) {
    const auto& r = (*regionImage->Regionenparameter)[size_t(i)];
    if (r == nullptr) continue;
    // Capping before the conversion keeps large values in range. A value that rounds to 0, such as
    // 0.4, excludes the region below.
    const int64_t hs = r->hs > 65535 ? 65535 : static_cast<int64_t>(std::nearbyint(r->hs));
    list.push_back(Candidate{i, r->f, r->a, r->b, hs});
  }
  std::stable_sort(list.begin(), list.end(), [](const Candidate& l, const Candidate& r) { return l.f < r.f; });
  // Walking the ascending list backwards tries the largest f first and, because the sort is
  // stable, the higher index first among equals.
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    const double ellipseArea = std::numbers::pi * it->a * it->b;
    // For a = b = 50 the ellipse area is about 7854, so f from 6598 to 9110 passes. A zero area
    // gives ratio 0, which fails the test.
    const double ratio = ellipseArea > 0 ? it->f / ellipseArea : 0;
    if (it->f <= 400 || it->hs == 0) continue;
    if (std::fabs(ratio - 1) <= 0.16) return it->index;
    // The callback is asked before smaller regions are looked at, so a large region it accepts
    // wins over a smaller one that would pass the area test.
    if (alsoAccept && alsoAccept(*(*regionImage->Regionenparameter)[size_t(it->index)])) return it->index;
  }
  return -1;
}

double GetDiscNoiseMeasure(const ImageT* image, const EllipseT* ellipse, double r) {
  if (image == nullptr || ellipse == nullptr || image->Empty()) return -1;
  const double q = AxisRatio(*ellipse), r2 = r * r;
  const DiscBox box(*ellipse, r2);
  // Neighbours beyond the picture count as level 0, so a disc pixel at the left edge or in the
  // last row is compared with black.
  auto level = [&](int32_t x, int32_t y) { return image->isInside(x, y) ? Rank(RowOf(*image, y)[x]) >> 8 : 0; };
  double sum = 0;
  int64_t n = 0;
  for (int32_t y = 0; y < image->Zeilen; ++y) {
    for (int32_t x = 0; x < image->Spalten; ++x) {
      if (!box.Holds(x, y) || DiscRadius2(*ellipse, q, x, y) > r2) continue;
      const double v = level(x, y), vl = level(x - 1, y), vb = level(x, y + 1);
      // Levels 100, 97 and 104 for v, vl and vb give differences of 3 and 4, and so add 5.
      sum += std::sqrt((v - vl) * (v - vl) + (v - vb) * (v - vb));
      ++n;
    }
  }
  return n > 0 ? sum / double(n) : -1;
}

bool MarkDiscPixels(ImageT* image, const EllipseT* ellipse) {
  if (image == nullptr || ellipse == nullptr) return false;
  const double q = AxisRatio(*ellipse);
  const DiscBox box(*ellipse, 1);
  for (int32_t y = 0; y < image->Zeilen; ++y) {
    uint64_t* row = RowOf(*image, y);
    for (int32_t x = 0; x < image->Spalten; ++x) {
      const bool on = box.Holds(x, y) && DiscRadius2(*ellipse, q, x, y) <= 1;
      // Only the flag changes; the other bits stay, and marks from an earlier call are cleared off
      // the disc.
      row[x] = (row[x] & ~kInfo) | (on ? kInfo : 0);
    }
  }
  return true;
}

std::unique_ptr<ImageT> ClearOutsideDisc(const ImageT* image, const EllipseT* ellipse, double s) {
  if (image == nullptr || ellipse == nullptr || image->Empty()) return nullptr;
  auto result = NewResultImage(image->Spalten, image->Zeilen);
  if (result == nullptr) return nullptr;
  const double q = AxisRatio(*ellipse);
  const DiscBox box(*ellipse, s);
  for (int32_t y = 0; y < image->Zeilen; ++y) {
    const uint64_t* src = RowOf(*image, y);
    uint64_t* dst = RowOf(*result, y);
    // s is squared: 1.21 keeps pixels out to 1.1 times the outline. Cleared pixels lose their flag
    // along with their colour.
    for (int32_t x = 0; x < image->Spalten; ++x)
      dst[x] = !box.Holds(x, y) || DiscRadius2(*ellipse, q, x, y) > s ? 0 : src[x];
  }
  return result;
}

std::unique_ptr<ImageT> CreateRegionClassImage(const ImageT* regionImage) {
  if (regionImage == nullptr || regionImage->Regionenparameter == nullptr || regionImage->Empty()) return nullptr;
  auto result = NewResultImage(regionImage->Spalten, regionImage->Zeilen);
  if (result == nullptr) return nullptr;
  const auto& table = *regionImage->Regionenparameter;
  for (int32_t y = 0; y < regionImage->Zeilen; ++y) {
    const uint64_t* src = RowOf(*regionImage, y);
    uint64_t* dst = RowOf(*result, y);
    for (int32_t x = 0; x < regionImage->Spalten; ++x) {
      // The colour bits of a region image hold the region's number, which is checked against the
      // table before it is used as an index.
      const uint64_t number = src[x] & kRGBBits;
      if (number >= uint64_t(regionImage->RegionenAnz) || table[size_t(number)] == nullptr) continue;
      const RegionenT& r = *table[size_t(number)];
      const double sides = std::abs(r.nd) + std::abs(r.nw);
      // The share must stay below one half: nd = 3 and nw = 1 give 0.25 and white, equal counts
      // give 0.5 and no white. The test for sides > 0 prevents 0 / 0.
      if (sides > 0 && std::abs(r.nw) / sides < 0.5) dst[x] = kWhite;
    }
  }
  return result;
}

std::unique_ptr<ImageT> LambertShadingkorrektur(const ImageT* Quelle, double DsjDeg, double DejDeg, double PwDeg,
                                                const EllipseT* Umrandung, double ArhRed, double ArhGreen,
                                                double ArhBlue) {
  if (Quelle == nullptr || Umrandung == nullptr || Quelle->Empty()) return nullptr;
  // Starting from a copy lets pixels off the planet keep their source value, since the loop simply
  // skips them.
  auto result = CopyOfImage(*Quelle);
  if (result == nullptr) return nullptr;
  // The surface normal uses the ellipse's mDejRad while the Sun vector uses DejDeg, so both must
  // describe the same declination.
  const double q = AxisRatio(*Umrandung), sinD = std::sin(Umrandung->mDejRad), cosD = std::cos(Umrandung->mDejRad);
  double L[3];
  SunDirectionVector(DsjDeg, DejDeg, PwDeg, q, L);
  const double background[3] = {ArhRed, ArhGreen, ArhBlue};
  // The apparent polar radius of the spheroid never exceeds its equatorial one.
  const DiscBox box(*Umrandung, 1);
  ImageT& out = *result;
  // Each call writes only row y of the result and otherwise just reads, so the rows do not depend
  // on their order.
  ForRows(0, Quelle->Zeilen - 1, [&](int32_t y) {
    if (!box.Row(y)) return;
    const uint64_t* src = RowOf(*Quelle, y);
    uint64_t* dst = RowOf(out, y);
    for (int32_t x = 0; x < Quelle->Spalten; ++x) {
      if (!box.Holds(x, y)) continue;
      double xd, yd, mu;
      ImageToDisk(x, y, xd, yd, *Umrandung);
      if (!Incidence(L, xd, yd, sinD, cosD, q, mu)) continue;
      // On the night side the divisor becomes 1: the pixel still loses background and offset but
      // is not amplified or turned negative by mu.
      if (mu <= 0) mu = 1;
      uint64_t channel[3];
      for (int c = 0; c < 3; ++c) {
        const double v = double((src[x] >> (16 * c)) & 0xFFFF);
        // A value of 20000 with background 1000 and mu = 0.5 becomes 38000 - 5100 = 32900.
        // Clamping comes before the unsigned conversion, so a negative result ends as 0.
        channel[c] = uint64_t(std::nearbyint(std::clamp((v - background[c]) / mu - 5100.0, 0.0, 65535.0)));
      }
      dst[x] = kInfo | Rgb(channel[0], channel[1], channel[2]);
    }
  });
  return result;
}

double GetLambertShadingFactor(double xd, double yd, double PwDeg, double DsjDeg, double DejDeg,
                               const EllipseT* ellipse, double s) {
  if (ellipse == nullptr) return -1;
  const double q = AxisRatio(*ellipse);
  double L[3], mu;
  SunDirectionVector(DsjDeg, DejDeg, PwDeg, q, L);
  // The order matters: mu is compared only after Incidence has succeeded and set it.
  if (!Incidence(L, xd, yd, std::sin(DejDeg * kDeg), std::cos(DejDeg * kDeg), q, mu) || mu <= 0) return -1;
  // s sets the strength: 0 gives 1 everywhere on the day side, 1 gives mu itself, and s = 0.8 with
  // mu = 0.5 gives 0.6.
  const double f = 1 - s * (1 - mu);
  return f > 0 ? f : -1;
}

double GetLimbDarkeningFactor(double r2, double k) {
  if (k < 0) return 1;
  // c is the factor at the limb, where r2 = 1. It reaches zero near k = 1.67, and from there on 1
  // is returned, which also protects the division by c.
  const double c = 1 - k * (1 - 0.4);
  if (c <= 0 || r2 > 1) return 1;
  // For k = 1 and r2 = 0.64, c is 0.4 and the root 0.6, giving 0.4 * (1.5 * 0.6 + 1) = 0.76. At
  // the centre the result is 1.
  const double f = c * ((1 / c - 1) * std::sqrt(1 - r2) + 1);
  return f <= 0 ? 1 : f;
}
