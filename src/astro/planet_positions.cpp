/*
 * Sums periodic series for a body's ecliptic longitude, latitude and distance at one time. For a
 * VSOP87 body the table's terms are first laid out as columns, then the cosines of all terms are
 * taken in one vector pass, and SumLBR weights them with the amplitudes and powers of tau. Pluto
 * has its own path, built from multiples of three angles, and the Moon is handed to the lunar
 * theory. TTheoryPositionSeries keeps the sines and cosines of its first At call, so that call
 * fixes the reference time for all later ones.
 */
#include "astro/planet_positions.h"

#include "astro/generated/pluto_tables.h"
#include "astro/generated/vsop87d_tables.h"
#include "astro/lunar_theory.h"
#include "numerics/angle_constants.h"
#include "numerics/reductions.h"
#include "numerics/vector_trig.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// The terms of one table as columns for the vector loops, padded with zero
// terms to whole blocks of eight.
constexpr int32_t kBlock = 8;
struct TVsopColumns {
  const TVsop87Table* table = nullptr;
  int32_t padded = 0;
  std::vector<double> A, B, C;
  double maxFrequency = 0;
};

TVsopColumns MakeColumns(const TVsop87Table& table) {
  TVsopColumns c;
  c.table = &table;
  // Rounds up to a multiple of eight: 13 terms give (13 + 7) / 8 * 8 = 16. The padding has
  // amplitude zero, so it would add nothing to a sum.
  c.padded = (table.termCount + kBlock - 1) / kBlock * kBlock;
  c.A.assign(c.padded, 0.0);
  c.B.assign(c.padded, 0.0);
  c.C.assign(c.padded, 0.0);
  for (int32_t i = 0; i < table.termCount; ++i) {
    c.A[i] = table.terms[i].A;
    c.B[i] = table.terms[i].B;
    c.C[i] = table.terms[i].C;
    // The largest |C| bounds how far any term's phase moves over a step in tau; At relies on it to
    // decide whether a shift is allowed.
    c.maxFrequency = std::max(c.maxFrequency, std::fabs(c.C[i]));
  }
  return c;
}

// The columns of the tables of this program are made once; another table's are
// kept per thread while it is the last one asked for.
const TVsopColumns& ColumnsOf(const TVsop87Table& table) {
  // Built on the first call, under the language's guard for local statics, and only read
  // afterwards, so all threads share it without a lock.
  static const std::array<TVsopColumns, 8> known = {MakeColumns(kVsop87D_Earth),   MakeColumns(kVsop87D_Mercury),
                                                    MakeColumns(kVsop87D_Venus),   MakeColumns(kVsop87D_Mars),
                                                    MakeColumns(kVsop87D_Jupiter), MakeColumns(kVsop87D_Saturn),
                                                    MakeColumns(kVsop87D_Uranus),  MakeColumns(kVsop87D_Neptune)};
  // Tables are matched by address, not by content: an equal copy of a known table takes the
  // per-thread path below.
  for (const TVsopColumns& c : known)
    if (c.table == &table) return c;
  thread_local TVsopColumns other;
  // A call with a different unknown table on the same thread overwrites this object, so a
  // reference returned earlier must not be used after such a call.
  if (other.table != &table) other = MakeColumns(table);
  return other;
}

// Sum over powers 0..5 of tau^k times the series of power k of one coordinate,
// cos(B + C tau) of term i taken from cosines[i].
double SumCoordinate(const TVsop87Table& table, const double* amplitudes, int coordinate, double tau,
                     const double* cosines) {
  double sum = 0.0;
  double tauPower = 1.0;
  for (int k = 0; k < 6; ++k) {
    // Each coordinate owns six consecutive series, one per power: coordinate 1 with power 2 is
    // entry 8 of first and count.
    const int index = coordinate * 6 + k;
    const int32_t first = table.first[index], end = first + table.count[index];
    sum += tauPower * VectorDot(amplitudes + first, cosines + first, end - first);
    tauPower *= tau;
  }
  return sum;
}

// trunc cuts towards zero, so the remainder keeps the sign of x and a negative one needs one more
// turn: -7 leaves about -0.717 and becomes about 5.566.
double ReduceTwoPi(double x) {
  double r = x - kTwoPi * std::trunc(x / kTwoPi);
  if (r < 0) r += kTwoPi;
  return r;
}

// The cosines must have been taken at this same tau, which also supplies the powers. Only the
// longitude is brought into one turn; latitude and distance stay as summed.
void SumLBR(const TVsopColumns& c, double tau, const double* cosines, double& l, double& b, double& r) {
  l = ReduceTwoPi(SumCoordinate(*c.table, c.A.data(), 0, tau, cosines));
  b = SumCoordinate(*c.table, c.A.data(), 1, tau, cosines);
  r = SumCoordinate(*c.table, c.A.data(), 2, tau, cosines);
}

