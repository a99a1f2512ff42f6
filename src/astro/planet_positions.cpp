#include "astro/planet_positions.h"

#include "astro/generated/pluto_tables.h"
#include "astro/generated/vsop87d_tables.h"
#include "astro/lunar_theory.h"
#include "numerics/reductions.h"

#include <cmath>

namespace {

constexpr double kTwoPi = 2.0 * M_PI;
constexpr double kDegToRad = M_PI / 180.0;

// Sum over powers 0..5 of tau^k times the series of power k of one coordinate.
double SumCoordinate(const TVsop87Table& table, int coordinate, double tau) {
  double sum = 0.0;
  double tauPower = 1.0;
  for (int k = 0; k < 6; ++k) {
    const int index = coordinate * 6 + k;
    const TVsop87Term* term = table.terms + table.first[index];
    const TVsop87Term* end = term + table.count[index];
    double series = 0.0;
    for (; term != end; ++term) series += term->A * std::cos(term->B + term->C * tau);
    sum += tauPower * series;
    tauPower *= tau;
  }
  return sum;
}

double ReduceTwoPi(double x) {
  double r = x - kTwoPi * std::trunc(x / kTwoPi);
  if (r < 0) r += kTwoPi;
  return r;
}

}  // namespace

void Vsop87HeliocentricLBR(const TVsop87Table& table, double t, double& l, double& b, double& r) {
  const double tau = t / 10.0;
  l = ReduceTwoPi(SumCoordinate(table, 0, tau));
  b = SumCoordinate(table, 1, tau);
  r = SumCoordinate(table, 2, tau);
}

void EarthHeliocentricLBR(double t, double& l, double& b, double& r) { Vsop87HeliocentricLBR(kVsop87D_Earth, t, l, b, r); }
void MercuryHeliocentricLBR(double t, double& l, double& b, double& r) {
  Vsop87HeliocentricLBR(kVsop87D_Mercury, t, l, b, r);
}
void VenusHeliocentricLBR(double t, double& l, double& b, double& r) { Vsop87HeliocentricLBR(kVsop87D_Venus, t, l, b, r); }
void MarsHeliocentricLBR(double t, double& l, double& b, double& r) { Vsop87HeliocentricLBR(kVsop87D_Mars, t, l, b, r); }
void JupiterHeliocentricLBR(double t, double& l, double& b, double& r) {
  Vsop87HeliocentricLBR(kVsop87D_Jupiter, t, l, b, r);
}
void SaturnHeliocentricLBR(double t, double& l, double& b, double& r) {
  Vsop87HeliocentricLBR(kVsop87D_Saturn, t, l, b, r);
}
void UranusHeliocentricLBR(double t, double& l, double& b, double& r) {
  Vsop87HeliocentricLBR(kVsop87D_Uranus, t, l, b, r);
}
void NeptuneHeliocentricLBR(double t, double& l, double& b, double& r) {
  Vsop87HeliocentricLBR(kVsop87D_Neptune, t, l, b, r);
}

void PlutoHeliocentricLBR(double t, double& l, double& b, double& r) {
  const double j = (34.35 + 3034.9057 * t) * kDegToRad;
  const double s = (50.08 + 1222.1138 * t) * kDegToRad;
  const double p = (238.96 + 144.96 * t) * kDegToRad;
  double sinJ[3], cosJ[3], sinS[2], cosS[2], sinP[6], cosP[6];
  SinCosMultiples(j, 3, sinJ, cosJ);
  SinCosMultiples(s, 2, sinS, cosS);
  SinCosMultiples(p, 6, sinP, cosP);
  const double* sines[3] = {sinJ, sinS, sinP};
  const double* cosines[3] = {cosJ, cosS, cosP};

  double sumL = 0.0, sumB = 0.0, sumR = 0.0;
  for (int row = 0; row < kPlutoTermCount; ++row) {
    // sin and cos of i J + j S + k P by the addition theorem, multipliers in that order.
    double sa = 0.0, ca = 1.0;
    for (int a = 0; a < 3; ++a) {
      const int m = kPlutoArguments[row][a];
      if (m == 0) continue;
      const int n = m < 0 ? -m : m;
      const double sm = m < 0 ? -sines[a][n - 1] : sines[a][n - 1];
      const double cm = cosines[a][n - 1];
      const double s2 = sa * cm + ca * sm;
      ca = ca * cm - sa * sm;
      sa = s2;
    }
    const double* c = kPlutoCoefficients[row];
    sumL += c[0] * sa + c[1] * ca;
    sumB += c[2] * sa + c[3] * ca;
    sumR += c[4] * sa + c[5] * ca;
  }
  l = ReduceTwoPi((238.956785 + 144.96 * t + sumL * 1e-6) * kDegToRad);
  b = (-3.908202 + sumB * 1e-6) * kDegToRad;
  r = 40.7247248 + sumR * 1e-7;
  PrecessEcliptic(2451545.0, 2451545.0 + 36525.0 * t, l, b);
}

void TheoryPosition(int planet, double t, double& l, double& b, double& r) {
  switch (planet) {
    case _Sun: EarthHeliocentricLBR(t, l, b, r); break;
    case _Mercury: MercuryHeliocentricLBR(t, l, b, r); break;
    case _Venus: VenusHeliocentricLBR(t, l, b, r); break;
    case _Moon: MoonGeocentricPosition(t, l, b, r); break;
    case _Mars: MarsHeliocentricLBR(t, l, b, r); break;
    case _Jupiter: JupiterHeliocentricLBR(t, l, b, r); break;
    case _Saturn: SaturnHeliocentricLBR(t, l, b, r); break;
    case _Uranus: UranusHeliocentricLBR(t, l, b, r); break;
    case _Neptune: NeptuneHeliocentricLBR(t, l, b, r); break;
    case _Pluto: PlutoHeliocentricLBR(t, l, b, r); break;
    default: break;
  }
}
