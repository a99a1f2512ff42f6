// The colour-frame de-rotation: the result's description (channel letters,
// reference time), whole runs on Jupiter frames with a spot taken minutes
// apart, green made from red and blue, refusals, the outline refinement and
// the preview.

#include "fingerprint.h"
#include "frame_test_util.h"
#include "spotted_jupiter.h"

#include "base/paths.h"
#include "base/progress.h"
#include "derotation/derotation_of_rgb_frames.h"
#include "imaging/image_t.h"
#include "numerics/angles.h"
#include "numerics/parallel_for.h"
#include "records/config_image_measurement.h"
#include "settings/config.h"
#include "settings/config_derotation_of_rgb_frames.h"

#include <QDir>
#include <QFile>
#include <QRgba64>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using spotted::kJD2000;
constexpr int kSize = 200;
constexpr double kRadius = 80;

// Frames of Jupiter with their ".ims" in a temporary data folder, named in
// the colour-frame settings.
class TRGBFixture {
 public:
  explicit TRGBFixture(int planet = _Jupiter) : mPlanet(planet) {
    mConfig.mGlobalData.mApplicationPlanet = TPlanet(planet);
    mConfig.SetDataPath(mDir.path());
    S().ResetData();
    S().mData.mImageSizeInPixel = kSize;
    S().mData.mNorthAtTop = true;
    S().mReferenceSystem = 2;
    // The painted discs are evenly bright: no limb darkening to transfer.
    S().mData.mLDCorValRed = S().mData.mLDCorValGreen = S().mData.mLDCorValBlue = S().mData.mLDCorValLumin = 0;
  }
  TClassConfig& Config() { return mConfig; }
  TClassConfigDeRotationOfRGBFrames& S() { return *mConfig.Data(mPlanet).mDeRotationOfRGBFramesConfig; }
  QString Path(const QString& name) const { return mDir.path() + QLatin1Char('/') + name; }

  // Paints frame c (0 red .. 3 luminance) at minutes after 20:00; the
  // settings may place the outline `error` pixels to the right of the disc.
  void Add(int c, double minutes, double error = 0, double uniform = -1, const QString& folder = QString(),
           bool textured = false) {
    static const char* kNames[] = {"red", "green", "blue", "lumin"};
    const QString dir = folder.isEmpty() ? mDir.path() : Path(folder);
    QDir().mkpath(dir);
    const QString base = dir + QLatin1Char('/') + QLatin1String(kNames[c]);
    TClassConfigImageMeasurement ims(_Jupiter);
    spotted::DescribeFrame(ims, kJD2000 + minutes / 1440.0, kSize / 2.0 - 0.5, kSize / 2.0 - 0.5, kRadius,
                           ToStoredPath(base + ".png"));
    ASSERT_TRUE(spotted::PaintFrame(ims, kSize, 30000, uniform, textured).save(base + ".png"));
    ims.mData.mUmrandung_xOrg += error;
    ASSERT_TRUE(ims.SaveData(base + ".ims"));
    QString* names[] = {&S().mRedChannelImageMeasurementSettingsFileRelativ_WIDE,
                        &S().mGreenChannelImageMeasurementSettingsFileRelativ_WIDE,
                        &S().mBlueChannelImageMeasurementSettingsFileRelativ_WIDE,
                        &S().mLuminChannelImageMeasurementSettingsFileRelativ_WIDE};
    *names[c] = ToStoredPath(base + ".ims");
  }
  // Frame c at minutes after 20:00 of size x size, a centred disc of radius
  // r of the fixture's body, painted by paint; the result is of that size.
  void AddScene(int c, double minutes, int size, double r, const spotted::TPainter& paint) {
    static const char* kNames[] = {"red", "green", "blue", "lumin"};
    const QString base = Path(QLatin1String(kNames[c]));
    const TClassConfigImageMeasurement ims = Describe(kJD2000 + minutes / 1440.0, size, r, base + ".png");
    const auto value = paint(ims);
    QImage picture(size, size, QImage::Format_RGBX64);
    for (int y = 0; y < size; ++y) {
      auto* row = reinterpret_cast<QRgba64*>(picture.scanLine(y));
      for (int x = 0; x < size; ++x) {
        const auto w = quint16(std::lround(value(x, y)));
        row[x] = QRgba64::fromRgba64(w, w, w, 65535);
      }
    }
    ASSERT_TRUE(picture.save(base + ".png"));
    ASSERT_TRUE(ims.SaveData(base + ".ims"));
    QString* names[] = {&S().mRedChannelImageMeasurementSettingsFileRelativ_WIDE,
                        &S().mGreenChannelImageMeasurementSettingsFileRelativ_WIDE,
                        &S().mBlueChannelImageMeasurementSettingsFileRelativ_WIDE,
                        &S().mLuminChannelImageMeasurementSettingsFileRelativ_WIDE};
    *names[c] = ToStoredPath(base + ".ims");
    S().mData.mImageSizeInPixel = size;
  }
  TClassConfigImageMeasurement Describe(double jd, int size, double r, const QString& image = QString()) const {
    TClassConfigImageMeasurement ims{TPlanet(mPlanet)};
    spotted::DescribeFrame(ims, jd, size / 2.0 - 0.5, size / 2.0 - 0.5, r,
                           image.isEmpty() ? image : ToStoredPath(image));
    ims.mData.mPlanet = TPlanet(mPlanet);
    return ims;
  }

