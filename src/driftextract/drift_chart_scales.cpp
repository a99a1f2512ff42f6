/*
 * Works out the frame of a drift chart from the user's settings, without keeping state between
 * calls. NormaliseDriftChartRanges edits the ranges in place, and the two quantity functions
 * decide what X and Y show. DriftChartAxisRange then pairs the bounds with the factors that turn
 * kept values into whole axis units and units into shown values. The span of that range selects
 * tick levels, and the tick and grid walks count in integers, so that positions do not gather
 * rounding errors.
 */
#include "driftextract/drift_chart_scales.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/system_helpers.h"

namespace {
// A walk over an axis stops here: a range of several million units is no
// chart anyone reads, and the walk must end.
constexpr long long kMaxAxisUnits = 4'000'000;
// Ends beyond this many units do not fit the integer walk (1e17 degrees per
// day are 1e19 hundredths); such an axis gets no scale.
constexpr double kMaxAxisEnd = 1e12;

// One row of a span table: the levels for spans up to the limit, with the flag saying whether a
// span equal to the limit still belongs to the row.
struct TSpanRow {
  double limit;
  bool inclusive;
  TDriftChartLevels levels;
};

// The first matching row wins, so a table must list its limits in rising order. A span beyond the
// last limit, or one that is not a number, matches no row and gets the fallback.
TDriftChartLevels FromTable(const TSpanRow* rows, size_t count, double span, TDriftChartLevels otherwise) {
  for (size_t i = 0; i < count; ++i)
    if (rows[i].inclusive ? span <= rows[i].limit : span < rows[i].limit) return rows[i].levels;
  return otherwise;
}

// The smallest multiple of b at or above c (b > 0).
long long CeilToMultiple(long long c, long long b) {
  // Integer division cuts towards zero, which already rounds a negative quotient up, so only the
  // other branch needs the b - 1. With b = 5, c = 7 gives 11 / 5 = 2 and so 10, while c = -7 gives
  // -1 and so -5.
  const long long q = c >= 0 ? (c + b - 1) / b : -((-c) / b);
  return q * b;
}
}  // namespace

TColor DriftChartRecordColor(int n) {
  static constexpr std::array<std::array<uint8_t, 3>, 11> kPalette = {{{0, 69, 134},
                                                                       {255, 66, 14},
                                                                       {255, 211, 32},
                                                                       {87, 157, 28},
                                                                       {126, 0, 33},
                                                                       {131, 202, 255},
                                                                       {49, 64, 4},
                                                                       {174, 207, 0},
                                                                       {75, 31, 111},
                                                                       {255, 149, 14},
                                                                       {197, 0, 11}}};
  // The remainder keeps the sign of n, so 11 is added before the second remainder: n = -1 gives
  // -1, then 10, the last colour, and n = 11 gives colour 0 again.
  const auto& c = kPalette[size_t(((n % 11) + 11) % 11)];
  return RGBColor(c[0], c[1], c[2]);
}

// The backwards test has to come before the width test. A range from 350 to 10 becomes -10 to 10.
// One from 360 to 0 becomes 0 to 0, which the width test then opens to 0 to 360.
void NormaliseDriftChartRanges(TDriftGraphicSettings& d, TDriftGraphicSettings2& d2) {
  double& lonFrom = d.mFromLongitudeInDeg;
  double& lonTo = d.mToLongitudeInDeg;
  if (std::isfinite(lonFrom) && std::isfinite(lonTo) && lonFrom > lonTo)
    lonFrom -= 360.0 * std::ceil((lonFrom - lonTo) / 360.0);
  if (std::fabs(lonFrom - lonTo) < 1) lonTo = lonFrom + 360;
  if (d.mDataType == _dgdDriftVersusLatitute && std::fabs(d.mFromLatidudeInDeg - d.mToLatidudeInDeg) < 1)
    d.mToLatidudeInDeg = d.mFromLatidudeInDeg + 1;
  // The drift range is kept in degrees per day for both drift units, so the smallest width of 0.1
  // appears as 3 degrees on an axis per 30 days.
  if (std::fabs(d.mFromDriftInDegPerDay - d.mToDriftInDegPerDay) < 0.1)
    d.mToDriftInDegPerDay = d.mFromDriftInDegPerDay + 0.1;
  if (std::fabs(d2.mFromDriftInMeterPerSecond - d2.mToDriftInMeterPerSecond) < 1)
    d2.mToDriftInMeterPerSecond = d2.mFromDriftInMeterPerSecond + 1;
}

