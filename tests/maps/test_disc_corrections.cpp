// The disc brightness corrections on discs of known profile.

#include "fingerprint.h"
#include "map_fixture.h"

#include "astro/disc_coordinates.h"
#include "astro/planet_constants.h"
#include "base/progress.h"
#include "imaging/image_t.h"
#include "maps/disc_corrections.h"
#include "maps/map_engine.h"
#include "numerics/parallel_for.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

constexpr int kSize = 200;
constexpr double kR = 80;

// A disc of centre (100, 100), radius 80, whose values fall from the centre
// to the limb, on a sky of 1000.
std::unique_ptr<ImageT> Disc(double centre = 40000, double limb = 20000) {
  auto image = std::make_unique<ImageT>();
  image->CreateImage(kSize, kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const double r = std::hypot(x - 100.0, y - 100.0) / kR;
      const int64_t v = r <= 1 ? int64_t(std::lround(centre + (limb - centre) * r)) : 1000;
      image->SetPoint(x, y, ImageT::RGBPoint(v, v, v));
    }
  return image;
}

ParamT DiscParam() {
  ParamT P;
  P.mX0 = 100, P.mY0 = 100, P.mR0 = kR;
  P.mQ = 1.0;
  P.mShadCorr = true;
  P.mShadBCADeg = 65;
  return P;
}

int64_t Value(const ImageT& image, int x, int y) { return maptest::RedAt(image, x, y); }

}  // namespace

TEST(DiscCorrections, LambertWithoutStrengthShiftsTheLitDiscByOneConstant) {
  maptest::TMapFixture f(_Mars);
  TClassMapComputation engine(f.Config(), nullptr);
  const auto source = Disc();
  ParamT P = DiscParam();
  P.mShadMasz = 0;  // factor 1 everywhere
  TClassEphem ephem(_Mars, maptest::kJD, 15, 50, _PlanetEarth, true);
  const auto out = engine.GetShadingkorrekturNachLambert(source.get(), P, _Mars, _Farbbild, ephem);
  ASSERT_TRUE(out);
  // The Sun straight behind the observer: the whole visible disc is lit, and
  // the brightest usable pixel (the centre) reaches full scale.
  const int64_t h = 65535 - 40000;
  for (int y = 30; y < 170; y += 7)
    for (int x = 30; x < 170; x += 7) {
      const double r = std::hypot(x - 100.0, y - 100.0) / kR;
      if (r < 0.98) {
        EXPECT_EQ(Value(*out, x, y), Value(*source, x, y) + h) << x << "," << y;
      } else if (r > 1.02) {
        EXPECT_EQ(Value(*out, x, y), 1000) << x << "," << y;  // sky kept
      }
    }
  EXPECT_EQ(Value(*source, 100, 100), 40000);  // the source is not changed
}

TEST(DiscCorrections, LambertBrightensTowardsTheLimbAndOffLeavesACopy) {
  maptest::TMapFixture f(_Mars);
  TClassMapComputation engine(f.Config(), nullptr);
  const auto source = Disc(30000, 30000);  // flat disc
  ParamT P = DiscParam();
  P.mShadMasz = 1.0;
  TClassEphem ephem(_Mars, maptest::kJD, 15, 50, _PlanetEarth, true);
  const auto out = engine.GetShadingkorrekturNachLambert(source.get(), P, _Mars, _Graubild, ephem);
  ASSERT_TRUE(out);
  // Sun at the centre: the factor is the cosine of the incidence, so a flat
  // disc is brightened towards the limb; the centre is the reference.
  EXPECT_GT(Value(*out, 100 + 60, 100), Value(*out, 100, 100));
  P.mShadCorr = false;
  const auto copy = engine.GetShadingkorrekturNachLambert(source.get(), P, _Mars, _Graubild, ephem);
  ASSERT_TRUE(copy);
  EXPECT_EQ(Value(*copy, 100, 100), 30000);
  EXPECT_FALSE(engine.GetShadingkorrekturNachLambert(nullptr, P, _Mars, _Graubild, ephem));
}

TEST(DiscCorrections, BoxSizeFollowsTheRadius) {
  EXPECT_EQ(BoxHalfSize(100, 0.2), 10);   // a = 20: a 21-pixel window
  EXPECT_EQ(BoxHalfSize(100, 0.21), 10);  // a = 21: the same window
  EXPECT_EQ(BoxHalfSize(100, 0.22), 11);
}

