#pragma once
// EXIF blocks with GPS fields for tests of pictures that carry their place and time.

#include <QByteArray>

#include <cstdint>
#include <utility>
#include <vector>

namespace testutil {

QByteArray Le16(uint16_t v);
QByteArray Le32(uint32_t v);

// One GPS field of an EXIF block.
struct TExifEntry {
  uint16_t tag;
  uint16_t type;  // 1 byte, 2 ASCII, 5 rational
  uint32_t count;
  QByteArray data;
};

TExifEntry ExifAscii(uint16_t tag, const QByteArray& text);
TExifEntry ExifRationals(uint16_t tag, const std::vector<std::pair<uint32_t, uint32_t>>& values);
TExifEntry ExifByte(uint16_t tag, uint8_t v);

// "Exif\0\0" and a little-endian TIFF structure: IFD0 with the GPS pointer, then the GPS IFD.
QByteArray ExifBlock(const std::vector<TExifEntry>& entries);

// The JPEG bytes with the EXIF block as their first segment.
QByteArray InsertExifSegment(const QByteArray& jpeg, const QByteArray& exif);

}  // namespace testutil
