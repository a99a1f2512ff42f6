// The geometry of the outline frame and the markers, without a window.

#include "astro/ephemeris_engine.h"
#include "astro/ephemeris_parameter.h"
#include "measurement/markers.h"
#include "measurement/measurement_image_border.h"
#include "measurement/outline_drawing.h"
#include "numerics/julian_date.h"
#include "numerics/mars_polygons.h"
#include "records/config_image_measurement.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cmath>
#include <gtest/gtest.h>
#include <random>

namespace {

bool AllFinite(const TDiscPolyline& line) {
  for (const QPointF& p : line) {
    if (!std::isfinite(p.x()) || !std::isfinite(p.y())) return false;
  }
  return true;
}

}  // namespace

TEST(OutlineDrawing, PhaseOutlinePointCountFollowsTheFrameRadius) {
  struct Case {
    double r;
    bool wholeLimb;
    int points;
  };
  // 48 at r = 100 rising to 288 at r = 1450; Mars rounds 66 down to a
  // multiple of 4, Venus keeps 66 (a multiple of 6).
  const Case cases[] = {{100, false, 48}, {100, true, 48}, {1450, false, 288}, {2000, false, 288},
                        {200, false, 64}, {200, true, 66}, {10, false, 48},    {5000, true, 288}};
  for (const Case& c : cases) {
    EXPECT_EQ(PhaseOutlinePointCount(c.r, c.wholeLimb), c.points) << c.r << " " << c.wholeLimb;
  }
}

TEST(OutlineDrawing, RingEllipseStepsFollowTheFrameRadius) {
  EXPECT_EQ(RingEllipseSteps(100), 48);
  EXPECT_EQ(RingEllipseSteps(1000), 192);
  EXPECT_EQ(RingEllipseSteps(3000), 192);
  EXPECT_EQ(RingEllipseSteps(500), 112);
}

TEST(OutlineDrawing, FullPhaseIsTheClosedLimbAndWholeLimbBodiesAreOpen) {
  const TDiscPolyline mars = PhaseOutlineDisc(0, 30, 1, 64, false);
  ASSERT_EQ(mars.size(), 65u);
  EXPECT_EQ(mars.front(), mars.back());
  for (const QPointF& p : mars) EXPECT_NEAR(std::hypot(p.x(), p.y()), 1, 1e-12);
  const TDiscPolyline venus = PhaseOutlineDisc(120, 30, 1, 66, true);
  EXPECT_EQ(venus.size(), 66u);
}

TEST(OutlineDrawing, PhaseNinetyHasAStraightTerminatorThroughTheCentre) {
  // Illumination along the axis (H = 0): the terminator is the x axis.
  const TDiscPolyline line = PhaseOutlineDisc(90, 0, 1, 48, false);
  for (size_t i = 24; i < 48; ++i) EXPECT_NEAR(line[i].y(), 0, 1e-12) << i;
  // s = -1: the limb half lies on the side y > 0 after the turn by H.
  EXPECT_NEAR(line[11].y(), 1, 1e-12);
}

TEST(OutlineDrawing, EquatorIsTheLitFrontHalf) {
  const TDiscPolyline full = EquatorDisc(30, 10, true);
  ASSERT_EQ(full.size(), 25u);
  EXPECT_NEAR(full.front().x(), 1, 1e-12);
  EXPECT_NEAR(full.back().x(), -1, 1e-12);
  const TDiscPolyline lit = EquatorDisc(30, 10, false);
  EXPECT_NEAR(lit.front().x(), std::cos(30 * M_PI / 180), 1e-12);
  EXPECT_NEAR(lit.back().x(), -1, 1e-12);
}

TEST(OutlineDrawing, RingAtPlaneCrossingIsALineWithoutDivisionByZero) {
  const TDiscPolyline edgeOn = RingEllipseDisc(2.3, 0, 0.9, 48);
  ASSERT_EQ(edgeOn.size(), 2u);
  EXPECT_DOUBLE_EQ(edgeOn[0].x(), -2.3);
  EXPECT_DOUBLE_EQ(edgeOn[1].x(), 2.3);
  EXPECT_TRUE(AllFinite(RingEllipseDisc(2.3, 1e-7, 0.9, 48)));
  TClassEphemeridenParameter e;
  e.mPlanet = _Saturn;
  e.mDsjDeg = 0;
  e.mRri = 1.5;
  e.mRra = 2.3;
  EXPECT_TRUE(GlobeShadowOnRingsDisc(e, 1.1086013).empty());
}

