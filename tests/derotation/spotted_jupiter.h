#pragma once
// Jupiter pictures with one dark equatorial spot for the colour-frame and
// video de-rotation tests: the measurement settings of a centred disc, the
// picture they describe, and where a spot lies in a result.

#include "records/config_image_measurement.h"

#include <QImage>
#include <QString>

#include <functional>

namespace spotted {

// 2023-01-05 20:00 UT; the site is 15 E, 50 N.
extern const double kJD2000;
// The system-II longitude 20 degrees east of the central meridian at 20:05.
double SpotLongitudeII();

// Settings of a Jupiter picture at jd: outline centre (x0, y0), radius r,
// north up, the picture file stored beside.
void DescribeFrame(TClassConfigImageMeasurement& ims, double jd, double x0, double y0, double r,
                   const QString& imageFile);
// The grey value of the picture the settings describe at pixel (x, y):
// 1000 in the sky, the disc `disc` (or uniform when not negative) with the
// spot darkening it; textured adds bands and ovals all over the disc (for
// block matching).
double FrameValue(const TClassConfigImageMeasurement& ims, double x, double y, double disc = 30000,
                  double uniform = -1, bool textured = false);
// A 16-bit grey picture of size x size of the settings.
QImage PaintFrame(const TClassConfigImageMeasurement& ims, int size, double disc = 30000, double uniform = -1,
                  bool textured = false);

// The darkness-weighted centre of the pixels between the sky level and
// threshold in the square from..to; false when there are none.
bool DarkCentroid(const std::function<double(int, int)>& value, int from, int to, double threshold, double& cx,
                  double& cy);
// The system-II longitude of pixel (x, y) of a Jupiter picture described by r.
double LongitudeII(const TClassConfigImageMeasurement& r, double x, double y);

}  // namespace spotted
