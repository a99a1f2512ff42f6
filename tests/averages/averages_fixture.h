/*
 * Builds the input side of the averages tests: selection records made from a timing or an image
 * measurement, selection files written from them, and a configuration set to one body. A record
 * from Timing or Measurement goes through WriteSelectionFile into the "sel" folder, and UseOnly
 * then enters that file's name in a settings list. DataFolder points the process-wide data path at
 * a temporary folder for the length of one test, so TearDown has to take it back. SetBody belongs
 * before the construction of a window that reads the current body.
 */
#pragma once
// Selection files written by the tests, and a configuration whose current
// body reads them.

#include "base/paths.h"
#include "records/data_files_list.h"
#include "records/measurement_files.h"
#include "settings/config.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <memory>
#include <vector>

namespace avgtest {

// A 0 h UT instant.
constexpr double kM = 2459000.5;

// A selection record from a timing of the observer, all three longitudes the same.
inline TClassObjectPositionSelection Timing(TPlanet planet, double jd, double longitude, float error = 0.5f,
                                            const char* observer = "AAA", uint8_t orientation = _SR,
                                            const char* code = "RS SPOT") {
  TClassObjectPositionCentralMeridianTiming t(planet);
  t.mData.mObjectCode.SetText(QString::fromLatin1(code));
  t.mData.mRegionCode.SetText(QStringLiteral("S3"));
  t.mData.mErrLong = error;
  t.mData.mOrientation = orientation;
  t.SetJulianDate(jd);
  for (int s = 1; s <= 3; ++s) t.SetLongitudeInSystem(s, longitude, true);
  return SelectionFromTiming(planet, t, QString::fromLatin1(observer));
}

// A selection record from an image measurement; a latitude beyond 90 means none.
inline TClassObjectPositionSelection Measurement(TPlanet planet, double jd, double longitude, double latitude,
                                                 float error = 0.5f, const char* observer = "MMM",
                                                 const char* code = "RS SPOT") {
  TClassObjectPositionMeasurement m(planet, _PlanetEarth);
  m.mData.mObjectCode.SetText(QString::fromLatin1(code));
  m.mData.mRegionCode.SetText(QStringLiteral("S3"));
  m.mData.mLat = float(latitude);
  m.mData.mErrLat = 0.2f;
  m.mData.mErrLong = error;
  m.SetJulianDate(jd);
  for (int s = 1; s <= 3; ++s) m.SetLongitudeInSystem(s, longitude, true);
  return SelectionFromMeasurement(planet, m, QString::fromLatin1(observer));
}

inline bool WriteSelectionFile(const QString& path, TPlanet planet,
                               const std::vector<TClassObjectPositionSelection>& records) {
  // A leftover file of this name goes first, so the new one holds just the given records.
  QFile::remove(path);
  TClassObjectFileWSE file(planet, path, false, true, false);
  if (!file.OpenObjectFile()) return false;
  // These are pointers into the caller's records, which have to stay in place until WriteFileData
  // has run.
  std::vector<const TClassObjectPositionAbstract*> block;
  for (const auto& r : records) block.push_back(&r);
  const bool ok = file.AppendObjects(block) && file.WriteFileData();
  file.SetChangedFlag(false);
  // The close stands first in the condition, so the file is closed even when appending or writing
  // failed.
  return file.CloseObjectFile() && ok;
}

// The list holds the one selection file name, in use.
template <class Element>
void UseOnly(TFilesList<Element>& list, const QString& name) {
  auto e = std::make_unique<Element>();
  e->mFileType = _ftTaliskorWse;
  e->mFileName_WIDE = name;
  e->mUse = true;
  list.clear();
  list.push_back(std::move(e));
}

// An unreadable file gives the same empty array as an empty one.
inline QByteArray ReadBytes(const QString& name) {
  QFile f(name);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A data folder with the subfolders "sel" (inputs) and "out".
class DataFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // Folder names are appended directly, so the path has to end with a separator. The provider
    // keeps its own copy and returns it for whatever body number it is asked.
    const QString p = mDir.path();
    SetDataPathProvider([p](int) { return p; });
    QDir().mkpath(p + QStringLiteral("sel"));
    QDir().mkpath(p + QStringLiteral("out"));
    mConfig = std::make_unique<TClassConfig>(false, false);
  }
  void TearDown() override { SetDataPathProvider(nullptr); }

  QString In(const QString& name) const { return mDir.path() + QStringLiteral("sel/") + name; }
  QString Out(const QString& name) const { return mDir.path() + QStringLiteral("out/") + name; }
  // Subfolders are left out of the list.
  QStringList OutputFolder() const { return QDir(mDir.path() + QStringLiteral("out")).entryList(QDir::Files); }
  void SetBody(TPlanet planet) { mConfig->mGlobalData.mApplicationPlanet = planet; }

  testutil::TempFolder mDir;
  std::unique_ptr<TClassConfig> mConfig;
};

}  // namespace avgtest
