#pragma once
// What explains a position chart: the place of an auxiliary drift line at a
// date and the texts of drifts and dates shared by the legend, the
// rotation-system line and the auxiliary-lines window. The renderer's
// drawing steps of titles, legend, limits, axis titles, copyright and
// auxiliary lines are in chart_texts.cpp.

#include "base/planet.h"

#include <QString>

class TClassConfig;
class TClassGraHelpLinesListElement;
class TClassObjectPositionModification;

// The longitude of an auxiliary line at a Julian date in the modified system
// of modData, for the body: the line keeps its distance from the central
// meridian of its own system at its JD0 and drifts from there; the result is
// not reduced to a range.
double getLongFromJD(const TClassGraHelpLinesListElement& line, double jd,
                     const TClassObjectPositionModification& modData, TPlanet forPlanet);

// "+0.5000°/day", or per 30 days "+15.000°/30 days" with the body's drift unit.
QString ChartDriftText(const TClassConfig& config, TPlanet planet, double degPerDay);
