// The reprojection of measured images into the common view, body by body:
// Jupiter's drift and limb fading, Saturn's rings, the Sun's limb darkening
// and the Moon resampled as it stands; and the exact images a run gives.

#include "polarisation_fixture.h"

#include "base/progress.h"
#include "imaging/image_t.h"
#include "imaging/polarisation_pixels.h"
#include "maps/polarisation/polarisation_engine.h"

#include <gtest/gtest.h>

#include <cstdint>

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
  // FNV-1a over every pixel of the three results.
  uint64_t Fingerprint() const {
    uint64_t h = 1469598103934665603ull;
    for (const auto& image : images)
      for (int y = 0; y < image->Height(); ++y)
        for (int x = 0; x < image->Width(); ++x) {
          int64_t p = 0;
          image->GetPoint(x, y, p);
          for (int b = 0; b < 8; ++b) h = (h ^ ((uint64_t(p) >> (8 * b)) & 0xff)) * 1099511628211ull;
        }
    return h;
  }
};

// Three images 30 minutes before, at and 30 minutes after their mean time:
// the outer two are turned far enough to be corrected, the middle one not.
void AddThreeAroundTheMean(TPolarisationFixture& f, double ldCorrection) {
  const double offsets[] = {-30, 0, 30};
  for (int i = 0; i < 3; ++i) f.Add(QStringLiteral("p%1").arg(i), kJ + offsets[i] * kMinute, 60.0 * i).mData.mLDCorVal = ldCorrection;
}

}  // namespace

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
