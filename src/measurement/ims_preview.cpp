#include "measurement/ims_preview.h"

#include "astro/planet_constants.h"
#include "astro/render/graphic_eph_base.h"
#include "base/paths.h"
#include "imaging/image_io.h"
#include "records/config_image_measurement.h"
#include "numerics/angle_constants.h"

#include <QFileInfo>
#include <QPainter>

namespace {

void DrawOutline(QImage& picture, const TClassConfigImageMeasurement& s, TPlanet planet) {
  const TImageMeasurementSettings& d = s.mData;
  QPainter painter(&picture);
  painter.setPen(QColor(255, 0, 0));
  const double a = d.mUmrandung_rOrg;
  const double b = a / AxisRatioOf(planet);
  const double aspect = d.mUmrandung_Aspekt < 0 ? 1.0 : d.mUmrandung_Aspekt;
  TClassGraphicEphBase drawer;
  drawer.FillRotEllipseExt(painter, d.mUmrandung_xOrg, d.mUmrandung_yOrg, d.mBildIstSeitenverkehrt ? -1 : 1, 1, a, b,
                           d.mUmrandung_RotWinkelInRad * kRad, 0, aspect, false, 0, false);
}

}  // namespace

bool DrawImsPreview(const QString& imsFileName, TPlanet planet, const TImageFileServices* services, QImage& bitmap) {
  TClassConfigImageMeasurement settings(planet);
  if (!settings.LoadData(imsFileName)) return false;
  QString image = RelativeToAbsolutePath(settings.mImageFileNameRelative_WIDE);
  QImage loaded;
  bool isGrey = false, cancel = false;
  // The image may have moved next to its settings file; the preview finds it
  // there but leaves the file as it is (a look must not rewrite it).
  if (!LoadImageFileToBitmap(services, image, QFileInfo(imsFileName).absolutePath(), false, loaded, nullptr, isGrey,
                             cancel) ||
      loaded.isNull()) {
    return false;
  }
  bitmap = loaded.convertToFormat(QImage::Format_RGB32);
  DrawOutline(bitmap, settings, planet);
  return true;
}

bool DrawImageOrImsPreview(const QString& fileName, TPlanet planet, const TImageFileServices* services,
                           QImage& bitmap) {
  // Only a file that starts as settings of the body is read whole as
  // settings: an image, often many megabytes, is then read once.
  TPlanet stored = _Unknown;
  if (TClassConfigImageMeasurement(planet).ReadPlanet(fileName, stored) && stored == planet &&
      DrawImsPreview(fileName, planet, services, bitmap)) {
    return true;
  }
  QString name = fileName;
  QImage loaded;
  bool isGrey = false, cancel = false;
  if (!LoadImageFileToBitmap(services, name, QString(), true, loaded, nullptr, isGrey, cancel)) return false;
  if (!loaded.isNull()) bitmap = loaded;
  return true;
}
