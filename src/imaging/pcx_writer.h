#pragma once
// The program's PCX writer: a 24-bit bitmap as a ZSoft PCX file of version 5,
// three 8-bit planes per line (red, green, blue), run-length encoded, no
// palette block. PCX files are read through the image library.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

class QImage;

constexpr int32_t kPCXMaxSize = 65525;

// Writes the bitmap (width and height 1..65525), converting the caller's
// bitmap to 24 bits per pixel (QImage::Format_BGR888) first. The file is
// written through a temporary name that replaces fileName, so a failed write
// leaves an existing file as it was. True when every byte was written.
bool WritePCXFile(const QString& fileName, QImage& bitmap);

// The 128-byte header for a bitmap of this size.
QByteArray PCXHeader(int32_t width, int32_t height);
// Run-length encodes one line of 3 x bytes-per-line bytes as one stream
// (a run may go on from one plane into the next); runs are at most 63 bytes,
// and a single byte of 0xC0 or more is written as a run of 1.
void PCXEncodeLine(const uint8_t* line, size_t length, QByteArray& encoded);
