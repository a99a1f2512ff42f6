#pragma once
// The frame of a position chart: the step tables of the three axis
// quantities, the choice of labelled and short ticks from an axis span, the
// calendar rules of the date axis and grid, and the sample labels by which
// the layout measures the space of the scales. The renderer's ComputeLayout,
// DrawGrid and DrawScales (chart_layout.cpp) are built on these.

#include <QString>
#include <QStringList>

#include <functional>

// A step index for the labelled (major) and the short (minor) ticks.
struct TChartSteps {
  int mMajor = 0;
  int mMinor = 0;
};

TChartSteps TimeSteps(double spanDays);
TChartSteps LongitudeSteps(double spanDeg);
TChartSteps LatitudeSteps(double spanDeg);

// Degree steps in tenths of a degree by index (clamped to the table).
int LongitudeStepTenths(int index);
int LatitudeStepTenths(int index);

// Whether a day is selected by a time step: 0 every day; 1 day 1 and days
// divisible by 10; 2 the first of a month; 3 the first of a year; 4 the first
// of a year divisible by 10; 5 by 100.
bool IsTimeStepDay(int index, int day, int month, int year);
// The nominal length of a time step in days (1, 1, 28, 365.25, 3652.5, 36525).
double TimeStepDays(int index);

// Calls visit(a, day, month, year) for every 0h UT date a from the first at
// or after from up to to (day, month and year of a + 0.5, Gregorian).
void ForEachDayStart(double from, double to, const std::function<void(double, int, int, int)>& visit);

// The widest label of an axis, as measured by the layout.
QString DateAxisSample(bool asJulianDate, int majorTimeIndex);
QString LongitudeAxisSample(double from, double to, int majorIndex);
QString LatitudeAxisSample(double from, double to, int majorIndex);

class QPainter;

// The lines of a multi-line text (CR LF, CR or LF; a last line break adds no line).
QStringList ChartTextLines(const QString& text);

// Text with its top-left corner at (x, y), in the painter's font and pen.
void DrawTextTopLeft(QPainter& canvas, int x, int y, const QString& text);
// Text turned by 90 degrees to read upwards; (x, y) is the corner that was
// its top-left before turning, so the text covers x .. x + height and
// y - width .. y.
void DrawTextTurned(QPainter& canvas, int x, int y, const QString& text);
