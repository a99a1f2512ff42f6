#include "base/edit_mask.h"

#include "platform/format_settings.h"

#include <QStringList>
#include <QStringView>

namespace {

// Letters with a meaning in Qt masks; a literal one must be escaped there.
bool IsQtMaskLetter(QChar c) { return QStringView(u"AaNnXx90Dd#HhBb<>![]{}\\;").contains(c); }

// The input letters of the stored masks and their Qt counterparts.
QChar QtInputLetter(QChar c) {
  switch (c.unicode()) {
    case u'0': return u'9';  // digit required
    case u'9': return u'0';  // digit optional
    case u'#': return u'#';  // digit or sign optional
    case u'L': return u'A';  // letter required
    case u'l': return u'a';
    case u'A': return u'N';  // letter or digit required
    case u'a': return u'n';
    case u'C': return u'X';  // any character required
    case u'c': return u'x';
    default: return QChar();
  }
}

// The mask and its two trailing fields, split at unescaped ';'.
QStringList SplitFields(const QString& mask) {
  QStringList fields{QString()};
  for (qsizetype i = 0; i < mask.size(); ++i) {
    if (mask[i] == u'\\' && i + 1 < mask.size() && fields.size() == 1) {
      fields.back() += mask[i];
      fields.back() += mask[++i];
    } else if (mask[i] == u';' && fields.size() < 3) {
      fields.append(QString());
    } else {
      fields.back() += mask[i];
    }
  }
  return fields;
}

}  // namespace

TEditMask TranslateEditMask(const QString& mask) {
  TEditMask result;
  const QStringList fields = SplitFields(mask);
  if (fields.size() > 1) result.mKeepLiterals = fields[1].trimmed() != u"0";
  if (fields.size() > 2 && !fields[2].isEmpty()) result.mBlank = fields[2][0];
  const QString& m = fields[0];
  if (m.isEmpty()) return result;
  QString qt;
  for (qsizetype i = 0; i < m.size(); ++i) {
    const QChar c = m[i];
    if (c == u'!') {
      result.mTrimLeading = true;
    } else if (c == u'<' && i + 1 < m.size() && m[i + 1] == u'>') {
      qt += u'!';
      ++i;
    } else if (c == u'<' || c == u'>') {
      qt += c;
    } else if (c == u'\\' && i + 1 < m.size()) {
      const QChar lit = m[++i];
      if (IsQtMaskLetter(lit)) qt += u'\\';
      qt += lit;
      result.mSlots += u'l';
    } else if (const QChar q = QtInputLetter(c); !q.isNull()) {
      qt += q;
      result.mSlots += u'i';
    } else {
      // '/' and ':' stand for the date and time separators of the user's settings.
      const QChar lit = c == u'_'   ? QChar(u' ')
                        : c == u'/' ? platform::DateSeparator()
                        : c == u':' ? platform::TimeSeparator()
                                    : c;
      if (IsQtMaskLetter(lit)) qt += u'\\';
      qt += lit;
      result.mSlots += u'l';
    }
  }
  // Unfilled positions show the blank character; a space keeps them unobtrusive
  // when the stored mask names none.
  qt += u';';
  qt += result.mBlank;
  result.mQtMask = qt;
  return result;
}

QString MaskedText(const TEditMask& mask, const QString& displayText) {
  QString text;
  for (qsizetype i = 0; i < displayText.size(); ++i) {
    const bool literal = i < mask.mSlots.size() && mask.mSlots[i] == u'l';
    if (literal && !mask.mKeepLiterals) continue;
    const QChar c = displayText[i];
    text += (!literal && c == mask.mBlank) ? QChar(u' ') : c;
  }
  if (mask.mTrimLeading) {
    qsizetype first = 0;
    while (first < text.size() && text[first] == u' ') ++first;
    text.remove(0, first);
  }
  return text;
}

int FirstFreeMaskPosition(const TEditMask& mask, const QString& displayText) {
  const auto isInput = [&mask](qsizetype i) { return i < mask.mSlots.size() && mask.mSlots[i] == u'i'; };
  qsizetype from = 0;
  for (qsizetype i = 0; i < displayText.size(); ++i) {
    const QChar c = displayText[i];
    if (isInput(i) && c != mask.mBlank && c != u' ') from = i + 1;
  }
  for (qsizetype i = from; i < mask.mSlots.size(); ++i) {
    if (isInput(i)) return int(i);
  }
  return -1;
}
