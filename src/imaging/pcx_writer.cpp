/*
 * Writes an image as a run-length encoded PCX file with three 8-bit colour planes. WritePCXFile
 * checks the size, brings the pixels into a known byte order, writes the header and then splits
 * each row into red, green and blue stretches that PCXEncodeLine packs. The header and the line
 * buffer both take their stretch length from BytesPerLine and must agree, or a reader would lose
 * its place in the rows.
 */
#include "imaging/pcx_writer.h"

#include "imaging/freeimage_support.h"

#include <QFile>
#include <QImage>
#include <QtEndian>

#include <vector>

namespace {

// Stores the low 16 bits, low byte first; a larger value would be cut without notice.
void PutWord(QByteArray& header, int offset, int32_t value) {
  qToLittleEndian(static_cast<uint16_t>(value), header.data() + offset);
}

// Rounds up to an even count: 5 gives 6, 6 stays 6.
int32_t BytesPerLine(int32_t width) { return width + (width % 2); }

void Flush(QByteArray& out, uint8_t value, int count) {
  // A byte from 0xC0 up is read as a run count, so such a value needs a count even when single:
  // one 0xC5 becomes C1 C5, three 0x20 become C3 20. The count must not pass 63, where the prefix
  // reaches 0xFF.
  if (count > 1 || value >= 0xC0) out.append(static_cast<char>(0xC0 + count));
  out.append(static_cast<char>(value));
}

}  // namespace

QByteArray PCXHeader(int32_t width, int32_t height) {
  QByteArray header(128, '\0');
  header[0] = 10;         // manufacturer
  header[1] = 5;          // version
  header[2] = 1;          // run-length encoding
  header[3] = 8;          // bits per pixel in one plane
  // Corners count from 1, so Xmax - Xmin + 1 is the full width.
  PutWord(header, 4, 1);  // Xmin
  PutWord(header, 6, 1);  // Ymin
  PutWord(header, 8, width);
  PutWord(header, 10, height);
  PutWord(header, 12, 72);
  PutWord(header, 14, 72);
  header[65] = 3;  // planes
  PutWord(header, 66, BytesPerLine(width));
  PutWord(header, 68, 1);  // palette information
  PutWord(header, 70, width);
  PutWord(header, 72, height);
  return header;
}

// Replaces the content of encoded. A run of 130 equal bytes leaves as 63, 63 and 4.
void PCXEncodeLine(const uint8_t* line, size_t length, QByteArray& encoded) {
  encoded.clear();
  int count = 1;
  bool haveLast = false;
  uint8_t last = 0;
  for (size_t i = 0; i < length; ++i) {
    const uint8_t b = line[i];
    if (haveLast && b == last) {
      if (count < 62) {
        ++count;
      } else {
        // The 63rd byte closes the run; the next byte starts afresh.
        Flush(encoded, last, 63);
        count = 1;
        haveLast = false;
      }
      continue;
    }
    if (haveLast) Flush(encoded, last, count);
    count = 1;
    last = b;
    haveLast = true;
  }
  if (haveLast) Flush(encoded, last, count);
}

bool WritePCXFile(const QString& fileName, QImage& bitmap) {
  if (bitmap.isNull()) return false;
  const int32_t width = bitmap.width(), height = bitmap.height();
  if (width < 1 || height < 1 || width > kPCXMaxSize || height > kPCXMaxSize) return false;
  // Converts the caller's own image, which keeps the new format afterwards.
  if (bitmap.format() != QImage::Format_BGR888) bitmap = bitmap.convertToFormat(QImage::Format_BGR888);
  if (bitmap.isNull()) return false;
  const size_t bpl = static_cast<size_t>(BytesPerLine(width));
  return WriteThroughTemporaryFile(fileName, [&](const QString& tempName) {
    QFile out(tempName);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const QByteArray header = PCXHeader(width, height);
    if (out.write(header) != header.size()) return false;
    std::vector<uint8_t> line(3 * bpl);
    QByteArray encoded;
    encoded.reserve(static_cast<qsizetype>(2 * line.size()));
    for (int32_t y = 0; y < height; ++y) {
      std::fill(line.begin(), line.end(), 0);
      const uchar* row = bitmap.constScanLine(y);
      for (int32_t x = 0; x < width; ++x) {
        // With width 5 and bpl 6, red starts at 0, green at 6 and blue at 12; bytes 5, 11 and 17
        // are padding and stay 0.
        line[static_cast<size_t>(x)] = row[3 * x + 2];        // red
        line[bpl + static_cast<size_t>(x)] = row[3 * x + 1];  // green
        line[2 * bpl + static_cast<size_t>(x)] = row[3 * x];  // blue
      }
      PCXEncodeLine(line.data(), line.size(), encoded);
      if (out.write(encoded) != encoded.size()) return false;
    }
    // Buffered data may fail only here, so success is reported after flushing and closing.
    if (!out.flush()) return false;
    out.close();
    return out.error() == QFileDevice::NoError;
  });
}
