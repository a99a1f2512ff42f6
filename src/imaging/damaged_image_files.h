#pragma once
// What the image library's decoders leave unsaid about BMP and PCX files:
// pixel data cut off before the picture ends (they fill the rest up without a
// word), and run-length BMP files they refuse although common tools write
// them that way (an end-of-line code just before the end-of-bitmap code).

#include "imaging/freeimage_support.h"

#include <QString>

// Whether the file is a BMP of run-length data (8 or 4 bits per pixel).
bool IsRunLengthBMP(const QString& fileName);
// A BMP file through Qt's reader: palette pictures as an 8-bit palette
// bitmap (so grey and 8-bit are told as for the library's own), others as
// 32 bits; none when Qt cannot read it either.
FreeImagePtr LoadBMPWithQt(const QString& fileName);

// What is missing from a BMP or PCX file: a short technical note for the
// user ("BMP: pixel data ends early"), empty for a whole file or another
// kind of file.
QString BmpFileDamage(const QString& fileName);
QString PcxFileDamage(const QString& fileName);
