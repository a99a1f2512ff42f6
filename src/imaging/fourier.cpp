/*
 * Keeps a contour as points, computes its signed area and describes it by elliptic Fourier
 * descriptors, from which single contour points can be rebuilt. BerechneFourierDescriptoren
 * integrates x and y over the arc length, joins both into two complex coefficients per harmonic
 * and turns these to a normalised start point and orientation. BerechneOrtskoordinaten reads the
 * descriptors and FD_ values this leaves behind, so it fails until that call has succeeded.
 */
#include "imaging/fourier.h"

#include "numerics/angle_constants.h"
#include "numerics/angles.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

struct Integrals {
  double mean = 0;
  std::vector<double> A, B;
};

// Mean and the sine/cosine integrals of one coordinate along the contour,
// which is piecewise linear in the arc length t.
Integrals IntegrateCoordinate(const std::vector<double>& u, const std::vector<double>& t, int32_t harmonics) {
  const size_t n = u.size();
  const double T = t[n - 1];
  Integrals in;
  in.A.assign(size_t(harmonics) + 1, 0);
  in.B.assign(size_t(harmonics) + 1, 0);
  // Trapezoid rule: a step adds twice its area, hence the division by 2 T below.
  for (size_t k = 0; k + 1 < n; ++k) in.mean += (u[k] + u[k + 1]) * (t[k + 1] - t[k]);
  in.mean /= 2 * T;
  for (int32_t j = 1; j <= harmonics; ++j) {
    const double w = kTwoPi * j / T;
    double A = 0, B = 0;
    for (size_t k = 0; k + 1 < n; ++k) {
      const double dt = t[k + 1] - t[k];
      // A step of length 0 arises when the first two points coincide; slope 0 avoids 0 / 0 and the
      // step then adds nothing.
      const double s = dt != 0 ? (u[k + 1] - u[k]) / dt : 0;
      const double s0 = std::sin(w * t[k]), s1 = std::sin(w * t[k + 1]);
      const double c0 = std::cos(w * t[k]), c1 = std::cos(w * t[k + 1]);
      // Integration by parts of u cos(w t), below of u sin(w t), over one linear step; apart from
      // rounding it is exact for steps of any length.
      A += (u[k + 1] * s1 - u[k] * s0) / w + (c1 - c0) * s / (w * w);
      B += (u[k] * c0 - u[k + 1] * c1) / w + (s1 - s0) * s / (w * w);
    }
    in.A[size_t(j)] = A;
    in.B[size_t(j)] = B;
  }
  return in;
}

// Rotates the harmonic j by the start-point shift j E and the rotation F.
FourierDescriptorT Rotated(double rp, double ip, double rn, double in, int32_t j, double E, double F) {
  // In complex terms c+ is multiplied by exp(i(F - jE)) and c- by exp(i(F + jE)); c+ ends up in
  // reN, imN and c- in reP, imP.
  const double cj = std::cos(j * E), sj = std::sin(j * E), cF = std::cos(F), sF = std::sin(F);
  FourierDescriptorT d;
  // c+ (rp, ip) and c- (rn, in) as computed from the integrals.
  const double p1 = rp * cj + ip * sj, p2 = rp * sj - ip * cj;
  const double n1 = rn * cj - in * sj, n2 = rn * sj + in * cj;
  d.reN = p1 * cF + p2 * sF;
  d.imN = p1 * sF - p2 * cF;
  d.reP = n1 * cF - n2 * sF;
  d.imP = n1 * sF + n2 * cF;
  return d;
}

}  // namespace

