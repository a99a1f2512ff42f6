/*
 * Shared helpers of the drift windows: they read numbers and Julian dates from line edits, leaving
 * the output unchanged on failure, and move a reference date to an apparition by key.
 */
#include "driftcomp/ui/drift_window_support.h"

#include "astro/central_meridian_times.h"
#include "base/system_helpers.h"
#include "records/record_file.h"

#include <QKeyEvent>
#include <QLineEdit>

#include <cmath>

bool StepToApparitionByKey(QKeyEvent* event, int body, const std::function<bool(double& jd)>& referenceJD,
                           QLineEdit* jdEdit) {
  const auto modifiers = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  if ((event->key() != Qt::Key_PageUp && event->key() != Qt::Key_PageDown) ||
      (modifiers != Qt::NoModifier && modifiers != Qt::ControlModifier))
    return false;
  // Page Up gives 0 and Page Down 1, and Ctrl adds 2, so Ctrl+Page Down is mode 3.
  const int mode = (event->key() == Qt::Key_PageUp ? 0 : 1) + (modifiers == Qt::ControlModifier ? 2 : 0);
  double jd = 0;
  if (!referenceJD(jd)) return false;
  double start = jd, middle = jd, end = jd;
  if (!GetApparition(body, mode, start, middle, end)) return false;
  jdEdit->setText(WholeJulianDayText(middle));
  event->accept();
  return true;
}

bool ReadNumber(const QLineEdit* edit, double& value) {
  bool ok = false;
  const double v = TrimToPointDecimal(edit->text()).toDouble(&ok);
  if (!ok || !std::isfinite(v)) return false;
  value = v;
  return true;
}

bool ReadValidJulianDate(const QLineEdit* edit, double& jd) {
  bool ok = false;
  const double typed = TrimToPointDecimal(edit->text()).toDouble(&ok);
  if (!ok || typed < kValidJulianDateMin || typed > kValidJulianDateMax) return false;
  jd = typed;
  return true;
}

// Julian days change at noon, so rounding gives 12 h UT of the same calendar day: 2460000.3 and
// 2459999.7 both become 2460000.
QString WholeJulianDayText(double jd) { return QString::number(std::llround(jd)); }
