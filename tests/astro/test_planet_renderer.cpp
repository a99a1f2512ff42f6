// The planet renderer against fixed ephemeris records: regions and colours
// with tolerances (rasterisation differs between drawing libraries, so no
// golden images), the ring profile, the band workers and the stop request.

#include <gtest/gtest.h>

#include <QPainter>
#include <cmath>
#include <functional>
#include <memory>

#include "astro/ephemeris_engine.h"
#include "astro/render/moon_positions.h"
#include "astro/render/planet_image.h"
#include "astro/render/ring_profile.h"
#include "base/progress.h"
#include "imaging/image_matrix24.h"

namespace {

constexpr double kDeg = M_PI / 180.0;
const QColor kSilver(192, 192, 192);

// An engine holding a record set by hand: valid, seen face-on, full phase.
std::unique_ptr<TClassEphem> Injected(TPlanet planet, const std::function<void(TClassEphemeridenParameter&)>& setup) {
  // The engine owns the record through mParameter, so the reference r stays valid when the
  // unique_ptr is returned to the test.
  auto e = TClassEphem::CreateNew(planet, _PlanetEarth);
  TClassEphemeridenParameter& r = *e->mParameter;
  r.mPlanet = planet;
  r.mPlanetenEphemeridenGueltig = true;
  // Equatorial diameter in arc seconds. The test with a neighbouring body derives its separations
  // from it: one radius is 20 arc seconds.
  r.mAequDurchmDegSec = 40;
  r.mDsonplaAE = 5;
  // The ring runs from 1.53 to 2.27 planet radii here. The plain ring test samples at 2.0 radii,
  // which must stay between these two values.
  r.mRri = 1.53;
  r.mRra = 2.27;
  // The test's own settings come last, so they can override every default above.
  if (setup) setup(r);
  return e;
}

TPlanetViewConfig Config(TPlanet planet, const std::function<void(TEphemData&)>& setup = nullptr) {
  TPlanetViewConfig c;
  // The textures reach the renderer as QImage arguments, so this folder name is meant to match
  // nothing on disk and no installed file should influence the colours.
  c.mTextureFolder = QStringLiteral("/nonexistent/");
  TEphemData& d = c.Body(planet).mData;
  d.mOrientierung = _NR;
  d.mSavegr = 1.0;
  // In BerechneDruckbild a scale of 1 gives a disc radius of a third of the shorter image side:
  // 100 pixels in the 300 pixel test image, 60 pixels at 0.6. The pixel positions in the tests
  // below depend on this.
  d.mSavexab = d.mSaveyab = 0;
  d.mShading_bei_Textur = false;
  // Polar caps would add pixels that belong neither to the texture nor to the plain disc colour on
  // Mars, the body used in many tests.
  d.mPolkappen_anzeigen = false;
  d.mTexturProjektion = _MP_QuadratischePlattkarte;
  d.mTexturOrientierung = _MO_SuedOben;
  d.mTexturLaengeLinks = 0;
  d.mTexturLaengeLinksSystem = 1;
  if (setup) setup(d);
  return c;
}

// Four vertical stripes of 90 columns each: red, green, blue, yellow.
QImage StripeTexture() {
  // One column per degree of longitude, so x / 90 picks the stripe: column 89 is still red, column
  // 90 is green.
  QImage t(360, 180, QImage::Format_BGR888);
  const QColor colours[4] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
  for (int x = 0; x < 360; ++x)
    for (int y = 0; y < 180; ++y) t.setPixelColor(x, y, colours[x / 90]);
  return t;
}

// With a white map, any value below 255 inside the disc comes from shading or missing light and
// not from the texture.
QImage WhiteTexture() {
  QImage t(64, 32, QImage::Format_BGR888);
  t.fill(Qt::white);
  return t;
}

QImage Render(const TClassEphem& e, const TPlanetViewConfig& c, const QImage& texture, bool textured, int bands = 1,
              TProgress* progress = nullptr, int size = 300) {
  // QImage leaves new pixels uninitialised, so the black background that NonBlackBox depends on
  // has to be painted by the renderer itself.
  QImage image(size, size, QImage::Format_BGR888);
  // A progress object without a stop request stands in when the caller passes none.
  TProgress own;
  TClassGraphicEphPlanet g;
  g.BerechneDruckbild(e, image, c, texture, _goCelestialBody, textured, progress ? *progress : own, true, bands,
                      nullptr);
  return image;
}

// The tolerance applies to each channel separately and is inclusive; a tolerance of 0 demands the
// exact colour.
bool IsColour(const QImage& im, int x, int y, const QColor& c, int tol = 3) {
  const QColor p = im.pixelColor(x, y);
  return std::abs(p.red() - c.red()) <= tol && std::abs(p.green() - c.green()) <= tol &&
         std::abs(p.blue() - c.blue()) <= tol;
}

// Compares with exact black, so even a faintly tinted edge pixel widens the box. An image that is
// black throughout gives a null QRect, which some tests use as the sign that nothing was drawn.
QRect NonBlackBox(const QImage& im) {
  QRect box;
  for (int y = 0; y < im.height(); ++y)
    for (int x = 0; x < im.width(); ++x)
      if (im.pixelColor(x, y) != QColor(Qt::black)) box |= QRect(x, y, 1, 1);
  return box;
}

int CountColour(const QImage& im, const QColor& c) {
  int n = 0;
  for (int y = 0; y < im.height(); ++y)
    for (int x = 0; x < im.width(); ++x) n += IsColour(im, x, y, c) ? 1 : 0;
  return n;
}

}  // namespace

