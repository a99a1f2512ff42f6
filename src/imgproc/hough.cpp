#include "imgproc/hough.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "astro/disc_coordinates.h"
#include "astro/image_coordinates.h"
#include "astro/planet_constants.h"
#include "imgproc/fit_models.h"
#include "imgproc/image_analysis_state.h"
#include "imgproc/model_data.h"
#include "imgproc/pixel_rows.h"
#include "numerics/angle_constants.h"
#include "numerics/angles.h"

namespace {

constexpr int kMaxCandidates = 5001;

struct Candidate {
  int32_t column;
  int32_t angle;
};

// Folds q's angle into the half-turn around ref, mirroring its column.
void Fold(Candidate& q, int32_t ref) {
  if (q.angle - ref > 179) {
    q.angle -= 180;
    q.column = -q.column;
  } else if (q.angle - ref < -179) {
    q.angle += 180;
    q.column = -q.column;
  }
}

int SystemNumber(SystemT s) { return s == _Sy1 ? 1 : (s == _Sy3 ? 3 : 2); }

// Start or end longitude of a zone, in the zone's system; -1e10 when its
// reference feature is not in the model data.
double ZoneLongitude(ObjektT reference, double offset, SystemT system, const TClassEphemeridenParameter& e,
                     const ModelldatenT& MD) {
  if (reference == _KeinObjekt) return offset;
  const ModellDatenListT* first = nullptr;
  BandRegionT region = _RegionUnbekannt;
  ModellPositionT pos;
  if (!MD.ObjektInModelldaten(first, _Einzelobjekt, _HelligkeitUnbekannt, _C, reference, region, e.mJd, e.mL01Deg,
                              e.mL02Deg, e.mL03Deg, pos, false))
    return -1e10;
  return ConvertLongitudeSystem(pos.l, SystemNumber(pos.system), SystemNumber(system), e.mL01Deg, e.mL02Deg,
                                e.mL03Deg) +
         offset;
}

}  // namespace

double ConvertLongitudeSystem(double lambda, int from, int to, double L1, double L2, double L3) {
  lambda += from == 1 ? L3 - L1 : (from == 2 ? L3 - L2 : 0.0);
  lambda += to == 1 ? L1 - L3 : (to == 2 ? L2 - L3 : 0.0);
  return Mod360(lambda);
}

bool IsBeltEdgePointUsable(const EllipseT& ellipse, double x, double y, const BilddatenT& BD, const ModelldatenT& MD,
                           const KantenModellT& KM, double& lat) {
  const TClassEphemeridenParameter& e = BD.EphemRecord();
  const double q = ellipse.mA != 0 ? ellipse.mB / ellipse.mA : 1.0;
  double l[3];
  if (!ImageToLonLat(x, y, l[0], l[1], l[2], lat, e.mL01Deg, e.mL02Deg, e.mL03Deg, q,
                     PlanetLongitudeReversed[_Jupiter] != 0, ellipse))
    return false;
  for (const KantenModellListT& k : KM.Records()) {
    if (!(k.JDa <= e.mJd && e.mJd <= k.JDe && k.ba <= lat && lat <= k.be)) continue;
    double s = ZoneLongitude(k.BezugsObjekt_ZMa, k.ZMa, k.System, e, MD);
    double t = ZoneLongitude(k.BezugsObjekt_ZMe, k.ZMe, k.System, e, MD);
    if (s > t) t += 360;
    if (s < 0) s += 360, t += 360;
    if (s > 360) s -= 360, t -= 360;
    double lambda = l[SystemNumber(k.System) - 1];
    if (s > lambda) lambda += 360;
    if (s <= lambda && lambda <= t) return false;
  }
  return true;
}

void HoughT::GetPoint(int32_t r, int32_t f, float& Point) const {
  const int32_t row = f - mOffset;
  Point = (r >= 0 && r < mSpalten && row >= 1 && row <= mZeilen) ? mCells[size_t(row - 1) * mSpalten + r] : 0.0f;
}

void HoughT::SetPoint(int32_t r, int32_t f, float Point) {
  const int32_t row = f - mOffset;
  if (r >= 0 && r < mSpalten && row >= 1 && row <= mZeilen) mCells[size_t(row - 1) * mSpalten + r] = Point;
}

bool HoughT::Allocate(int32_t columns) {
  if (!mCells.empty() || columns <= 0) return false;
  try {
    mCells.assign(size_t(kRows) * size_t(columns), 0.0f);
  } catch (const std::bad_alloc&) {
    return false;
  }
  mSpalten = columns, mZeilen = kRows, mOffset = kOffset;
  return true;
}

void HoughT::Vote(int32_t column, int32_t angle, float g) {
  const int32_t row = angle - mOffset;
  if (row < 1 || row > mZeilen) return;
  float* cells = &mCells[size_t(row - 1) * mSpalten];
  if (column >= 0 && column < mSpalten) cells[column] += g;
  if (column + 1 >= 0 && column + 1 < mSpalten) cells[column + 1] += g / 2;
  if (column - 1 >= 0 && column - 1 < mSpalten) cells[column - 1] += g / 2;
}

bool HoughT::CreateLineHough(const ImageT& image, int32_t xa, int32_t xe, int32_t ya, int32_t ye) {
  const double w = image.Spalten, h = image.Zeilen;
  const int32_t n = int32_t(std::nearbyint(std::sqrt(w * w + h * h))) + 1;
  if (!Allocate(n)) return false;
  std::array<double, kRows> c{}, s{};
  for (int32_t j = -90; j <= 180; ++j) c[j + 90] = std::cos(j * kDeg), s[j + 90] = std::sin(j * kDeg);
  for (int32_t y = ya; y <= ye; ++y) {
    for (int32_t x = xa; x <= xe; ++x) {
      int64_t p;
      image.GetPoint(x, y, p);
      const int64_t v = ImageT::RankValue(p);
      if (v < 256) continue;
      const float g = float(v >> 8);
      for (int32_t j = -90; j <= 180; ++j) {
        const int32_t rho = int32_t(std::nearbyint((x - 1) * c[j + 90] + (y - 1) * s[j + 90]));
        if (rho >= 0 && rho < n) Vote(rho, j, g);
      }
    }
  }
  return true;
}

