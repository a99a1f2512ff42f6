/*
 * Builds the texts of the drift results. PrintfText walks through a pattern, parses each
 * placeholder itself and formats one value at a time, with AsInteger, AsReal and AsText converting
 * a value whose type differs from what the placeholder wants. DriftText and DriftErrorText put a
 * number placeholder before the unit text and send both through PrintfText. SplitPeriod delivers
 * the integer parts that the period lines print.
 */
#include "driftcomp/drift_texts.h"

#include "base/system_helpers.h"
#include "numerics/julian_date.h"
#include "platform/format_settings.h"
#include "settings/config.h"

#include <cmath>

namespace {

// A real number is rounded, halves away from zero: 2.5 gives 3 and -2.5 gives -3. Infinity and NaN
// give 0 because llround has no defined result for them; text that is no integer gives 0 too.
int64_t AsInteger(const TTextArg& v) {
  if (const auto* i = std::get_if<int64_t>(&v)) return *i;
  if (const auto* d = std::get_if<double>(&v)) return std::isfinite(*d) ? int64_t(std::llround(*d)) : 0;
  return std::get<QString>(v).toLongLong();
}

// Text is read with a decimal point whatever the locale; text that is no number gives 0.
double AsReal(const TTextArg& v) {
  if (const auto* i = std::get_if<int64_t>(&v)) return double(*i);
  if (const auto* d = std::get_if<double>(&v)) return *d;
  return std::get<QString>(v).toDouble();
}

QString AsText(const TTextArg& v) {
  if (const auto* i = std::get_if<int64_t>(&v)) return QString::number(*i);
  if (const auto* d = std::get_if<double>(&v)) return QString::number(*d);
  return std::get<QString>(v);
}

}  // namespace

// One pass over the pattern, with next pointing at the value to use. Literal characters are
// copied, and a placeholder is taken apart into flags, width, precision and conversion letter
// before anything is formatted.
QString PrintfText(const QString& pattern, const std::vector<TTextArg>& values) {
  QString out;
  size_t next = 0;
  const int n = int(pattern.size());
  for (int i = 0; i < n; ++i) {
    if (pattern[i] != QLatin1Char('%')) {
      out += pattern[i];
      continue;
    }
    if (i + 1 < n && pattern[i + 1] == QLatin1Char('%')) {
      out += QLatin1Char('%');
      ++i;
      continue;
    }
    int j = i + 1;
    QString flags;
    while (j < n && QStringLiteral("-+ 0#").contains(pattern[j])) flags += pattern[j++];
    // The cap holds after every digit, so a width of 999 goes 9, 99, 200, and a long row of digits
    // can neither overflow the int nor ask for huge padding.
    int width = 0;
    while (j < n && pattern[j].isDigit()) width = std::min(width * 10 + pattern[j++].digitValue(), 200);
    // -1 means that no precision was given; a point without digits after it means 0, as in printf.
    int precision = -1;
    if (j < n && pattern[j] == QLatin1Char('.')) {
      precision = 0;
      ++j;
      while (j < n && pattern[j].isDigit()) precision = std::min(precision * 10 + pattern[j++].digitValue(), 60);
    }
    while (j < n && QStringLiteral("hlLqjzt").contains(pattern[j])) ++j;
    if (j >= n) {  // a lone "%" at the end stays as it is
      out += pattern.mid(i);
      break;
    }
    const QChar conversion = pattern[j];
    const bool have = next < values.size();
    const TTextArg value = have ? values[next] : TTextArg(QString());
    if (have) ++next;
    // The format is put together anew from the parsed parts. Length modifiers of the pattern were
    // skipped, and "lld" is added for integers, so the format matches the argument type really
    // passed.
    QByteArray spec = "%" + flags.toLatin1();
    if (width > 0) spec += QByteArray::number(width);
    if (precision >= 0) spec += "." + QByteArray::number(precision);
    if (!have) {
      // nothing to put in
    } else if (conversion == QLatin1Char('d') || conversion == QLatin1Char('i') || conversion == QLatin1Char('u')) {
      out += QString::asprintf((spec + "lld").constData(), static_cast<long long>(AsInteger(value)));
    } else if (QStringLiteral("fFeEgG").contains(conversion)) {
      out +=
          PointToDecimalSeparator(QString::asprintf((spec + char(conversion.toLatin1())).constData(), AsReal(value)));
    } else if (conversion == QLatin1Char('c')) {
      const QString t = AsText(value);
      out += t.isEmpty() ? QString() : QString(t[0]);
    } else {
      // Any other conversion letter lands here and is treated as text. Precision shortens the text
      // first, then width pads it; padding never cuts a longer text.
      QString t = AsText(value);
      if (precision >= 0) t = t.left(precision);
      t = flags.contains(QLatin1Char('-')) ? t.leftJustified(width) : t.rightJustified(width);
      out += t;
    }
    // Continues at the conversion letter, which the loop's increment then steps over.
    i = j;
  }
  return out;
}

// The range test comes first because Data is indexed by body; a body outside the table counts as
// per day.
bool DriftShownPerMonth(const TClassConfig& config) {
  const int body = config.mGlobalData.mApplicationPlanet;
  return body >= 0 && body < kPlanetCount && config.Data(body).mDriftUnit == _DegreePerMonth;
}

// The number is already a text with its sign, hence %8s. A drift of 0.5 degrees per day is shown
// as 15 when the unit is per month. The unit text is part of the pattern, so a percent sign in it
// would be read as a placeholder.
QString DriftText(const TClassConfig& config, double driftDegPerDay) {
  if (DriftShownPerMonth(config))
    return PrintfText(QStringLiteral("%8s") + config.GetIDString(_Drift08),
                      {SignedFloatStr(driftDegPerDay * 30, 8, 3, QStringLiteral("+"))});
  return PrintfText(QStringLiteral("%8s") + config.GetIDString(_Drift07),
                    {SignedFloatStr(driftDegPerDay, 8, 4, QStringLiteral("+"))});
}

QString DriftErrorText(const TClassConfig& config, double errorDegPerDay) {
  if (DriftShownPerMonth(config))
    return PrintfText(QStringLiteral("%8.3f") + config.GetIDString(_Drift08), {errorDegPerDay * 30});
  return PrintfText(QStringLiteral("%8.4f") + config.GetIDString(_Drift07), {errorDegPerDay});
}

// The sign is dropped, so a backward rotation shows the same parts. 30.6789 seconds become 30 and
// 678; cutting off instead of rounding keeps the thousandths below 1000, so nothing has to be
// carried into the seconds.
TPeriodParts SplitPeriod(double hours) {
  TPeriodParts p;
  double seconds = 0;
  SplitHours(std::fabs(hours), p.days, p.hours, p.minutes, seconds);
  p.seconds = int(std::floor(seconds));
  p.thousandths = int64_t((seconds - std::floor(seconds)) * 1000);
  return p;
}
