#include "imaging/damaged_image_files.h"

#include <FreeImage.h>

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QtEndian>

#include <cstring>

namespace {

QByteArray ReadAll(const QString& fileName) {
  QFile file(fileName);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What a BMP file's header says of its pixel data.
struct TBmpLayout {
  bool valid = false;
  uint32_t compression = 0;
  QByteArray pixelData;     // from the data offset, at most the told size
  int64_t neededBytes = 0;  // uncompressed: rows of 32-bit aligned pixels
};

TBmpLayout ReadBmpLayout(const QByteArray& bytes) {
  TBmpLayout layout;
  if (bytes.size() < 54 || !bytes.startsWith("BM") || qFromLittleEndian<uint32_t>(bytes.constData() + 14) < 40) {
    return layout;
  }
  const uint32_t offBits = qFromLittleEndian<uint32_t>(bytes.constData() + 10);
  const int64_t width = qFromLittleEndian<int32_t>(bytes.constData() + 18);
  const int64_t height = qFromLittleEndian<int32_t>(bytes.constData() + 22);
  const int64_t bits = qFromLittleEndian<uint16_t>(bytes.constData() + 28);
  layout.compression = qFromLittleEndian<uint32_t>(bytes.constData() + 30);
  const uint32_t sizeImage = qFromLittleEndian<uint32_t>(bytes.constData() + 34);
  layout.pixelData = bytes.mid(offBits, sizeImage > 0 ? qsizetype(sizeImage) : -1);
  layout.neededBytes = (width * bits + 31) / 32 * 4 * (height < 0 ? -height : height);
  layout.valid = true;
  return layout;
}

bool IsRunLength(uint32_t compression) { return compression == 1 || compression == 2; }

}  // namespace

bool IsRunLengthBMP(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const TBmpLayout layout = ReadBmpLayout(file.read(54));
  return layout.valid && IsRunLength(layout.compression);
}

// Whether run-length codes reach their end-of-bitmap code before the data ends.
static bool RunLengthDataComplete(const QByteArray& d, bool fourBits) {
  qsizetype i = 0;
  while (i + 1 < d.size()) {
    const auto count = static_cast<uint8_t>(d[i]);
    const auto code = static_cast<uint8_t>(d[i + 1]);
    i += 2;
    if (count != 0 || code == 0) continue;  // a run, or the end of a row
    if (code == 1) return true;
    if (code == 2) {
      i += 2;  // a jump
      continue;
    }
    const qsizetype bytes = fourBits ? (code + 1) / 2 : code;  // literal pixels, padded to 16 bits
    i += (bytes + 1) & ~qsizetype(1);
  }
  return false;
}

FreeImagePtr LoadBMPWithQt(const QString& fileName) {
  QImageReader reader(fileName, "bmp");
  QImage image = reader.read();
  if (image.isNull()) return nullptr;
  const int w = image.width(), h = image.height();
  if (image.colorCount() > 0 && image.colorCount() <= 256) {
    image = image.convertToFormat(QImage::Format_Indexed8);
    FreeImagePtr dib(FreeImage_Allocate(w, h, 8));
    if (!dib) return nullptr;
    RGBQUAD* palette = FreeImage_GetPalette(dib.get());
    const QList<QRgb> table = image.colorTable();
    for (int i = 0; i < 256; ++i) {
      const QRgb c = i < table.size() ? table[i] : qRgb(0, 0, 0);
      palette[i] = RGBQUAD{static_cast<BYTE>(qBlue(c)), static_cast<BYTE>(qGreen(c)), static_cast<BYTE>(qRed(c)), 0};
    }
    for (int y = 0; y < h; ++y)
      std::memcpy(FreeImage_GetScanLine(dib.get(), h - 1 - y), image.constScanLine(y), size_t(w));
    return dib;
  }
  image = image.convertToFormat(QImage::Format_ARGB32);
  FreeImagePtr dib(FreeImage_Allocate(w, h, 32, FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK));
  if (!dib) return nullptr;
  // Both hold bytes blue, green, red, alpha on this (little-endian) platform.
  for (int y = 0; y < h; ++y) {
    std::memcpy(FreeImage_GetScanLine(dib.get(), h - 1 - y), image.constScanLine(y), size_t(w) * 4);
  }
  return dib;
}

QString BmpFileDamage(const QString& fileName) {
  const TBmpLayout layout = ReadBmpLayout(ReadAll(fileName));
  if (!layout.valid) return QString();
  if (IsRunLength(layout.compression)) {
    return RunLengthDataComplete(layout.pixelData, layout.compression == 2)
               ? QString()
               : QStringLiteral("BMP: run-length data ends early");
  }
  if (layout.compression == 0 && layout.pixelData.size() < layout.neededBytes) {
    return QStringLiteral("BMP: pixel data ends early");
  }
  return QString();
}

// The bytes the run-length codes of a PCX file give from offset 128 on, up to
// needed; end: where the codes stopped.
static int64_t PcxDecodedBytes(const QByteArray& file, int64_t needed, qsizetype& end) {
  int64_t got = 0;
  qsizetype i = 128;
  while (got < needed && i < file.size()) {
    const auto b = static_cast<uint8_t>(file[i++]);
    if ((b & 0xC0) != 0xC0) {
      ++got;
    } else if (i < file.size()) {
      got += b & 0x3F;
      ++i;
    } else {
      break;  // a count without its byte
    }
  }
  end = i;
  return got;
}

QString PcxFileDamage(const QString& fileName) {
  const QByteArray file = ReadAll(fileName);
  if (file.size() < 128 || static_cast<uint8_t>(file[0]) != 0x0A || file[2] != 1) return QString();
  const int bits = static_cast<uint8_t>(file[3]);
  const int64_t height = int64_t(qFromLittleEndian<uint16_t>(file.constData() + 10)) -
                         qFromLittleEndian<uint16_t>(file.constData() + 6) + 1;
  const int planes = static_cast<uint8_t>(file[65]);
  const int64_t bytesPerLine = qFromLittleEndian<uint16_t>(file.constData() + 66);
  if (height <= 0) return QString();
  const int64_t needed = bytesPerLine * planes * height;
  qsizetype end = 0;
  if (PcxDecodedBytes(file, needed, end) < needed) return QStringLiteral("PCX: pixel data ends early");
  // 256-colour files keep their palette behind the pixels.
  if (bits == 8 && planes == 1 && (file.size() < end + 769 || static_cast<uint8_t>(file[file.size() - 769]) != 0x0C)) {
    return QStringLiteral("PCX: the colour table is missing");
  }
  return QString();
}
