/*
 * Draws the overlays of the measurement picture: position cross, alignment line, point and
 * stored-position markers, graticules and region outlines. Image or disc coordinates go through
 * TOverlayMapper to window coordinates and are rounded to whole pixels before drawing. Curves on
 * the body take a longer path: TLonLatProjector drops points that are hidden or unlit, and
 * DrawLonLatCurve joins the rest. The Mars regions are loaded once into shared state behind a
 * mutex. Stored positions are converted to disc coordinates here too, and TPositionHitIndex finds
 * the one under the mouse; it must be built before it is searched.
 */
#include "measurement/markers.h"

#include "astro/disc_coordinates.h"
#include "astro/ephemeris_engine.h"
#include "astro/ephemeris_parameter.h"
#include "astro/planet_constants.h"
#include "astro/render/graphic_eph_base.h"
#include "base/paths.h"
#include "measurement/measurement_image_border.h"
#include "numerics/angle_constants.h"
#include "numerics/mars_polygons.h"
#include "records/config_image_measurement.h"

#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>

namespace {

QPoint Rounded(const QPointF& p) { return QPoint(RoundPx(p.x()), RoundPx(p.y())); }

// Null without an ephemeris, without a record or with one not marked valid; the callers then draw
// nothing. The record stays owned by the ephemeris.
const TClassEphemeridenParameter* Record(const TOverlayMapper& map) {
  const TClassEphem* ephem = map.Border().Ephem();
  if (!ephem || !ephem->mParameter || !ephem->mParameter->mPlanetenEphemeridenGueltig) return nullptr;
  return ephem->mParameter.get();
}

double Zoom(const TOverlayMapper& map) { return map.Border().Settings()->mData.mZoomFaktor; }

// Draws white text on a black stamp and XORs it into the picture: white flips the pixels below,
// black leaves them alone, so the text shows on any background but a middle grey.
void StampTextInvertedCentered(QPainter& painter, QPoint centre, const QString& text) {
  const QFontMetrics fm(painter.font());
  // Empty text would give a width of 0 and with it a null image that cannot be painted on.
  const int w = std::max(1, fm.horizontalAdvance(text)), h = std::max(1, fm.height());
  QImage stamp(w, h, QImage::Format_RGB32);
  stamp.fill(Qt::black);
  QPainter sp(&stamp);
  sp.setFont(painter.font());
  sp.setPen(Qt::white);
  sp.drawText(stamp.rect(), Qt::AlignCenter, text);
  sp.end();
  painter.save();
  painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  painter.drawImage(QPoint(centre.x() - w / 2, centre.y() - h / 2), stamp);
  painter.restore();
}

// Disc-frame lon/lat (system I, latitude planetocentric for bodies stored so)
// to paint-box pixels for one paint. The terms that do not change from point
// to point (axis tilt, direction of the Sun) are worked out once, not for
// each of the thousands of points of a graticule.
class TLonLatProjector {
 public:
  explicit TLonLatProjector(const TOverlayMapper& map) : mMap(map), mE(Record(map)) {
    if (!mE) return;
    const int planet = mE->mPlanet;
    mK = PolarRadiusFactor(planet);
    // The index check must come first, as it guards the table access.
    mCentric = IsPlanetIndex(planet) && !PlanetLatitudesPlanetographic[planet];
    mReversed = IsLongitudeReversed(planet);
    mDe = mE->mDejDeg * kDeg;
    mSE = std::sin(mDe);
    mCE = std::cos(mDe);
    // The Sun has no night side, so the lighting test and its direction vector are left out for
    // it.
    mLit = planet != _Sun;
    if (!mLit) return;
    const double bs = mE->mDsjDeg * kDeg, w = mE->mPwDeg * kDeg;
    // Direction to the Sun in the disc frame, with z towards the viewer. With w = 0 and bs equal
    // to mDe it becomes (0, 0, 1): the Sun stands behind the observer and the whole visible disc
    // is lit.
    mSx = -std::cos(bs) * std::sin(w), mSy = std::sin(bs) * mCE - std::cos(bs) * std::cos(w) * mSE;
    mSz = std::sin(bs) * mSE + std::cos(bs) * std::cos(w) * mCE;
  }
  const TClassEphemeridenParameter* Ephemeris() const { return mE; }
  // False behind the limb or on the night side.
  bool ToOut(double lonDeg, double latDeg, QPointF& out) const {
    if (!mE) return false;
    // LonLatToDiskVector is given planetographic latitudes throughout, so centric ones are
    // converted first.
    const double lat = mCentric ? CentricToGraphicLatitude(latDeg, mK) : latDeg;
    double x, y, z;
    LonLatToDiskVector(lonDeg, mE->mL01Deg, lat, mK, x, y, z, mReversed, mDe);
    // The small margin keeps points on the limb itself, whose z may come out just below zero by
    // rounding.
    if (z < -0.00001) return false;
    if (mLit) {
      double nx, ny, nz;
      // On a flattened body the normal differs from the position vector, so it is worked out for
      // each point. A negative product with the Sun's direction means that the Sun is below the
      // local horizon.
      SurfaceNormal(x, y, z, mSE, mCE, mK, nx, ny, nz);
      if (mSx * nx + mSy * ny + mSz * nz < 0) return false;
    }
    out = mMap.DiscToOut(x, y);
    return true;
  }