bool HoughT::CreateBeltHough(const ImageT& image, int32_t xa, int32_t xe, int32_t ya, int32_t ye, double phi0,
                             const BilddatenT& BD, const ModelldatenT& MD, const KantenModellT& KM) {
  if (BD.Umrandung == nullptr) return false;
  const int32_t n = int32_t(std::nearbyint(BD.Umrandung->mA * 180 * std::sin(kDeg)));
  if (!Allocate(n)) return false;
  EllipseT trial;
  trial.Copy(BD.Umrandung.get());
  const int32_t a0 = int32_t(std::nearbyint(phi0 / kDeg));
  for (int32_t y = ya; y <= ye; ++y) {
    for (int32_t x = xa; x <= xe; ++x) {
      int64_t p;
      image.GetPoint(x, y, p);
      const int64_t g = ImageT::RankValue(p) >> 8;
      if (g == 0) continue;
      for (int32_t j = a0 - 10; j <= a0 + 10; ++j) {
        int32_t t = Mod360Int(j);
        if (t > 90 && t < 270) t = Mod360Int(t + 180);
        trial.mPhiRad = t * kDeg;
        double lat;
        if (!IsBeltEdgePointUsable(trial, x, y, BD, MD, KM, lat)) continue;
        Vote(int32_t(std::nearbyint((lat + 90) / 180 * (n - 1))), j + 90, float(g));
      }
    }
  }
  return true;
}

bool HoughT::MeanLine(float& MeanAngle, float& StdDev) const {
  float M = 0;
  int32_t A0 = 0;
  for (int32_t row = 1; row <= mZeilen; ++row)
    for (int32_t r = 0; r < mSpalten; ++r)
      if (mCells[size_t(row - 1) * mSpalten + r] > M) M = mCells[size_t(row - 1) * mSpalten + r], A0 = row + mOffset;
  if (M == 0) return false;
  std::vector<Candidate> cand;
  const float scale = 255.0f / M;
  for (int32_t row = 1; row <= mZeilen && int(cand.size()) < kMaxCandidates; ++row)
    for (int32_t r = 0; r < mSpalten && int(cand.size()) < kMaxCandidates; ++r)
      if (mCells[size_t(row - 1) * mSpalten + r] * scale > 170.0f) cand.push_back({r, row + mOffset});
  if (cand.size() < 2) return false;
  int bestCount = -1;
  int32_t B = 0;
  for (size_t i = 0; i < cand.size(); ++i) {
    const int32_t ref = cand[i].angle;
    int count = 0;
    for (Candidate& q : cand) {
      Fold(q, ref);
      if (std::abs(q.angle - ref) <= 1) ++count;
    }
    if (count > bestCount || (count == bestCount && std::abs(ref - A0) < std::abs(B - A0))) bestCount = count, B = ref;
  }
  double sum = 0, sum2 = 0;
  int k = 0;
  for (Candidate& q : cand) {
    Fold(q, B);
    if (std::abs(q.angle - B) > 1) continue;
    sum += q.angle, sum2 += double(q.angle) * q.angle, ++k;
  }
  MeanAngle = float(sum / k);
  const double radicand = k > 1 ? (sum2 - sum * sum / k) / (k - 1) : -1;
  StdDev = radicand >= 0 ? float(std::sqrt(radicand)) : 0.0f;
  return true;
}

QImage HoughT::Draw(double wDeg) const {
  if (mCells.empty()) return {};
  QImage img(mSpalten, mZeilen, QImage::Format_RGB32);
  const float M = *std::max_element(mCells.begin(), mCells.end());
  for (int32_t row = 0; row < mZeilen; ++row)
    for (int32_t r = 0; r < mSpalten; ++r) {
      const int v = M > 0 ? int(std::nearbyint(mCells[size_t(row) * mSpalten + r] * 255 / M)) : 0;
      img.setPixel(r, row, qRgb(v, v, v));
    }
  const int32_t line = int32_t(std::nearbyint(wDeg - mOffset));
  if (line >= 0 && line < mZeilen)
    for (int32_t r = 0; r < mSpalten; ++r) img.setPixel(r, line, qRgb(255, 0, 0));
  return img;
}