TEST(OutlineDrawing, RingSeenFromHighAboveIsAClosedEllipse) {
  // Earth 60 degrees above the ring plane: the ring of radius 2 passes
  // outside the limb everywhere.
  const TDiscPolyline ring = RingEllipseDisc(2, 60, 0.95, 48);
  ASSERT_EQ(ring.size(), 97u);
  EXPECT_NEAR(ring.front().x(), ring.back().x(), 1e-9);
  EXPECT_NEAR(ring.front().y(), ring.back().y(), 1e-9);
  // A low opening cuts the hidden arc: the first vertex lies on the limb.
  const TDiscPolyline cut = RingEllipseDisc(2, 5, 0.95, 48);
  EXPECT_TRUE(AllFinite(cut));
  EXPECT_LT(cut.front().y(), 2 * std::sin(5 * M_PI / 180));
}

TEST(Markers, ColourRunsFromPurpleToWhite) {
  struct Case {
    int level, r, g, b;
  };
  const Case cases[] = {{0, 0, 0, 0}, {127, 254, 0, 254}, {128, 255, 0, 255}, {255, 255, 254, 255}};
  for (const Case& c : cases) {
    EXPECT_EQ(MarkerColour(c.level), QColor(c.r, c.g, c.b)) << c.level;
  }
}

TEST(Markers, EndTicksOfACoincidentLineCollapse) {
  QPointF t1[2], t2[2];
  ComputeEndTicks(QPointF(10, 10), QPointF(10, 10), t1, t2);
  EXPECT_EQ(t1[0], QPointF(10, 10));
  EXPECT_EQ(t2[1], QPointF(10, 10));
  ComputeEndTicks(QPointF(0, 0), QPointF(10, 0), t1, t2);
  EXPECT_EQ(t1[0], QPointF(0, 8));
  EXPECT_EQ(t1[1], QPointF(0, -8));
}

TEST(Markers, HitIndexFindsWhatAFullScanFinds) {
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> coord(0, 400);
  std::vector<QPointF> points(500);
  for (QPointF& p : points) p = QPointF(coord(gen), coord(gen));
  for (const int tolerance : {0, 3, 9}) {
    TPositionHitIndex index;
    index.Build(points, tolerance);
    const int t = std::max(tolerance, 2);
    for (int probe = 0; probe < 2000; ++probe) {
      const QPointF mouse(coord(gen), coord(gen));
      int expected = -1, best = 1000000;
      for (size_t i = 0; i < points.size(); ++i) {
        const int d = int(std::nearbyint(std::hypot(mouse.x() - points[i].x(), mouse.y() - points[i].y())));
        if (d <= t && d < best) best = d, expected = int(i);
      }
      int distance;
      ASSERT_EQ(index.Find(mouse, distance), expected) << tolerance << " " << probe;
      if (expected >= 0) {
        EXPECT_EQ(distance, best);
      }
    }
  }
}

TEST(Markers, SameTimeMeansWithinOneMinute) {
  TClassEphemeridenParameter e;
  e.mJd = 2459000.5;
  TStoredPosition p;
  p.mJD = e.mJd + 1.0 / 1440;
  EXPECT_TRUE(IsSameTimeAsImage(p, e));
  p.mJD = e.mJd + 61.0 / 86400;
  EXPECT_FALSE(IsSameTimeAsImage(p, e));
}

