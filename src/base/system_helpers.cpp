/*
 * Converts byte texts between code pages, fills fixed-size character arrays, formats signed
 * numbers and waits for a condition while events keep running. The OEM conversion passes through
 * the low-byte step, so it shares that step's limit on length. The float texts are all printed by
 * FormatFixed, which puts in the platform's decimal separator; the signed variants add their sign
 * afterwards. No state is kept between calls.
 */
#include "base/system_helpers.h"

#include "platform/codepage.h"
#include "platform/format_settings.h"
#include "platform/process_info.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QThread>

#include <cmath>
#include <cstdio>
#include <thread>

QByteArray OemToAnsiStr(const QByteArray& oem) { return platform::UnicodeToAnsi(platform::OemToUnicode(oem)); }

// Reads at most the first 254 bytes and keeps the low byte of each UTF-16 unit. In Windows-1252,
// 0xE4 stays 0xE4, while 0x80 (U+20AC) becomes 0xAC.
QByteArray AnsiToLowByteStr(const QByteArray& ansi) {
  const QString wide = platform::AnsiToUnicode(ansi.left(254));
  QByteArray out;
  out.resize(wide.size());
  for (qsizetype i = 0; i < wide.size(); ++i) out[i] = static_cast<char>(wide[i].unicode() & 0xFF);
  return out;
}

QByteArray AnsiToOemStr(const QByteArray& ansi) {
  return platform::UnicodeToOem(platform::AnsiToUnicode(AnsiToLowByteStr(ansi)));
}

// Code pages without a case, 1252 among them, give 0.
int CharsetForCodePage(int codePage) {
  switch (codePage) {
    case 874: return 222;
    case 932: return 128;
    case 936: return 134;
    case 949: return 129;
    case 950: return 136;
    case 1250: return 238;
    case 1251: return 204;
    case 1253: return 161;
    case 1254: return 162;
    case 1255: return 177;
    case 1256: return 178;
    case 1257: return 186;
    default: return 0;
  }
}

int CharsetFromCodePage() { return CharsetForCodePage(platform::kAnsiCodePage); }

bool IsPrintableAscii(const QString& text) {
  for (QChar c : text) {
    if (c.unicode() < 32 || c.unicode() > 126) return false;
  }
  return true;
}

// The array must contain a zero unit, since nothing else ends the count.
int WideArrayLength(const char16_t* array) {
  int n = 0;
  while (array[n] != 0) ++n;
  return n;
}

void StrToFixedWideArray(const QString& text, char16_t* array, int highIndex) {
  int i = 0;
  // Stopping before highIndex keeps the last slot for a zero: with highIndex 3, "abcd" is stored
  // as a, b, c, 0. The array therefore needs highIndex + 1 elements.
  for (; i < highIndex && i < text.size() && text[i].unicode() != 0; ++i) array[i] = text[i].unicode();
  for (; i <= highIndex; ++i) array[i] = 0;
}

void StrToFixedAnsiArray(const QByteArray& text, char* array, int highIndex) {
  int i = 0;
  for (; i < highIndex && i < text.size() && text[i] != 0; ++i) array[i] = text[i];
  for (; i <= highIndex; ++i) array[i] = 0;
}

QString ReplaceLineBreaks(const QString& text) {
  QString s = text;
  // Each character is replaced on its own, so the length stays the same and a CR LF pair becomes
  // two spaces.
  for (QChar& c : s) {
    if (c == u'\r' || c == u'\n') c = u' ';
  }
  return s;
}

void TruncateAtText(QString& text, const QString& search) {
  const qsizetype p = text.indexOf(search, 0, Qt::CaseInsensitive);
  if (p >= 0) text.truncate(p);
}

// Qt captions take a single "&" as the mark of a shortcut letter and draw a doubled one as "&".
QString DoubleAmpersands(const QString& text) {
  QString s = text;
  s.replace(QLatin1Char('&'), QLatin1String("&&"));
  return s;
}

