/*
 * Converts between 8-bit text and Unicode in both directions. The public functions pick one of two
 * tables, each built through iconv on first use and only read afterwards, so iconv takes no part
 * in the conversions themselves. One byte corresponds to one UTF-16 unit, which keeps the lengths
 * equal.
 */
#include "platform/codepage.h"

#include <iconv.h>

#include <array>
#include <cstring>
#include <unordered_map>

namespace platform {
namespace {

struct Table {
  std::array<char16_t, 256> toUnicode{};
  std::unordered_map<char16_t, unsigned char> fromUnicode;
  std::array<char, 128> fromAscii{};  // the common case without a hash lookup
};

Table BuildTable(const char* charset) {
  Table t;
  iconv_t cd = iconv_open("UTF-16LE", charset);
  for (int b = 0; b < 256; ++b) {
    char in = static_cast<char>(b);
    char out[8] = {};
    char* pin = &in;
    char* pout = out;
    size_t inLeft = 1, outLeft = sizeof out;
    char16_t u = u'?';
    // A result counts only if it is exactly one UTF-16 unit, two bytes: 0x80 in Windows-1252 gives
    // AC 20, read low byte first as U+20AC. Without a converter, ASCII still maps to itself.
    if (cd != reinterpret_cast<iconv_t>(-1) && iconv(cd, &pin, &inLeft, &pout, &outLeft) != static_cast<size_t>(-1) &&
        outLeft == sizeof out - 2) {
      u = static_cast<char16_t>(static_cast<unsigned char>(out[0]) | (static_cast<unsigned char>(out[1]) << 8));
    } else if (b < 128) {
      u = static_cast<char16_t>(b);
    }
    // Returns the converter to its initial state, so that a byte that failed cannot affect the
    // next one.
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv(cd, nullptr, nullptr, nullptr, nullptr);
    t.toUnicode[b] = u;
    // Bytes that fell back to '?' stay out of the reverse map, so '?' encodes as 0x3F and nothing
    // else.
    if (u != u'?' || b == '?') t.fromUnicode.emplace(u, static_cast<unsigned char>(b));
  }
  if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  for (char16_t u = 0; u < 128; ++u) {
    auto it = t.fromUnicode.find(u);
    t.fromAscii[u] = it == t.fromUnicode.end() ? '?' : static_cast<char>(it->second);
  }
  return t;
}

const Table& Ansi() {
  static const Table t = BuildTable("WINDOWS-1252");
  return t;
}
const Table& Oem() {
  static const Table t = BuildTable("CP850");
  return t;
}

QString Decode(const Table& t, const QByteArray& bytes) {
  QString s(bytes.size(), Qt::Uninitialized);
  QChar* out = s.data();
  const char* in = bytes.constData();
  for (qsizetype i = 0; i < bytes.size(); ++i) out[i] = QChar(t.toUnicode[static_cast<unsigned char>(in[i])]);
  return s;
}

QByteArray Encode(const Table& t, const QString& text) {
  QByteArray b;
  b.resize(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t u = text[i].unicode();
    if (u < 128) {
      b[i] = t.fromAscii[u];
      continue;
    }
    auto it = t.fromUnicode.find(u);
    // A character beyond U+FFFF arrives as two surrogates and leaves as two '?'.
    b[i] = it == t.fromUnicode.end() ? '?' : static_cast<char>(it->second);
  }
  return b;
}

}  // namespace

QString AnsiToUnicode(const QByteArray& ansi) { return Decode(Ansi(), ansi); }
QByteArray UnicodeToAnsi(const QString& text) { return Encode(Ansi(), text); }
QString OemToUnicode(const QByteArray& oem) { return Decode(Oem(), oem); }
QByteArray UnicodeToOem(const QString& text) { return Encode(Oem(), text); }

}  // namespace platform
