#pragma once
// The drift between two points picked on a position chart (longitude or
// latitude against time, or latitude against longitude), and a single drift
// referred to another reference date, with the result texts the chart drift
// window shows.

#include "settings/config_graphic.h"
#include "records/record_file.h"
#include "records/single_drift.h"

#include <QPointF>
#include <QStringList>

#include <array>

class TClassConfig;
class TClassGraphicTransformation;

// One picked point in chart terms: its date (charts with a time axis), its
// real longitude in the chart's system (the chart's modification added back)
// and its latitude as the chart shows it.
struct TChartPoint {
  double jd = 0;
  double longitude = 0;
  double latitude = 0;
};

struct TChartDriftInput {
  TGraphicType type = _Date_Longitude;
  int body = 0;
  int system = 1;                      // the chart's longitude system
  bool chartGraphicLatitudes = false;  // the chart shows planetographic latitudes
  TChartPoint p1, p2;
  double jd0 = 0;  // reference date (12 h UT of a day); unused on longitude-latitude charts
};

struct TChartDriftResult {
  bool longitudeValid = false;
  bool latitudeValid = false;
  bool slopeValid = false;
  double t1 = kValidJulianDateMin, t2 = kValidJulianDateMax;  // ordered in time
  double drift = 0, l0 = 0;                                   // in the chart's system at jd0
  std::array<double, 3> longitudes{}, drifts{};               // in systems I..III
  double period = 0;                                          // hours
  double latitudeDrift = 0;
  double b0Chart = 0;  // reference latitude as the chart shows it
  double b0Body = 0;   // the same in the latitude kind the body's records keep
  double slope = 0, middleLongitude = 0, middleLatitude = 0;
};

bool HasTimeOnX(TGraphicType type);
bool IsLongitudeLatitudeChart(TGraphicType type);
// The points of a chart line in chart pixels, read through the chart's transformation.
TChartDriftInput ChartDriftInput(const TClassGraphicTransformation& t, QPointF p1, QPointF p2);
// The date of the first point; 0 on longitude-latitude charts.
double FirstPointJulianDate(const TClassGraphicTransformation& t, QPointF p1);
// Longitude l in system c at jd0 taken to systems I..III through the central meridians.
std::array<double, 3> LongitudeInAllSystems(int body, double jd0, double l, int c);

TChartDriftResult ComputeChartDrift(const TChartDriftInput& in);
// The result as the window's single drift: a longitude drift with the
// feature's latitude, or a latitude drift; a slope is never stored.
void FillSingleDrift(const TChartDriftInput& in, const TChartDriftResult& r, const QString& objectCode,
                     const QString& regionCode, double latitude, TClassClipboardDriftData& drift);
QStringList ChartDriftLines(const TClassConfig& config, const TChartDriftInput& in, const TChartDriftResult& r);

// original referred to jd0: longitude and latitude move along their drifts,
// and their errors grow by the days moved times the drift errors. moved gets
// the new reference values with those grown errors.
struct TMovedDrift {
  double longitude = 0, longitudeError = 0, latitude = 0, latitudeError = 0;
};
TMovedDrift MoveSingleDrift(const TClassClipboardDriftData& original, double jd0, TClassClipboardDriftData& moved);
QStringList SingleDriftLines(const TClassConfig& config, const TClassClipboardDriftData& moved, const TMovedDrift& m,
                             double jd0);

// The drift handed to the chart window: degrees per day x 100000, to the
// nearest integer, halves to the even one.
int DriftMessageValue(double driftDegPerDay);
