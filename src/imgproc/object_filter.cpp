/*
 * Builds the matched-filter kernels from a feature's size, angles and edge width. Create copies
 * the parameters, lets one of three builders set the extents and fill in raw weights, mostly
 * between 1 inside the object and -1 around it, and then has Normalise scale them. The builders
 * must set vnf before that, as it fixes the weight of the negative part. An extent that does not
 * fit stops the build before any weight is written.
 */
#include "imgproc/object_filter.h"

#include "imgproc/write_out.h"
#include "numerics/angle_constants.h"
#include "numerics/angles.h"

#include <algorithm>
#include <cmath>

namespace {

int Round(double v) { return int(std::nearbyint(v)); }

// An extent that fits the kernel; false for one beyond -60..60 or not finite.
bool Extent(double v, int& out) {
  // The finite check must come before the conversion to int, which is undefined for infinities and
  // NaN. With UG = 2, the largest p1 that fits an elliptic kernel is 30.
  if (!std::isfinite(v) || std::fabs(v) > FilterT::kHalf + 0.5) return false;
  out = Round(v);
  return std::abs(out) <= FilterT::kHalf;
}

// The soft edge from 1 to -1 across [inner, outer]; 0 when it has no width.
double Ramp(double numerator, double width) { return width > 0 ? numerator / width : 0.0; }

}  // namespace

std::unique_ptr<FilterT> FilterT::Create(const FilterparameterT& FilterParam, double Aspekt, TWriteOutBase* output,
                                         const TDialogEnvironment* config) {
  std::unique_ptr<FilterT> filter(new FilterT());
  filter->mParameter = FilterParam;
  bool built = false;
  switch (FilterParam.FilterTyp) {
    case _SPTNF:
    case _OVALF:
    case _RINGF: built = filter->BuildElliptic(Aspekt); break;
    case _PROJF: built = filter->BuildProjection(Aspekt); break;
    case _BARF:
    case _BARNF: built = filter->BuildBar(Aspekt); break;
  }
  if (!built) {
    WriteOrbelError(output, config, _OrbelFilterTooLarge);
    return nullptr;
  }
  filter->Normalise();
  return filter;
}

bool FilterT::BuildElliptic(double Aspekt) {
  const FilterparameterT& p = mParameter;
  vnf = 4;
  GleicheVolumen = false;
  const double e = p.p2 * Aspekt, f = p.p1 * p.UG, h = e * p.UG * Aspekt;
  const double v = p.p1 != 0 ? e / p.p1 : 0.0;
  if (!Extent(f + 0.5, xmax) || !Extent(h + 0.5, ymax)) return false;
  xmin = -xmax;
  ymin = -ymax;
  for (int j = ymin; j <= ymax; ++j) {
    // Stretches rows so that the ellipse becomes a circle of radius p1. For a zero axis, rows
    // other than 0 become infinitely far and get weight 0.
    const double jv = v > 0 ? j / v : (j == 0 ? 0.0 : HUGE_VAL);
    for (int i = xmin; i <= xmax; ++i) {
      // With p1 = 10, PB = 3 and UG = 2, the weight is 1 below 7, falls through 0 at 10 to -1 at
      // 13 and is 0 beyond 20. _SPTNF weighs the surroundings level with the object three times as
      // much.
      const double m = std::sqrt(double(i) * i + jv * jv);
      double value;
      if (m > f)
        value = 0;
      else if (m < p.p1 - p.PB)
        value = 1;
      else if (m > p.p1 + p.PB)
        value = (p.FilterTyp == _SPTNF && std::abs(j) < e) ? -3 : -1;
      else
        value = Ramp(p.p1 - m, p.PB);
      if (p.FilterTyp == _RINGF && m < p.p3) value = 0;
      At(i, j) = float(value);
    }
  }
  return true;
}

