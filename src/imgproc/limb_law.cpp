#include "imgproc/limb_law.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <span>
#include <vector>

#include "astro/disc_coordinates.h"
#include "astro/image_coordinates.h"
#include "imgproc/pixel_rows.h"
#include "numerics/downhill_simplex.h"
#include "numerics/least_squares.h"

namespace {

// Profiles are read every half pixel; the model is drawn every quarter pixel,
// and offsets are tried in quarter pixels. A blur wider than the widest
// tried is matched again with every length of the match (steps, reach, blur)
// grown by the square root of two, as on a picture of a smaller scale, while
// the disc is large enough for it.
constexpr double kRead = 0.5;
constexpr double kFine = 0.25;
constexpr int32_t kPerRead = 2;  // fine steps per read step
constexpr double kOutside = 10;  // pixels read beyond the limb: the blur's tail and the sky
constexpr int32_t kShifts = 16;  // offsets tried either side, in fine steps (4 pixels)
constexpr double kWidestBlur = 4.0;
constexpr int32_t kMargin = int32_t(3 * kWidestBlur / kFine) + 1;  // fine steps for the blur's reach
// The widest blur read, as a share of the polar radius: beyond it the blur's
// reach into the disc (three times its width) takes in more than a seventh of
// the radius, where the limb's darkening and the blur shape a profile alike
// and the limb found wanders by more than half a pixel.
constexpr double kWidestBlurShare = 0.05;
// The blur (pixels) from which the law's parameter is sought between the
// steps of its grid: the limb moves by about 2.4 blurs per unit of k, a
// tenth of a pixel per half step at 4 pixels.
constexpr double kFinestBlur = 4.0;
// Minnaert's limb term grows without bound where the view grazes the
// surface; pictures never show that, the pixel and the seeing average it.
constexpr double kLeastView = 0.02;
constexpr int32_t kLeastProfiles = 24;
constexpr int32_t kChoiceProfiles = 48;  // profiles that choose the law and the blur
// The limb is matched on means of up to kLargestGroup neighbouring profiles,
// leaving at least kMatchedGroups means where the limb has that many profiles.
constexpr size_t kMatchedGroups = 200;
constexpr size_t kLargestGroup = 8;
// A law chosen on an outline that the next round moves by more than a pixel
// is chosen again on the moved outline, at most three times; at most six
// rounds in all. An outline handed in far inside a limb that darkens
// strongly moves by little more than the offsets' reach per round (14 px
// inside on noisy discs of radius 1000 at phases of 9.5-10 degrees, whose
// rounds ran out up to 1.6 px short, with a law chosen on profiles that did
// not reach the limb): while it moves by more than the reach and the blur is
// readable at the scale, the law is chosen again, and once it has, the
// rounds go on until it settles, up to kFarRounds.
constexpr int32_t kChoices = 3;
constexpr int32_t kRounds = 6;
constexpr int32_t kFarRounds = 16;
constexpr double kSettled = 1.0;  // pixels of centre and radius moved by a round
constexpr double kClose = 4.0;    // pixels moved within which the law is chosen again near the last
// Above a cut sky, rounds that run out with the outline still swinging by
// more than this (pixels of centre and radius, in one of the last three)
// have found no limb: a disc with a side dimmed to 0.45 and the sky cut at
// 15 % swung by 0.8 px from round to round to the last, 4.4 px off; settled
// discs swing by 0.3 px at most.
constexpr double kUnsettled = 0.5;
// Sines of the limb's parameter beyond which its profiles run near a pole
// (latitudes above about 50 degrees), and within which along the equator.
constexpr double kPolarLimb = 0.77;
constexpr double kEquatorLimb = 0.07;
constexpr double kDeepPolarLimb = 0.95;
// The profiles read deep above a cut sky, to choose the law and the sky:
// read a pixel apart, and their offsets tried a pixel apart first. Read as
// finely as near the limb, a disc of radius 1000 took ten times as long.
constexpr int32_t kDeepPerRead = 4;
constexpr int32_t kDeepCoarse = 4;
// The limb's turn adjusts a direction the belts or the limb's conic found
// already. The belts may stand up to 5 degrees (and the phase's lean of the
// conic) from the conic, whose own axis a wide blur on a phase turns by up to
// 3 degrees: a turn beyond that is no answer.
constexpr double kWidestTurn = 12 * std::numbers::pi / 180;
constexpr double kLeastFlatteningShare = 0.5;
// The share of the residual without a mask below which a sharpening mask is
// kept.
constexpr double kMaskGain = 0.8;
// The same for a mask as wide as the blur, which the law's darkening partly
// makes up for.
constexpr double kWideMaskGain = 0.9;
// Above a cut sky, the skies tried for the least spread of the offsets: from
// 0.7 to 1.5 times as far below the black level as the one the residual
// chose, in 14 steps. The least spread is kept where it lies below 0.9 of
// the spread at the residual's sky and within half a pixel: offsets that
// spread further about one outline follow something besides the sky (a
// side dimmed across the disc, a sharpening's ring), and the sky of their
// least spread read discs of radius 400-750 1.3-4.7 px off.
constexpr int32_t kSpreadSkies = 14;
constexpr double kSpreadSkyNearest = 0.7, kSpreadSkyFurthest = 1.5;
constexpr double kSpreadGain = 0.9;
constexpr double kReadableSpread = 0.5;
// Nor is it sought on a disc one side of which is brighter than the other by
// more than this share of its mean brightness: the fall across the disc
// reshapes every profile, and their offsets differ for that too (a side
// dimmed to 0.54 read the semi-axis 0.6 px large by the least spread, where
// the sky that matched best read it 0.2 px large). Evenly lit discs read up
// to 0.1 (more at phases of 10 degrees, where the terminator's side departs
// from the law), discs dimmed to 0.8-0.4 at one limb 0.12-0.46.
constexpr double kLeastSideRamp = 0.15;
// Above a cut sky, the share of the profiles matched on the outline found
// that place their limb at the end of their reach, beyond which the outline
// is taken for no limb: the processed set's discs fitted within the goals
// showed up to 0.097 and a real picture with a dim limb 0.06; discs 1.3-8 px
// off showed 0.11-0.23 (most wrong fits show less: the share tells only the
// worst).
constexpr double kAtReachShare = 0.1;
// Above a cut sky held at the sky under which the offsets agree best, the
// pixels by which the radius found would move under the sky that matched
// best instead, beyond which the limb is not read: on the processed set
// (seeds 1-5, the cut and all-together kinds, drawn with the whole set and
// with those kinds alone) discs fitted within the goals showed up to 1.78 px,
// and six discs reported with the semi-axis 1.2-4.8 px large 2.1-3.5 px; most
// wrong fits show less (the two skies can agree on a wrong limb).
constexpr double kSkiesDisagree = 2.0;
// Above a cut sky, the limb is read a second time from the outline found
// moved this many pixels inwards, and the two radii may lie at most this
// many pixels apart. On the processed set (seeds 1-5, the cut and
// all-together kinds drawn with the whole set), 46 of 49 discs fitted within
// the goals read again within 0.75 px, the other three 0.97-1.5 px; of 39
// discs reported 0.6-4 px off, 11 read again 1.0-3.7 px apart or not at
// all, and the rest alike: the valley holds them from either start. Limits
// of the goals themselves (0.6 px) refused a sharpened disc fitted within
// them that read again 0.75 px smaller. The centres are not compared: a
// disc dimmed on one side, fitted within the goals, read its centre again
// 1.0 px away, as far as the wrong fits whose centres differed most.
// A small disc is read only 6-12 px inside its limb, and its second start
// lies a sixth of that depth inside where that is less: on a real picture
// binned to a radius of 33 px, 2 px inside read the radius 1.2 px smaller,
// 1-1.5 px inside 0.06-0.26 px, where the first reading was within 0.05 px
// of the picture's before binning.
constexpr double kAnotherStartInside = 2.0, kAnotherStartShare = 1.0 / 6;
constexpr double kStartsDisagree = 0.9;
// Above a cut sky, the share of the residual of the model clipped at black
// under which a smoothing after the clip is kept: discs drawn, cut and
// enlarged 2 times matched 0.78-0.97 of it, and the real picture enlarged
// 2 times 0.96. Discs not enlarged matched 0.96-1.76, so that the share
// alone does not tell: the smoothing is sought only where the limb is not
// read without it.
constexpr double kSmoothGain = 0.97;
// Above a cut sky, the law, the blur and the sky are chosen on profiles read
// deep into the disc, whose means can read the blur far too narrow: on the
// processed set's cut kind (seeds 1-5) 11 of 16 discs fitted outside the
// goals had read 0.17-0.62 of the drawn blur, and the radius followed it,
// where the limb's own profiles, read at the outline found with the sky
// found anew for each blur, read 0.85-1.25 of it on 47 of the 54 cut discs
// of radius 160 and more that were read. A blur at least kLimbBlurWider
// times and kLimbBlurMore wider than the chosen one, under which the limb's
// profiles leave less than kLimbBlurGain of the residual of the chosen blur,
// is held for a second match of the limb (in units of the match's length;
// tried from kLimbBlurFrom to kLimbBlurTo). A smaller gain is no reading: a
// sharpened disc above a cut (the all-together kind, drawn with the cut
// kind alone) gained 3 % under a blur twice the chosen, and matched under
// it read the semi-axis 0.85 px small, where it had read it 0.17 px small.
// Below a polar radius of kLeastLimbBlurRadius pixels the limb's profiles
// read 1.17-1.82 times the drawn blur (the set's discs of radius 100), and
// a limb whose blurs disagree so is refused. A blur near the narrowest is
// no reason either: a real picture typed in whose blur read 0.33 px matched
// 6 % better under 0.55 px, two steps of the blurs tried above it.
constexpr double kLimbBlurFrom = 0.4, kLimbBlurTo = 3.5, kLimbBlurStep = 0.15;
constexpr double kLimbBlurWider = 1.5, kLimbBlurMore = 0.5;
constexpr double kLimbBlurGain = 0.95;
constexpr double kLeastLimbBlurRadius = 120;
// Nor do the deep profiles read the sharpening a picture took before its
// sky was cut: its bright rim is a small part of them. On the all-together
// kind drawn with only the sharpening and the cut (seeds 1-5, the whole
// set's draws) 30 of 70 discs were fitted outside the goals, most with the
// semi-axis 0.8-4 px small and no mask found; matched with the drawn law,
// blur and mask, four of them read it within 0.75 px, and on one the drawn
// shape left the limb's own profiles half the residual of the chosen. Where
// the deep profiles chose no mask, those profiles are read again for the
// law, the blur and the mask together, from the ones chosen and from two
// masks as sharpening leaves them (widths of 2 and 4, 1.5 times the blur's
// light taken away), each shape under the sky found for it; the law moves
// by kLimbLawReach at most, the mask is at most kWidestLimbMask wide. A mask
// found so is held for a second match of the limb, which is kept only where
// its own limb leaves less than kLimbBlurGain of the first one's residual:
// where every such match was kept, two unsharpened cut discs matched 1.29
// and 17 times worse under it, and one fitted within the goals read 2.3 px
// small. (A wider blur held is not judged so: one that brought a disc of
// radius 750 from 3.9 px large to within 0.1 px fitted its limb 1.2 times
// worse.) No mask is sought on a disc with one side brighter than the other
// by kLeastSideRamp or more: on a disc of radius 750 dimmed to 0.42 at one
// limb, the mask found nearly as drawn, held, fitted the limb three times
// better and read the semi-axis 3.1 px small, where the first reading was
// within 0.3 px.
constexpr double kLimbLawReach = 0.15;
constexpr double kWidestLimbMask = 6;
// Nor do the deep profiles and the limb's own ones, each alone, hold the law,
// the blur and the sky above a cut: the deep ones hold the law but hardly the
// blur (a simplex on them alone found k 1.167 for 1.166 drawn and a blur of
// 0.3 px for 2.3), the limb's ones hold the blur and the sky once the law is
// held, and without it trade all three along a valley that spans 2 px of
// radius. Chosen on the deep means alone, each with the other held, the
// choice stopped short of the least: a disc of radius 1000 drawn without
// noise (k 1.166, blur 2.3 px, cut at 6 %) matched at k 1.15 and a blur of
// 3.1 px, the semi-axis 0.63 px large, with a residual on the limb nearly 800
// times the drawn shape's. Where no mask was chosen and the disc is lit
// evenly, the three are sought together on both, each counted as its samples
// over its own residual at the choice (its noise), by a downhill simplex of
// at most kJointEvaluations; a shape that matches both better is held for a
// second match of the limb, as a wider blur is. On the cut kind (seeds 1-5 of
// the whole set) the median centre came from 0.21 to 0.11 px, the median
// semi-axis from 0.31 to 0.22 px and the worst from 2.47 to 1.28 px (drawn
// two per radius, seeds 1-2: 0.18 to 0.10, 0.33 to 0.20 px). A disc with one
// side dimmer than the other (the deep profiles' side ramp kLeastSideRamp or
// more: cut discs read 0.001-0.003, those dimmed to 0.8 and less 0.11 and
// more) is not: the law and the sky then traded for the dim side the model
// does not draw, and the semi-axis of a disc of radius 1000 went from 0.15 px
// small to 1.35 px.
constexpr int kJointEvaluations = 200;
constexpr double kJointGain = 3;  // in samples' worth of their residual

struct Profile {
  double t = 0;                  // parameter of the limb point on the ellipse
  double nx = 0, ny = 0;         // outward unit normal in the picture
  double ax = 0, ay = 0;         // the limb point's change per pixel of equatorial radius
  std::vector<double> read;      // the picture, inside to outside
  std::vector<double> lowest;    // the least of the pixels each read sample mixes
  std::vector<double> mu0, mu;   // lighting and view of the model on the fine grid; mu0 < 0 off the planet
  double offset = 0, level = 0;  // the match: the limb's offset along the normal, the disc's brightness
  double sse = 0;                // the match's residual sum of squares
  bool matched = false;
};

struct Frame {
  double unit = 1;             // pixels per length of the match: steps, reach and blur scale with it
  double inside = 0;           // pixels read inside the limb
  int32_t reads = 0;           // read samples per profile
  int32_t fine = 0;            // fine model samples per profile
  int32_t firstRead = 0;       // fine index of the first read sample at offset 0
  int32_t shifts = kShifts;    // offsets tried either side, in fine steps
  int32_t perRead = kPerRead;  // fine steps per read sample
  // Fine steps between the offsets tried first: the best of them is then
  // sought on every step either side.
  int32_t coarse = 1;
  // The level at or below which the picture is cut to black; below every
  // sample where it is not.
  double black = -HUGE_VAL;
  // The level at or below which samples are clipped: the black level, or
  // where only a sharpening's dark ring outside the limb reaches black and
  // the sky beyond stands above it, the level the ring is clipped at.
  double clip = -HUGE_VAL;
  // The unsharp mask the picture's processing left, in units of the match's
  // length: the width of the blur taken away and its amount (none at 0).
  double maskWidth = 0, maskAmount = 0;
  // Below a black level, the level the sky would read without the cut, one
  // for the whole picture (NaN until it is found).
  double sky = std::numeric_limits<double>::quiet_NaN();
  // The sky matched best lay at the black level: the residual did not
  // tell it.
  bool skyAtBlack = false;
  // Above a cut sky, the smoothing the picture took after the cut (an
  // enlargement's interpolation), in units of the match's length: the model
  // is clipped at black and then smoothed by a Gaussian of this width (none
  // at 0), its weights on the fine grid in smoothKernel.
  double smooth = 0;
  std::vector<double> smoothKernel;
  // Whether the smoothing after the cut is sought at all.
  bool seekSmoothing = false;
};

// A blur read at the widest of the scale (in units of the match's length):
// the scale cannot tell how wide it is, and a coarser one reads it again.
bool AtWidestBlur(double sigma) { return sigma > kWidestBlur - 0.1; }

bool Finite(const EllipseT& e) {
  return std::isfinite(e.mX0) && std::isfinite(e.mY0) && std::isfinite(e.mA) && std::isfinite(e.mB) &&
         std::isfinite(e.mPhiRad) && std::isfinite(e.mAspekt) && e.mAspekt > 0 && e.mA > 0 && e.mB > 0;
}

// The limb point of parameter t, its outward normal and its change with the
// equatorial radius (the polar one following by q).
void LimbPoint(const EllipseT& e, double q, double t, double& x, double& y, Profile& p) {
  const double c = std::cos(e.mPhiRad), s = std::sin(e.mPhiRad), ct = std::cos(t), st = std::sin(t);
  const double lx = e.mA * ct, ly = e.mB * st;
  x = e.mX0 + lx * c - ly * s, y = e.mY0 + (lx * s + ly * c) * e.mAspekt;
  // The normal of the outline as the picture shows it, aspect included.
  double gx = e.mB * ct, gy = e.mA * st;
  double nx = gx * c - gy * s, ny = (gx * s + gy * c) / e.mAspekt;
  const double len = std::hypot(nx, ny);
  p.t = t, p.nx = nx / len, p.ny = ny / len;
  p.ax = ct * c - q * st * s, p.ay = (ct * s + q * st * c) * e.mAspekt;
}

// The picture's level between its pixels, and the least of the four pixels
// it mixes.
double LevelAndLeast(const ImageT& image, double x, double y, ChannelT channel, double& least) {
  int64_t p[4];
  double fx, fy;
  imgproc::BilinearNeighbours(image, x, y, p, fx, fy);
  double v[4];
  for (int k = 0; k < 4; ++k) v[k] = imgproc::ChannelLevel(p[k], channel);
  least = std::min({v[0], v[1], v[2], v[3]});
  return (v[0] * (1 - fx) + v[1] * fx) * (1 - fy) + (v[2] * (1 - fx) + v[3] * fx) * fy;
}

// Reads the picture across the limb; false where the profile leaves the
// picture.
bool Prepare(const ImageT& image, ChannelT channel, const EllipseT& e, double q, const Frame& f, Profile& p) {
  double x, y;
  LimbPoint(e, q, p.t, x, y, p);
  // The reads span the profile; the model's margins for the blur's reach
  // lie in the model alone. Asking the picture for those too dropped the
  // profiles near its edges at a coarse scale (210 pixels beyond the limb at
  // eight times the scale), and with them the ends of the equator or the
  // poles on a large disc framed closely: the limb then rested on four arcs
  // and moved by half a pixel.
  const double margin = f.shifts * kFine * f.unit;
  for (double s : {-f.inside - margin, kOutside * f.unit + margin}) {
    const double px = x + s * p.nx, py = y + s * p.ny;
    if (px < 0 || py < 0 || px > image.Spalten - 2 || py > image.Zeilen - 2) return false;
  }
  p.read.resize(size_t(f.reads));
  p.lowest.resize(size_t(f.reads));
  for (int32_t j = 0; j < f.reads; ++j) {
    const double s = -f.inside + j * f.perRead * kFine * f.unit;
    p.read[size_t(j)] = LevelAndLeast(image, x + s * p.nx, y + s * p.ny, channel, p.lowest[size_t(j)]);
  }
  return true;
}

// Draws the model's geometry across the limb (only for the profiles that are
// matched: on a large disc most are read only into the means of their
// neighbours).
void Geometry(const double L[3], const EllipseT& e, double q, const Frame& f, Profile& p) {
  double x, y;
  LimbPoint(e, q, p.t, x, y, p);
  const double fine = kFine * f.unit;
  const double sinD = std::sin(e.mDejRad), cosD = std::cos(e.mDejRad);
  p.mu0.assign(size_t(f.fine), -1), p.mu.assign(size_t(f.fine), 0);
  const double first = -f.inside - (kMargin + f.shifts) * fine;
  for (int32_t m = 0; m < f.fine; ++m) {
    const double s = first + m * fine;
    double xd, yd;
    ImageToDisk(x + s * p.nx, y + s * p.ny, xd, yd, e);
    if (xd * xd + yd * yd / (q * q) > 1) continue;
    const double z = DiskDepth(xd, yd, sinD, cosD, q);
    if (!(z >= 0 && z <= 1)) continue;
    const double len = std::sqrt(xd * xd + yd * yd + z * z);
    double nx, ny, nz;
    SurfaceNormal(xd / len, yd / len, z / len, sinD, cosD, q, nx, ny, nz);
    p.mu0[size_t(m)] = L[0] * nx + L[1] * ny + L[2] * nz;
    p.mu[size_t(m)] = std::max(nz, kLeastView);
  }
}

// A Gaussian of sigma in units of the match's length, sharpened by the
// frame's unsharp mask: (1 + amount) times the blur less amount times the
// blur widened by the mask. The mask's wider Gaussian is cut at the model's
// margin for the blur's reach (beyond 2.7 of its widths at the widest blur
// and mask read).
std::vector<double> Kernel(double sigma, const Frame& f) {
  const bool mask = f.maskAmount > 0 && f.maskWidth > 0;
  const double wide = mask ? std::hypot(sigma, f.maskWidth) : sigma;
  const int32_t r =
      std::min(int32_t(std::ceil(3 * wide / kFine)), mask ? kMargin : std::numeric_limits<int32_t>::max());
  const auto gaussian = [r](double width) {
    std::vector<double> g(size_t(2 * r + 1));
    double sum = 0;
    for (int32_t i = -r; i <= r; ++i)
      sum += g[size_t(i + r)] = std::exp(-(i * kFine) * (i * kFine) / (2 * width * width));
    for (double& v : g) v /= sum;
    return g;
  };
  std::vector<double> k = gaussian(sigma);
  if (!mask) return k;
  const std::vector<double> w = gaussian(wide);
  for (size_t i = 0; i < k.size(); ++i) k[i] = (1 + f.maskAmount) * k[i] - f.maskAmount * w[i];
  return k;
}

// Sets the smoothing after the cut (width in units of the match's length):
// a Gaussian, drawn as the blur's.
void SetSmoothing(Frame& f, double width) {
  f.smooth = width;
  f.smoothKernel = width > 0 ? Kernel(width, Frame{}) : std::vector<double>{};
}

// A law of the disc's brightness by lighting mu0 and view mu: Minnaert's
// mu0^k mu^(k-1) (Lambert's at k = 1), or Lommel-Seeliger's 2 mu0 / (mu0 + mu)
// darkened by the square-root law 1 - k (1 - sqrt mu).
struct Law {
  bool seeliger = false;
  double k = 1;
  double operator()(double mu0, double mu) const {
    if (seeliger) return 2 * mu0 / (mu0 + mu) * (1 - k * (1 - std::sqrt(mu)));
    return std::pow(mu0, k) * std::pow(mu, k - 1);
  }
};

// The model's profile under the law, unblurred.
void Sharp(const Profile& p, const Law& law, std::vector<double>& sharp) {
  const size_t n = p.mu0.size();
  sharp.assign(n, 0);
  for (size_t m = 0; m < n; ++m)
    if (p.mu0[m] > 0) sharp[m] = law(p.mu0[m], p.mu[m]);
}

// The profile blurred; with matchOnly, only where a match reads it (the
// margins either side hold the blur's reach and stay 0). Folded: the
// kernel's two halves summed in one (the deep profiles above a cut sky,
// which are long; it rounds differently).
void Blur(const std::vector<double>& sharp, const std::vector<double>& kernel, bool matchOnly,
          std::vector<double>& blurred, bool folded = false) {
  const int32_t n = int32_t(sharp.size()), r = int32_t(kernel.size() / 2);
  blurred.assign(size_t(n), 0);
  const int32_t lo = matchOnly ? std::max(kMargin, r) : 0,
                hi = matchOnly ? std::min(n - 1 - kMargin, n - 1 - r) : n - 1;
  for (int32_t m = lo; m <= hi; ++m) {
    double v = 0;
    if (folded && m - r >= 0 && m + r < n) {
      const double* s = sharp.data() + m;
      const double* k = kernel.data() + r;
      v = k[0] * s[0];
      for (int32_t i = 1; i <= r; ++i) v += k[i] * (s[-i] + s[i]);
    } else if (m - r >= 0 && m + r < n) {
      const double* s = sharp.data() + (m + r);
      for (int32_t i = 0; i < 2 * r + 1; ++i) v += kernel[size_t(i)] * s[-i];
    } else {
      for (int32_t i = -r; i <= r; ++i) v += kernel[size_t(i + r)] * sharp[size_t(std::clamp(m - i, 0, n - 1))];
    }
    blurred[size_t(m)] = v;
  }
}

// The least of the parabola through (-1, l), (0, c) and (1, r): its place,
// held within +-limit, and its value there. False, leaving both alone, where
// the parabola does not open upwards or a value is not finite.
bool ParabolaLeast(double l, double c, double r, double limit, double& x, double& value) {
  const double curve = l - 2 * c + r;
  if (!std::isfinite(curve) || !(curve > 0)) return false;
  x = std::clamp(0.5 * (l - r) / curve, -limit, limit);
  value = c + 0.5 * (r - l) * x + 0.5 * curve * x * x;
  return true;
}

// Level a and sky b of the model (read from model[base] on, a sample every
// kPerRead) against a profile cut at the black level: a sample that mixes a
// pixel at that level says only that the picture lies at its level or
// below, and counts only where a t + b lies above it. The set of those that
// count is found again from each solution, a few times. The residual sum of
// squares in r; false where no solution is found.
bool CutFit(const Profile& p, const std::vector<double>& model, int32_t base, const Frame& f, double& a, double& b,
            double& r) {
  std::vector<uint8_t> counts(size_t(f.reads), 0);
  std::vector<uint8_t> bound(size_t(f.reads), 0);
  for (int32_t j = 0; j < f.reads; ++j)
    bound[size_t(j)] = p.lowest[size_t(j)] <= f.clip, counts[size_t(j)] = !bound[size_t(j)];
  const bool sky = std::isfinite(f.sky);
  for (int pass = 0; pass < 4; ++pass) {
    double n = 0, st = 0, stt = 0, so = 0, sto = 0;
    for (int32_t j = 0; j < f.reads; ++j) {
      if (!counts[size_t(j)]) continue;
      const double t = model[size_t(base + j * f.perRead)], o = p.read[size_t(j)];
      n += 1, st += t, stt += t * t, so += o, sto += t * o;
    }
    if (sky) {
      // One sky for the whole picture: only the level is the profile's.
      if (!(stt > 0)) return false;
      b = f.sky, a = (sto - b * st) / stt;
    } else {
      const double det = n * stt - st * st;
      if (!(det > 0)) return false;
      a = (n * sto - st * so) / det, b = (so - a * st) / n;
    }
    bool changed = false;
    r = 0;
    for (int32_t j = 0; j < f.reads; ++j) {
      const double fit = a * model[size_t(base + j * f.perRead)] + b, o = p.read[size_t(j)];
      const bool count = !bound[size_t(j)] || fit > o;
      changed = changed || count != bool(counts[size_t(j)]);
      counts[size_t(j)] = count;
      if (count) r += (o - fit) * (o - fit);
    }
    if (!changed) break;
  }
  return std::isfinite(r);
}

// Level a and sky b of the model clipped at the black level and then
// smoothed (the frame's smoothing after the cut) against the profile read
// from model[base] on. On the fine samples the clip leaves above black the
// smoothed model is a t + b, below it the black level: for the set of those
// samples it is linear in a and b, solved exactly, and the set is found
// again from each solution, a few times (started from the clipped fit of
// the smoothed model, `smoothed`). The samples that mix a pixel at black
// count, as in the clipped fit, only where the model lies above them: the
// rest the model draws, the smoothing that mixed the cut into the limb too.
bool SmoothFit(const Profile& p, const std::vector<double>& model, const std::vector<double>& smoothed, int32_t base,
               const Frame& f, double& a, double& b, double& r) {
  if (!CutFit(p, smoothed, base, f, a, b, r) || !(a > 0)) return false;
  const std::vector<double>& g = f.smoothKernel;
  const int32_t half = int32_t(g.size() / 2), n = int32_t(model.size());
  const int32_t lo = base - half, hi = base + (f.reads - 1) * f.perRead + half;
  if (lo < 0 || hi >= n) return false;
  const bool sky = std::isfinite(f.sky);
  std::vector<int32_t> above(size_t(hi - lo + 2), 0);  // prefix counts of fine samples above black
  std::vector<double> tj(size_t(f.reads)), uj(size_t(f.reads));
  std::vector<uint8_t> counts(size_t(f.reads));
  for (int32_t j = 0; j < f.reads; ++j)
    counts[size_t(j)] =
        !(p.lowest[size_t(j)] <= f.clip) || a * smoothed[size_t(base + j * f.perRead)] + b > p.read[size_t(j)];
  for (int pass = 0; pass < 6; ++pass) {
    const double thr = (f.clip - b) / a;
    for (int32_t i = lo; i <= hi; ++i) above[size_t(i - lo + 1)] = above[size_t(i - lo)] + (model[size_t(i)] > thr);
    double stt = 0, stu = 0, suu = 0, sty = 0, suy = 0;
    for (int32_t j = 0; j < f.reads; ++j) {
      const int32_t c = base + j * f.perRead;
      const int32_t count = above[size_t(c + half - lo + 1)] - above[size_t(c - half - lo)];
      double t = 0, u = 0;
      if (count == 2 * half + 1) {
        t = smoothed[size_t(c)], u = 1;
      } else if (count > 0) {
        for (int32_t k = -half; k <= half; ++k)
          if (model[size_t(c + k)] > thr) t += g[size_t(k + half)] * model[size_t(c + k)], u += g[size_t(k + half)];
      }
      tj[size_t(j)] = t, uj[size_t(j)] = u;
      if (!counts[size_t(j)]) continue;
      const double y = p.read[size_t(j)] - f.clip;
      stt += t * t, stu += t * u, suu += u * u, sty += t * y, suy += u * y;
    }
    const double a0 = a, b0 = b;
    if (sky) {
      if (!(stt > 0)) return false;
      b = f.sky, a = (sty - (b - f.clip) * stu) / stt;
    } else {
      const double det = stt * suu - stu * stu;
      if (!(det > 0)) return false;
      a = (sty * suu - suy * stu) / det, b = f.clip + (stt * suy - stu * sty) / det;
    }
    if (!(a > 0)) return false;
    // The samples that count: those clear of black, and those at it where
    // the model lies above the picture.
    bool changed = false;
    r = 0;
    for (int32_t j = 0; j < f.reads; ++j) {
      const double d = p.read[size_t(j)] - f.clip - a * tj[size_t(j)] - (b - f.clip) * uj[size_t(j)];
      const bool count = !(p.lowest[size_t(j)] <= f.clip) || d < 0;
      changed = changed || count != bool(counts[size_t(j)]);
      counts[size_t(j)] = count;
      if (count) r += d * d;
    }
    if (!changed && (f.clip - b) / a == (f.clip - b0) / a0) break;
  }
  return std::isfinite(r);
}

// The best offset of the model against the read profile: the residual sum of
// squares of the best level and sky, the offset (pixels outward) and the
// level. False when no offset gives a bright disc. Smooth: the residual read
// between the offsets tried, where the parabola through them is least.
bool Match(const Profile& p, const std::vector<double>& model, const Frame& f, double& sse, double& offset,
           double& level, bool smooth = false) {
  // Samples at the picture's black level say only that the picture lies
  // there or below: they count where the model would be brighter.
  bool cut = false;
  if (std::isfinite(f.clip))
    for (double o : p.lowest) cut = cut || o <= f.clip;
  // Smoothed after the cut: the model also drawn through the smoothing, as
  // it stands where none of the smoothing's reach is clipped.
  const bool smoothing = f.smooth > 0 && std::isfinite(f.clip);
  std::vector<double> smoothed;
  if (smoothing) Blur(model, f.smoothKernel, false, smoothed);
  double so = 0, soo = 0;
  for (double o : p.read) so += o, soo += o * o;
  const double n = f.reads;
  std::vector<double> res(size_t(2 * f.shifts + 1), -1), lev(res.size(), 0);
  std::vector<uint8_t> tried(f.coarse > 1 ? res.size() : 0, 0);
  bool found = false;  // every shift, inward ones too, may be the best
  int32_t best = 0;
  const auto at = [&](int32_t k) {
    if (f.coarse > 1) {
      if (tried[size_t(k + f.shifts)]) return;
      tried[size_t(k + f.shifts)] = 1;
    }
    // The limb moved out by k fine steps: the read sample j meets the model
    // k steps further in.
    const int32_t base = kMargin + f.shifts + -k;
    double a = 0, b = 0, r = 0;
    if (smoothing) {
      if (!SmoothFit(p, model, smoothed, base, f, a, b, r)) return;
    } else if (!cut) {
      double st = 0, stt = 0, sto = 0;
      for (int32_t j = 0; j < f.reads; ++j) {
        const double t = model[size_t(base + j * f.perRead)];
        st += t, stt += t * t, sto += t * p.read[size_t(j)];
      }
      const double det = n * stt - st * st;
      if (!(det > 0)) return;
      a = (n * sto - st * so) / det, b = (so - a * st) / n;
      r = std::max(0.0, soo - a * sto - b * so);
    } else if (!CutFit(p, model, base, f, a, b, r)) {
      return;
    }
    if (!(a > 0)) return;
    res[size_t(k + f.shifts)] = r, lev[size_t(k + f.shifts)] = a;
    if (!found || r < res[size_t(best + f.shifts)]) best = k, found = true;
  };
  if (f.coarse <= 1) {
    for (int32_t k = -f.shifts; k <= f.shifts; ++k) at(k);
  } else {
    for (int32_t k = -f.shifts; k < f.shifts; k += f.coarse) at(k);
    at(f.shifts);
    if (!found) return false;
    const int32_t centre = best;
    for (int32_t k = std::max(-f.shifts, centre - f.coarse + 1); k <= std::min(f.shifts, centre + f.coarse - 1); ++k)
      at(k);
  }
  if (!found) return false;
  double shift = 0, least = res[size_t(best + f.shifts)];
  if (best > -f.shifts && best < f.shifts && res[size_t(best - 1 + f.shifts)] >= 0 &&
      res[size_t(best + 1 + f.shifts)] >= 0) {
    const double l = res[size_t(best - 1 + f.shifts)], c = res[size_t(best + f.shifts)],
                 r = res[size_t(best + 1 + f.shifts)];
    double value;
    if (ParabolaLeast(l, c, r, 0.5, shift, value) && smooth) least = std::max(0.0, value);
  }
  sse = least, offset = (best + shift) * kFine * f.unit, level = lev[size_t(best + f.shifts)];
  return true;
}

// The sum of the smaller 80 % of the profiles' residuals under a law (the
// profiles' models unblurred, in sharp) and the blur sigma, each read
// between the offsets tried: read at the best offset of the quarter-pixel
// grid, a residual grows as the limb falls between two offsets, and favours
// the law whose limb falls nearer one. Half (a wide blur): of the better
// half only. A wide blur is read far into the disc, where the profiles near
// a pole cross belts' edges that the model does not draw: they pulled k, and
// the radius with it (k 1.064 where a disc of radius 1000 blurred by 20
// pixels has 1.05: 0.7 px on the radius); the better half leaves most of
// them out.
double Residual(const std::vector<Profile*>& chosen, const std::vector<std::vector<double>>& sharp, double sigma,
                const Frame& f, bool half) {
  const std::vector<double> kernel = Kernel(sigma, f);
  std::vector<double> blurred, all;
  for (size_t i = 0; i < chosen.size(); ++i) {
    Blur(sharp[i], kernel, true, blurred, f.coarse > 1);
    double sse, offset, level;
    if (Match(*chosen[i], blurred, f, sse, offset, level, true)) all.push_back(sse);
  }
  if (all.size() < chosen.size() / 2 || all.empty()) return HUGE_VAL;
  std::sort(all.begin(), all.end());
  double sum = 0;
  const size_t kept = (half ? all.size() / 2 : all.size() * 4 / 5) + 1;
  for (size_t i = 0; i < kept && i < all.size(); ++i) sum += all[i];
  return sum / double(all.size());
}

// On a wide blur the finer grid and the search between its steps compare the
// better halves of the fits; not at the widest blur of the scale, which a
// coarser scale reads again (the same bound as the report's: a blur just
// short of it is this scale's to read).
bool WideBlur(double sigma, const Frame& f) { return sigma * f.unit >= kFinestBlur && !AtWidestBlur(sigma); }

// The law's parameter between the steps of the grid. On a wide blur the
// limb found moves by nearly a pixel from one step of k to the next (a
// darker limb and less blur shape the profile alike, and the limb moves out
// to make up), so k is sought in fifths of the step, each with its best blur,
// the residual read between the offsets tried (the best offset's own residual
// jumps as the offset passes from one step to the next), and the least found
// between them by a parabola.
void BetweenSteps(const std::vector<Profile*>& chosen, const Frame& f, Law& law, double& sigma) {
  constexpr int32_t kSteps = 4;
  const double dk = (law.seeliger ? 0.05 : 0.025) / 5, ds = 0.075;
  const double lo = law.seeliger ? 0 : 0.3, hi = law.seeliger ? 1 : HUGE_VAL;
  std::vector<std::vector<double>> sharp(chosen.size());
  std::array<double, 2 * kSteps + 1> score, blur;
  const Law centre = law;
  // The best blur moves with k along the valley of equal fits: each k is
  // tried about the blur its neighbour nearer the grid's best found.
  const auto at = [&](int32_t j, double around) {
    const size_t i = size_t(j + kSteps);
    const Law trial{centre.seeliger, centre.k + j * dk};
    score[i] = HUGE_VAL, blur[i] = around;
    if (trial.k < lo || trial.k > hi) return;
    for (size_t n = 0; n < chosen.size(); ++n) Sharp(*chosen[n], trial, sharp[n]);
    double r[3];
    for (int32_t m = -1; m <= 1; ++m) {
      const double ss = around + m * ds;
      r[m + 1] = ss < 0.3 || ss > kWidestBlur ? HUGE_VAL : Residual(chosen, sharp, ss, f, true);
    }
    double best = r[1], where = around;
    double x;
    if (ParabolaLeast(r[0], r[1], r[2], 1.0, x, best)) {
      where = around + x * ds;
    } else if (r[0] < best || r[2] < best) {
      where = r[0] < r[2] ? around - ds : around + ds, best = std::min(r[0], r[2]);
    }
    score[i] = best, blur[i] = std::clamp(where, 0.3, kWidestBlur);
  };
  at(0, sigma);
  for (int32_t j = 1; j <= kSteps; ++j) at(j, blur[size_t(j - 1 + kSteps)]), at(-j, blur[size_t(-j + 1 + kSteps)]);
  size_t b = 0;
  for (size_t i = 1; i < score.size(); ++i)
    if (score[i] < score[b]) b = i;
  if (!std::isfinite(score[b])) return;
  double x = 0;
  if (b > 0 && b + 1 < score.size() && std::isfinite(score[b - 1]) && std::isfinite(score[b + 1])) {
    double value;
    ParabolaLeast(score[b - 1], score[b], score[b + 1], 0.5, x, value);
  }
  law.k = centre.k + (double(b) - kSteps + x) * dk;
  sigma = blur[b];
}

// The law and the blur that match the chosen profiles best: a coarse grid
// over both laws, then a finer one around each law's best, and on a wide
// blur k between the finer grid's steps; the better of the two laws so
// refined. Local: only the finer grid around the law and blur given.
void ChooseLaw(const std::vector<Profile*>& chosen, const Frame& f, bool local, Law& law, double& sigma) {
  std::vector<std::vector<double>> sharp(chosen.size());
  bool half = false;
  const auto search = [&](bool seeliger, double k0, double k1, double dk, double s0, double s1, double ds, double& best,
                          Law& found, double& blur) {
    for (double kk = k0; kk <= k1 + 1e-9; kk += dk) {
      if (kk < (seeliger ? 0 : 0.3) || (seeliger && kk > 1)) continue;
      const Law trial{seeliger, kk};
      for (size_t i = 0; i < chosen.size(); ++i) Sharp(*chosen[i], trial, sharp[i]);
      for (double ss = s0; ss <= s1 + 1e-9; ss += ds) {
        if (ss < 0.3 || ss > kWidestBlur) continue;
        const double r = Residual(chosen, sharp, ss, f, half);
        if (r < best) best = r, found = trial, blur = ss;
      }
    }
  };
  // The finer grid around a law and blur, and its residual there.
  const auto refine = [&](Law& found, double& blur) {
    const Law coarse = found;
    const double k = coarse.k, sc = blur;
    const double dk = coarse.seeliger ? 0.05 : 0.025;
    const bool wide = WideBlur(blur, f);
    half = wide;
    double best = HUGE_VAL;
    if (!wide) {
      for (size_t i = 0; i < chosen.size(); ++i) Sharp(*chosen[i], coarse, sharp[i]);
      best = Residual(chosen, sharp, sc, f, false);
    }
    search(coarse.seeliger, k - 3 * dk, k + 3 * dk, dk, sc - 0.225, sc + 0.225, 0.075, best, found, blur);
    if (!wide) return best;
    BetweenSteps(chosen, f, found, blur);
    for (size_t i = 0; i < chosen.size(); ++i) Sharp(*chosen[i], found, sharp[i]);
    return Residual(chosen, sharp, blur, f, true);
  };
  if (local) {
    refine(law, sigma);
    return;
  }
  // Each law's best on the coarse grid is refined before the two are
  // compared: on a wide blur a darker limb and less blur shape a profile
  // alike, and the coarse grid's steps in k and blur decide which law comes
  // nearer by chance. A limb brighter than Lambert's (Minnaert's k 0.76)
  // blurred by 14 pixels on a disc of radius 400 took Lommel-Seeliger's law
  // at its darkest, which no finer grid of that law could leave: radius
  // 0.5-0.9 px small, centre up to 1.8 px off.
  Law minnaert{false, 1}, seeliger{true, 0};
  double blurM = 1.5, blurS = 1.5, bestM = HUGE_VAL, bestS = HUGE_VAL;
  half = false;
  search(false, 0.4, 1.5, 0.1, 0.4, kWidestBlur, 0.3, bestM, minnaert, blurM);
  search(true, 0, 1, 0.2, 0.4, kWidestBlur, 0.3, bestS, seeliger, blurS);
  if (std::isfinite(bestM)) bestM = refine(minnaert, blurM);
  if (std::isfinite(bestS)) bestS = refine(seeliger, blurS);
  // Residuals of a wide blur count the better half only; a law read so is
  // compared with the other on the same count.
  if (std::isfinite(bestM) && std::isfinite(bestS) && WideBlur(blurM, f) != WideBlur(blurS, f)) {
    for (size_t i = 0; i < chosen.size(); ++i) Sharp(*chosen[i], minnaert, sharp[i]);
    bestM = Residual(chosen, sharp, blurM, f, true);
    for (size_t i = 0; i < chosen.size(); ++i) Sharp(*chosen[i], seeliger, sharp[i]);
    bestS = Residual(chosen, sharp, blurS, f, true);
  }
  if (!std::isfinite(bestM) && !std::isfinite(bestS)) {
    law = Law{}, sigma = 1.5;
    return;
  }
  if (bestS < bestM)
    law = seeliger, sigma = blurS;
  else
    law = minnaert, sigma = blurM;
}

// The unsharp mask that the chosen profiles show, with the law held: a
// sharpened limb (a bright rim inside, a dark ring outside, as wavelet
// processing leaves it) matched by a blurred law alone reads the blur too
// narrow and the limb inside it. The mask is kept where it matches the
// profiles markedly better than none; the blur is sought with it, wider
// than the one the mask's steepening hid. The mask, the law and the blur
// trade against each other: the law and the blur are refined about the mask
// found, and the grid of masks is searched again about them, then finer.
void ChooseMask(const std::vector<Profile*>& chosen, Frame& f, Law& law, double& sigma) {
  std::vector<std::vector<double>> sharp(chosen.size());
  for (size_t i = 0; i < chosen.size(); ++i) Sharp(*chosen[i], law, sharp[i]);
  f.maskWidth = f.maskAmount = 0;
  const double plain = Residual(chosen, sharp, sigma, f, false);
  Frame trial = f;
  double best = plain, width = 0, amount = 0, blur = sigma;
  // The blur from..to (step apart) that matches best under mask m: its
  // residual, and the blur in `at`.
  const auto leastBlur = [&](const Frame& m, double from, double to, double step, double& at) {
    double least = HUGE_VAL;
    for (double ss = std::max(0.3, from); ss <= std::min(to, kWidestBlur) + 1e-9; ss += step) {
      const double r = Residual(chosen, sharp, ss, m, false);
      if (r < least) least = r, at = ss;
    }
    return least;
  };
  const auto blurs = [&](double w, double a, double from, double to, double step) {
    if (w <= 0 || a <= 0) return;
    trial.maskWidth = w, trial.maskAmount = a;
    double at = blur;
    const double r = leastBlur(trial, from, to, step, at);
    if (r < best) best = r, width = w, amount = a, blur = at;
  };
  const auto grid = [&](double from, double to) {
    for (double w : {1.0, 2.0, 3.5, 5.0})
      for (double a : {1.0, 2.0, 3.0, 4.0}) blurs(w, a, from, to, 0.3);
  };
  // The law and the blur refined with the best mask found.
  const auto settle = [&] {
    f.maskWidth = width, f.maskAmount = amount, sigma = blur;
    ChooseLaw(chosen, f, true, law, sigma);
    for (size_t i = 0; i < chosen.size(); ++i) Sharp(*chosen[i], law, sharp[i]);
    best = Residual(chosen, sharp, sigma, f, false), blur = sigma;
  };
  // A narrow and a moderate mask tried first: a limb neither matches
  // markedly better is taken as unsharpened, and the grid is not searched.
  blurs(1, 1, sigma, sigma + 0.9, 0.3);
  blurs(2, 2, sigma, sigma + 0.9, 0.3);
  // A mask as wide as the blur steepens the edge less, and the law's
  // darkening makes up for much of it: with the law held, neither trial
  // matched a disc so sharpened (mask 2.9 px, blur 2.6 px) better than 0.9
  // of none. A mask one and a half blurs wide is tried with the law chosen
  // again about it; on unsharpened discs (a side dimmed, red and blue apart,
  // JPEG) it matched worse than none, by 1.1-5.5 times.
  bool wideKept = false;
  if (!(best < kMaskGain * plain)) {
    Frame wide = f;
    wide.maskWidth = 1.5 * sigma, wide.maskAmount = 1.5;
    double s = sigma;
    leastBlur(wide, sigma, sigma + 1.2, 0.3, s);
    Law l = law;
    ChooseLaw(chosen, wide, true, l, s);
    std::vector<std::vector<double>> moved(chosen.size());
    for (size_t i = 0; i < chosen.size(); ++i) Sharp(*chosen[i], l, moved[i]);
    const double r = Residual(chosen, moved, s, wide, false);
    if (r < kWideMaskGain * plain) {
      best = r, width = wide.maskWidth, amount = wide.maskAmount, blur = s, law = l, sharp.swap(moved);
      wideKept = true;
    }
  }
  // The law chosen about a wide mask is refined with it like any other: left
  // alone, it would stand without its mask.
  if (!(best < kMaskGain * plain) && !wideKept) return;
  grid(sigma, sigma + 1.8);
  settle();
  grid(sigma - 0.6, sigma + 0.6);
  settle();
  const double w0 = width, a0 = amount, s0 = sigma;
  for (double w = w0 - 0.5; w <= w0 + 0.5 + 1e-9; w += 0.5)
    for (double a = a0 - 0.5; a <= a0 + 0.5 + 1e-9; a += 0.5) blurs(w, a, s0 - 0.15, s0 + 0.15, 0.15);
  settle();
}

// Means of up to every neighbouring profiles of the list (in the order of
// their parameter, step apart on the limb), each on the geometry of its
// middle profile.
std::vector<Profile> MeansAlongLimb(const std::vector<Profile*>& list, size_t every, double step) {
  std::vector<Profile> means;
  means.reserve(list.size() / every + 8);
  for (size_t i = 0; i < list.size();) {
    size_t end = i + 1;
    while (end < list.size() && end - i < every && list[end]->t - list[end - 1]->t < 1.5 * step) ++end;
    Profile mean = *list[i + (end - i) / 2];
    for (size_t j = 0; j < mean.read.size(); ++j) {
      double sum = 0;
      for (size_t m = i; m < end; ++m)
        sum += list[m]->read[j], mean.lowest[j] = std::min(mean.lowest[j], list[m]->lowest[j]);
      mean.read[j] = sum / double(end - i);
    }
    means.push_back(std::move(mean));
    i = end;
  }
  return means;
}

// Replaces the ready profiles of a round (n around the limb) by means of
// neighbouring ones, kept in `grouped`, where the limb has enough of them;
// the size of the groups (1: the profiles stay).
size_t GroupAlongLimb(std::vector<Profile*>& ready, int32_t n, std::vector<Profile>& grouped) {
  const size_t group = std::clamp<size_t>(ready.size() / kMatchedGroups, 1, kLargestGroup);
  if (group > 1) {
    grouped = MeansAlongLimb(ready, group, 2 * std::numbers::pi / n);
    ready.clear();
    for (Profile& g : grouped) ready.push_back(&g);
  }
  return group;
}

// The sky below the black level: the level, one for the picture, under
// which the chosen profiles match the law and blur given best. Left free in
// each profile, the sky and the limb's offset trade against each other on
// what remains above the cut: a limb cut at a sixth of the disc's brightness
// read 1-16 px inside, the dim side of a disc further than the bright one.
// AtBlack: the best lay at the black level, where the residual still fell.
// On JPEGs of skies cut to black (with one side dimmed, sharpened, red and
// blue apart) the specks a level or two above black that JPEG leaves in the
// sky, counted as the picture's level, held it at black itself on 21 of 70
// discs: 17 of them read the semi-axis 0.7-5.6 px small or the centre
// 0.5-3.1 px off, where the truth lay thousands of levels below black. A sky
// at the deepest end is no such sign: a real picture turned a quarter or
// binned 2 x 2 read its sky there and its limb within 0.4 px of the picture
// as it is.
double SkyBelowCut(const std::vector<Profile*>& chosen, const Frame& f, const Law& law, double sigma, bool& atBlack) {
  std::vector<std::vector<double>> sharp(chosen.size());
  for (size_t i = 0; i < chosen.size(); ++i) Sharp(*chosen[i], law, sharp[i]);
  std::vector<double> tops;
  for (const Profile* p : chosen) tops.push_back(*std::max_element(p->read.begin(), p->read.end()));
  std::nth_element(tops.begin(), tops.begin() + tops.size() / 2, tops.end());
  const double span = tops[tops.size() / 2] - f.black;
  Frame trial = f;
  const auto residual = [&](double sky) {
    trial.sky = sky;
    return Residual(chosen, sharp, sigma, trial, false);
  };
  // Golden sections between the black level and far below it.
  constexpr double kGolden = 0.6180339887498949;
  const double deepest = f.black - span;
  double lo = deepest, hi = f.black;
  double x1 = hi - kGolden * (hi - lo), x2 = lo + kGolden * (hi - lo), r1 = residual(x1), r2 = residual(x2);
  for (int i = 0; i < 20; ++i) {
    if (r1 <= r2)
      hi = x2, x2 = x1, r2 = r1, x1 = hi - kGolden * (hi - lo), r1 = residual(x1);
    else
      lo = x1, x1 = x2, r1 = r2, x2 = lo + kGolden * (hi - lo), r2 = residual(x2);
  }
  atBlack = hi == f.black;
  return r1 <= r2 ? x1 : x2;
}

// The sharpening mask above a sky cut to black, with the law and the blur
// refined about it. The mask's dark ring outside the limb lies below the
// cut, but its bright rim inside remains: left out of the model, the rim
// drew the law and the sky (and with them the radius, 0.5-1.6 px small on
// sharpened discs) towards a steeper edge. Not taken:
// - at the widest blur of the scale, before or after: there the mask and the
//   blur trade without bound, and a picture whose blur the coarser scale
//   reads (a real, wavelet-sharpened one) was refused as explained by no
//   law;
// - narrower than the match's length: such a mask steepened a blur chosen
//   near none on unsharpened cut skies (semi-axis +0.3 -> +0.7 px), where
//   the ones sharpening leaves were 2-5 lengths wide;
// - where it takes away more than nine tenths of the residual: on sharpened
//   discs it took away a seventh to three fifths, on a real wavelet-sharpened
//   picture three quarters; a mask that took away 98 % fitted a limb whose
//   match otherwise ran out of reach, 2.7 px too large, instead of refusing
//   it.
void MaskAboveCut(const std::vector<Profile*>& chosen, Frame& f, Law& law, double& sigma) {
  constexpr double kMaskAtMost = 0.1;
  const Law heldLaw = law;
  const double heldSigma = sigma;
  f.maskWidth = f.maskAmount = 0;
  if (AtWidestBlur(sigma)) return;
  std::vector<std::vector<double>> sharp(chosen.size());
  for (size_t i = 0; i < chosen.size(); ++i) Sharp(*chosen[i], law, sharp[i]);
  const double plain = Residual(chosen, sharp, sigma, f, false);
  ChooseMask(chosen, f, law, sigma);
  if (f.maskWidth < 1 - 1e-9 || AtWidestBlur(sigma)) {
    law = heldLaw, sigma = heldSigma, f.maskWidth = f.maskAmount = 0;
    return;
  }
  for (size_t i = 0; i < chosen.size(); ++i) Sharp(*chosen[i], law, sharp[i]);
  if (Residual(chosen, sharp, sigma, f, false) < kMaskAtMost * plain)
    law = heldLaw, sigma = heldSigma, f.maskWidth = f.maskAmount = 0;
}

// Above a cut sky, the smoothing the picture took after the cut, with the
// law, the blur and the sky chosen again under each width tried. An
// enlargement's interpolation spreads the limb's fall to black over a few
// pixels, which a model clipped at black last cannot draw: it took a wide
// blur and a sky almost a disc's brightness deep, and placed no limb within
// the offsets' reach. The widths are compared with the same model clipped
// and not smoothed, matched alike; one is kept only where it matches better
// than that by more than kSmoothGain: a picture cut and not smoothed after
// keeps the model of the clip alone, as it was.
void ChooseSmoothing(const std::vector<Profile*>& chosen, Frame& f, Law& law, double& sigma) {
  std::vector<std::vector<double>> sharp(chosen.size());
  // The same model without the smoothing (the clip inside the model, a
  // kernel of one sample), matched as the smoothed ones are.
  constexpr double kNone = 1e-9;
  double plain = HUGE_VAL, best = HUGE_VAL;
  Frame found = f;
  Law foundLaw = law;
  double foundSigma = sigma;
  for (double width : {kNone, 0.5, 0.8, 1.2}) {
    Frame trial = f;
    SetSmoothing(trial, width);
    trial.sky = std::numeric_limits<double>::quiet_NaN();
    Law l = law;
    double s = sigma;
    ChooseLaw(chosen, trial, false, l, s);
    for (int turn = 0; turn < 3; ++turn) {
      trial.sky = SkyBelowCut(chosen, trial, l, s, trial.skyAtBlack);
      ChooseLaw(chosen, trial, true, l, s);
    }
    for (size_t i = 0; i < chosen.size(); ++i) Sharp(*chosen[i], l, sharp[i]);
    const double r = Residual(chosen, sharp, s, trial, false);
    if (width == kNone) plain = r;
    // The enlargement smoothed the whole picture, the blur too: a smoothing
    // wider than the blur chosen with it stands in for the blur (a sharpened
    // real picture, not enlarged, took a smoothing of 0.8 px with the
    // narrowest blur, and its radius 0.8 px small).
    if (width > kNone && s < width) continue;
    if (r < best) best = r, found = trial, foundLaw = l, foundSigma = s;
  }
  if (found.smooth > kNone && best < kSmoothGain * plain) f = found, law = foundLaw, sigma = foundSigma;
}

// The means of neighbouring ready profiles (n around the limb) on which the
// law is chosen, in frame f on the outline e (q its axis ratio).
std::vector<Profile> LawMeans(const std::vector<Profile*>& ready, const double L[3], const EllipseT& e, double q,
                              const Frame& f, int32_t n) {
  // Belts crossing a profile change its shape as a law would: the law is
  // chosen on the profiles that run inwards within one zone, near the poles
  // and at the ends of the equator.
  // Profiles read a fifth of the radius in from the limb (above a cut sky)
  // cross the belts beyond 40 degrees of latitude unless they start nearer
  // the pole.
  const double polar = std::isfinite(f.black) ? kDeepPolarLimb : kPolarLimb;
  std::vector<Profile*> plain;
  for (Profile* p : ready) {
    const double h = std::fabs(std::sin(p->t));
    if (h > polar || h < kEquatorLimb) plain.push_back(p);
  }
  if (int32_t(plain.size()) < kLeastProfiles) plain = ready;
  // Noise that a profile's own offset and level can follow favours a darker
  // limb with less blur, which puts the limb too far out (by a pixel on a
  // noisy 8-bit picture): the law is chosen on the means of neighbouring
  // profiles along the limb, whose shapes are alike.
  // Profiles read deep above a cut sky on a large disc (100 px and more) are
  // long: they are averaged in groups twice as large, the same profiles in
  // half as many matches.
  const bool halve = std::isfinite(f.black) && f.inside >= 100 * f.unit;
  const size_t every = std::max<size_t>(1, plain.size() / (halve ? kChoiceProfiles / 2 : kChoiceProfiles));
  std::vector<Profile> means = MeansAlongLimb(plain, every, 2 * std::numbers::pi / n);
  for (Profile& m : means) Geometry(L, e, q, f, m);
  return means;
}

// Chooses the law and the blur (and above a cut sky the sky) on the ready
// profiles of a round (n around the limb); local: near the law and blur
// given. Above a cut sky the sharpening mask is sought only with seekMask.
void ChooseOnMeans(const std::vector<Profile*>& ready, const double L[3], const EllipseT& e, double q, Frame& f,
                   int32_t n, bool local, Law& law, double& sigma, bool seekMask) {
  std::vector<Profile> means = LawMeans(ready, L, e, q, f, n);
  std::vector<Profile*> choice;
  for (Profile& m : means) choice.push_back(&m);
  // Once the outline is close, its profiles change little from one round to
  // the next, and so does the law that matches them best.
  if (!std::isfinite(f.black)) {
    if (!local) f.maskWidth = f.maskAmount = 0;
    SetSmoothing(f, 0);
    ChooseLaw(choice, f, local, law, sigma);
    if (!local) ChooseMask(choice, f, law, sigma);
    return;
  }
  // A cut sky: the law and the sky each chosen with the other held. They are
  // first chosen with the mask the last outline found (chosen as if
  // unsharpened, the rim inside the limb drew the sky deep before the mask
  // was sought: a sharpened disc of radius 250 read 1.7 px small).
  if (!std::isfinite(f.sky)) ChooseLaw(choice, f, false, law, sigma);
  f.sky = SkyBelowCut(choice, f, law, sigma, f.skyAtBlack);
  if (seekMask)
    MaskAboveCut(choice, f, law, sigma);
  else
    f.maskWidth = f.maskAmount = 0;
  ChooseLaw(choice, f, local, law, sigma);
  // Held in turn, each moves the other along a valley of equal matches.
  for (int turn = 0; turn < 3; ++turn) {
    f.sky = SkyBelowCut(choice, f, law, sigma, f.skyAtBlack);
    ChooseLaw(choice, f, true, law, sigma);
  }
  if (f.seekSmoothing) ChooseSmoothing(choice, f, law, sigma);
}

// How firmly each matched profile holds its offset: its level squared over
// its match's residual, which the noise and whatever the law does not draw
// (a belt, a spot or an oval at the limb) widen. The residual is held to at
// least a quarter of the median, and no profile counts more than four times
// the median one nor less than a tenth of it: unbounded, a few profiles of a
// large 8-bit disc at a phase of 11 degrees outweighed the rest and turned
// it by 11 degrees. Without noise, where most profiles match exactly, all
// count alike. Balanced: opposite arcs (of twelve) count alike, each as the
// less firm of the two; within an arc the firmer profiles count more. Empty
// where no profile is matched.
std::vector<double> Firmness(const std::vector<const Profile*>& matched, bool balanced) {
  std::vector<double> residuals, weights;
  for (const Profile* p : matched) residuals.push_back(p->sse);
  if (residuals.empty()) return weights;
  std::nth_element(residuals.begin(), residuals.begin() + residuals.size() / 2, residuals.end());
  const double leastResidual = 0.25 * residuals[residuals.size() / 2];
  for (const Profile* p : matched)
    weights.push_back(leastResidual > 0 ? p->level * p->level / std::max(leastResidual, p->sse) : 1);
  std::vector<double> sorted = weights;
  std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
  const double typical = sorted[sorted.size() / 2];
  for (double& w : weights) w = std::clamp(w, 0.1 * typical, 4 * typical);
  if (!balanced) return weights;
  constexpr int kArcs = 12;
  std::array<double, kArcs> sum{};
  std::array<int, kArcs> count{};
  const auto arcOf = [](const Profile* p) {
    return std::clamp(int(p->t / (2 * std::numbers::pi) * kArcs), 0, kArcs - 1);
  };
  for (size_t i = 0; i < matched.size(); ++i) sum[size_t(arcOf(matched[i]))] += weights[i];
  for (const Profile* p : matched) ++count[size_t(arcOf(p))];
  std::array<double, kArcs> scale{};
  for (int a = 0; a < kArcs; ++a) {
    const int b = (a + kArcs / 2) % kArcs;
    if (count[size_t(a)] == 0 || count[size_t(b)] == 0) {
      scale[size_t(a)] = 1;
      continue;
    }
    const double here = sum[size_t(a)] / count[size_t(a)], there = sum[size_t(b)] / count[size_t(b)];
    scale[size_t(a)] = std::min(here, there) / here;
  }
  for (size_t i = 0; i < matched.size(); ++i) weights[i] *= scale[size_t(arcOf(matched[i]))];
  return weights;
}

bool Step(std::vector<Profile>& profiles, bool balanced, double& dx, double& dy, double& da, int& used,
          const EllipseT* polarFree = nullptr, double* db = nullptr);

// How much brighter one side of the disc is than the other beyond what the
// law draws: the first harmonic around the limb of the picture's ratio to
// the model (blurred, in models) over the innermost quarter of each matched
// profile, as a share of the mean ratio. The model is read at the profile's
// own offset: an outline a few pixels off centre reads one side brighter
// than the other where the limb darkens steeply (0.18 on an evenly lit disc
// of radius 250, 0.09 at the offsets). HUGE_VAL where it cannot be read.
double SideRamp(const std::vector<Profile*>& ready, const std::vector<std::vector<double>>& models,
                const std::vector<Profile>& matched, const Frame& f) {
  TClassLeastSquareFit fit(3);
  int32_t rows = 0;
  const int32_t inner = std::max<int32_t>(1, f.reads / 4);
  for (size_t i = 0; i < ready.size(); ++i) {
    const Profile& p = *ready[i];
    if (!matched[i].matched) continue;
    const int32_t shift = int32_t(std::lround(matched[i].offset / (kFine * f.unit)));
    double sum = 0;
    int32_t count = 0;
    for (int32_t j = 0; j < inner; ++j) {
      const int32_t at = f.firstRead + j * f.perRead - shift;
      if (at < 0 || at >= int32_t(models[i].size())) continue;
      const double m = models[i][size_t(at)];
      if (m > 0) sum += (p.read[size_t(j)] - f.sky) / m, ++count;
    }
    if (count == 0) continue;
    const std::array<double, 4> row{1, p.nx, p.ny, sum / count};
    fit.AddValue(std::span<const double>(row.data(), row.size())), ++rows;
  }
  std::vector<double> x;
  if (rows < kLeastProfiles || !fit.GetResult(x) || !(x[0] > 0)) return HUGE_VAL;
  return std::hypot(x[1], x[2]) / x[0];
}

// The sky below the black level under which the profiles' offsets agree best
// on one outline, or NaN where that does not tell the sky better than the
// residual did. The residual hardly tells it: a lower sky with the limb
// further out matches what remains above the cut nearly as well (on a disc
// of radius 250 cut at 17 %, skies from -9,000 to -17,000 alike, and the one
// it chose, -5,770, read the semi-axis 3 px small). The sky moves the
// offsets by how far down its fall each profile meets the cut, which differs
// between bright and dim stretches of the limb (the equator's zone and the
// belts, the lit side and the terminator's): under a wrong sky the offsets
// no longer lie on one outline. The law and the blur are held; at the widest
// blur, which explains no limb above a cut, nothing is read.
// The ready profiles matched under skies other than the frame's, the law and
// the blur held. The models do not depend on the sky: drawn once, matched
// under each sky tried, on copies that hold only the geometry the steps read.
class SkyTrials {
 public:
  SkyTrials(const std::vector<Profile*>& ready, const Frame& f, const Law& law, double sigma)
      : models(ready.size()), copies(ready.size()), mReady(ready), mTrial(f), mPeaks(ready.size(), 0) {
    const std::vector<double> kernel = Kernel(sigma, f);
    std::vector<double> sharp;
    for (size_t i = 0; i < ready.size(); ++i) {
      Sharp(*ready[i], law, sharp);
      Blur(sharp, kernel, false, models[i]);
      for (double v : models[i]) mPeaks[i] = std::max(mPeaks[i], v);
      const Profile& p = *ready[i];
      Profile& c = copies[i];
      c.t = p.t, c.nx = p.nx, c.ny = p.ny, c.ax = p.ax, c.ay = p.ay;
    }
  }

