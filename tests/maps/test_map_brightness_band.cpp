// The automatic brightness correction: equally exposed images keep their
// brightness and unequally exposed ones are brought to one level, whether
// every image's longitude window is equally wide or the windows of images
// minutes apart are narrow in the middle and reach the limb at the ends.

#include <gtest/gtest.h>

#include "map_fixture.h"
#include "maps/map_engine.h"
#include "maps/map_list.h"
#include "maps/map_pixel_mapping.h"
#include "maps/ui/dialog_map_computation.h"
#include "test_util.h"
#include "numerics/angles.h"
#include "viewer/graphic_transformation.h"
#include "viewer/map_projections.h"

#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QSpinBox>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using maptest::kJD;
using maptest::TMapFixture;

namespace {

// Mean map brightness over the central 10 degrees of each image's window
// (latitudes -30..30) of a map of eight images of a uniform, limb-darkened
// disc taken minutesApart apart, with optimal longitude ranges; every second
// image is brighter by `brighter`.
std::vector<double> StripMeans(bool automatic, double minutesApart, double brighter = 0) {
  TMapFixture f;
  TClassConfigMapComputation& m = f.Map();
  m.mWithAutomaticBrightnessCorrection = automatic;
  for (int i = 0; i < 8; ++i) {
    const double jd = kJD + i * minutesApart / 1440.0;
    TClassEphem ephem(_Jupiter, jd, 15.0, 50.0, _PlanetEarth, false);
    const double cm = ephem.mParameter->mL02Deg, de = ephem.mParameter->mDejDeg * M_PI / 180;
    f.AddImage(QStringLiteral("i%1").arg(i), jd, [=](double lon, double lat) {
      const double b = lat * M_PI / 180, l = (lon - cm) * M_PI / 180;
      const double mu = std::cos(b) * std::cos(l) * std::cos(de) + std::sin(b) * std::sin(de);
      return 30000.0 * (1 - 0.5 * (1 - std::max(0.0, mu))) + (i % 2) * brighter;
    });
  }
  SetOptimalLongitudes(m);
  TClassMapComputation engine(f.Config(), nullptr);
  ImageT map;
  QString error;
  EXPECT_TRUE(engine.getImage(map, false, false, error)) << error.toStdString();
  const TMapParameters params = engine.mTransformation->MapParameters();
  std::vector<double> means;
  for (const auto& e : m.mImageMeasurementList) {
    double centre = 0;
    GetOptimalCentreLongitude(e.get(), centre);
    double sum = 0;
    int n = 0;
    for (double lat = -30; lat <= 30; lat += 2)
      for (double lon = centre - 5; lon <= centre + 5; lon += 1) {
        double x = 0, y = 0;
        if (!GetMapCoordinates(Mod360(lon), lat, params, x, y)) continue;
        sum += double(maptest::RedAt(map, int(std::lround(x)), int(std::lround(y))));
        ++n;
      }
    means.push_back(n ? sum / n : -1);
  }
  return means;
}

}  // namespace

constexpr double kTurnMinutes = 9.0 * 60 + 55.5;  // of system II
constexpr double kLevel = 29243;                  // the strips' mean without any correction

// Eight images spread over a full turn (windows of 45 degrees each): equal
// exposures are left alone, and a second set whose every other image is 3000
// brighter is brought to the mean of the two levels in every strip.
TEST(MapBrightnessBand, EqualWindowsLeaveEqualImagesAloneAndLevelUnequalOnes) {
  const std::vector<double> off = StripMeans(false, kTurnMinutes / 8), on = StripMeans(true, kTurnMinutes / 8);
  const std::vector<double> unequal = StripMeans(false, kTurnMinutes / 8, 3000),
                            levelled = StripMeans(true, kTurnMinutes / 8, 3000);
  ASSERT_EQ(on.size(), 8u);
  ASSERT_EQ(levelled.size(), 8u);
  int brighter = 0;
  for (size_t i = 0; i < on.size(); ++i) {
    EXPECT_NEAR(off[i], kLevel, 30) << "strip " << i + 1;
    EXPECT_NEAR(on[i], off[i], 30) << "strip " << i + 1;
    brighter += unequal[i] > kLevel + 2900;
    EXPECT_NEAR(levelled[i], kLevel + 1500, 40) << "strip " << i + 1;
  }
  EXPECT_EQ(brighter, 4);
}