 private:
  int mPlanet;
  QTemporaryDir mDir;
  TClassConfig mConfig{false, false};
};

struct TRGBRun {
  TProgress progress;
  TClassDeRotationOfRGBFrames engine;
  std::unique_ptr<ImageT> image;
  QString ret;
  explicit TRGBRun(TClassConfig& config) : engine(config, progress) { engine.calculateImageDescriptionRecord(); }
  bool Compute() { return engine.computeDerotatedImage(image, ret); }
  double Channel(int x, int y, int c) const {
    int64_t p = 0;
    image->GetPoint(x, y, p);
    return double(c == 0 ? ImageT::RedValue(p) : c == 1 ? ImageT::GreenValue(p) : ImageT::BlueValue(p));
  }
};

TEST(RGBDeRotation, DescriptionNamesTheChannelsAndTakesTheReferenceTimeByTheChoice) {
  struct Case {
    bool r, g, b, l;
    TTimeReference ref;
    const char* type;
    double minutes;  // expected reference time after 20:00
    bool valid;
  } cases[] = {
      {true, true, true, false, _trAutomatic, "RGB", 5, true},  // mean of R (0), G (5), B (10)
      {true, false, true, false, _trAutomatic, "R(G)B", 5, true},
      {true, true, true, true, _trAutomatic, "LRGB", 12, true},  // the luminance frame's time
      {true, false, true, true, _trGreenImage, "LR(G)B", 12, true},
      {true, false, true, false, _trGreenImage, "R(G)B", 5, true},
      {true, true, true, false, _trBlueImage, "RGB", 10, true},
      {true, true, false, false, _trAutomatic, "RG", -1, false},
  };
  for (const Case& c : cases) {
    TRGBFixture f;
    if (c.r) f.Add(0, 0);
    if (c.g) f.Add(1, 5);
    if (c.b) f.Add(2, 10);
    if (c.l) f.Add(3, 12);
    f.S().mTimeReference = c.ref;
    TProgress progress;
    TClassDeRotationOfRGBFrames engine(f.Config(), progress);
    EXPECT_EQ(engine.calculateImageDescriptionRecord(), c.valid) << c.type;
    EXPECT_EQ(engine.ImageDescriptionRecord().mImageType, QLatin1String(c.type));
    if (c.valid) {
      EXPECT_NEAR(engine.ImageDescriptionRecord().mJD, kJD2000 + c.minutes / 1440.0, 1e-9) << c.type;
      EXPECT_DOUBLE_EQ(engine.ImageDescriptionRecord().mRadiusInPixel, kRadius);
    }
  }
}