  // The copies matched under `sky` and the centre and radius step they ask
  // for; false where the step fails.
  bool StepUnder(double sky, double& dx, double& dy, double& da) {
    mTrial.sky = sky;
    for (size_t i = 0; i < mReady.size(); ++i) {
      Profile& c = copies[i];
      c.matched = Match(*mReady[i], models[i], mTrial, c.sse, c.offset, c.level);
      c.level *= mPeaks[i];
    }
    int used;
    return Step(copies, false, dx, dy, da, used);
  }

  std::vector<std::vector<double>> models;
  std::vector<Profile> copies;  // as matched under the last sky tried

 private:
  const std::vector<Profile*>& mReady;
  Frame mTrial;
  std::vector<double> mPeaks;
};

double SkyOfLeastSpread(const std::vector<Profile*>& ready, const Frame& f, const Law& law, double sigma) {
  const double none = std::numeric_limits<double>::quiet_NaN();
  if (AtWidestBlur(sigma) || !(f.sky < f.black)) return none;
  SkyTrials trials(ready, f, law, sigma);
  const std::vector<Profile>& copies = trials.copies;
  const auto spreadAt = [&](double sky, double& spread) {
    double dx, dy, da;
    if (!trials.StepUnder(sky, dx, dy, da)) return false;
    double n = 0, sum = 0;
    for (const Profile& c : copies) {
      if (!c.matched) continue;
      const double r = c.offset - (c.nx * dx + c.ny * dy + (c.ax * c.nx + c.ay * c.ny) * da);
      n += 1, sum += r * r;
    }
    if (!(n > 0)) return false;
    spread = std::sqrt(sum / n);
    return true;
  };
  double here;
  if (!spreadAt(f.sky, here)) return none;
  if (!(SideRamp(ready, trials.models, copies, f) < kLeastSideRamp)) return none;
  const double depth = f.black - f.sky;
  double least = HUGE_VAL, sky = none;
  for (int32_t i = 0; i <= kSpreadSkies; ++i) {
    const double trialSky =
        f.black - depth * (kSpreadSkyNearest + (kSpreadSkyFurthest - kSpreadSkyNearest) * i / kSpreadSkies);
    double spread;
    if (spreadAt(trialSky, spread) && spread < least) least = spread, sky = trialSky;
  }
  return least <= kSpreadGain * here && least <= kReadableSpread * f.unit ? sky : none;
}

// The misfit (pixels) beyond which a profile's offset disagrees with a
// solution: three robust standard deviations of the misfits, at least 0.3 px.
double DisagreesBeyond(std::vector<double> misfits) {
  std::nth_element(misfits.begin(), misfits.begin() + misfits.size() / 2, misfits.end());
  return std::max(0.3, 3 * 1.4826 * misfits[misfits.size() / 2]);
}

// The share of the matched profiles whose limb lies at the end of the
// offsets tried from the outline given, under the law, the blur and the sky
// the fit chose: for those the law places no limb within their reach. The
// centre's step keeps them out as disagreeing, and the outline rests on the
// rest, which above a cut sky can be a limb the sky and the radius traded
// for one another.
double ShareAtReach(const std::vector<Profile*>& ready, const Frame& f, const Law& law, double sigma) {
  const std::vector<double> kernel = Kernel(sigma, f);
  const double reach = f.shifts * kFine * f.unit - 1e-6;
  std::vector<double> sharp, model;
  int32_t matched = 0, at = 0;
  for (const Profile* p : ready) {
    Sharp(*p, law, sharp);
    Blur(sharp, kernel, false, model);
    double sse, offset, level;
    if (!Match(*p, model, f, sse, offset, level)) continue;
    ++matched, at += std::fabs(offset) >= reach;
  }
  return matched > 0 ? double(at) / matched : 1;
}

// The centre and radius step from the profiles' offsets, least squares
// without the profiles that disagree; false with too few. Each profile
// counts by its firmness, as in the turn: counted alike, the faint and
// noisy ones moved the limb as much as the clear ones, and the angle of
// nights of eight pictures (radius 220, 8 bits) spread over up to 0.120
// degrees (0.099 weighed).
//
// With polarFree (the outline the profiles were read on), the polar radius
// moves freely beside them and the step keeps the equatorial radius: on a
// limb rounder than the outline the equatorial and the polar arcs ask for
// radii that differ by more than the offsets reach, and which of them the
// step followed depended on where the outline started (a real picture read
// 123.5 px as it is and 128.4 px enlarged three times, a round disc drawn
// of radius 220 read 232.5).
bool Step(std::vector<Profile>& profiles, bool balanced, double& dx, double& dy, double& da, int& used,
          const EllipseT* polarFree, double* db) {
  std::vector<const Profile*> use;
  for (const Profile& p : profiles)
    if (p.matched) use.push_back(&p);
  std::vector<double> weights = Firmness(use, balanced);
  const int k = polarFree ? 4 : 3;
  const double pc = polarFree ? std::cos(polarFree->mPhiRad) : 0, ps = polarFree ? std::sin(polarFree->mPhiRad) : 0;
  const auto rowOf = [&](const Profile* p, double row[4]) {
    row[0] = p->nx, row[1] = p->ny, row[2] = p->ax * p->nx + p->ay * p->ny, row[3] = 0;
    if (polarFree) {
      // The limb point's change per pixel of polar radius alone.
      const double st = std::sin(p->t);
      row[3] = -st * ps * p->nx + st * pc * polarFree->mAspekt * p->ny;
    }
  };
  double sol[4] = {};
  for (int pass = 0; pass < 2; ++pass) {
    if (int32_t(use.size()) < kLeastProfiles) return false;
    double M[4][4] = {}, v[4] = {};
    for (size_t n = 0; n < use.size(); ++n) {
      double row[4];
      rowOf(use[n], row);
      for (int i = 0; i < k; ++i) {
        v[i] += weights[n] * row[i] * use[n]->offset;
        for (int j = 0; j < k; ++j) M[i][j] += weights[n] * row[i] * row[j];
      }
    }
    if (k == 3) {
      // Cramer's rule on the 3 x 3 normal equations.
      double M3[3][3];
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) M3[i][j] = M[i][j];
      const auto det3 = [](const double A[3][3]) {
        return A[0][0] * (A[1][1] * A[2][2] - A[1][2] * A[2][1]) - A[0][1] * (A[1][0] * A[2][2] - A[1][2] * A[2][0]) +
               A[0][2] * (A[1][0] * A[2][1] - A[1][1] * A[2][0]);
      };
      const double d = det3(M3);
      if (!(std::fabs(d) > 1e-12)) return false;
      for (int c = 0; c < 3; ++c) {
        double A[3][3];
        for (int i = 0; i < 3; ++i)
          for (int j = 0; j < 3; ++j) A[i][j] = j == c ? v[i] : M3[i][j];
        sol[c] = det3(A) / d;
      }
    } else {
      // Gaussian elimination with partial pivoting on the 4 x 4 ones.
      for (int c = 0; c < 4; ++c) {
        int pivot = c;
        for (int i = c + 1; i < 4; ++i)
          if (std::fabs(M[i][c]) > std::fabs(M[pivot][c])) pivot = i;
        if (!(std::fabs(M[pivot][c]) > 1e-12)) return false;
        std::swap(M[c], M[pivot]), std::swap(v[c], v[pivot]);
        for (int i = c + 1; i < 4; ++i) {
          const double f = M[i][c] / M[c][c];
          for (int j = c; j < 4; ++j) M[i][j] -= f * M[c][j];
          v[i] -= f * v[c];
        }
      }
      for (int c = 3; c >= 0; --c) {
        double x = v[c];
        for (int j = c + 1; j < 4; ++j) x -= M[c][j] * sol[j];
        sol[c] = x / M[c][c];
      }
    }
    dx = sol[0], dy = sol[1], da = sol[2];
    if (db) *db = sol[3];
    if (pass == 1) break;
    std::vector<double> r;
    for (const Profile* p : use) {
      double row[4];
      rowOf(p, row);
      double model = 0;
      for (int i = 0; i < k; ++i) model += row[i] * sol[i];
      r.push_back(std::fabs(p->offset - model));
    }
    const double limit = DisagreesBeyond(r);
    std::vector<const Profile*> kept;
    std::vector<double> keptWeights;
    for (size_t i = 0; i < use.size(); ++i)
      if (r[i] <= limit) kept.push_back(use[i]), keptWeights.push_back(weights[i]);
    use.swap(kept), weights.swap(keptWeights);
  }
  used = int(use.size());
  return true;
}

