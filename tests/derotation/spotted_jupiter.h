#pragma once
// Jupiter pictures with one dark equatorial spot for the colour-frame and
// video de-rotation tests: the measurement settings of a centred disc, the
// picture they describe, and where a spot lies in a result.

#include "records/config_image_measurement.h"

#include <QImage>
#include <QString>

#include <functional>
#include <vector>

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
double FrameValue(const TClassConfigImageMeasurement& ims, double x, double y, double disc = 30000, double uniform = -1,
                  bool textured = false);
// A 16-bit grey picture of size x size of the settings.
QImage PaintFrame(const TClassConfigImageMeasurement& ims, int size, double disc = 30000, double uniform = -1,
                  bool textured = false);

// The darkness-weighted centre of the pixels between the sky level and
// threshold in the square from..to; false when there are none.
bool DarkCentroid(const std::function<double(int, int)>& value, int from, int to, double threshold, double& cx,
                  double& cy);
// The system-II longitude of pixel (x, y) of a Jupiter picture described by r.
double LongitudeII(const TClassConfigImageMeasurement& r, double x, double y);

// A scene: for the settings of one frame, the grey value of its pixel (x, y).
using TPainter = std::function<std::function<double(int, int)>(const TClassConfigImageMeasurement&)>;

// Galilean moons wholly beside the disc of the settings' Jupiter at their
// time (a point-spread radius of psf pixels): moon number (1..4) and centre
// in the picture, from the ephemeris' mXmon / mYmon times the outline radius.
struct TMoonAt {
  int moon;
  double x, y;
};
std::vector<TMoonAt> MoonsBeside(const TClassConfigImageMeasurement& ims, double psf);
// A moon of the list at picture position (x, y): a disc of radius 3 pixels.
bool OnMoon(const std::vector<TMoonAt>& moons, double x, double y);

// Saturn pictures (the settings' body, time and outline; site as above):
// 1000 in the sky, 30000 on the lit globe, 20000 on the rings with a dark
// spot (5000) within 5 degrees of system-III ring longitude spotLon between
// ring radii 1.7 and 2.0; the rings hide the globe behind them.
double SaturnValue(const TClassConfigImageMeasurement& ims, double x, double y, double spotLon);
// Where the spot's middle (ring radius 1.85) lies in the picture at the
// settings' time; false when it is hidden.
bool SaturnSpotAt(const TClassConfigImageMeasurement& ims, double spotLon, double& x, double& y);
// Saturn's system-III central meridian at jd.
double SaturnCM3(double jd);

}  // namespace spotted