TDriftAxisQuantity DriftChartDriftQuantity(TOutputDriftType type) {
  return type == _odtDriftInDegPerDay     ? _daqDriftPerDay
         : type == _odtDriftInDegPerMonth ? _daqDriftPerMonth
                                          : _daqVelocity;
}

// The data type decides which of the two graphic-type settings counts. If that setting does not
// put the position on X, X shows the drift in the output unit.
TDriftAxisQuantity DriftChartQuantityOnX(const TDriftGraphicSettings& d, const TDriftGraphicSettings2& d2) {
  if (d.mDataType == _dgdDriftVersusLatitute)
    return d.mGraphicTypeNormal == _Latitude_Drift ? _daqLatitude : DriftChartDriftQuantity(d.mOutputDriftType);
  return d2.mGraphicTypeLongitudeRanges == _Longitude_Drift ? _daqLongitude
                                                            : DriftChartDriftQuantity(d.mOutputDriftType);
}

// Derived from X rather than from the settings again, so that one axis shows a position and the
// other a drift or a velocity, whatever the settings hold.
TDriftAxisQuantity DriftChartQuantityOnY(const TDriftGraphicSettings& d, const TDriftGraphicSettings2& d2) {
  const TDriftAxisQuantity x = DriftChartQuantityOnX(d, d2);
  if (x == _daqLatitude || x == _daqLongitude) return DriftChartDriftQuantity(d.mOutputDriftType);
  return d.mDataType == _dgdDriftVersusLatitute ? _daqLatitude : _daqLongitude;
}

// Levels are indices for DriftChartLevelStep, not steps. A latitude span of 180 passes the last
// row and gets {5, 4}: labels every 300 units, or 30°, and short ticks every 100 units, or 10°.
TDriftChartLevels DriftChartTickLevels(TDriftAxisQuantity q, double span) {
  static const TSpanRow kLatitude[] = {{1, true, {1, 0}},  {2, true, {2, 0}},  {10, true, {2, 1}}, {15, true, {2, 2}},
                                       {25, true, {3, 2}}, {40, true, {4, 2}}, {90, true, {4, 3}}};
  // The last three limits are exclusive and lie one above a round number, so a span of 50 or 50.9
  // still gets {4, 2}, while 51 moves on to {4, 3}.
  static const TSpanRow kLongitude[] = {{1, true, {1, 0}},    {2, true, {2, 0}},   {10, true, {2, 1}},
                                        {15, true, {2, 2}},   {25, true, {3, 2}},  {51, false, {4, 2}},
                                        {101, false, {4, 3}}, {501, false, {5, 4}}};
  // Steps count hundredths here: a span of 0.5 gets {1, 0}, which is a label every 0.05 and a
  // short tick every 0.01.
  static const TSpanRow kPerDay[] = {
      {0.5, true, {1, 0}}, {1, true, {2, 1}}, {5, true, {3, 2}}, {10, true, {4, 3}}, {50, true, {5, 4}}};
  static const TSpanRow kPerMonth[] = {
      {5, true, {1, 0}}, {10, true, {2, 1}}, {50, true, {3, 2}}, {100, true, {4, 3}}, {500, true, {5, 4}}};
  switch (q) {
    case _daqLatitude: return FromTable(kLatitude, std::size(kLatitude), span, {5, 4});
    case _daqLongitude: return FromTable(kLongitude, std::size(kLongitude), span, {6, 5});
    case _daqDriftPerDay: return FromTable(kPerDay, std::size(kPerDay), span, {6, 5});
    // The velocity axis shares the table of the drift per 30 days, as both count in tenths.
    default: return FromTable(kPerMonth, std::size(kPerMonth), span, {6, 5});
  }
}

int DriftChartLevelStep(TDriftAxisQuantity q, int level) {
  static constexpr int kSteps[] = {1, 5, 10, 50, 100, 500, 1000};
  const int l = std::clamp(level, 0, 6);
  // Latitude labels 30° apart fall on the equator and on both poles (900 units are 3 x 300), which
  // steps of 50° would not. The clamp keeps an odd level inside the array.
  return l == 5 && q == _daqLatitude ? 300 : kSteps[l];
}

TDriftAxisRange DriftChartAxisRange(TDriftAxisQuantity q, const TDriftGraphicSettings& d,
                                    const TDriftGraphicSettings2& d2) {
  switch (q) {
    case _daqLatitude: return {d.mFromLatidudeInDeg, d.mToLatidudeInDeg, 10, 10};
    case _daqLongitude: return {d.mFromLongitudeInDeg, d.mToLongitudeInDeg, 10, 10};
    case _daqDriftPerDay: return {d.mFromDriftInDegPerDay, d.mToDriftInDegPerDay, 100, 100};
    // The factor 300 is 30 days times ten tenths: 0.5 degrees per day become 150 units, shown as
    // 15 degrees per 30 days.
    case _daqDriftPerMonth: return {d.mFromDriftInDegPerDay, d.mToDriftInDegPerDay, 300, 10};
    default: return {d2.mFromDriftInMeterPerSecond, d2.mToDriftInMeterPerSecond, 10, 10};
  }
}

