#pragma once
// The circle constants and the degree/radian factors, defined once for the
// whole program. Each is the double nearest its value (kDegToRad is pi / 180
// rounded once, as every caller computed it), so results do not move when a
// file switches to these from a definition of its own.
//
// A file that needs a deliberately shorter value (one an orbit theory or a
// stored format was computed with) keeps its own constant under a name that
// says so, never one of the names below.

#include <numbers>

inline constexpr double kPi = std::numbers::pi;
inline constexpr double kTwoPi = 2 * kPi;
inline constexpr double kHalfPi = kPi / 2;
inline constexpr double kDegToRad = kPi / 180;
inline constexpr double kRadToDeg = 180 / kPi;

// Short names many engines use for the same two factors: an angle in degrees
// times kDeg is in radians, an angle in radians times kRad is in degrees.
inline constexpr double kDeg = kDegToRad;
inline constexpr double kRad = kRadToDeg;
