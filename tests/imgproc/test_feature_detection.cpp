// Feature detection on a synthetic banded Jupiter: moons and moon shadows at
// their predicted places, the feature list's upkeep.

#include "imgproc/image_analysis_state.h"
#include "imgproc/moon_detection.h"
#include "imgproc/write_out.h"
#include "synthetic_disc.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class Sink : public TWriteOutBase {
 public:
  void WriteError(const QString&, const QString& message) override { errors.push_back(message); }
  std::vector<QString> errors;
};

constexpr double kMoonR = 0.05, kShadowR = 0.05;  // radii in equatorial radii

// A banded disc with moon 1 beside the disc (bright) and the shadow of moon 2
// on it (dark), and an analysis state whose ephemeris predicts both.
struct Scene {
  imgtest::DiscSpec spec;
  std::unique_ptr<BilddatenT> bd;
  double moonX = 1.25, moonY = 0.1, shadowX = -0.3, shadowY = 0.2;

  Scene() {
    spec.width = 420, spec.height = 360, spec.x0 = 200.3, spec.y0 = 180.4, spec.a = 150, spec.axisRatio = 1.069375;
    spec.rotDeg = 12, spec.belts = true, spec.blurSigma = 1.2, spec.noise = 0.005;
    spec.spots.push_back({moonX, moonY, kMoonR, 1.0 + 0.8});
    spec.spots.push_back({shadowX, shadowY, kShadowR, 0.05});
    auto image = imgtest::MakeDisc(spec);
    bd = std::make_unique<BilddatenT>(nullptr, *image, _PlanetEarth);
    bd->Umrandung = std::make_unique<EllipseT>();
    imgtest::MakeTruthEllipse(spec, *bd->Umrandung);
    TClassEphemeridenParameter& e = *bd->Ephem->mParameter;
    e.mJd = 2460000.5, e.mL01Deg = 10, e.mL02Deg = 20, e.mL03Deg = 30;
    for (size_t i = 0; i < 4; ++i) {
      e.mXmon[i] = 3 + i, e.mYmon[i] = 0, e.mZmon[i] = -1, e.mPm[i] = kMoonR;  // far outside the picture
      e.mYsgl[i] = e.mYsgr[i] = 1000;                                          // no shadow
    }
    e.mXmon[0] = moonX, e.mYmon[0] = moonY, e.mZmon[0] = -1;
    e.mXsgl[1] = shadowX - kShadowR, e.mXsgr[1] = shadowX + kShadowR, e.mYsgl[1] = e.mYsgr[1] = shadowY;
  }
  const ObjektListElementT* Find(ObjektT objekt, int subTyp, HelligkeitsT h) const {
    for (const auto& o : bd->ObjektList)
      if (o.Objekt == objekt && o.SubTyp == subTyp && o.Helligk == h) return &o;
    return nullptr;
  }
};

TEST(MoonDetection, FindsTheBrightMoonAndTheDarkShadowWherePredicted) {
  Scene scene;
  Sink sink;
  ASSERT_TRUE(SucheMonde(*scene.bd, &sink, nullptr));
  EXPECT_TRUE(sink.errors.empty());
  const ObjektListElementT* moon = scene.Find(_MOON, 1, _W);
  ASSERT_NE(moon, nullptr);
  EXPECT_NEAR(moon->xk, scene.moonX, 0.02);
  EXPECT_NEAR(moon->yk, scene.moonY, 0.02);
  EXPECT_NEAR(moon->vd, std::hypot(moon->xk - scene.moonX, moon->yk - scene.moonY), 1e-9);
  EXPECT_EQ(moon->rx, kMoonR * scene.spec.a);
  const ObjektListElementT* shadow = scene.Find(_SHAD, 2, _D);
  ASSERT_NE(shadow, nullptr);
  EXPECT_NEAR(shadow->xk, scene.shadowX, 0.02);
  EXPECT_NEAR(shadow->yk, scene.shadowY, 0.02);
  EXPECT_EQ(BilddatenT::ObjektNameStr(shadow->Helligk, shadow->MessP, _SichtbarkeitUnbekannt, shadow->Objekt,
                                      shadow->SubTyp, _RegionUnbekannt)
                .left(7),
            "DC SHAD");
  // Nothing else was predicted, nothing else is listed.
  for (const auto& o : scene.bd->ObjektList) EXPECT_TRUE(o.Objekt == _MOON || o.Objekt == _SHAD);
}

}  // namespace