namespace {

// Jupiter two months before opposition: a phase angle near 10 degrees, so
// the terminator shows on the disc.
constexpr double kPhaseJD = 2460200.5;
constexpr int kImages = 8;
constexpr double kMinutesApart = 10;

// Minnaert's law: mu0^k mu^(k - 1), the emission cosine kept from 0 so that
// k below 1 stays finite on the limb.
double Minnaert(double k, double mu0, double mu) {
  if (mu0 <= 0 || mu <= 0) return 0;
  return std::pow(mu0, k) * std::pow(std::max(mu, 0.02), k - 1);
}

using TMapValue = std::function<double(int x, int y)>;

// The level of each image's strip in a map against a reference map: the ratio
// of their sums over the map pixels of the strip (latitudes -60..60, where
// the reference shows the disc). central: only within `central` degrees of
// the image's own central meridian. x and y count from the map area's corner.
std::vector<double> MapStripLevels(TClassConfigMapComputation& m, const TMapParameters& params, int width, int height,
                                   const TMapValue& map, const TMapValue& reference, double central) {
  std::vector<double> levels;
  for (const auto& e : m.mImageMeasurementList) {
    const TLongitudeWindow window = TLongitudeWindow::Make(e->mData.mVonLaenge, e->mData.mBisLaenge, 0, false);
    double centre = 0;
    GetOptimalCentreLongitude(e.get(), centre);
    double sum = 0, sumReference = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        double l = 0, b = 0;
        if (!GetPlanetographicCoordinates(x, y, params, l, b) || std::fabs(b) > 60) continue;
        if (window.Weight(l) < 0) continue;
        if (central > 0 && std::fabs(Mod180(l - centre)) > central) continue;
        const double r = reference(x, y);
        if (r < 3000) continue;  // sky or the night side
        sum += map(x, y);
        sumReference += r;
      }
    levels.push_back(sumReference > 0 ? sum / sumReference : -1);
  }
  return levels;
}

maptest::TLitSurface MinnaertDisc(double k, double exposure) {
  return [=](double, double, double mu0, double mu) { return 1000 + 40000.0 * exposure * Minnaert(k, mu0, mu); };
}

// Eight images of a uniform disc lit and seen by Minnaert's law with exponent
// k, ten minutes apart, each exposed by its factor, in a map with optimal
// longitude ranges; the limb correction on or off in every entry.
class TEightLitImages {
 public:
  TEightLitImages(double k, bool limbCorrection, const std::array<double, kImages>& exposure) {
    TClassConfigMapComputation& m = mFix.Map();
    for (int i = 0; i < kImages; ++i) {
      const double jd = kPhaseJD + i * kMinutesApart / 1440.0;
      TConfigMapComputationImageMeasurementSettings& e =
          mFix.AddLitImage(QStringLiteral("lit%1").arg(i), jd, MinnaertDisc(k, exposure[size_t(i)]));
      e.mData.mRandabschattungskorrektur = limbCorrection;
    }
    SetOptimalLongitudes(m);
  }

  // The map with the automatic brightness correction on or off.
  std::unique_ptr<ImageT> Map(bool automatic) {
    mFix.Map().mWithAutomaticBrightnessCorrection = automatic;
    TClassMapComputation engine(mFix.Config(), nullptr);
    auto map = std::make_unique<ImageT>();
    QString error;
    EXPECT_TRUE(engine.getImage(*map, false, false, error)) << error.toStdString();
    mParams = engine.mTransformation->MapParameters();
    mGeometry = engine.getPageGeometry();
    return map;
  }

  std::vector<double> StripLevels(const ImageT& map, const ImageT& reference, double central = 0) {
    const auto at = [this](const ImageT& image) {
      return [&image, this](int x, int y) {
        return double(maptest::RedAt(image, mGeometry.mMapLeft + x, mGeometry.mMapTop + y));
      };
    };
    return MapStripLevels(mFix.Map(), mParams, mGeometry.mMapAreaWidth, mGeometry.mMapAreaHeight, at(map),
                          at(reference), central);
  }

 private:
  TMapFixture mFix;
  TMapParameters mParams;
  TMapPageGeometry mGeometry;
};

std::string Levels(const std::vector<double>& levels) {
  std::string text;
  for (const double v : levels) text += QString::number(v, 'f', 3).toStdString() + " ";
  return text;
}

double Spread(const std::vector<double>& levels) {
  return *std::max_element(levels.begin(), levels.end()) / *std::min_element(levels.begin(), levels.end());
}

constexpr std::array<double, kImages> kEqual = {1, 1, 1, 1, 1, 1, 1, 1};
constexpr std::array<double, kImages> kUnequal = {1.0, 0.8, 1.15, 0.9, 1.2, 0.85, 1.1, 0.95};

struct TLitCase {
  double minnaert;
  bool limbCorrection;
};
constexpr TLitCase kLitCases[] = {{0.8, false}, {0.8, true}, {1.2, false}, {1.2, true}};

}  // namespace

// Eight equally exposed images ten minutes apart (the middle ones with narrow
// ranges, the two at the ends with ranges reaching round to the limb): the
// automatic correction leaves every strip as it was, whatever the limb
// darkening and with the limb correction on or off.
TEST(MapBrightnessBand, EquallyExposedLimbDarkenedImagesKeepEqualLevels) {
  for (const TLitCase& c : kLitCases) {
    SCOPED_TRACE(testing::Message() << "Minnaert k " << c.minnaert << ", limb correction " << c.limbCorrection);
    TEightLitImages set(c.minnaert, c.limbCorrection, kEqual);
    const std::unique_ptr<ImageT> off = set.Map(false), on = set.Map(true);
    const std::vector<double> levels = set.StripLevels(*on, *off);
    ASSERT_EQ(levels.size(), size_t(kImages));
    for (size_t i = 0; i < levels.size(); ++i) EXPECT_NEAR(levels[i], 1.0, 0.015) << "strip " << i + 1;
    EXPECT_LE(Spread(levels), 1.015) << Levels(levels);
  }
}

