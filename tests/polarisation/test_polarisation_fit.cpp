// The polarisation fit and the coding of its results into pixels, checked
// against worked readings.

#include "fingerprint.h"

#include "base/progress.h"
#include "imaging/image_t.h"
#include "imaging/polarisation_pixels.h"
#include "imgproc/pixel_rows.h"
#include "maps/polarisation/polarisation_fit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;

struct TFitResult {
  int64_t degree = 0, deviation = 0, angle = 0;
};

// One 3 x 2 image per reading, every pixel the same grey.
TFitResult Fit(const std::vector<double>& anglesDeg, const std::vector<double>& readings, double maximum) {
  TPolarisationContainer c(maximum);
  for (size_t k = 0; k < anglesDeg.size(); ++k) {
    auto image = std::make_unique<ImageT>();
    image->CreateImage(3, 2);
    const int64_t g = int64_t(std::nearbyint(readings[k]));
    image->Fill(ImageT::RGBPoint(g, g, g));
    c.addPolarisationImage(std::make_unique<TPolarisationImage>(std::move(image), anglesDeg[k] * kDeg));
  }
  EXPECT_TRUE(c.computePolarisationImages());
  TFitResult r;
  c.mPolarisationImage.GetPoint(2, 1, r.degree);
  c.mPolarisationStandardDeviationImage.GetPoint(2, 1, r.deviation);
  c.mPolarisationAngleImage.GetPoint(2, 1, r.angle);
  return r;
}

TPolarisationFitValues FitValues(const std::vector<double>& anglesDeg, const std::vector<double>& readings) {
  std::vector<double> c, s;
  for (double a : anglesDeg) c.push_back(std::cos(2 * a * kDeg)), s.push_back(std::sin(2 * a * kDeg));
  return FitPolarisationPixel(readings.data(), c.data(), s.data(), int(readings.size()));
}

int64_t Grey(int64_t v) { return ImageT::RGBPoint(v, v, v); }

}  // namespace

TEST(PolarisationFit, WorkedReadingsGiveTheirDegreeAngleAndDeviation) {
  std::vector<double> nineAngles = {2, 343, 323, 302, 283, 262, 242, 223, 204}, nine;
  for (double t : nineAngles) nine.push_back(25961 + 2268 * std::pow(std::cos((t + 60) * kDeg), 2));
  struct Row {
    std::vector<double> angles, readings;
    double P, psiDeg, sP, tol;
  };
  const Row rows[] = {
      {{0, 45, 90, 135}, {20000, 30000, 20000, 10000}, 0.5, 45, 0, 1e-9},
      {{10, 40, 90, 130}, {21000, 25000, 18000, 14000}, 0.2848, 41.69, 0.03383, 5e-5},
      {nineAngles, nine, 1134.0 / 27095.0, 120, 0, 1e-6},
      {{0, 45, 90, 135}, {10000, 20000, 30000, 20000}, 10000.0 / 20000.0, 90, 0, 1e-9},
      {{0, 60, 120}, {21000, 25000, 18000}, -1, -1, 0, 1e-9},  // three inputs: exact fit
      {{0, 45, 90, 135}, {0, 0, 0, 0}, 0, 0, 0, 0},            // sky
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.readings.front());
    const TPolarisationFitValues v = FitValues(r.angles, r.readings);
    if (r.P >= 0) {
      EXPECT_NEAR(v.P, r.P, r.tol);
    }
    if (r.psiDeg >= 0) {
      EXPECT_NEAR(v.psi / kDeg, r.psiDeg, r.psiDeg == 41.69 ? 0.005 : 1e-6);
    }
    EXPECT_NEAR(v.sP, r.sP, r.tol + 1e-9);
  }
}

TEST(PolarisationFit, ImagesCarryTheCodedValuesAndTheMaximumScalesTheDegree) {
  const TFitResult half = Fit({0, 45, 90, 135}, {20000, 30000, 20000, 10000}, 1.0);
  EXPECT_EQ(half.degree, Grey(32768));
  EXPECT_EQ(half.deviation, Grey(0));
  EXPECT_EQ(ImageT::RedValue(half.angle), 32768);
  EXPECT_EQ(ImageT::GreenValue(half.angle), 0);
  EXPECT_EQ(ImageT::BlueValue(half.angle), 65535);

  EXPECT_EQ(Fit({0, 45, 90, 135}, {20000, 30000, 20000, 10000}, 0.25).degree, Grey(65535));

  const TFitResult worked = Fit({10, 40, 90, 130}, {21000, 25000, 18000, 14000}, 1.0);
  EXPECT_EQ(worked.degree, Grey(18668));
  EXPECT_EQ(worked.deviation, Grey(2217));
}

