/*
 * Converts between drift, rotation time and wind speed, and reads or writes a rotation time as the
 * twelve digits of an input mask or as decimal days. The text readers set the hours to 0 and
 * return false when the input does not fit, and take the sign from the body's sense of rotation.
 * ComputeConversion treats one group of settings as given, recomputes the related ones in place,
 * and then derives the output system's values from the rotation time.
 */
#include "driftcomp/drift_converter.h"

#include "astro/drift_conversions.h"
#include "astro/planet_constants.h"
#include "base/system_helpers.h"
#include "numerics/julian_date.h"

#include <cmath>

// The sign is dropped, as the mask has no place for it; MaskTextToRotationTime puts it back from
// the body.
QString RotationTimeToMaskText(double hours) {
  int days = 0, h = 0, minutes = 0;
  double seconds = 0;
  SplitHours(std::fabs(hours), days, h, minutes, seconds);
  int whole = int(std::floor(seconds));
  int milliseconds = int(std::lround((seconds - whole) * 1000));
  // Carries a fraction that would round to 1000 ms, four digits in a three-digit field, into the
  // seconds: 12.9996 s becomes 13 s and 000 ms.
  if (seconds - whole >= 0.9995) ++whole, milliseconds = 0;
  if (milliseconds > 999) milliseconds = 999;
  if (days >= 1000 || !std::isfinite(hours)) return QStringLiteral("000000000000");
  return QString::asprintf("%.3d%.2d%.2d%.2d%.3d", days, h, minutes, whole, milliseconds);
}

namespace {

// A negative highest means no upper limit. A field padded with a blank still reads as its number,
// but a wholly blank one fails.
bool Part(const QString& digits, int from, int length, int highest, int& value) {
  bool ok = false;
  value = digits.mid(from, length).trimmed().toInt(&ok);
  return ok && value >= 0 && (highest < 0 || value <= highest);
}

double Signed(double hours, int body, bool isError) { return !isError && IsRotationReversed(body) ? -hours : hours; }

}  // namespace

bool MaskTextToRotationTime(const QString& digits, int body, bool isError, double& hours) {
  hours = 0;
  int d = 0, h = 0, m = 0, s = 0, ms = 0;
  if (digits.size() < 12 || !Part(digits, 0, 3, -1, d) || !Part(digits, 3, 2, 23, h) || !Part(digits, 5, 2, 59, m) ||
      !Part(digits, 7, 2, 59, s) || !Part(digits, 9, 3, -1, ms))
    return false;
  // The digits 000095530000 read as 9 h 55 min 30 s, or 9.925 hours; a body with reversed rotation
  // gets -9.925, but an error stays positive.
  hours = Signed(d * 24.0 + h + m / 60.0 + s / 3600.0 + ms / 3600000.0, body, isError);
  return true;
}

bool DaysTextToRotationTime(const QString& text, int body, bool isError, double& hours) {
  hours = 0;
  bool ok = false;
  const double days = TrimToPointDecimal(text).toDouble(&ok);
  // A negative number is refused because the direction comes from the body, not from the text.
  if (!ok || !std::isfinite(days) || days < 0) return false;
  hours = Signed(days * 24.0, body, isError);
  return true;
}

namespace {

void FromDrift(TDriftComputationSettings& s, int b) {
  const int system = s.mSystemInput;
  s.mRotationTimeHour = DriftToPeriod(b, s.mDriftDegPerDay, system);
  s.mRotationTimeHourError =
      DriftToPeriodError(b, s.mDriftDegPerDay, s.mDriftDegPerDayError, s.mRotationTimeHour, system);
  s.mMetricalVelocityMeterPerSec = DriftToWindSpeed(b, s.mDriftDegPerDay, s.mLatDeg);
  s.mMetricalVelocityMeterPerSecError =
      WindSpeedError(b, s.mDriftDegPerDay, s.mDriftDegPerDayError, s.mLatDeg, s.mLatDegError);
}

}  // namespace

TConversionResult ComputeConversion(TDriftComputationSettings& s, int b, int code) {
  TConversionResult r;
  const int system = s.mSystemInput;
  if (code >= kConvSystem && code <= kConvLatDriftError) {
    FromDrift(s, b);
    s.mMetricalVelocityLatMeterPerSec = DriftToEquatorSpeed(b, s.mDriftLatDegPerDay);
    s.mMetricalVelocityLatMeterPerSecError = DriftToEquatorSpeedAbs(b, s.mDriftLatDegPerDayError);
  } else if (code >= kConvVelocity && code <= kConvLatVelocityError) {
    // The drift has to come first: its error, the rotation time and that time's error are all
    // worked out from it.
    s.mDriftDegPerDay = WindSpeedToDrift(b, s.mMetricalVelocityMeterPerSec, s.mLatDeg);
    double driftError = 0, latitudeSpeedError = 0;
    if (DriftErrorFromSpeedError(b, s.mMetricalVelocityMeterPerSecError, s.mDriftDegPerDay, s.mLatDeg, s.mLatDegError,
                                 driftError, latitudeSpeedError)) {
      s.mDriftDegPerDayError = driftError;
    } else {
      s.mDriftDegPerDayError = 0;
      r.speedErrorRefused = true;
      r.latitudeSpeedError = latitudeSpeedError;
    }
    s.mRotationTimeHour = DriftToPeriod(b, s.mDriftDegPerDay, system);
    s.mRotationTimeHourError =
        DriftToPeriodError(b, s.mDriftDegPerDay, s.mDriftDegPerDayError, s.mRotationTimeHour, system);
    s.mDriftLatDegPerDay = EquatorSpeedToDrift(b, s.mMetricalVelocityLatMeterPerSec);
    s.mDriftLatDegPerDayError = EquatorSpeedToDriftAbs(b, s.mMetricalVelocityLatMeterPerSecError);
  } else if (code >= kConvRotationTime && code <= kConvRotationDaysError) {
    s.mDriftDegPerDay = PeriodToDrift(b, s.mRotationTimeHour, system);
    s.mDriftDegPerDayError =
        PeriodToDriftError(b, s.mDriftDegPerDay, s.mRotationTimeHour, s.mRotationTimeHourError, system);
    s.mMetricalVelocityMeterPerSec = DriftToWindSpeed(b, s.mDriftDegPerDay, s.mLatDeg);
    s.mMetricalVelocityMeterPerSecError =
        WindSpeedError(b, s.mDriftDegPerDay, s.mDriftDegPerDayError, s.mLatDeg, s.mLatDegError);
  }
  // The rotation time is the bridge between the input and output systems. This part runs for any
  // code; one outside the three ranges uses the settings as they came in.
  r.outputDrift = PeriodToDrift(b, s.mRotationTimeHour, s.mSystemOutput);
  r.outputVelocity = DriftToWindSpeed(b, r.outputDrift, s.mLatDeg);
  return r;
}