namespace {

// An edge pixel that votes for the belt direction, and its strength.
struct Voter {
  double x, y, g;
};

// The latitude (degrees) of disc point (xd, yd) where the surface's depth is
// at least leastDepth; false elsewhere and off the planet.
bool DiscLatitude(double xd, double yd, double sinD, double cosD, double q, double leastDepth, double& lat) {
  const double z = DiskDepth(xd, yd, sinD, cosD, q);
  if (!(z >= leastDepth && z <= 1)) return false;
  double sinL, cosL, tanLat;
  return DiskPointToLatAndLonOffset(sinL, cosL, lat, tanLat, xd, yd, z, sinD, cosD, q);
}

// The latitude (degrees) of a pixel under the outline; false off the planet.
bool LatitudeOf(const Voter& v, const EllipseT& e, double sinD, double cosD, double q, double& lat) {
  double xd, yd;
  ImageToDisk(v.x, v.y, xd, yd, e);
  return DiscLatitude(xd, yd, sinD, cosD, q, 0, lat);
}

// The angle under which the voters gather most sharply by latitude (the sum
// of the squared latitude counts), between trial angles a tenth of a degree
// apart by a parabola; the angle handed in when the sharpest lies at the end
// of the trials.
double SharpestAngle(const std::vector<Voter>& voters, EllipseT& trial, double angle, double q) {
  // Latitude bins of about a pixel at the centre, as in the transform.
  const int32_t n = std::max<int32_t>(16, int32_t(std::nearbyint(trial.mA * 180 * std::sin(kDeg))));
  const double perBin = (n - 1) / 180.0;
  const double sinD = std::sin(trial.mDejRad), cosD = std::cos(trial.mDejRad);
  constexpr int32_t kTrials = 15;  // either side
  constexpr double kTrialStep = 0.1 * kDeg;
  std::vector<double> bins(size_t(n) + 2), score(2 * kTrials + 1, 0);
  for (int32_t i = -kTrials; i <= kTrials; ++i) {
    trial.mPhiRad = angle + i * kTrialStep;
    std::fill(bins.begin(), bins.end(), 0.0);
    for (const Voter& v : voters) {
      double lat;
      if (!LatitudeOf(v, trial, sinD, cosD, q, lat)) continue;
      // Shared between the two nearest bins, so that the score changes
      // smoothly with the angle.
      const double c = std::clamp((lat + 90) * perBin, 0.0, double(n - 1));
      const int32_t c0 = int32_t(c);
      const double f = c - c0;
      bins[size_t(c0)] += v.g * (1 - f), bins[size_t(c0) + 1] += v.g * f;
    }
    double sum = 0;
    for (double b : bins) sum += b * b;
    score[size_t(i + kTrials)] = sum;
  }
  const int32_t best = int32_t(std::max_element(score.begin(), score.end()) - score.begin()) - kTrials;
  if (best == -kTrials || best == kTrials) return angle;
  const double l = score[size_t(best - 1 + kTrials)], c = score[size_t(best + kTrials)],
               r = score[size_t(best + 1 + kTrials)];
  const double curve = l - 2 * c + r;
  const double shift = curve < 0 ? std::clamp(0.5 * (l - r) / curve, -0.5, 0.5) : 0.0;
  return angle + (best + shift) * kTrialStep;
}

// One belt edge's own answer: its mean latitude, the turn (radians) that
// lays its pixels flattest in latitude, and that turn's standard error from
// the scatter about the line (radians), which is honest where the samples'
// weights are their inverse variances.
struct EdgeTurn {
  double lat = 0, turn = 0, error = -1;
};

struct EdgeSample {
  double lat, slope, g;  // latitude, its change with the angle (degrees per radian), strength
};

// The latitudes of a curve's peaks over bins (bin i at latitude lat(i),
// within +-reach) of at least 0.15 of its highest, the highest first; two
// less than 2.5 degrees apart count as one.
template <class Latitude>
std::vector<double> PeakLatitudes(const std::vector<double>& curve, Latitude lat, double reach) {
  const double top = *std::max_element(curve.begin(), curve.end());
  std::vector<std::pair<double, double>> peaks;  // height, latitude
  for (size_t i = 1; i + 1 < curve.size(); ++i)
    if (curve[i] >= curve[i - 1] && curve[i] > curve[i + 1] && curve[i] >= 0.15 * top &&
        std::fabs(lat(int32_t(i))) < reach)
      peaks.push_back({curve[i], lat(int32_t(i))});
  std::sort(peaks.rbegin(), peaks.rend());
  std::vector<double> edges;
  for (const auto& peak : peaks)
    if (std::none_of(edges.begin(), edges.end(), [&](double e) { return std::fabs(e - peak.second) < 2.5; }))
      edges.push_back(peak.second);
  return edges;
}

// The edges of the belts as the peaks of the latitude counts: a wave of up
// to a degree widens a peak, and two edges less than 2.5 degrees apart count
// as one.
std::vector<double> EdgeLatitudes(const std::vector<EdgeSample>& samples) {
  constexpr double kBin = 0.25;
  constexpr int32_t kBins = int32_t(180 / kBin) + 1;
  std::vector<double> count(kBins, 0), smooth(kBins, 0);
  for (const EdgeSample& s : samples)
    count[size_t(std::clamp(int32_t(std::nearbyint((s.lat + 90) / kBin)), 0, kBins - 1))] += s.g;
  for (int32_t i = 0; i < kBins; ++i)
    for (int32_t j = -4; j <= 4; ++j)
      if (i + j >= 0 && i + j < kBins) smooth[size_t(i)] += count[size_t(i + j)] * std::exp(-j * j / 8.0);
  return PeakLatitudes(
      smooth, [](int32_t i) { return i * kBin - 90; }, 90);
}

// The weighted line through an edge's samples, latitude against its change
// with the angle, twice more without the samples far from it (a spot or a
// festoon that meets the edge): its slope is the edge's tilt. False with
// fewer than `least` samples.
bool FitEdge(std::vector<EdgeSample> near, EdgeTurn& edge, size_t least = 20) {
  for (int pass = 0; pass < 3; ++pass) {
    if (near.size() < least) return false;
    double sg = 0, sx = 0, sy = 0;
    for (const EdgeSample& s : near) sg += s.g, sx += s.g * s.slope, sy += s.g * s.lat;
    const double mx = sx / sg, my = sy / sg;
    double sxx = 0, sxy = 0;
    for (const EdgeSample& s : near)
      sxx += s.g * (s.slope - mx) * (s.slope - mx), sxy += s.g * (s.slope - mx) * (s.lat - my);
    if (!(sxx > 0)) return false;
    const double b = sxy / sxx;
    std::vector<double> r;
    for (const EdgeSample& s : near) r.push_back(std::fabs(s.lat - my - b * (s.slope - mx)));
    std::vector<double> sorted = r;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    edge.turn = -b, edge.lat = my;
    if (pass == 2) {
      double scatter = 0;
      for (size_t i = 0; i < near.size(); ++i) scatter += near[i].g * r[i] * r[i];
      edge.error = std::sqrt(std::max(1.0, scatter / double(near.size() - 2)) / sxx);
      break;
    }
    const double limit = std::max(0.3, 3 * 1.4826 * sorted[sorted.size() / 2]);
    std::vector<EdgeSample> kept;
    for (size_t i = 0; i < near.size(); ++i)
      if (r[i] <= limit) kept.push_back(near[i]);
    near.swap(kept);
  }
  return true;
}

std::vector<EdgeTurn> EdgeTurns(const std::vector<Voter>& voters, EllipseT& trial, double angle, double q) {
  const double sinD = std::sin(trial.mDejRad), cosD = std::cos(trial.mDejRad);
  constexpr double kStep = 0.1 * kDeg;
  std::vector<EdgeSample> samples;
  samples.reserve(voters.size());
  for (const Voter& v : voters) {
    double lat, up, down;
    trial.mPhiRad = angle;
    if (!LatitudeOf(v, trial, sinD, cosD, q, lat)) continue;
    trial.mPhiRad = angle + kStep;
    if (!LatitudeOf(v, trial, sinD, cosD, q, up)) continue;
    trial.mPhiRad = angle - kStep;
    if (!LatitudeOf(v, trial, sinD, cosD, q, down)) continue;
    samples.push_back({lat, (up - down) / (2 * kStep), v.g});
  }
  const std::vector<double> lats = EdgeLatitudes(samples);
  std::vector<EdgeTurn> edges;
  for (double lat : lats) {
    std::vector<EdgeSample> near;
    for (const EdgeSample& s : samples) {
      if (std::fabs(s.lat - lat) > 1.5) continue;
      // Nearer to this edge than to any other.
      if (std::any_of(lats.begin(), lats.end(),
                      [&](double o) { return std::fabs(s.lat - o) < std::fabs(s.lat - lat); }))
        continue;
      near.push_back(s);
    }
    EdgeTurn edge;
    if (FitEdge(std::move(near), edge)) edges.push_back(edge);
  }
  return edges;
}

// The edges' turns averaged, without those far from the others, and the
// standard error of the mean from their spread; false with fewer than three.
bool AverageTurn(const std::vector<EdgeTurn>& edges, double& turn, double& sigma) {
  std::vector<double> t;
  for (const EdgeTurn& e : edges) t.push_back(e.turn);
  if (t.size() < 3) return false;
  std::vector<double> sorted = t;
  std::sort(sorted.begin(), sorted.end());
  const double median = sorted[sorted.size() / 2];
  std::vector<double> dev;
  for (double v : t) dev.push_back(std::fabs(v - median));
  std::sort(dev.begin(), dev.end());
  const double limit = std::max(1.5 * kDeg, 3 * 1.4826 * dev[dev.size() / 2]);
  double sum = 0, sum2 = 0;
  int n = 0;
  for (double v : t)
    if (std::fabs(v - median) <= limit) sum += v, sum2 += v * v, ++n;
  if (n < 3) return false;
  turn = sum / n;
  sigma = std::sqrt(std::max(0.0, (sum2 - sum * sum / n) / (n - 1)) / n);
  return true;
}

// One or two edges' turns weighed by their own errors, and the standard
// error of that mean, grown by their disagreement beyond those errors;
// false without an edge or with one whose error was not read.
bool WeighFewTurns(const std::vector<EdgeTurn>& edges, double& turn, double& sigma) {
  double weights = 0, sum = 0;
  for (const EdgeTurn& e : edges) {
    if (!(e.error > 0)) return false;
    weights += 1 / (e.error * e.error), sum += e.turn / (e.error * e.error);
  }
  if (!(weights > 0)) return false;
  turn = sum / weights;
  double disagreement = 0;
  for (const EdgeTurn& e : edges) disagreement += (e.turn - turn) * (e.turn - turn) / (e.error * e.error);
  const double scale = edges.size() > 1 ? std::max(1.0, disagreement / double(edges.size() - 1)) : 1.0;
  sigma = std::sqrt(scale / weights);
  return true;
}

// The belts read on the picture's brightness rather than on its edge
// skeleton: on a noisy disc most skeleton pixels are noise, which gathers
// by latitude as well under any angle near the true one. Each column of the
// disc along the equator gives a profile of log brightness by latitude; an
// edge of a belt appears in a column shifted in latitude by the column's
// change of latitude with the angle times the angle's error. Log brightness
// makes the lighting an offset, which each column's fit takes out.
constexpr int32_t kBrightColumns = 12;
// Either side of the centre along the equator (of the equatorial radius),
// and the least depth of the surface: nearer the limb the blur and the
// foreshortening smear the edges.
constexpr double kBrightReach = 0.8;
constexpr double kBrightLeastDepth = 0.35;
constexpr double kBrightLatitudes = 62;
// A column's shift is weighed by its own error and by how far an edge's
// waves move it (degrees of latitude).
constexpr double kColumnWave = 0.3;
// Bins of a profile hold at least this many pixels.
constexpr int32_t kLeastInBin = 3;

// A pixel of the disc: its latitude (degrees), the latitude's change with
// the angle (degrees per radian), log level and column.
struct BrightSample {
  float lat, slope, level;
  int32_t column;
};

// The disc's pixels within the columns, every stride-th on a large disc; a
// profile bin covers that many pixels at the centre.
std::vector<BrightSample> GatherBrightness(const ImageT& image, ChannelT channel, double background,
                                           const EllipseT& outline, double& binDeg) {
  std::vector<BrightSample> samples;
  const double q = outline.mA != 0 ? outline.mB / outline.mA : 1.0;
  const double sinD = std::sin(outline.mDejRad), cosD = std::cos(outline.mDejRad);
  const int32_t stride = std::max(1, int32_t(outline.mA / 300));
  binDeg = stride / outline.mA / kDeg;
  constexpr double kStep = 0.05 * kDeg;
  EllipseT turned;
  turned.Copy(&outline);
  turned.mPhiRad += kStep;
  const double reach = std::max(outline.mA, outline.mB) * std::max(1.0, outline.mAspekt) + 2;
  const int32_t x0 = std::max(0, int32_t(outline.mX0 - reach)),
                x1 = std::min(image.Spalten - 1, int32_t(outline.mX0 + reach));
  const int32_t y0 = std::max(0, int32_t(outline.mY0 - reach)),
                y1 = std::min(image.Zeilen - 1, int32_t(outline.mY0 + reach));
  const auto latitude = [&](double xd, double yd, double& lat) {
    return DiscLatitude(xd, yd, sinD, cosD, q, kBrightLeastDepth, lat);
  };
  for (int32_t y = y0; y <= y1; y += stride)
    for (int32_t x = x0; x <= x1; x += stride) {
      double xd, yd, lat, xt, yt, latTurned;
      ImageToDisk(x, y, xd, yd, outline);
      if (!(std::fabs(xd) < kBrightReach) || !latitude(xd, yd, lat) || std::fabs(lat) > kBrightLatitudes) continue;
      int64_t p;
      image.GetPoint(x, y, p);
      const double level = imgproc::ChannelLevel(p, channel) - background;
      if (!(level > 0)) continue;
      ImageToDisk(x, y, xt, yt, turned);
      if (!latitude(xt, yt, latTurned)) continue;
      const int32_t column =
          std::min(kBrightColumns - 1, int32_t((xd + kBrightReach) / (2 * kBrightReach) * kBrightColumns));
      samples.push_back({float(lat), float((latTurned - lat) / kStep), float(std::log(level)), column});
    }
  return samples;
}

// Each column's mean log level and mean latitude change by latitude bin,
// under the angle turned by `turn` (radians) from the one the samples were
// read at.
struct BrightProfiles {
  int32_t bins = 0;
  double first = 0, width = 1;
  std::vector<double> level, slope, count;  // [column * bins + bin]
  double Lat(int32_t b) const { return first + (b + 0.5) * width; }
  size_t At(int32_t c, int32_t b) const { return size_t(c) * size_t(bins) + size_t(b); }
  bool Filled(int32_t c, int32_t b) const { return count[At(c, b)] >= kLeastInBin; }
};

BrightProfiles BinBrightness(const std::vector<BrightSample>& samples, double binDeg, double turn) {
  BrightProfiles p;
  p.width = binDeg, p.first = -kBrightLatitudes - 2;
  p.bins = int32_t(2 * (kBrightLatitudes + 2) / binDeg) + 1;
  const size_t n = size_t(p.bins) * kBrightColumns;
  p.level.assign(n, 0), p.slope.assign(n, 0), p.count.assign(n, 0);
  for (const BrightSample& s : samples) {
    const int32_t b = int32_t(std::floor((s.lat + s.slope * turn - p.first) / p.width));
    if (b < 0 || b >= p.bins) continue;
    const size_t i = p.At(s.column, b);
    p.level[i] += s.level, p.slope[i] += s.slope, p.count[i] += 1;
  }
  for (size_t i = 0; i < n; ++i)
    if (p.count[i] > 0) p.level[i] /= p.count[i], p.slope[i] /= p.count[i];
  return p;
}

// The disc's mean profile, summed from the columns' steps between
// neighbouring bins, so that a column that starts or ends at a latitude
// makes no step of its own; and each step's variance, from the columns'
// scatter.
struct MeanProfile {
  std::vector<double> level, stepVariance;
};

MeanProfile MeanBrightness(const BrightProfiles& p) {
  MeanProfile m;
  m.level.assign(size_t(p.bins), 0), m.stepVariance.assign(size_t(p.bins), 0);
  for (int32_t b = 1; b < p.bins; ++b) {
    double sum = 0, sum2 = 0;
    int32_t n = 0;
    for (int32_t c = 0; c < kBrightColumns; ++c)
      if (p.Filled(c, b) && p.Filled(c, b - 1)) {
        const double step = p.level[p.At(c, b)] - p.level[p.At(c, b - 1)];
        sum += step, sum2 += step * step, ++n;
      }
    const bool enough = n >= kBrightColumns / 2;
    m.level[size_t(b)] = m.level[size_t(b - 1)] + (enough ? sum / n : 0);
    m.stepVariance[size_t(b)] = enough ? std::max(0.0, sum2 - sum * sum / n) / (n - 1) / n : 0;
  }
  return m;
}

// The belts' edges: the peaks of the mean profile's slope, smoothed over
// 0.4 degrees, of at least 0.15 of the highest; two less than 2.5 degrees
// apart count as one, as on the skeleton. An edge stands out of the
// lighting's own slope around it (the mean over 4 degrees either side) by
// at least five of its standard errors: on a disc without belts the
// lighting and the noise make peaks too, which would turn the outline
// with a confidence they do not have.
std::vector<double> BrightEdges(const MeanProfile& m, const BrightProfiles& p) {
  const std::vector<double>& g = m.level;
  const int32_t n = p.bins;
  const double sigma = std::max(1.0, 0.4 / p.width);
  const int32_t reach = int32_t(std::ceil(3 * sigma));
  std::vector<double> slope(size_t(n), 0), error(size_t(n), 0), d(size_t(n), 0);
  for (int32_t b = 1; b + 1 < n; ++b) {
    double sum = 0, w = 0, variance = 0;
    for (int32_t j = -reach; j <= reach; ++j) {
      const int32_t k = b + j;
      if (k < 1 || k + 1 >= n) continue;
      const double wk = std::exp(-0.5 * j * j / (sigma * sigma));
      sum += wk * (g[size_t(k + 1)] - g[size_t(k - 1)]) / 2, w += wk;
      variance += wk * wk * (m.stepVariance[size_t(k + 1)] + m.stepVariance[size_t(k)]) / 4;
    }
    slope[size_t(b)] = sum / w, error[size_t(b)] = std::sqrt(variance) / w;
    d[size_t(b)] = std::fabs(slope[size_t(b)]);
  }
  const std::vector<double> peaks = PeakLatitudes(
      d, [&p](int32_t b) { return p.Lat(b); }, kBrightLatitudes - 3);
  const int32_t around = std::max<int32_t>(2, int32_t(std::lround(4 / p.width)));
  std::vector<double> edges;
  for (double lat : peaks) {
    const int32_t b = int32_t(std::lround((lat - p.first) / p.width - 0.5));
    double local = 0;
    int32_t count = 0;
    for (int32_t k = std::max(1, b - around); k <= std::min(n - 2, b + around); ++k) local += slope[size_t(k)], ++count;
    if (std::fabs(slope[size_t(b)] - local / count) >= 5 * error[size_t(b)]) edges.push_back(lat);
  }
  return edges;
}

// The mean profile at latitude lat, linearly between bins.
double MeanAt(const std::vector<double>& g, const BrightProfiles& p, double lat) {
  const double u = std::clamp((lat - p.first) / p.width - 0.5, 0.0, double(p.bins - 1) - 1e-9);
  const int32_t b = int32_t(u);
  const double f = u - b;
  return g[size_t(b)] * (1 - f) + g[size_t(std::min(b + 1, p.bins - 1))] * f;
}

// Takes the least-squares line in x (an offset and a tilt of the lighting)
// out of v.
void RemoveLine(const std::vector<double>& x, std::vector<double>& v) {
  const double n = double(x.size());
  double sx = 0, sv = 0;
  for (size_t i = 0; i < x.size(); ++i) sx += x[i], sv += v[i];
  const double mx = sx / n, mv = sv / n;
  double sxx = 0, sxv = 0;
  for (size_t i = 0; i < x.size(); ++i) sxx += (x[i] - mx) * (x[i] - mx), sxv += (x[i] - mx) * (v[i] - mv);
  const double b = sxx > 0 ? sxv / sxx : 0;
  for (size_t i = 0; i < x.size(); ++i) v[i] -= mv + b * (x[i] - mx);
}

// How far (degrees of latitude) column c's profile lies from the mean one
// within a window around the edge at lat, beside an offset and a tilt of
// the lighting, found in steps; its variance from the residuals and the
// column's mean latitude change with the angle. False where the column does
// not cover the window or the shift leaves it.
bool ColumnShift(const BrightProfiles& p, const std::vector<double>& g, int32_t c, double lat, double& shift,
                 double& variance, double& slope) {
  const double half = std::max(2.0, 4 * p.width);
  const int32_t b0 = int32_t(std::floor((lat - half - p.first) / p.width)),
                b1 = int32_t(std::floor((lat + half - p.first) / p.width));
  if (b0 < 1 || b1 + 1 >= p.bins) return false;
  std::vector<double> x, gradient, residual;
  shift = 0;
  for (int step = 0; step < 4; ++step) {
    x.clear(), gradient.clear(), residual.clear();
    double slopes = 0, count = 0;
    for (int32_t b = b0; b <= b1; ++b) {
      if (!p.Filled(c, b)) continue;
      const double at = p.Lat(b) - shift;
      x.push_back(p.Lat(b) - lat);
      gradient.push_back((MeanAt(g, p, at + 0.5 * p.width) - MeanAt(g, p, at - 0.5 * p.width)) / p.width);
      residual.push_back(p.level[p.At(c, b)] - MeanAt(g, p, at));
      slopes += p.slope[p.At(c, b)] * p.count[p.At(c, b)], count += p.count[p.At(c, b)];
    }
    const size_t m = x.size();
    if (4 * int32_t(m) < 3 * (b1 - b0 + 1) || m < 5) return false;
    RemoveLine(x, gradient), RemoveLine(x, residual);
    double gg = 0, gr = 0, rr = 0;
    for (size_t i = 0; i < m; ++i)
      gg += gradient[i] * gradient[i], gr += gradient[i] * residual[i], rr += residual[i] * residual[i];
    if (!(gg > 0)) return false;
    // The profile moved by s reads g(lat - s), lower by the gradient times s.
    const double ds = -gr / gg;
    shift += ds;
    variance = std::max(0.0, rr - gr * gr / gg) / double(m - 3) / gg;
    slope = slopes / count;
    if (!(std::fabs(shift) < half)) return false;
  }
  return true;
}

// Each edge's turn from its columns' latitudes against their latitude
// change with the angle, as on the skeleton.
std::vector<EdgeTurn> BrightEdgeTurns(const BrightProfiles& p) {
  const MeanProfile mean = MeanBrightness(p);
  const std::vector<double>& g = mean.level;
  std::vector<EdgeTurn> turns;
  for (double lat : BrightEdges(mean, p)) {
    std::vector<EdgeSample> columns;
    for (int32_t c = 0; c < kBrightColumns; ++c) {
      double shift, variance, slope;
      if (ColumnShift(p, g, c, lat, shift, variance, slope))
        columns.push_back({lat + shift, slope, 1 / (variance + kColumnWave * kColumnWave)});
    }
    EdgeTurn edge;
    if (FitEdge(std::move(columns), edge, 5)) turns.push_back(edge);
  }
  return turns;
}

// The least-squares cubic c0 + c1 u + c2 u^2 + c3 u^3 from the sums m[k] of
// u^k (k 0..6) and r[k] of the level times u^k (k 0..3); false where the
// sums leave it undetermined.
bool CubicFromMoments(const double m[7], const double r[4], std::array<double, 4>& c) {
  double a[4][5];
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) a[i][j] = m[i + j];
    a[i][4] = r[i];
  }
  for (int i = 0; i < 4; ++i) {
    int pivot = i;
    for (int k = i + 1; k < 4; ++k)
      if (std::fabs(a[k][i]) > std::fabs(a[pivot][i])) pivot = k;
    if (!(std::fabs(a[pivot][i]) > 1e-12 * m[0])) return false;
    std::swap(a[i], a[pivot]);
    for (int k = 0; k < 4; ++k) {
      if (k == i) continue;
      const double f = a[k][i] / a[i][i];
      for (int j = i; j < 5; ++j) a[k][j] -= f * a[i][j];
    }
  }
  for (int i = 0; i < 4; ++i) c[size_t(i)] = a[i][4] / a[i][i];
  return true;
}

