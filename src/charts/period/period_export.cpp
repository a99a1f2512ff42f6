/*
 * Turns positions read from selection files into fixed-size records of a date and a residual
 * against a drift. LoadDrifts must run first: it fills the index with the drifts that suit the
 * export type. Run then takes the sources one by one, BuildRecord looks up the drift for each
 * position's date and encodes the pair, and a source's records are gathered in memory before they
 * are written. A position whose date no drift holds gives no record. The output goes through a
 * QSaveFile, so nothing takes the final name before commit.
 */
#include "charts/period/period_export.h"

#include "base/binary_io.h"
#include "numerics/angles.h"
#include "records/file_types.h"
#include "records/measurement_files.h"
#include "records/single_drift_file.h"

#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <set>

// ---------------------------------------------------------------- drift index

void TPeriodDriftIndex::Build(const std::vector<TClassClipboardDriftData*>& records, TPeriodExportDataType type) {
  std::vector<TDrift> drifts;
  for (const TClassClipboardDriftData* r : records) {
    const TClipboardDriftData& d = r->mData;
    if (type == _TimeLongitude && r->isLongDriftValid())
      drifts.push_back({d.mL0, d.mDriftL_DegPerDay, d.mJD0L, d.mSystem, d.mJDminL, d.mJDmaxL});
    else if (type == _TimeLatitude && r->isLatDriftValid())
      drifts.push_back({d.mB0, d.mDriftB_DegPerDay, d.mJD0B, d.mSystem, d.mJDminB, d.mJDmaxB});
  }
  Build(std::move(drifts));
}

// A sweep over the sorted bounds with the set of open intervals gives, for
// each bound and each gap between bounds, the earliest drift in file order
// that holds it; a date is then looked up by binary search.
void TPeriodDriftIndex::Build(std::vector<TDrift> drifts) {
  // Rebuilding replaces the whole index. With no drifts there are no bounds either, and Find then
  // returns null for every date.
  mDrifts = std::move(drifts);
  mBounds.clear();
  mAtBound.clear();
  mAfterBound.clear();
  std::vector<int> usable;
  for (int i = 0; i < int(mDrifts.size()); ++i) {
    const TDrift& d = mDrifts[size_t(i)];
    if (!(d.mJDmin <= d.mJDmax)) continue;  // an empty or NaN interval holds no date
    usable.push_back(i);
    mBounds.push_back(d.mJDmin);
    mBounds.push_back(d.mJDmax);
  }
  // Bounds shared by several intervals are kept once, so that each date equal to a bound has a
  // single slot k.
  std::sort(mBounds.begin(), mBounds.end());
  mBounds.erase(std::unique(mBounds.begin(), mBounds.end()), mBounds.end());
  const size_t n = mBounds.size();
  std::vector<std::vector<int>> opening(n), closing(n);
  for (int i : usable) {
    const TDrift& d = mDrifts[size_t(i)];
    // lower_bound meets the exact value here, because every usable interval put both its ends into
    // mBounds above.
    opening[size_t(std::lower_bound(mBounds.begin(), mBounds.end(), d.mJDmin) - mBounds.begin())].push_back(i);
    closing[size_t(std::lower_bound(mBounds.begin(), mBounds.end(), d.mJDmax) - mBounds.begin())].push_back(i);
  }
  std::set<int> open;
  mAtBound.resize(n);
  mAfterBound.resize(n);
  // Opening before mAtBound is read and closing after it makes both ends inclusive. The smallest
  // open index is the first drift in file order. With drift 0 on [10, 20] and drift 1 on [20, 30],
  // the bounds are 10, 20, 30; mAtBound becomes 0, 0, 1 and mAfterBound 0, 1, -1.
  for (size_t k = 0; k < n; ++k) {
    for (int i : opening[k]) open.insert(i);
    mAtBound[k] = open.empty() ? -1 : *open.begin();
    for (int i : closing[k]) open.erase(i);
    mAfterBound[k] = open.empty() ? -1 : *open.begin();
  }
}

const TPeriodDriftIndex::TDrift* TPeriodDriftIndex::Find(double jd) const {
  // A NaN date is less than no bound, so it lands behind the last one, where all intervals are
  // closed and the entry is -1. In the example above, 15 gives k = 0 and, being no bound itself,
  // reads mAfterBound[0].
  const auto above = std::upper_bound(mBounds.begin(), mBounds.end(), jd);
  if (above == mBounds.begin()) return nullptr;  // before every interval, or NaN
  const size_t k = size_t(above - mBounds.begin()) - 1;
  const int i = mBounds[k] == jd ? mAtBound[k] : mAfterBound[k];
  return i < 0 ? nullptr : &mDrifts[size_t(i)];
}

// ---------------------------------------------------------------- export

