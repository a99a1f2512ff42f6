#pragma once
// Small pictures for the measurement tests: a PNG, a FITS file with its time
// in the header and a JPEG with an EXIF GPS block, written into a folder.

#include <QByteArray>
#include <QString>

class QImage;

namespace meastest {

// A 160 x 120 picture with a bright disc; returns the file name.
QString WritePng(const QString& folder, const QString& name);
// 16 x 12, 16-bit, DATE-OBS and TIME-OBS as given.
QString WriteFits(const QString& folder, const QString& name, const QByteArray& dateObs, const QByteArray& timeObs);
// A picture's grey levels as a 16-bit FITS file with DATE-OBS and TIME-OBS.
QString WriteFitsPicture(const QString& folder, const QString& name, const QImage& picture, const QByteArray& dateObs,
                         const QByteArray& timeObs);
// GPS date "yyyy:mm:dd", time h m s, latitude and longitude in degrees,
// minutes and seconds (north and east).
QString WriteJpegWithGps(const QString& folder, const QString& name, const QByteArray& date, int h, int m, int s,
                         int latDeg, int latMin, int lonDeg, int lonMin);

}  // namespace meastest
