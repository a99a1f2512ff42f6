#include "measurement_fixtures.h"

#include "exif_fixture.h"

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
  using namespace testutil;
  const auto dms = [](int d, int m, int sec) {
    return std::vector<std::pair<uint32_t, uint32_t>>{{uint32_t(d), 1}, {uint32_t(m), 1}, {uint32_t(sec), 1}};
  };
  const QByteArray exif = ExifBlock({ExifAscii(0x01, "N"), ExifRationals(0x02, dms(latDeg, latMin, 0)),
                                     ExifAscii(0x03, "E"), ExifRationals(0x04, dms(lonDeg, lonMin, 0)),
                                     ExifRationals(0x07, dms(h, m, s)), ExifAscii(0x1D, date)});
  const QString file = folder + name;
  WriteFile(file, InsertExifSegment(jpeg, exif));
  return file;
}

}  // namespace meastest
