// The image de-rotation: settings refusals, the reference time, the pixel
// helpers, the preview's meridians, result names and whole runs on painted
// Jupiter images with a spot.

#include "astro/disc_coordinates.h"
#include "astro/ephemeris_engine.h"
#include "astro/image_coordinates.h"
#include "astro/planet_constants.h"
#include "astro/reference_drift.h"
#include "frame_test_util.h"
#include "rendered_body.h"

#include "base/paths.h"
#include "base/progress.h"
#include "derotation/derotation_of_images.h"
#include "derotation/derotation_pixels.h"
#include "imaging/fits_file.h"
#include "imaging/image_stack.h"
#include "imaging/image_t.h"
#include "imaging/output_image_type.h"
#include "numerics/angles.h"
#include "numerics/ellipse.h"
#include "numerics/julian_date.h"
#include "numerics/parallel_for.h"
#include "records/config_image_measurement.h"
#include "settings/config.h"
#include "settings/config_derotation_of_images.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

namespace {

// The half minute is deliberate input for the result name test, where 21:34.5 has to appear as
// 2134_5.
const double kJD2134_5 = DateTimeToJD(2009, 8, 15, 21, 34.5, false);

// ---------------------------------------------------------------- helpers

TEST(DeRotationPixels, LimbBlendRunsFromTheInnerValueToTheLimbValue) {
  // The blend starts at the fourth argument and ends at 1. At 0.975, halfway between 0.95 and 1,
  // the result is halfway between 10 and 20; at or below 0.95 the inner value stands unchanged.
  EXPECT_DOUBLE_EQ(limbBlend(0.95, 10, 20, 0.95), 10);
  EXPECT_DOUBLE_EQ(limbBlend(0.5, 10, 20, 0.95), 10);
  EXPECT_DOUBLE_EQ(limbBlend(1.0, 10, 20, 0.95), 20);
  EXPECT_NEAR(limbBlend(0.975, 10, 20, 0.95), 15, 1e-9);
}

// The tabulated drift answers as the profile does wherever the profile has a
// value (no more than a hundredth of a degree of longitude in an hour
// apart), and says "none" where the profile does.
TEST(DeRotationPixels, TheDriftTableFollowsTheProfileAndItsGaps) {
  const struct {
    int body, system;
  } cases[] = {{_Jupiter, 1}, {_Jupiter, 2}, {_Jupiter, 3}, {_Saturn, 3}, {_Saturn, 1},
               {_Sun, 1},     {_Uranus, 1},  {_Neptune, 1}, {_Mars, 1}};
  for (const auto& c : cases) {
    const TDriftTable table(c.body, c.system);
    const double q = PolarRadiusFactor(c.body);
    int valid = 0, agree = 0, total = 0;
    double worst = 0;
    // The step does not divide a degree evenly, so the samples fall at varying places between
    // whole degrees instead of hitting the same fraction each time.
    for (double lat = -90; lat <= 90; lat += 0.0173) {
      double d[3], drift = 0;
      // The profile is asked by centric latitude and the table by graphic latitude, so the
      // conversion with the body's polar factor is needed here. Without it a flattened body would
      // be compared at two different latitudes.
      const bool exact = GetReferenceDrift(c.body, GraphicToCentricLatitude(lat, q), d[0], d[1], d[2]);
      const bool tabled = table.At(lat, drift);
      // Counts the latitudes where both have a value or both have none; a gap that the table
      // fills, or a value that it drops, makes agree fall short of total.
      agree += exact == tabled, ++total;
      if (!exact || !tabled) continue;
      ++valid;
      worst = std::max(worst, std::fabs(drift - d[c.system - 1]));
    }
    EXPECT_EQ(agree, total) << c.body << " " << c.system;
    // The drifts are degrees in a day, hence the division by 24: a worst difference of 0.12 would
    // be 0.005 degrees in an hour and pass.
    EXPECT_LT(worst / 24, 0.01) << c.body << " " << c.system << " " << worst;  // degrees in an hour
    // Mars is the case without any drift value. For the other bodies at least one valid latitude
    // is required, so that the comparison above cannot pass on gaps alone.
    EXPECT_EQ(valid > 0, c.body != _Mars) << c.body;
  }
}

// The incidence taken for pixel after pixel gives LambertCosine's numbers to
// the bit, on and off the disc, for flattened bodies seen tilted and at phase.
TEST(DeRotationPixels, TheIncidenceWithItsTermsTakenOnceIsLambertCosineToTheBit) {
  const double jd = DateTimeToJD(2023, 1, 5, 20, 0, false);
  for (int body : {int(_Jupiter), int(_Saturn), int(_Mars), int(_Venus), int(_Moon)}) {
    const TClassEphem ephem(TPlanet(body), jd, 15, 50, _PlanetEarth, false);
    const TDeRotationTerms t(*ephem.mParameter, body);
    const TLambertIncidence incidence(t);
    int differing = 0, lit = 0;
    // The grid reaches 1.2 radii on each side, so it covers the disc, its edge and points beyond
    // it.
    for (double y = -1.2; y <= 1.2; y += 0.0137)
      for (double x = -1.2; x <= 1.2; x += 0.0113) {
        const double z = DiskDepth(x, y, t.sinDej, t.cosDej, t.q), depth = incidence.Depth(x, y);
        // The bytes are compared instead of the numbers: 0.0 and -0.0 count as different, and a
        // NaN equals one with the same bits. Either would come out the other way with the ==
        // operator.
        differing += std::memcmp(&z, &depth, sizeof z) != 0;
        const double want = LambertCosine(t, x, y), got = incidence.Cosine(x, y);
        differing += std::memcmp(&want, &got, sizeof want) != 0;
        lit += want > 0;
      }
    EXPECT_EQ(differing, 0) << body;
    // Guards against a grid on which both sides return nothing but zero and so agree trivially.
    EXPECT_GT(lit, 1000) << body;
  }
}

// InputWeight scales by 100 and clamps to 0..100, so 1.7 gives 100 and -1 gives 0. The taper falls
// linearly to nothing at 90 degrees on one side: 50 * (1 - 45 / 90) = 25, and 50 * (1 - 30 / 90) =
// 33.3 becomes 33. The forward flag chooses which sign of delta is tapered; on the other side the
// weight of 50 stays whole.
TEST(DeRotationPixels, WeightsFollowTheImageWeightAndTaperTowardsTheLimbTurningIntoView) {
  EXPECT_EQ(InputWeight(0.5), 50);
  EXPECT_EQ(InputWeight(1.7), 100);
  EXPECT_EQ(InputWeight(-1), 0);
  const struct {
    double delta;
    bool forward;
    uint16_t weight;
  } cases[] = {{45, true, 25},   {0, true, 50},   {90, true, 0},   {100, true, 0}, {-45, true, 50},
               {-45, false, 25}, {45, false, 50}, {-95, false, 0}, {30, true, 33}};
  for (const auto& c : cases)
    EXPECT_EQ(TaperedWeight(50, c.delta, c.forward), c.weight) << c.delta << (c.forward ? " forward" : " back");
}

// The expected answer is the text of the setting at fault, and an empty string means that both are
// accepted. The cases vary one setting at a time, so each refusal can be traced to the value that
// is out of range; reference systems 1 to 3 are the valid ones, with 0 and 4 just outside.
TEST(DeRotationPixels, SettingsOutsideTheirRangeAreRefusedByName) {
  TClassConfig config(false, false);
  const QString size = config.GetIDString(_DlgImageComputation35);
  const QString system = config.GetIDString(_DlgDeRotationReferenceSystem);
  struct Case {
    int64_t size, system;
    QString expected;
  } cases[] = {{0, 1, size}, {-5, 1, size}, {100000, 1, size}, {500, 0, system}, {500, 4, system}, {500, 3, ""}};
  for (const Case& c : cases) EXPECT_EQ(DeRotationSettingsProblem(config, c.size, c.system), c.expected);
}

TEST(DeRotationPreview, MeridianAtTheReferenceIsVerticalAndOneFarAwayDashed) {
  const auto own = TClassDeRotationOfImages::MeridianSegments(0, 100, 100, 50, 0.93, 1);
  // A solid meridian has 89 pieces. The 45 expected below for the dashed one are what is left of
  // 89 when every second piece is dropped, beginning with the first kept.
  ASSERT_EQ(own.size(), 89u);
  for (const QLineF& l : own) {
    EXPECT_NEAR(l.x1(), 100, 1e-9);
    EXPECT_NEAR(l.x2(), 100, 1e-9);
  }
  const auto far = TClassDeRotationOfImages::MeridianSegments(100 * M_PI / 180, 100, 100, 50, 0.93, 1);
  EXPECT_EQ(far.size(), 45u);
}

// ---------------------------------------------------------------- runs

const double k2000 = DateTimeToJD(2023, 1, 5, 20, 0, false);

// A system-II longitude 20 degrees from the central meridian at 20:10.
double SpotLongitudeII() {
  // 20:10 is the middle of the three usual input times 20:00, 20:10 and 20:20, so the spot stays
  // on the visible side in all of them. The value is computed once and shared by all fixtures.
  static const double lon = [] {
    TClassEphem ephem(_Jupiter, k2000 + 10 / 1440.0, 15, 50, _PlanetEarth, false);
    return Mod360(ephem.mParameter->mL02Deg + 20);
  }();
  return lon;
}

// Darkness of the spot at a distance (degrees) from its centre: deepest in the middle.
double SpotValue(double distanceDeg) { return 30000 - 22000 * std::max(0.0, 1 - distanceDeg / 4); }

// A Jupiter image with a dark spot on the equator at SpotLongitudeII().
class TDeRotationFixture {
 public:
  // Pictures and result of size x size pixels with a disc of the radius.
  explicit TDeRotationFixture(int size = 200, double radius = 80, TPlanet planet = _Jupiter)
      : mSize(size), mRadius(radius), mPlanet(planet) {
    mConfig.mGlobalData.mApplicationPlanet = planet;
    mConfig.SetDataPath(mDir.path());
    // The reset has to come before the assignments, or it would undo them. Reference system 2
    // matches the spot, which is fixed in system II: de-rotated in that system its images fall on
    // one place.
    Settings().ResetData();
    Settings().mData.mImageSizeInPixel = size;
    Settings().mData.mNorthAtTop = true;
    Settings().mReferenceSystem = 2;
  }
  TClassConfig& Config() { return mConfig; }
  // The engine reads this same object through the config it is given, so a test can change a
  // setting between two computations of one engine.
  TClassConfigDeRotationOfImages& Settings() { return *mConfig.Data(mPlanet).mDeRotationOfImagesConfig; }
  QString Path(const QString& name) const { return mDir.path() + QLatin1Char('/') + name; }