bool FourierT::AddPointToList(double x, double y) {
  try {
    mAdded.push_back(FourierPointT{x, y});
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

std::vector<FourierPointT> FourierT::GetPunktListe() const { return {mAdded.rbegin(), mAdded.rend()}; }

double FourierT::GetUmrandungsFlaeche() const {
  if (mAdded.empty()) return -1;
  const auto list = GetPunktListe();
  double sum = 0;
  // The list (0,0), (1,0), (1,1), (0,1) sums to 0 + 1 + 1, area 1; in reverse order it gives -1.
  for (size_t i = 0; i + 1 < list.size(); ++i) sum += list[i + 1].y * list[i].x - list[i].y * list[i + 1].x;
  return sum / 2;
}

bool FourierT::BerechneFourierDescriptoren(int32_t Anzahl, uint8_t FInvarianz) {
  const int32_t count = GetAnzahlPunkte();
  if (count == 0 || !mDescriptors.empty() || count < 2 || count > kMaxPoints || Anzahl < 1 || Anzahl > kMaxDescriptors)
    return false;
  const auto list = GetPunktListe();
  std::vector<double> x, y;
  for (size_t k = 0; k < list.size(); ++k) {
    const bool last = k + 1 == list.size();
    // A run of equal points keeps its last one, and the first list point stays too: a a a b b
    // becomes a a b. Testing last first keeps list[k + 1] in range.
    if (k == 0 || last || list[k].x != list[k + 1].x || list[k].y != list[k + 1].y) {
      x.push_back(list[k].x);
      y.push_back(list[k].y);
    }
  }
  if (x.size() < 2) return false;
  std::vector<double> t(x.size(), 0);
  for (size_t k = 1; k < x.size(); ++k) t[k] = t[k - 1] + std::hypot(x[k] - x[k - 1], y[k] - y[k - 1]);
  const double T = t.back();
  if (!(T > 0)) return false;  // all points in one place: no contour to describe
  FD_L = T;
  const Integrals ix = IntegrateCoordinate(x, t, Anzahl), iy = IntegrateCoordinate(y, t, Anzahl);
  FD_xs = (FInvarianz & 4) ? 0 : ix.mean;
  FD_ys = (FInvarianz & 4) ? 0 : iy.mean;
  std::vector<double> rp(size_t(Anzahl) + 1), ip(rp.size()), rn(rp.size()), in(rp.size());
  for (size_t j = 1; j <= size_t(Anzahl); ++j) {
    rp[j] = (ix.A[j] + iy.B[j]) / T;
    ip[j] = (iy.A[j] - ix.B[j]) / T;
    rn[j] = (ix.A[j] - iy.B[j]) / T;
    in[j] = (ix.B[j] + iy.A[j]) / T;
  }
  const double alpha = ArcTan2Pos(ip[1], rp[1]), beta = ArcTan2Pos(in[1], rn[1]);
  // Both parts of harmonic 1 get phase 0: alpha - E + F = 0 and beta + E + F = 0.
  double E = (alpha - beta) / 2, F = -(alpha + beta) / 2;
  // The sign of harmonic 2 fixes the start point; with one harmonic there is
  // nothing to test.
  for (int turn = 0; turn < 2 && Anzahl >= 2; ++turn) {
    if (Rotated(rp[2], ip[2], rn[2], in[2], 2, E, F).reN >= 0) break;
    // Half a turn in both angles leaves harmonic 1 as it is but flips the sign of harmonic 2.
    E += kTwoPi / 2;
    F += kTwoPi / 2;
  }
  mDescriptors.resize(size_t(Anzahl));
  for (int32_t j = 1; j <= Anzahl; ++j)
    mDescriptors[size_t(j - 1)] = Rotated(rp[size_t(j)], ip[size_t(j)], rn[size_t(j)], in[size_t(j)], j, E, F);
  FD_phi = (FInvarianz & 2) ? 0 : Mod360(F * 360 / kTwoPi);
  if (FInvarianz & 1) {
    const auto& d1 = mDescriptors[0];
    // The longer part of harmonic 1 gets length 1; FD_L and the means are not scaled.
    const double scale = std::max(std::hypot(d1.reN, d1.imN), std::hypot(d1.reP, d1.imP));
    if (scale > 0)
      for (auto& d : mDescriptors) {
        d.reP /= scale;
        d.imP /= scale;
        d.reN /= scale;
        d.imN /= scale;
      }
  }
  return true;
}

bool FourierT::BerechneOrtskoordinaten(FourierPointT& point, double la) const {
  if (mDescriptors.empty() || mDescriptors.size() > size_t(kMaxDescriptors) || !(FD_L > 0)) return false;
  double x = 0, y = 0;
  for (size_t i = 0; i < mDescriptors.size(); ++i) {
    const auto& d = mDescriptors[i];
    const double th = kTwoPi * double(i + 1) * la / FD_L, c = std::cos(th), s = std::sin(th);
    x += (d.reN * c - d.imN * s) + (d.reP * c + d.imP * s);
    y += (d.reN * s + d.imN * c) + (-d.reP * s + d.imP * c);
  }
  // Undoes the rotation F; with bit 1 set FD_phi is 0 and the point stays in the normalised
  // orientation.
  const double phi = FD_phi * kTwoPi / 360, cp = std::cos(phi), sp = std::sin(phi);
  point.x = x * cp + y * sp + FD_xs;
  point.y = -x * sp + y * cp + FD_ys;
  return true;
}
