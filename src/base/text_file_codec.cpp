/*
 * Turns file bytes into text with "\n" line ends and back, recording encoding and line ends in a
 * TTextFileFormat. Reading tries byte-order marks first, then the DOS extension, then UTF-8, and
 * falls back to Windows-1252. Writing needs the format that reading filled in; it encodes
 * everything in memory and checks the code pages by decoding again before the file is touched.
 */
#include "base/text_file_codec.h"

#include "base/safe_file.h"
#include "platform/codepage.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

constexpr qint64 kMaxTextFileSize = qint64(256) << 20;

bool IsUndefinedAnsiByte(unsigned char b) { return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D; }

QString DecodeAnsi(const QByteArray& bytes) {
  QString s = platform::AnsiToUnicode(bytes);
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    // One index serves both strings because Windows-1252 has one character per byte.
    if (IsUndefinedAnsiByte(b)) s[i] = QChar(char16_t(b));
  }
  return s;
}

bool EncodeAnsi(const QString& text, QByteArray& bytes) {
  bytes = platform::UnicodeToAnsi(text);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t u = text[i].unicode();
    if (u < 0x100 && IsUndefinedAnsiByte(static_cast<unsigned char>(u))) bytes[i] = static_cast<char>(u);
  }
  // A character the code page lacks comes back different or missing, so comparing the decoded
  // bytes with the text detects the loss.
  return DecodeAnsi(bytes) == text;
}

bool EncodeOem(const QString& text, QByteArray& bytes) {
  bytes = platform::UnicodeToOem(text);
  return platform::OemToUnicode(bytes) == text;
}

// One CR LF pair anywhere sets crlf; a text without line ends leaves it false.
QString SplitLines(const QString& text, bool& crlf) {
  crlf = text.contains(QLatin1String("\r\n"));
  QString s = text;
  // Pairs must go first, or the CR step would turn each pair into two line ends.
  s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return s;
}

}  // namespace

bool IsDosTextFileName(const QString& fileName) {
  return QFileInfo(fileName).suffix().compare(QLatin1String("doc"), Qt::CaseInsensitive) == 0;
}

QString DecodeTextFile(const QByteArray& bytes, bool isDosText, TTextFileFormat& format) {
  QString text;
  // Marks are tested before isDosText, so a "doc" file with a mark is read as Unicode.
  if (bytes.startsWith("\xEF\xBB\xBF")) {
    format.mEncoding = TTextEncoding::Utf8Bom;
    text = QString::fromUtf8(bytes.mid(3));
  } else if (bytes.startsWith("\xFF\xFE")) {
    format.mEncoding = TTextEncoding::Utf16LE;
    QStringDecoder d(QStringConverter::Utf16LE);
    text = d(bytes.mid(2));
  } else if (bytes.startsWith("\xFE\xFF")) {
    format.mEncoding = TTextEncoding::Utf16BE;
    QStringDecoder d(QStringConverter::Utf16BE);
    text = d(bytes.mid(2));
  } else if (isDosText) {
    format.mEncoding = TTextEncoding::Oem;
    text = platform::OemToUnicode(bytes);
  } else {
    // Stateless makes a sequence cut off at the end an error instead of keeping it for a next
    // call: "caf" followed by 0xE9 fails here and is read as Windows-1252. Plain ASCII passes as
    // UTF-8.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString asUtf8 = utf8(bytes);
    // The decoder works when the QString is built, so hasError can only be asked after that.
    if (!utf8.hasError()) {
      format.mEncoding = TTextEncoding::Utf8;
      text = asUtf8;
    } else {
      format.mEncoding = TTextEncoding::Ansi;
      text = DecodeAnsi(bytes);
    }
  }
  return SplitLines(text, format.mCrLf);
}

bool EncodeTextFile(const QString& text, const TTextFileFormat& format, QByteArray& bytes) {
  QString body = text;
  // The text must hold "\n" alone; a "\r\n" already in it would become "\r\r\n".
  if (format.mCrLf) body.replace(QLatin1String("\n"), QLatin1String("\r\n"));
  bytes.clear();
  bool ok = true;
  switch (format.mEncoding) {
    case TTextEncoding::Ansi: ok = EncodeAnsi(body, bytes); break;
    case TTextEncoding::Oem: ok = EncodeOem(body, bytes); break;
    case TTextEncoding::Utf8: bytes = body.toUtf8(); break;
    case TTextEncoding::Utf8Bom: bytes = QByteArray("\xEF\xBB\xBF") + body.toUtf8(); break;
    case TTextEncoding::Utf16LE: {
      QStringEncoder e(QStringConverter::Utf16LE);
      // The encoder writes no mark unless told to, so it is put in front by hand.
      bytes = QByteArray("\xFF\xFE") + QByteArray(e(body));
      break;
    }
    case TTextEncoding::Utf16BE: {
      QStringEncoder e(QStringConverter::Utf16BE);
      bytes = QByteArray("\xFE\xFF") + QByteArray(e(body));
      break;
    }
  }
  if (!ok) bytes.clear();
  return ok;
}

bool ReadTextFile(const QString& fileName, QString& text, TTextFileFormat& format, QString* error) {
  QByteArray bytes;
  if (!QFileInfo(fileName).isFile() || !ReadWholeFile(fileName, bytes, kMaxTextFileSize)) {
    if (error != nullptr) {
      // The file is opened again only to find the reason: if that succeeds, size or kind was the
      // obstacle, else the system's message is used.
      QFile f(fileName);
      *error = f.open(QIODevice::ReadOnly) ? QStringLiteral("File too large or not a regular file") : f.errorString();
    }
    return false;
  }
  text = DecodeTextFile(bytes, IsDosTextFileName(fileName), format);
  return true;
}

bool WriteTextFile(const QString& fileName, const QString& text, const TTextFileFormat& format) {
  QByteArray bytes;
  if (!EncodeTextFile(text, format, bytes)) return false;
  return WriteFileSafely(fileName, bytes);
}
