#pragma once
// Geometry helpers for the satellite tests: unit vectors of directions, the
// angle of a vector out of a plane and the pole of an orbit.

#include "astro/sat_series.h"

#include <cmath>
#include <functional>
#include <numbers>

namespace sattest {

constexpr double kDeg = std::numbers::pi / 180.0;

inline TSatVector UnitVector(double lonDeg, double latDeg) {
  return {std::cos(lonDeg * kDeg) * std::cos(latDeg * kDeg), std::sin(lonDeg * kDeg) * std::cos(latDeg * kDeg),
          std::sin(latDeg * kDeg)};
}

// J2000 equatorial direction turned into the ecliptic frame of J2000.
inline TSatVector EquatorialToEclipticJ2000(const TSatVector& v) {
  const double eps = 23.4392911 * kDeg;
  return {v[0], v[1] * std::cos(eps) + v[2] * std::sin(eps), -v[1] * std::sin(eps) + v[2] * std::cos(eps)};
}

inline double Dot(const TSatVector& a, const TSatVector& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline double Length(const TSatVector& a) { return std::sqrt(Dot(a, a)); }
inline TSatVector Cross(const TSatVector& a, const TSatVector& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// Angle (degrees) of v out of the plane whose pole is the unit vector n.
inline double AngleToPlaneDeg(const TSatVector& v, const TSatVector& n) {
  return std::asin(Dot(v, n) / Length(v)) / kDeg;
}

// Angle (degrees) between the orbit's angular momentum, from two positions a
// short time apart, and the unit vector n.
inline double OrbitPoleAngleDeg(const std::function<TSatVector(double)>& position, double t, double dt,
                                const TSatVector& n) {
  const TSatVector h = Cross(position(t), position(t + dt));
  return std::acos(Dot(h, n) / Length(h)) / kDeg;
}

}  // namespace sattest