// How much of the samples' level, less each column's lighting (the
// least-squares cubic in u), the bins of u explain: the bins' sum of squares
// over the rest; 0 where nothing is explained. each(visit) calls
// visit(column, u, bin, level) for every sample, the same samples each time.
template <typename Each>
double ShareOfTheBins(int32_t bins, const Each& each) {
  struct Moments {
    double m[7] = {}, r[4] = {};
  };
  std::array<Moments, kBrightColumns> columns{};
  each([&](int32_t column, double u, int32_t, double level) {
    Moments& m = columns[size_t(column)];
    double t = 1;
    for (int k = 0; k <= 6; ++k) {
      m.m[k] += t;
      if (k <= 3) m.r[k] += t * level;
      t *= u;
    }
  });
  std::array<std::array<double, 4>, kBrightColumns> fit{};
  std::array<bool, kBrightColumns> fitted{};
  for (int32_t c = 0; c < kBrightColumns; ++c) {
    const Moments& m = columns[size_t(c)];
    fitted[size_t(c)] = m.m[0] >= 20 && CubicFromMoments(m.m, m.r, fit[size_t(c)]);
  }
  std::vector<double> sum(size_t(bins), 0), count(size_t(bins), 0);
  double total = 0;
  each([&](int32_t column, double u, int32_t b, double level) {
    if (!fitted[size_t(column)]) return;
    const std::array<double, 4>& f = fit[size_t(column)];
    const double e = level - (f[0] + u * (f[1] + u * (f[2] + u * f[3])));
    sum[size_t(b)] += e, count[size_t(b)] += 1, total += e * e;
  });
  double between = 0;
  for (int32_t b = 0; b < bins; ++b)
    if (count[size_t(b)] > 0) between += sum[size_t(b)] * sum[size_t(b)] / count[size_t(b)];
  const double within = total - between;
  return within > 0 ? between / within : 0;
}

}  // namespace