TEST(RGBDeRotation, FramesFiveMinutesApartShowTheSpotAtItsLongitudeInEveryChannel) {
  frametest::ProgramFolder texts;
  TRGBFixture f;
  f.Add(0, 0);
  f.Add(1, 5);
  f.Add(2, 10);
  TRGBRun run(f.Config());
  ASSERT_TRUE(run.Compute()) << run.ret.toStdString();
  ASSERT_TRUE(run.image);
  EXPECT_EQ(run.image->Width(), kSize);
  const TClassConfigImageMeasurement& r = f.S().mResultImageMeasurementConfig;
  ASSERT_TRUE(f.S().mData.mResultImageMeasurementIsValid);
  EXPECT_NEAR(r.mData.mJD, kJD2000 + 5 / 1440.0, 1e-9);
  EXPECT_DOUBLE_EQ(r.mData.mUmrandung_rOrg, kRadius);
  for (int c = 0; c < 3; ++c) {
    double cx = 0, cy = 0;
    // Inside 0.7 radii: the limb blends towards raw samples.
    ASSERT_TRUE(spotted::DarkCentroid([&](int x, int y) { return run.Channel(x, y, c); }, 60, 140, 26000, cx, cy));
    EXPECT_NEAR(Mod180(spotted::LongitudeII(r, cx, cy) - spotted::SpotLongitudeII()), 0, 0.5) << "channel " << c;
  }
  // The frames alone put the spot 2.5 degrees to either side.
  TClassConfigImageMeasurement red(_Jupiter);
  ASSERT_TRUE(red.LoadData(f.Path("red.ims")));
  EXPECT_GT(std::fabs(Mod180(spotted::LongitudeII(r, 100 + 80 * std::sin(20 * M_PI / 180), 100) -
                             spotted::LongitudeII(red, 100 + 80 * std::sin(20 * M_PI / 180), 100))),
            2.0);
}

TEST(RGBDeRotation, WithoutGreenTheGreenChannelIsTheMeanOfRedAndBlueAfterGamma) {
  TRGBFixture f;
  f.Add(0, 0, 0, 20000);
  f.Add(2, 2, 0, 30000);
  f.S().mData2.mGammaValRed = 1.0;
  f.S().mData2.mGammaValBlue = 1.0;
  TRGBRun run(f.Config());
  ASSERT_TRUE(run.Compute()) << run.ret.toStdString();
  // Near the centre the brightness transfer keeps the uniform values.
  const int c = kSize / 2;
  EXPECT_NEAR(run.Channel(c, c, 0), 20000, 150);
  EXPECT_NEAR(run.Channel(c, c, 2), 30000, 150);
  EXPECT_NEAR(run.Channel(c, c, 1), (run.Channel(c, c, 0) + run.Channel(c, c, 2)) / 2, 1.0);
}

TEST(RGBDeRotation, APointOnTheFarSideInTheRedFrameTakesTheMeanOfGreenAndBlue) {
  TRGBFixture f;
  f.Add(0, 0, 0, 10000);
  f.Add(1, 20, 0, 20000);
  f.Add(2, 20, 0, 30000);
  f.S().mTimeReference = _trBlueImage;  // 20 minutes, 12 degrees after the red frame
  TRGBRun run(f.Config());
  ASSERT_TRUE(run.Compute()) << run.ret.toStdString();
  const int c = kSize / 2;
  EXPECT_NEAR(run.Channel(c, c, 0), 10000, 150);
  int filled = 0;
  for (int x = 0; x < kSize; ++x)
    if (std::fabs(run.Channel(x, c, 0) - 25000) < 300 && std::fabs(run.Channel(x, c, 1) - 20000) < 300) ++filled;
  EXPECT_GE(filled, 4);  // the strip that turned into view since the red frame
}

