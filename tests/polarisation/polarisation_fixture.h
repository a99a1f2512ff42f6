#pragma once
// Measured images of a body seen through a polariser, painted by the test:
// inside the disc I = a + m sin(2 theta + o) for the polariser angle theta,
// sky outside (Saturn's rings polarised too), each saved as a 16-bit PNG with its ".ims".

#include "astro/disc_coordinates.h"
#include "astro/ephemeris_engine.h"
#include "astro/map_projection.h"
#include "astro/planet_constants.h"
#include "base/paths.h"
#include "numerics/angles.h"
#include "numerics/julian_date.h"
#include "records/config_image_measurement.h"
#include "settings/config.h"
#include "settings/config_polarisation_computation.h"

#include <QImage>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

namespace poltest {

const double kJ = DateTimeToJD(2023, 5, 17, 21, 34.5, false);
// Saturn's main rings are painted between 1.6 and 2.2 radii with a degree of
// polarisation of their own (kRingSwing / kRingLevel = 0.1).
constexpr double kRingLevel = 30000, kRingSwing = 3000;

class TPolarisationFixture {
 public:
  explicit TPolarisationFixture(TPlanet planet = _Jupiter, int size = 120, double radius = 45)
      : mPlanet(planet), mSize(size), mRadius(radius) {
    mConfig.mGlobalData.mApplicationPlanet = planet;
    mConfig.SetDataPath(mDir.path());
    Settings().ResetData();
    Settings().mData.mImageSizeInPixel = size;
    Settings().mDestinationDirRelativ_WIDE = ToStoredPath(mDir.path() + QStringLiteral("/out"));
  }
  TClassConfig& Config() { return mConfig; }
  TClassConfigPolarisationComputation& Settings() { return *mConfig.Data(mPlanet).mPolarisationComputationConfig; }
  QString Path(const QString& name) const { return mDir.path() + QLatin1Char('/') + name; }

  // Writes the picture and ".ims" of one image taken at polariser angle
  // angleDeg and returns the ".ims" file.
  QString WriteImage(const QString& name, double jd, double angleDeg, double a = 20000, double m = 6000,
                     double o = 0.6) const {
    TClassConfigImageMeasurement ims(mPlanet);
    ims.mData.mPlanet = mPlanet, ims.mData.mJD = jd, ims.mData.mGLongDeg = 15, ims.mData.mGLatDeg = 50;
    ims.mData.mUmrandung_xOrg = ims.mData.mUmrandung_yOrg = mSize / 2.0 - 0.5;
    ims.mData.mUmrandung_rOrg = mRadius, ims.mData.mUmrandung_Aspekt = 1, ims.mData.mUmrandung_RotWinkelInRad = 0;
    ims.mBeobachter_WIDE = QStringLiteral("OBS");
    const TClassEphem ephem(mPlanet, jd, 15, 50, _PlanetEarth, false);
    const TClassEphemeridenParameter& p = *ephem.mParameter;
    const double k = PolarRadiusFactor(mPlanet);
    const double inside = a + m * std::sin(2 * angleDeg * M_PI / 180 + o);
    QImage picture(mSize, mSize, QImage::Format_RGBX64);
    for (int y = 0; y < mSize; ++y) {
      auto* row = reinterpret_cast<QRgba64*>(picture.scanLine(y));
      for (int x = 0; x < mSize; ++x) {
        double X, Y, l1, l2, l3, lat;
        ims.OrgToKarth(x, y, X, Y);
        const bool onDisc = DiskToLonLat(X, Y, p.mDejDeg * M_PI / 180, l1, l2, l3, lat, p.mL01Deg, p.mL02Deg, p.mL03Deg,
                                         k, IsLongitudeReversed(mPlanet));
        double value = onDisc ? inside : 1000.0;
        double r1, r2, r3, ringRadius;
        if (!onDisc && mPlanet == _Saturn &&
            DiskToRingPlane(X, Y, p.mDejDeg * M_PI / 180, r1, r2, r3, ringRadius, p.mL01Deg, p.mL02Deg, p.mL03Deg,
                            _Saturn, false) &&
            ringRadius >= 1.6 && ringRadius <= 2.2)
          value = kRingLevel + kRingSwing * std::sin(2 * angleDeg * M_PI / 180 + o);
        const auto w = quint16(std::lround(value));
        row[x] = QRgba64::fromRgba64(w, w, w, 65535);
      }
    }
    picture.save(Path(name + ".png"));
    ims.mImageFileNameRelative_WIDE = ToStoredPath(Path(name + ".png"));
    ims.SaveData(Path(name + ".ims"));
    return Path(name + ".ims");
  }

  // WriteImage and an entry of the settings' list for it.
  TClassPolarisationComputationListElement& Add(const QString& name, double jd, double angleDeg) {
    auto e = std::make_unique<TClassPolarisationComputationListElement>();
    e->mImageMeasurementSettingsFileRelativ_WIDE = ToStoredPath(WriteImage(name, jd, angleDeg));
    e->mData2.mAngleSensorYAxisToPolarisationAxisInDeg = angleDeg;
    Settings().mImageMeasurementList.push_back(std::move(e));
    Settings().mData.mNumberOfImageMeasurements = int32_t(Settings().mImageMeasurementList.size());
    return *Settings().mImageMeasurementList.back();
  }

 private:
  TPlanet mPlanet;
  int mSize;
  double mRadius;
  QTemporaryDir mDir;
  TClassConfig mConfig{false, false};
};

}  // namespace poltest
