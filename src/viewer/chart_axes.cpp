// Chart axes: the pixel of a time, longitude, latitude or drift on a position
// chart or a drift-rate chart, and the value of a pixel. Each conversion
// answers 0 when the chart puts another quantity on that axis.
//
// The pixel-to-value conversions are the exact inverses of the value-to-pixel
// rule on both axes, so a marker's row reads back the marker's value.

#include <algorithm>
#include <cmath>

#include "astro/ephemeris_parameter.h"
#include "numerics/angles.h"
#include "viewer/graphic_transformation.h"

// One axis resolved for one quantity by AxisOf. Both conversion directions read it, so a change in
// how an axis runs belongs in AxisOf and not in either of them. With lo 0 and hi 101, n is 100
// steps.
struct TClassGraphicTransformation::TAxis {
  double lo = 0, hi = 0, n = 0;  // first and last pixel, last - first - 1
  double from = 0, to = 0;
  bool lowSide = true;  // value From lies at the low pixel side
  // When set, fractions count from To instead of From, so with lowSide true it is To that lies at
  // the low pixel.
  bool longitudeOnY = false;
};

namespace {
// Halves to the even neighbour; NaN gives 0. Values far off the canvas are
// held at a bound that leaves room for what drawing adds to a point (marker
// sizes, label offsets, doubled spans) without overflowing an int.
constexpr double kFarOffCanvas = double(1 << 28);

// Rounds in the current floating-point mode, by default half to even: 2.5 gives 2 and 3.5 gives 4.
// The NaN test comes first because converting NaN to an integer is undefined; infinities end at
// the bound.
int32_t RoundPixel(double v) {
  if (std::isnan(v)) return 0;
  return int32_t(std::clamp(std::nearbyint(v), -kFarOffCanvas, kFarOffCanvas));
}

// L0 + D (jd - JD0): where the modified system's zero longitude lies at jd.
double ModifiedZero(const TObjectPositionModificationData& m, double jd) {
  // With longitude 10 at the reference date and a drift of -0.5 degrees per day, the zero lies at
  // 0 after 20 days. The result is not reduced to one turn.
  return m.mModLongNull + m.mModDriftDegPerDay * (jd - m.mModJDNull);
}

// From may be larger than To, but equal ends are refused, since the conversions divide by their
// difference.
bool UsableRange(double from, double to) { return std::isfinite(from) && std::isfinite(to) && to != from; }

// Which quantity a position-chart type puts on x and on y.
char PositionChartQuantity(TGraphicType type, char axis) {
  // Both tables are indexed by the numeric value of TGraphicType, so they must follow the order of
  // that enum. Value 0 puts J on x and L on y, value 1 the reverse.
  static const char kX[] = {'J', 'L', 'J', 'B', 'L', 'B'};
  static const char kY[] = {'L', 'J', 'B', 'J', 'B', 'L'};
  const int t = int(type);
  // 0 equals none of the quantity letters, so AxisOf refuses an unknown type.
  if (t < 0 || t > 5) return 0;
  return axis == 'x' ? kX[t] : kY[t];
}
}  // namespace

