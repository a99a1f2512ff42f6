#include "measurement_fixtures.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QtEndian>

#include <vector>

namespace meastest {
namespace {

QImage Disc() {
  QImage image(160, 120, QImage::Format_RGB32);
  image.fill(qRgb(10, 10, 20));
  QPainter p(&image);
  p.setBrush(QColor(230, 200, 150));
  p.setPen(Qt::NoPen);
  p.drawEllipse(QPointF(80, 60), 40, 36);
  return image;
}

bool WriteFile(const QString& fileName, const QByteArray& bytes) {
  QFile f(fileName);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray Card(const QByteArray& key, const QByteArray& value) {
  return (key.leftJustified(8, ' ') + "= " + value).leftJustified(80, ' ');
}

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

struct Entry {
  uint16_t tag, type;
  uint32_t count;
  QByteArray data;
};

Entry Rationals(uint16_t tag, const std::vector<uint32_t>& numerators) {
  QByteArray data;
  for (uint32_t n : numerators) data += Le32(n) + Le32(1);
  return {tag, 5, uint32_t(numerators.size()), data};
}

Entry Ascii(uint16_t tag, const QByteArray& text) { return {tag, 2, uint32_t(text.size() + 1), text + '\0'}; }

// A little-endian TIFF block: IFD0 with the GPS pointer, then the GPS IFD.
QByteArray ExifBlock(const std::vector<Entry>& entries) {
  const uint32_t gpsOffset = 8 + 2 + 12 + 4;
  QByteArray tiff = "II" + Le16(42) + Le32(8);
  tiff += Le16(1) + Le16(0x8825) + Le16(4) + Le32(1) + Le32(gpsOffset) + Le32(0);
  const uint32_t dataOffset = gpsOffset + 2 + 12 * uint32_t(entries.size()) + 4;
  QByteArray ifd = Le16(uint16_t(entries.size())), data;
  for (const Entry& e : entries) {
    ifd += Le16(e.tag) + Le16(e.type) + Le32(e.count);
    if (e.data.size() <= 4) {
      ifd += e.data.leftJustified(4, '\0');
    } else {
      ifd += Le32(dataOffset + uint32_t(data.size()));
      data += e.data;
    }
  }
  return "Exif" + QByteArray(2, '\0') + tiff + ifd + Le32(0) + data;
}

}  // namespace

QString WritePng(const QString& folder, const QString& name) {
  const QString file = folder + name;
  Disc().save(file, "PNG");
  return file;
}

QString WriteFits(const QString& folder, const QString& name, const QByteArray& dateObs, const QByteArray& timeObs) {
  QByteArray header = Card("SIMPLE", QByteArray("T").rightJustified(20)) + Card("BITPIX", QByteArray("16").rightJustified(20)) +
                      Card("NAXIS", QByteArray("2").rightJustified(20)) + Card("NAXIS1", QByteArray("16").rightJustified(20)) +
                      Card("NAXIS2", QByteArray("12").rightJustified(20)) + Card("DATE-OBS", "'" + dateObs + "'") +
                      Card("TIME-OBS", "'" + timeObs + "'") + QByteArray("END").leftJustified(80, ' ');
  header = header.leftJustified(2880, ' ');
  QByteArray data;
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 16; ++x) {
      QByteArray v(2, '\0');
      qToBigEndian(int16_t(100 * x + 50 * y), v.data());
      data += v;
    }
  }
  const QString file = folder + name;
  WriteFile(file, header + data.leftJustified(2880, '\0'));
  return file;
}

QString WriteJpegWithGps(const QString& folder, const QString& name, const QByteArray& date, int h, int m, int s,
                         int latDeg, int latMin, int lonDeg, int lonMin) {
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  Disc().save(&buffer, "JPG");
  const QByteArray exif = ExifBlock({Ascii(0x01, "N"), Rationals(0x02, {uint32_t(latDeg), uint32_t(latMin), 0}),
                                     Ascii(0x03, "E"), Rationals(0x04, {uint32_t(lonDeg), uint32_t(lonMin), 0}),
                                     Rationals(0x07, {uint32_t(h), uint32_t(m), uint32_t(s)}), Ascii(0x1D, date)});
  QByteArray length(2, '\0');
  qToBigEndian(uint16_t(exif.size() + 2), length.data());
  const QString file = folder + name;
  WriteFile(file, jpeg.left(2) + QByteArray::fromHex("ffe1") + length + exif + jpeg.mid(2));
  return file;
}

}  // namespace meastest