 private:
  // Held by reference: the mapper must outlive the projector.
  const TOverlayMapper& mMap;
  const TClassEphemeridenParameter* mE;
  double mK = 1, mDe = 0, mSE = 0, mCE = 1, mSx = 0, mSy = 0, mSz = 0;
  bool mCentric = false, mReversed = false, mLit = false;
};

void DrawLonLatCurve(QPainter& painter, const TLonLatProjector& projector, const std::vector<QPointF>& lonLat) {
  // Runs of visible points go out as one polyline each: in the inverting pen
  // a pixel shared by two separate lines would be flipped back.
  std::vector<QPoint> run;
  const auto flush = [&] {
    if (run.size() >= 2) painter.drawPolyline(run.data(), int(run.size()));
    run.clear();
  };
  for (const QPointF& ll : lonLat) {
    QPointF p;
    if (!projector.ToOut(ll.x(), ll.y(), p)) {
      // A hidden point ends the run; otherwise a straight chord would join the two visible parts
      // across the gap.
      flush();
      continue;
    }
    const QPoint q = Rounded(p);
    // Neighbours that round to the same pixel are stored once. A curve squeezed into one pixel
    // keeps a single point, and flush draws nothing for it.
    if (run.empty() || run.back() != q) run.push_back(q);
  }
  flush();
}

void DrawLatitudeCircle(QPainter& painter, const TLonLatProjector& projector, double latDeg) {
  std::vector<QPointF> pts;
  // The last step repeats longitude 0, which closes the circle on its first point.
  for (int l = 0; l <= 360; ++l) pts.emplace_back(l % 360, latDeg);
  DrawLonLatCurve(painter, projector, pts);
}

void DrawMeridian(QPainter& painter, const TLonLatProjector& projector, double lonDeg) {
  std::vector<QPointF> pts;
  for (int b = -90; b <= 90; ++b) pts.emplace_back(lonDeg, b);
  DrawLonLatCurve(painter, projector, pts);
}

void DrawGraticule(QPainter& painter, const TLonLatProjector& projector, const std::vector<int>& lats, int lonStep) {
  for (const int b : lats) DrawLatitudeCircle(painter, projector, b);
  // A step of 0 asks for latitude circles only; without this return the loop below would never
  // end.
  if (lonStep <= 0) return;
  // Stops before 180, the same meridian as -180, which an inverting pen would erase on the second
  // pass. A step of 30 gives 12 meridians.
  for (int l = -180; l < 180; l += lonStep) DrawMeridian(painter, projector, l);
}

// The regions drawing beside the program is read on the first request only:
// a missing or broken file then draws nothing until the program restarts,
// instead of being opened and parsed again on every paint.
struct TMarsRegionsLoad {
  std::mutex mMutex;
  bool mTried = false;
  QString mDamagedFile;  // until taken
};

// The local static is created on first use, which the language makes safe between threads.
TMarsRegionsLoad& MarsRegionsLoad() {
  static TMarsRegionsLoad load;
  return load;
}

void LoadMarsRegionsOnce() {
  TMarsRegionsLoad& load = MarsRegionsLoad();
  // Held during the whole load, so a second thread waits until the polygons are there instead of
  // finding mTried set too early.
  const std::lock_guard<std::mutex> lock(load.mMutex);
  if (load.mTried) return;
  load.mTried = true;
  const QString path = GetProgramPath() + kMarsRegionsFileName;
  // A missing file is no damage; only one that exists but fails to load is noted for
  // TakeDamagedMarsRegionsFile.
  if (!LoadMarsPolygons(kMarsPolygonsFileSet, path) && QFileInfo::exists(path)) load.mDamagedFile = path;
}

void DrawMarsRegions(QPainter& painter, const TLonLatProjector& projector) {
  LoadMarsRegionsOnce();
  if (const TMarsPolygonList* polygons = GetMarsPolygonList(kMarsPolygonsFileSet)) {
    for (const TMarsPolygon& polygon : *polygons) {
      if (polygon.size() < 2) continue;
      std::vector<QPointF> pts;
      pts.reserve(polygon.size() + 1);
      for (const TPolygonPoint& v : polygon) pts.emplace_back(v.l_deg, v.b_deg);
      // The first vertex is added again to close the outline. Visibility is tested at the vertices
      // only; the edges are straight lines in the window.
      pts.emplace_back(polygon.front().l_deg, polygon.front().b_deg);
      DrawLonLatCurve(painter, projector, pts);
    }
  }
  if (const TMarsPointList* points = GetMarsPointList(kMarsPolygonsFileSet)) {
    painter.setBrush(Qt::NoBrush);
    for (const TPolygonPoint& v : *points) {
      QPointF p;
      if (!projector.ToOut(v.l_deg, v.b_deg, p)) continue;
      const QPoint c = Rounded(p);
      painter.drawEllipse(QRect(c.x() - 1, c.y() - 1, 3, 3));
    }
  }
}

// Leaves out the equator. The step must be above 0, and the limit a multiple of it if the circles
// are to lie on multiples of the step: (20, 80) gives -80, -60, -40, -20, 20, 40, 60, 80.
std::vector<int> LatitudesEvery(int step, int limit) {
  std::vector<int> out;
  for (int b = -limit; b <= limit; b += step) {
    if (b != 0) out.push_back(b);
  }
  return out;
}

}  // namespace