TEST(RGBDeRotation, TheResultDoesNotDependOnTheThreadCount) {
  TRGBFixture f;
  f.Add(0, 0);
  f.Add(1, 5);
  f.Add(2, 10);
  f.S().mStretchLuminToMaximumDynamic = true;
  auto compute = [&](int threads) {
    TParallelForLimit limit(threads);
    TRGBRun run(f.Config());
    EXPECT_TRUE(run.Compute());
    return std::move(run.image);
  };
  const auto one = compute(1), many = compute(8);
  ASSERT_TRUE(one && many);
  for (int y = 0; y < kSize; y += 3)
    for (int x = 0; x < kSize; x += 3) {
      int64_t a = 0, b = 0;
      one->GetPoint(x, y, a), many->GetPoint(x, y, b);
      ASSERT_EQ(a, b) << x << "," << y;
    }
}

TEST(RGBDeRotation, MissingBlueRefusedSizesRefusedAndAStopAreReportedAsTexts) {
  frametest::ProgramFolder texts;
  TRGBFixture f;
  f.Add(0, 0);
  f.Add(2, 5);
  QFile::remove(f.Path("blue.png"));
  TRGBRun run(f.Config());
  EXPECT_FALSE(run.Compute());
  EXPECT_TRUE(run.ret.contains(QStringLiteral("blue.png"))) << run.ret.toStdString();
  EXPECT_FALSE(f.S().mData.mResultImageMeasurementIsValid);

  f.Add(2, 5);
  f.S().mData.mImageSizeInPixel = 0;
  EXPECT_FALSE(run.Compute());
  EXPECT_EQ(run.ret, f.Config().GetIDString(_DlgImageComputation35));
  f.S().mData.mImageSizeInPixel = kSize;
  run.progress.RequestStop();
  EXPECT_FALSE(run.Compute());
  EXPECT_EQ(run.ret, f.Config().GetIDString(_DlgConverting_13));
}

TEST(RGBDeRotation, OutlineRefinementFitsAgainstGreenOrLuminanceAndSavesBesideTheIms) {
  struct Case {
    bool green, lumin;
    bool redFitted, greenFitted, blueFitted;
  } cases[] = {{true, false, true, false, true}, {false, true, true, false, true}, {false, false, false, false, false}};
  for (const Case& c : cases) {
    TRGBFixture f;
    // Red's outline 1.2 pixels off (blocks of a twelfth of the radius find
    // shifts up to a quarter of a block), its ".ims" in a sub-folder.
    f.Add(0, 0, 1.2, -1, QStringLiteral("sub"), true);
    if (c.green) f.Add(1, 1, 0, -1, QString(), true);
    f.Add(2, 2, 0, -1, QString(), true);
    if (c.lumin) f.Add(3, 1, 0, -1, QString(), true);
    f.S().mData.mOptimizeOutlineFrames = true;
    f.S().mData.mSaveOptimizedImageMeasurements = true;
    f.S().mOptimizeOutlineFramesType = _TransOpt;
    TRGBRun run(f.Config());
    ASSERT_TRUE(run.Compute()) << run.ret.toStdString();
    EXPECT_EQ(QFile::exists(f.Path("sub/red_opt.ims")), c.redFitted);
    EXPECT_EQ(QFile::exists(f.Path("green_opt.ims")), c.greenFitted);
    EXPECT_EQ(QFile::exists(f.Path("blue_opt.ims")), c.blueFitted);
    EXPECT_FALSE(QFile::exists(f.Path("red_opt.ims")));
    if (c.redFitted) {
      TClassConfigImageMeasurement fitted(_Jupiter);
      ASSERT_TRUE(fitted.LoadData(f.Path("sub/red_opt.ims")));
      EXPECT_NEAR(fitted.mData.mUmrandung_xOrg, kSize / 2.0 - 0.5, 0.5);
      TClassConfigImageMeasurement own(_Jupiter);
      ASSERT_TRUE(own.LoadData(f.Path("sub/red.ims")));
      EXPECT_DOUBLE_EQ(own.mData.mUmrandung_xOrg, kSize / 2.0 - 0.5 + 1.2);  // the input stays as it was
    }
  }
}

