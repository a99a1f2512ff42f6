#pragma once
// Small record files of every kind for the file tests: records with chosen
// dates, written and read back through the file classes.

#include "records/average_record.h"
#include "records/cmt_record.h"
#include "records/measurement_files.h"
#include "records/measurement_record.h"
#include "records/selection_record.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <memory>
#include <vector>

namespace recordfiles {

constexpr TPlanet kBody = _Jupiter;
constexpr double kDay0 = 2451545.0;

inline std::unique_ptr<TClassObjectPositionAbstract> MakeRecord(const QString& fileName, double jd,
                                                                uint32_t imageRefID = 0) {
  const QString ext = fileName.section(QLatin1Char('.'), -1).toLower();
  std::unique_ptr<TClassObjectPositionAbstract> r;
  if (ext == "mea" || ext == "mes" || ext == "sme") {
    auto m = std::make_unique<TClassObjectPositionMeasurement>(kBody, _PlanetEarth);
    m->mData.mImageRefID = imageRefID;
    m->mData.mObjectCode.SetBytes("WSZ 12345");
    r = std::move(m);
  } else if (ext == "cmt" || ext == "zmp" || ext == "szm") {
    r = std::make_unique<TClassObjectPositionCentralMeridianTiming>(kBody);
  } else if (ext == "wse" || ext == "sel" || ext == "sse") {
    auto sel = std::make_unique<TClassObjectPositionSelection>(kBody, _PlanetEarth);
    sel->mData.mRecordType = _SelectionRecord;
    r = std::move(sel);
  } else {
    r = std::make_unique<TClassObjectPositionPositionalAverages>(kBody, _PlanetEarth);
  }
  r->SetJulianDate(jd);
  r->SetLongitudeInSystem(1, 10 + jd - kDay0, false);
  return r;
}

// Creates the file with records of the given dates (through appends).
inline bool WriteFixture(const QString& fileName, const std::vector<double>& jds) {
  QFile::remove(fileName);
  auto file = CreateObjectFileForName(kBody, fileName, false, true, false);
  if (!file || !file->OpenObjectFile()) return false;
  for (double jd : jds)
    if (!file->AppendObject(*MakeRecord(fileName, jd))) return false;
  return file->CloseObjectFile();
}

// The dates of all records, read through a read-only object.
inline std::vector<double> ReadDates(const QString& fileName) {
  std::vector<double> out;
  auto file = CreateObjectFileForName(kBody, fileName, true, false, false);
  if (!file || !file->IsValid() || !file->OpenObjectFile()) return out;
  for (int i = 0; i < file->GetLength(); ++i) {
    auto r = file->GetObjectPosition(i);
    out.push_back(r ? r->GetJulianDate() : -1);
  }
  file->CloseObjectFile();
  return out;
}

inline QByteArray FileBytes(const QString& fileName) {
  QFile f(fileName);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A new file each time: truncating one in place makes the file system flush
// it on close, which slows tests that rewrite a fixture thousands of times.
inline void PutBytes(const QString& fileName, const QByteArray& bytes) {
  QFile::remove(fileName);
  QFile f(fileName);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// Every entry of a folder, hidden ones included (temporary files are hidden).
inline QStringList FolderEntries(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

inline std::vector<double> Days(std::initializer_list<int> offsets) {
  std::vector<double> out;
  for (int o : offsets) out.push_back(kDay0 + o);
  return out;
}

}  // namespace recordfiles