// The Sun maps to the Earth's table. The null for the Moon, Pluto and unknown values makes
// TTheoryPositionSeries fall back to TheoryPosition.
const TVsop87Table* Vsop87TableOf(int planet) {
  switch (planet) {
    case _Sun: return &kVsop87D_Earth;
    case _Mercury: return &kVsop87D_Mercury;
    case _Venus: return &kVsop87D_Venus;
    case _Mars: return &kVsop87D_Mars;
    case _Jupiter: return &kVsop87D_Jupiter;
    case _Saturn: return &kVsop87D_Saturn;
    case _Uranus: return &kVsop87D_Uranus;
    case _Neptune: return &kVsop87D_Neptune;
    default: return nullptr;
  }
}

}  // namespace

void Vsop87HeliocentricLBR(const TVsop87Table& table, double t, double& l, double& b, double& r) {
  const TVsopColumns& c = ColumnsOf(table);
  // The series count time in Julian millennia while t is in centuries: t = 0.25 becomes 0.025.
  const double tau = t / 10.0;
  double stackCosines[kMaxVectorTerms];
  std::vector<double> heapCosines;  // only for a table beyond the stack buffer
  double* cosines = stackCosines;
  if (c.padded > kMaxVectorTerms) {
    heapCosines.resize(c.padded);
    cosines = heapCosines.data();
  }
  VectorCosLinear(c.B.data(), c.C.data(), tau, cosines, c.padded);
  SumLBR(c, tau, cosines, l, b, r);
}

void EarthHeliocentricLBR(double t, double& l, double& b, double& r) {
  Vsop87HeliocentricLBR(kVsop87D_Earth, t, l, b, r);
}
void MercuryHeliocentricLBR(double t, double& l, double& b, double& r) {
  Vsop87HeliocentricLBR(kVsop87D_Mercury, t, l, b, r);
}
void VenusHeliocentricLBR(double t, double& l, double& b, double& r) {
  Vsop87HeliocentricLBR(kVsop87D_Venus, t, l, b, r);
}
void MarsHeliocentricLBR(double t, double& l, double& b, double& r) {
  Vsop87HeliocentricLBR(kVsop87D_Mars, t, l, b, r);
}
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

// Builds the sines and cosines of the angle multiples once and combines them for each row. A
// multiplier in kPlutoArguments may not exceed 3, 2 and 6 in size for the three angles, since the
// arrays end there.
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
    // Starts from angle 0 and adds one multiple at a time. Multipliers (1, 0, -1) give sin J and
    // cos J, skip S, then add -P by negating only the sine, which ends in the sine and cosine of J
    // - P.
    for (int a = 0; a < 3; ++a) {
      const int m = kPlutoArguments[row][a];
      if (m == 0) continue;
      const int n = m < 0 ? -m : m;
      const double sm = m < 0 ? -sines[a][n - 1] : sines[a][n - 1];
      const double cm = cosines[a][n - 1];
      // The new sine waits in s2 because the cosine's update still needs the old one.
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
  // The series refers to J2000.0, so the angles are turned to the ecliptic of the date, given as a
  // Julian day: t = 0.24 is 2451545 + 8766 = 2460311.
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

TTheoryPositionSeries::TTheoryPositionSeries(int planet) : mPlanet(planet), mTable(Vsop87TableOf(planet)) {
  // mSin and mCos have a fixed size. A table that would overrun them is dropped here, and At then
  // goes through TheoryPosition, whose path can use the heap.
  if (mTable && ColumnsOf(*mTable).padded > kMaxVectorTerms) mTable = nullptr;
}

// Changes the object on the first call for a VSOP87 body, so one instance must not be used by
// several threads at once.
void TTheoryPositionSeries::At(double t, double& l, double& b, double& r) {
  if (!mTable) {
    TheoryPosition(mPlanet, t, l, b, r);
    return;
  }
  const TVsopColumns& c = ColumnsOf(*mTable);
  const double tau = t / 10.0;
  if (!mKept) {
    // mSin and mCos hold nothing defined before this; mKept guards every later read of them.
    VectorSinCosLinear(c.B.data(), c.C.data(), tau, mSin.data(), mCos.data(), c.padded);
    mTau0 = tau;
    mKept = true;
    SumLBR(c, tau, mCos.data(), l, b, r);
    return;
  }
  const double dTau = tau - mTau0;
  // Written as a negated <= so that a NaN also takes the full computation. The kept values stay as
  // they are, so a later time close to the first can still use them.
  if (!(c.maxFrequency * std::fabs(dTau) <= kVectorTrigMaxShift)) {
    Vsop87HeliocentricLBR(*mTable, t, l, b, r);
    return;
  }
  double cosines[kMaxVectorTerms];
  // Each shift starts from the first time and not from the previous call, so rounding errors do
  // not build up along the series.
  VectorCosShifted(mSin.data(), mCos.data(), c.C.data(), dTau, cosines, c.padded);
  SumLBR(c, tau, cosines, l, b, r);
}
