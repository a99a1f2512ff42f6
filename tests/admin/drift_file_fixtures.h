#pragma once
// Drift files of the admin tests, written through their classes.

#include "records/drift_data_files.h"
#include "records/single_drift.h"
#include "records/single_drift_file.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QString>

#include <memory>
#include <vector>

namespace admintest {

// Drift files (of Jupiter unless told) written through their classes: one
// record per latitude (drift data and averages) or per reference longitude
// (single drifts).
inline void WriteDriftDataFile(const QString& name, bool averages, const std::vector<double>& latitudes,
                               TPlanet body = _Jupiter) {
  QFile::remove(name);
  std::unique_ptr<TClassDriftDataFile> f;
  if (averages)
    f = std::make_unique<TClassDriftAveragesFile>(body, name, false, true);
  else
    f = std::make_unique<TClassOriginalDriftDataFile>(body, name, false, true);
  const TDriftDataType type = averages ? _GlobalDriftAverages : _GlobalDrift;
  ASSERT_TRUE(f->OpenDriftDataFileForWrite());
  ASSERT_TRUE(f->SetDriftDataType(type, 2, 1, 2460000.5, 2460002.5, false, 4));
  for (double b : latitudes) {
    TClassDriftDataRecord r(body, type, 2, 1, b, b + 1);
    r.SetGlobalDriftData(0.1 * b, -0.2, 0, 0, 0, 0);
    ASSERT_TRUE(f->AppendDriftDataRecord(r));
  }
  ASSERT_TRUE(f->CloseDriftDataFile());
}

inline void WriteSingleDriftFile(const QString& name, const std::vector<double>& longitudes, TPlanet body = _Jupiter) {
  QFile::remove(name);
  TClassSingleDriftFile f(body, name, false, true);
  ASSERT_TRUE(f.OpenSingleDriftFileForWrite());
  for (double l0 : longitudes) {
    TClassClipboardDriftData d(body);
    d.setDrift("RS1WOS", "S3", 2455000.5, 2454990.5, 2455010.5, l0, -0.125, 2, true, 2455001.5, 2454991.5, 2455011.5,
               -22.5, 0.001, 0.5, 0.01, 0.25, 0.0005, "oval", 40, 35);
    ASSERT_TRUE(f.AppendSingleDriftRecord(d));
  }
  ASSERT_TRUE(f.CloseSingleDriftFile());
}

}  // namespace admintest