TEST(PolarisationFit, TooFewOrOneAngleGiveZeroAndAreRefusedBeforehand) {
  const int64_t cyan = ImageT::RGBPoint(0, 65535, 65535);
  for (const auto& angles : std::vector<std::vector<double>>{{0, 90}, {0, 0, 0, 0}}) {
    const TFitResult r = Fit(angles, std::vector<double>(angles.size(), 20000), 1.0);
    EXPECT_EQ(r.degree, Grey(0));
    EXPECT_EQ(r.deviation, Grey(0));
    EXPECT_EQ(r.angle, cyan);
  }
}

TEST(PolarisationFit, OnlyThreeDifferentAnglesModuloHalfATurnCanBeFitted) {
  struct Case {
    std::vector<double> degrees;
    bool usable;
  } cases[] = {
      {{0, 90}, false},         {{0, 180, -180, 360}, false}, {{30, 30, 210}, false},
      {{0, 45, 180}, false},  // 0 and 180 are one angle
      {{0, 45, 45}, false},     {{0, 90, 90}, false},         {{0, 0, 90, 90}, false},
      {{0, 45, 45.01}, false},   // closer than the tenth of a degree angles are typed in
      {{179.99, 0, 90}, false},  // across the end of the half turn
      {{0, 45, 90}, true},      {{0, 45, 90, 135}, true},     {{0, 0, 45, 90}, true},
      {{-60, 0, 60}, true},     {{0, 45, 45.1}, true},
  };
  for (const Case& c : cases) {
    std::vector<double> radians;
    for (double d : c.degrees) radians.push_back(d * kDeg);
    EXPECT_EQ(PolarisationAnglesUsable(radians), c.usable) << ::testing::PrintToString(c.degrees);
  }
}

// 0, 45, 45 leaves the normal equations singular but for rounding (a pivot of
// about 4e-16): that is no fit, not a degree of polarisation out of the noise
// between the readings of one angle.
TEST(PolarisationFit, APivotThatIsZeroButForRoundingGivesNoFit) {
  struct Case {
    std::vector<double> angles, readings;
  } cases[] = {
      {{0, 45, 45}, {20000, 20400, 20410}},
      {{0, 0, 90, 90}, {20000, 20003, 20800, 20790}},
      {{10, 55, 55, 55}, {20000, 20400, 20410, 20395}},
  };
  for (const Case& c : cases) {
    const TPolarisationFitValues v = FitValues(c.angles, c.readings);
    EXPECT_EQ(v.P, 0.0) << ::testing::PrintToString(c.angles);
    EXPECT_EQ(v.sP, 0.0);
    EXPECT_EQ(v.psi, 0.0);
  }
}

