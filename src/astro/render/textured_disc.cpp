// The textured and shaded disc of a planet or moon: every disc pixel looked
// up in a cylindrical map of the body, shaded by the Sun's direction, with
// polar caps, the rings' shadow on Saturn and the Earth's umbra on the Moon.

#include <algorithm>
#include <cmath>

#include "astro/disc_coordinates.h"
#include "astro/ephemeris_parameter.h"
#include "astro/planet_constants.h"
#include "astro/render/graphic_eph_base.h"
#include "astro/render/ring_profile.h"
#include "base/progress.h"
#include "imaging/image_matrix24.h"
#include "numerics/angle_constants.h"

namespace {

// Everything a row needs, worked out once per call; read-only while rows run.
struct TDiscContext {
  const TClassGraphicEphBase* self = nullptr;
  const TClassEphemeridenParameter* e = nullptr;
  const TImageMatrix24* map = nullptr;
  QImage* outDC = nullptr;
  bool polkappen = false, nordOben = false, plattkarte = false, planetographisch = false;
  bool ringschatten = false, unlitTextured = false, shading = false, selbstleuchtend = false;
  bool earthShadow = false;
  // Outline of the Earth's umbra as a polygon in image pixels; used only when earthShadow is set.
  std::vector<QPoint> schattenFeld;
  double rErde = 0, x0Erde = 0, y0Erde = 0;
  double dl = 0, lyh = 0;
  int mapWidth = 0, mapHeight = 0;
  // Two directions to the Sun: L is turned into the observer's frame for shading, LS stays in the
  // frame of the ring plane for the ring shadow.
  double LSx = 0, LSy = 0, LSz = 0, Lx = 0, Ly = 0, Lz = 0;
  double shadingExponent = 1, nkmax = 1, q = 1, cv = 1, sv = 0, r = 1;
  double sdw = 0, cdw = 1, x0 = 0, y0 = 0;
  QuadPoly2 outline;
  int xmin = 0, xmax = -1;
};

// Exponents below 1 flatten the fall-off towards the terminator: with 0.25 a cosine of 0.1 still
// gives a brightness of 0.56.
double ShadingExponentOf(int planet, bool moon) {
  if (moon) return 0.5;
  switch (planet) {
    case _Mercury:
    case _Venus:
    case _Moon: return 0.25;
    case _Mars: return 0.45;
    case _Jupiter:
    case _Uranus:
    case _Neptune: return 0.7;
    case _Saturn: return 0.55;
    default: return 1.0;
  }
}

// Clamping comes before the cast, since converting a value outside 0..255 straight to a byte would
// not saturate.
uint8_t Byte(double v) { return static_cast<uint8_t>(std::clamp(std::nearbyint(v), 0.0, 255.0)); }

// Ring factor T of a surface point: the light that the rings let through to it.
double RingShadowFactor(const TDiscContext& c, double u, double v, double z) {
  // Undoes the tilt of the axis, so that Y is the height over the ring plane, then follows the
  // Sun's direction to where Y becomes zero. X and Z are the crossing point in planet radii. LSy
  // must not be zero here; Illumination checks that.
  auto project = [&](double vv, double& X, double& Z) {
    const double Y = vv * c.cv + z * c.sv;
    const double Z0 = -vv * c.sv + z * c.cv;
    const double t = -Y / c.LSy;
    X = u + t * c.LSx;
    Z = Z0 + t * c.LSz;
  };
  double X, Z, X2, Z2;
  project(v, X, Z);
  if (Z <= 0) return 1.0;
  // A second point half a pixel further along v shows how far the crossing radius moves within the
  // pixel. That difference is the half width over which the transparency is averaged.
  project(v + 0.5 / c.r, X2, Z2);
  const double n = std::hypot(X, Z), n2 = std::hypot(X2, Z2);
  return RingTransparency(n, std::fabs(n2 - n), false);
}

// Brightness c of a pixel and its ring factor; false when it is off the body.
void Illumination(const TDiscContext& c, double u, double v, double z, double& bright, double& ring, double& foot) {
  ring = foot = 1.0;
  if (c.selbstleuchtend) {
    // Limb darkening for the self-luminous disc: 0.4 * (1 + 1.5) = 1.0 at the centre and 0.4 at
    // the limb. The max keeps rounding at the limb from giving the root a negative argument.
    bright = c.shading ? 0.4 * (1 + 1.5 * std::sqrt(std::max(0.0, 1 - u * u - v * v))) : 1.0;
    return;
  }
  const double rp = std::hypot(u, v) * c.r;
  // Keeps both arcsines within their domain; otherwise the footprint stays 1. The footprint is the
  // number of map pixels that one disc pixel spans. For r = 100 and a map 3600 wide it is 573 *
  // 0.01 = 5.7 at the centre and grows towards the limb.
  if (std::fabs(rp / c.r) <= 1 && std::fabs((rp - 1) / c.r) <= 1)
    foot = c.mapWidth / (2 * M_PI) * (std::asin(rp / c.r) - std::asin((rp - 1) / c.r));
  double nx, ny, nz;
  SurfaceNormal(u, v, z, c.sv, c.cv, c.q, nx, ny, nz);
  bright = (c.Lx * nx + c.Ly * ny + c.Lz * nz) / c.nkmax;
  // Only positive values are raised, because a negative base with a fractional exponent gives NaN.
  if (bright > 0) bright = std::pow(bright, c.shadingExponent);
  if (!c.shading && bright > 0) bright = 1;
  // Must follow the two steps above: the night side gets a flat 0.2, which neither the exponent
  // nor the switch for missing shading may change.
  if (c.unlitTextured && bright <= 0) bright = 0.2;
  if (c.ringschatten && c.LSy != 0) ring = RingShadowFactor(c, u, v, z);
}

// New colour of a lit pixel: texel, Earth's umbra, polar cap, ring factor.
TRGBTriple Colour(const TDiscContext& c, int x, int y, double bright, double ring, double foot, double X, double Yd,
                  double lat) {
  double fR = bright, fG = bright, fB = bright;
  if (c.earthShadow) {
    const std::vector<QPoint>& poly = c.schattenFeld;
    bool inside = false;
    // Even-odd test: a ray from the pixel flips the flag at each polygon edge it crosses. The
    // comparison of the two y values also keeps horizontal edges out of the division.
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
      if ((poly[i].y() > y) != (poly[j].y() > y) &&
          x < double(poly[j].x() - poly[i].x()) * (y - poly[i].y()) / double(poly[j].y() - poly[i].y()) + poly[i].x())
        inside = !inside;
    }
    if (inside) {
      // Distance from the umbra's centre in umbra radii. Red, green and blue are scaled by 0.2,
      // 0.08 and 0 at the centre and by 0.45, 0.45 and 0.4 at s = 1, which leaves the middle deep
      // red.
      const double s = std::hypot(x - c.x0Erde, y - c.y0Erde) / c.rErde;
      fR = bright * (0.25 * s + 0.2);
      fG = bright * (0.37 * s * s + 0.08);
      fB = bright * 0.4 * s * s;
    }
  }
  const TRGBTriple t = c.map->GetSampledPixelMap(X, Yd, foot, foot, _Bilinear);
  const double f[3] = {fB, fG, fR};
  const double texel[3] = {double(t.rgbtBlue), double(t.rgbtGreen), double(t.rgbtRed)};
  double out[3];
  const TClassEphemeridenParameter& e = *c.e;
  if (c.polkappen && (lat < e.mBspcDeg || lat > e.mBnpcDeg)) {
    // The cap fades in over 5 degrees: with its edge at 70 degrees north, latitude 72 gives w =
    // 0.4 and latitude 75 or more gives pure cap.
    const double w = std::clamp(lat > 0 ? (lat - e.mBnpcDeg) / 5 : (e.mBspcDeg - lat) / 5, 0.0, 1.0);
    for (int k = 0; k < 3; ++k) {
      const double cap = std::nearbyint(255 * std::sqrt(std::max(0.0, f[k])));
      out[k] = cap * w + texel[k] * f[k] * (1 - w);
    }
  } else {
    for (int k = 0; k < 3; ++k) out[k] = f[k] * ring * texel[k];
  }
  return TRGBTriple{Byte(out[0]), Byte(out[1]), Byte(out[2])};
}

