// The reprojection of measured images into the common view, body by body:
// Jupiter's drift and limb fading, Saturn's rings, the Sun's limb darkening
// and the Moon resampled as it stands; and the exact images a run gives.

#include "fingerprint.h"
#include "polarisation_fixture.h"

#include "base/progress.h"
#include "imaging/image_t.h"
#include "imaging/polarisation_pixels.h"
#include "imgproc/disc_geometry.h"
#include "maps/polarisation/polarisation_engine.h"
#include "maps/polarisation/polarisation_reprojection.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

using poltest::kJ;
using poltest::TPolarisationFixture;

namespace {

constexpr double kMinute = 1.0 / 1440.0;

struct TRun {
  TProgress progress;
  TClassPolarisationComputation engine;
  std::unique_ptr<ImageT> images[3];
  QString ret;
  explicit TRun(TClassConfig& config) : engine(config, progress) { engine.calculateImageDescriptionRecord(); }
  bool Compute() { return engine.getPolarisationImage(images[0], images[1], images[2], ret); }
  int64_t At(int i, int x, int y) const {
    int64_t p = 0;
    images[i]->GetPoint(x, y, p);
    return p;
  }
  double DegreeAt(int x, int y) const { return PolarisationValueFromPixel(At(0, x, y)); }
  // Every pixel of the three results.
  uint64_t Fingerprint() const {
    uint64_t h = kFingerprintSeed;
    for (const auto& image : images) h = ImageFingerprint(*image, h);
    return h;
  }
};

// Three images 30 minutes before, at and 30 minutes after their mean time:
// the outer two are turned far enough to be corrected, the middle one not.
void AddThreeAroundTheMean(TPolarisationFixture& f, double ldCorrection) {
  const double offsets[] = {-30, 0, 30};
  for (int i = 0; i < 3; ++i)
    f.Add(QStringLiteral("p%1").arg(i), kJ + offsets[i] * kMinute, 60.0 * i).mData.mLDCorVal = ldCorrection;
}

constexpr int kSize = 120;
constexpr double kRadius = 45;

// One body's common view at kJ and an image of it taken `later` days after,
// both kSize pixels square with the disc of kRadius pixels at the centre and
// north up, so that a pixel of the image and of the view is one disc point.
struct TScene {
  TClassEphem ref, src;
  TPolarisationView view;
  ImageT image, dest;
  EllipseT ellipse;
  TScene(TPlanet body, double later, bool withRings = false)
      : ref(body, kJ, 15, 50, _PlanetEarth, true),
        src(body, kJ + later, 15, 50, _PlanetEarth, true),
        view(*ref.mParameter, body, withRings ? 2 * kSize : kSize, kRadius, true) {
    const int n = view.Size();
    image.CreateImage(n, n);
    dest.CreateImage(n, n);
    ellipse.mX0 = ellipse.mY0 = n / 2.0 - 0.5;
    ellipse.mA = kRadius, ellipse.mB = kRadius * view.Terms().q;
    ellipse.mAspekt = 1, ellipse.mOrie = _NR, ellipse.mDejRad = src.mParameter->mDejDeg * M_PI / 180;
  }
  // Paints the image: value(u, v) of its disc point (image ephemeris frame).
  void Paint(const std::function<double(double, double)>& value) {
    const TDiscFrame frame(ellipse);
    for (int y = 0; y < image.Height(); ++y)
      for (int x = 0; x < image.Width(); ++x) {
        double u, v;
        frame.ToDisk(x, y, u, v);
        const int64_t g = std::lround(value(u, v));
        image.SetPoint(x, y, ImageT::RGBPoint(g, g, g));
      }
  }
  bool Run(double k, bool near, double bg, double A) {
    TPolarisationReprojection r(view, image, *src.mParameter, ellipse, k, near);
    r.bg = bg, r.A = A;
    return r.Run(dest, nullptr);
  }
  static int64_t Grey(const ImageT& i, int x, int y) {
    int64_t p = 0;
    i.GetPoint(x, y, p);
    return ImageT::RedValue(p);
  }
};

}  // namespace

// The Moon is never shaded or turned: every pixel is the image resampled
// through its own outline, here the image itself.
TEST(PolarisationReprojection, TheMoonIsTheImageResampledAsItStands) {
  TScene scene(_Moon, 0.1);
  scene.Paint([](double u, double v) { return u * u + v * v <= 1 ? 20000 + 9000 * u - 4000 * v : 1000; });
  ASSERT_TRUE(scene.Run(1.0, false, 1000, 20000));
  int differing = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) differing += TScene::Grey(scene.dest, x, y) != TScene::Grey(scene.image, x, y);
  EXPECT_EQ(differing, 0);
}