double RefineBeltAngle(const ImageT& image, int32_t xa, int32_t xe, int32_t ya, int32_t ye, double angle,
                       const BilddatenT& BD, const ModelldatenT& MD, const KantenModellT& KM, double* sigma) {
  if (sigma) *sigma = -1;
  if (BD.Umrandung == nullptr || !std::isfinite(angle)) return angle;
  EllipseT trial;
  trial.Copy(BD.Umrandung.get());
  trial.mPhiRad = angle;
  const double q = trial.mA != 0 ? trial.mB / trial.mA : 1.0;
  // The voting pixels, as the belt transform takes them at this angle.
  std::vector<Voter> voters;
  for (int32_t y = ya; y <= ye; ++y)
    for (int32_t x = xa; x <= xe; ++x) {
      int64_t p;
      image.GetPoint(x, y, p);
      const int64_t g = ImageT::RankValue(p) >> 8;
      double lat;
      if (g > 0 && IsBeltEdgePointUsable(trial, x, y, BD, MD, KM, lat))
        voters.push_back({double(x), double(y), double(g)});
    }
  if (voters.size() < 50) return angle;
  const double sharpest = SharpestAngle(voters, trial, angle, q);
  const std::vector<EdgeTurn> edges = EdgeTurns(voters, trial, sharpest, q);
  double turn = 0, spread = 0;
  if (!AverageTurn(edges, turn, spread)) return sharpest;
  if (sigma) *sigma = spread;
  return sharpest + turn;
}

