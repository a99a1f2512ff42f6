#pragma once
// Everything computed specifically for the Moon: its geocentric position (the
// truncated lunar theory with 60 + 60 periodic terms), its physical ephemeris
// (librations, the Sun's selenographic position, position angles of the axis
// and of the bright limb, with the observer's topocentric corrections), the
// direction of its rotation axis, and the times of the lunar phases.
//
// Angles in radians unless named Deg; T in Julian centuries of dynamical time
// (TT) from J2000.0. Stateless; safe on any thread.

struct TMoonPhysicalEphemeris {
  double LibrationLongitude = 0.0;         // l: optical + physical + topocentric
  double LibrationLatitude = 0.0;          // b
  double SunSelenographicLongitude = 0.0;  // l0
  double SunSelenographicLatitude = 0.0;   // b0
  double AxisPositionAngle = 0.0;          // P (topocentric)
  double BrightLimbPositionAngle = 0.0;    // chi, 0..2 pi
};

// lambda in 0..2 pi, beta in -pi..pi, distance in AU; mean ecliptic and equinox
// of the date, without nutation.
void MoonGeocentricPosition(double t, double& lambda, double& beta, double& distanceAU);

// Physical librations rho, sigma, tau for the Moon's mean arguments.
void MoonPhysicalLibrations(double t, double omega, double d, double mMoon, double m, double f, double e, double& rho,
                            double& sigma, double& tau);

// latitude: the observer's geographic latitude; siderealTime: local apparent
// sidereal time; lambdaH, betaH: the Moon's heliocentric ecliptic position;
// lambda, beta, distanceAU: its geocentric position; eps0 the mean obliquity,
// dpsi and deps the nutation; alphaSun, deltaSun the Sun's and alpha, delta the
// Moon's right ascension and declination as the observer sees them (for the
// bright limb; the axis angle starts from the geocentric place).
void MoonPhysicalEphemeris(double t, double latitude, double siderealTime, double lambdaH, double betaH, double lambda,
                           double beta, double distanceAU, double eps0, double dpsi, double deps, double alphaSun,
                           double deltaSun, double alpha, double delta, TMoonPhysicalEphemeris& result);

// Right ascension and declination of the Moon's north pole in degrees
// (equator and equinox J2000.0); days = JDE - 2451545.0.
void MoonPoleDirection(double days, double t, double& alpha0Deg, double& delta0Deg);

// Row 0: JDE of the mean phase (days); rows 1..4: M, M', F, Omega (degrees);
// for k lunations and T = k / 1236.85. 0 for a row outside 0..4.
double LunarPhasePolynomial(int row, double k, double t);

// Julian date (UT) of phase 0 new moon, 1 first quarter, 2 full moon, 3 last
// quarter of lunation k (0 = the new moon of January 2000).
double LunarPhaseJD(int k, int phase);

// The lunation that contains jd: age of the Moon (days) and the Julian dates
// (UT) of its new moon, first quarter, full moon and last quarter.
void LunarPhasesAround(double jd, double& ageDays, double& newMoon, double& firstQuarter, double& fullMoon,
                       double& lastQuarter);