TEST(RendererBase, RotationAboutTheDiscCentre) {
  TClassGraphicEphBase g;
  g.mx0 = 50, g.my0 = 40;
  // An angle this small has to count as no rotation. Really turning by 5e-7 degrees would move y
  // by about 9e-9, which the exact comparisons below would notice.
  g.setRotationParameter(0.0000005);
  double x = 51, y = 40;
  g.rotatePoint(x, y);
  EXPECT_EQ(x, 51);
  EXPECT_EQ(y, 40);
  g.setRotationParameter(90);
  g.rotatePoint(x, y);
  // Image y grows downwards, so +90 degrees takes the point one pixel right of the centre to one
  // pixel above it.
  EXPECT_NEAR(x, 50, 1e-12);
  EXPECT_NEAR(y, 39, 1e-12);
  // In a mirrored image the same angle turns the other way: (51, 40) now goes to (50, 41), below
  // the centre.
  g.mdx = -1;
  g.setRotationParameter(90);
  x = 51, y = 40;
  g.rotatePoint(x, y);
  EXPECT_NEAR(x, 50, 1e-12);
  EXPECT_NEAR(y, 41, 1e-12);
  // mdx is still -1 here, so the loop checks that reRotatePoint undoes rotatePoint in the mirrored
  // case too.
  for (const double angle : {13.0, -170.0, 271.5}) {
    g.setRotationParameter(angle);
    x = 12.5, y = -7.25;
    g.rotatePoint(x, y);
    g.reRotatePoint(x, y);
    EXPECT_NEAR(x, 12.5, 1e-9);
    EXPECT_NEAR(y, -7.25, 1e-9);
  }
}

TEST(RendererBase, EllipsePrimitives) {
  QImage im(40, 40, QImage::Format_BGR888);
  im.fill(Qt::black);
  QPainter p(&im);
  p.setPen(Qt::white);
  p.setBrush(Qt::white);
  TClassGraphicEphBase g;
  // Half-axes of 400 by 300 reach far beyond the 40 pixel image, so this call also exercises
  // drawing outside the picture.
  EXPECT_EQ(g.FillRotEllipseExt(p, 20, 20, 1, 1, 400, 300, 0, 0, 1, false, 0, false), 1000);
  EXPECT_EQ(g.FillRotEllipseExt(p, 20, 20, 1, 1, 0.6, 0.6, 0, 0, 1, true, 0, false), 2);
  p.end();
  im.fill(Qt::black);
  // A painter that is begun again starts with the default pen and brush, so both have to be set
  // anew.
  p.begin(&im);
  p.setPen(Qt::white);
  p.setBrush(Qt::white);
  EXPECT_EQ(g.FillRotEllipseExt(p, 20, 20, 1, 1, 0.3, 5, 0, 0, 1, true, 0, false), 0);
  g.EllipseExt(p, 16400, 16400, 0, 360, 10, 10);  // beyond the drawing coordinates: nothing
  p.end();
  // Half-axis b = 5 gives rows 15 to 25. The exact count also proves that the call at 16400 left
  // no pixel behind.
  EXPECT_EQ(CountColour(im, Qt::white), 11);  // one vertical line of 2b + 1 pixels
  for (int y = 15; y <= 25; ++y) EXPECT_TRUE(IsColour(im, 20, y, Qt::white)) << y;
  im.fill(Qt::black);
  p.begin(&im);
  p.setPen(Qt::white);
  // Both half-axes are below half a pixel, yet a body this small must still show as one dot
  // instead of vanishing.
  g.FillEllipseExt(p, 10, 10, 0.4, 0.4, 0, false);
  p.end();
  EXPECT_EQ(CountColour(im, Qt::white), 1);
}

