#pragma once
// The Earth's orientation and motion as the ephemeris engine applies them to
// geometric positions: mean obliquity (Laskar), nutation (IAU 1980, the 63
// largest terms), annual aberration, precession of equatorial (IAU 1976) and
// ecliptic coordinates, and the Moon's mean arguments.
// Angles in radians; T in Julian centuries since J2000.

double MeanObliquity(double t);
// Nutation in longitude (dpsi) and in obliquity (deps), radians.
void NutationIAU1980(double t, double& dpsi, double& deps);
// Corrects alpha and delta for annual aberration; mode 2 includes the terms of
// the Earth's orbital eccentricity, any other mode leaves them out. Divides by
// cos delta: not for declinations at the poles.
void AnnualAberration(double t, double obliquity, int mode, double& alpha, double& delta);
// Carries right ascension and declination of epoch jd0 to epoch jd; alpha
// comes out in 0..2 pi.
void PrecessEquatorial(double jd0, double jd, double& alpha, double& delta);
// Carries ecliptic longitude and latitude of epoch jd0 to epoch jd; lambda is
// not reduced to a full circle (callers reduce it).
void PrecessEcliptic(double jd0, double jd, double& lambda, double& beta);

// c0 + c1 x + c2 x^2 + c3 x^3 + c4 x^4
double EvalPolynomial4(double c0, double c1, double c2, double c3, double c4, double x);
// The Moon's mean arguments (each reduced to 0..2 pi) and the eccentricity
// factor e of the Earth's orbit in the lunar terms.
void MoonFundamentalArguments(double t, double& omega, double& d, double& m, double& mMoon, double& f, double& e);
// s[k-1] = sin(k x), c[k-1] = cos(k x) for k = 1..n; with n < 2 only the
// first element of each is filled (so both need room for max(n, 1) values).
void SinCosMultiples(double x, int n, double* s, double* c);
// c0 + x (c1 + x (c2 + x c3))
double EvalCubic(double c0, double c1, double c2, double c3, double x);
// The Sun's geometric true longitude (radians, not reduced) and the
// eccentricity of the Earth's orbit.
void SunTrueLongitude(double t, double& trueLongitude, double& eccentricity);