// Returns false when the chart does not put this quantity on this axis. The pixel fields are set
// before that is known, so a is complete only after true.
bool TClassGraphicTransformation::AxisOf(char axis, char quantity, TAxis& a) const {
  const TGraRect& r = mData.mGraRect;
  a.lo = axis == 'x' ? r.mLeft : r.mTop;
  a.hi = axis == 'x' ? r.mRight : r.mBottom;
  a.n = a.hi - a.lo - 1;
  bool reversed = false;
  bool ascending = true;
  if (mData.mGraphicViewType == _DriftChart) {
    if (PositionChartQuantity(mData.mGraphicSettings.mType, axis) != quantity) return false;
    const TObjectPositionModificationData& m = mGraModData.mData;
    if (quantity == 'J') a.from = m.mSelJDFrom, a.to = m.mSelJDTo;
    if (quantity == 'L') a.from = m.mSelLongFrom, a.to = m.mSelLongTo;
    if (quantity == 'B') a.from = m.mSelLatFrom, a.to = m.mSelLatTo;
    reversed = axis == 'x' ? mDataDriftChart.mData2.mInvertXAxis : mDataDriftChart.mData2.mInvertYAxis;
  } else if (mData.mGraphicViewType == _LongitudeDriftChart) {
    const TDriftGraphicSettings& d = mDataLongitudeDriftChart.mData;
    const TDriftGraphicSettings2& d2 = mDataLongitudeDriftChart.mData2;
    const bool byLatitude = d.mDataType == _dgdDriftVersusLatitute;
    const bool driftOnX =
        byLatitude ? d.mGraphicTypeNormal == _Drift_Latitude : d2.mGraphicTypeLongitudeRanges == _Drift_Longitude;
    // The comparison holds for x with drift on x and for y with drift on y, so exactly one axis
    // gets D and the other the latitude or longitude.
    const char onAxis = (axis == 'x') == driftOnX ? 'D' : (byLatitude ? 'B' : 'L');
    if (onAxis != quantity) return false;
    if (quantity == 'B') a.from = d.mFromLatidudeInDeg, a.to = d.mToLatidudeInDeg;
    if (quantity == 'L') a.from = d.mFromLongitudeInDeg, a.to = d.mToLongitudeInDeg;
    if (quantity == 'D') {
      switch (d.mOutputDriftType) {
        case _odtDriftInDegPerDay: a.from = d.mFromDriftInDegPerDay, a.to = d.mToDriftInDegPerDay; break;
        case _odtDriftInDegPerMonth:
          // Monthly limits derive from the daily ones: -1 to 2 degrees per day become -30 to 60.
          // The m/s axis has limits of its own.
          a.from = 30.0 * d.mFromDriftInDegPerDay, a.to = 30.0 * d.mToDriftInDegPerDay;
          break;
        case _odtMetricVelocity: a.from = d2.mFromDriftInMeterPerSecond, a.to = d2.mToDriftInMeterPerSecond; break;
        default: return false;
      }
      // Drifts in degree units grow upwards on y; in m/s the axis runs the other way.
      const bool metric = d.mOutputDriftType == _odtMetricVelocity;
      // On x the cases are mirrored: before any inversion, degree drifts have From at the left and
      // m/s has it at the right.
      ascending = axis == 'x' ? !metric : metric;
    }
    reversed = axis == 'x' ? d2.mInvertXAxis : d2.mInvertYAxis;
  } else {
    return false;
  }
  a.longitudeOnY = quantity == 'L' && axis == 'y';
  // An inversion flips whichever direction applied, so a descending axis that is also inverted
  // starts at the low pixel again.
  a.lowSide = ascending != reversed;
  return true;
}

// Values outside the range are not clipped but run on past the chart's edge in proportion. Equal
// range ends give infinity or NaN here, which RoundPixel turns into a bounded pixel.
int32_t TClassGraphicTransformation::QuantityToPixel(char axis, char quantity, double value) const {
  TAxis a;
  if (!AxisOf(axis, quantity, a)) return 0;
  const double range = a.to - a.from;
  const double f = a.longitudeOnY ? (a.to - value) / range : (value - a.from) / range;
  // The step is rounded before the edge is applied, so an inverted axis mirrors the normal one
  // exactly. With lo 0, hi 101 and f 0.25 the step is 25: pixel 25 from the low side, 101 - 25 - 1
  // = 75 from the high side.
  const int32_t step = RoundPixel(f * a.n);
  return a.lowSide ? RoundPixel(a.lo + double(step)) : RoundPixel(a.hi - double(step) - 1.0);
}

double TClassGraphicTransformation::PixelToQuantity(char axis, char quantity, double pixel) const {
  TAxis a;
  if (!AxisOf(axis, quantity, a) || a.n < 1.0) return 0.0;
  // With lo 0 and hi 101, pixel 75 counted from the high side is (101 - 75 - 1) / 100 = 0.25.
  // Fractional pixels are not rounded.
  const double f = a.lowSide ? (pixel - a.lo) / a.n : (a.hi - pixel - 1.0) / a.n;
  return a.longitudeOnY ? a.to - f * (a.to - a.from) : a.from + f * (a.to - a.from);
}

int32_t TClassGraphicTransformation::GetXFromJD(double jd) const { return QuantityToPixel('x', 'J', jd); }
int32_t TClassGraphicTransformation::GetYFromJD(double jd) const { return QuantityToPixel('y', 'J', jd); }
int32_t TClassGraphicTransformation::GetXFromLongitude(double lon) const { return QuantityToPixel('x', 'L', lon); }
int32_t TClassGraphicTransformation::GetYFromLongitude(double lon) const { return QuantityToPixel('y', 'L', lon); }
int32_t TClassGraphicTransformation::GetXFromLatitude(double lat) const { return QuantityToPixel('x', 'B', lat); }
int32_t TClassGraphicTransformation::GetYFromLatitude(double lat) const { return QuantityToPixel('y', 'B', lat); }
int32_t TClassGraphicTransformation::GetXFromDrift(double drift) const { return QuantityToPixel('x', 'D', drift); }
int32_t TClassGraphicTransformation::GetYFromDrift(double drift) const { return QuantityToPixel('y', 'D', drift); }