// The turn of the outline about its centre (radians) that the profiles'
// offsets ask for beside a move of the centre and a change of the radius:
// a flattened limb turned moves out on two opposite quarters and in on the
// other two, by up to the difference of its radii per radian. Each profile
// counts by its firmness: counted alike, profiles that cross a belt, a spot
// or an oval at the limb turned the outline by up to 0.09 degrees on a disc
// of radius 220 whose other pictures through the night read within 0.05.
// The turn's standard error comes from leaving out one of twelve arcs of the
// limb in turn: neighbouring profiles share the blur, the noise and any
// cloud feature at the limb, so their errors are not independent, and the
// spread between the arcs shows it. False with too few
// profiles.
//
// A limb holds a direction only as far as it shows a flattening: the turn
// reads the offsets' quarter waves against the outline's difference of
// radii, and a limb rounder than the outline (a processed picture's limb
// cut away) answers with noise that the arcs may share. The same offsets
// with the polar radius free give the share of the outline's difference of
// radii that the limb shows, and its error from the arcs.
struct LimbTurnFit {
  double turn = 0, sigma = -1;
  double flattening = 1, flatteningSigma = -1;  // the share of the outline's a - b the limb shows
};

bool LimbTurn(const std::vector<Profile>& profiles, const EllipseT& e, bool balanced, LimbTurnFit& out) {
  struct Row {
    double c[5], offset;
    int arc;
    double weight;
  };
  constexpr int kArcs = 12;
  const double c = std::cos(e.mPhiRad), s = std::sin(e.mPhiRad);
  std::vector<const Profile*> matched;
  for (const Profile& p : profiles)
    if (p.matched) matched.push_back(&p);
  const std::vector<double> weights = Firmness(matched, balanced);
  if (weights.empty()) return false;
  std::vector<Row> rows;
  for (size_t n = 0; n < matched.size(); ++n) {
    const Profile& p = *matched[n];
    const double lx = e.mA * std::cos(p.t), ly = e.mB * std::sin(p.t);
    const double tx = -lx * s - ly * c, ty = (lx * c - ly * s) * e.mAspekt;
    // The limb point's change per pixel of polar radius alone.
    const double st = std::sin(p.t), bx = -st * s, by = st * c * e.mAspekt;
    const int arc = std::clamp(int(p.t / (2 * std::numbers::pi) * kArcs), 0, kArcs - 1);
    rows.push_back({{p.nx, p.ny, p.ax * p.nx + p.ay * p.ny, tx * p.nx + ty * p.ny, bx * p.nx + by * p.ny},
                    p.offset,
                    arc,
                    weights[n]});
  }
  // Four unknowns (centre, radius, turn), or five with the polar radius.
  const auto solve = [&rows](int without, int unknowns, double sol[5]) {
    TClassLeastSquareFit fit(unknowns);
    int n = 0;
    for (const Row& r : rows)
      if (r.arc != without) {
        const double sw = std::sqrt(r.weight);
        std::array<double, 6> v{};
        for (int i = 0; i < unknowns; ++i) v[size_t(i)] = sw * r.c[i];
        v[size_t(unknowns)] = sw * r.offset;
        fit.AddValue(std::span<const double>(v.data(), size_t(unknowns) + 1)), ++n;
      }
    std::vector<double> x;
    if (n < kLeastProfiles || !fit.GetResult(x)) return false;
    for (int i = 0; i < unknowns; ++i) sol[i] = x[size_t(i)];
    return true;
  };
  double sol[5];
  if (!solve(-1, 4, sol)) return false;
  // Without the profiles that disagree, as the centre's step leaves them out.
  std::vector<double> r;
  for (const Row& row : rows)
    r.push_back(std::fabs(row.offset - row.c[0] * sol[0] - row.c[1] * sol[1] - row.c[2] * sol[2] - row.c[3] * sol[3]));
  const double limit = DisagreesBeyond(r);
  std::vector<Row> kept;
  for (size_t i = 0; i < rows.size(); ++i)
    if (r[i] <= limit) kept.push_back(rows[i]);
  rows.swap(kept);
  if (!solve(-1, 4, sol)) return false;
  const double turn = sol[3];
  const double difference = e.mA - e.mB;
  double sum = 0, sum2 = 0, flat = 0, flat2 = 0;
  int arcs = 0, flatArcs = 0;
  for (int a = 0; a < kArcs; ++a) {
    double part[5];
    if (!solve(a, 4, part)) return false;
    sum += part[3], sum2 += part[3] * part[3], ++arcs;
    if (difference > 0 && solve(a, 5, part)) {
      const double share = (difference - part[4]) / difference;
      flat += share, flat2 += share * share, ++flatArcs;
    }
  }
  const double mean = sum / arcs;
  out.turn = turn;
  out.sigma = std::sqrt(std::max(0.0, (sum2 / arcs - mean * mean) * (arcs - 1)));
  double whole[5];
  if (difference > 0 && flatArcs == kArcs && solve(-1, 5, whole)) {
    const double m = flat / flatArcs;
    out.flattening = (difference - whole[4]) / difference;
    out.flatteningSigma = std::sqrt(std::max(0.0, (flat2 / flatArcs - m * m) * (flatArcs - 1)));
  }
  return std::isfinite(out.turn) && std::isfinite(out.sigma);
}

}  // namespace