TEST(RGBDeRotation, PreviewDrawsAFrameAtTheReferenceTimeAsAVerticalMeridian) {
  TRGBFixture f;
  f.Add(0, 5);
  f.Add(2, 5);
  TProgress progress;
  TClassDeRotationOfRGBFrames engine(f.Config(), progress);
  ASSERT_TRUE(engine.calculateImageDescriptionRecord());
  QImage preview;
  ASSERT_TRUE(engine.getPreviewImage(preview, 100));
  // Red and blue lie on one another: the last drawn (blue) runs down the middle column.
  int blue = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 48; x <= 51; ++x)
      if (preview.pixelColor(x, y) == QColor(0, 0, 255)) ++blue;
  EXPECT_GT(blue, 40);
  f.S().mBlueChannelImageMeasurementSettingsFileRelativ_WIDE.clear();
  EXPECT_FALSE(engine.getPreviewImage(preview, 100));
}

// Evenly bright discs with limb darkening to transfer (k 0.5): frames
// 2 minutes apart keep their own values at the result's limb (the blend
// towards the source's sample there), frames 20 minutes apart take the
// expected limb-darkened brightness near the limb of the frame they come
// from. The green frame lies at the reference time, so its limb is both.
TEST(RGBDeRotation, FramesMinutesApartKeepTheirLimbAndFramesFarApartTakeTheExpectedLimb) {
  frametest::ProgramFolder texts;
  auto greenBelowTheNorthLimb = [](double minutesApart) {
    TRGBFixture f;
    f.Add(0, 0, 0, 30000);
    f.Add(1, minutesApart / 2, 0, 30000);
    f.Add(2, minutesApart, 0, 30000);
    f.S().mData.mLDCorValRed = f.S().mData.mLDCorValGreen = f.S().mData.mLDCorValBlue = 0.5;
    TRGBRun run(f.Config());
    EXPECT_TRUE(run.Compute()) << run.ret.toStdString();
    if (!run.image) return std::vector<double>{};
    int top = 0;
    while (top < kSize / 2 && run.Channel(kSize / 2, top, 1) < 15000) ++top;
    // The outermost rows mix in the sky; two rows further in the blend is still strong.
    return std::vector<double>{run.Channel(kSize / 2, top + 2, 1), run.Channel(kSize / 2, top + 10, 1)};
  };
  const std::vector<double> near = greenBelowTheNorthLimb(2), far = greenBelowTheNorthLimb(20);
  ASSERT_EQ(near.size(), 2u);
  ASSERT_EQ(far.size(), 2u);
  EXPECT_GT(near[0], 28000);
  EXPECT_LT(far[0], near[0] - 2000);
  // Away from the limb neither blend applies: the same value.
  EXPECT_NEAR(far[1], near[1], 300);
}

}  // namespace

namespace {

// A colour pixel of the result as its three channels.
struct TRGB {
  int r, g, b;
};
TRGB ColourAt(const ImageT& image, double x, double y) {
  int64_t p = 0;
  image.GetPoint(int32_t(std::lround(x)), int32_t(std::lround(y)), p);
  return {int(ImageT::RedValue(p)), int(ImageT::GreenValue(p)), int(ImageT::BlueValue(p))};
}

// Red an hour before, green at and blue an hour after the reference time,
// with moon correction on: the moons wholly beside the disc (Io among them)
// painted bright where each frame's time puts them.
void AddIoBesideTheDisc(TRGBFixture& f, int side, double r, double psf, bool textured) {
  f.S().mData9.mCorrectMoonsAndShadows = true;
  f.S().mData9.mPixelRadiusPSF = psf;
  const spotted::TPainter paint = [=](const TClassConfigImageMeasurement& ims) {
    const std::vector<spotted::TMoonAt> moons = spotted::MoonsBeside(ims, psf);
    return [=](int x, int y) {
      return spotted::OnMoon(moons, x, y) ? 50000.0 : spotted::FrameValue(ims, x, y, 30000, -1, textured);
    };
  };
  const double minutes[] = {-60, 0, 60};
  for (int c = 0; c < 3; ++c) f.AddScene(c, minutes[c], side, r, paint);
}

}  // namespace

