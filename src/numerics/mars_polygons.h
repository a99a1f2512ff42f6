#pragma once
// Regions of the surface of Mars as polygons of longitude and latitude, read
// from a DXF drawing ("Mars regions.dxf" beside the program), with the single
// points that drawing may hold. A set is read once on first request and kept
// for the rest of the run; callers only read it.
//
// Set 1 is the DXF set. Set 0 (a built-in set) carries no coordinates in this
// program: it is never loaded and its lists are always absent.

#include <QString>
#include <QStringList>

#include <vector>

struct TPolygonPoint {
  float l_deg = 0.0F;  // longitude, degrees
  float b_deg = 0.0F;  // latitude, degrees
};

// Vertices in drawing order; the first one is not repeated at the end.
using TMarsPolygon = std::vector<TPolygonPoint>;
using TMarsPolygonList = std::vector<TMarsPolygon>;
using TMarsPointList = std::vector<TPolygonPoint>;

constexpr int kMarsPolygonsFileSet = 1;
inline const QString kMarsRegionsFileName = QStringLiteral("Mars regions.dxf");

// Loads set 1 from fileName unless it has already been read successfully;
// other set numbers do nothing. True when the set is loaded. A file that
// cannot be read, or that ends inside a point or a polyline, leaves set 1
// present but empty and is read again on the next call; *problem (when given)
// then says what went wrong.
bool LoadMarsPolygons(int set, const QString& fileName, QString* problem = nullptr);

// The lists of a set; none for a set that has never been requested, and for
// every set number other than 1.
const TMarsPolygonList* GetMarsPolygonList(int set);
const TMarsPointList* GetMarsPointList(int set);

// --- The reader itself, usable without the program-wide store ---

// Text lines as the loader splits them: at CR LF, LF or CR; a final line
// break does not add an empty line. A UTF-8 or UTF-16 byte-order mark decides
// the encoding, otherwise the bytes are Windows-1252.
QStringList SplitDxfLines(const QByteArray& bytes);

// A number with "." as decimal point: leading blanks skipped, then a sign,
// digits, a fraction and an exponent as far as they go; 0 without a number.
double DxfNumber(const QString& line);

// Reads the polylines and points of a DXF text into the two lists. False when
// the text ends where the entity being read needs another line; the completed
// entities are then still in the lists.
bool ParseMarsPolygonsDxf(const QStringList& lines, TMarsPolygonList& polygons, TMarsPointList& points,
                          QString* problem = nullptr);

// Forgets both sets (tests only).
void ResetMarsPolygonsForTest();