// The frame over a grey picture: drawn where the limb is, in both pen modes.
TEST(OutlineDrawing, FrameIsVisibleOnBrightAndDarkDiscs) {
  TClassConfigImageMeasurement settings(_Jupiter);
  TClassEphem ephem(_Jupiter, DateTimeToJD(2021, 8, 20, 0, 0, false), 15, 50, _PlanetEarth, true);
  ASSERT_TRUE(ephem.mParameter->mPlanetenEphemeridenGueltig);
  TImageMeasurementSettings& d = settings.mData;
  d.mUmrandung_xOrg = 0, d.mUmrandung_yOrg = 0, d.mUmrandung_rOrg = 100;
  const bool minimize = true;
  TClassMeasurementImageBorder border;
  border.SetData(
      nullptr, [] { return QSize(400, 300); }, &settings, &minimize, &ephem);
  for (const int background : {0, 128, 255}) {
    for (const int grey : {-1, 255}) {
      d.mUmrandung_Grauwert = grey;
      QImage image(400, 300, QImage::Format_RGB32);
      image.fill(QColor(background, background, background));
      QPainter painter(&image);
      // Transformed origin (200, 150) is output (200, 150): no image, memory-saving.
      DrawBorderAt(painter, border, TOverlayOrigins{200, 150, 200, 150});
      painter.end();
      // The east limb point of the frame differs from the background.
      const QRgb px = image.pixel(300, 150);
      if (grey == -1 || background != 255) {
        EXPECT_NE(qRed(px), background) << background << " " << grey;
      }
    }
  }
}

namespace {

// Pixels of a 400 x 300 black picture that region type 1 changes over a
// Mars disc of radius 100 in its centre.
int MarsRegionPixels() {
  TClassConfigImageMeasurement settings(_Mars);
  TClassEphem ephem(_Mars, DateTimeToJD(2020, 10, 6, 0, 0, false), 15, 50, _PlanetEarth, true);
  EXPECT_TRUE(ephem.mParameter->mPlanetenEphemeridenGueltig);
  TImageMeasurementSettings& d = settings.mData;
  d.mUmrandung_xOrg = 0, d.mUmrandung_yOrg = 0, d.mUmrandung_rOrg = 100, d.mUmrandung_Grauwert = 255;
  const bool minimize = true;
  TClassMeasurementImageBorder border;
  border.SetData(
      nullptr, [] { return QSize(400, 300); }, &settings, &minimize, &ephem);
  QImage image(400, 300, QImage::Format_RGB32);
  image.fill(Qt::black);
  QPainter painter(&image);
  DrawRegionPolygons(painter, TOverlayMapper(border, TOverlayOrigins{200, 150, 200, 150}), 1);
  painter.end();
  int lit = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) lit += image.pixel(x, y) != qRgb(0, 0, 0);
  }
  return lit;
}

}  // namespace

TEST(Markers, MarsRegionsComeFromTheDrawingAndNothingWithoutIt) {
  ResetMarsPolygonsForTest();
  EXPECT_EQ(MarsRegionPixels(), 0);  // no drawing beside the test program
  // A square of 20 degrees around the centre of the disc (the opposition
  // of October 2020 shows the sub-Earth point lit) and one single point.
  TClassEphem ephem(_Mars, DateTimeToJD(2020, 10, 6, 0, 0, false), 15, 50, _PlanetEarth, true);
  const double l = ephem.mParameter->mL01Deg;
  QString dxf;
  dxf += QStringLiteral("AcDbPolyline\n 90\n4\n");
  for (const auto& [dl, b] : {std::pair{-10, -10}, {10, -10}, {10, 10}, {-10, 10}}) {
    dxf += QStringLiteral(" 10\n%1\n 20\n%2\n").arg(l + dl).arg(b);
  }
  dxf += QStringLiteral("  0\nPOINT\nAcDbPoint\n 10\n%1\n 20\n40.0\n 30\n0.0\n  0\nEOF\n").arg(l);
  QTemporaryDir dir;
  QFile file(dir.filePath(QStringLiteral("regions.dxf")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(dxf.toLatin1());
  file.close();
  ASSERT_TRUE(LoadMarsPolygons(kMarsPolygonsFileSet, file.fileName()));
  ASSERT_EQ(GetMarsPolygonList(kMarsPolygonsFileSet)->size(), 1U);
  ASSERT_EQ(GetMarsPointList(kMarsPolygonsFileSet)->size(), 1U);
  // Four sides of roughly 35 pixels and the small circle of the point.
  const int lit = MarsRegionPixels();
  EXPECT_GT(lit, 100);
  EXPECT_LT(lit, 200);
  ResetMarsPolygonsForTest();
}
