// The automatic outline fit on a picture of the drift tests' rotating
// Jupiter (600 x 600, 16 bits, radius 220, Minnaert's k 0.8, belts and
// ovals) blurred far beyond the camera's blur: within the blur the fit
// reads, the outline stays on the limb; beyond it, the fit says the limb is
// unclear instead of giving an outline.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "../imgproc/jupiter_fit_set.h"
#include "../lists/english_texts.h"
#include "imgproc/write_out.h"
#include "map_fixture.h"
#include "rendered_jupiter.h"

namespace {

constexpr int kSize = 600;
constexpr double kCentre = (kSize - 1) / 2.0, kRadius = 220;

// The picture of the drifting bands at kJD, the camera's blur widened to
// sigma, with the camera's noise; its fit against the frame it was drawn in.
imgtest::FitSetRow FitBlurred(double sigma) {
  TClassConfigImageMeasurement ims(_Jupiter);
  maptest::FillImageSettings(ims, maptest::kJD, kCentre, kCentre, kRadius);
  const jupitertruth::TCamera camera;
  const auto surface = [](double lon, double lat) { return jupitertruth::DriftingBandsAt(lon, lat, 0, 100, 1.5); };
  const std::vector<double> light = jupitertruth::RenderLaws(
      ims, surface, kSize, 1000, {jupitertruth::TLaw{false, 0.8}}, std::hypot(camera.blurSigma, sigma))[0];
  const QImage picture = jupitertruth::Noised(light, kSize, camera);
  ImageT image;
  image.CreateImage(kSize, kSize);
  for (int y = 0; y < kSize; ++y) {
    const auto* row = reinterpret_cast<const QRgba64*>(picture.constScanLine(y));
    for (int x = 0; x < kSize; ++x) image.SetPoint(x, y, ImageT::RGBPoint(row[x].red(), row[x].red(), row[x].red()));
  }
  BilddatenT bd(nullptr, image, _PlanetEarth);
  const TClassEphem ephem(_Jupiter, ims.mData.mJD, ims.mData.mGLongDeg, ims.mData.mGLatDeg, _PlanetEarth, false);
  *bd.Ephem->mParameter = *ephem.mParameter;
  // The drift tests draw Minnaert's law as at opposition (mu^(2k - 1)): the
  // disc shows no phase, and the fit is told so.
  bd.Ephem->mParameter->mPwDeg = 0, bd.Ephem->mParameter->mDsjDeg = bd.Ephem->mParameter->mDejDeg;
  bd.Orie = _NR;
  bd.Aspektvorgabe = 1;
  char name[32];
  std::snprintf(name, sizeof name, "blur %.0f px", sigma);
  return imgtest::MeasureFit(name, bd, imgtest::FitTruth{kCentre, kCentre, kRadius, 0});
}

}  // namespace

// Blurred by 4-9 px beside the camera's 1.5 px (the widest the fit reads on
// this disc is 5 % of its polar radius, 10.3 px): fitted within the goals
// (centre 0.5 px, semi-axis 0.6 px, angle 0.5 degrees); measured here
// within 0.1 px, 0.3 px and 0.28 degrees. Blurred by 12 px: refused.
TEST(OutlineFitBlurredDriftDisc, IsFittedWithinTheGoalsOrRefusedAsUnclear) {
  const TEnglishTexts english;
  struct Case {
    double sigma;
    bool fitted;
  } const cases[] = {{4, true}, {6, true}, {8, true}, {9, true}, {12, false}};
  for (const Case& c : cases) {
    const imgtest::FitSetRow r = FitBlurred(c.sigma);
    std::printf("%s: %s centre %.3f px, semi-axis %+.3f px, angle %+.3f deg %s\n", r.name.c_str(),
                r.ok ? "fitted" : "refused", r.centre, r.radius, r.angle, r.message.c_str());
    if (!c.fitted) {
      EXPECT_FALSE(r.ok) << r.name;
      EXPECT_NE(r.message.find(OrbelText(nullptr, _OrbelLimbUnclear).toStdString()), std::string::npos) << r.message;
      continue;
    }
    ASSERT_TRUE(r.ok) << r.name << ": " << r.message;
    EXPECT_LE(r.centre, 0.15) << r.name;
    EXPECT_LE(std::fabs(r.radius), 0.4) << r.name;
    EXPECT_LE(std::fabs(r.angle), 0.35) << r.name;
  }
}