TEST(PlanetView, PlainDiscBoundingBoxAndColours) {
  const auto e = Injected(_Jupiter, nullptr);
  const QImage im = Render(*e, Config(_Jupiter), QImage(), false);
  // g is Jupiter's polar radius divided by its equatorial one, so the expected box is 200 pixels
  // wide and about 187 high.
  const double R = 100, g = 1 / 1.069375;
  const QRect box = NonBlackBox(im);
  EXPECT_NEAR(box.width(), 2 * R, 3);
  EXPECT_NEAR(box.height(), 2 * R * g, 3);
  EXPECT_NEAR(box.center().x(), 150, 1.5);
  EXPECT_TRUE(IsColour(im, 150, 150, kSilver));
  EXPECT_TRUE(IsColour(im, 5, 5, Qt::black));
}

TEST(PlanetView, NightSideIsBlack) {
  const auto e = Injected(_Mars, [](TClassEphemeridenParameter& r) {
    r.mPhaseDeg = r.mPwDeg = 90;
    r.mHfDeg = 90;
  });
  const QImage full = Render(*Injected(_Mars, nullptr), Config(_Mars), QImage(), false);
  const QImage half = Render(*e, Config(_Mars), QImage(), false);
  // Comparing with the full disc cancels the exact pixel count of the rasteriser; the tolerance
  // covers the edge pixels at the limb and the terminator.
  const double ratio = double(CountColour(half, kSilver)) / CountColour(full, kSilver);
  EXPECT_NEAR(ratio, 0.5, 0.05);
  // One side lit, the other black.
  EXPECT_NE(IsColour(half, 80, 150, kSilver), IsColour(half, 220, 150, kSilver));
  // The check above only demands that the two sides differ. This one makes sure that the unlit
  // point is truly black and not some third shade.
  EXPECT_TRUE(IsColour(half, 80, 150, Qt::black) || IsColour(half, 220, 150, Qt::black));
}

TEST(PlanetView, NorthStrokesAlongThePositionAngle) {
  const double P = 30;
  const auto e = Injected(_Mars, [P](TClassEphemeridenParameter& r) { r.mPoswDeg = P; });
  const QImage im = Render(*e, Config(_Mars, [](TEphemData& d) { d.mZM_anzeigen = true; }), QImage(), false);
  // Searches a 3 by 3 block, because drawing libraries may place a thin line one pixel to either
  // side.
  auto whiteNear = [&](double x, double y) {
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        if (IsColour(im, int(std::lround(x)) + dx, int(std::lround(y)) + dy, Qt::white)) return true;
    return false;
  };
  const double R = 100, s = std::sin(P * kDeg), c = std::cos(P * kDeg);
  // Factors above 1 lie outside the disc. For P = 30 and f = 1.04 the northern point is near (202,
  // 60), and the southern one is its reflection through the centre.
  for (const double f : {1.04, 1.08, 1.12}) {
    EXPECT_TRUE(whiteNear(150 + R * s * f, 150 - R * c * f)) << f;
    EXPECT_TRUE(whiteNear(150 - R * s * f, 150 + R * c * f)) << f;
  }
  // A control point off the axis, near (215, 85) on the disc, shows that whiteNear does not
  // succeed everywhere.
  EXPECT_FALSE(whiteNear(150 + R * s * 1.3, 150 - R * c * 1.1 + 30));
}

