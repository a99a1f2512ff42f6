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

// value[i] := profile[i] less the straight line fitted by least squares to
// the samples present within the half width on either side, taken at sample
// i; present[i] := 1 for a present sample, else 0. At an end of the profile
// or beside a gap the line is fitted to what the window holds, so a
// brightness that falls steadily towards an end leaves no ramp there.
void TakeOutTrend(const int32_t* profile, int N, std::vector<double>& value, std::vector<float>& present);