bool TClassPeriodExport::LoadDrifts(const QString& singleDriftFile) {
  // Emptied first, so that a failed load leaves no drifts of an earlier file behind.
  mDrifts.Build({});
  if (!QFileInfo(singleDriftFile).isFile()) return false;
  TClassSingleDriftFile file(mPlanet, singleDriftFile, true, false);
  if (!file.IsValid() || file.GetFilePlanet() != mPlanet || !file.OpenSingleDriftFileForRead()) return false;
  std::vector<std::unique_ptr<TClassClipboardDriftData>> records;
  // A damaged record ends the list, as it would end a reading from the start.
  for (int i = 0; i < file.GetLength(); ++i) {
    auto record = file.ReadSingleDriftRecord();
    if (!record) break;
    records.push_back(std::move(record));
  }
  file.CloseSingleDriftFile();
  // The index copies the values out of the records, so these may be freed on return. A readable
  // file without a suitable drift still gives true, with an empty index.
  std::vector<TClassClipboardDriftData*> view;
  for (auto& r : records) view.push_back(r.get());
  mDrifts.Build(view, mType);
  return true;
}

bool TClassPeriodExport::BuildRecord(const TClassObjectPositionAbstract& position, uint8_t record[kPeriodRecordSize],
                                     bool& withoutLatitude) const {
  withoutLatitude = false;
  const double jd = position.GetJulianDate();
  const TPeriodDriftIndex::TDrift* drift = mDrifts.Find(jd);
  if (drift == nullptr) return false;
  // With a value of 100, a rate of 0.5 per day and a date 10 days after mJD0, the prediction is
  // 105; a measured 103 leaves -2.
  const double predicted = drift->mValue0 + drift->mRate * (jd - drift->mJD0);
  double residual = 0;
  if (mType == _TimeLongitude) {
    // The prediction is not reduced to one turn, so the plain difference can be off by whole
    // turns: 2 - 359 is -357 for a position 3 degrees ahead.
    residual = Mod180(position.GetLongitudeInSystem(drift->mSystem, true) - predicted);
  } else if (mType == _TimeLatitude) {
    // A position without a measured latitude carries a stand-in value that
    // would read as a real residual.
    if (!position.HasOriginalLatitude()) {
      withoutLatitude = true;
      return false;
    }
    residual = position.GetLatitude() - predicted;
  } else {
    return false;
  }
  // The date fills bytes 0 to 5 and the residual 6 to 11. If the first conversion fails the second
  // is not tried, so the buffer counts only when the result is true.
  return DoubleToReal48(jd, record) && DoubleToReal48(residual, record + 6);
}

namespace {
bool IsSelectionKind(TTaliskorFileType t) { return t == _ftPcKIRVASel || t == _ftPcDOLTASel || t == _ftTaliskorWse; }
}  // namespace

TClassPeriodExport::TReport TClassPeriodExport::Run(const QStringList& sources, const QString& outputFile,
                                                    TProgress& progress) const {
  TReport report;
  QStringList ordered = sources;
  // Names that differ only in case keep the order in which they were passed.
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  progress.SetMaximum(ordered.size());
  QSaveFile out(outputFile);
  if (!out.open(QIODevice::WriteOnly)) {
    report.mResult = TResult::kCreateFailed;
    return report;
  }
  for (const QString& source : ordered) {
    if (progress.Stopped()) break;
    auto file = std::make_unique<TClassObjectFileWSE>(mPlanet, source, true, false, false);
    // Opening comes last, so a source of the wrong kind or body is not opened. A file of unknown
    // body is accepted. Skipped sources also take their progress step.
    if (!IsSelectionKind(GetFileTypeFromFileName(source)) || !file->IsValid() ||
        (file->GetFilePlanet() != _Unknown && file->GetFilePlanet() != mPlanet) || !file->OpenObjectFileForRead()) {
      report.mSkippedSources << source;
      progress.Step();
      continue;
    }
    QByteArray bytes;
    bytes.reserve(qsizetype(file->GetLength()) * kPeriodRecordSize);
    int count = 0;
    TClassObjectFileAbstract::TNextRecord next = TClassObjectFileAbstract::TNextRecord::kRecord;
    while (!progress.Stopped()) {
      const auto position = file->ReadNextRecord(next);
      if (next == TClassObjectFileAbstract::TNextRecord::kEnd) break;
      if (!position) continue;  // a record this file may not hold
      uint8_t record[kPeriodRecordSize];
      bool withoutLatitude = false;
      if (BuildRecord(*position, record, withoutLatitude)) {
        bytes.append(reinterpret_cast<const char*>(record), kPeriodRecordSize);
        ++count;
      }
      if (withoutLatitude) ++report.mWithoutLatitude;
    }
    file->CloseObjectFile();
    // A stop in the middle of a source still passes through here; the partial output is discarded
    // after the loop, although mWritten has counted it.
    if (out.write(bytes) != bytes.size()) {
      out.cancelWriting();
      report.mResult = TResult::kWriteFailed;
      return report;
    }
    report.mWritten += count;
    progress.Step();
  }
  if (progress.Stopped()) {
    out.cancelWriting();
    report.mResult = TResult::kStopped;
    return report;
  }
  if (!out.commit()) report.mResult = TResult::kWriteFailed;
  return report;
}
