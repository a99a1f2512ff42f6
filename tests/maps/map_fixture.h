#pragma once
// Measured images for the map tests: a disc painted pixel by pixel from a
// brightness function of longitude and latitude (through the outline frame
// and the disc conversions, the inverse road of the map engine), saved as a
// 16-bit PNG with its ".ims" in a data folder of the test's own.

#include "astro/ephemeris_engine.h"
#include "records/config_image_measurement.h"
#include "settings/config.h"
#include "settings/config_map_computation.h"

#include "imaging/image_mono16.h"
#include "imaging/image_t.h"

#include <QImage>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace maptest {

// Brightness (0..65535) of the surface at a system-II longitude and a
// planetographic latitude.
using TSurface = std::function<double(double lonII, double latGraphic)>;
// The same lit by the Sun and seen from the Earth: mu0 and mu are the cosines
// of the incidence and emission angles (mu0 <= 0 on the night side).
using TLitSurface = std::function<double(double lonII, double latGraphic, double mu0, double mu)>;

constexpr double kJD = 2460000.5;  // Jupiter well placed, Earth's declination near 3 degrees

class TMapFixture {
 public:
  explicit TMapFixture(TPlanet planet = _Jupiter);
  TClassConfig& Config() { return mConfig; }
  TClassConfigMapComputation& Map() { return *mConfig.Data(mPlanet).mMapComputationConfig; }
  QString DataPath() const { return mDir.path() + QStringLiteral("/"); }

  // Paints the surface on a size x size disc image taken at jd (outline
  // centre (cx, cy), radius r, sky `sky`), saves image and ".ims" under
  // name, and appends an active map entry for it (system II, whole windows).
  // painter draws the picture (PaintDisc of the body when empty).
  using TPainter =
      std::function<QImage(const TClassConfigImageMeasurement& ims, const TSurface& surface, int size, double sky)>;
  TConfigMapComputationImageMeasurementSettings& AddImage(const QString& name, double jd, const TSurface& surface,
                                                          int size = 300, double r = 120, double sky = 1000,
                                                          const TPainter& painter = {});
  // The same for a surface with its lighting.
  TConfigMapComputationImageMeasurementSettings& AddLitImage(const QString& name, double jd, const TLitSurface& surface,
                                                             int size = 300, double r = 120, double sky = 1000);
  // The same for a picture that paint draws from the image's settings.
  TConfigMapComputationImageMeasurementSettings& AddPaintedImage(
      const QString& name, double jd, int size, double r,
      const std::function<QImage(const TClassConfigImageMeasurement&)>& paint);
  // The ".ims" path of an image added under name.
  QString ImsPath(const QString& name) const { return DataPath() + name + QStringLiteral(".ims"); }
  // Central meridian of system II at jd.
  double CM2(double jd) const;

 private:
  TPlanet mPlanet;
  QTemporaryDir mDir;
  TClassConfig mConfig{false, false};
};

// The disc of a body painted pixel by pixel into a size x size 16-bit grey picture.
QImage PaintDisc(TPlanet planet, const TClassConfigImageMeasurement& ims, const TSurface& surface, int size,
                 double sky);
// The same lit: the Sun's direction from the sub-solar point of the ephemeris.
QImage PaintLitDisc(TPlanet planet, const TClassConfigImageMeasurement& ims, const TLitSurface& surface, int size,
                    double sky);
// The same as a mono matrix.
std::unique_ptr<TImageMatrixMono16> PaintMono(TPlanet planet, const TClassConfigImageMeasurement& ims,
                                              const TSurface& surface, int size, double sky);

// The red value of a pixel.
int64_t RedAt(const ImageT& image, int x, int y);

// The settings of a painted image: body, date, site, outline.
void FillImageSettings(TClassConfigImageMeasurement& ims, double jd, double cx, double cy, double r);

}  // namespace maptest