// Red an hour before, green at and blue an hour after the reference time:
// Io, wholly beside the disc, is painted in each frame where it stood. The
// result shows the background colour where it stood in the red and the blue
// frame and the moon in every channel where it stands at the reference time.
TEST(RGBDeRotation, AMoonBesideTheDiscIsTakenFromEachFrameToItsPlaceAtTheReferenceTime) {
  constexpr int kSide = 440;
  constexpr double kR = 40, kPsf = 4;
  TRGBFixture f;
  AddIoBesideTheDisc(f, kSide, kR, kPsf, false);
  auto io = [&](double m) {
    for (const spotted::TMoonAt& moon : spotted::MoonsBeside(f.Describe(kJD2000 + m / 1440.0, kSide, kR), kPsf))
      if (moon.moon == 1) return moon;
    ADD_FAILURE() << "Io is not beside the disc at " << m;
    return spotted::TMoonAt{1, 0, 0};
  };
  const spotted::TMoonAt red = io(-60), ref = io(0), blue = io(60);
  ASSERT_GT(std::hypot(red.x - ref.x, red.y - ref.y), 20);
  ASSERT_GT(std::hypot(blue.x - ref.x, blue.y - ref.y), 20);
  TRGBRun run(f.Config());
  ASSERT_NEAR(run.engine.ImageDescriptionRecord().mJD, kJD2000, 1e-9);
  ASSERT_TRUE(run.Compute()) << run.ret.toStdString();
  for (const spotted::TMoonAt& gone : {red, blue}) {
    const TRGB c = ColourAt(*run.image, gone.x, gone.y);
    EXPECT_LT(std::max({c.r, c.g, c.b}), 3000) << "moon left at " << gone.x << ", " << gone.y;
  }
  const TRGB moon = ColourAt(*run.image, ref.x, ref.y);
  EXPECT_GT(std::min({moon.r, moon.g, moon.b}), 40000) << moon.r << " " << moon.g << " " << moon.b;
}

// Saturn in system III with its rings turned, painted with a dark spot on the
// rings at ring longitude 90 degrees from the reference's central meridian.
struct TSaturnRingSpotScene {
  TRGBFixture f{_Saturn};
  const double spotLon = Mod360(spotted::SaturnCM3(kJD2000) + 90);
  spotted::TPainter paint;
  TSaturnRingSpotScene() {
    f.S().mReferenceSystem = 3;
    f.S().mDeRotatePlanetaryRings = true;
    paint = [lon = spotLon](const TClassConfigImageMeasurement& ims) {
      return [=](int x, int y) { return spotted::SaturnValue(ims, x, y, lon); };
    };
  }
};

