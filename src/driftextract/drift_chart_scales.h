#pragma once
// The frame of a drift-rate chart: the record colours, the axis ranges as the
// chart uses them, the tick levels chosen from an axis span, the tick and grid
// positions and the scale labels. Values on an axis are walked in whole axis
// units (tenths of a degree, hundredths of a degree per day, tenths of a
// degree per 30 days, tenths of a metre per second).

#include <QString>
#include <cstdint>
#include <vector>

#include "base/color.h"
#include "settings/config_drift_graphic.h"

// What an axis shows.
enum TDriftAxisQuantity : uint8_t {
  _daqLatitude = 0,
  _daqLongitude,
  _daqDriftPerDay,
  _daqDriftPerMonth,  // per 30 days
  _daqVelocity,
};

// Colour n of the chart's records (eleven colours, repeated).
TColor DriftChartRecordColor(int n);

// The ranges a chart uses, from the user's: a longitude range running
// backwards moves its start down by whole turns and one narrower than 1°
// becomes a full turn; latitude (drift against latitude only), drift and
// velocity ranges narrower than 1°, 0.1 °/d and 1 m/s are widened upwards.
void NormaliseDriftChartRanges(TDriftGraphicSettings& d, TDriftGraphicSettings2& d2);

// The axis quantity a chart puts on X and on Y.
TDriftAxisQuantity DriftChartDriftQuantity(TOutputDriftType type);
TDriftAxisQuantity DriftChartQuantityOnX(const TDriftGraphicSettings& d, const TDriftGraphicSettings2& d2);
TDriftAxisQuantity DriftChartQuantityOnY(const TDriftGraphicSettings& d, const TDriftGraphicSettings2& d2);

struct TDriftChartLevels {
  int mMajor = 0;
  int mMinor = 0;
};
// Labelled and short tick levels for an axis span (for drifts per 30 days the
// span in that unit).
TDriftChartLevels DriftChartTickLevels(TDriftAxisQuantity q, double span);
// The step of a level in axis units: 1, 5, 10, 50, 100, 500 (300 for
// latitudes), 1000.
int DriftChartLevelStep(TDriftAxisQuantity q, int level);

// The range of an axis in the units its values are kept in (the drift range
// for both drift units) and the factors: unit = value kept x k, shown value =
// unit / q.
struct TDriftAxisRange {
  double mFrom = 0, mTo = 0;
  int mK = 10, mQ = 10;
};
TDriftAxisRange DriftChartAxisRange(TDriftAxisQuantity q, const TDriftGraphicSettings& d,
                                    const TDriftGraphicSettings2& d2);
// The span of the shown values (for drifts per 30 days 30 times the drift span).
double DriftChartAxisSpan(const TDriftAxisRange& r);

struct TDriftChartTick {
  double mValue = 0;  // as shown on the axis
  bool mMajor = false;
};
// Ticks of the axis: every unit from Round(from x k) while at most to x k that
// is a multiple of the minor or the major step. None for a reversed range.
std::vector<TDriftChartTick> DriftChartTicks(const TDriftAxisRange& r, TDriftChartLevels levels, TDriftAxisQuantity q);
// Grid values of the axis for a grid width in the shown unit: the multiples of
// the width from the first at or above the range start; none when the width
// rounds to no unit or the range is reversed.
std::vector<double> DriftChartGridValues(const TDriftAxisRange& r, double width);

// The label of a major tick at the level; unitText is the language's unit of
// the drift quantities (ignored for degrees of latitude and longitude).
QString DriftChartTickLabel(TDriftAxisQuantity q, double value, int majorLevel, const QString& unitText);