  // Paints and saves image and ".ims"; the settings may name another centre (a frame error).
  TClassDeRotationOfImagesListElement& Add(const QString& name, double jd, double frameError = 0) {
    TClassConfigImageMeasurement ims(mPlanet);
    ims.mData.mPlanet = mPlanet, ims.mData.mJD = jd, ims.mData.mGLongDeg = 15, ims.mData.mGLatDeg = 50;
    // Pixel centres have whole coordinates, so the middle of 200 pixels (0 to 199) is 99.5.
    ims.mData.mUmrandung_xOrg = ims.mData.mUmrandung_yOrg = mSize / 2.0 - 0.5;
    ims.mData.mUmrandung_rOrg = mRadius, ims.mData.mUmrandung_Aspekt = 1, ims.mData.mUmrandung_RotWinkelInRad = 0;
    Paint(ims).save(Path(name + ".png"));
    // Shifted after painting and before saving: the picture keeps its true centre and the stored
    // outline is wrong by frameError pixels. Moving this line above Paint would shift both
    // together and leave no error to find.
    ims.mData.mUmrandung_xOrg += frameError;
    ims.mImageFileNameRelative_WIDE = ToStoredPath(Path(name + ".png"));
    ims.SaveData(Path(name + ".ims"));
    auto e = std::make_unique<TClassDeRotationOfImagesListElement>();
    e->mImageMeasurementSettingsFileRelativ_WIDE = ToStoredPath(Path(name + ".ims"));
    Settings().mImageMeasurementList.push_back(std::move(e));
    // The list owns the element through a pointer, so the reference stays good when later calls
    // make the list grow; tests set marks and weights through it.
    return *Settings().mImageMeasurementList.back();
  }

