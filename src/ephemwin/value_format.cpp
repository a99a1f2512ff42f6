/*
 * Fills printf-like placeholders from a list of values. FormatValues scans the format, ReadSpec
 * parses one placeholder, Number turns a numeric value into text, and Padded cuts or fills the
 * result to its width. In a TSpec, -1 means that width or precision was not given.
 */
#include "ephemwin/value_format.h"

#include <cmath>
#include <vector>

#include "platform/format_settings.h"

namespace {

struct TSpec {
  bool left = false;
  bool zero = false;
  int width = -1;
  int precision = -1;
  QChar type;
};

// Reads the flags, width, precision and type after the "%" at format[i]; i ends on the type letter.
bool ReadSpec(const QString& format, qsizetype& i, TSpec& spec) {
  qsizetype k = i + 1;
  for (; k < format.size(); ++k) {
    if (format[k] == QLatin1Char('-')) {
      spec.left = true;
    } else if (format[k] == QLatin1Char('0') && spec.width < 0) {
      spec.zero = true;
    } else {
      break;
    }
  }
  auto number = [&](int& out) {
    while (k < format.size() && format[k].isDigit()) out = (out < 0 ? 0 : out * 10) + format[k++].digitValue();
  };
  number(spec.width);
  if (k < format.size() && format[k] == QLatin1Char('.')) {
    ++k;
    // A point without digits means precision 0, not the default.
    spec.precision = 0;
    number(spec.precision);
  }
  if (k >= format.size()) return false;
  const QChar t = format[k].toLower();
  if (t != QLatin1Char('d') && t != QLatin1Char('f') && t != QLatin1Char('e') && t != QLatin1Char('g') &&
      t != QLatin1Char('s')) {
    return false;
  }
  spec.type = t;
  // The caller's index moves only on success, so a rejected placeholder can be copied as text.
  i = k;
  return true;
}

QString Number(const QVariant& v, const TSpec& spec) {
  const char t = char(spec.type.unicode());
  if (t == 'd') {
    const double d = v.toDouble();
    // Halves round away from zero, 2.5 to 3 and -2.5 to -3; infinity and NaN give 0.
    return QString::number(std::isfinite(d) ? qint64(std::llround(d)) : 0);
  }
  const int precision = spec.precision < 0 ? (t == 'g' ? 15 : (t == 'e' ? 6 : 2)) : spec.precision;
  QString s = QString::number(v.toDouble(), t, precision);
  const QChar sep = platform::DecimalSeparator();
  if (sep != QLatin1Char('.')) s.replace(QLatin1Char('.'), sep);
  return s;
}

QString Padded(QString s, const TSpec& spec) {
  if (spec.type == QLatin1Char('s') && spec.precision >= 0) s = s.left(spec.precision);
  if (spec.width <= s.size()) return s;
  if (spec.left) return s.leftJustified(spec.width);
  if (spec.zero && spec.type != QLatin1Char('s')) {
    // Zeros go between sign and digits: -3.5 with "%06.1f" becomes "-003.5".
    const bool sign = s.startsWith(QLatin1Char('-'));
    QString digits = s.mid(sign ? 1 : 0).rightJustified(spec.width - (sign ? 1 : 0), QLatin1Char('0'));
    return sign ? QLatin1Char('-') + digits : digits;
  }
  return s.rightJustified(spec.width);
}

}  // namespace

QString FormatValues(const QString& format, std::initializer_list<QVariant> values) {
  const std::vector<QVariant> args(values);
  QString out;
  out.reserve(format.size() + 32);
  size_t next = 0;
  for (qsizetype i = 0; i < format.size(); ++i) {
    if (format[i] != QLatin1Char('%') || i + 1 >= format.size()) {
      out += format[i];
      continue;
    }
    if (format[i + 1] == QLatin1Char('%')) {
      out += QLatin1Char('%');
      ++i;
      continue;
    }
    TSpec spec;
    qsizetype end = i;
    if (!ReadSpec(format, end, spec)) {
      // Only the "%" is copied and the scan goes on behind it, so "%x" comes out unchanged.
      out += format[i];
      continue;
    }
    i = end;
    if (next >= args.size()) continue;
    const QVariant& v = args[next++];
    const bool isText = v.typeId() == QMetaType::QString;
    if (spec.type == QLatin1Char('s')) {
      // A number under "%s" is first written with up to 15 significant digits, then cut like text:
      // 3.14159 with "%.3s" gives "3.1".
      out += Padded(isText ? v.toString() : Number(v, TSpec{false, false, -1, -1, QLatin1Char('g')}), spec);
    } else {
      out += Padded(isText ? v.toString() : Number(v, spec), spec);
    }
  }
  return out;
}
