/*
 * Draws or computes small pictures and writes them as PNG, FITS or JPEG files for tests to open.
 * The PNG and JPEG writers share one drawn disc, while both FITS writers hand a level function to
 * a common routine that builds header and data. The JPEG is encoded in memory first, so that the
 * EXIF block can go into its bytes before they are written. Folder and name are joined as they
 * stand, so the folder has to end with a separator.
 */
#include "measurement_fixtures.h"

#include "exif_fixture.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QtEndian>

#include <functional>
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

// The key fills 8 columns and "= " two more, so the value starts in column 11. Padding does not
// shorten, so key and value must fit the 80 columns.
QByteArray Card(const QByteArray& key, const QByteArray& value) {
  return (key.leftJustified(8, ' ') + "= " + value).leftJustified(80, ' ');
}

}  // namespace

QString WritePng(const QString& folder, const QString& name) {
  const QString file = folder + name;
  Disc().save(file, "PNG");
  return file;
}

namespace {

// A 16-bit FITS file of width x height values, rows as level(x, y) gives them.
QString WriteFitsValues(const QString& file, int width, int height, const std::function<int16_t(int, int)>& level,
                        const QByteArray& dateObs, const QByteArray& timeObs) {
  const auto number = [](int v) { return QByteArray::number(v).rightJustified(20); };
  QByteArray header = Card("SIMPLE", QByteArray("T").rightJustified(20)) + Card("BITPIX", number(16)) +
                      Card("NAXIS", number(2)) + Card("NAXIS1", number(width)) + Card("NAXIS2", number(height)) +
                      Card("DATE-OBS", "'" + dateObs + "'") + Card("TIME-OBS", "'" + timeObs + "'") +
                      QByteArray("END").leftJustified(80, ' ');
  // Eight cards of 80 bytes make 640, filled with spaces to one FITS block of 2880.
  header = header.leftJustified(2880, ' ');
  QByteArray data;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      QByteArray v(2, '\0');
      qToBigEndian(level(x, y), v.data());
      data += v;
    }
  }
  // Rounds up to whole blocks: 16 x 12 values are 384 bytes, and (384 + 2879) / 2880 gives 1.
  const int blocks = int((data.size() + 2879) / 2880);
  WriteFile(file, header + data.leftJustified(blocks * 2880, '\0'));
  return file;
}

}  // namespace

QString WriteFits(const QString& folder, const QString& name, const QByteArray& dateObs, const QByteArray& timeObs) {
  return WriteFitsValues(
      folder + name, 16, 12, [](int x, int y) { return int16_t(100 * x + 50 * y); }, dateObs, timeObs);
}

QString WriteFitsPicture(const QString& folder, const QString& name, const QImage& picture, const QByteArray& dateObs,
                         const QByteArray& timeObs) {
  // FITS rows run bottom-up.
  const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
  // Row y = 0 takes the picture's last row. Grey 255 becomes 25500, still below the int16_t limit
  // of 32767.
  return WriteFitsValues(
      folder + name, grey.width(), grey.height(),
      [&grey](int x, int y) { return int16_t(qGray(grey.pixel(x, grey.height() - 1 - y)) * 100); }, dateObs, timeObs);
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
  // Tags 0x01 to 0x04 hold latitude and longitude with their hemisphere letters, 0x07 the time and
  // 0x1D the date.
  const QByteArray exif = ExifBlock({ExifAscii(0x01, "N"), ExifRationals(0x02, dms(latDeg, latMin, 0)),
                                     ExifAscii(0x03, "E"), ExifRationals(0x04, dms(lonDeg, lonMin, 0)),
                                     ExifRationals(0x07, dms(h, m, s)), ExifAscii(0x1D, date)});
  const QString file = folder + name;
  WriteFile(file, InsertExifSegment(jpeg, exif));
  return file;
}

}  // namespace meastest