  QImage Paint(const TClassConfigImageMeasurement& ims) const {
    TClassEphem ephem(mPlanet, ims.mData.mJD, 15, 50, _PlanetEarth, false);
    const TClassEphemeridenParameter& p = *ephem.mParameter;
    const double k = PolarRadiusFactor(mPlanet);
    QImage picture(mSize, mSize, QImage::Format_RGBX64);
    for (int y = 0; y < mSize; ++y) {
      auto* row = reinterpret_cast<QRgba64*>(picture.scanLine(y));
      for (int x = 0; x < mSize; ++x) {
        double X, Y, l1, l2, l3, lat;
        ims.OrgToKarth(x, y, X, Y);
        double v = 1000;
        // A point off the globe keeps the sky value of 1000. On the globe a uniform value replaces
        // spot and texture; otherwise the spot's darkening depends on the distance in degrees from
        // its centre, with the longitude difference taken the short way round.
        if (DiskToLonLat(X, Y, p.mDejDeg * M_PI / 180, l1, l2, l3, lat, p.mL01Deg, p.mL02Deg, p.mL03Deg, k,
                         IsLongitudeReversed(mPlanet)))
          v = mUniform >= 0 ? mUniform
                            : SpotValue(std::hypot(Mod180(l2 - SpotLongitudeII()), lat)) +
                                  (mTextured ? 9000 * std::sin(l2 * M_PI / 12) * std::cos(lat * M_PI / 9) +
                                                   4000 * std::sin(lat * M_PI / 5)
                                             : 0.0);
        const auto w = quint16(std::lround(v));
        // Equal channels make the picture grey, so a test can read the red channel alone.
        row[x] = QRgba64::fromRgba64(w, w, w, 65535);
      }
    }
    return picture;
  }

  // Bands and ovals all over the disc, for block matching.
  bool mTextured = false;
  // A disc of one value instead of the spot (when not negative).
  double mUniform = -1;