TEST(DiscCorrections, FlatteningOfTheMoonGivesOneLevel) {
  maptest::TMapFixture f(_Moon);
  TClassMapComputation engine(f.Config(), nullptr);
  const auto source = Disc(30000, 30000);
  const auto out = engine.Helligkeitsanpassung(source.get(), DiscParam(), _Moon, _Farbbild, 0.2, 1.0);
  ASSERT_TRUE(out);
  // Uniform disc: the box mean is the value itself, S = 30000, O = 0, and
  // H = S - (O + S - 65535) div 2 = 47767 on the whole disc; black outside.
  EXPECT_EQ(Value(*out, 100, 100), 47767);
  EXPECT_EQ(Value(*out, 100 + 70, 100), 47767);
  EXPECT_EQ(Value(*out, 5, 5), 0);
}

TEST(DiscCorrections, FlatteningRemovesTheLargeScaleProfile) {
  maptest::TMapFixture f(_Mars);
  TClassMapComputation engine(f.Config(), nullptr);
  const auto source = Disc(40000, 20000);
  // A small dark detail on the sloped disc.
  for (int y = 98; y <= 102; ++y)
    for (int x = 118; x <= 122; ++x) {
      int64_t p = 0;
      source->GetPoint(x, y, p);
      const int64_t v = ImageT::RedValue(p) - 3000;
      source->SetPoint(x, y, ImageT::RGBPoint(v, v, v));
    }
  const auto out = engine.Helligkeitsanpassung(source.get(), DiscParam(), _Mars, _Farbbild, 0.2, 1.0);
  ASSERT_TRUE(out);
  // The slope is gone: two points at different radii away from the detail
  // come out within a few counts of each other (the detail stays darker).
  const double a = double(Value(*out, 100, 60)), b = double(Value(*out, 100, 75));
  EXPECT_NEAR(a, b, 150.0);
  EXPECT_LT(Value(*out, 120, 100), Value(*out, 100, 75) - 1500);
}

// Discs reaching over the image's edge, lying wholly beside it, or a box of
// zero or negative size from odd settings: the flattening still returns an
// image, and the part of the disc inside the image is flattened.
TEST(DiscCorrections, FlatteningAtTheImageEdgesAndOddBoxes) {
  maptest::TMapFixture f(_Moon);
  TClassMapComputation engine(f.Config(), nullptr);
  const auto source = Disc(30000, 30000);
  struct Case {
    const char* what;
    double x0, y0, box;
    bool flattenedAtEdge;  // pixel (2, 100) lies on the disc
  };
  const Case cases[] = {{"over the left edge", 40, 100, 0.2, true},
                        {"beside the image", -500, 100, 0.2, false},
                        {"box of zero size", 100, 100, 0.0, false},
                        {"negative box", 100, 100, -0.2, false}};
  for (const Case& c : cases) {
    ParamT P = DiscParam();
    P.mX0 = c.x0, P.mY0 = c.y0;
    const auto out = engine.Helligkeitsanpassung(source.get(), P, _Moon, _Farbbild, c.box, 1.0);
    ASSERT_TRUE(out) << c.what;
    EXPECT_EQ(out->Width(), kSize) << c.what;
    if (c.flattenedAtEdge) {
      EXPECT_GT(Value(*out, 2, 100), 0) << c.what;
    }
  }
}

namespace {

// A colour disc with fine texture in every channel (so every window mean
// and its rounding matters), a few pixels near full scale (the clamp), on a
// sky of 1000.
std::unique_ptr<ImageT> TexturedDisc(int width, int height, double cx, double cy, double r) {
  auto image = std::make_unique<ImageT>();
  image->CreateImage(width, height);
  uint32_t seed = 12345;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const int64_t noise = int64_t(seed >> 20);  // 0..4095
      const double d = std::hypot(x - cx, y - cy) / r;
      if (d > 1.05) {
        image->SetPoint(x, y, ImageT::RGBPoint(1000, 1000, 1000));
        continue;
      }
      const int64_t base = int64_t(38000 - 15000 * d) + noise;
      const int64_t red = (x * 37 + y * 11) % 97 == 0 ? 65535 : base + 900;
      image->SetPoint(x, y, ImageT::RGBPoint(red, base, std::max<int64_t>(0, base - 5000 + (noise & 0x3FF))));
    }
  return image;
}

}  // namespace