// With the stripes map the texel under the disc centre comes from column
// (A + E) / 360 W, A the central meridian, E = 360 - the map's left edge;
// a north-up map is read turned by 180 degrees.
TEST(PlanetView, TextureColumnAtTheDiscCentre) {
  struct Row {
    double cm, leftEdge;
    TMapOrientation orientation;
    QColor expected;
  };
  // Row by row: 45 + 360 wraps to column 45, red; 135 is green; the turned map reads 360 - 45 =
  // 315, yellow, and 360 - 135 = 225, blue; a left edge of 90 gives 45 + 270 = 315, yellow. Each
  // column is the middle of its stripe, so interpolation or a shift of a few texels cannot change
  // the colour.
  const Row rows[] = {
      {45, 0, _MO_SuedOben, Qt::red},   {135, 0, _MO_SuedOben, Qt::green},  {45, 0, _MO_NordOben, Qt::yellow},
      {135, 0, _MO_NordOben, Qt::blue}, {45, 90, _MO_SuedOben, Qt::yellow},
  };
  for (const Row& row : rows) {
    const auto e = Injected(_Mars, [&](TClassEphemeridenParameter& r) { r.mL01Deg = row.cm; });
    const TPlanetViewConfig c = Config(_Mars, [&](TEphemData& d) {
      d.mTexturOrientierung = row.orientation;
      d.mTexturLaengeLinks = row.leftEdge;
    });
    const QImage im = Render(*e, c, StripeTexture(), true);
    EXPECT_TRUE(IsColour(im, 150, 150, row.expected, 8))
        << row.cm << " " << im.pixelColor(150, 150).name().toStdString();
  }
}

TEST(PlanetView, MirroredOrientations) {
  // A central meridian of 100 puts the border between red and green off centre. On a symmetrical
  // disc the mirror comparisons would prove nothing.
  const auto e = Injected(_Mars, [](TClassEphemeridenParameter& r) { r.mL01Deg = 100; });
  const QImage nr = Render(*e, Config(_Mars), StripeTexture(), true);
  const QImage nv = Render(*e, Config(_Mars, [](TEphemData& d) { d.mOrientierung = _NV; }), StripeTexture(), true);
  const QImage sr = Render(*e, Config(_Mars, [](TEphemData& d) { d.mOrientierung = _SR; }), StripeTexture(), true);
  for (const int dx : {-60, -20, 30, 70}) {
    // _NV swaps left and right, while _SR turns the picture by 180 degrees, so there the row
    // changes as well, from 140 to 160. The pixels must match exactly, without tolerance.
    EXPECT_EQ(nr.pixelColor(150 + dx, 140), nv.pixelColor(150 - dx, 140)) << dx;
    EXPECT_EQ(nr.pixelColor(150 + dx, 140), sr.pixelColor(150 - dx, 160)) << dx;
  }
  // Confirms that the disc is not symmetrical: 60 pixels off centre is about 37 degrees of
  // longitude, so these points see about 63 (red) and 137 (green).
  EXPECT_NE(nr.pixelColor(90, 150), nr.pixelColor(210, 150));
}

TEST(PlanetView, SunLimbAtFortyPercentOfTheCentre) {
  const auto e = Injected(_Sun, nullptr);
  const QImage im = Render(*e, Config(_Sun, [](TEphemData& d) { d.mShading_bei_Textur = true; }), WhiteTexture(), true);
  const double centre = im.pixelColor(150, 150).red();
  // One pixel inside the limb, at 0.99 of the radius, the cosine of the viewing angle is still
  // about 0.14, so the bounds reach somewhat above 40 percent.
  const double limb = im.pixelColor(150 + 99, 150).red();
  EXPECT_NEAR(centre, 255, 1);
  EXPECT_GT(limb / centre, 0.38);
  EXPECT_LT(limb / centre, 0.5);
}

// Beyond a phase angle of 90 degrees the brightest visible point is on the
// limb: the shading is normalised by sin(phase), so it still reaches full white.
TEST(PlanetView, PhaseBeyondNinetyNormalisedAtTheLimb) {
  // At 60 degrees the subsolar point itself is on the visible side; at 120 degrees it lies behind
  // the limb. Both must come out equally bright.
  for (const double phase : {60.0, 120.0}) {
    const auto e = Injected(_Mars, [phase](TClassEphemeridenParameter& r) { r.mPhaseDeg = r.mPwDeg = phase; });
    const QImage im =
        Render(*e, Config(_Mars, [](TEphemData& d) { d.mShading_bei_Textur = true; }), WhiteTexture(), true);
    int brightest = 0;
    for (int x = 0; x < im.width(); ++x) brightest = std::max(brightest, im.pixelColor(x, 150).red());
    // Without the normalisation the limb pixels would stay below 232.
    EXPECT_GE(brightest, 240) << phase;
  }
}

