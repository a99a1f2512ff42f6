// Drift lines on a position chart: where a fitted drift runs, and where a
// drawn line lies after the chart was redrawn in another modified system.
// Chart pixels, unzoomed; the viewer scales them to the screen.

#pragma once

#include <QLineF>
#include <array>
#include <optional>

#include "base/planet.h"

class TClassGraphicTransformation;
struct TClipboardDriftData;

// The central meridians of systems I..III seen from the Earth's centre.
std::array<double, 3> EarthCentreMeridians(TPlanet planet, double jd);

// lon (in the drift's system) as the chart's system longitude whose modified
// value lies inside the chart's longitude window at jd.
double ToChartLongitude(const TClassGraphicTransformation& t, int driftSystem, double lon, double jd);

// The fitted drift from its first to its last date; none without a longitude
// drift, on longitude-latitude charts, or on a latitude chart without a
// latitude drift.
std::optional<QLineF> PolygonDriftLine(const TClassGraphicTransformation& t, const TClipboardDriftData& drift);

// A line drawn on a date-longitude chart, kept in dates and longitudes so that
// it can be placed again on the redrawn chart.
struct TChartLineInTime {
  double jd1 = 0, jd2 = 0, l1 = 0, l2 = 0;
};
std::optional<TChartLineInTime> LineInChartTerms(const TClassGraphicTransformation& t, QLineF chartLine);

// The kept line on the redrawn chart: both ends at the first end's modified
// longitude, so it runs parallel to the time axis as a feature moving with
// the applied drift does; none when that longitude left the chart's window.
std::optional<QLineF> ReprojectedLine(const TClassGraphicTransformation& t, TChartLineInTime line);