QString TakeDamagedMarsRegionsFile() {
  TMarsRegionsLoad& load = MarsRegionsLoad();
  const std::lock_guard<std::mutex> lock(load.mMutex);
  // Hands the name out and clears it in one step under the lock, so one damaged file is reported
  // once.
  return std::exchange(load.mDamagedFile, QString());
}

void ForgetMarsRegionsForTest() {
  TMarsRegionsLoad& load = MarsRegionsLoad();
  const std::lock_guard<std::mutex> lock(load.mMutex);
  load.mTried = false;
  load.mDamagedFile.clear();
  // Reset under the same lock that loading takes, so no load can slip in between the flag and the
  // polygons.
  ResetMarsPolygonsForTest();
}

// Runs from black through magenta to white: red and blue rise first, green from 128 on. Level 64
// gives (128, 0, 128), level 200 gives (255, 144, 255); levels outside 0 to 255 are clamped.
QColor MarkerColour(int32_t level) {
  const int t = std::clamp(level, 0, 255);
  const int rb = std::min(2 * t, 255);
  const int g = t >= 128 ? 2 * (t - 128) : 0;
  return QColor(rb, g, rb);
}

// Each tick runs 8 pixels to both sides of its end point, at right angles to the line. From (0, 0)
// to (10, 0) the first tick joins (0, 8) and (0, -8). If the points coincide the direction stays
// zero and each tick shrinks to its point.
void ComputeEndTicks(QPointF p1, QPointF p2, QPointF tick1[2], QPointF tick2[2]) {
  double ux = p2.x() - p1.x(), uy = p2.y() - p1.y();
  const double len = std::hypot(ux, uy);
  if (len > 0) {
    ux /= len;
    uy /= len;
  }
  for (auto [p, tick] : {std::pair{p1, tick1}, std::pair{p2, tick2}}) {
    tick[0] = QPointF(p.x() - uy * 8, p.y() + ux * 8);
    tick[1] = QPointF(p.x() + uy * 8, p.y() - ux * 8);
  }
}