 private:
  int mSize;
  double mRadius;
  TPlanet mPlanet;
  QTemporaryDir mDir;
  TClassConfig mConfig{false, false};
};

// One engine on a fixture's settings with its progress and results.
struct TEngineRun {
  // Must stay declared before the engine, because members are built in this order and the engine's
  // constructor is handed the progress.
  TProgress progress;
  TClassDeRotationOfImages engine;
  std::unique_ptr<ImageT> image;
  std::unique_ptr<TFITSImage> fits;
  QString ret;
  // The description record is calculated during construction, so the inputs belong in the settings
  // before a run is built. Its outcome is not checked here; what goes wrong shows in Compute and
  // ret.
  explicit TEngineRun(TClassConfig& config) : engine(config, progress) { engine.calculateImageDescriptionRecord(); }
  bool Compute() { return engine.computeDerotatedImage(image, fits, false, false, 0, ret); }
};

TEST(DeRotationEngine, ReferenceTimeIsTheMeanTheLastMarkOrTheTimeSetByHand) {
  TDeRotationFixture f;
  f.Add("a", k2000);
  f.Add("b", k2000 + 10 / 1440.0);
  TClassDeRotationOfImagesListElement& c = f.Add("c", k2000 + 20 / 1440.0);
  TProgress progress;
  TClassDeRotationOfImages engine(f.Config(), progress);
  double jd = 0;
  ASSERT_TRUE(engine.getReferenceJD(jd));
  // The mean of 20:00, 20:10 and 20:20 is 20:10. The tolerance of 1e-9 days is under a tenth of a
  // millisecond.
  EXPECT_NEAR(jd, k2000 + 10 / 1440.0, 1e-9);
  // The mark on the third image takes precedence over the mean. It is left set, so the step after
  // this also shows that a time set by hand takes precedence over a mark.
  c.mIsTimeReferenceImage = true;
  ASSERT_TRUE(engine.getReferenceJD(jd));
  EXPECT_NEAR(jd, k2000 + 20 / 1440.0, 1e-9);
  f.Settings().mJDRef = k2000 + 3 / 1440.0;
  ASSERT_TRUE(engine.getReferenceJD(jd));
  EXPECT_NEAR(jd, k2000 + 3 / 1440.0, 1e-9);
}

// The separate dark stretches along the row through the darkness centroid of
// the inner disc (the middle 120 x 120 pixels) of an image, and that centroid.
int DarkRuns(const ImageT& image, int64_t threshold, double& cx, double& cy) {
  // The square is centred on a 200 pixel picture. With a disc radius of 80 its corners, about 84
  // pixels from the centre, lie in the sky, which is why values under kSky must be left out here
  // and in the row scan.
  constexpr int kFrom = 40, kTo = 160;
  constexpr int64_t kSky = 4000;
  double sw = 0, sx = 0, sy = 0;
  for (int y = kFrom; y < kTo; ++y)
    for (int x = kFrom; x < kTo; ++x) {
      int64_t v = 0;
      image.GetPoint(x, y, v);
      // The sky is no spot.
      const double w = ImageT::RedValue(v) < kSky ? 0 : std::max<int64_t>(0, threshold - ImageT::RedValue(v));
      sw += w, sx += w * x, sy += w * y;
    }
  // Without a dark pixel there is no centroid to divide for; cx and cy then keep what the caller
  // had in them.
  if (sw <= 0) return 0;
  cx = sx / sw, cy = sy / sw;
  int runs = 0;
  bool inRun = false;
  for (int x = kFrom; x < kTo; ++x) {
    int64_t v = 0;
    image.GetPoint(x, int(std::lround(cy)), v);
    const bool dark = ImageT::RedValue(v) < threshold && ImageT::RedValue(v) >= kSky;
    // A stretch is counted where it begins, at the change from light to dark, so its width does
    // not matter.
    if (dark && !inRun) ++runs;
    inRun = dark;
  }
  return runs;
}

// The system-II longitude of an image pixel through result settings.
double LongitudeII(const TClassConfigImageMeasurement& r, double x, double y) {
  TClassEphem ephem(_Jupiter, r.mData.mJD, r.mData.mGLongDeg, r.mData.mGLatDeg, _PlanetEarth, false);
  const TClassEphemeridenParameter& p = *ephem.mParameter;
  const auto ellipse = r.GetEllipse();
  double l1 = 0, l2 = 0, l3 = 0, lat = 0;
  EXPECT_TRUE(ImageToLonLat(x, y, l1, l2, l3, lat, p.mL01Deg, p.mL02Deg, p.mL03Deg, PolarRadiusFactor(_Jupiter),
                            IsLongitudeReversed(_Jupiter), *ellipse));
  return l2;
}

TEST(DeRotationEngine, ThreeImagesStackIntoOneSpotWhereThePlainStackShowsThree) {
  frametest::ProgramFolder texts;
  TDeRotationFixture f;
  f.Add("a", k2000);
  f.Add("b", k2000 + 10 / 1440.0);
  f.Add("c", k2000 + 20 / 1440.0);
  // A fourth entry whose settings file exists while its picture was never written. Its time of
  // 20:10 is the mean of the other three, so the expected reference time is the same whether or
  // not it is counted.
  auto broken = std::make_unique<TClassDeRotationOfImagesListElement>();
  TClassConfigImageMeasurement missing(_Jupiter);
  missing.mData.mPlanet = _Jupiter;
  missing.mData.mJD = k2000 + 10 / 1440.0;
  missing.mImageFileNameRelative_WIDE = ToStoredPath(f.Path("gone.png"));
  ASSERT_TRUE(missing.SaveData(f.Path("gone.ims")));
  broken->mImageMeasurementSettingsFileRelativ_WIDE = ToStoredPath(f.Path("gone.ims"));
  f.Settings().mImageMeasurementList.push_back(std::move(broken));

  TEngineRun run(f.Config());
  ASSERT_TRUE(run.Compute()) << run.ret.toStdString();
  ASSERT_TRUE(run.image && run.fits);
  const ImageT& image = *run.image;
  // The missing picture still advances the progress, and it costs a warning instead of the whole
  // run.
  EXPECT_EQ(run.progress.Position(), 4);
  ASSERT_EQ(run.engine.Warnings().size(), 1);
  EXPECT_TRUE(run.engine.Warnings()[0].contains(QStringLiteral("gone.png"))) << run.engine.Warnings()[0].toStdString();
  const TClassConfigImageMeasurement& r = f.Settings().mResultImageMeasurementConfig;
  EXPECT_TRUE(f.Settings().mData.mResultImageMeasurementIsValid);
  EXPECT_NEAR(r.mData.mJD, k2000 + 10 / 1440.0, 1e-9);
  double cx = 0, cy = 0;
  EXPECT_EQ(DarkRuns(image, 26000, cx, cy), 1);
  // One dark stretch alone could lie anywhere; this checks through the result's own settings that
  // the spot kept its system II longitude to half a degree.
  EXPECT_NEAR(Mod180(LongitudeII(r, cx, cy) - SpotLongitudeII()), 0, 0.5);

  // Without turning, the three spots stay apart.
  TImageStack stack(200, 200);
  for (const char* name : {"a", "b", "c"}) {
    const QImage q = QImage(f.Path(QString::fromLatin1(name) + ".png")).convertToFormat(QImage::Format_RGBX64);
    ImageT one;
    ASSERT_TRUE(one.CreateImage(200, 200));
    for (int y = 0; y < 200; ++y) {
      const auto* row = reinterpret_cast<const QRgba64*>(q.constScanLine(y));
      for (int x = 0; x < 200; ++x) {
        const int64_t v = row[x].red();
        // All pixels carry the same weight, so this stack is the plain mean of the three pictures.
        one.SetRGBPointWithWeight(x, y, ImageT::RGBPoint(v, v, v), 100);
      }
    }
    stack.AddImage48WithWeight(one);
  }
  // Jupiter turns about 6 degrees in 10 minutes. In the mean of three a spot's middle is 30000 -
  // 22000 / 3, about 22700, while halfway between two spots, 3 degrees from each, the value is
  // about 26400. The threshold of 26000 lies between the two, which keeps the stretches apart.
  EXPECT_EQ(DarkRuns(*stack.GetWeightedStackedImage48WithWeight(), 26000, cx, cy), 3);
}

TEST(DeRotationEngine, ImagesJoinTheStackByTheirWeights) {
  TDeRotationFixture f;
  // Discs of one value look the same however far they are turned, so the weights alone decide the
  // stacked value.
  f.mUniform = 300;
  f.Add("a", k2000);
  f.mUniform = 600;
  f.Add("b", k2000).mData.mWeightingVal = 0.5;
  TEngineRun run(f.Config());
  ASSERT_TRUE(run.Compute()) << run.ret.toStdString();
  int64_t p = 0;
  run.image->GetPoint(100, 100, p);
  // The first image has the full weight of 100 and the second 50, which gives 60000 / 150 = 400.
  // An unweighted mean would be 450.
  EXPECT_EQ(ImageT::RedValue(p), (100 * 300 + 50 * 600) / 150);
}

// Both runs' images and FITS samples equal word for word over the 200 x 200
// result; the count of lit pixels, or -1 where they differ.
int SameResultLitPixels(const TEngineRun& r, const TEngineRun& s) {
  // A run without an image or FITS result counts as different, so a caller that asks for many lit
  // pixels fails as well.
  if (!(r.image && r.fits && s.image && s.fits)) return -1;
  int lit = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x) {
      int64_t a = 0, b = 0;
      r.image->GetPoint(x, y, a), s.image->GetPoint(x, y, b);
      const TFITSColor p = r.fits->GetPixelFITS(x, y), q = s.fits->GetPixelFITS(x, y);
      if (a != b || std::memcmp(&p, &q, sizeof p) != 0) {
        ADD_FAILURE() << "results differ at " << x << "," << y;
        return -1;
      }
      // Anything above 4000 is taken as disc, since the painted sky is 1000.
      lit += ImageT::RedValue(a) > 4000;
    }
  return lit;
}