void PaintRow(const TDiscContext& c, int y) {
  uint8_t* line = c.outDC->scanLine(y);
  const TClassGraphicEphBase& s = *c.self;
  for (int x = c.xmin; x <= c.xmax; ++x) {
    // The shift puts the disc's centre on (mx0, my0) for the back rotation and is taken off again
    // afterwards.
    double px = x + (s.mx0 - c.x0), py = y + (s.my0 - c.y0);
    s.reRotatePoint(px, py);
    px -= s.mx0 - c.x0;
    py -= s.my0 - c.y0;
    const double g = (px - c.x0) * s.mdx, h = (py - c.y0) * s.mdy;
    // Turns the pixel by the axis angle about the disc's centre, so that the outline can be an
    // ellipse with axes parallel to the image. Multiplying by mdx and mdy a second time restores
    // pixel coordinates only while both are 1 or -1.
    const double tx = (g * c.cdw - h * c.sdw) * s.mdx + c.x0, ty = (g * c.sdw + h * c.cdw) * s.mdy + c.y0;
    double rho, delta;
    if (!c.outline.IsPointInsideEllipse(DoublePoint(tx, ty), rho, delta)) continue;
    // Weight of the old pixel, for a soft edge: delta = rho - 0.5 gives 0, rho - 0.25 gives 0.5
    // and rho gives 1.
    const double w = delta > rho - 0.5 ? 2 * (delta - rho) + 1 : 0.0;
    const double u = (c.x0 - tx) * s.mdx / c.r, v = (c.y0 - ty) * s.mdy / c.r;
    const double z = DiskDepth(u, v, c.sv, c.cv, c.q);
    // Values from 999 up mark a point that is not on the body; the latitude below uses the same
    // mark.
    if (z >= 999) continue;
    double bright, ring, foot;
    Illumination(c, u, v, z, bright, ring, foot);
    double lon, lat;
    DiskPointToLonLatOffset(lon, lat, u, v, z, c.sv, c.cv, c.q);
    if (lat >= 999) continue;
    double X = c.dl + lon / 360.0 * c.mapWidth;
    double Yd;
    if (c.plattkarte) {
      const double latRow = c.planetographisch ? lat : GraphicToCentricLatitude(lat, c.q);
      // Latitude -90 maps to 0, the equator to half the map height and +90 to the full height, so
      // this row counts from the south.
      Yd = latRow / 90.0 * c.lyh + c.lyh;
    } else {
      double limbY;
      LatitudeToLimbY(lat, 1.0, limbY);
      Yd = limbY * c.lyh + c.lyh;
    }
    const int a = static_cast<int>(std::nearbyint(Yd - 0.5));
    if (a < 0 || a >= c.mapHeight) continue;
    if (c.nordOben) {
      // Rows were counted from the south so far. A map with north on top is read turned by 180
      // degrees, hence both coordinates are mirrored.
      Yd = c.mapHeight - Yd;
      X = c.mapWidth - X;
    }
    // Unlit pixels are painted black rather than skipped, so the night side covers what lies
    // behind the body.
    const TRGBTriple neu = bright > 0 ? Colour(c, x, y, bright, ring, foot, X, Yd, lat) : TRGBTriple{};
    uint8_t* p = line + 3 * x;  // blue, green, red
    const uint8_t nb[3] = {neu.rgbtBlue, neu.rgbtGreen, neu.rgbtRed};
    for (int k = 0; k < 3; ++k) p[k] = Byte(nb[k] * (1 - w) + p[k] * w);
  }
}