// The flattened image bit for bit, over the bodies, colour modes, an oblique
// and mirrored outline, discs cut by the image's edges and boxes from none to
// wider than the disc.
TEST(DiscCorrections, FlatteningKeepsItsFingerprint) {
  struct Case {
    const char* what;
    TPlanet planet;
    TBildKanal channel;
    double x0, y0, r0, box, strength;
    double deDeg, dwDeg;
    float aspect;
    bool mirrored;
    uint64_t expected;
  };
  const Case cases[] = {
      {"Mars, colour", _Mars, _Farbbild, 120, 100, 80, 0.2, 1.0, 0, 0, 1.0f, false, 0xf1d08327ec7b5e2eull},
      {"Mars tilted, turned, stretched, mirrored", _Mars, _Farbbild, 118.3, 101.6, 78.5, 0.2, 0.7, 22, 17, 1.1f, true,
       0xaf62fc488d704543ull},
      {"Moon, colour", _Moon, _Farbbild, 120, 100, 80, 0.2, 1.0, 0, 0, 1.0f, false, 0xd2d0416d0c61c009ull},
      {"Jupiter, grey", _Jupiter, _Graubild, 120, 100, 80, 0.25, 0.8, 3, -8, 1.0f, false, 0x56fcc9e43ba05330ull},
      {"Mars, red", _Mars, _Rotkanal, 120, 100, 80, 0.2, 1.0, 0, 0, 1.0f, false, 0x5b090f945fe09e09ull},
      {"Mars, green", _Mars, _Gruenkanal, 120, 100, 80, 0.2, 1.0, 0, 0, 1.0f, false, 0x83c84f35a595ebb2ull},
      {"Mars, blue", _Mars, _Blaukanal, 120, 100, 80, 0.2, 1.0, 0, 0, 1.0f, false, 0x045357076864fb4full},
      {"cut by the left and bottom edges", _Mars, _Farbbild, 30, 185, 80, 0.3, 1.0, 10, 0, 1.0f, false,
       0x6fec23b7c1cb6f73ull},
      {"cut by the right and top edges, Moon", _Moon, _Farbbild, 225, 12, 80, 0.2, 1.0, 0, 0, 1.0f, false,
       0x5ef23f76b17f5dfbull},
      {"box of zero size", _Mars, _Farbbild, 120, 100, 80, 0.0, 1.0, 0, 0, 1.0f, false, 0xc6997d923e6840f7ull},
      {"box wider than the disc", _Mars, _Farbbild, 120, 100, 80, 2.7, 1.0, 0, 0, 1.0f, false, 0x80e1db25720a3634ull},
      {"Saturn with its ring's rectangle", _Saturn, _Farbbild, 120, 100, 45, 0.2, 1.0, 25, 5, 1.0f, false,
       0xc01cb11c8f728d5aull},
  };
  const auto source = TexturedDisc(240, 200, 120, 100, 80);
  for (const Case& c : cases) {
    maptest::TMapFixture f(c.planet);
    TClassMapComputation engine(f.Config(), nullptr);
    ParamT P = DiscParam();
    P.mX0 = c.x0, P.mY0 = c.y0, P.mR0 = c.r0;
    P.mQ = PolarRadiusFactor(c.planet);
    P.mDeDeg = c.deDeg, P.mDwDeg = c.dwDeg;
    P.mAspekt = c.aspect;
    P.mBildIstSeitenverkehrt = c.mirrored;
    // On one processor the rows run as one band; otherwise in bands that
    // each start their own window sums: the same image either way.
    for (const int processors : {1, 0}) {
      std::optional<TParallelForLimit> limit;
      if (processors > 0) limit.emplace(processors);
      const auto out = engine.Helligkeitsanpassung(source.get(), P, c.planet, c.channel, c.box, c.strength);
      ASSERT_TRUE(out) << c.what;
      EXPECT_EQ(ImageFingerprint(*out), c.expected)
          << c.what << ", processors " << processors << std::hex << " 0x" << ImageFingerprint(*out);
    }
  }
}

// Three steps of the progress bar whether the flattening runs through or is
// stopped; a stopped run gives no image.
TEST(DiscCorrections, FlatteningStepsThreeTimesAndStops) {
  maptest::TMapFixture f(_Mars);
  const auto source = Disc();
  for (const bool stop : {false, true}) {
    TProgress progress;
    if (stop) progress.RequestStop();
    TClassMapComputation engine(f.Config(), &progress);
    const auto out = engine.Helligkeitsanpassung(source.get(), DiscParam(), _Mars, _Farbbild, 0.2, 1.0);
    EXPECT_EQ(out != nullptr, !stop) << "stopped " << stop;
    EXPECT_EQ(progress.Position(), 3) << "stopped " << stop;
  }
}
