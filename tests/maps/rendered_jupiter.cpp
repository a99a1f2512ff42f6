/*
 * Builds Jupiter surfaces as pure functions of longitude, latitude and days, each drifting set
 * with a matching truth function, and draws them as noisy camera images. AddNight hands each image
 * to the fixture with RenderJupiter as its painter; that draws a clean, blurred disc with
 * RenderLaws and then adds the noise with Noised. The clouds come from a hash and keep no state,
 * so two nights show the same clouds, moved only by the drift. Surface and truth functions share
 * the band limits and drift constants, so a change to one must be carried to the other.
 */
#include "rendered_jupiter.h"

#include "../imgproc/synthetic_disc.h"
#include "astro/disc_coordinates.h"
#include "astro/ephemeris_engine.h"
#include "astro/planet_constants.h"
#include "base/paths.h"
#include "numerics/angles.h"
#include "numerics/parallel_for.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace jupitertruth {

namespace {

// A smooth value of -1..1 over cells of cellLon x cellLat degrees, different
// for every cell and octave, periodic in 360 degrees of longitude.
double Cell(long i, long j, unsigned octave) {
  // Unsigned arithmetic wraps by definition, so the hash gives the same cloud on every call. The
  // remainder 0..20000 maps to -1..1, with 10000 giving 0.
  uint64_t v =
      uint64_t(i) * 0x9E3779B97F4A7C15ull ^ uint64_t(j + 1000) * 0xC2B2AE3D27D4EB4Full ^ octave * 0x165667B1ull;
  v ^= v >> 31;
  v *= 0xBF58476D1CE4E5B9ull;
  v ^= v >> 29;
  return double(v % 20001) / 10000.0 - 1.0;
}

double ValueNoise(double lon, double lat, double cellLon, double cellLat, unsigned octave) {
  const long perTurn = long(std::lround(360.0 / cellLon));
  // Subtracting a drift can make the longitude negative; Mod360 turns -2 into 358, which is cell
  // 89 of a 4-degree grid instead of a negative index.
  const double x = Mod360(lon) / cellLon, y = (lat + 90.0) / cellLat;
  const double fx0 = std::floor(x), fy0 = std::floor(y);
  const double fx = x - fx0, fy = y - fy0;
  // The smoothstep weights have no slope at the cell borders, so the blend of the four corners
  // shows no creases there and stays within -1..1.
  const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const long i0 = long(fx0) % perTurn, i1 = (i0 + 1) % perTurn, j0 = long(fy0), j1 = j0 + 1;
  const double a = Cell(i0, j0, octave) * (1 - sx) + Cell(i1, j0, octave) * sx;
  const double b = Cell(i0, j1, octave) * (1 - sx) + Cell(i1, j1, octave) * sx;
  return a * (1 - sy) + b * sy;
}

// Darker belts with soft edges a degree wide, as on Jupiter.
double Belts(double lat) {
  // The product of the two steps is near 1 inside the band and near 0 outside. At an edge one step
  // is 0.5, so a depth of 0.3 gives a factor of 0.85 there and 0.7 well inside.
  const auto band = [lat](double lo, double hi, double depth) {
    const double up = 0.5 + 0.5 * std::tanh((lat - lo) / 0.5), down = 0.5 + 0.5 * std::tanh((hi - lat) / 0.5);
    return 1 - depth * up * down;
  };
  return 30000 * band(7, 18, 0.3) * band(-20, -8, 0.3) * band(24, 30, 0.15) * band(-34, -28, 0.15) * band(38, 44, 0.1) *
         band(-46, -40, 0.1);
}

// The band of the first set with no structure along its circles of latitude.
constexpr double kPlainFrom = -40, kPlainTo = -33;

}  // namespace

// Runs between -0.7 at -14 degrees and 1.5 at +14, with 0.4 at the equator, so neighbouring
// latitudes differ in drift.
double TruthDrift(double lat) { return 0.4 + 1.1 * std::sin(lat * M_PI / 28.0); }

// True just where CloudsAt draws its clouds at full contrast; the degree in which they fade counts
// as unstructured.
bool IsStructured(double lat) { return std::fabs(lat) <= 80 && !(lat > kPlainFrom - 1 && lat < kPlainTo + 1); }