// An only input makes its rows without the stack; the same input twice goes
// through it. Both must give the very same words and samples.
TEST(DeRotationEngine, AnOnlyImageGivesWhatItGivesTwiceStacked) {
  TDeRotationFixture f;
  f.mTextured = true;
  f.Add("a", k2000 + 10 / 1440.0);
  // A fixed reference ten minutes before the picture forces a real turn, and it keeps the
  // reference the same when the second input is added.
  f.Settings().mJDRef = k2000;
  TEngineRun once(f.Config());
  ASSERT_TRUE(once.Compute()) << once.ret.toStdString();
  f.Add("b", k2000 + 10 / 1440.0);
  TEngineRun twice(f.Config());
  ASSERT_TRUE(twice.Compute()) << twice.ret.toStdString();
  // A disc of radius 80 covers about 20100 pixels, so 10000 asks for roughly half of it.
  EXPECT_GT(SameResultLitPixels(once, twice), 10000);  // the disc is there, not an empty picture twice
}

// The first input's picture is gone: it is named, and the rows the other
// input gave alone are made after the run, the same as that input alone.
TEST(DeRotationEngine, AFirstPictureThatIsGoneLeavesTheOthersResult) {
  frametest::ProgramFolder texts;
  TDeRotationFixture f;
  f.mTextured = true;
  f.Add("a", k2000 + 10 / 1440.0);
  f.Settings().mJDRef = k2000;
  TEngineRun alone(f.Config());
  ASSERT_TRUE(alone.Compute()) << alone.ret.toStdString();
  f.Add("gone", k2000 + 20 / 1440.0);
  ASSERT_TRUE(QFile::remove(f.Path("gone.png")));
  // Add appends, so the missing picture is swapped to the front, where it is met before the good
  // one. The reference time set by hand keeps its time of 20:20 from moving the result.
  std::swap(f.Settings().mImageMeasurementList.front(), f.Settings().mImageMeasurementList.back());
  TEngineRun run(f.Config());
  ASSERT_TRUE(run.Compute()) << run.ret.toStdString();
  ASSERT_EQ(run.engine.Warnings().size(), 1);
  EXPECT_TRUE(run.engine.Warnings()[0].contains(QStringLiteral("gone.png"))) << run.engine.Warnings()[0].toStdString();
  EXPECT_GT(SameResultLitPixels(alone, run), 10000);
}