TEST(PlanetView, UnlitSurfaceAtTwentyPercentOrBlack) {
  const auto e = Injected(_Mars, [](TClassEphemeridenParameter& r) { r.mPhaseDeg = r.mPwDeg = 90; });
  for (const bool unlit : {false, true}) {
    const QImage im = Render(*e, Config(_Mars, [unlit](TEphemData& d) { d.mTexturingOfUnilluminatedSurface = unlit; }),
                             WhiteTexture(), true);
    const int left = im.pixelColor(80, 150).red(), right = im.pixelColor(220, 150).red();
    // 51 is 20 percent of 255. Taking minimum and maximum keeps the test independent of which side
    // is lit, and since Config leaves shading off, the lit side is exactly 255.
    EXPECT_EQ(std::min(left, right), unlit ? 51 : 0);
    EXPECT_EQ(std::max(left, right), 255);
  }
}

TEST(PlanetView, BandsDrawTheSameBytesAsOneBand) {
  TClassEphem e(_Jupiter, 2460600.64, 10, 50, _PlanetEarth, true);  // Io and its shadow in transit
  // Without valid moon data the comparison would pass without testing the transit, the part that
  // may cross a band border.
  ASSERT_TRUE(e.mParameter->mPlanetenMondEphemeridenGueltig);
  const TPlanetViewConfig c = Config(_Jupiter, [](TEphemData& d) { d.mShading_bei_Textur = true; });
  const QImage one = Render(e, c, StripeTexture(), true, 1);
  // 300 rows divide evenly by 3 but not by 8, so both equal and unequal bands are covered. The
  // images are compared pixel for pixel.
  for (const int bands : {3, 8}) {
    const QImage banded = Render(e, c, StripeTexture(), true, bands);
    EXPECT_TRUE(one == banded) << bands;
  }
}

TEST(PlanetView, StopRequestLeavesRowsUntouched) {
  const auto e = Injected(_Mars, nullptr);
  TProgress stop;
  // Stop is requested before drawing begins, so not a single row may be written.
  stop.RequestStop();
  QImage im(200, 200, QImage::Format_BGR888);
  im.fill(QColor(77, 77, 77));
  TClassGraphicEphBase g;
  // The base class methods are called directly here, so the test has to set the rotation centre
  // itself.
  g.mx0 = g.my0 = 100;
  const TImageMatrix24 map(WhiteTexture());
  g.PlanetTexturiert(*e->mParameter, e.get(), Config(_Mars), im, map, 100, 100, 60, 0, 0, stop);
  EXPECT_EQ(CountColour(im, QColor(77, 77, 77)), 200 * 200);
  QImage out(200, 200, QImage::Format_BGR888);
  TClassGraphicEphPlanet planet;
  EXPECT_FALSE(
      planet.BerechneDruckbild(*e, out, Config(_Mars), WhiteTexture(), _goCelestialBody, true, stop, true, 3, nullptr));
  // Even a stopped run has to clear the image, because its pixels start uninitialised.
  EXPECT_EQ(NonBlackBox(out), QRect());
  // The same renderer object has to work again after a stopped run, given a fresh progress object.
  TProgress go;
  EXPECT_TRUE(
      planet.BerechneDruckbild(*e, out, Config(_Mars), WhiteTexture(), _goCelestialBody, true, go, true, 3, nullptr));
}

TEST(RingProfile, LookupsThroughTheProfile) {
  struct Row {
    double radius;
    int brightness, transparency;
  };
  // Brightness and transparency are on a scale of 0 to 255. The rows with 0 and 255 are gaps: no
  // light and fully clear.
  for (const Row& row : {Row{1.30, 45, 239}, Row{1.53, 168, 76}, Row{1.80, 212, 42}, Row{1.95, 0, 255},
                         Row{2.10, 185, 165}, Row{2.214, 0, 255}, Row{2.3294, 17, 246}}) {
    EXPECT_NEAR(RingBrightness(row.radius, 0) * 255, row.brightness, 2) << row.radius;
    EXPECT_NEAR(RingTransparency(row.radius, 0, false) * 255, row.transparency, 2) << row.radius;
  }
  // Outside the profile the ring is fully transparent, and brightness and colour fall back to full
  // white.
  EXPECT_EQ(RingTransparency(1.0, 0, false), 1.0);
  EXPECT_EQ(RingBrightness(2.5, 0), 1.0);
  EXPECT_EQ(RingColour(1.0, 0, false), (TRGBTriple{255, 255, 255}));
  EXPECT_EQ(RingColour(1.8, 0, true), kRingUnlitColour);
  // Averaged across the outer end: beyond it counts clear from the lit side, opaque from the unlit side.
  EXPECT_GT(RingTransparency(2.3290, 0.01, false), RingTransparency(2.3290, 0.01, true) + 0.3);
}