double CloudsAt(double lon, double lat, double days) {
  const double base = Belts(lat);
  // The structure fades out over a degree at the edges of the plain band and of the caps.
  const double edge = std::min({std::clamp(std::fabs(lat - (kPlainFrom + kPlainTo) / 2) - 3.5, 0.0, 1.0),
                                std::clamp(81.0 - std::fabs(lat), 0.0, 1.0)});
  if (edge <= 0) return base;
  // A cloud at longitude L on day 0 is found at L + drift x days: at +14 degrees it has moved 3
  // degrees after 2 days. The belts depend on latitude alone and stay put.
  const double l = lon - TruthDrift(lat) * days;
  const double texture = 0.10 * ValueNoise(l, lat, 4, 2, 0) + 0.07 * ValueNoise(l, lat, 11, 5, 1);
  return base * (1 + edge * texture);
}

double SpotsAt(double lon, double lat, double days, double spotLongitude) {
  double v = Belts(lat);
  for (int s = 0; s < 2; ++s) {
    // The remainder takes the shorter way round: from a spot at 1 degree, longitude 359 is -2
    // degrees off, not 358, so a spot on the zero meridian is drawn whole.
    const double dl = std::remainder(lon - (spotLongitude + kSpotDrift[s] * days), 360.0);
    const double db = lat - kSpotLatitude[s];
    // A white oval 6 by 4 degrees.
    v += 9000 * std::exp(-(dl * dl / 9.0 + db * db / 4.0));
  }
  return v;
}

double StillCloudsWithBeltEdge(double lon, double lat, double edgeLat, double contrast) {
  // The factor falls from 1 to 0.7 as latitude grows, so the dark side is the one of greater
  // latitude, whatever the sign of edgeLat.
  const double belt = 1 - 0.3 * (0.5 + 0.5 * std::tanh((lat - edgeLat) / 0.05));
  return 30000 * belt * (1 + contrast * (0.10 * ValueNoise(lon, lat, 4, 2, 0) + 0.07 * ValueNoise(lon, lat, 11, 5, 1)));
}

double CloudsAndSpotsAt(double lon, double lat, double days, double spotLongitude) {
  const double base = Belts(lat);
  // The clouds fade out over a degree towards the plain band, the spots' bands and the caps.
  double edge = std::min({std::clamp(std::fabs(lat - (kPlainFrom + kPlainTo) / 2) - 3.5, 0.0, 1.0),
                          std::clamp(81.0 - std::fabs(lat), 0.0, 1.0)});
  // For the spot at +18 the clouds are gone from 12 to 24 degrees and back at full contrast at 11
  // and 25.
  for (const double s : kSpotLatitude) edge = std::min(edge, std::clamp(std::fabs(lat - s) - 6.0, 0.0, 1.0));
  double v = base;
  if (edge > 0) {
    const double l = lon - TruthDrift(lat) * days;
    v *= 1 + edge * (0.15 * ValueNoise(l, lat, 4, 2, 0) + 0.10 * ValueNoise(l, lat, 11, 5, 1));
  }
  for (int s = 0; s < 2; ++s) {
    const double dl = std::remainder(lon - (spotLongitude + kSpotDrift[s] * days), 360.0);
    const double db = lat - kSpotLatitude[s];
    // At 6 degrees the spot adds under 2 levels of its 12000, so the cut leaves no visible edge.
    if (std::fabs(db) < 6) v += 12000 * std::exp(-(dl * dl / 9.0 + db * db / 4.0));
  }
  return v;
}

std::optional<double> CloudsAndSpotsTruth(double lat) {
  // Plain only more than a degree from any clouds: the blur of the images
  // (0.7 degree at the disc's centre) carries them that far.
  for (int s = 0; s < 2; ++s) {
    // Around +18: latitude 21 gives the spot's 1.2, 22.5 gives none, and 23.5 already gives the
    // clouds' drift, although they are drawn only from 24 on.
    const double db = std::fabs(lat - kSpotLatitude[s]);
    // The spot's brightness falls to 2 % of its peak 4 degrees from its middle.
    if (db <= 4) return kSpotDrift[s];
    if (db <= 5) return std::nullopt;
    if (db < 6) return TruthDrift(lat);
  }
  if (std::fabs(lat) > 82 || (lat >= kPlainFrom + 1 && lat <= kPlainTo - 1)) return std::nullopt;
  return TruthDrift(lat);
}

