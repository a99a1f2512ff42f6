#include "platform/format_settings.h"

#include <QLocale>

#include <atomic>

namespace platform {
namespace {
std::atomic<char16_t> gOverride{0};
}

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

}  // namespace platform
