#pragma once
// Single-drift files for the list tests: drifts numbered from 0 (the number
// in the object code and the reference longitude), written through the file
// class, and a record that cannot be read.

#include "drift_fixtures.h"
#include "records/single_drift_file.h"

#include <QFile>
#include <QString>

#include <vector>

namespace sdf {

// n drifts of kind (all of kinds when given) for body.
inline bool Write(const QString& fileName, TPlanet body, int n, driftfixtures::Kind kind = driftfixtures::kBoth,
                  double driftPerDay = 0.25) {
  TClassSingleDriftFile file(body, fileName, false, true);
  if (!file.IsValid() || !file.OpenSingleDriftFileForWrite()) return false;
  for (int i = 0; i < n; ++i) {
    TClassClipboardDriftData d = driftfixtures::Drift(body, kind, i, driftPerDay);
    if (!file.AppendSingleDriftRecord(d)) return false;
  }
  return file.CloseSingleDriftFile();
}

// Spoils the mark of record index so that it can no longer be read.
inline bool SpoilRecord(const QString& fileName, int index) {
  QFile f(fileName);
  if (!f.open(QIODevice::ReadWrite)) return false;
  return f.seek(kSingleDriftFileHeaderSize + qint64(index) * TClassClipboardDriftData::kRecordSize + 1) &&
         f.write("X", 1) == 1;
}

// The numbers (reference longitudes) of the records of the file.
inline std::vector<int> Numbers(const QString& fileName, TPlanet body) {
  std::vector<int> numbers;
  TClassSingleDriftFile file(body, fileName, true, false);
  if (!file.OpenSingleDriftFileForRead()) return numbers;
  for (int i = 0; i < file.GetLength(); ++i)
    if (const auto r = file.GetSingleDriftRecord(i)) numbers.push_back(int(r->mData.mL0));
  file.CloseSingleDriftFile();
  return numbers;
}

}  // namespace sdf
