/*
 * Supplies the decimal, date and time separators, each from a forced value if one is set and
 * otherwise from the system locale. The locale is read once per separator, on the first call that
 * finds no forced value, so a later change of locale goes unnoticed.
 */
#include "platform/format_settings.h"

#include <QLocale>

#include <atomic>

namespace platform {
namespace {
// Zero means no forced value; QChar() has code 0, so storing it brings the locale's separator
// back. Atomics let one thread set a value while another reads it.
std::atomic<char16_t> gOverride{0};
std::atomic<char16_t> gDateOverride{0};
std::atomic<char16_t> gTimeOverride{0};

// The first character of a format that is neither a field letter, a blank
// nor a quote: the separator between its fields.
QChar SeparatorOf(const QString& format, QChar fallback) {
  // "dd.MM.yyyy" gives '.', while "HH'h'mm" has no such character and gives the fallback.
  for (const QChar c : format) {
    if (!c.isLetter() && !c.isSpace() && c != QLatin1Char('\'') && !c.isDigit()) return c;
  }
  return fallback;
}
}  // namespace

QChar DecimalSeparator() {
  const char16_t o = gOverride.load();
  if (o != 0) return QChar(o);
  static const QChar locale = [] {
    const QString s = QLocale::system().decimalPoint();
    return s.isEmpty() ? QChar(u'.') : s.at(0);
  }();
  return locale;
}

void SetDecimalSeparator(QChar separator) { gOverride.store(separator.unicode()); }

QChar DateSeparator() {
  const char16_t o = gDateOverride.load();
  if (o != 0) return QChar(o);
  static const QChar locale = SeparatorOf(QLocale::system().dateFormat(QLocale::ShortFormat), QLatin1Char('/'));
  return locale;
}

QChar TimeSeparator() {
  const char16_t o = gTimeOverride.load();
  if (o != 0) return QChar(o);
  static const QChar locale = SeparatorOf(QLocale::system().timeFormat(QLocale::ShortFormat), QLatin1Char(':'));
  return locale;
}

void SetDateSeparator(QChar separator) { gDateOverride.store(separator.unicode()); }
void SetTimeSeparator(QChar separator) { gTimeOverride.store(separator.unicode()); }

}  // namespace platform