// Whole result images of fits over several angle sets, pinned to the bit:
// readings that vary from pixel to pixel (sky, saturated and dark ones
// among them, and stretches where every input is flat), inputs smaller than
// the first (their missing pixels read 0),
// more than one run of rows, angles that cannot be fitted, and the scaling.
TEST(PolarisationFit, ContainersGiveTheirKnownImagesExactly) {
  struct Case {
    const char* what;
    std::vector<double> anglesDeg;
    std::vector<int> widths, heights;
    double maximum;
    uint64_t fingerprint;
    bool flat = false;
  } cases[] = {
      {"five angles", {0, 37, 71, 113, 152}, {37, 37, 37, 37, 37}, {29, 29, 29, 29, 29}, 1.0, 2414976233974444136ull},
      {"three, scaled", {-60, 0, 60}, {41, 41, 41}, {17, 17, 17}, 0.3, 13651878232894934634ull},
      {"smaller inputs", {0, 45, 90, 135}, {37, 30, 37, 37}, {29, 29, 20, 35}, 0.0, 693485455163250117ull},
      {"angles out of order", {135, 0, 90, 45}, {23, 23, 23, 23}, {19, 19, 19, 19}, 1.0, 4528527213638175564ull},
      {"one angle twice", {0, 45, 45}, {23, 23, 23}, {19, 19, 19}, 1.0, 10637036092336450575ull},
      {"flat stretches", {0, 50, 100, 150}, {31, 31, 31, 31}, {13, 13, 13, 13}, 0.8, 511158529267143049ull, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TPolarisationContainer container(c.maximum);
    for (size_t k = 0; k < c.anglesDeg.size(); ++k) {
      auto image = std::make_unique<ImageT>();
      ASSERT_TRUE(image->CreateImage(c.widths[k], c.heights[k]));
      for (int y = 0; y < c.heights[k]; ++y)
        for (int x = 0; x < c.widths[k]; ++x) {
          const double theta = c.anglesDeg[k] * kDeg;
          int64_t r = 20000 + std::lround(4000 * std::cos(2 * theta - 0.07 * x) * std::sin(0.11 * y + 0.3)) +
                      (x * 7 + y * 13 + int(k) * 5) % 101;
          if ((x + y) % 11 == 0) r = 0;         // sky
          if (x == 3 && y % 5 == 1) r = 65535;  // saturated
          if (c.flat && x >= 6 && x < 6 + y) r = 18000 + 900 * int64_t(k) + 50 * (y % 4);
          const int64_t g = std::clamp<int64_t>(r + 37 * int64_t(k), 0, 65535), b = r / 2;
          image->SetPoint(x, y, ImageT::RGBPoint(r, g, b));
        }
      container.addPolarisationImage(std::make_unique<TPolarisationImage>(std::move(image), c.anglesDeg[k] * kDeg));
    }
    ASSERT_TRUE(container.computePolarisationImages());
    uint64_t h = kFingerprintSeed;
    for (const ImageT* image : {&container.mPolarisationImage, &container.mPolarisationStandardDeviationImage,
                                &container.mPolarisationAngleImage}) {
      EXPECT_EQ(image->Width(), c.widths.front());
      EXPECT_EQ(image->Height(), c.heights.front());
      h = ImageFingerprint(*image, h);
    }
    EXPECT_EQ(h, c.fingerprint) << h;
  }
}

namespace {

// Every word of two images the same, their sizes and names too.
bool SameImages(const ImageT& a, const ImageT& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height() || a.BildName != b.BildName) return false;
  for (int32_t y = 0; y < a.Height(); ++y)
    if (!std::equal(imgproc::RowOf(a, y), imgproc::RowOf(a, y) + a.Width(), imgproc::RowOf(b, y))) return false;
  return true;
}

// A container of images w x h at the angles given, their readings varied by seed.
std::unique_ptr<TPolarisationContainer> Readings(const std::vector<double>& anglesDeg, int w, int h, int seed,
                                                 double maximum) {
  auto c = std::make_unique<TPolarisationContainer>(maximum);
  for (size_t k = 0; k < anglesDeg.size(); ++k) {
    auto image = std::make_unique<ImageT>();
    image->CreateImage(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int64_t v = (x + y + seed) % 7 == 0
                              ? 0
                              : 20000 +
                                    std::lround(5000 * std::cos(2 * anglesDeg[k] * kDeg - 0.05 * seed * x - 0.03 * y)) +
                                    (x * 11 + y * 5 + seed) % 89;
        image->SetPoint(x, y, ImageT::RGBPoint(v, v > 0 ? v + int64_t(k) : 0, v / 3));  // sky: all black
      }
    c->addPolarisationImage(std::make_unique<TPolarisationImage>(std::move(image), anglesDeg[k] * kDeg));
  }
  return c;
}

}  // namespace

// Results written over images kept from set to set (other angles, readings,
// scaling, angles that cannot be fitted; a size change between) equal a
// fresh container's word for word, and so do the container's own results,
// written over call after call.
TEST(PolarisationFit, ResultsWrittenOverKeptImagesEqualFreshOnes) {
  struct Set {
    std::vector<double> anglesDeg;
    int w, h, seed;
    double maximum;
  } sets[] = {
      {{0, 60, 120}, 33, 21, 1, 1.0},
      {{0, 45, 90, 135}, 33, 21, 2, 0.4},
      {{0, 45, 45}, 33, 21, 6, 1.0},  // cannot be fitted: every word becomes the coded zero
      {{10, 50, 95, 140, 170}, 33, 21, 3, 0.0},
      {{0, 60, 120}, 25, 30, 4, 1.0},
      {{20, 80, 140}, 25, 30, 5, 1.0},
  };
  ImageT kept[3];
  for (const Set& s : sets) {
    SCOPED_TRACE(s.seed);
    auto fresh = Readings(s.anglesDeg, s.w, s.h, s.seed, s.maximum);
    ASSERT_TRUE(fresh->computePolarisationImages());
    auto again = Readings(s.anglesDeg, s.w, s.h, s.seed, s.maximum);
    ASSERT_TRUE(again->computePolarisationImages(kept[0], kept[1], kept[2]));
    EXPECT_TRUE(SameImages(kept[0], fresh->mPolarisationImage));
    EXPECT_TRUE(SameImages(kept[1], fresh->mPolarisationStandardDeviationImage));
    EXPECT_TRUE(SameImages(kept[2], fresh->mPolarisationAngleImage));
    // Its own results once more over themselves: the same again.
    ASSERT_TRUE(fresh->computePolarisationImages());
    EXPECT_TRUE(SameImages(kept[0], fresh->mPolarisationImage));
    EXPECT_TRUE(SameImages(kept[2], fresh->mPolarisationAngleImage));
  }
}
