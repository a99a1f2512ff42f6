#pragma once
// The measurement window's overlays besides the outline frame: the position
// cross, the equatorial vector, the distance line, adjustment points, the
// markers of stored positions with the hit test that finds the one under the
// mouse (through a grid, so a move costs the same with hundreds of markers),
// and the auxiliary graticules and the sub-solar point.

#include "base/planet.h"
#include "measurement/measurement_file_commands.h"
#include "measurement/outline_drawing.h"

#include <QColor>
#include <QPointF>
#include <QString>

#include <cstdint>
#include <vector>

class QPainter;
class TClassConfigImageJustifyData;
class TClassEphemeridenParameter;

// Marker colour of stored positions for level t (0..255): purple to white.
QColor MarkerColour(int32_t level);

// The two end ticks of a distance line, each as (start, end).
void ComputeEndTicks(QPointF p1, QPointF p2, QPointF tick1[2], QPointF tick2[2]);

// What a marker of a stored position needs of its record.
struct TStoredPosition {
  TPlanet mPlanet = _Unknown;
  double mLatitudeDeg = 0;  // as stored: planetographic or planetocentric by body
  int mSystem = 1;
  double mLongitudeDeg = 0;  // in mSystem
  double mJD = 0;
  uint32_t mImageRefID = 0;
  int32_t mRecordNumber = -1;
  QString mDescription;
  // What the record was when collected: a delete checks the file against it.
  TRecordIdentity mIdentity;
};

// Disc point of a stored position under the current ephemeris; false for a
// system other than 1..3.
bool StoredPositionToDisc(const TStoredPosition& pos, const TClassEphemeridenParameter& e, double& x, double& y);
// Same time as the image: within one minute.
bool IsSameTimeAsImage(const TStoredPosition& pos, const TClassEphemeridenParameter& e);

// Stored positions projected into paint-box pixels, in cells of a grid as
// wide as the hit tolerance, so the test looks at nine cells only.
class TPositionHitIndex {
 public:
  // points[i] belongs to position i; tolerance in pixels (at least 2 is used).
  void Build(const std::vector<QPointF>& points, int32_t tolerance);
  // Index of the nearest position within the tolerance (rounded distances,
  // the first of equals wins), or -1.
  int Find(QPointF mouse, int32_t& distance) const;
  int32_t Tolerance() const { return mTolerance; }

 private:
  int64_t Key(int64_t cx, int64_t cy) const { return (cx << 32) ^ (cy & 0xffffffff); }
  std::vector<QPointF> mPoints;
  std::vector<std::pair<int64_t, int>> mCells;  // sorted by key
  int32_t mTolerance = 2;
  int32_t mCell = 3;
};

// --- Drawing (all in paint-box pixels through the mapper) ---

// The cross types that carry the frame draw it too unless frameShown (the
// frame is drawn already: in the inverting pen a second stroke would wipe it).
void DrawPositionCrossAt(QPainter& painter, const TOverlayMapper& map, bool frameShown);
// Vector (red, circle at its start) or distance line (fuchsia, end ticks);
// mouseOrg is the live end while the second point is being defined.
void DrawJustifyLine(QPainter& painter, const TOverlayMapper& map, const TClassConfigImageJustifyData& data,
                     bool distance, bool defining, QPointF mouseOrg);
void DrawPointMarker(QPainter& painter, const TOverlayMapper& map, QPointF pointOrg, const QString& name);
// Half size of the markers of stored positions in pixels.
int32_t StoredMarkerHalfSize(const TOverlayMapper& map);
void DrawObjectPosMarker(QPainter& painter, QPointF at, bool sameTime, int32_t halfSize, int32_t level);
// regionType: 1 regions (Mars: the drawing "Mars regions.dxf" beside the program,
// read on the first request; Jupiter: its belts), 2..4 graticules, 5 sub-solar point.
void DrawRegionPolygons(QPainter& painter, const TOverlayMapper& map, int regionType);
// The Mars drawing when it is there but could not be read (or ends inside an
// entity): no region of it is drawn, and its path is handed out once, for the
// window to tell the user; empty otherwise. A missing drawing is no fault:
// the program ships none.
QString TakeDamagedMarsRegionsFile();
// Tests: the drawing is read again on the next request.
void ForgetMarsRegionsForTest();