bool BeltTurnFromBrightness(const ImageT& image, ChannelT channel, double background, const EllipseT& outline,
                            double& turn, double& sigma) {
  turn = 0, sigma = -1;
  if (!(outline.mA >= 8 && outline.mB > 0 && outline.mAspekt > 0) || !std::isfinite(outline.mA) ||
      !std::isfinite(outline.mX0) || !std::isfinite(outline.mY0) || !std::isfinite(outline.mPhiRad))
    return false;
  double binDeg = 1;
  const std::vector<BrightSample> samples = GatherBrightness(image, channel, background, outline, binDeg);
  if (samples.size() < 2000) return false;
  // Binned again under the angle found, the edges sharpen and the columns'
  // shifts shrink towards where their linear reading holds. A soft picture
  // shows one or two edges clearly enough, and their own errors weigh them:
  // on a real picture of radius 65 px the skeleton's pixels, which change
  // with the pixel grid, read the equator 0.8-1.1 degrees apart when the
  // picture was turned by a quarter or a half (their spread claimed
  // 0.06-0.09), where one edge of the brightness read it within 0.08
  // (claiming 0.2-0.27).
  for (int pass = 0; pass < 3; ++pass) {
    double step = 0, spread = 0;
    const std::vector<EdgeTurn> edges = BrightEdgeTurns(BinBrightness(samples, binDeg, turn));
    if (!AverageTurn(edges, step, spread) && !(edges.size() < 3 && WeighFewTurns(edges, step, spread))) return false;
    turn += step, sigma = spread;
    if (std::fabs(step) < 0.005 * kDeg) break;
  }
  return std::fabs(turn) < 1.5 * kDeg;
}

