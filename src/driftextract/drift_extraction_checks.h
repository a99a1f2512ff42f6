#pragma once
// The ranges of the drift-extraction settings, one table for the options
// dialog (which checks every step in order and names the first that fails)
// and for the run (which refuses settings that would make its sampling
// overrun or its loops not end before it touches any file).

#include "base/string_id.h"

class TClassConfigDriftExtraction;

// Steps 1..15 in the order the options dialog checks them: minimum contrast,
// significance, overlap, first and last latitude, their order, latitude
// step, longitude step, the two central-meridian distances, the longitude
// window's two ends (conversion only), interval width and increment, and the
// overlap against the running intervals.
constexpr int kDriftExtractionCheckSteps = 15;

// Whether the settings fail the step. diffJD is the time between the two
// inputs in days (0 when unknown); step 15 applies only with running intervals.
bool DriftExtractionStepFails(int step, const TClassConfigDriftExtraction& settings, double diffJD);
// The message of a step (a pattern with one number for step 15).
TStringID DriftExtractionStepMessage(int step);
// The number step 15 names: 2·W − 2·D·diffJD, D the larger of the body's drift limits.
double RunningIntervalOverlapLimit(const TClassConfigDriftExtraction& settings, double diffJD);

// The first of the checks that keep the run's arrays and loops sound (the
// latitudes, the latitude and longitude steps, the interval width and
// increment) that the settings fail; 0 when they pass.
TStringID FirstRunRefusal(const TClassConfigDriftExtraction& settings);