// False, with x and y untouched, for a system outside 1 to 3. The planet comes from the position,
// the central meridian and tilt from the record. z is dropped, so a point behind the limb also
// returns true.
bool StoredPositionToDisc(const TStoredPosition& pos, const TClassEphemeridenParameter& e, double& x, double& y) {
  if (pos.mSystem < 1 || pos.mSystem > 3) return false;
  const double k = PolarRadiusFactor(pos.mPlanet);
  double lat = pos.mLatitudeDeg;
  if (IsPlanetIndex(pos.mPlanet) && !PlanetLatitudesPlanetographic[pos.mPlanet]) lat = CentricToGraphicLatitude(lat, k);
  const double cm = pos.mSystem == 1 ? e.mL01Deg : pos.mSystem == 2 ? e.mL02Deg : e.mL03Deg;
  double z;
  LonLatToDiskVector(pos.mLongitudeDeg, cm, lat, k, x, y, z, IsLongitudeReversed(pos.mPlanet), e.mDejDeg * kDeg);
  return true;
}

bool IsSameTimeAsImage(const TStoredPosition& pos, const TClassEphemeridenParameter& e) {
  // Julian dates count days, so 1/1440 is one minute.
  return std::fabs(pos.mJD - e.mJd) <= 1.0 / 1440;
}

// ------------------------------------------------------------ hit index

void TPositionHitIndex::Build(const std::vector<QPointF>& points, int32_t tolerance) {
  mPoints = points;
  mTolerance = std::max(tolerance, 2);
  mCells.clear();
  mCells.reserve(points.size());
  // A rounded distance within the tolerance is below tolerance + 1: cells
  // that wide keep every hit in the nine cells around the mouse.
  mCell = mTolerance + 1;
  for (size_t i = 0; i < points.size(); ++i) {
    // Such points cannot be turned into a cell number. They are skipped, but i still counts them,
    // so Find returns indices into the caller's list.
    if (!std::isfinite(points[i].x()) || !std::isfinite(points[i].y())) continue;
    // floor, not truncation, keeps the cells equally wide on both sides of zero.
    const int64_t cx = int64_t(std::floor(points[i].x() / mCell));
    const int64_t cy = int64_t(std::floor(points[i].y() / mCell));
    mCells.emplace_back(Key(cx, cy), int(i));
  }
  // Find's binary search needs this order, by cell and then by index.
  std::sort(mCells.begin(), mCells.end());
}

// Returns -1 and a distance of 1000000 when no point is within the tolerance.
int TPositionHitIndex::Find(QPointF mouse, int32_t& distance) const {
  distance = 1000000;
  int best = -1;
  const int64_t cx = int64_t(std::floor(mouse.x() / mCell)), cy = int64_t(std::floor(mouse.y() / mCell));
  for (int64_t dx = -1; dx <= 1; ++dx) {
    for (int64_t dy = -1; dy <= 1; ++dy) {
      const int64_t key = Key(cx + dx, cy + dy);
      // Stored indices start at 0, so -1 sorts before them and the search lands on the first entry
      // of the cell.
      auto it = std::lower_bound(mCells.begin(), mCells.end(), std::pair<int64_t, int>(key, -1));
      for (; it != mCells.end() && it->first == key; ++it) {
        const QPointF& p = mPoints[it->second];
        const int32_t d = RoundPx(std::hypot(mouse.x() - p.x(), mouse.y() - p.y()));
        // At equal distance the lower index wins, so the result does not depend on the order in
        // which the cells are visited.
        if (d <= mTolerance && (d < distance || (d == distance && it->second < best))) {
          distance = d;
          best = it->second;
        }
      }
    }
  }
  return best;
}

