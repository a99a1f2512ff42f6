/*
 * Fills placeholders in a single pass over the format, so a "%s" inside an inserted value stays as
 * it is.
 */
#include "base/text_format.h"

QString FormatText(const QString& format, const QStringList& values) {
  QString out;
  out.reserve(format.size() + 32);
  qsizetype next = 0;
  for (qsizetype i = 0; i < format.size(); ++i) {
    // A "%" at the end or before another character is copied unchanged: "5% of %d" with "9" gives
    // "5% of 9".
    if (format[i] == QLatin1Char('%') && i + 1 < format.size()) {
      const QChar c = format[i + 1];
      if (c == QLatin1Char('%')) {
        out += QLatin1Char('%');
        ++i;
        continue;
      }
      if (c == QLatin1Char('s') || c == QLatin1Char('d')) {
        if (next < values.size()) out += values[next];
        ++next;
        ++i;
        continue;
      }
    }
    out += format[i];
  }
  return out;
}
