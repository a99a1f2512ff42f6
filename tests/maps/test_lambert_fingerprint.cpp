// The Lambert correction's output pinned bit for bit: every word of the
// corrected image (channels, weight field and mask bit) hashed over bodies,
// channels and outline settings that take different roads through the code.
// A change of any pixel, however small, changes the hash.

#include "fingerprint.h"
#include "map_fixture.h"

#include "astro/ephemeris_engine.h"
#include "base/progress.h"
#include "imaging/image_t.h"
#include "maps/disc_corrections.h"
#include "maps/map_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

constexpr int kWidth = 480, kHeight = 300;

// FNV-1a over the image's words, top row first.
uint64_t Fingerprint(const ImageT& image) {
  TFingerprint f(14695981039346656037ULL);
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) {
      int64_t c = 0;
      bool r = false;
      image.GetPointInfo(x, y, c, r);
      f.Add(uint64_t(c) | (r ? ImageT::kInfoBit : 0));
    }
  return f.h;
}

// Bright spots: a moon in front of the disc, a spot under a moon's shadow
// box, and a faint moon on the sky (counted as sky unless the moon test
// leaves it out). The moons of the cases are placed on them.
constexpr int kMoonOnDisc[2] = {265, 135}, kSpotInShadow[2] = {215, 170}, kMoonOnSky[2] = {170, 80};

// A textured disc of centre (cx, cy) and radius r on a noisy sky with a few
// bright stars; every 37th pixel carries the mask bit, every 53rd a weight,
// so that the handling of the top field is pinned too.
std::unique_ptr<ImageT> TexturedDisc(double cx, double cy, double r) {
  auto image = std::make_unique<ImageT>();
  image->CreateImage(kWidth, kHeight);
  uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  auto near = [](int x, int y, const int at[2]) { return std::hypot(x - at[0], y - at[1]) <= 3; };
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const uint32_t n = next() >> 8;
      const double d = std::hypot(x - cx, y - cy) / r;
      int64_t red, green, blue;
      if (d <= 1.0) {
        const int64_t base = int64_t(42000 - 18000 * d * d);
        red = base + int64_t(n % 4001) - 2000, green = base - 3000 + int64_t((n >> 4) % 2001), blue = base / 2 + 7;
      } else {
        red = 900 + int64_t(n % 600), green = 1100 + int64_t((n >> 3) % 500), blue = 700 + int64_t((n >> 6) % 800);
        if (n % 997 == 0) red = green = blue = 30000;  // a star: not sky
      }
      if (near(x, y, kMoonOnDisc) || near(x, y, kSpotInShadow)) red = green = blue = 62000;
      if (near(x, y, kMoonOnSky)) red = green = blue = 20000;
      const int64_t i = int64_t(y) * kWidth + x;
      int64_t p = ImageT::RGBPoint(red, green, blue);
      if (i % 53 == 0) p = ImageT::RGBAPoint(red, green, blue, 0x1234);
      image->SetPointInfo(x, y, p, i % 37 == 0);
    }
  return image;
}

struct TCase {
  const char* what;
  TPlanet planet;
  TBildKanal channel;
  double dwDeg, aspect;
  bool mirrored;
  double deDeg, dsDeg, pwDeg, q, masz, bcaDeg;
  uint64_t hash;
};

// The first moon in front of the disc with its shadow box on the second
// spot, the second on the sky, all others far away.
void PlaceMoons(TClassEphemeridenParameter& e, const ParamT& P) {
  const TDiscFrame frame = TDiscFrame::Of(P);
  auto at = [&](const int pixel[2], double& minusX, double& Y) {
    double X = 0;
    frame.DiscXY(pixel[0], pixel[1], X, Y);
    minusX = -X;
  };
  for (size_t i = 0; i < 8; ++i) {
    e.mXmon[i] = e.mYmon[i] = e.mXsg[i] = e.mYsg[i] = 50;
    e.mPm[i] = 0.01, e.mZsg[i] = -1, e.mXsgl[i] = 50, e.mXsgr[i] = 50.01;
  }
  at(kMoonOnDisc, e.mXmon[0], e.mYmon[0]);
  e.mPm[0] = 0.03;  // box of 3 x 0.03 radii
  at(kSpotInShadow, e.mXsg[0], e.mYsg[0]);
  e.mZsg[0] = 1, e.mXsgl[0] = e.mXsg[0] - 0.015, e.mXsgr[0] = e.mXsg[0] + 0.015;
  at(kMoonOnSky, e.mXmon[1], e.mYmon[1]);
  e.mPm[1] = 0.03;
}

}  // namespace