double TClassGraphicTransformation::GetJDFromX(double x) const { return PixelToQuantity('x', 'J', x); }
double TClassGraphicTransformation::GetJDFromY(double y) const { return PixelToQuantity('y', 'J', y); }
double TClassGraphicTransformation::GetLatitudeFromX(double x) const { return PixelToQuantity('x', 'B', x); }
double TClassGraphicTransformation::GetLatitudeFromY(double y) const { return PixelToQuantity('y', 'B', y); }
double TClassGraphicTransformation::GetDriftFromX(double x) const { return PixelToQuantity('x', 'D', x); }
double TClassGraphicTransformation::GetDriftFromY(double y) const { return PixelToQuantity('y', 'D', y); }

double TClassGraphicTransformation::GetLongitudeFromX(double x, bool asOutputLongitude) const {
  const double lon = PixelToQuantity('x', 'L', x);
  return asOutputLongitude ? NormalizeLongitudeForPlanet(lon, mData.mPlanet) : lon;
}

double TClassGraphicTransformation::GetLongitudeFromY(double y, bool asOutputLongitude) const {
  const double lon = PixelToQuantity('y', 'L', y);
  return asOutputLongitude ? NormalizeLongitudeForPlanet(lon, mData.mPlanet) : lon;
}

int32_t TClassGraphicTransformation::GetXFromOriginalLongitude(double lon, double jd) const {
  if (mData.mGraphicViewType != _DriftChart || mData.mGraphicSettings.mType != _Longitude_Date) return 0;
  // No whole turns are added or removed here, so the caller must pass lon on the turn that falls
  // into the window: a modified longitude of 370 is placed at 370, not at 10.
  return GetXFromLongitude(lon - ModifiedZero(mGraModData.mData, jd));
}

int32_t TClassGraphicTransformation::GetYFromOriginalLongitude(double lon, double jd) const {
  if (mData.mGraphicViewType != _DriftChart || mData.mGraphicSettings.mType != _Date_Longitude) return 0;
  return GetYFromLongitude(lon - ModifiedZero(mGraModData.mData, jd));
}

double TClassGraphicTransformation::GetOriginalLongitudeFromX(double x, double y, bool asOutputLongitude) const {
  if (mData.mGraphicViewType != _DriftChart || mData.mGraphicSettings.mType != _Longitude_Date) return 0.0;
  // The date comes from the other axis, because the zero longitude to add back moves with time.
  const double l = GetLongitudeFromX(x, asOutputLongitude) + ModifiedZero(mGraModData.mData, GetJDFromY(y));
  return asOutputLongitude ? NormalizeLongitudeForPlanet(Mod360(l), mData.mPlanet) : l;
}

double TClassGraphicTransformation::GetOriginalLongitudeFromY(double x, double y, bool asOutputLongitude) const {
  if (mData.mGraphicViewType != _DriftChart || mData.mGraphicSettings.mType != _Date_Longitude) return 0.0;
  const double l = GetLongitudeFromY(y, asOutputLongitude) + ModifiedZero(mGraModData.mData, GetJDFromX(x));
  return asOutputLongitude ? NormalizeLongitudeForPlanet(Mod360(l), mData.mPlanet) : l;
}

bool TClassGraphicTransformation::IsValidCoordinate(double x, double y) const {
  const TGraRect& r = mData.mGraRect;
  switch (mData.mGraphicViewType) {
    case _DriftChart:
    // The upper bounds are exclusive: with mLeft 0 and mRight 101, x is valid from 0 to just under
    // 100. A map includes its borders.
    case _LongitudeDriftChart: return r.mTop <= y && y < r.mBottom - 1 && r.mLeft <= x && x < r.mRight - 1;
    case _Map: return r.mTop <= y && y <= r.mBottom && r.mLeft <= x && x <= r.mRight;
    default: return false;
  }
}

double TClassGraphicTransformation::GetCenteredJD() const {
  return mGraModData.mData.mSelJDFrom + 0.5 * (mGraModData.mData.mSelJDTo - mGraModData.mData.mSelJDFrom);
}

bool TClassGraphicTransformation::IsChartGeometryValid() const {
  const TGraRect& r = mData.mGraRect;
  if (r.mRight - r.mLeft - 1 < 1 || r.mBottom - r.mTop - 1 < 1) return false;
  for (char axis : {'x', 'y'}) {
    bool found = false;
    // At most one letter matches per axis. A map, or a drift-rate chart in an unknown unit, leaves
    // an axis without a match and so counts as invalid.
    for (char q : {'J', 'L', 'B', 'D'}) {
      TAxis a;
      if (!AxisOf(axis, q, a)) continue;
      if (!UsableRange(a.from, a.to)) return false;
      found = true;
    }
    if (!found) return false;
  }
  return true;
}