// Reads the text as a base-256 number, first character highest: "AB" gives 65 * 65536 + 66 * 256 =
// 4276736. Length outweighs letters, so "B" (16896) comes before "AA".
double TextToSortValue(const QString& text, int maxLength) {
  const qsizetype n = text.size();
  // 256^127 is 2^1016 and fits a double; 256^128 would overflow. Texts outside the limits count as
  // 0.
  if (n < 1 || n > 127 || n > maxLength) return 0.0;
  double sum = 0.0;
  for (qsizetype i = 0; i < n; ++i) sum += text[i].unicode() * std::pow(256.0, static_cast<double>(n - i));
  return sum;
}

QString PointToDecimalSeparator(const QString& text) {
  QString s = text;
  s.replace(QLatin1Char('.'), platform::DecimalSeparator());
  return s;
}

QString DecimalSeparatorToPoint(const QString& text) {
  QString s = text;
  s.replace(platform::DecimalSeparator(), QLatin1Char('.'));
  return s;
}

QString TrimBlanksAndControls(const QString& text) {
  qsizetype b = 0, e = text.size();
  while (b < e && text[b].unicode() <= 32) ++b;
  while (e > b && text[e - 1].unicode() <= 32) --e;
  return text.mid(b, e - b);
}

QString TrimToPointDecimal(const QString& text) { return DecimalSeparatorToPoint(TrimBlanksAndControls(text)); }

QString FormatFixed(double value, int width, int decimals) {
  char buf[512];
  // A negative count is taken by its size. With at most 100 decimals the largest double needs 412
  // bytes: sign, 309 digits, point, decimals and end zero.
  const int d = decimals < 0 ? -decimals : decimals;
  std::snprintf(buf, sizeof buf, "%*.*f", width, d > 100 ? 100 : d, value);
  return PointToDecimalSeparator(QString::fromLatin1(buf));
}

QString SignedFloatStrPadded(double value, int width, int decimals, const QString& plusText) {
  QString s = FormatFixed(std::fabs(value), width, decimals);
  // The padding is removed and added again so that the sign stands next to the digits: 2.5 with
  // width 6, one decimal and "+" gives "  +2.5".
  s.remove(QLatin1Char(' '));
  s.prepend(value < 0 ? QStringLiteral("-") : plusText);
  while (s.size() < width) s.prepend(QLatin1Char(' '));
  return s;
}

// The sign goes before the padding and is not counted in width: 2.5 with width 6 and one decimal
// gives "+   2.5", seven characters.
QString SignedFloatStr(double value, int width, int decimals, const QString& plusText) {
  const QString s = FormatFixed(std::fabs(value), width, decimals);
  return (value < 0 ? QStringLiteral("-") : plusText) + s;
}

QString SignedIntStr(int64_t value, int digits) {
  // Negating as unsigned also covers the smallest int64_t, whose magnitude 2^63 has no signed
  // counterpart. The sign is not counted in digits: -7 with 3 digits gives "-007".
  const uint64_t mag = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  QString s = QString::number(mag);
  while (s.size() < digits) s.prepend(QLatin1Char('0'));
  return (value < 0 ? QStringLiteral("-") : QStringLiteral("+")) + s;
}

int GetProcessorCount() { return platform::LogicalProcessorCount(); }

// Linux stands in for a current system: both version questions answer yes.
bool IsVistaOrLater() { return true; }
bool IsWindows8OrLater() { return true; }

void WaitWithMessages(const std::function<bool()>& signalled) {
  // Only the application's own thread processes events here; other threads, or a program without
  // an application object, just poll every 5 ms.
  const bool canPump =
      QCoreApplication::instance() != nullptr && QThread::currentThread() == QCoreApplication::instance()->thread();
  while (!signalled()) {
    if (canPump) {
      // Handlers run inside this call, so callers must expect their objects to change during the
      // wait. The 20 ms limit lets the predicate be asked again even when events keep coming.
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void WaitWithMessages(QThread* thread) {
  if (thread == nullptr) return;
  // A thread that was never started counts as done; otherwise the wait would not end. The object
  // must outlive the wait.
  WaitWithMessages([thread] { return thread->isFinished() || !thread->isRunning(); });
}