double BrightnessLatitudeShare(const ImageT& image, ChannelT channel, double background, const EllipseT& outline) {
  if (!(outline.mA >= 8 && outline.mB > 0 && outline.mAspekt > 0) || !std::isfinite(outline.mA) ||
      !std::isfinite(outline.mX0) || !std::isfinite(outline.mY0) || !std::isfinite(outline.mPhiRad))
    return 0;
  double binDeg = 1;
  const std::vector<BrightSample> samples = GatherBrightness(image, channel, background, outline, binDeg);
  if (samples.size() < 2000) return 0;
  // Each column's lighting: a cubic in the sine of latitude.
  const int32_t bins = int32_t(2 * kBrightLatitudes / binDeg) + 1;
  return ShareOfTheBins(bins, [&](const auto& visit) {
    for (const BrightSample& p : samples)
      visit(p.column, std::sin(p.lat * kDeg), std::clamp(int32_t((p.lat + kBrightLatitudes) / binDeg), 0, bins - 1),
            p.level);
  });
}

namespace {

using ScanSample = BrightnessDirection::Sample;

// How much of the disc's log brightness, less each column's lighting (a
// cubic in the sine of latitude), the latitude explains under the angle phi
// (the outline's mPhiRad): the pooled profile's sum of squares over the
// rest. The belts run along latitude at every longitude, so their profiles
// pile up only at the equator's direction; the sine of latitude suffices.
double LatitudeShare(const std::vector<ScanSample>& samples, double phi, double q) {
  constexpr int32_t kBins = 72;
  const double top = std::sin(kBrightLatitudes * kDeg);
  const double c = std::cos(phi), s = std::sin(phi);
  const auto place = [&](const ScanSample& p, double& x, double& y) {
    x = p.x * c + p.y * s, y = (p.y * c - p.x * s) / q;
    return std::fabs(x) < kBrightReach && std::fabs(y) <= top && x * x + y * y < 0.94 * 0.94;
  };
  const auto columnOf = [](double x) {
    return std::min(kBrightColumns - 1, int32_t((x + kBrightReach) / (2 * kBrightReach) * kBrightColumns));
  };
  return ShareOfTheBins(kBins, [&](const auto& visit) {
    for (const ScanSample& p : samples) {
      double x, y;
      if (place(p, x, y))
        visit(columnOf(x), y, std::clamp(int32_t((y + top) / (2 * top) * kBins), 0, kBins - 1), p.level);
    }
  });
}

}  // namespace