TEST(LambertFingerprint, CorrectedImagesStayBitForBit) {
  maptest::TMapFixture f(_Mars);
  TClassMapComputation engine(f.Config(), nullptr);
  constexpr double kX0 = 240.4, kY0 = 150.6, kR0 = 80;
  const auto source = TexturedDisc(kX0, kY0, kR0);
  const uint64_t sourceHash = Fingerprint(*source);
  const TCase cases[] = {
      {"Mars in colour, mirrored, turned and stretched", _Mars, _Farbbild, 17, 1.08, true, 12, -8, 25, 1 / 1.0059, 0.9,
       70, 0xc53b30ff30c473c3ULL},
      {"the Sun in grey with limb darkening", _Sun, _Graubild, -5, 1.0, false, 4, 0, 10, 1.0, 0.8, 80,
       0xe7ab196aa880937bULL},
      {"the Moon in red without a maximum", _Moon, _Rotkanal, 0, 1.0, false, 3, 20, -15, 1.0, 1.0, 60,
       0x17e5defc4edebc60ULL},
      {"Saturn in colour with its ring band", _Saturn, _Farbbild, 8, 1.02, false, -22, -25, 5, 0.9, 1.0, 75,
       0xe60907ec19731bf1ULL},
      {"Jupiter in green, overshooting strength, no angle limit", _Jupiter, _Gruenkanal, -30, 0.95, true, 2, 1, 40,
       0.935, 1.2, 95, 0x8aaf37f93b2ede4cULL},
      {"Mars in blue, strength below zero", _Mars, _Blaukanal, 0, 1.0, false, -10, 5, 0, 1 / 1.0059, -0.5, 50,
       0x4985a1d8ec0729d0ULL},
  };
  auto ephem = TClassEphem::CreateNew(_Saturn, _PlanetEarth);
  for (const TCase& c : cases) {
    ParamT P;
    P.mX0 = kX0, P.mY0 = kY0, P.mR0 = kR0;
    P.mDwDeg = c.dwDeg;
    P.mAspekt = float(c.aspect);
    P.mBildIstSeitenverkehrt = c.mirrored;
    P.mDeDeg = c.deDeg, P.mDsDeg = c.dsDeg, P.mPwDeg = c.pwDeg;
    P.mQ = c.q;
    P.mShadCorr = true;
    P.mShadMasz = c.masz;
    P.mShadBCADeg = c.bcaDeg;
    PlaceMoons(*ephem->mParameter, P);
    const auto out = engine.GetShadingkorrekturNachLambert(source.get(), P, c.planet, c.channel, *ephem);
    ASSERT_TRUE(out) << c.what;
    ASSERT_EQ(out->Width(), kWidth) << c.what;
    ASSERT_EQ(out->Height(), kHeight) << c.what;
    EXPECT_EQ(Fingerprint(*out), c.hash) << c.what << std::hex << ": 0x" << Fingerprint(*out);
  }
  EXPECT_EQ(Fingerprint(*source), sourceHash);  // the source is not changed
}

// Discs over the image's edges and corners, and one wholly beside the image
// (an empty rectangle: the result is a plain copy).
TEST(LambertFingerprint, DiscsAtAndBesideTheImageEdges) {
  maptest::TMapFixture f(_Mars);
  TClassMapComputation engine(f.Config(), nullptr);
  const auto source = TexturedDisc(240.4, 150.6, 80);
  auto ephem = TClassEphem::CreateNew(_Mars, _PlanetEarth);
  struct TEdgeCase {
    const char* what;
    double x0, y0;
    uint64_t hash;
  };
  const TEdgeCase cases[] = {
      {"over the left edge", 30.5, 150.2, 0xff0717c0986f6ebaULL},
      {"over the top right corner", 455.3, 20.7, 0xfb42bd7025dfe6ecULL},
      {"over the bottom edge", 240.4, 290.1, 0x849efbf5d96ceae3ULL},
      {"beside the image", -300, 150, Fingerprint(*source)},
  };
  for (const TEdgeCase& c : cases) {
    ParamT P;
    P.mX0 = c.x0, P.mY0 = c.y0, P.mR0 = 80;
    P.mDwDeg = 10;
    P.mDeDeg = 5, P.mDsDeg = -3, P.mPwDeg = 20;
    P.mQ = 1 / 1.0059;
    P.mShadCorr = true;
    P.mShadMasz = 1.0;
    P.mShadBCADeg = 70;
    PlaceMoons(*ephem->mParameter, P);
    const auto out = engine.GetShadingkorrekturNachLambert(source.get(), P, _Mars, _Farbbild, *ephem);
    ASSERT_TRUE(out) << c.what;
    EXPECT_EQ(Fingerprint(*out), c.hash) << c.what << std::hex << ": 0x" << Fingerprint(*out);
  }
}

// The progress steps of a run (three passes, two for the Moon, none when the
// correction is off) and a stopped run: no image, all three steps counted.
TEST(LambertFingerprint, ProgressStepsAndStop) {
  maptest::TMapFixture f(_Mars);
  const auto source = TexturedDisc(240.4, 150.6, 80);
  auto ephem = TClassEphem::CreateNew(_Mars, _PlanetEarth);
  struct TStepCase {
    const char* what;
    TPlanet planet;
    bool correct, stopped;
    bool image;
    int64_t steps;
  };
  const TStepCase cases[] = {
      {"Mars", _Mars, true, false, true, 3},
      {"the Moon", _Moon, true, false, true, 2},
      {"off", _Mars, false, false, true, 0},
      {"Mars stopped", _Mars, true, true, false, 3},
      {"the Moon stopped", _Moon, true, true, false, 3},
  };
  for (const TStepCase& c : cases) {
    TProgress progress;
    if (c.stopped) progress.RequestStop();
    TClassMapComputation engine(f.Config(), &progress);
    ParamT P;
    P.mX0 = 240.4, P.mY0 = 150.6, P.mR0 = 80;
    P.mQ = 1.0;
    P.mShadCorr = c.correct;
    P.mShadMasz = 1.0;
    const auto out = engine.GetShadingkorrekturNachLambert(source.get(), P, c.planet, _Farbbild, *ephem);
    EXPECT_EQ(out != nullptr, c.image) << c.what;
    EXPECT_EQ(progress.Position(), c.steps) << c.what;
  }
}