// A dark spot on Saturn's rings at system-III ring longitude lambda: the red
// frame half an hour before and the blue half an hour after show it 17
// degrees from where it stands at the reference time (the ansa); the result
// shows it at the ansa in both channels and plain ring where the red frame
// had it. (An hour apart, the red frame could not see that ring point behind
// the globe, and the pixel would rightly be taken untouched from all frames.)
TEST(RGBDeRotation, ASpotOnSaturnsRingsIsTurnedByItsRingLongitude) {
  constexpr int kSide = 420;
  constexpr double kR = 80;
  TSaturnRingSpotScene scene;
  TRGBFixture& f = scene.f;
  const double spotLon = scene.spotLon;
  const spotted::TPainter& paint = scene.paint;
  f.AddScene(0, -30, kSide, kR, paint);
  f.AddScene(2, 30, kSide, kR, paint);
  double xRed, yRed, xRef, yRef;
  ASSERT_TRUE(spotted::SaturnSpotAt(f.Describe(kJD2000 - 30 / 1440.0, kSide, kR), spotLon, xRed, yRed));
  ASSERT_TRUE(spotted::SaturnSpotAt(f.Describe(kJD2000, kSide, kR), spotLon, xRef, yRef));
  ASSERT_GT(std::hypot(xRed - xRef, yRed - yRef), 10);
  TRGBRun run(f.Config());
  ASSERT_NEAR(run.engine.ImageDescriptionRecord().mJD, kJD2000, 1e-9);
  ASSERT_TRUE(run.Compute()) << run.ret.toStdString();
  const TRGB there = ColourAt(*run.image, xRef, yRef), gone = ColourAt(*run.image, xRed, yRed);
  EXPECT_LT(std::max(there.r, there.b), 8000) << there.r << " " << there.b;
  EXPECT_GT(std::min(gone.r, gone.b), 15000) << gone.r << " " << gone.b;
}

TEST(RGBDeRotation, TheComposedImageKeepsItsFingerprint) {
  struct TCase {
    const char* name;
    bool lumin, farSide, stretch;
    uint64_t expected;
  };
  const TCase kCases[] = {
      {"textured R G B L, stretched", true, false, true, 0x4cb21658c0050b63ull},
      {"R G B twenty minutes apart", false, true, false, 0x47bc3a241232f15cull},
  };
  for (const TCase& c : kCases) {
    TRGBFixture f;
    f.Add(0, 0, 0, -1, QString(), true);
    f.Add(1, c.farSide ? 20 : 5, 0.5, -1, QString(), true);
    f.Add(2, c.farSide ? 40 : 10, 0, -1, QString(), true);
    if (c.lumin) f.Add(3, 7, 0, -1, QString(), true);
    f.S().mStretchLuminToMaximumDynamic = c.stretch;
    TRGBRun run(f.Config());
    ASSERT_TRUE(run.Compute()) << c.name << ": " << run.ret.toStdString();
    EXPECT_EQ(ImageFingerprint(*run.image), c.expected) << c.name << std::hex << " 0x" << ImageFingerprint(*run.image);
  }
}

TEST(RGBDeRotation, SaturnsRingsComposedKeepTheirFingerprint) {
  TSaturnRingSpotScene scene;
  TRGBFixture& f = scene.f;
  const double spotLon = scene.spotLon;
  const spotted::TPainter& paint = scene.paint;
  f.AddScene(0, -30, 300, 60, paint);
  f.AddScene(1, 0, 300, 60, paint);
  f.AddScene(2, 30, 300, 60, paint);
  TRGBRun run(f.Config());
  ASSERT_TRUE(run.Compute()) << run.ret.toStdString();
  EXPECT_EQ(ImageFingerprint(*run.image), 0x9b2114325d5dbc03ull) << std::hex << " 0x" << ImageFingerprint(*run.image);
}

// Io beside the disc, taken from red, green and blue frames an hour apart:
// the moon path's pixels pinned with the disc around them.
TEST(RGBDeRotation, MoonsComposedKeepTheirFingerprint) {
  constexpr int kSide = 440;
  constexpr double kR = 40, kPsf = 4;
  TRGBFixture f;
  AddIoBesideTheDisc(f, kSide, kR, kPsf, true);
  TRGBRun run(f.Config());
  ASSERT_TRUE(run.Compute()) << run.ret.toStdString();
  EXPECT_EQ(ImageFingerprint(*run.image), 0x7bc0fdc60242f767ull) << std::hex << " 0x" << ImageFingerprint(*run.image);
}
