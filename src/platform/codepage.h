#pragma once
// 8-bit code pages of the program's files. The "ANSI" code page of the system
// is Windows-1252 and the "OEM" (DOS) code page is CP850 on every machine:
// the files were always written on Western systems, so these two are fixed
// rather than taken from the locale. Conversions go through iconv tables built
// once; a byte without a counterpart becomes '?', so lengths never change.

#include <QByteArray>
#include <QString>

namespace platform {

QString AnsiToUnicode(const QByteArray& ansi);  // Windows-1252 -> text
QByteArray UnicodeToAnsi(const QString& text);  // text -> Windows-1252 ('?' where impossible)
QString OemToUnicode(const QByteArray& oem);    // CP850 -> text
QByteArray UnicodeToOem(const QString& text);   // text -> CP850 ('?' where impossible)

// The code page numbers the program reports as the system's.
constexpr int kAnsiCodePage = 1252;
constexpr int kOemCodePage = 850;

}  // namespace platform
