#pragma once
// The drawer of planet, ring and moon discs on a 24-bit bitmap: the disc's
// place on the image (centre, radius, axis signs), the image rotation, the
// ellipse primitives, and the drawing operations of the planet view built on
// them (textured and plain discs, Saturn's rings, phases and shadows, moons,
// grid, polar caps, orientation marks and labels).
//
// Image coordinates are pixels, x to the right, y downwards. A disc point
// (u, v) in units of the radius, v upwards, goes to (x0 + mdx r u, y0 - mdy r v)
// and then through rotatePoint. Bitmaps are QImage::Format_BGR888; operations
// that take a QPainter draw with its pen and brush, the others open their own.
// The rotation operations only read the fields, so band workers may call them
// concurrently while no field changes.

#include <QColor>
#include <QImage>
#include <QPoint>
#include <cstdint>
#include <functional>
#include <vector>

#include "astro/render/planet_view_config.h"
#include "numerics/conic.h"
#include "numerics/intersections.h"
#include "numerics/points.h"

class QPainter;
class TClassEphem;
class TClassEphemeridenParameter;
class TProgress;
class TImageMatrix24;

class TClassGraphicEphBase {
 public:
  TClassGraphicEphBase() = default;

  void copyParams(const TClassGraphicEphBase& quelle) { *this = quelle; }
  void getGraphikParameter(double& x0, double& y0, double& pr, double& dx, double& dy) const;
  void setRotationParameter(double dwdeg);
  void rotatePoint(double& x, double& y) const;
  void reRotatePoint(double& x, double& y) const;

  // --- Primitives ---
  void EllipseExt(QPainter& gd, double x0, double y0, double startWinkel, double endWinkel, double a, double b) const;
  void FillEllipseExt(QPainter& gd, double x0, double y0, double a, double b, double transparency, bool smooth) const;
  // Returns the number of polygon points drawn (0 for a pixel or a line).
  int FillRotEllipseExt(QPainter& gd, double x0, double y0, int dx, int dy, double a, double b, double wBorderDeg,
                        double wImageDeg, double aspekt, bool fill, double transparency, bool smooth) const;

  // --- Textured disc and rings (rows in parallel; a stop request leaves later rows unpainted) ---
  void PlanetTexturiert(const TClassEphemeridenParameter& e, const TClassEphem* ephem, const TPlanetViewConfig& config,
                        QImage& outDC, const TImageMatrix24& texture, double x0, double y0, double r, int index,
                        double axisAngleDeg, const TProgress& cancel) const;
  void PlanetenringTexturiert(const TClassEphemeridenParameter& e, QImage& outDC, const TPlanetViewConfig& config,
                              bool back, bool withShading, double x0, double y0, double pr, double axisAngleDeg,
                              const TProgress& cancel) const;
  void DrawRings(const TClassEphemeridenParameter& e, QImage& outDC, bool back, double x0, double y0, double pr,
                 double axisAngleDeg) const;

  // --- Phase and shadow outlines ---
  void DrawPhase(QPainter& canvas, double x0, double y0, double r, double phaseDeg, double limbAngleDeg,
                 double axisAngleDeg, double q, double deDeg) const;
  bool ComputeShadowOutline(int planet, int dx, int dy, double x0, double y0, double r, double dsDeg, double deDeg,
                            double pwDeg, const QuadPoly2& shadow, double angle1Deg, double angle2Deg, double aspect,
                            std::vector<QPoint>& points) const;
  bool ComputeEarthShadowOnMoon(const TClassEphemeridenParameter& e, const TClassEphem* ephem, double x0, double y0,
                                double r, double dx, double dy, double angle1Deg, double angle2Deg, double aspect,
                                std::vector<QPoint>& points, double& xc, double& yc, double& rc) const;

  // --- Moons, grid, caps, marks, labels ---
  void DrawMoon(const TClassEphemeridenParameter& e, QImage& bitmap, const TPlanetViewConfig& config, int k,
                bool textured, double x0, double y0, double scale, double axisAngleDeg) const;
  void DrawGrid(QPainter& canvas, double x0, double y0, double r, double cmDeg, double deDeg, double axisAngleDeg,
                int planet) const;
  void DrawPolarCaps(const TClassEphemeridenParameter& e, QPainter& canvas, double x0, double y0, double r,
                     double axisAngleDeg) const;
  void DrawOrientation(const TClassEphemeridenParameter& e, QPainter& canvas, double x0, double y0, double r,
                       double axisAngleDeg) const;
  void DrawPlanetName(const TClassEphemeridenParameter& e, const TPlanetViewConfig& config, QImage& bitmap, double x0,
                      double y0, double r) const;

  // --- Shadows on a moon's disc ---
  struct TShadowStyle {
    QColor brush, pen, outline;
    bool thinLine = false, withOutline = false, textured = false, fill = true;
  };
  void DrawShadowOnDisc(const TClassEphemeridenParameter& e, QPainter& canvas, double x0, double y0, double scale,
                        double axisAngleDeg, double ax, double ay, double cx, double cy, double ea, double eb,
                        double gx, double gy, double sa, double sb, const TShadowStyle& style) const;
  static bool ComputeEllipseArcPoints(double x0, double y0, double fromDeg, double toDeg, double a, double b, int first,
                                      int last, std::vector<TDoublePoint>& points);
  static bool ProjectArcOntoSpheroid(double x0, double y0, double R, double dx, double dy, int first, int last,
                                     std::vector<TDoublePoint>& points, double dsDeg, double deDeg, double pwDeg);
  void RotateArcPointsToImage(const std::vector<TDoublePoint>& points, std::vector<QPoint>& intPoints, double cx,
                              double cy, double angleDeg) const;
  // A shadow seen edge-on across the disc (Saturn's rings): a line as wide as the band.
  void DrawFlatShadow(QPainter& canvas, double x0, double y0, double scale, double axisAngleDeg, double ea,
                      const TIntersectionPoints& ip, double dX, double dY, const QColor& colour, bool thinLine) const;

  int32_t mdx = 1;
  int32_t mdy = 1;
  double mx0 = 0;
  double my0 = 0;
  double mPR = 1.0;
  double mcdw = 1;
  double msdw = 0;
  bool mSkipRotation = true;
  // Threads of the row loops of the textured drawing; 0: one per processor.
  int mThreads = 0;

 protected:
  // Runs row(y) for every from <= y <= to on the drawer's threads.
  void ForRows(int from, int to, const std::function<void(int32_t)>& row) const;

  // A point of the disc's own frame (x right, y down, pixels from (x0, y0))
  // turned by the axis angle, with the axis signs, through rotatePoint.
  QPoint TurnedPoint(double x0, double y0, double dx, double dy, double cosA, double sinA) const;
};

// Round to nearest, halves to even, kept inside the platform's coordinates.
int32_t RoundPx(double v);

namespace render {
// Apparent polar over equatorial radius of a spheroid (polar ratio q) whose
// axis is tilted by deDeg towards the viewer.
double ApparentAxisRatio(double q, double deDeg);
}  // namespace render