TEST(DeRotationEngine, ResultsDoNotDependOnTheThreadCount) {
  TDeRotationFixture f;
  f.Add("a", k2000);
  f.Add("b", k2000 + 10 / 1440.0);
  auto run = [&](int threads) {
    // The limit lives as long as this scope and so covers the whole computation; at the end of the
    // lambda it is gone before the next run sets its own.
    TParallelForLimit limit(threads);
    TEngineRun one(f.Config());
    EXPECT_TRUE(one.Compute());
    // A member of a local object is not moved by a plain return, and a unique_ptr cannot be
    // copied, so the move has to be written out.
    return std::move(one.image);
  };
  const auto one = run(1), many = run(8);
  ASSERT_TRUE(one && many);
  // A sample of every seventh row and every third column stands for the whole picture.
  for (int y = 0; y < 200; y += 7)
    for (int x = 0; x < 200; x += 3) {
      int64_t a = 0, b = 0;
      one->GetPoint(x, y, a), many->GetPoint(x, y, b);
      ASSERT_EQ(a, b) << x << "," << y;
    }
}

TEST(DeRotationEngine, RefusedSettingsAndAStopEndTheRunWithoutAnImage) {
  TDeRotationFixture f;
  f.Add("a", k2000);
  TEngineRun run(f.Config());
  f.Settings().mData.mImageSizeInPixel = 100000;
  EXPECT_FALSE(run.Compute());
  EXPECT_EQ(run.ret, f.Config().GetIDString(_DlgImageComputation35));
  // Put back to a valid size, so that the next refusal can come from the reference system alone.
  // The same run is used throughout, which also shows that the settings are read at each
  // computation.
  f.Settings().mData.mImageSizeInPixel = 200;
  f.Settings().mReferenceSystem = 7;
  EXPECT_FALSE(run.Compute());
  EXPECT_EQ(run.ret, f.Config().GetIDString(_DlgDeRotationReferenceSystem));
  f.Settings().mReferenceSystem = 2;
  // The settings are valid again at this point, so it is the stop that ends the run; neither an
  // image nor a valid result record may remain.
  run.progress.RequestStop();
  EXPECT_FALSE(run.Compute());
  EXPECT_FALSE(run.image);
  EXPECT_FALSE(f.Settings().mData.mResultImageMeasurementIsValid);
}