// ------------------------------------------------------------ drawing

void DrawPositionCrossAt(QPainter& painter, const TOverlayMapper& map, bool frameShown) {
  if (!Record(map)) return;
  const TClassConfigImageMeasurement& s = *map.Border().Settings();
  const TPositionsKreuz type = s.mPositionsKreuzType;
  // Draws the frame for the types that include it, unless it is on the screen already.
  if (!frameShown && (type == _GrossesKreuzMitUmrandung || type == _KleinesKreuzMitUmrandung)) {
    DrawBorderAt(painter, map.Border(), map.Origins());
  }
  painter.save();
  const QPoint c = Rounded(map.OrgToOut(s.mData.mKreuz_xOrg, s.mData.mKreuz_yOrg, false));
  const int g = std::clamp(s.mData.mKreuz_Grauwert, 0, 255);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter.setPen(QPen(QColor(g, g, g), 0));
  // Disc radius in screen pixels, the measure for both kinds of cross.
  const double rz = s.mData.mUmrandung_rOrg * Zoom(map);
  if (type == _KleinesKreuz || type == _KleinesKreuzMitUmrandung) {
    if (s.mPositionsKreuzGroesse > 0) {
      // The size is a percentage of the radius: radius 200 and size 5 give h = 10, arms from -9 to
      // +9 around the centre. Size 0 leaves only the centre dot.
      const int h = RoundPx(rz * s.mPositionsKreuzGroesse / 100.0);
      painter.drawLine(c.x() - h + 1, c.y(), c.x() + h - 1, c.y());
      painter.drawLine(c.x(), c.y() - h + 1, c.x(), c.y() + h - 1);
    }
    painter.drawPoint(c);
  } else {
    // A hundred radii normally reach past the window; the cap of 1048576 keeps the coordinates
    // bounded at high zoom.
    const int h = std::min(RoundPx(rz * 100), 1 << 20);
    painter.drawLine(c.x() - h, c.y(), c.x() + h, c.y());
    painter.drawLine(c.x(), c.y() - h, c.x(), c.y() + h);
  }
  painter.restore();
}

// Needs a first point. The second is the stored one or, while the line is being defined, the mouse
// position; with neither, nothing is drawn.
void DrawJustifyLine(QPainter& painter, const TOverlayMapper& map, const TClassConfigImageJustifyData& data,
                     bool distance, bool defining, QPointF mouseOrg) {
  const TImageJustifyData& d = data.mData;
  if (!d.mLineP1_valid) return;
  QPointF p2;
  if (d.mLineP2_valid)
    p2 = map.OrgToOut(d.mLineP2Org_x, d.mLineP2Org_y);
  else if (defining)
    p2 = map.OrgToOut(mouseOrg.x(), mouseOrg.y());
  else
    return;
  const QPointF p1 = map.OrgToOut(d.mLineP1Org_x, d.mLineP1Org_y);
  painter.save();
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter.setPen(QPen(distance ? QColor(255, 0, 255) : QColor(255, 0, 0), 0));
  painter.setBrush(Qt::NoBrush);
  const QPoint a = Rounded(p1), b = Rounded(p2);
  if (a != b) painter.drawLine(a, b);
  if (distance) {
    QPointF t1[2], t2[2];
    // Works from the rounded ends, so the ticks sit on the line as drawn. For a line of no length
    // both tick ends are equal and are skipped below.
    ComputeEndTicks(a, b, t1, t2);
    for (const QPointF* t : {t1, t2}) {
      if (Rounded(t[0]) != Rounded(t[1])) painter.drawLine(Rounded(t[0]), Rounded(t[1]));
    }
  } else {
    painter.drawEllipse(QRect(a.x() - 4, a.y() - 4, 9, 9));
  }
  painter.restore();
}

