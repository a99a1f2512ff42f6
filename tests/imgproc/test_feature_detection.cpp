// Feature detection on a synthetic banded Jupiter: moons and moon shadows at
// their predicted places, the feature list's upkeep.

#include <gtest/gtest.h>

#include <cmath>

#include "imgproc/fit_models.h"
#include "imgproc/image_analysis_state.h"
#include "imgproc/model_data.h"
#include "imgproc/moon_detection.h"
#include "imgproc/object_detection.h"
#include "imgproc/object_model.h"
#include "imgproc/outline_fit.h"
#include "imgproc/write_out.h"
#include "imgproc_test_util.h"
#include "synthetic_disc.h"

namespace {

// Collects the error texts in the order they arrive and drops the captions, so an empty list means
// that no step complained.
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
  // Positions are in equatorial radii from the disc centre. At x = 1.25 the moon stands 187.5
  // pixels out and is 7.5 pixels in radius, so it needs about 195 pixels beside the centre; the
  // picture's width of 420 leaves room for it on either side. The shadow, about 0.36 radii from
  // the centre, lies well inside the disc.
  double moonX = 1.25, moonY = 0.1, shadowX = -0.3, shadowY = 0.2;

  Scene() {
    spec.width = 420, spec.height = 360, spec.x0 = 200.3, spec.y0 = 180.4, spec.a = 150, spec.axisRatio = 1.069375;
    spec.rotDeg = 12, spec.belts = true, spec.blurSigma = 1.2, spec.noise = 0.005;
    // The last number of a spot is its brightness factor: 1.8 makes the moon bright, 0.05 makes
    // the shadow nearly black.
    spec.spots.push_back({moonX, moonY, kMoonR, 1.0 + 0.8});
    spec.spots.push_back({shadowX, shadowY, kShadowR, 0.05});
    auto image = imgtest::MakeDisc(spec);
    bd = std::make_unique<BilddatenT>(nullptr, *image, _PlanetEarth);
    bd->Umrandung = std::make_unique<EllipseT>();
    imgtest::MakeTruthEllipse(spec, *bd->Umrandung);
    TClassEphemeridenParameter& e = *bd->Ephem->mParameter;
    e.mJd = 2460000.5, e.mL01Deg = 10, e.mL02Deg = 20, e.mL03Deg = 30;
    // All four moons and shadows are first parked out of reach; the two that are drawn are then
    // set, so those lines must follow the loop.
    for (size_t i = 0; i < 4; ++i) {
      e.mXmon[i] = 3 + i, e.mYmon[i] = 0, e.mZmon[i] = -1, e.mPm[i] = kMoonR;  // far outside the picture
      e.mYsgl[i] = e.mYsgr[i] = 1000;                                          // no shadow
    }
    e.mXmon[0] = moonX, e.mYmon[0] = moonY, e.mZmon[0] = -1;
    // The arrays count from 0 but the feature list numbers moons from 1, so index 1 is the shadow
    // that is looked up as number 2. Its ends are the centre plus and minus the radius, here -0.35
    // and -0.25.
    e.mXsgl[1] = shadowX - kShadowR, e.mXsgr[1] = shadowX + kShadowR, e.mYsgl[1] = e.mYsgr[1] = shadowY;
  }
  // Returns the first match or null. The pointer leads into the feature list itself, so it must be
  // fetched again after anything that adds or removes features.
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
  // For a moon, vd holds the distance between the found and the predicted place. Features found by
  // contrast carry the negative contrast there instead.
  EXPECT_NEAR(moon->vd, std::hypot(moon->xk - scene.moonX, moon->yk - scene.moonY), 1e-9);
  // The size is in map or image pixels, 0.05 * 150 = 7.5, while xk and yk are in equatorial radii.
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

TEST(FeatureDetection, FittedBandedDiscListsItsMoonAndShadowAfterThinning) {
  Scene scene;
  // Without the known outline, the fit has to find the disc by itself.
  scene.bd->Umrandung.reset();
  ModelldatenT md(nullptr, nullptr);
  KantenModellT km(nullptr, nullptr);
  OptimierungsModellT opt(nullptr, nullptr);
  ObjektModellT om(nullptr, nullptr);
  Sink sink;
  ASSERT_TRUE(FitOutlineFrame(*scene.bd, md, km, opt, false, false, &sink, nullptr, _Jupiter));
  // Detection measures places relative to the outline that the fit has just stored in the analysis
  // state, so the two calls cannot be swapped.
  ASSERT_TRUE(BestimmeObjekte(*scene.bd, om, md, false, &sink, nullptr));
  // The streamed text is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(sink.errors.empty()) << sink.errors.front().toStdString();
  // The maps and intermediate images of the detection exist.
  EXPECT_NE(scene.bd->Bild_ZP, nullptr);
  EXPECT_NE(scene.bd->Bild_ZPk, nullptr);
  EXPECT_NE(scene.bd->Bild_OR, nullptr);
  EXPECT_NE(scene.bd->Bild_HD, nullptr);
  EXPECT_EQ(scene.bd->zp_ProjTyp, _Mollweide);
  scene.bd->LoescheAeussereObjekte(62);
  scene.bd->VerifiziereObjekte();
  // Looked up only after the thinning, since removing list entries can invalidate earlier
  // pointers.
  const ObjektListElementT* moon = scene.Find(_MOON, 1, _W);
  const ObjektListElementT* shadow = scene.Find(_SHAD, 2, _D);
  ASSERT_NE(moon, nullptr);
  ASSERT_NE(shadow, nullptr);
  // The tolerance is 0.03 radii, or 4.5 pixels, against 3 pixels in the test above, because errors
  // of the fitted outline now add to those of the search.
  EXPECT_NEAR(moon->xk, scene.moonX, 0.03);
  EXPECT_NEAR(moon->yk, scene.moonY, 0.03);
  EXPECT_NEAR(shadow->xk, scene.shadowX, 0.03);
  EXPECT_NEAR(shadow->yk, scene.shadowY, 0.03);
  EXPECT_TRUE(scene.bd->ObjektStr(*shadow).startsWith("DC"));
}

// Features placed directly in map pixels for the list upkeep.
ObjektListElementT MapFeature(ObjektT objekt, HelligkeitsT h, FKernT kind, double x, double y, double p1, double p2,
                              int subTyp = 0) {
  ObjektListElementT o;
  o.Objekt = objekt, o.Helligk = h, o.FilterParam.FilterTyp = kind, o.FilterParam.p1 = p1, o.FilterParam.p2 = p2;
  // Every feature gets the same vd, so the outcomes below depend on kind, place and size rather
  // than on contrast.
  o.xzp = x, o.yzp = y, o.Objektklasse = _Objektklasse, o.SubTyp = subTyp, o.vd = -50;
  return o;
}

TEST(FeatureList, FragmentsInsideABarAndMoonPrecedence) {
  auto img = imgtest::MakeImage(8, 8, [](int32_t, int32_t) { return int64_t{0}; });
  {  // two overlapping dark spots inside a dark bar: the spots go, the bar stays
    BilddatenT bd(nullptr, *img, _PlanetEarth);
    bd.ObjektList.push_back(MapFeature(_BAR, _D, _BARF, 50, 50, 20, 5));
    bd.ObjektList.push_back(MapFeature(_SPOT, _D, _SPTNF, 45, 50, 3, 3, 1));
    // The spots' centres are 4 pixels apart, less than their sizes 3 + 3 added, so they count as
    // overlapping.
    bd.ObjektList.push_back(MapFeature(_SPOT, _D, _SPTNF, 49, 50, 3, 3, 2));
    bd.VerifiziereObjekte();
    ASSERT_EQ(bd.ObjektList.size(), 1u);
    EXPECT_EQ(bd.ObjektList.front().Objekt, _BAR);
  }
  {  // a lone dark spot inside the bar: the bar goes, the spot stays
    BilddatenT bd(nullptr, *img, _PlanetEarth);
    bd.ObjektList.push_back(MapFeature(_BAR, _D, _BARF, 50, 50, 20, 5));
    bd.ObjektList.push_back(MapFeature(_SPOT, _D, _SPTNF, 40, 50, 3, 3, 1));
    bd.VerifiziereObjekte();
    ASSERT_EQ(bd.ObjektList.size(), 1u);
    EXPECT_EQ(bd.ObjektList.front().Objekt, _SPOT);
  }
  {  // a spot over a moon shadow is dropped; a distant one stays
    BilddatenT bd(nullptr, *img, _PlanetEarth);
    ObjektListElementT shadow = MapFeature(_SHAD, _D, _OVALF, 30, 30, 4, 4, 3);
    // A moon shadow is a single object, so the class set by the helper is replaced.
    shadow.Objektklasse = _Einzelobjekt;
    bd.ObjektList.push_back(shadow);
    bd.ObjektList.push_back(MapFeature(_SPOT, _W, _SPTNF, 32, 30, 3, 3));
    bd.ObjektList.push_back(MapFeature(_SPOT, _W, _SPTNF, 80, 30, 3, 3, 1));
    bd.VerifiziereObjekte();
    ASSERT_EQ(bd.ObjektList.size(), 2u);
    EXPECT_EQ(bd.ObjektList.front().Objekt, _SHAD);
    // Proves that the survivor is the distant spot and not the one 2 pixels from the shadow.
    EXPECT_EQ(bd.ObjektList.back().xzp, 80);
  }
}

TEST(FeatureList, OuterFeaturesAreDroppedExceptMoonsAndShadows) {
  auto img = imgtest::MakeImage(8, 8, [](int32_t, int32_t) { return int64_t{0}; });
  BilddatenT bd(nullptr, *img, _PlanetEarth);
  bd.Umrandung = std::make_unique<EllipseT>();
  bd.Umrandung->mA = bd.Umrandung->mB = 100;
  // Pairs of cases differ in one respect: a spot and a moon at the same place 0.9, a spot at 0.9
  // and at 0.5, and a projection at -0.8 in a photograph and in a drawing. The negative value also
  // shows that both sides of the disc are thinned.
  struct Case {
    ObjektT objekt;
    double xk;
    bool drawing, kept;
  } cases[] = {{_SPOT, 0.9, false, false},
               {_MOON, 0.9, false, true},
               {_SPOT, 0.5, false, true},
               {_PROJ, -0.8, false, false},
               {_PROJ, -0.8, true, true}};
  for (const Case& c : cases) {
    // The state is reused, so features kept by an earlier case must be cleared or the size check
    // would count them.
    bd.ObjektList.clear();
    bd.Zeichnung = c.drawing;
    ObjektListElementT o;
    o.Objekt = c.objekt, o.xk = c.xk;
    bd.ObjektList.push_back(o);
    bd.LoescheAeussereObjekte(62);
    EXPECT_EQ(bd.ObjektList.size(), c.kept ? 1u : 0u) << c.objekt << " " << c.xk << " " << c.drawing;
  }
}

TEST(FeatureList, ClassFeaturesAreNumberedAndVisibilityFollowsTheContrast) {
  auto img = imgtest::MakeImage(8, 8, [](int32_t, int32_t) { return int64_t{0}; });
  BilddatenT bd(nullptr, *img, _PlanetEarth);
  bd.Umrandung = std::make_unique<EllipseT>();
  bd.Umrandung->mA = bd.Umrandung->mB = 100, bd.Umrandung->mX0 = bd.Umrandung->mY0 = 4;
  const float contrasts[] = {37.5f, 50.0f, 62.6f};
  const SichtbarkeitsT expected[] = {_3, _2, _1};
  for (int i = 0; i < 3; ++i) {
    ImageT regions;
    regions.CreateImage(8, 8);
    regions.InitRegionenparameter();
    regions.RegionenAnz = 2;
    (*regions.Regionenparameter)[0] = std::make_unique<RegionenT>();  // area 0: no feature
    auto& r = (*regions.Regionenparameter)[1];
    // Since r refers to the slot in the region table, assigning to it places the new region in the
    // image.
    r = std::make_unique<RegionenT>();
    r->f = 5, r->hs = 100, r->maxRH = contrasts[i], r->xs = 4, r->ys = 4;
    AppendParamsT p;
    p.Okl = _Objektklasse, p.Helligk = _D, p.MessP = _C, p.Objekt = _SPOT, p.minFA = 25;
    bd.AppendObjectsFromImage(&regions, p);
    // The state lives across the loop while the region image is new each time, so the list grows
    // by one per pass. New features go to the front, which is why front() is the latest one, and
    // numbering starts at 0.
    ASSERT_EQ(bd.ObjektList.size(), size_t(i + 1));
    EXPECT_EQ(bd.ObjektList.front().SubTyp, i);
    EXPECT_EQ(bd.ObjektList.front().Sichtb, expected[i]);
    EXPECT_EQ(bd.ObjektList.front().vd, -contrasts[i]);
  }
}

}  // namespace