double BandDrift(double lat, double ramp) {
  for (int s = 0; s < 2; ++s) {
    // Distance to the nearer edge of the band, zero or negative inside it.
    const double outside = std::max(kBandFrom[s] - lat, lat - kBandTo[s]);
    if (outside <= 0) return kBandDrift[s];
    // With a ramp of 2, latitude 22 lies 1 degree outside and gets half of 1.2, which is 0.6. A
    // ramp of 0 gives a sharp step and never reaches the division. The first band in reach wins,
    // so ramps above 17 degrees would overlap between the bands.
    if (outside < ramp) {
      const double c = std::cos(M_PI / 2 * outside / ramp);
      return kBandDrift[s] * c * c;
    }
  }
  return 0.0;
}

double DriftingBandsAt(double lon, double lat, double days, double ovalLongitude, double ramp, double texture) {
  const double base = Belts(lat);
  const double edge = std::min({std::clamp(std::fabs(lat - (kPlainFrom + kPlainTo) / 2) - 3.5, 0.0, 1.0),
                                std::clamp(81.0 - std::fabs(lat), 0.0, 1.0)});
  const double l = lon - BandDrift(lat, ramp) * days;
  double v = base * (1 + texture * edge * (0.15 * ValueNoise(l, lat, 4, 2, 0) + 0.10 * ValueNoise(l, lat, 11, 5, 1)));
  for (int s = 0; s < 2; ++s) {
    const double dl = std::remainder(lon - (ovalLongitude + kBandDrift[s] * days), 360.0);
    const double db = lat - (kBandFrom[s] + kBandTo[s]) / 2;
    // The oval is cut at the band's edges, where the clouds still move at its own drift. It scales
    // the brightness instead of subtracting from it, and texture does not weaken it.
    if (std::fabs(db) < 3) v *= 1 - 0.35 * std::exp(-(dl * dl / 9.0 + db * db / 4.0));
  }
  return v;
}

std::optional<double> BandsTruth(double lat, double ramp) {
  // None means that nothing there could show a drift; the still clouds outside the bands give 0,
  // which is a truth to be measured.
  if (std::fabs(lat) > 82 || (lat >= kPlainFrom + 1 && lat <= kPlainTo - 1)) return std::nullopt;
  return BandDrift(lat, ramp);
}

double TLaw::operator()(double mu0, double mu) const {
  // Takes no account of mu0, so this law has no night side. With k = 0.75 a mu of 0.25 gives 0.5;
  // k = 0.5 gives a flat disc.
  if (!seeliger) return std::pow(mu, 2 * k - 1);
  // Besides darkening the night side, this keeps the division below from meeting 0 / 0.
  if (mu0 <= 0) return 0;
  return 2 * mu0 / (mu0 + mu) * (1 - k * (1 - std::sqrt(mu)));
}

std::vector<std::vector<double>> RenderLaws(const TClassConfigImageMeasurement& ims, const maptest::TSurface& surface,
                                            int size, double sky, const std::vector<TLaw>& laws, double blurSigma) {
  const TPlanet planet = ims.GetPlanet();
  TClassEphem ephem(planet, ims.mData.mJD, ims.mData.mGLongDeg, ims.mData.mGLatDeg, _PlanetEarth, false);
  const TClassEphemeridenParameter& p = *ephem.mParameter;
  const double k = PolarRadiusFactor(planet);
  const double dej = p.mDejDeg * M_PI / 180.0, sinD = std::sin(dej), cosD = std::cos(dej);
  const bool reversed = IsLongitudeReversed(planet);
  // Towards the Sun: the disc vector of the sub-solar point on a sphere.
  double sun[3] = {0, 0, 1};
  LonLatToDiskVector(p.mL01hDeg, p.mL01Deg, p.mDsjDeg, 1.0, sun[0], sun[1], sun[2], reversed, dej);
  const size_t n = laws.size();
  std::vector<std::vector<double>> out(n, std::vector<double>(size_t(size) * size, sky));
  constexpr int kSub = 3;
  // Each row has its own sums and writes only its own pixels, so the rows need no lock. The
  // surface function is called from several threads and must not change shared state.
  ParallelFor(0, size - 1, [&](int32_t y) {
    std::vector<double> v(n);
    for (int x = 0; x < size; ++x) {
      std::fill(v.begin(), v.end(), 0.0);
      for (int i = 0; i < kSub; ++i)
        for (int j = 0; j < kSub; ++j) {
          double X = 0, Y = 0, l1 = 0, l2 = 0, l3 = 0, lat = 0;
          // The nine samples lie at -1/3, 0 and 1/3 pixel from the pixel's centre in both
          // directions.
          ims.OrgToKarth(x + (i + 0.5) / kSub - 0.5, y + (j + 0.5) / kSub - 0.5, X, Y);
          if (!DiskToLonLat(X, Y, dej, l1, l2, l3, lat, p.mL01Deg, p.mL02Deg, p.mL03Deg, k, reversed)) continue;
          const double z = DiskDepth(X, Y, sinD, cosD, k);
          double nx = 0, ny = 0, nz = 0;
          SurfaceNormal(X, Y, z, sinD, cosD, k, nx, ny, nz);
          // mu is clamped because a negative base with a fractional power gives NaN; mu0 keeps its
          // sign for the law's night test.
          const double mu = std::max(nz, 0.0), mu0 = nx * sun[0] + ny * sun[1] + nz * sun[2];
          const double s = surface(l2, lat);
          for (size_t m = 0; m < n; ++m) v[m] += s * laws[m](mu0, mu);
        }
      // Samples off the disc add nothing but still count among the nine, so a limb pixel with 4
      // hits gets 4/9 of the light. The sky lies on top of the disc too, unlike in PaintLitDisc.
      for (size_t m = 0; m < n; ++m) out[m][size_t(y) * size + x] = sky + v[m] / (kSub * kSub);
    }
  });
  for (auto& picture : out) imgtest::GaussianBlur(picture, size, size, blurSigma);
  return out;
}