// The same images exposed by factors from 0.8 to 1.2: the automatic
// correction brings the strips to one level where each image sees its disc's
// centre (where the strips meet), against the same set equally exposed.
TEST(MapBrightnessBand, UnequallyExposedLimbDarkenedImagesAreLevelled) {
  for (const TLitCase& c : kLitCases) {
    SCOPED_TRACE(testing::Message() << "Minnaert k " << c.minnaert << ", limb correction " << c.limbCorrection);
    const std::unique_ptr<ImageT> reference = TEightLitImages(c.minnaert, c.limbCorrection, kEqual).Map(false);
    TEightLitImages set(c.minnaert, c.limbCorrection, kUnequal);
    const std::vector<double> raw = set.StripLevels(*set.Map(false), *reference, 2.5);
    const std::vector<double> levelled = set.StripLevels(*set.Map(true), *reference, 2.5);
    ASSERT_EQ(levelled.size(), size_t(kImages));
    // The exposures show without the correction (the limb correction's own
    // shift of the brightest pixel to full scale changes them).
    if (!c.limbCorrection) {
      EXPECT_GT(Spread(raw), 1.08) << Levels(raw);
    }
    EXPECT_LE(Spread(levelled), 1.02) << Levels(levelled);
  }
}

// The same through the map window with its defaults (automatic correction
// on, limb correction off), the images added as a user adds them and given
// their optimal ranges: the saved maps with the correction on and off agree
// in every strip.
TEST(MapBrightnessBand, TheMapWindowKeepsEquallyExposedImagesEqual) {
  TMapFixture f;
  QStringList files;
  for (int i = 0; i < kImages; ++i) {
    const QString name = QStringLiteral("lit%1").arg(i);
    f.AddLitImage(name, kPhaseJD + i * kMinutesApart / 1440.0, MinnaertDisc(1.2, 1.0));
    files << f.ImsPath(name);
  }
  f.Map().mImageMeasurementList.clear();
  f.Map().mWithAutomaticBrightnessCorrection = true;
  f.Map().mData.mMapWidth = 720;  // so that an engine on these settings tells the window's page
  QStringList errors;
  TDialogMapComputation w(nullptr, f.Config(), nullptr, {});
  w.mShowError = [&](const QString& t) { errors << t; };
  w.mShowWarning = [&](const QString& t) { errors << t; };
  w.mAskYesNo = [](const QString&, bool) { return true; };
  w.mShowMap = [](const QString&) {};
  for (const QString& file : files) ASSERT_TRUE(w.AddImageMeasurement(file));
  w.SetOptimalLongitudesClick();
  ASSERT_TRUE(w.AutomaticBrightnessCorrection->isChecked());
  ASSERT_EQ(w.MapWidthEdit->value(), 720);
  const auto run = [&](const QString& name) {
    const QString file = f.DataPath() + name;
    w.MapFile->setText(file);
    w.CompileMapClick();
    EXPECT_TRUE(testutil::WaitFor([&] { return !w.IsRunning(); }, 120000));
    EXPECT_TRUE(w.RetStr().isEmpty()) << w.RetStr().toStdString();
    return QImage(file);
  };
  const QImage on = run(QStringLiteral("on.png"));
  w.AutomaticBrightnessCorrection->click();
  ASSERT_FALSE(w.Settings().mWithAutomaticBrightnessCorrection);
  const QImage off = run(QStringLiteral("off.png"));
  ASSERT_FALSE(on.isNull());
  ASSERT_FALSE(off.isNull());
  EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
  TClassGraphicTransformation t(_Jupiter, nullptr);
  ASSERT_TRUE(t.LoadData(f.DataPath() + QStringLiteral("on_png.GTS")));
  const TMapParameters params = t.MapParameters();
  TClassMapComputation engine(f.Config(), nullptr);
  const TMapPageGeometry g = engine.getPageGeometry();
  const auto at = [&](const QImage& image) {
    return [&image, &g](int x, int y) { return image.pixelColor(g.mMapLeft + x, g.mMapTop + y).redF() * 65535.0; };
  };
  const std::vector<double> levels =
      MapStripLevels(w.Settings(), params, g.mMapAreaWidth, g.mMapAreaHeight, at(on), at(off), 0);
  ASSERT_EQ(levels.size(), size_t(kImages));
  for (size_t i = 0; i < levels.size(); ++i) EXPECT_NEAR(levels[i], 1.0, 0.015) << "strip " << i + 1;
}
