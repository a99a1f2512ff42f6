// Fingerprints of whole image de-rotation runs on rendered bodies: the
// stacked 48-bit image with its weights and the floating-point stack, hashed.
// They pin the present results bit for bit, so that work on the engine's
// speed shows at once when it changed a single pixel. A deliberate change of
// the results updates the numbers (a failure prints the new ones).

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <vector>

#include "astro/ephemeris_engine.h"
#include "base/paths.h"
#include "base/progress.h"
#include "derotation/derotation_of_images.h"
#include "fingerprint.h"
#include "frame_test_util.h"
#include "imaging/fits_file.h"
#include "imaging/image_t.h"
#include "numerics/julian_date.h"
#include "numerics/parallel_for.h"
#include "records/config_image_measurement.h"
#include "rendered_body.h"
#include "settings/config.h"
#include "settings/config_derotation_of_images.h"

namespace {

struct TFingerprintCase {
  const char* name;
  TPlanet planet;
  const char* texture;
  int size;                     // pictures and result, pixels
  double zoom;                  // the renderer's disc radius in thirds of the picture
  std::vector<double> minutes;  // input times after the start
  int system;
  bool northAtTop, moons, stretch;
  int marked;            // the input marked as the time reference, or -1 (the mean)
  int halfWeightOf;      // this input weighs 0.5 (-1: none)
  double start;          // Julian date
  uint64_t image, fits;  // the fingerprints
};

// Renders the body at each time, writes picture and ".ims", runs the engine
// and hashes its two results.
void RunFingerprint(const TFingerprintCase& c, uint64_t& image, uint64_t& fits) {
  QTemporaryDir dir;
  TClassConfig config(false, false);
  config.mGlobalData.mApplicationPlanet = c.planet;
  config.SetDataPath(dir.path());
  TClassConfigDeRotationOfImages& s = *config.Data(c.planet).mDeRotationOfImagesConfig;
  s.ResetData();
  s.mData.mImageSizeInPixel = c.size;
  s.mData.mNorthAtTop = c.northAtTop;
  s.mData.mStretchLuminToMaximumDynamic = c.stretch;
  s.mData9.mCorrectMoonsAndShadows = c.moons;
  s.mReferenceSystem = c.system;
  for (size_t i = 0; i < c.minutes.size(); ++i) {
    const double jd = c.start + c.minutes[i] / 1440.0;
    auto ephem = TClassEphem::CreateNew(c.planet, _PlanetEarth);
    ephem->SetParameter(c.planet, jd, 15, 50, _PlanetEarth);
    QImage picture(c.size, c.size, QImage::Format_RGB32);
    picture.fill(Qt::black);
    TPlanetImageFrame frame;
    ASSERT_TRUE(testutil::RenderTexturedBody(*ephem, c.planet, QString::fromLatin1(c.texture), _goCelestialBody,
                                             picture, frame, [&](TEphemData& d) { d.mSavegr = c.zoom; }));
    const QString name = dir.path() + QStringLiteral("/in%1").arg(i);
    ASSERT_TRUE(picture.save(name + ".png"));
    TClassConfigImageMeasurement ims(c.planet);
    ims.mData.mPlanet = c.planet, ims.mData.mJD = jd, ims.mData.mGLongDeg = 15, ims.mData.mGLatDeg = 50;
    ims.mData.mUmrandung_xOrg = frame.mX0, ims.mData.mUmrandung_yOrg = frame.mY0;
    ims.mData.mUmrandung_rOrg = frame.mRadius, ims.mData.mUmrandung_Aspekt = 1;
    ims.mData.mUmrandung_RotWinkelInRad = frame.mRotationRad;
    ims.mImageFileNameRelative_WIDE = ToStoredPath(name + ".png");
    ASSERT_TRUE(ims.SaveData(name + ".ims"));
    auto e = std::make_unique<TClassDeRotationOfImagesListElement>();
    e->mImageMeasurementSettingsFileRelativ_WIDE = ToStoredPath(name + ".ims");
    e->mIsTimeReferenceImage = int(i) == c.marked;
    if (int(i) == c.halfWeightOf) e->mData.mWeightingVal = 0.5;
    s.mImageMeasurementList.push_back(std::move(e));
  }
  TProgress progress;
  TClassDeRotationOfImages engine(config, progress);
  ASSERT_TRUE(engine.calculateImageDescriptionRecord());
  std::unique_ptr<ImageT> result;
  std::unique_ptr<TFITSImage> stack;
  QString ret;
  ASSERT_TRUE(engine.computeDerotatedImage(result, stack, false, false, 0, ret)) << ret.toStdString();
  ASSERT_TRUE(result && stack);
  TFingerprint a, b;
  for (int32_t y = 0; y < result->Height(); ++y)
    for (int32_t x = 0; x < result->Width(); ++x) {
      int64_t p = 0;
      uint16_t w = 0;
      result->GetRGBPointWithWeight(x, y, p, w);
      a.Add(p), a.Add(w);
      const TFITSColor f = stack->GetPixelFITS(x, y);
      b.Add(f);
    }
  image = a.h, fits = b.h;
}

// Io and its shadow cross Jupiter on 2023-01-06 near 12:30 UT; the other
// moons stand beside the disc.
const double kIoTransit = DateTimeToJD(2023, 1, 6, 12, 30, false);
const double kSaturn2017 = DateTimeToJD(2017, 6, 15, 20, 0, false);
const double kMoon2023 = DateTimeToJD(2023, 3, 28, 20, 0, false);

// clang-format off
const TFingerprintCase kCases[] = {
    // name, body, texture, size, zoom, minutes, system, north up, moons, stretch, marked, half weight, start
    {"Jupiter, moons and shadows", _Jupiter, "Jupiter", 320, 1.0, {0, 10, 20}, 2, true, true, false, -1, -1,
     kIoTransit, 0x67c121d4b6d3a1cbULL, 0x023ad860bc4af197ULL},
    {"Jupiter, system I, south up, marked last, stretched", _Jupiter, "Jupiter", 240, 0.8, {0, 12, 24}, 1, false,
     false, true, 2, 1, kIoTransit, 0x9e19ae21855dad29ULL, 0xa673590bc549cdd1ULL},
    {"Saturn with rings", _Saturn, "Saturn", 400, 0.45, {0, 10, 20}, 3, true, false, false, -1, -1,
     kSaturn2017, 0xec81972629365504ULL, 0xd917aef014149024ULL},
    {"the Moon", _Moon, "Moon", 240, 1.0, {0, 30}, 1, true, false, false, -1, -1,
     kMoon2023, 0xd0989cd929b52b4aULL, 0x3d372b78e633e637ULL},
    {"Venus", _Venus, "Venus", 200, 1.0, {0, 60}, 1, true, false, false, -1, -1,
     kMoon2023, 0x21a7893edbc9bb40ULL, 0x0d46e0fec2f26357ULL},
    {"Mars", _Mars, "Mars", 200, 1.0, {0, 40}, 1, true, false, false, -1, -1,
     kMoon2023, 0x4eed94b1c8775d43ULL, 0xfa27cd3854fd1729ULL},
    {"the Sun", _Sun, "Sun", 200, 1.0, {0, 600}, 1, true, false, false, -1, -1,
     kMoon2023, 0x624476d8187e3851ULL, 0x5d0a96577bbc99afULL},
};
// clang-format on

TEST(DeRotationFingerprint, RunsGiveTheirPinnedResults) {
  frametest::ProgramFolder texts;
  for (const TFingerprintCase& c : kCases) {
    uint64_t image = 0, fits = 0;
    RunFingerprint(c, image, fits);
    char found[64];
    std::snprintf(found, sizeof found, "0x%016llxULL, 0x%016llxULL", static_cast<unsigned long long>(image),
                  static_cast<unsigned long long>(fits));
    EXPECT_EQ(image, c.image) << c.name << ": " << found;
    EXPECT_EQ(fits, c.fits) << c.name << ": " << found;
  }
}

}  // namespace