// Angles, light vectors and ranges of the call; false when nothing is to be painted.
bool SetUp(TDiscContext& c, const TClassEphemeridenParameter& e, const TPlanetViewConfig& config, int index) {
  const int P = e.mPlanet;
  const TEphemData& d = config.Body(P).mData;
  const bool planet = index < 1;
  const int k = index - 1;
  // Index 0 or less means the planet itself; moons count from 1 and go up to 8.
  if (!planet && (k < 0 || k >= 8)) return false;
  c.shading = d.mShading_bei_Textur;
  c.unlitTextured = d.mTexturingOfUnilluminatedSurface;
  c.selbstleuchtend = P == _Sun && planet;
  c.polkappen = d.mPolkappen_anzeigen && planet;
  c.ringschatten = P == _Saturn && planet;
  // Moon maps ignore the projection, latitude and orientation settings, which describe the
  // planet's own texture.
  c.plattkarte = d.mTexturProjektion == _MP_QuadratischePlattkarte || !planet;
  c.planetographisch = d.mTexturBreitenwerte == _ML_Planetographisch && planet;
  c.nordOben = d.mTexturOrientierung == _MO_NordOben || !planet;
  double A, w, v, u, E;
  if (planet) {
    const int sys = d.mTexturLaengeLinksSystem;
    A = sys == 2 ? e.mL02Deg : sys == 3 ? e.mL03Deg : e.mL01Deg;
    if (IsLongitudeReversed(P)) A = -A;
    w = e.mDejDeg, v = e.mDsjDeg, u = e.mPwDeg;
    E = 360.0 - d.mTexturLaengeLinks;
    c.q = PolarRadiusFactor(P);
  } else {
    A = e.mL0MoonDeg[k], w = e.mDeMoonDeg[k], v = e.mDsMoonDeg[k], u = e.mPwMoonDeg[k];
    E = 0;
    // The reciprocal of the moon's stored ratio; a moon without a positive value is treated as a
    // sphere.
    c.q = e.mMoonQ[k] > 0 ? 1.0 / e.mMoonQ[k] : 1.0;
  }
  c.cv = std::cos(w * kDeg);
  c.sv = std::sin(w * kDeg);
  c.dl = (A + E) / 360.0 * c.mapWidth;
  c.lyh = c.mapHeight / 2.0;
  // The Sun's direction, turned by the tilt of the axis towards the Earth.
  double lx = std::cos(v * kDeg) * std::sin(u * kDeg), ly = std::sin(v * kDeg),
         lz = std::cos(v * kDeg) * std::cos(u * kDeg);
  // Rotation about the horizontal axis by the tilt w; the length stays the same, so dividing by n
  // only removes rounding.
  const double ly2 = ly * c.cv - lz * c.sv, lz2 = ly * c.sv + lz * c.cv;
  double n = std::sqrt(lx * lx + ly2 * ly2 + lz2 * lz2);
  c.Lx = lx / n, c.Ly = ly2 / n, c.Lz = lz2 / n;
  // The same direction built from tangents with the z component fixed at 1: x/z is tan u and y
  // over the length in the ring plane is tan v. It is left without the tilt because project works
  // in the ring plane's frame.
  c.LSz = 1;
  c.LSx = std::tan(u * kDeg);
  c.LSy = std::hypot(c.LSz, c.LSx) * std::tan(v * kDeg);
  n = std::sqrt(c.LSx * c.LSx + c.LSy * c.LSy + c.LSz * c.LSz);
  c.LSx /= n, c.LSy /= n, c.LSz /= n;
  // Beyond a phase angle of 90 degrees the brightest visible point lies on the limb.
  c.nkmax = std::fabs(e.mPhaseDeg) > 90 ? std::fabs(std::sin(e.mPhaseDeg * kDeg)) : 1.0;
  // Illumination divides by nkmax, so it must stay above zero.
  if (c.nkmax <= 0) c.nkmax = 1e-6;
  c.shadingExponent = ShadingExponentOf(P, !planet);
  return true;
}

}  // namespace

