/*
 * Reads model text files into lines and parses their fields. LoadLines decodes a file, DataLine
 * drops comments and raises the case, Fields splits at spaces, and the Read functions convert
 * single fields. They expect text that DataLine has put in capitals, since MIN, MAX and the
 * exponent's E are matched only so.
 */
#include "imgproc/model_file_text.h"

#include "base/safe_file.h"
#include "imgproc/write_out.h"
#include "numerics/julian_date.h"
#include "platform/codepage.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace modelfile {

// Without a byte order mark the bytes are read in the ANSI code page, even if they are UTF-8.
QStringList DecodeLines(const QByteArray& data) {
  QString text;
  if (data.startsWith("\xEF\xBB\xBF")) {
    text = QString::fromUtf8(data.mid(3));
  } else if (data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF")) {
    QStringDecoder decoder(QStringConverter::Utf16);  // reads the mark itself
    text = decoder(data);
  } else {
    text = platform::AnsiToUnicode(data);
  }
  QStringList lines = text.split(QLatin1Char('\n'));
  for (QString& line : lines) {
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
  }
  // Drops only the empty piece after a final line break; other blank lines stay, so list positions
  // still match the file's lines.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

bool LoadLines(const QString& fileName, QStringList& lines) {
  QByteArray data;
  if (!ReadWholeFile(fileName, data, qint64(64) << 20)) return false;
  lines = DecodeLines(data);
  return true;
}

bool DataLine(const QString& raw, QString& line) {
  line = raw.toUpper();
  qsizetype start = 0;
  while (start < line.size() && line[start] == QLatin1Char(' ')) ++start;
  line.remove(0, start);
  // Blank lines and those of one character count as no data. Only spaces are stripped in front,
  // not tabs.
  if (line.size() < 2) return false;
  const QChar first = line[0];
  return first != QLatin1Char('!') && first != QLatin1Char('@') && first != QLatin1Char('#');
}

QStringList Fields(const QString& line) { return line.split(QLatin1Char(' '), Qt::SkipEmptyParts); }

bool ReadInteger(const QString& field, int& value) {
  static const QRegularExpression integer(QStringLiteral("^[+-]?\\d+$"));
  if (!integer.match(field).hasMatch()) return false;
  bool ok = false;
  // Digits too many for an int pass the pattern but fail here.
  value = field.toInt(&ok);
  return ok;
}

// Splits by position: "20240315" gives 2024, 03 and 15, taken at noon. Characters after the eighth
// are ignored, and 0 means unreadable.
double ReadDate(const QString& field) {
  if (field == QLatin1String("MIN")) return kMinDate;
  if (field == QLatin1String("MAX")) return kMaxDate;
  int y = 0, m = 0, d = 0;
  if (!ReadInteger(field.left(4), y) || !ReadInteger(field.mid(4, 2), m) || !ReadInteger(field.mid(6, 2), d)) {
    return 0.0;
  }
  return DateTimeToJD(y, m, d, 12, 0.0, false);
}

bool ReadNumber(const QString& field, double& value) {
  static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)(E[+-]?\\d+)?$"));
  if (!number.match(field).hasMatch()) return false;
  bool ok = false;
  value = field.toDouble(&ok);
  return ok;
}

void ReportLine(TWriteOutBase* output, const TDialogEnvironment* config, qsizetype index, const QString& fileName) {
  if (output == nullptr) return;
  output->WriteError(OrbelText(config, _OrbelError), OrbelText(config, _OrbelStr01) + QString::number(index) +
                                                         OrbelText(config, _OrbelStr02) + fileName +
                                                         OrbelText(config, _OrbelStr03));
}

void ReportMissing(TWriteOutBase* output, const TDialogEnvironment* config, const QString& fileName) {
  if (output == nullptr) return;
  output->WriteError(OrbelText(config, _OrbelError),
                     OrbelText(config, _OrbelFileUnreadable) + fileName + OrbelText(config, _OrbelStr03));
}

}  // namespace modelfile