TEST(Rings, PlainHalvesGreyFromTheUnlitSideSilverFromTheLit) {
  // The Earth stands 20 degrees on one side of the ring plane. With the Sun on the same side the
  // lit face is seen, with opposite signs the unlit one.
  for (const double ds : {20.0, -20.0}) {
    const auto e = Injected(_Saturn, [ds](TClassEphemeridenParameter& r) {
      r.mDejDeg = 20;
      r.mDsjDeg = ds;
    });
    // A scale of 0.6 makes R = 60, so the outer ring edge at 2.27 R, about 136 pixels, still fits
    // into the half width of 150.
    const QImage im = Render(*e, Config(_Saturn, [](TEphemData& d) { d.mSavegr = 0.6; }), QImage(), false);
    // On the ring's major axis, outside the globe: (x0 + 2 R, y0).
    const QColor expected = ds > 0 ? kSilver : QColor(128, 128, 128);
    EXPECT_TRUE(IsColour(im, 150 + 2 * 60, 150, expected)) << ds;
    EXPECT_TRUE(IsColour(im, 150 - 2 * 60, 150, expected)) << ds;
  }
}

TEST(Rings, TexturedRingsNotPaintedEdgeOnAndGapsShowThrough) {
  // The default record leaves the ring tilt at zero, which is the edge-on case.
  const auto edgeOn = Injected(_Saturn, nullptr);
  QImage im(300, 300, QImage::Format_BGR888);
  im.fill(QColor(10, 20, 30));
  TClassGraphicEphBase g;
  g.mx0 = g.my0 = 150;
  TProgress go;
  // Called with both values of the first flag, so neither part of the ring may touch the
  // background.
  g.PlanetenringTexturiert(*edgeOn->mParameter, im, Config(_Saturn), true, false, 150, 150, 50, 0, go);
  g.PlanetenringTexturiert(*edgeOn->mParameter, im, Config(_Saturn), false, false, 150, 150, 50, 0, go);
  EXPECT_EQ(CountColour(im, QColor(10, 20, 30)), 300 * 300);
  const auto open = Injected(_Saturn, [](TClassEphemeridenParameter& r) { r.mDejDeg = r.mDsjDeg = 25; });
  g.PlanetenringTexturiert(*open->mParameter, im, Config(_Saturn), false, false, 150, 150, 50, 0, go);
  // The gap must let the background through unchanged, hence tolerance 0. The next check, at 1.80
  // radii, shows that the same call did paint the ring.
  EXPECT_TRUE(IsColour(im, 150 + int(1.98 * 50), 150, QColor(10, 20, 30), 0));  // Cassini division
  EXPECT_FALSE(IsColour(im, 150 + int(1.80 * 50), 150, QColor(10, 20, 30), 10));
  // The tilt is open, so only the planet number can keep the rings from being drawn.
  const auto notSaturn = Injected(_Jupiter, [](TClassEphemeridenParameter& r) { r.mDejDeg = 25; });
  im.fill(Qt::black);
  g.PlanetenringTexturiert(*notSaturn->mParameter, im, Config(_Jupiter), false, false, 150, 150, 50, 0, go);
  g.DrawRings(*notSaturn->mParameter, im, false, 150, 150, 50, 0);
  EXPECT_EQ(NonBlackBox(im), QRect());
}