// The Sun's limb darkening is taken out of the image at the image's point and
// put back at the view's: a darkened disc turned by a day of rotation comes
// back with the same profile.
TEST(PolarisationReprojection, TheSunKeepsItsLimbDarkeningThroughADayOfRotation) {
  const double k = 0.6, bg = 1000, A = 30000;
  TScene scene(_Sun, 1.0);
  const double m2 = scene.view.Terms().m2;
  auto profile = [&](double u, double v) {
    const double r2 = u * u + v * v / m2;
    return r2 <= 1 ? bg + A * GetLimbDarkeningFactor(r2, k) : bg;
  };
  scene.Paint(profile);
  ASSERT_TRUE(scene.Run(k, false, bg, A));
  const TDiscFrame view(scene.view.Ellipse());
  double worst = 0;
  int onDisc = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      double u, v;
      view.ToDisk(x, y, u, v);
      if (u * u + v * v / m2 > 0.85 * 0.85) continue;
      ++onDisc;
      worst = std::max(worst, std::fabs(double(TScene::Grey(scene.dest, x, y)) - profile(u, v)));
    }
  EXPECT_GT(onDisc, 4000);
  // Rounding and bicubic samples near the image's limb, divided by its factor
  // (>= 0.64 here); a missing or wrong correction is off by thousands.
  EXPECT_LE(worst, 6.0);
}

// Saturn's rings are followed into the image by ring longitude and radius;
// where the ring passes before the globe the image is taken raw.
TEST(PolarisationReprojection, SaturnsRingsAreFollowedAndTheRingBeforeTheGlobeIsTakenRaw) {
  TScene scene(_Saturn, 30 * kMinute, true);
  const TClassEphemeridenParameter& p = *scene.src.mParameter;
  const double ring = 30000, globe = 20000, sky = 1000;
  scene.Paint([&](double u, double v) {
    double l1, l2, l3, lat, radius;
    if (DiskToRingPlane(u, v, p.mDejDeg * M_PI / 180, l1, l2, l3, radius, p.mL01Deg, p.mL02Deg, p.mL03Deg, _Saturn,
                        false) &&
        radius >= 1.6 && radius <= 2.2)
      return ring + 2000 * std::sin(l3 * M_PI / 180);  // the ring turns with its System III longitude
    if (DiskToLonLat(u, v, p.mDejDeg * M_PI / 180, l1, l2, l3, lat, p.mL01Deg, p.mL02Deg, p.mL03Deg,
                     PolarRadiusFactor(_Saturn), false))
      return globe;
    return sky;
  });
  ASSERT_TRUE(scene.Run(0.7, true, sky, globe));
  const TClassEphemeridenParameter& r = *scene.ref.mParameter;
  const TDiscFrame view(scene.view.Ellipse());
  const TDeRotationTerms& terms = scene.view.Terms();
  int ansa = 0, before = 0;
  double worstAnsa = 0;
  for (int y = 0; y < scene.view.Size(); ++y)
    for (int x = 0; x < scene.view.Size(); ++x) {
      double u, v, l1, l2, l3, radius;
      view.ToDisk(x, y, u, v);
      if (isRingInFrontOfGlobe(terms, u, v) && !isRingInGlobeShadow(terms, u, v)) {
        ++before;
        EXPECT_EQ(TScene::Grey(scene.dest, x, y), TScene::Grey(scene.image, x, y)) << x << "," << y;
        continue;
      }
      // Off the globe, well inside the painted ring: the view's ring longitude
      // carries the ring's value from the image. Beyond 2.0 radii the painted
      // edge at 2.2 lies about a pixel away across the foreshortened ring (the
      // rings open by 7.6 degrees), and the bicubic sample overshoots there.
      if (std::fabs(u) > 1.7 && isRingVisible(terms, u, v) && !isRingInGlobeShadow(terms, u, v) &&
          DiskToRingPlane(u, v, r.mDejDeg * M_PI / 180, l1, l2, l3, radius, r.mL01Deg, r.mL02Deg, r.mL03Deg, _Saturn,
                          false) &&
          radius > 1.75 && radius < 2.0) {
        ++ansa;
        worstAnsa =
            std::max(worstAnsa, std::fabs(TScene::Grey(scene.dest, x, y) - (ring + 2000 * std::sin(l3 * M_PI / 180))));
      }
    }
  EXPECT_GT(before, 20);
  EXPECT_GT(ansa, 200);
  EXPECT_LE(worstAnsa, 60.0);
}

// The whole images of runs over every rule of the reprojection, as they were
// computed before the geometry of the common view was shared between inputs.
TEST(PolarisationReprojection, RunsGiveTheirKnownImagesExactly) {
  struct Case {
    const char* what;
    TPlanet planet;
    int size;
    double radius;
    double ldCorrection;
    uint64_t fingerprint;
  } cases[] = {
      {"Jupiter", _Jupiter, 120, 45, 0.4, 9421585405996187702ull},
      {"Saturn", _Saturn, 240, 40, 0.7, 11785743512085673341ull},
      {"Sun", _Sun, 120, 45, 0.6, 6727000266454226853ull},
      {"Moon", _Moon, 120, 45, 1.0, 15166752588551451107ull},
      {"Mars", _Mars, 120, 45, 1.0, 5010877167262544078ull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TPolarisationFixture f(c.planet, c.size, c.radius);
    AddThreeAroundTheMean(f, c.ldCorrection);
    TRun run(f.Config());
    ASSERT_TRUE(run.Compute()) << run.ret.toStdString();
    EXPECT_EQ(run.Fingerprint(), c.fingerprint) << std::hex << run.Fingerprint();
  }
}
