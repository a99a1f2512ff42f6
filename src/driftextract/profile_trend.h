#pragma once
// The large-scale brightness trend of an intensity profile along a circle of
// latitude, taken out so that two profiles are compared by their features
// only: the fall-off of a disc towards its limb, which two inputs of the same
// meridians show at the same longitudes, is no feature of the planet.
//
// A profile holds N + 1 samples, entry i at longitude i x 360 / N, the first
// and the last of the same meridian; a sample is present when it lies in
// 0..65535.

#include <cstdint>
#include <vector>

// Half width, in degrees of longitude, of the window over which the trend at
// a sample is taken. Measured on rendered Jupiter pairs under Minnaert and
// Lommel-Seeliger darkening, maps and images, with and without the map
// window's limb corrections: at 20 degrees what the line leaves of the
// fall-off in limb-corrected maps, alike in both, pulls a few latitudes
// towards no drift; narrower windows take away ever more of the features
// themselves (10 degrees: a third to a half fewer drifts).
constexpr double kTrendHalfWidthDeg = 15.0;

// Half width of the wider trend behind the second contrast test of the
// comparison (profile_match.h), and how far from a profile's ends and gaps
// its samples must lie to count there. Measured on the same pairs: what a
// line over 40 degrees leaves of a disc's fall-off is small away from the
// limb, while features of 10 to 40 degrees on flat discs keep their span;
// within 40 degrees of an end, limb-corrected and planarised maps still rise
// towards the limb, and with 30 degrees (of either) such rises let a few
// latitudes through whose features are too faint to outweigh what is left of
// the rise, which pulls their drifts towards none.
constexpr double kWideTrendHalfWidthDeg = 40.0;

// Half width of the running median behind the third contrast test. Features
// of 10 to 40 degrees on flat discs keep their span less a median over 20
// degrees either side also within 40 degrees of an end, while the fall-off of
// a disc and the rise of a limb-corrected map towards the ends leave nothing.
constexpr double kMedianHalfWidthDeg = 20.0;

// value[i] := profile[i] less the straight line fitted by least squares to
// the samples present within the half width on either side, taken at sample
// i; present[i] := 1 for a present sample, else 0. At an end of the profile
// or beside a gap the line is fitted to what the window holds, so a
// brightness that falls steadily towards an end leaves no ramp there.
void TakeOutTrend(const int32_t* profile, int N, std::vector<double>& value, std::vector<float>& present,
                  double halfWidthDeg = kTrendHalfWidthDeg);

// present[i] := 0 for every sample within halfWidthDeg of longitude of a
// missing sample (along the circle); samples farther from any are kept as
// they were. A profile without a missing sample keeps every one.
void KeepAwayFromEnds(const int32_t* profile, int N, double halfWidthDeg, std::vector<float>& present);

// value[i] := profile[i] less the median of the samples from i - h to i + h,
// all present; h is the half width in samples where the profile runs on that
// far on both sides, else the distance to its nearer end or gap, so that the
// window shrinks symmetrically there and a brightness that only falls or
// only rises leaves nothing. present[i] := 1 for a present sample, else 0.
void TakeOutRunningMedian(const int32_t* profile, int N, std::vector<double>& value, std::vector<float>& present,
                          double halfWidthDeg = kMedianHalfWidthDeg);