void TClassGraphicEphBase::PlanetTexturiert(const TClassEphemeridenParameter& e, const TClassEphem* ephem,
                                            const TPlanetViewConfig& config, QImage& outDC,
                                            const TImageMatrix24& texture, double x0, double y0, double r, int index,
                                            double axisAngleDeg, const TProgress& cancel) const {
  TDiscContext c;
  c.self = this;
  c.e = &e;
  c.outDC = &outDC;
  c.map = &texture;
  c.x0 = x0, c.y0 = y0;
  rotatePoint(c.x0, c.y0);
  c.sdw = std::sin(axisAngleDeg * kDeg), c.cdw = std::cos(axisAngleDeg * kDeg);
  // A disc wholly off the image is left before any conversion; writing the test as !(r > 0) also
  // rejects a NaN radius.
  if (c.x0 + r < 0 || c.x0 - r > outDC.width() || c.y0 + r < 0 || c.y0 - r > outDC.height() || !(r > 0)) return;
  c.mapWidth = texture.mWidth, c.mapHeight = texture.mHeight;
  if (outDC.width() == 0 || outDC.height() == 0 || c.mapWidth <= 0 || c.mapHeight <= 0) return;
  // PaintRow writes three bytes per pixel in the order blue, green, red, so it needs exactly this
  // format.
  if (outDC.format() != QImage::Format_BGR888) outDC = outDC.convertToFormat(QImage::Format_BGR888);
  c.r = r;
  if (!SetUp(c, e, config, index)) return;
  // Apparent polar radius: r * q when the equator is seen edge-on (cv = 1), growing to r when
  // looking down on a pole (cv = 0).
  const double polar = r * std::sqrt(1 - (1 - c.q * c.q) * c.cv * c.cv);
  double xc, yc, rc;
  c.earthShadow =
      ComputeEarthShadowOnMoon(e, ephem, x0, y0, r, mdx, mdy, axisAngleDeg, 0, 1.0, c.schattenFeld, xc, yc, rc) &&
      !c.schattenFeld.empty();
  c.x0Erde = xc, c.y0Erde = yc, c.rErde = rc;
  c.xmin = std::clamp(RoundPx(c.x0 - r), 0, outDC.width() - 1);
  c.xmax = std::clamp(RoundPx(c.x0 + r), 0, outDC.width() - 1);
  const int ymin = std::clamp(RoundPx(c.y0 - r), 0, outDC.height() - 1);
  const int ymax = std::clamp(RoundPx(c.y0 + r), 0, outDC.height() - 1);
  c.outline = QuadPoly2::CreateEllipseAxesParallel(c.x0, c.y0, r, polar);
  outDC.bits();  // detach once here, never inside the rows
  // Rows share only the read-only context and each writes its own scan line. After a cancel the
  // remaining rows are skipped, and those already painted stay in the image.
  ForRows(ymin, ymax, [&](int32_t y) {
    if (!cancel.Stopped()) PaintRow(c, y);
  });
}