TEST(PlanetImage, BandsPlacementAndLimits) {
  using Bands = std::vector<std::pair<int, int>>;
  // Each band gets 100 / 3 = 33 rows and the last one takes the remainder, so the bands cover the
  // image without gap or overlap.
  EXPECT_EQ(TClassGraphicEphPlanet::BandSplit(100, 3), (Bands{{0, 33}, {33, 33}, {66, 34}}));
  EXPECT_EQ(TClassGraphicEphPlanet::BandSplit(100, 1), (Bands{{0, 100}}));
  EXPECT_EQ(TClassGraphicEphPlanet::GetMoonTextureName(_Saturn, 2), QStringLiteral("encaladus_m.jpg"));
  EXPECT_EQ(TClassGraphicEphPlanet::GetMoonTextureName(_Neptune, 2), QString());

  const auto e = Injected(_Jupiter, [](TClassEphemeridenParameter& r) { r.mPoswDeg = 20; });
  // Not const, because BerechneGrafik writes the limited values back: scale 1000 becomes 55 and
  // offset -200 becomes -150.
  TPlanetViewConfig c = Config(_Jupiter, [](TEphemData& d) {
    d.mSavegr = 1000;
    d.mSavexab = -200;
    d.mOrientierung = _SV;
  });
  QImage image(90, 90, QImage::Format_BGR888), texture;
  bool grey = false;
  TProgress go;
  TClassGraphicEphPlanet g;
  EXPECT_TRUE(g.BerechneGrafik(*e, image, c, texture, grey, _goCelestialBody, false, go, 0, true));
  EXPECT_EQ(c.Body(_Jupiter).mData.mSavegr, 55);
  EXPECT_EQ(c.Body(_Jupiter).mData.mSavexab, -150);

  TPlanetImageFrame frame;
  // Width and height differ on purpose: the radius follows the shorter side, 100 / 3, while the
  // centre stays at half the width, 100.
  QImage print(200, 100, QImage::Format_BGR888);
  g.BerechneDruckbild(*e, print, Config(_Jupiter, [](TEphemData& d) { d.mOrientierung = _SV; }), QImage(),
                      _goEquatorial, false, go, true, 1, &frame);
  EXPECT_TRUE(frame.mMirrored);
  // South up adds half a turn to the position angle of 20 degrees.
  EXPECT_NEAR(frame.mRotationRad, 20 * kDeg - M_PI, 1e-12);
  EXPECT_DOUBLE_EQ(frame.mX0, 100);
  EXPECT_DOUBLE_EQ(frame.mRadius, 100 / 3.0);
  EXPECT_EQ(frame.mShadingMasz, 0.7);
}

TEST(MoonPositions, RebuildingASideDropsCirclesOfMoonsThatGetNone) {
  auto e = Injected(_Jupiter, [](TClassEphemeridenParameter& r) {
    r.mPm.fill(0.025);
    r.mXmon = {3, 5, -7, 10};
    // The record counts moons from 0, TMoonPositions from 1: mXmon[0] belongs to moon 1.
    r.mZmon = {-1, -1, -1, -1};
    r.mXsh = {3, 5, -7, 10};
    // A coordinate of 1000 puts a shadow far off the disc. Only moon 1, at 0.2, casts one that
    // needs a circle.
    r.mXsg.fill(1000);
    r.mXsg[0] = 0.2;
    r.mZsh.fill(-2);
  });
  TMoonPositions m;
  m.CreateSub(*e, 0.01, 0.05);
  ASSERT_TRUE(m.moonsOfSubImageSmall[1]);
  // The large circle is the moon's radius plus the third argument: 0.025 + 0.05.
  EXPECT_DOUBLE_EQ(m.moonsOfSubImageLarge[1]->m_a, 0.075);
  ASSERT_TRUE(m.shadOfSubImageSmall[1]);
  EXPECT_FALSE(m.shadOfSubImageSmall[2]);
  // Moon 1 now hidden behind the planet and its shadow off the disc.
  e->mParameter->mXmon[0] = 0;
  e->mParameter->mYmon[0] = 0;
  e->mParameter->mZmon[0] = 5;
  e->mParameter->mXsg[0] = 1000;
  m.CreateSub(*e, 0.01, 0.05);
  EXPECT_FALSE(m.moonsOfSubImageSmall[1]);
  EXPECT_FALSE(m.shadOfSubImageLarge[1]);
  EXPECT_TRUE(m.moonsOfSubImageSmall[2]);
  // CreateSub builds the circles of the sub image only; those of the destination image stay empty.
  EXPECT_FALSE(m.moonsOfDestImageSmall[2]);
  m.FreeSub();
  // Releasing twice must be harmless.
  m.FreeSub();
  EXPECT_FALSE(m.moonsOfSubImageSmall[2]);
}

