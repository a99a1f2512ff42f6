#pragma once
// Heliocentric positions of the Earth and the planets (VSOP87 version D,
// truncated), of Pluto (its 43-term series), and the dispatch by body that the
// ephemeris engine uses, which also hands out the Moon's geocentric position.
//
// T is in Julian centuries of dynamical time (TT) from J2000.0. Outputs: ecliptic
// longitude and latitude in radians and distance in AU, referred to the mean
// ecliptic and equinox of the date. No nutation, aberration or light time.
// Stateless; safe on any thread.

#include "base/planet.h"

#include <array>
#include <cstdint>

struct TVsop87Table;

// Terms of one body whose cosines are taken in one pass; the largest table
// (Saturn) has 632.
constexpr int32_t kMaxVectorTerms = 1024;

// One VSOP87 body: L in 0..2 pi, B and R as summed.
void Vsop87HeliocentricLBR(const TVsop87Table& table, double t, double& l, double& b, double& r);

void EarthHeliocentricLBR(double t, double& l, double& b, double& r);
void MercuryHeliocentricLBR(double t, double& l, double& b, double& r);
void VenusHeliocentricLBR(double t, double& l, double& b, double& r);
void MarsHeliocentricLBR(double t, double& l, double& b, double& r);
void JupiterHeliocentricLBR(double t, double& l, double& b, double& r);
void SaturnHeliocentricLBR(double t, double& l, double& b, double& r);
void UranusHeliocentricLBR(double t, double& l, double& b, double& r);
void NeptuneHeliocentricLBR(double t, double& l, double& b, double& r);

// Pluto, precessed from J2000.0 to the date; l is not reduced after the
// precession (about -3.23 .. 3.05 rad).
void PlutoHeliocentricLBR(double t, double& l, double& b, double& r);

// _Sun: the Earth's heliocentric position (the caller turns it into the Sun's
// geocentric one); _Moon: the Moon's geocentric position; the planets and Pluto:
// heliocentric. Any other value leaves the outputs unchanged.
void TheoryPosition(int planet, double t, double& l, double& b, double& r);

// Positions of one body at several nearby times, as TheoryPosition gives them.
// A VSOP87 body keeps the sine and cosine of every term from its first time
// and turns them to later times by the addition theorem while no term's phase
// moves by more than kVectorTrigMaxShift (some days for the outer planets);
// otherwise, and for the Moon and Pluto, each time is computed anew. Holds its
// terms in place (16 KB): meant for the stack of one computation.
class TTheoryPositionSeries {
 public:
  explicit TTheoryPositionSeries(int planet);
  void At(double t, double& l, double& b, double& r);

 private:
  int mPlanet;
  const TVsop87Table* mTable;
  bool mKept = false;
  double mTau0 = 0;
  std::array<double, kMaxVectorTerms> mSin, mCos;
};