TEST(DeRotationEngine, OptimisationFindsAnOutlineErrorAndWritesItBesideTheInput) {
  // Blocks of a twelfth of the radius find shifts up to a quarter of a block.
  TDeRotationFixture f(320, 140);
  f.mTextured = true;
  f.Add("a", k2000).mIsOptReferenceImage = true;
  // The stored outline is 2 pixels off. A block of 140 / 12 is about 11.7 pixels and a quarter of
  // it 2.9, which covers the shift; the usual radius of 80 would reach only about 1.7.
  f.Add("b", k2000 + 5 / 1440.0, 2.0);
  f.Settings().mOptimizeOutlineFrames = true;
  f.Settings().mOptimizeOutlineFramesType = _TransOpt;
  f.Settings().mSaveOptimizedImageMeasurements = true;
  // The bytes are taken before the run, to show at the end that the optimised outline went to
  // b_opt.ims and left b.ims as it was.
  const QByteArray before = [&] {
    QFile file(f.Path("b.ims"));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
  }();
  TEngineRun run(f.Config());
  ASSERT_TRUE(run.Compute()) << run.ret.toStdString();
  EXPECT_EQ(run.progress.Position(), run.progress.Maximum());
  EXPECT_EQ(run.progress.Maximum(), 2 * 2 + 1);
  TClassConfigImageMeasurement opt(_Jupiter);
  ASSERT_TRUE(opt.LoadData(f.Path("b_opt.ims")));
  // The true centre is 320 / 2 - 0.5 = 159.5, while b.ims names 161.5; the tolerance of half a
  // pixel therefore rejects an outline left uncorrected.
  EXPECT_NEAR(opt.mData.mUmrandung_xOrg, 159.5, 0.5);
  QFile file(f.Path("b.ims"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), before);
}

TEST(DeRotationEngine, AnUnsolvableFitKindIsNamedInTheWarnings) {
  frametest::ProgramFolder texts;
  TDeRotationFixture f;
  f.Add("a", k2000);
  f.Add("b", k2000 + 5 / 1440.0);
  f.Settings().mOptimizeOutlineFrames = true;
  f.Settings().mOptimizeOutlineFramesType = _RotOpt;
  TEngineRun run(f.Config());
  // The run has to succeed although the outlines cannot be fitted this way: the problem is
  // reported as a warning and not as a refusal.
  ASSERT_TRUE(run.Compute());
  ASSERT_EQ(run.engine.Warnings().size(), 1);
  EXPECT_TRUE(run.engine.Warnings()[0].contains(f.Config().GetIDString(_DlgImageComputation71)));
}

TEST(DeRotationEngine, ResultNameFollowsTheReferenceTimeOrAFrameTime) {
  TDeRotationFixture f;
  f.Add("a", kJD2134_5);
  f.Settings().mObserver_WIDE = QStringLiteral("AB");
  TProgress progress;
  TClassDeRotationOfImages engine(f.Config(), progress);
  // Before the description record is calculated there is no reference time to build a name from,
  // and the name is empty.
  EXPECT_TRUE(engine.getImageFileName().isEmpty());
  ASSERT_TRUE(engine.calculateImageDescriptionRecord());
  EXPECT_EQ(engine.getImageFileName(), QStringLiteral("2009-08-15-2134_5-AB.png"));
  // A time passed in replaces the reference time: one minute after 21:34.5 gives 2135_5.
  EXPECT_EQ(engine.getImageFileName(kJD2134_5 + 1 / 1440.0), QStringLiteral("2009-08-15-2135_5-AB.png"));
  EXPECT_EQ(engine.getDefaultDestinationDirectory(), ExtractFilePath(f.Path("a.png")));
  QImage preview;
  EXPECT_TRUE(engine.getPreviewImage(preview, 120));
  EXPECT_EQ(preview.size(), QSize(120, 120));
}