TEST(Shadows, OutlinesOnlyForTheirBodies) {
  TClassGraphicEphBase g;
  const auto jupiter = Injected(_Jupiter, nullptr);
  std::vector<QPoint> points;
  double xc, yc, rc;
  EXPECT_FALSE(
      g.ComputeEarthShadowOnMoon(*jupiter->mParameter, jupiter.get(), 100, 100, 50, 1, 1, 0, 0, 1, points, xc, yc, rc));
  // A shadow far off the globe in the Sun's view has no outline.
  std::vector<QPoint> outline(40);
  const QuadPoly2 far = QuadPoly2::CreateEllipseRotated(500, 500, 10, 10, 0);
  EXPECT_FALSE(g.ComputeShadowOutline(_Jupiter, 1, 1, 100, 100, 50, 0, 0, 0, far, 0, 0, 1, outline));
  // The counterpart: the same circle moved close to the centre does give an outline, so the
  // refusal above is due to its position.
  const QuadPoly2 near = QuadPoly2::CreateEllipseRotated(5, 5, 10, 10, 0);
  EXPECT_TRUE(g.ComputeShadowOutline(_Jupiter, 1, 1, 100, 100, 50, 0, 0, 0, near, 0, 0, 1, outline));
  // Polar caps belong to Mars only.
  QImage im(100, 100, QImage::Format_BGR888);
  im.fill(Qt::black);
  QPainter p(&im);
  // Called directly and without a view configuration, so no display option can be what suppresses
  // the caps.
  g.DrawPolarCaps(*jupiter->mParameter, p, 50, 50, 40, 0);
  p.end();
  EXPECT_EQ(NonBlackBox(im), QRect());
}

TEST(Shadows, MoonWhollyInTheUmbraIsFilled) {
  // A moon just behind the planet in the Sun's view: its plain disc is dark.
  const auto e = Injected(_Jupiter, [](TClassEphemeridenParameter& r) {
    r.mPlanetenMondEphemeridenGueltig = true;
    r.mPm.fill(0.03);
    r.mMoonQ.fill(1);
    // At a radius of 80 pixels, 1.6 radii is 128 pixels, the offset sampled below. The other moons
    // stand far away and cannot interfere.
    r.mXmon = {1.6, 20, 30, 40};
    r.mZmon = {-3, -1, -1, -1};
    // Seen from the Sun, moon 1 is 0.1 radii from the planet's centre and behind it, deep inside
    // the shadow. Moving it to 3 radii later brings it out.
    r.mXsh = {0.1, 20, 30, 40};
    r.mZsh = {3, -1, -1, -1};
    r.mXsg.fill(1000);
  });
  TClassGraphicEphBase g;
  g.mx0 = g.my0 = 150;
  QImage im(300, 300, QImage::Format_BGR888);
  im.fill(Qt::black);
  g.DrawMoon(*e->mParameter, im, Config(_Jupiter), 1, false, 150, 150, 80, 0);
  const QColor centre = im.pixelColor(150 + 128, 150);
  EXPECT_LT(centre.red(), 100);
  // The same moon in sunlight stays white.
  e->mParameter->mXsh[0] = 3;
  // The image has to be cleared, or the dark moon of the first drawing could show through in the
  // second check.
  im.fill(Qt::black);
  g.DrawMoon(*e->mParameter, im, Config(_Jupiter), 1, false, 150, 150, 80, 0);
  EXPECT_TRUE(IsColour(im, 150 + 128, 150, Qt::white));
}

TEST(PlanetImage, OtherBodiesCloseByAreDrawnFarOnesNot) {
  for (const double radii : {3.0, 2000.0}) {
    auto e = Injected(_Jupiter, [](TClassEphemeridenParameter& r) {
      r.mAlphplaRad = 1.0;
      r.mDerdplaAE = 4.5;
    });
    // A copy of Jupiter's record, so whatever is not overwritten, such as the validity flag and
    // the diameter of 40 arc seconds, holds for Saturn too.
    e->mEPlanParam[_Saturn] = std::make_unique<TClassEphemeridenParameter>(*e->mParameter);
    TClassEphemeridenParameter& s = *e->mEPlanParam[_Saturn];
    s.mPlanet = _Saturn;
    s.mDerdplaAE = 9.5;  // behind Jupiter
    // 40 / 7200 is half the diameter, converted from arc seconds to degrees. Three radii are 60
    // arc seconds.
    s.mAlphplaRad = 1.0 + radii * 40.0 / 7200.0 * kDeg;
    // A scale of 0.3 gives a radius of 30 pixels, which leaves room for a neighbour whose centre
    // is 90 pixels away.
    const QImage im = Render(*e, Config(_Jupiter, [](TEphemData& d) { d.mSavegr = 0.3; }), QImage(), false);
    const QRect box = NonBlackBox(im);
    if (radii < 1000) {
      // The two globes alone span about 30 + 90 + 30 = 150 pixels, against 60 for Jupiter by
      // itself.
      EXPECT_GT(box.width(), 150) << "the neighbour 3 radii away widens the drawing";
    } else {
      EXPECT_NEAR(box.width(), 60, 3);
    }
  }
}
