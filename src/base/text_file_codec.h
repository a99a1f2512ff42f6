#pragma once
// Reading and writing the text files the text viewer shows and edits, keeping
// the form a file came in (encoding and line ends) so that saving an edited
// file changes only what the user changed.
//
// Decoding: a byte-order mark selects UTF-8 or UTF-16; a file with the
// extension "doc" (any case) is a DOS text in the OEM code page (CP850); other
// files are UTF-8 when they read as valid UTF-8, else Windows-1252. The five
// bytes Windows-1252 leaves undefined read as the control characters of the
// same number, so every 8-bit file reads and writes back byte for byte.

#include <QByteArray>
#include <QString>

enum class TTextEncoding { Ansi, Oem, Utf8, Utf8Bom, Utf16LE, Utf16BE };

struct TTextFileFormat {
  TTextEncoding mEncoding = TTextEncoding::Utf8Bom;
  bool mCrLf = true;  // "\r\n" between lines, else "\n"
  bool operator==(const TTextFileFormat&) const = default;
};

// The form of new texts (protocols saved under a new name): UTF-8 with
// byte-order mark, lines ended by CR LF.
constexpr TTextFileFormat kNewTextFileFormat{};

// Decodes bytes; lines come out separated by "\n" alone.
QString DecodeTextFile(const QByteArray& bytes, bool isDosText, TTextFileFormat& format);

// Encodes text ("\n" between lines) in the format. False when the text holds a
// character the format's code page cannot represent; bytes is then empty.
bool EncodeTextFile(const QString& text, const TTextFileFormat& format, QByteArray& bytes);

// True for the extension "doc" in any case.
bool IsDosTextFileName(const QString& fileName);

// Reads a file; false (with a reason in *error) when it cannot be read.
bool ReadTextFile(const QString& fileName, QString& text, TTextFileFormat& format, QString* error = nullptr);

// Writes through a temporary file renamed over fileName; false when the text
// cannot be encoded or the file cannot be written (the old file then stays).
bool WriteTextFile(const QString& fileName, const QString& text, const TTextFileFormat& format);