// Saturn drawn by the planet renderer with its rings at three times: the
// stack keeps the rings at the ansae as bright as the pictures show them.
TEST(DeRotationEngine, SaturnKeepsItsRings) {
  frametest::ProgramFolder texts;
  const int size = 400;
  TDeRotationFixture f(size, 80, _Saturn);
  const double t0 = DateTimeToJD(2017, 6, 15, 20, 0, false);
  QImage first;
  TPlanetImageFrame frame0;
  for (int i = 0; i < 3; ++i) {
    // The pictures are 10 minutes apart, which makes the middle one's time the mean and so the
    // reference time of the stack.
    const double jd = t0 + i * 10 / 1440.0;
    auto ephem = TClassEphem::CreateNew(_Saturn, _PlanetEarth);
    ephem->SetParameter(_Saturn, jd, 15, 50, _PlanetEarth);
    QImage picture(size, size, QImage::Format_RGB32);
    picture.fill(Qt::black);
    TPlanetImageFrame frame;
    ASSERT_TRUE(testutil::RenderTexturedBody(*ephem, _Saturn, QStringLiteral("Saturn"), _goCelestialBody, picture,
                                             frame, [](TEphemData& d) { d.mSavegr = 0.45; }));
    ASSERT_GT(frame.mRadius, 40);
    // The check on the right edge uses 2.3 radii, so that the rings are not cut off before the
    // ansae are compared.
    ASSERT_LT(frame.mX0 + 2.3 * frame.mRadius, size) << "the rings must fit the picture";
    const QString name = QStringLiteral("s%1").arg(i);
    ASSERT_TRUE(picture.save(f.Path(name + ".png")));
    TClassConfigImageMeasurement ims(_Saturn);
    ims.mData.mPlanet = _Saturn, ims.mData.mJD = jd, ims.mData.mGLongDeg = 15, ims.mData.mGLatDeg = 50;
    // The outline comes from the frame the renderer reports, not from the fixture's radius, so the
    // settings describe the picture as drawn, rotation included.
    ims.mData.mUmrandung_xOrg = frame.mX0, ims.mData.mUmrandung_yOrg = frame.mY0;
    ims.mData.mUmrandung_rOrg = frame.mRadius, ims.mData.mUmrandung_Aspekt = 1;
    ims.mData.mUmrandung_RotWinkelInRad = frame.mRotationRad;
    ims.mImageFileNameRelative_WIDE = ToStoredPath(f.Path(name + ".png"));
    ASSERT_TRUE(ims.SaveData(f.Path(name + ".ims")));
    auto e = std::make_unique<TClassDeRotationOfImagesListElement>();
    e->mImageMeasurementSettingsFileRelativ_WIDE = ToStoredPath(f.Path(name + ".ims"));
    f.Settings().mImageMeasurementList.push_back(std::move(e));
    // The middle picture belongs to the reference time, so it is the one the stack can be compared
    // with directly.
    if (i == 1) first = picture, frame0 = frame;
  }
  TEngineRun run(f.Config());
  ASSERT_TRUE(run.Compute()) << run.ret.toStdString();
  const TClassConfigImageMeasurement& r = f.Settings().mResultImageMeasurementConfig;
  // The ansae lie on the line through the centre along the equator, at about
  // 1.9 equatorial radii: bright in the picture and in the stack, dark just
  // outside the outer ring.
  const double cr = std::cos(r.mData.mUmrandung_RotWinkelInRad), sr = std::sin(r.mData.mUmrandung_RotWinkelInRad);
  const double cp = std::cos(frame0.mRotationRad), sp = std::sin(frame0.mRotationRad);
  for (int side : {-1, 1}) {
    const double a = side * 1.9;
    const int xs = int(std::lround(frame0.mX0 + a * frame0.mRadius * cp));
    const int ys = int(std::lround(frame0.mY0 + a * frame0.mRadius * sp));
    const int inPicture = qGray(first.pixel(xs, ys));
    ASSERT_GT(inPicture, 60) << "no ring drawn at " << xs << "," << ys;
    const double xr = r.mData.mUmrandung_xOrg + a * r.mData.mUmrandung_rOrg * cr;
    const double yr = r.mData.mUmrandung_yOrg + a * r.mData.mUmrandung_rOrg * sr;
    int64_t p = 0;
    run.image->GetPoint(int(std::lround(xr)), int(std::lround(yr)), p);
    // Dividing by 257 brings 16-bit values to the 8-bit scale of qGray, as 65535 / 257 = 255.
    const double stacked = ImageT::RedValue(p) / 257.0;
    // The limits are relative to the drawn ring: for a grey of 100 the stack must stay above 60 at
    // the ansa and below 30 at 2.6 radii, so a picture that is bright throughout fails too.
    EXPECT_GT(stacked, 0.6 * inPicture) << "side " << side;
    const double xo = r.mData.mUmrandung_xOrg + side * 2.6 * r.mData.mUmrandung_rOrg * cr;
    const double yo = r.mData.mUmrandung_yOrg + side * 2.6 * r.mData.mUmrandung_rOrg * sr;
    run.image->GetPoint(int(std::lround(xo)), int(std::lround(yo)), p);
    EXPECT_LT(ImageT::RedValue(p) / 257.0, 0.3 * inPicture) << "side " << side;
  }
}

}  // namespace