namespace {

// The level to which processing cut the sky, where it did: the least level
// of the pixels the profiles read, within a hundredth of the full range of
// black, where more than a tenth of their samples mix a pixel at it. A sky
// that noise spreads has few pixels at its least level, and a sky above
// black is no cut.
double BlackLevel(const std::vector<Profile*>& ready) {
  constexpr double kBlackAtMost = 0.01 * 65535, kCutShare = 0.1;
  double least = HUGE_VAL;
  size_t count = 0, at = 0;
  for (const Profile* p : ready)
    for (double o : p->lowest) least = std::min(least, o);
  for (const Profile* p : ready)
    for (double o : p->lowest) at += o <= least, ++count;
  return count > 0 && least <= kBlackAtMost && double(at) > kCutShare * double(count) ? least : -HUGE_VAL;
}

// Whether the sky beyond the limb lies at the black level: most profiles
// that reach black stay at it to their outer end. A sharpening's dark ring
// outside the limb reaches black (an 8-bit sky a few levels above it) only
// in the ring, and the sky beyond it stands above: read as a cut sky, one
// sky below black for the whole picture held the model's sky 10 levels under
// the picture's.
bool SkyAtBlack(const std::vector<Profile*>& ready, double black) {
  size_t reach = 0, stay = 0;
  for (const Profile* p : ready) {
    if (std::none_of(p->lowest.begin(), p->lowest.end(), [black](double o) { return o <= black; })) continue;
    ++reach, stay += p->lowest.back() <= black;
  }
  return 2 * stay > reach;
}

// The pixels the profiles read inside a limb of that polar radius at the
// scale. A blur of 3 pixels spans most of 6 pixels read inside the limb, and
// blur and darkening then look alike: small discs are read at least 12
// pixels inside, or 15 % of their polar radius when that is less.
double DepthRead(double polarRadius, double unit) {
  return unit * std::clamp(std::round(0.06 * polarRadius), std::clamp(std::round(0.15 * polarRadius), 6.0, 12.0), 16.0);
}

// Above a cut sky, a limb darker than the law and an offset inwards look
// alike near the limb: the law and the sky are chosen on profiles read
// further in, where the law's curve shows (a fifth of the polar radius), in
// this frame for the limb's frame f on the outline e.
Frame DeepFrame(const Frame& f, const EllipseT& e) {
  const double unit = f.unit;
  Frame deep = f;
  deep.inside = std::max(f.inside, std::min(200.0, std::round(0.2 * e.mB / unit) * unit));
  deep.perRead = kDeepPerRead, deep.coarse = kDeepCoarse;
  deep.reads = int32_t(std::lround((deep.inside / unit + kOutside) / (deep.perRead * kFine))) + 1;
  // Offsets that reach as far beyond the cut as the law falls below it
  // (3 % of the polar radius: a sixth of the disc's brightness on a limb
  // darker than Lambert's): pressed against a shorter reach, the matches
  // chose a law that held the limb near the cut, 5-13 px inside on discs
  // of radius 560-750.
  deep.shifts = std::max(kShifts, int32_t(std::ceil(0.03 * e.mB / (kFine * unit))));
  deep.firstRead = kMargin + deep.shifts;
  deep.fine = deep.firstRead + (deep.reads - 1) * deep.perRead + deep.shifts + kMargin + 1;
  return deep;
}

// The profiles of frame f on the outline e (q its axis ratio), n around the
// limb, read from the picture; those that lie in it in `ready`.
void ReadProfiles(const ImageT& image, ChannelT channel, const EllipseT& e, double q, const Frame& f, int32_t n,
                  std::vector<Profile>& profiles, std::vector<Profile*>& ready) {
  profiles.assign(static_cast<size_t>(n), Profile{});
  ready.clear();
  for (int32_t i = 0; i < n; ++i) {
    profiles[size_t(i)].t = 2 * std::numbers::pi * i / n;
    if (Prepare(image, channel, e, q, f, profiles[size_t(i)])) ready.push_back(&profiles[size_t(i)]);
  }
}

// Above a cut sky, the law, blur and sky under which the limb is matched,
// held through the rounds instead of chosen on the deep profiles.
struct LimbHold {
  Law law;
  double sigma = 0;  // in units of the match's length
  double sky = std::numeric_limits<double>::quiet_NaN();
  bool skyAtBlack = false;
  double maskWidth = 0, maskAmount = 0, smooth = 0;
};

// Whether the limb's own profiles, at the outline found above a cut sky,
// read a blur markedly wider than the one chosen on the deep profiles: the
// law held and the sky found anew for each blur tried, the best such blur
// matches them markedly better than the chosen one does, under the fit's
// own sky (`matched`, their residual under it; `sharp`, their unblurred
// models under the law) or the one found for it alike. The law, blur and sky
// it matched with in `hold`.
bool WiderOnTheLimb(const std::vector<Profile*>& ready, const std::vector<std::vector<double>>& sharp, const Frame& f,
                    const Law& law, double sigma, double matched, LimbHold& hold) {
  if (!(std::isfinite(f.black) && std::isfinite(f.sky))) return false;
  Frame trial = f;
  bool atBlack = false;
  const auto underOwnSky = [&](double s) {
    trial.sky = SkyBelowCut(ready, trial, law, s, atBlack);
    return Residual(ready, sharp, s, trial, false);
  };
  const double here = std::min(matched, underOwnSky(sigma));
  double best = HUGE_VAL;
  const double from = std::max(kLimbBlurWider * sigma, sigma + kLimbBlurMore);
  for (double s = kLimbBlurFrom; s <= kLimbBlurTo + 1e-9; s += kLimbBlurStep) {
    if (s < from) continue;
    const double r = underOwnSky(s);
    if (r < best) best = r, hold = LimbHold{law, s, trial.sky, atBlack, f.maskWidth, f.maskAmount, f.smooth};
  }
  return best < kLimbBlurGain * here;
}

// Whether the disc whose ready profiles (in frame f, above a cut sky) are
// matched under the law, the blur and f's sky shows no side brighter than
// the other by kLeastSideRamp or more.
bool EvenlyLit(const std::vector<Profile*>& ready, const Frame& f, const Law& law, double sigma) {
  SkyTrials trials(ready, f, law, sigma);
  double dx, dy, da;
  return trials.StepUnder(f.sky, dx, dy, da) && SideRamp(ready, trials.models, trials.copies, f) < kLeastSideRamp;
}

// Whether the limb's own profiles, at the outline found above a cut sky with
// no mask chosen, read a sharpening mask, the law, the blur and the mask
// sought together (a walk of halving steps from the chosen law and blur and
// from two sharpened starts, on at most kChoiceProfiles of the profiles),
// where the disc is lit evenly enough. The shape found, with the sky found
// for it on every profile, in `hold`.
bool SharpenedOnTheLimb(const std::vector<Profile*>& ready, const Frame& f, const Law& law, double sigma,
                        LimbHold& hold) {
  if (!(std::isfinite(f.black) && std::isfinite(f.sky)) || f.maskWidth > 0 || !EvenlyLit(ready, f, law, sigma))
    return false;
  struct Shape {
    double k, sigma, width, amount;
  };
  std::vector<Profile*> some;
  const size_t every = std::max<size_t>(1, ready.size() / kChoiceProfiles);
  for (size_t i = 0; i < ready.size(); i += every) some.push_back(ready[i]);
  Frame trial = f;
  bool atBlack = false;
  std::vector<std::vector<double>> sharp;
  // The residual of a shape on the profiles given, under the sky found for it.
  const auto residual = [&](const Shape& shape, const std::vector<Profile*>& on) {
    const Law l{law.seeliger, shape.k};
    sharp.resize(on.size());
    for (size_t i = 0; i < on.size(); ++i) Sharp(*on[i], l, sharp[i]);
    trial.maskWidth = shape.width, trial.maskAmount = shape.width > 0 ? shape.amount : 0;
    trial.sky = SkyBelowCut(on, trial, l, shape.sigma, atBlack);
    return Residual(on, sharp, shape.sigma, trial, false);
  };
  const auto allowed = [&](const Shape& shape) {
    return std::fabs(shape.k - law.k) <= kLimbLawReach && shape.k >= (law.seeliger ? 0 : 0.3) &&
           (!law.seeliger || shape.k <= 1) && shape.sigma >= kLimbBlurFrom && shape.sigma <= kLimbBlurTo &&
           (shape.width == 0 || (shape.width >= 1 && shape.width <= kWidestLimbMask)) && shape.amount >= 0.5 &&
           shape.amount <= 3;
  };
  Shape best{law.k, sigma, 0, 1.5};
  double least = residual(best, some);
  for (const Shape& start : {Shape{law.k, 1.5, 2, 1.5}, Shape{law.k, 2.5, 4, 1.5}}) {
    const double r = residual(start, some);
    if (r < least) least = r, best = start;
  }
  double dk = 0.05, ds = 0.3, dw = 0.5, da = 0.5;
  for (int pass = 0; pass < 12; ++pass) {
    bool moved = false;
    for (int which = 0; which < 4; ++which)
      for (int sign : {-1, 1}) {
        Shape next = best;
        double& value = which == 0 ? next.k : which == 1 ? next.sigma : which == 2 ? next.width : next.amount;
        value += sign * (which == 0 ? dk : which == 1 ? ds : which == 2 ? dw : da);
        if (!allowed(next)) continue;
        const double r = residual(next, some);
        if (r < least) least = r, best = next, moved = true;
      }
    if (moved) continue;
    if (dk < 0.02) break;
    dk /= 2, ds /= 2, dw /= 2, da /= 2;
  }
  if (!(best.width > 0)) return false;
  residual(best, ready);
  hold =
      LimbHold{Law{law.seeliger, best.k}, best.sigma, trial.sky, atBlack, trial.maskWidth, trial.maskAmount, f.smooth};
  return true;
}

// Whether the law, the blur and the sky sought together on the deep
// profiles and on the means of the limb's own ones, at the outline e found
// above a cut sky with no mask chosen, match both better than those chosen,
// on a disc lit evenly. ready: the limb's profiles in frame f (n around the
// limb, q the outline's axis ratio). The shape found, with its sky, in
// `hold`.
bool JointOnTheLimb(const ImageT& image, ChannelT channel, const double L[3], const EllipseT& e, double q,
                    const std::vector<Profile*>& ready, const Frame& f, int32_t n, const Law& law, double sigma,
                    LimbHold& hold) {
  if (!(std::isfinite(f.black) && std::isfinite(f.sky)) || f.maskWidth > 0) return false;
  Frame deep = DeepFrame(f, e);
  deep.sky = f.sky;
  SetSmoothing(deep, 0);
  std::vector<Profile> deepProfiles;
  std::vector<Profile*> deepReady;
  ReadProfiles(image, channel, e, q, deep, n, deepProfiles, deepReady);
  if (int32_t(deepReady.size()) < kLeastProfiles) return false;
  std::vector<Profile> deepMeans = LawMeans(deepReady, L, e, q, deep, n);
  std::vector<Profile> limbMeans =
      MeansAlongLimb(ready, std::max<size_t>(1, ready.size() / kChoiceProfiles), 2 * std::numbers::pi / n);
  std::vector<Profile*> onDeep, onLimb;
  for (Profile& m : deepMeans) onDeep.push_back(&m);
  for (Profile& m : limbMeans) Geometry(L, e, q, f, m), onLimb.push_back(&m);
  // Lit evenly as the deep profiles read it: far inside the limb a dim side
  // shows and an outline off centre hardly does (the limb's own profiles
  // read a cut disc fitted 1.2 px off centre as dimmed on one side, 0.31).
  if (!EvenlyLit(onDeep, deep, law, sigma)) return false;
  std::vector<std::vector<double>> sharp;
  const auto residual = [&sharp](const std::vector<Profile*>& on, Frame frame, const Law& l, double s, double sky) {
    sharp.resize(on.size());
    for (size_t i = 0; i < on.size(); ++i) Sharp(*on[i], l, sharp[i]);
    frame.sky = sky;
    return Residual(on, sharp, s, frame, false);
  };
  const double deepChosen = residual(onDeep, deep, law, sigma, f.sky),
               limbChosen = residual(onLimb, f, law, sigma, f.sky);
  if (!(deepChosen > 0 && limbChosen > 0 && std::isfinite(deepChosen) && std::isfinite(limbChosen))) return false;
  const double deepWeight = double(onDeep.size()) * deep.reads / deepChosen,
               limbWeight = double(onLimb.size()) * f.reads / limbChosen;
  const double lo = law.seeliger ? 0 : 0.3, hi = law.seeliger ? 1 : 3;
  const auto both = [&](const std::vector<double>& v) {
    if (v[0] < lo || v[0] > hi || v[1] < 0.3 || v[1] > kWidestBlur - 0.1 || !(v[2] < f.black)) return HUGE_VAL;
    const Law l{law.seeliger, v[0]};
    return deepWeight * residual(onDeep, deep, l, v[1], v[2]) + limbWeight * residual(onLimb, f, l, v[1], v[2]);
  };
  // At the choice each set's weighted residual is its count of samples.
  const double atChoice = double(onDeep.size()) * deep.reads + double(onLimb.size()) * f.reads;
  const double depth = std::max(f.black - f.sky, 1.0);
  const SimplexLeast least = DownhillSimplex(both, {law.k, sigma, f.sky}, {0.02, 0.3, -0.05 * depth},
                                             {0.0005, 0.005, 0.001 * depth}, kJointEvaluations);
  if (!(least.value < atChoice - kJointGain)) return false;
  hold = LimbHold{Law{law.seeliger, least.x[0]}, least.x[1], least.x[2], false, 0, 0, f.smooth};
  return true;
}

// What a scale's match asks of a second reading of the same outline.
struct ReadAgain {
  // On a sky not cut to black, the rounds ran out with the outline still
  // moving: the limb may lie further than the offsets reach.
  bool moving = false;
  // Above a cut sky, the limb was refused only as one whose profiles find it
  // at the end of their reach.
  bool atReach = false;
  // The sky was found cut to black.
  bool cut = false;
  // Above a cut sky, where asked: the mask or the wider blur the limb's own
  // profiles read, with the law and sky to hold, where they read one, or the
  // law, blur and sky read together on them and the deep profiles.
  std::optional<LimbHold> limb;
  // Above a cut sky, where the limb is read or held: the residual of the
  // limb's profiles at the outline found, under the law, blur and sky found.
  double residual = HUGE_VAL;
};

// The match with every length scaled by unit; wide, with offsets tried as
// far as half the depth read inside the limb (at least kShifts); above a cut
// sky the smoothing after the cut is sought with seekSmoothing, and with
// hold the law, the blur and the sky are held as it says instead of chosen;
// with readLimbBlur the limb's own blur and sharpening, or the law, blur and
// sky on the limb and deep inside together, are read at the outline found.
bool FitAtScale(const ImageT& image, ChannelT channel, const double L[3], double q, double unit, EllipseT& e,
                LimbLawReport& report, bool wide, bool seekSmoothing, ReadAgain& again, const LimbHold* hold = nullptr,
                bool readLimbBlur = false) {
  again = ReadAgain{};
  EllipseT work;
  work.Copy(&e);
  work.mB = work.mA * q;
  Frame f;
  f.unit = unit;
  f.seekSmoothing = seekSmoothing;
  f.inside = DepthRead(work.mB, unit);
  f.reads = int32_t(std::lround((f.inside / unit + kOutside) / kRead)) + 1;
  if (wide) f.shifts = std::max(kShifts, int32_t(0.5 * f.inside / (kFine * unit)));
  f.firstRead = kMargin + f.shifts;
  f.fine = f.firstRead + (f.reads - 1) * kPerRead + f.shifts + kMargin + 1;
  // One profile per two pixels of the limb.
  const int32_t n = std::clamp(int32_t(std::numbers::pi * (work.mA + work.mB) / 2), 64, 2880);
  // The outline handed in may miss a limb that darkens strongly by more than
  // the offsets tried reach (its threshold cuts such a limb well inside), and
  // profiles matched at the end of their reach make the widest blur look best
  // whatever the law: the law is chosen again once the outline has moved.
  Law law;
  double sigma = 1.5;
  bool choose = true;
  int32_t choices = 0;
  double moved = HUGE_VAL;  // pixels of centre and radius moved by the last round
  int used = 0;
  double turnSigma = -1;
  bool far = false;                   // a round moved the outline by more than the offsets reach
  bool widest = false;                // the blur at the widest of the scale
  std::array<double, 3> lastMoves{};  // pixels of centre and radius moved by the last rounds
  bool ranOut = false;                // the rounds ran out before the outline settled
  // A match that fails once the sky is found cut to black leaves the outline
  // on the cut, inside the limb: the limb is not read.
  const auto unread = [&report, &f] {
    report.cutUnread = std::isfinite(f.black);
    return false;
  };
  // The profiles lay in the picture, and no limb the law can place was
  // found on them.
  const auto unmatched = [&report, &unread] {
    report.unmatched = true;
    return unread();
  };
  // The limb shows less than half the outline's flattening (a processed
  // picture's limb cut round): from the round that found it on, opposite
  // arcs of the limb count alike in the steps, as the less firm of the two.
  // A side the law matches less well there (a limb dimmer on one side, whose
  // darkening inside it the law does not draw) counted a tenth of the
  // opposite one, and the flattened outline held against the round limb
  // moved the centre 3.5 px towards the bright side.
  // From then on the profiles are read on an outline whose polar radius
  // follows the limb (the centre and the equatorial radius from every arc),
  // so that every arc finds its limb within reach; the frame keeps b = a q.
  bool roundLimb = false;
  double qr = q;  // the axis ratio of the outline the profiles are read on
  // Above a cut sky, the sky under which the offsets agree best on one
  // outline, sought once the first round has brought the outline near the
  // limb, and held from then on (NaN where the residual's is kept).
  double heldSky = std::numeric_limits<double>::quiet_NaN();
  bool skySought = false;
  // The sky the last choice matched best, before the held one replaced it.
  double residualSky = std::numeric_limits<double>::quiet_NaN();
  // Above a cut sky, the sharpening mask is sought on the first choice, and
  // on later ones only while every choice before found one. Found on a moved
  // outline where the last one showed none, it is one of many that the mask,
  // the sky and the law trade along a valley of equal matches, not the
  // picture's: on a real wavelet-sharpened picture (radius 53) the first
  // choice found none, the second a mask 2.5-4 wide, and with it the radius
  // read 53.0-54.5 where without 53.6, as the time changed by seconds.
  bool seekMask = true;
  bool smoothSeen = false;  // a choice found a smoothing after the cut
  for (int round = 0;; ++round) {
    std::vector<Profile> profiles;
    std::vector<Profile*> ready;
    ReadProfiles(image, channel, work, qr, f, n, profiles, ready);
    if (int32_t(ready.size()) < kLeastProfiles) return unread();
    f.clip = BlackLevel(ready);
    f.black = std::isfinite(f.clip) && SkyAtBlack(ready, f.clip) ? f.clip : -HUGE_VAL;
    if (choose && std::isfinite(f.black) && hold) {
      law = hold->law, sigma = hold->sigma, f.sky = hold->sky, f.skyAtBlack = hold->skyAtBlack;
      f.maskWidth = hold->maskWidth, f.maskAmount = hold->maskAmount;
      SetSmoothing(f, hold->smooth);
      skySought = true;
      ++choices;
    } else if (choose && std::isfinite(f.black)) {
      Frame deep = DeepFrame(f, work);
      std::vector<Profile> deepProfiles;
      std::vector<Profile*> farReady;
      ReadProfiles(image, channel, work, qr, deep, n, deepProfiles, farReady);
      if (int32_t(farReady.size()) < kLeastProfiles) return unread();
      // Chosen afresh each time: the law and the sky chosen on an outline
      // far inside hold each other where they were. The mask chosen with
      // them is the limb's match's too.
      deep.sky = std::numeric_limits<double>::quiet_NaN();
      SetSmoothing(deep, 0);
      ChooseOnMeans(farReady, L, work, qr, deep, n, false, law, sigma, seekMask);
      f.sky = deep.sky, f.skyAtBlack = deep.skyAtBlack, f.maskWidth = deep.maskWidth, f.maskAmount = deep.maskAmount;
      residualSky = deep.sky;
      SetSmoothing(f, deep.smooth);
      seekMask = deep.maskWidth > 0;
      // Where the first two choices find no smoothing after the cut, the
      // limb reads as it did without, and is not read again.
      smoothSeen = smoothSeen || f.smooth > 0;
      if (f.seekSmoothing && choices >= 1 && !smoothSeen) return unread();
      ++choices;
    } else if (choose) {
      ChooseOnMeans(ready, L, work, qr, f, n, choices > 0 && moved <= kClose * f.unit, law, sigma, seekMask);
      ++choices;
    }
    // Noise on a limb that darkens to the sky draws a single profile's match
    // outwards (a model moved out loses little where it is faint, one moved
    // in loses much), by half a pixel on a noisy 8-bit picture: the limb is
    // matched on the means of a few neighbouring profiles, as the law is.
    std::vector<Profile> grouped;
    const size_t group = GroupAlongLimb(ready, n, grouped);
    if (std::isfinite(f.black) && std::isfinite(heldSky)) f.sky = heldSky;
    for (Profile* p : ready) Geometry(L, work, qr, f, *p);
    if (!skySought && round >= 1 && std::isfinite(f.black) && std::isfinite(f.sky)) {
      skySought = true;
      heldSky = SkyOfLeastSpread(ready, f, law, sigma);
      if (std::isfinite(heldSky)) f.sky = heldSky;
    }
    const std::vector<double> kernel = Kernel(sigma, f);
    std::vector<double> sharp, blurred, levels, peaks(ready.size(), 0);
    for (size_t i = 0; i < ready.size(); ++i) {
      Profile* p = ready[i];
      Sharp(*p, law, sharp);
      Blur(sharp, kernel, false, blurred);
      double sse = 0;
      for (double v : blurred) peaks[i] = std::max(peaks[i], v);
      p->matched = Match(*p, blurred, f, sse, p->offset, p->level);
      p->sse = sse;
      p->level *= peaks[i];
    }
    // A profile whose model is faint there locates nothing: across the limb
    // of a large disc at a phase of 11 degrees the terminator lies deeper
    // inside than the profile reads, and the match scaled the model's faint
    // tail up to the picture's brightness (counted by their firmness, such
    // profiles moved the centre of discs of radius 1000-1500 by 1.2-8 px).
    // Where the blur is readable at the scale, a model under half the median
    // one marks a profile that the terminator cuts: noise drew the matches of
    // such profiles of a noisy 8-bit disc (radius 750, phase 10 degrees) by
    // half a pixel either way, and the centre by 0.45 px. On a blur at the
    // widest of the scale every model is faint, and a third of the median
    // leaves enough profiles. Nor does a profile that is faint there itself
    // locate anything, as a dark belt at the limb.
    std::vector<double> middle = peaks;
    std::nth_element(middle.begin(), middle.begin() + middle.size() / 2, middle.end());
    const double faintModel = (AtWidestBlur(sigma) ? 0.3 : 0.5) * middle[middle.size() / 2];
    for (size_t i = 0; i < ready.size(); ++i) {
      if (peaks[i] < faintModel) ready[i]->matched = false;
      if (ready[i]->matched) levels.push_back(ready[i]->level);
    }
    if (int32_t(levels.size()) < kLeastProfiles) return unmatched();
    std::nth_element(levels.begin(), levels.begin() + levels.size() / 2, levels.end());
    const double faint = 0.3 * levels[levels.size() / 2];
    for (Profile* p : ready)
      if (p->matched && p->level < faint) p->matched = false;
    double dx = 0, dy = 0, da = 0;
    double db = 0;
    if (!Step(group > 1 ? grouped : profiles, roundLimb, dx, dy, da, used, roundLimb ? &work : nullptr, &db))
      return unmatched();
    if (roundLimb) {
      // Arcs whose limb lies beyond the offsets' reach tell only its side:
      // the two radii, free, traded along them by 20 px in a round on a
      // picture enlarged three times. Each moves by the reach at most.
      const double reach = f.shifts * kFine * f.unit;
      const double polar = std::clamp(qr * da + db, -reach, reach);
      da = std::clamp(da, -reach, reach), db = polar - qr * da;
    }
    if (!(std::hypot(dx, dy) + std::fabs(da) <= f.inside)) return unmatched();
    work.mX0 += dx, work.mY0 += dy, work.mA += da;
    if (roundLimb) {
      work.mB += qr * da + db;
      qr = work.mB / work.mA;
    } else {
      work.mB = work.mA * q;
    }
    // The offsets are read on a quarter-pixel grid, which holds a small
    // offset back: the turn is found in steps, as the centre and the radius.
    double dt = 0;
    // A limb that shows less than half the outline's flattening beyond its
    // error gives no turn: on the rounded limbs of processed pictures (0.16
    // to 0.5 of it, where rendered Jupiters show 0.99-1.00) the steps walked
    // by noise up to the widest turn, and moved the centre with them.
    LimbTurnFit fit;
    // Nor does an outline read with its polar radius free: its radii hold
    // no difference to turn.
    const bool turnFound = LimbTurn(group > 1 ? grouped : profiles, work, roundLimb, fit);
    if (!roundLimb && turnFound &&
        (fit.flatteningSigma < 0 || fit.flattening - 2 * fit.flatteningSigma >= kLeastFlatteningShare) &&
        std::fabs(work.mPhiRad + fit.turn - e.mPhiRad) < kWidestTurn)
      dt = fit.turn, turnSigma = fit.sigma, work.mPhiRad += dt;
    else
      dt = 0, turnSigma = -1;
    const bool foundRound =
        !roundLimb && turnFound && fit.flatteningSigma >= 0 && fit.flattening < kLeastFlatteningShare;
    roundLimb = roundLimb || foundRound;
    const double turned = std::fabs(dt) * (work.mA - work.mB);
    moved = std::hypot(dx, dy) + std::fabs(da);
    lastMoves[size_t(round) % lastMoves.size()] = moved;
    // Above a cut sky the blur shapes little of what remains: the widest
    // blur is no sign that a coarser scale would read it.
    widest = AtWidestBlur(sigma) && !std::isfinite(f.black);
    const bool beyondReach = !widest && moved > kClose * f.unit;
    far = far || beyondReach;
    choose = moved > kSettled * f.unit && (choices < kChoices || beyondReach);
    if (!choose && !foundRound && std::hypot(dx, dy) < 0.02 && std::fabs(da) < 0.02 && turned < 0.02) break;
    if (round + 1 >= (far ? kFarRounds : kRounds)) {
      ranOut = true;
      break;
    }
  }
  // Above a cut sky the limb lies beyond the cut by as much as the law
  // falls below it there.
  const double reach = std::isfinite(f.black) ? std::max(2 * f.inside, 0.1 * work.mB) : 2 * f.inside;
  if (!(std::hypot(work.mX0 - e.mX0, work.mY0 - e.mY0) + std::fabs(work.mA - e.mA) <= reach)) return unmatched();
  e.mX0 = work.mX0, e.mY0 = work.mY0, e.mA = work.mA, e.mB = work.mA * q;
  report = LimbLawReport{law.seeliger, law.k, sigma * unit, used, widest};
  // Above a cut sky the blur is not read at a coarser scale: profiles that
  // only the widest blur tried explains hold no limb the law can place.
  // Nor does a limb that the rounds left swinging.
  const bool unsettled = ranOut && *std::max_element(lastMoves.begin(), lastMoves.end()) > kUnsettled;
  report.cutUnread = (AtWidestBlur(sigma) || unsettled) && std::isfinite(f.black);
  again.moving = unsettled && !std::isfinite(f.black);
  // Nor where the sky matched best lay at the black level, and the offsets'
  // spread told none either: the residual kept falling to black, and the
  // radius it gave followed the black level, not the picture.
  report.cutUnread = report.cutUnread || (std::isfinite(f.black) && f.skyAtBlack && !std::isfinite(heldSky));
  report.turn = turnSigma >= 0 ? work.mPhiRad - e.mPhiRad : 0, report.turnSigma = turnSigma;
  // Above a cut sky, the limb read once more on the outline found: where
  // more than a tenth of the profiles find their limb at the end of their
  // reach, the outline is not the limb.
  if (std::isfinite(f.black) && !report.cutUnread) {
    std::vector<Profile> profiles;
    std::vector<Profile*> ready;
    ReadProfiles(image, channel, work, qr, f, n, profiles, ready);
    std::vector<Profile> grouped;
    GroupAlongLimb(ready, n, grouped);
    for (Profile* p : ready) Geometry(L, work, qr, f, *p);
    std::vector<std::vector<double>> sharp;
    if (readLimbBlur || hold) {
      sharp.resize(ready.size());
      for (size_t i = 0; i < ready.size(); ++i) Sharp(*ready[i], law, sharp[i]);
      again.residual = Residual(ready, sharp, sigma, f, false);
    }
    LimbHold read;
    if (readLimbBlur && !hold &&
        (SharpenedOnTheLimb(ready, f, law, sigma, read) ||
         WiderOnTheLimb(ready, sharp, f, law, sigma, again.residual, read) ||
         // Below that radius a held limb is refused (FitLimbToLaw).
         (work.mA * q >= kLeastLimbBlurRadius * unit &&
          JointOnTheLimb(image, channel, L, work, qr, ready, f, n, law, sigma, read))))
      again.limb = read;
    if (ShareAtReach(ready, f, law, sigma) > kAtReachShare) report.cutUnread = again.atReach = true;
    // Where the sky is the one on which the offsets agree, the sky that
    // matched best is read on the same profiles too: where the two skies
    // put the limb far apart, the limb rests on the choice between them.
    if (std::isfinite(heldSky) && std::isfinite(residualSky)) {
      SkyTrials trials(ready, f, law, sigma);
      double dx, dy, residualStep, heldStep;
      const bool read =
          trials.StepUnder(residualSky, dx, dy, residualStep) && trials.StepUnder(heldSky, dx, dy, heldStep);
      if (!read || !(std::fabs(residualStep - heldStep) <= kSkiesDisagree * f.unit)) report.cutUnread = true;
    }
  }
  again.cut = std::isfinite(f.black);
  return true;
}

// Above a cut sky, whether the limb read once more, from the outline found
// moved inwards, comes to the same radius. Where the law, the sky and the
// radius trade along a valley of equal matches, the rounds stop in it where
// their start leaves them, and a radius that another start does not give is
// not the picture's. Only the radii are compared, not the second reading's
// own checks: on a real picture (radius 52) the second start, 1.2 px inside,
// came within 0.07 px of the first outline, and those checks refused it.
// `inside` is the depth the first reading read; `hold`, the law, blur and
// sky it held, if any.
bool SameFromAnotherStart(const ImageT& image, ChannelT channel, const double L[3], double q, double unit,
                          bool seekSmoothing, double inside, const EllipseT& found, const LimbHold* hold) {
  EllipseT second;
  second.Copy(&found);
  second.mA -= std::min(kAnotherStartInside * unit, kAnotherStartShare * inside);
  second.mB = second.mA * q;
  LimbLawReport report;
  ReadAgain again;
  if (!FitAtScale(image, channel, L, q, unit, second, report, false, seekSmoothing, again, hold)) return false;
  return std::fabs(second.mA - found.mA) <= kStartsDisagree * unit;
}

}  // namespace