bool FilterT::BuildProjection(double Aspekt) {
  FilterparameterT& p = mParameter;
  vnf = 1;
  GleicheVolumen = true;
  // p refers to mParameter itself, so Parameter() returns the replaced angle.
  if (89 - p.p4 < p.p1) p.p1 = 40;
  if (p.p1 < 0) p.p1 = 0;
  const double g = p.p1, hAngle = p.p1 + p.p4;
  // The shape is two strips joined at row 0: for p3 = 20 the lower one is 13 long and the upper 7,
  // while at angle 0 the upper part takes the whole length.
  const double l = g == 0 ? 0.0 : 0.65 * p.p3, d = p.p3 - l;
  const double sa = std::sin(g * kDeg), ca = std::cos(g * kDeg), sb = std::sin(hAngle * kDeg),
               cb = std::cos(hAngle * kDeg);
  const double dth = d / TanSafe(hAngle * kDeg);
  int lowY = 0, auf = 0;
  bool ok = g == 0 ? Extent(dth + 0.5, xmax) && Extent(0.5 * p.p2 * p.UG, lowY)
                   : Extent(l / TanSafe(g * kDeg) + 0.5, xmax) && Extent(l * Aspekt + 0.5, lowY);
  ok = ok && Extent(dth + 0.39 * p.p3 + 0.5, xmin) && Extent(d * Aspekt + 0.5, ymax) && Extent(dth + 0.5, auf);
  if (!ok) return false;
  ymin = -lowY;
  xmin = -xmin;
  x_auf = -auf;
  y_auf = ymax;
  // u widens the upper strip so that both meet without a step: for t = 4 and sines of 0.5 and 0.8,
  // u is 6.4 and both edges cross row 0 at i = 8.
  const double t = 0.5 * p.p2, u = sa == 0 ? t : t * sb / sa;
  for (int j = ymin; j <= ymax; ++j) {
    const double z = j / Aspekt;
    for (int i = xmin; i <= xmax; ++i) {
      const double a = std::fabs(i * sb + z * cb), b = std::fabs(i * sa + z * ca);
      double value;
      if ((j <= 0 && g > 0) || (i >= 1 && g == 0)) {
        value = b > t * p.UG ? 0 : b < t - p.PB ? 1 : b > t + p.PB ? -1 : Ramp(t - b, p.PB);
      } else {
        value = a > u * p.UG ? 0 : a < t - p.PB ? 1 : a > u + p.PB ? -1 : Ramp(2 * ((u + t) / 2 - a), u + 2 * p.PB - t);
      }
      // Softens the corner left of the upper end: with ymax = 20 and PB = 3, row 20 gets 1, row 17
      // gets 0 and row 14 gets -1.
      if (i - j <= x_auf - ymax && p.PB > 0 && j >= ymax - p.PB * p.UG) {
        value = j < ymax - 2 * p.PB ? -1 : (j - ymax + p.PB) / p.PB;
      }
      At(i, j) = float(value);
    }
  }
  return true;
}

bool FilterT::BuildBar(double Aspekt) {
  const FilterparameterT& p = mParameter;
  vnf = 1;
  GleicheVolumen = true;
  const double e = p.p1, f = p.p2, pb = p.PB;
  if (!Extent(e * p.UG, xmax) || !Extent(f * p.UG, ymax)) return false;
  xmin = -xmax;
  ymin = -ymax;
  const double sn = std::sin(p.p3 * kDeg), cs = std::cos(p.p3 * kDeg);
  for (int j = ymin; j <= ymax; ++j) {
    const double z = j / Aspekt;
    for (int i = xmin; i <= xmax; ++i) {
      const double c = i * sn + z * cs, s = i * cs - z * sn;
      double value = p.FilterTyp == _BARF ? -1.0 : (c < -f ? -0.5 : c > f ? -1.0 : -2.0);
      if (pb > 0 && std::fabs(s) <= e + pb && std::fabs(c) <= f + pb) {
        // Each soft-edge point takes its ramp from the side it lies further towards, s here and c
        // below. For e = 10 and pb = 2 the ramp is 1 at 8, 0 at 10 and -1 at 12.
        if ((s + c <= f - e && s - c <= f - e) || (s + c >= e - f && s - c >= e - f)) {
          value = 1 - (std::fabs(s) - (e - pb)) / pb;
        }
        if ((s - c <= e - f && s + c >= f - e) || (s - c >= f - e && s + c <= e - f)) {
          value = 1 - (std::fabs(c) - (f - pb)) / pb;
        }
        if (p.FilterTyp == _BARNF && value < 0 && c < 0) value /= 2;
      }
      if (std::fabs(s) <= e - pb && std::fabs(c) <= f - pb) value = 1;
      At(i, j) = float(value);
    }
  }
  return true;
}

// Scales the positive weights to a sum of 1 and the negative ones to -vnf, so kernel size does not
// change the response level. Neither division can meet a zero sum, since it happens only for a
// weight of that sign.
void FilterT::Normalise() {
  double positive = 0, negative = 0;
  for (int j = ymin; j <= ymax; ++j) {
    for (int i = xmin; i <= xmax; ++i) {
      const float v = At(i, j);
      if (v > 0)
        positive += v;
      else
        negative -= v;
    }
  }
  for (int j = ymin; j <= ymax; ++j) {
    for (int i = xmin; i <= xmax; ++i) {
      float& v = At(i, j);
      if (v > 0)
        v = float(v / positive);
      else if (v < 0)
        v = float(v / negative * vnf);
    }
  }
}
