/*
 * Builds an EXIF block around a GPS directory and splices it into a JPEG. The entry makers keep
 * type, count and data in agreement, ExifBlock lays the entries out in the order given, and
 * InsertExifSegment adds the segment header.
 */
#include "exif_fixture.h"

#include <QtEndian>

namespace testutil {

QByteArray Le16(uint16_t v) {
  QByteArray b(2, '\0');
  qToLittleEndian(v, b.data());
  return b;
}

QByteArray Le32(uint32_t v) {
  QByteArray b(4, '\0');
  qToLittleEndian(v, b.data());
  return b;
}

TExifEntry ExifAscii(uint16_t tag, const QByteArray& text) {
  // The count includes the closing NUL: "N" gives 2.
  return {tag, 2, static_cast<uint32_t>(text.size() + 1), text + '\0'};
}

TExifEntry ExifRationals(uint16_t tag, const std::vector<std::pair<uint32_t, uint32_t>>& values) {
  QByteArray data;
  for (const auto& [n, d] : values) data += Le32(n) + Le32(d);
  return {tag, 5, static_cast<uint32_t>(values.size()), data};
}

TExifEntry ExifByte(uint16_t tag, uint8_t v) { return {tag, 1, 1, QByteArray(1, static_cast<char>(v))}; }

QByteArray ExifBlock(const std::vector<TExifEntry>& entries) {
  // Offsets count from "II", not from "Exif": header 8, entry count 2, one entry 12, next-IFD link
  // 4, so the GPS IFD starts at 26.
  const uint32_t gpsOffset = 8 + 2 + 12 + 4;
  QByteArray tiff = "II" + Le16(42) + Le32(8);
  tiff += Le16(1) + Le16(0x8825) + Le16(4) + Le32(1) + Le32(gpsOffset) + Le32(0);
  // With two entries: 26 + 2 + 24 + 4 = 56.
  const uint32_t dataOffset = gpsOffset + 2 + 12 * static_cast<uint32_t>(entries.size()) + 4;
  QByteArray ifd = Le16(static_cast<uint16_t>(entries.size()));
  QByteArray data;
  for (const TExifEntry& e : entries) {
    ifd += Le16(e.tag) + Le16(e.type) + Le32(e.count);
    // Up to four bytes sit in the entry itself; longer data is appended and the entry holds its
    // offset.
    if (e.data.size() <= 4) {
      ifd += e.data.leftJustified(4, '\0');
    } else {
      ifd += Le32(dataOffset + static_cast<uint32_t>(data.size()));
      data += e.data;
    }
  }
  ifd += Le32(0);
  return "Exif" + QByteArray(2, '\0') + tiff + ifd + data;
}

QByteArray InsertExifSegment(const QByteArray& jpeg, const QByteArray& exif) {
  QByteArray length(2, '\0');
  // The length counts its own two bytes but not the marker.
  qToBigEndian(static_cast<uint16_t>(exif.size() + 2), length.data());
  return jpeg.left(2) + QByteArray::fromHex("ffe1") + length + exif + jpeg.mid(2);
}

}  // namespace testutil
