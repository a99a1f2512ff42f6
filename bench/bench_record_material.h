#pragma once
// Material the record-file benchmarks share: one temporary folder, a Jupiter
// measurement, a measurement file written through the file class, and the
// plain read of a file's bytes that the anchors time.

#include "records/measurement_files.h"
#include "records/measurement_record.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cmath>

#include <fcntl.h>
#include <unistd.h>

inline QTemporaryDir& BenchRecordDir() {
  static QTemporaryDir dir;
  return dir;
}

// "RP SPOT" in region E1 at jd, at the given System II longitude (taken modulo 360).
inline TClassObjectPositionMeasurement BenchMeasurement(double jd, double longitude) {
  TClassObjectPositionMeasurement m(_Jupiter, _PlanetEarth);
  m.mData.mObjectCode.SetText(QStringLiteral("RP SPOT"));
  m.mData.mRegionCode.SetText(QStringLiteral("E1"));
  m.SetJulianDate(jd);
  m.SetLongitudeInSystem(2, std::fmod(longitude, 360.0), false);
  return m;
}

// A ".mea" file of count records, record(i) for the i-th, written through the file class.
template <class F>
void BenchWriteMeasurementFile(const QString& file, int count, F record) {
  TClassObjectFileMEA mea(_Jupiter, file, false, true, false);
  mea.OpenObjectFile();
  for (int i = 0; i < count; ++i) mea.AppendObject(record(i));
  mea.CloseObjectFile();
}

// Every record of a measurement file read once through the file class; the
// sum of their dates.
inline double BenchScanMeasurementFile(const QString& name) {
  TClassObjectFileMEA file(_Jupiter, name, true, false, false);
  file.OpenObjectFile();
  double sum = 0;
  for (int i = 0; i < file.GetLength(); ++i) {
    auto r = i == 0 ? file.GetObjectPosition(0) : file.ReadObjectPosition(true);
    sum += r->GetJulianDate();
  }
  file.CloseObjectFile();
  return sum;
}

// The anchors' read: the file's first bytes.size() bytes by plain read calls;
// the number of bytes read.
inline qint64 BenchReadFileBytes(const QString& name, QByteArray& bytes) {
  const int fd = ::open(QFile::encodeName(name).constData(), O_RDONLY);
  if (fd < 0) return 0;
  qint64 got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
    if (n <= 0) break;
    got += n;
  }
  ::close(fd);
  return got;
}