void DrawPointMarker(QPainter& painter, const TOverlayMapper& map, QPointF pointOrg, const QString& name) {
  const QPoint p = Rounded(map.OrgToOut(pointOrg.x(), pointOrg.y()));
  painter.save();
  SetFramePen(painter, -1);
  // Both arms pass through p, so an inverting pen flips that pixel twice and the point itself
  // keeps the colour of the picture.
  painter.drawLine(p.x() - 20, p.y(), p.x() + 19, p.y());
  painter.drawLine(p.x(), p.y() - 20, p.x(), p.y() + 19);
  QFont font(QStringLiteral("Sans Serif"), 10, QFont::Bold);
  // Smoothed edges would be grey in the stamp, and XOR with grey gives stray colours instead of a
  // clean inversion.
  font.setStyleStrategy(QFont::NoAntialias);
  painter.setFont(font);
  StampTextInvertedCentered(painter, QPoint(p.x(), p.y() - 40), name);
  painter.restore();
}

// A percentage of the disc radius on the screen, so markers grow with the zoom: radius 150, zoom 2
// and size 4 give 12.
int32_t StoredMarkerHalfSize(const TOverlayMapper& map) {
  const TClassConfigImageMeasurement& s = *map.Border().Settings();
  return RoundPx(s.mData.mUmrandung_rOrg * Zoom(map) * s.mData5.mGemessenePositionenGroesse / 100.0);
}

// An upright cross marks a position of the image's own time, a diagonal one any other. With w = 12
// the upright arms reach 11 pixels from the centre, the diagonal ones 10 along each axis. A w of 0
// or less leaves just the centre dot.
void DrawObjectPosMarker(QPainter& painter, QPointF at, bool sameTime, int32_t w, int32_t level) {
  const QPoint c = Rounded(at);
  painter.save();
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter.setPen(QPen(MarkerColour(level), 0));
  painter.setBrush(Qt::NoBrush);
  if (sameTime) {
    if (w > 0) {
      painter.drawLine(c.x() - w + 1, c.y(), c.x() + w - 1, c.y());
      painter.drawLine(c.x(), c.y() - w + 1, c.x(), c.y() + w - 1);
    }
  } else if (w - 1 > 0) {
    const int v = w - 1;
    painter.drawLine(c.x() - v + 1, c.y() - v + 1, c.x() + v - 1, c.y() + v - 1);
    painter.drawLine(c.x() - v + 1, c.y() + v - 1, c.x() + v - 1, c.y() - v + 1);
  }
  painter.drawPoint(c);
  painter.restore();
}

// Needs a valid ephemeris record; a type outside 1 to 5 draws nothing.
void DrawRegionPolygons(QPainter& painter, const TOverlayMapper& map, int regionType) {
  const TLonLatProjector projector(map);
  const TClassEphemeridenParameter* e = projector.Ephemeris();
  if (!e) return;
  painter.save();
  SetFramePen(painter, map.Border().Settings()->mData.mUmrandung_Grauwert);
  switch (regionType) {
    case 1:
      // Mars: the regions drawing; Jupiter: its belt and zone boundaries.
      if (e->mPlanet == _Mars) DrawMarsRegions(painter, projector);
      if (e->mPlanet == _Jupiter) DrawGraticule(painter, projector, {-36, -20, -9, 8, 24, 31}, 0);
      break;
    // 16 latitude circles and 36 meridians; the equator is missing, as LatitudesEvery leaves it
    // out.
    case 2: DrawGraticule(painter, projector, LatitudesEvery(10, 80), 10); break;
    case 3: DrawGraticule(painter, projector, LatitudesEvery(20, 80), 20); break;
    case 4: DrawGraticule(painter, projector, {-60, -30, 30, 60}, 30); break;
    case 5: {
      QPointF p;
      // Marked only when the point is on the visible side, as ToOut decides.
      if (e->mPlanet != _Sun && projector.ToOut(e->mL01hDeg, e->mDsjDeg, p)) {
        const QPoint c = Rounded(p);
        painter.drawEllipse(QRect(c.x() - 3, c.y() - 3, 7, 7));
      }
      break;
    }
    default: break;
  }
  painter.restore();
}
