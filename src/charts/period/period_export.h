#pragma once
// The export of selection-file positions to a PERIOD data file: each position
// becomes a 12-byte record of its Julian date and its residual against the
// first drift of a single-drift file whose interval holds that date, both as
// 6-byte reals. The file is written under a temporary name and takes its name
// only when the run is complete, so a failed or stopped run leaves an earlier
// file as it was.

#include "base/planet.h"
#include "base/progress.h"
#include "settings/config_period_export.h"

#include <QString>
#include <QStringList>

#include <vector>

class TClassClipboardDriftData;
class TClassObjectPositionAbstract;

constexpr int kPeriodRecordSize = 12;

// The drifts of one single-drift file that serve one export type, indexed by
// date: Find gives the first of them in file order whose interval (bounds
// inclusive) holds a Julian date.
class TPeriodDriftIndex {
 public:
  struct TDrift {
    double mValue0 = 0;  // L0 or B0
    double mRate = 0;    // degrees per day
    double mJD0 = 0;
    int mSystem = 1;
    double mJDmin = 0;
    double mJDmax = 0;
  };

  // The drifts holding a longitude (time-longitude) or latitude drift, in
  // file order.
  void Build(const std::vector<TClassClipboardDriftData*>& records, TPeriodExportDataType type);
  void Build(std::vector<TDrift> drifts);
  const TDrift* Find(double jd) const;
  int Size() const { return int(mDrifts.size()); }

 private:
  std::vector<TDrift> mDrifts;
  // The bounds of all intervals, sorted and distinct; the first matching
  // drift exactly at each bound and between it and the next one (-1: none).
  std::vector<double> mBounds;
  std::vector<int> mAtBound;
  std::vector<int> mAfterBound;
};

class TClassPeriodExport {
 public:
  enum class TResult { kDone, kStopped, kDriftFileUnreadable, kCreateFailed, kWriteFailed };
  struct TReport {
    TResult mResult = TResult::kDone;
    int mWritten = 0;
    // Time-latitude: positions with a matching drift but no measured latitude.
    int mWithoutLatitude = 0;
    QStringList mSkippedSources;  // not a selection file, another body, unreadable
  };

  TClassPeriodExport(TPlanet planet, TPeriodExportDataType type) : mPlanet(planet), mType(type) {}

  // Reads the drifts once; false when the file cannot be read as a
  // single-drift file of the body.
  bool LoadDrifts(const QString& singleDriftFile);
  const TPeriodDriftIndex& Drifts() const { return mDrifts; }

  // The record of one position, when a drift holds its date; withoutLatitude
  // tells a time-latitude position left out for want of a measured latitude.
  bool BuildRecord(const TClassObjectPositionAbstract& position, uint8_t record[kPeriodRecordSize],
                   bool& withoutLatitude) const;

  // Exports the sources in name order (ignoring case) into outputFile, one
  // progress step per source; the drifts must be loaded. Stops at the first
  // write error and when the progress asks to stop.
  TReport Run(const QStringList& sources, const QString& outputFile, TProgress& progress) const;

 private:
  TPlanet mPlanet;
  TPeriodExportDataType mType;
  TPeriodDriftIndex mDrifts;
};
