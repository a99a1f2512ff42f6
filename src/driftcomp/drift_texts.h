#pragma once
// The texts of the drift computations: language patterns with printf-like
// placeholders filled by type, drifts in the body's drift unit, rotation
// periods split into days, hours, minutes, seconds and thousandths.

#include <QString>

#include <cstdint>
#include <variant>
#include <vector>

class TClassConfig;

using TTextArg = std::variant<int64_t, double, QString>;

// Fills every "%[flags][width][.precision]conversion" of pattern with the next
// value, converted to what the conversion asks for (d/i integer, f/e/g real,
// s text, c one character); "%%" gives "%". A pattern from a language file
// with more placeholders than values leaves the rest empty, so a faulty
// translation never reads beyond the values.
QString PrintfText(const QString& pattern, const std::vector<TTextArg>& values);

// The drift unit of the configuration's current body is per 30-day month.
bool DriftShownPerMonth(const TClassConfig& config);
// "%8s" of the signed drift and the unit text: 4 decimals per day, 3 per month.
QString DriftText(const TClassConfig& config, double driftDegPerDay);
// "%8.4f" per day, "%8.3f" of the error x 30 per month, then the unit text.
QString DriftErrorText(const TClassConfig& config, double errorDegPerDay);

// A duration of hours as the period lines show it: whole days, hours and
// minutes, the floor of the seconds and the thousandths truncated.
struct TPeriodParts {
  int days = 0, hours = 0, minutes = 0, seconds = 0;
  int64_t thousandths = 0;
};
TPeriodParts SplitPeriod(double hours);
