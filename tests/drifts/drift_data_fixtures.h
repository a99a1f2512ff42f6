#pragma once
// Drift-data and drift-averages files for the list window tests: record i has
// the latitude i (planetographic i + 0.5) and drifts made from i, so a test
// can tell which record a row shows.

#include "records/drift_data_files.h"

#include <gtest/gtest.h>

#include <QString>

#include <memory>

namespace driftdata {

// Range k of record i: longitudes 60k..60(k+1); ranges k = invalidRange are not valid.
inline TClassDriftDataRecord Record(TPlanet body, TDriftDataType type, int i, int ranges, int invalidRange = -1) {
  TClassDriftDataRecord r(body, type, 2, 3, i, i + 0.5);
  switch (DriftDataFamily(type)) {
    case 0: r.SetGlobalDriftData(0.25 + i, -0.5, 0.125, 3.5, 0.75, 42.0); break;
    case 1: r.SetMinMaxData(0.25, 0.5, -0.25, -0.125, 1.5, 2.5); break;
    default:
      for (int k = 0; k < ranges; ++k) {
        r.mListDriftsInLongitudeRanges.push_back(
            k == invalidRange
                ? TClassDriftInLongutudeRange::CreateNotValid(60.0 * k, 60.0 * (k + 1), _ovLongDriftInCurrentSystem)
                : TClassDriftInLongutudeRange::Create(60.0 * k, 60.0 * (k + 1), 0.25 * (k + 1), -0.5 * (k + 1),
                                                      1.25 * (k + 1), _ovLongDriftInCurrentSystem));
      }
      r.mData.SetRangeCount(ranges);  // averages keep the count they were given
      break;
  }
  return r;
}

// count records of the type; an odd type makes an averages file.
inline void Write(const QString& name, TPlanet body, TDriftDataType type, int count, int ranges = 0,
                  int invalidRange = -1) {
  std::unique_ptr<TClassDriftDataFile> f;
  if (type % 2 == 1)
    f = std::make_unique<TClassDriftAveragesFile>(body, name, false, true);
  else
    f = std::make_unique<TClassOriginalDriftDataFile>(body, name, false, true);
  ASSERT_TRUE(f->OpenDriftDataFileForWrite());
  ASSERT_TRUE(f->SetDriftDataType(type, 2, 3, 2455000.5, 2455002.5, false, 4));
  for (int i = 0; i < count; ++i) {
    TClassDriftDataRecord r = Record(body, type, i, ranges, invalidRange);
    ASSERT_TRUE(f->AppendDriftDataRecord(r));
  }
  ASSERT_TRUE(f->CloseDriftDataFile());
}

}  // namespace driftdata
