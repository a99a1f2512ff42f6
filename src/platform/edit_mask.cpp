/*
 * Translates an edit mask into Qt's notation one character at a time, passing literals and the
 * locale's separators through AppendLiteral so that Qt does not read them as codes. With '/' as
 * the date separator, "!9999/99/99;1; " becomes "0000/00/00; ".
 */
#include "platform/edit_mask.h"

#include "platform/format_settings.h"

#include <QStringList>

namespace {

// Characters that Qt reads as mask codes and that must be quoted as literals.
bool IsQtMaskCode(QChar c) { return QStringLiteral("AaNnXx90Dd#HhBb><!\\[]{}").contains(c); }

void AppendLiteral(QString& out, QChar c) {
  if (IsQtMaskCode(c)) out += QLatin1Char('\\');
  out += c;
}

}  // namespace

QString QtInputMaskOf(const QString& delphiMask) {
  const QStringList parts = delphiMask.split(QLatin1Char(';'));
  const QString mask = parts.value(0);
  QString out;
  for (qsizetype i = 0; i < mask.size(); ++i) {
    const QChar c = mask.at(i);
    switch (c.unicode()) {
      case '!': break;
      // The two digits trade places: Qt's '0' permits a digit where its '9' requires one.
      case '9': out += QLatin1Char('0'); break;
      case '0': out += QLatin1Char('9'); break;
      case '#': out += QLatin1Char('#'); break;
      case 'L': out += QLatin1Char('A'); break;
      case 'l': out += QLatin1Char('a'); break;
      case 'A': out += QLatin1Char('N'); break;
      case 'a': out += QLatin1Char('n'); break;
      case 'C': out += QLatin1Char('X'); break;
      case 'c': out += QLatin1Char('x'); break;
      case '/': AppendLiteral(out, platform::DateSeparator()); break;
      case ':': AppendLiteral(out, platform::TimeSeparator()); break;
      case '\\':
        // A backslash that ends the mask has nothing to quote and is dropped.
        if (i + 1 < mask.size()) AppendLiteral(out, mask.at(++i));
        break;
      default: AppendLiteral(out, c); break;
    }
  }
  // The save flag, part 1, is not carried over; a missing or empty blank part gives a space.
  const QString blank = parts.value(2);
  out += QLatin1Char(';');
  out += blank.isEmpty() ? QChar(' ') : blank.at(0);
  return out;
}
