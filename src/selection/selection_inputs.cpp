/*
 * Checks typed texts before a run uses them. The number checks build on ParseTypedNumber, which
 * settles what counts as a number; ParseShift and InRange add limits to it. CheckSelectionInputs
 * goes through the window's inputs in a fixed order and stops at the first wrong one. Output
 * parameters are written on success only, except message, which is set on failure.
 */
#include "selection/selection_inputs.h"

#include "base/system_helpers.h"
#include "settings/config.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>

bool ParseTypedNumber(const QString& text, double& value) {
  static const QRegularExpression number(QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\s*$)"));
  const QString t = TrimToPointDecimal(text);
  if (!number.match(t).hasMatch()) return false;
  bool ok = false;
  const double v = t.toDouble(&ok);
  // "1e999" fits the pattern but overflows, so it is refused here.
  if (!ok || !std::isfinite(v)) return false;
  value = v;
  return true;
}

bool IsValidOutputFileName(const QString& fileName, int planet) {
  const QFileInfo info(fileName.trimmed());
  const QString name = info.fileName().trimmed();
  // The last dot counts: "a.b.wse" has the base "a.b", while ".wse" has an empty base and is
  // refused.
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  const QString base = dot < 0 ? name : name.left(dot);
  const QString ext = dot < 0 ? QString() : name.mid(dot).trimmed().toLower();
  if (base.trimmed().isEmpty()) return false;
  return ext == QLatin1String(".wse") || (ext == QLatin1String(".sel") && planet == _Jupiter) ||
         (ext == QLatin1String(".sse") && planet == _Saturn);
}

QString FormatShift(double value) {
  const QString text = QString::asprintf("%.1f", value);
  // The bound follows the rounding to one decimal: 0.04 prints as 0.0 and gets a blank, 0.05
  // prints as 0.1 and gets the plus.
  if (value >= 0.05) return QLatin1Char('+') + text;
  if (value >= 0.0) return QLatin1Char(' ') + text;
  return text;
}

bool ParseShift(const QString& text, double& value) {
  double v = 0.0;
  if (!ParseTypedNumber(text, v) || v < -360.0 || v > 360.0) return false;
  value = v;
  return true;
}

namespace {

bool InRange(const QString& text, double low, double high, double* value = nullptr) {
  double v = 0.0;
  if (!ParseTypedNumber(text, v) || v < low || v > high) return false;
  if (value) *value = v;
  return true;
}

}  // namespace

bool CheckSelectionInputs(const TClassConfig& config, int planet, const TSelectionInputTexts& in, TStringID& message) {
  const bool moon = planet == _Moon;
  double v = 0.0, from = 0.0, to = 0.0, jd = 0.0, jdFrom = 0.0, jdTo = 0.0;
  const auto fail = [&message](TStringID id) {
    message = id;
    return false;
  };
  if (!(moon ? InRange(in.mL0, -180.0, 180.0) : InRange(in.mL0, 0.0, 360.0)))
    return fail(moon ? _DlgGraphicHelpLines32a : _DlgGraphicHelpLines32);
  if (!ParseTypedNumber(in.mDrift, v)) return fail(_DlgPlanning25);
  if (!config.GetJD_FromDatumStr(in.mDateRef, jd, true, false)) return fail(_DlgPlanning26);
  if (!ParseTypedNumber(in.mLongFrom, from)) return fail(_DlgSelection100);
  if (!ParseTypedNumber(in.mLongTo, to)) return fail(_DlgSelection101);
  // from > to is a range across 0, as the engine reads it; only an empty range fails.
  if (from == to) return fail(_DlgSelection102);
  if (!InRange(in.mLatFrom, -90.0, 90.0, &from)) return fail(_DlgEditMacro32);
  if (!InRange(in.mLatTo, -90.0, 90.0, &to)) return fail(_DlgEditMacro33);
  // Latitudes do not wrap, so from must lie below to.
  if (from >= to) return fail(_DlgEditMacro34);
  if (!in.mFromMin && !config.GetJD_FromDatumStr(in.mDateFrom, jdFrom, true, false)) return fail(_DlgEditMacro29);
  if (!in.mToMax && !config.GetJD_FromDatumStr(in.mDateTo, jdTo, true, false)) return fail(_DlgEditMacro30);
  // The to-date counts as a whole day: the same date at both ends passes, a from-date one day
  // later fails.
  if (!in.mFromMin && !in.mToMax && jdFrom >= jdTo + 1.0) return fail(_DlgEditMacro31);
  // Inputs whose switch is off are not checked and may hold anything.
  if (in.mPhaseCMTOn && !InRange(in.mPhaseCMT, -100.0, 100.0)) return fail(_DlgSelection103);
  if (in.mPhaseMEAOn && !InRange(in.mPhaseMEA, -100.0, 100.0)) return fail(_DlgSelection104);
  if (in.mZeroLOn && !InRange(in.mZeroL, 0.0, 180.0)) return fail(_DlgSelection105);
  if (in.mZeroBOn && !InRange(in.mZeroB, 0.0, 90.0)) return fail(_DlgSelection106);
  if (!IsValidOutputFileName(in.mOutputFile, planet)) return fail(_DlgSelection107);
  return true;
}