// Uses only the seed, gain and read noise of the camera. The noise comes after the blur, so it
// stays independent from pixel to pixel.
QImage Noised(const std::vector<double>& img, int size, const TCamera& camera) {
  std::mt19937_64 random(camera.seed);
  std::normal_distribution<double> read(0.0, camera.readNoise);
  QImage picture(size, size, QImage::Format_RGBX64);
  for (int y = 0; y < size; ++y) {
    auto* row = reinterpret_cast<QRgba64*>(picture.scanLine(y));
    for (int x = 0; x < size; ++x) {
      const double mean = std::max(img[size_t(y) * size + x], 0.0) * camera.gain;
      // The distribution needs a mean above 0, hence the tiny floor for black pixels. A level of
      // 30000 at gain 0.3 is 9000 electrons, with a scatter of about 95, or some 316 levels.
      std::poisson_distribution<long> photons(std::max(mean, 1e-9));
      const double v = double(photons(random)) / camera.gain + read(random);
      const auto w = quint16(std::clamp(std::lround(v), 0L, 65535L));
      row[x] = QRgba64::fromRgba64(w, w, w, 65535);
    }
  }
  return picture;
}

QImage RenderJupiter(const TClassConfigImageMeasurement& ims, const maptest::TSurface& surface, int size, double sky,
                     const TCamera& camera) {
  return Noised(RenderLaws(ims, surface, size, sky, {TLaw{false, camera.minnaertK}}, camera.blurSigma)[0], size,
                camera);
}

void AddNight(maptest::TMapFixture& f, const QString& name, double jd0, int count, double stepMinutes,
              const std::function<double(double, double, double)>& surfaceAtDays, TCamera camera, int size, double r) {
  // Every night its own noise: with another night's seeds, pixels that show
  // the same clouds would carry the same noise, which two real nights never
  // do, and a pair would match that noise at shift 0 instead of the clouds.
  camera.seed = camera.seed * 0x9E3779B97F4A7C15ull + uint64_t(std::llround(jd0 * 1440.0));
  for (int i = 0; i < count; ++i) {
    const double jd = jd0 + i * stepMinutes / 1440.0;
    // Days count from kJD and not from the night's own start, so a later night shows the clouds
    // further along.
    const double days = jd - maptest::kJD;
    // Each seed is built from the one before, so adding images at the end leaves the noise of the
    // earlier ones as it was. The camera is a copy, and the caller's seed does not change.
    camera.seed = camera.seed * 1000003u + uint64_t(i) + 1;
    f.AddImage(
        name + QString::number(i), jd, [&](double lon, double lat) { return surfaceAtDays(lon, lat, days); }, size, r,
        1000,
        [&](const TClassConfigImageMeasurement& ims, const maptest::TSurface& s, int n, double sky) {
          return RenderJupiter(ims, s, n, sky, camera);
        });
  }
}

}  // namespace jupitertruth