// The absolute value gives a reversed range a span too, although the walks below return nothing
// for it. A drift range of 0 to 1 gives 1 x 300 / 10 = 30 per 30 days.
double DriftChartAxisSpan(const TDriftAxisRange& r) { return std::fabs(r.mTo - r.mFrom) * r.mK / r.mQ; }

std::vector<TDriftChartTick> DriftChartTicks(const TDriftAxisRange& r, TDriftChartLevels levels, TDriftAxisQuantity q) {
  std::vector<TDriftChartTick> ticks;
  const double from = r.mFrom * r.mK, to = r.mTo * r.mK;
  // These tests must precede the walk: they keep the conversion to an integer within its range and
  // bound the number of ticks.
  if (!std::isfinite(from) || !std::isfinite(to) || to < from || to - from > kMaxAxisUnits ||
      std::fabs(from) > kMaxAxisEnd || std::fabs(to) > kMaxAxisEnd)
    return ticks;
  const long long minor = DriftChartLevelStep(q, levels.mMinor), major = DriftChartLevelStep(q, levels.mMajor);
  // Rounding the start absorbs errors of the product: 0.29 x 100 comes out just below 29 and still
  // starts at 29. It can also start up to half a unit before the range. The end is not rounded, so
  // an end of 10.6 units stops at 10.
  for (long long i = std::llround(std::nearbyint(from)); double(i) <= to; ++i) {
    // A unit on both levels gives its short tick first, then the labelled one.
    if (i % minor == 0) ticks.push_back({double(i) / r.mQ, false});
    // The remainder of a multiple is zero for negative units too, so ticks continue evenly through
    // zero.
    if (i % major == 0) ticks.push_back({double(i) / r.mQ, true});
  }
  return ticks;
}

std::vector<double> DriftChartGridValues(const TDriftAxisRange& r, double width) {
  std::vector<double> values;
  // The width is given in the shown unit: tenths for every quantity but the
  // drift in degrees per day, which counts hundredths.
  const int unitsPerShown = r.mQ;
  // Written as a negation so that a width that is not a number is turned away together with zero
  // and negative ones.
  if (!(width > 0) || !std::isfinite(width)) return values;
  const double b = std::nearbyint(width * unitsPerShown);
  const double from = r.mFrom * r.mK, to = r.mTo * r.mK;
  // The limit applies to the number of grid lines, not of units, because this walk moves a whole
  // step at a time.
  if (b < 1 || !std::isfinite(from) || !std::isfinite(to) || to < from || (to - from) / b > kMaxAxisUnits ||
      std::fabs(from) > kMaxAxisEnd || std::fabs(to) > kMaxAxisEnd || b > kMaxAxisEnd)
    return values;
  const long long step = (long long)b;
  for (long long c = CeilToMultiple((long long)std::ceil(from), step); double(c) <= to; c += step)
    values.push_back(double(c) / r.mQ);
  return values;
}

// The decimals follow the label step, so that neighbouring labels differ. At level 1 the step is 5
// units: 0.5 needs one decimal in tenths, and 0.05 needs two in hundredths. Longitudes carry no
// sign.
QString DriftChartTickLabel(TDriftAxisQuantity q, double value, int majorLevel, const QString& unitText) {
  const QString plus = QStringLiteral("+");
  switch (q) {
    case _daqLatitude: return SignedFloatStrPadded(value, 0, majorLevel <= 1 ? 1 : 0, plus) + QStringLiteral("°");
    case _daqLongitude: return QString::asprintf(majorLevel <= 1 ? "%.1f" : "%.0f", value) + QStringLiteral("°");
    case _daqDriftPerDay:
      // In hundredths, levels 2 and 3 step by 0.1 and 0.5 and need one decimal; from level 4 on
      // the step is a whole degree.
      return SignedFloatStrPadded(value, 0, majorLevel <= 1 ? 2 : majorLevel <= 3 ? 1 : 0, plus) + unitText;
    case _daqDriftPerMonth: return SignedFloatStrPadded(value, 0, majorLevel <= 1 ? 1 : 0, plus) + unitText;
    default: return SignedFloatStrPadded(value, 0, majorLevel <= 1 ? 1 : 0, plus) + QLatin1Char(' ') + unitText;
  }
}
