#include "measurement/old_positions.h"

#include "base/string_id.h"

#include <algorithm>
#include <cmath>

double GetTimeWindowFromTrackBar(int position, int minimum, int maximum) {
  if (position <= minimum || maximum <= minimum) return 1.0;
  return 2.0 * std::exp(10.0 * double(position - minimum) / double(maximum - minimum));
}

int GetTrackBarPositionFromTimeWindow(double minutes, int minimum, int maximum) {
  if (!(minutes > 0) || maximum <= minimum) return minimum;
  const double p = std::log(minutes / 2.0) / 10.0 * double(maximum - minimum) + minimum;
  if (!(p > minimum)) return minimum;
  return int(std::min<double>(maximum, std::round(p)));
}

QString GetTimeWindowText(double minutes, const std::function<QString(int id)>& text) {
  double value = minutes;
  int unit = _DlgMeasurementDeltaTimeMinute;
  if (minutes >= 86400) {
    value = minutes / 43200, unit = _DlgMeasurementDeltaTimeMonth;
  } else if (minutes >= 2880) {
    value = minutes / 1440, unit = _DlgMeasurementDeltaTimeDay;
  } else if (minutes >= 120) {
    value = minutes / 60, unit = _DlgMeasurementDeltaTimeHour;
  }
  return text(_DlgMeasurementDeltaTimeDescr) + QString::asprintf("%.0f", value) + text(unit);
}

bool StoredPositionShown(double jd, double imageJD, double minutes, bool noFuture) {
  if (noFuture && jd > imageJD) return false;
  // Compared in minutes with a tolerance far below a second, so that a record
  // written at the window's edge stays inside whatever rounding the dates had.
  const double window = std::max(1.0, minutes);
  return std::fabs(jd - imageJD) * 1440.0 <= window + 1e-5;
}

TDescriptionBox DescriptionBoxLayout(QPoint at, int widestLine, int textHeight, int lines) {
  TDescriptionBox box;
  if (lines < 1) return box;
  const int w = widestLine + 10;
  const int h = textHeight + 4;
  const int bottom = at.y() - h / 2;
  // The box's bottom edge (exclusive) lies half a row above the mouse point.
  const int left = at.x() - w / 2;
  box.mBox = QRect(left, bottom - (lines * h + 6), at.x() + w / 2 - left, lines * h + 6);
  for (int i = 0; i < lines; ++i) box.mBottoms.emplace_back(left + 6, bottom - h * (lines - i - 1) - 5);
  return box;
}