bool BrightnessDirection::Read(const ImageT& image, ChannelT channel, double background, const EllipseT& outline) {
  mSamples.clear();
  const double a = outline.mA, b = outline.mB;
  if (!(a >= 8 && b > 0 && outline.mAspekt > 0) || !std::isfinite(outline.mX0) || !std::isfinite(outline.mY0))
    return false;
  const double r = std::min(a, b) * 0.94, longer = std::max(a, b);
  mQ = std::min(a, b) / longer;
  // About 15,000 pixels whatever the disc's size.
  const int32_t stride = std::max(1, int32_t(std::sqrt(std::numbers::pi * r * r / 15000)));
  const int32_t x0 = std::max(0, int32_t(outline.mX0 - r)), x1 = std::min(image.Spalten - 1, int32_t(outline.mX0 + r));
  const int32_t y0 = std::max(0, int32_t(outline.mY0 - r)), y1 = std::min(image.Zeilen - 1, int32_t(outline.mY0 + r));
  for (int32_t y = y0; y <= y1; y += stride)
    for (int32_t x = x0; x <= x1; x += stride) {
      const double dx = x - outline.mX0, dy = (y - outline.mY0) / outline.mAspekt;
      if (dx * dx + dy * dy > r * r) continue;
      int64_t p;
      image.GetPoint(x, y, p);
      const double level = imgproc::ChannelLevel(p, channel) - background;
      if (!(level > 0)) continue;
      mSamples.push_back({float(dx / longer), float(dy / longer), float(std::log(level))});
    }
  if (mSamples.size() >= 2000) return true;
  mSamples.clear();
  return false;
}

double BrightnessDirection::ShareAt(double phi) const {
  return mSamples.empty() ? 0 : LatitudeShare(mSamples, phi, mQ);
}

double BrightnessDirection::Best(double& share) const {
  share = 0;
  if (mSamples.empty()) return 0;
  // Steps of two degrees over the half turn (the belts' peak is some three
  // degrees wide), then tenths around the best.
  double best = 0, most = -1;
  for (int32_t d = -90; d < 90; d += 2) {
    const double v = ShareAt(d * kDeg);
    if (v > most) most = v, best = d * kDeg;
  }
  const double coarse = best;
  for (int32_t t = -12; t <= 12; ++t) {
    const double phi = coarse + t * 0.1 * kDeg;
    const double v = ShareAt(phi);
    if (v > most) most = v, best = phi;
  }
  share = most;
  return best;
}
