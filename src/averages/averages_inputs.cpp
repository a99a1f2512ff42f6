/*
 * Decides whether typed texts can be stored and whether a run may start with them. The Storable
 * functions each parse one text and return the value in the form the settings hold, while
 * CheckAveragesInputs puts them in the windows' order and stops at the first failure with its
 * message. Because both paths share the same functions, a value accepted by the check is one that
 * can be stored. Nothing here keeps state.
 */
#include "averages/averages_inputs.h"

#include "selection/selection_inputs.h"
#include "settings/config.h"

#include <QFileInfo>

#include <cmath>

namespace {

constexpr int kCodeLength = 16;

// Both limits are allowed. The parser writes into value before the range is tested, so callers
// must use the number only after a true result.
bool Within(const QString& text, double low, double high, double& value) {
  return ParseTypedNumber(text, value) && value >= low && value <= high;
}

}  // namespace

// In the default rounding mode 10.5 becomes 10 and 11.5 becomes 12; 0.5 becomes 0, which the
// positional averages refuse.
double RoundToWholeDays(double days) { return std::nearbyint(days); }

bool StorableDistance(TAveragesTool tool, const QString& text, double& days) {
  double v = 0.0;
  if (tool == TAveragesTool::kLongitudeShifts) {
    // The range applies to the number as typed, before rounding: 40.4 is refused although it would
    // round to 40.
    if (!Within(text, 4.0, 40.0, v)) return false;
  } else if (!ParseTypedNumber(text, v) || RoundToWholeDays(v) <= 0.0) {
    // 0.4 would be stored as 0 days, which no run can use.
    return false;
  }
  days = std::fabs(RoundToWholeDays(v));
  return true;
}

bool StorableInterval(TAveragesTool tool, const QString& text, double& days) {
  double v = 0.0;
  if (tool == TAveragesTool::kLongitudeShifts) {
    if (!Within(text, 2.0, 40.0, v)) return false;
  } else if (!ParseTypedNumber(text, v) || RoundToWholeDays(v) <= 0.0) {
    return false;
  }
  days = std::fabs(RoundToWholeDays(v));
  return true;
}

bool StorableStep(const QString& text, double& degrees) { return Within(text, 0.01, 0.5, degrees); }

bool StorableMaxShift(const QString& text, double& degrees) { return Within(text, 1.0, 15.0, degrees); }

bool StorableNilError(const QString& text, double& value) {
  double v = 0.0;
  if (!ParseTypedNumber(text, v) || v <= 0.0) return false;
  value = v;
  return true;
}

bool StorableObserverCode(const QString& text, QString& code) {
  if (text.trimmed().isEmpty()) return false;
  // Blanks are trimmed for the emptiness test alone; leading blanks stay in the code and count
  // towards its length.
  code = text.left(kCodeLength).toUpper();
  return true;
}

bool IsValidAveragesOutputFileName(TAveragesTool tool, const QString& fileName, int planet) {
  const QFileInfo info(fileName.trimmed());
  // The last dot splits the name: "a.b.pav" has the base "a.b", while ".pav" has an empty base and
  // is refused.
  if (info.completeBaseName().trimmed().isEmpty()) return false;
  const QString ext = info.suffix().trimmed().toLower();
  // The computation writes only the current format: its several data sets
  // and its report have no place in an old .err file.
  if (tool == TAveragesTool::kLongitudeShifts) return ext == QLatin1String("wed");
  return ext == QLatin1String("pav") || (ext == QLatin1String("mit") && planet == _Jupiter) ||
         (ext == QLatin1String("smi") && planet == _Saturn);
}

// Writes message on failure only. The order of the tests is the order in which the user learns of
// several wrong inputs, so moving one changes which message appears.
bool CheckAveragesInputs(const TClassConfig& config, TAveragesTool tool, int planet, const TAveragesInputTexts& in,
                         TStringID& message) {
  const bool shifts = tool == TAveragesTool::kLongitudeShifts;
  const auto fail = [&message](TStringID id) {
    message = id;
    return false;
  };
  double v = 0.0, jdFrom = 0.0, jdTo = 0.0;
  if (!ParseTypedNumber(in.mDrift, v)) return fail(_DlgPlanning25);
  if (!in.mFromMin && !config.GetJD_FromDatumStr(in.mDateFrom, jdFrom, true, false)) return fail(_DlgEditMacro29);
  if (!in.mToMax && !config.GetJD_FromDatumStr(in.mDateTo, jdTo, true, false)) return fail(_DlgEditMacro30);
  // The end date counts as a whole day, so the same date in both fields passes and a start one
  // full day after the end does not. With an open end there is nothing to compare.
  if (!in.mFromMin && !in.mToMax && jdFrom >= jdTo + 1.0) return fail(_DlgEditMacro31);
  double distance = 0.0, interval = 0.0, typedDistance = 0.0, typedInterval = 0.0;
  // A positive value below half a day is stored as 0 days: say that the
  // windows count in whole days rather than that it is not above 0.
  const auto belowOneDay = [shifts](const QString& text) {
    double typed = 0.0;
    return !shifts && ParseTypedNumber(text, typed) && typed > 0.0 && RoundToWholeDays(typed) <= 0.0;
  };
  // The text is parsed a second time because the ratio test further down needs the number before
  // rounding as well.
  if (!StorableDistance(tool, in.mDistance, distance) || !ParseTypedNumber(in.mDistance, typedDistance) ||
      typedDistance <= 0.0)
    return fail(belowOneDay(in.mDistance) ? _DlgPositionalAveragesWholeDays
                : shifts                  ? _DlgErrorComputation30
                                          : _DlgPositionalAverages30);
  if (!StorableInterval(tool, in.mInterval, interval) || !ParseTypedNumber(in.mInterval, typedInterval) ||
      typedInterval <= 0.0)
    return fail(belowOneDay(in.mInterval) ? _DlgPositionalAveragesWholeDays
                : shifts                  ? _DlgErrorComputation31
                                          : _DlgPositionalAverages31);
  // Both as typed and as stored: 10.6 / 5.3 would run as 11 / 5.
  if (typedInterval < typedDistance / 2.0 || interval < distance / 2.0) return fail(_DlgPositionalAverages32);
  if (shifts) {
    QString code;
    if (!StorableStep(in.mStep, v)) return fail(_DlgErrorComputation32);
    if (!StorableMaxShift(in.mMaxShift, v)) return fail(_DlgErrorComputation33);
    if (!StorableObserverCode(in.mObserverCode, code)) return fail(_DlgErrorComputation34);
  } else if (!StorableNilError(in.mNilError, v)) {
    return fail(_DlgPositionalAverages116);
  }
  if (!IsValidAveragesOutputFileName(tool, in.mOutputFile, planet))
    return fail(shifts ? _DlgErrorComputation107 : _DlgPositionalAverages107);
  return true;
}