bool FitLimbToLaw(const ImageT& image, ChannelT channel, const double L[3], double q, EllipseT& e,
                  LimbLawReport* report) {
  if (image.Empty() || !Finite(e) || !(q > 0 && q <= 1) || !(std::min(e.mA, e.mB) >= 8)) return false;
  const double widest = std::max(kWidestBlur, kWidestBlurShare * e.mA * q);
  EllipseT best;
  LimbLawReport found;
  // Each scale grows by the square root of two: a blur just beyond a scale's
  // widest lies near the middle of the next one's range, on a disc that is
  // not yet small at it. Doubled, such a blur lay at half the next range on a
  // disc read as of radius 50 (16 px on radius 400, 8 px on 220), and the
  // radius came 0.6-1.9 px small, the centre up to 1.1 px off.
  // Above a cut sky the smoothing after the cut is sought only where the
  // limb is not read without it, and only as the enlarged pictures show it:
  // the limb refused as one that the profiles find at the end of their
  // reach (the model clipped last took a wide blur and a deep sky for the
  // rounded fall). A picture cut and fitted keeps its fit.
  for (double unit = 1;; unit *= std::numbers::sqrt2) {
    EllipseT work;
    work.Copy(&e);
    LimbLawReport trial;
    ReadAgain again;
    bool ok = FitAtScale(image, channel, L, q, unit, work, trial, false, false, again, nullptr, true);
    bool seekSmoothing = false;
    if (again.atReach) {
      EllipseT smoothed;
      smoothed.Copy(&e);
      LimbLawReport retry;
      ReadAgain still;
      if (FitAtScale(image, channel, L, q, unit, smoothed, retry, false, true, still, nullptr, true) &&
          !retry.cutUnread)
        ok = true, work.Copy(&smoothed), trial = retry, seekSmoothing = true, again.limb = still.limb,
        again.residual = still.residual;
    }
    const double inside = DepthRead(e.mA * q, unit);
    if (ok && again.cut && !trial.cutUnread &&
        !SameFromAnotherStart(image, channel, L, q, unit, seekSmoothing, inside, work, nullptr))
      trial.cutUnread = true;
    // Where the limb's own profiles read a mask the deep ones did not, or a
    // markedly wider blur than they chose, or a law, blur and sky that match
    // them and the deep ones better together, the limb is matched again from
    // the outline found, with that shape, the law and the sky held, and
    // read again from another start under them; the limb is not read where
    // that match fails, is refused or comes to another radius from the
    // other start, nor on a disc too small for its profiles to read the
    // blur. A mask held stands aside for the first reading where its match
    // fits the limb no better. The first reading must hold from another
    // start on its own first: matched under the wider blur without that,
    // four discs of the cut kind that it refused were fitted 0.75-2.5 px
    // off.
    if (ok && again.cut && !trial.cutUnread && again.limb) {
      EllipseT limb;
      limb.Copy(&work);
      LimbLawReport held;
      ReadAgain still;
      if (!(work.mA * q >= kLeastLimbBlurRadius * unit) ||
          !FitAtScale(image, channel, L, q, unit, limb, held, false, seekSmoothing, still, &*again.limb) ||
          held.cutUnread)
        trial.cutUnread = true;
      else if (!(again.limb->maskWidth > 0) || still.residual < kLimbBlurGain * again.residual) {
        if (SameFromAnotherStart(image, channel, L, q, unit, seekSmoothing, inside, limb, &*again.limb))
          work.Copy(&limb), trial = held;
        else
          trial.cutUnread = true;
      }
    }
    // A match that fails at a larger scale leaves the last one, which was at
    // its widest blur.
    if (!ok) {
      if (unit > 1) break;
      if (report) report->cutUnread = trial.cutUnread, report->unmatched = trial.unmatched;
      return false;
    }
    // The outline handed in lies further off than the offsets reach where a
    // picture was enlarged (every length grows with it, and the threshold's
    // outline lay 8-12 px out on a picture enlarged twice): the rounds crept
    // towards the limb by a fraction of their reach, with a law chosen far
    // from it, and ran out 3-6 px short on a disc of radius 247. Matched
    // again from the same outline with offsets that reach further, kept
    // where those settle. Not above a cut: there the wider reach only eased
    // the refusal of a limb the profiles do not place (a disc of radius 560
    // read 4 px off either way).
    if (again.moving) {
      EllipseT wider;
      wider.Copy(&e);
      LimbLawReport wideTrial;
      ReadAgain still;
      if (FitAtScale(image, channel, L, q, unit, wider, wideTrial, true, false, still) && !still.moving &&
          !wideTrial.cutUnread)
        work.Copy(&wider), trial = wideTrial;
    }
    best.Copy(&work), found = trial;
    if (!found.widestBlur || kWidestBlur * unit >= widest) break;
  }
  found.widestBlur = found.widestBlur || found.sigma > widest;
  e.mX0 = best.mX0, e.mY0 = best.mY0, e.mA = best.mA, e.mB = best.mB;
  if (report) *report = found;
  return true;
}
