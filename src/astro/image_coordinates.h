#pragma once
// Image pixels of a planet's outline ellipse against normalised disc
// coordinates and planetographic longitude and latitude.
//
// The ellipse gives the disc centre (mX0, mY0), the equatorial semi-axis mA in
// pixels, the vertical pixel scale mAspekt, the disc's rotation mPhiRad, the
// image orientation mOrie (which mirrors the disc axes before the rotation:
// x for _SR and _NV, y for _NR and _NV) and the Earth's planetocentric
// declination mDejRad. Disc frame and arguments as in disc_coordinates.h.
// Pure functions; safe on any thread.

class EllipseT;

void DiskToImage(double x, double y, double& px, double& py, const EllipseT& ellipse);
// The exact inverse of DiskToImage.
void ImageToDisk(double px, double py, double& x, double& y, const EllipseT& ellipse);
// Pixel of a surface point; false (px, py unchanged) on the far side (z < -1e-6).
bool LonLatToImage(double lonDeg, double cmDeg, double latDeg, double k, double& px, double& py, bool reversed,
                   const EllipseT& ellipse);
// Longitudes in the three systems and the latitude of a pixel; false off the planet.
bool ImageToLonLat(double px, double py, double& l1, double& l2, double& l3, double& latDeg, double cm1, double cm2,
                   double cm3, double k, bool reversed, const EllipseT& ellipse);
