/*
 * Reads selection files one after another into a single list in memory, then orders that list by
 * date. For each file an index window narrows the records to be read, and every record's own date
 * is still tested before it is kept. Gathering only appends, so the records stay in list and file
 * order until SortByDate is called. A stop can leave part of the records in the list.
 */
#include "averages/selection_input.h"

#include "records/measurement_files.h"
#include "records/record_file_damage.h"
#include "records/record_file_sort.h"
#include "selection/date_window.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

double LowerDateLimit(const TObjectPositionModificationData& m) {
  return m.mSelJDFromMin ? MinValidJulianDate : m.mSelJDFrom;
}

double UpperDateLimit(const TObjectPositionModificationData& m) {
  return m.mSelJDToMax ? MaxValidJulianDate : m.mSelJDTo;
}

namespace {

// The records of one file within [from, to], counting those without a valid
// date; false when stopped.
bool GatherFile(TClassObjectFileWSE& file, double from, double to, TProgress& progress, TAveragesInput& records,
                int& undated) {
  // The window only saves reading; the date test in the loop decides. If the seek to its first
  // record fails, the file adds nothing and the run goes on.
  const TRecordIndexWindow window = DateWindowOfFile(file, from, to);
  const int first = window.mFirst, last = window.mLast;
  if (!file.SeekObjectFile(first)) return true;
  for (int i = first; i <= last; ++i) {
    // The stop request is polled at every 256th record index, and once more after the loop to
    // catch a stop that came later.
    if ((i & 255) == 0 && progress.Stopped()) return false;
    auto record = file.ReadObjectPosition(true);
    if (!record) continue;
    const double jd = record->GetJulianDate();
    // Written as an admission, so that a date that is no number never passes.
    if (!(jd >= from && jd <= to)) {
      // Only a date that is not finite counts as damage; a finite date outside the limits is
      // simply left out.
      if (!std::isfinite(jd)) ++undated;
      continue;
    }
    records.push_back(static_cast<const TClassObjectPositionSelection&>(*record));
  }
  return !progress.Stopped();
}

}  // namespace

bool GatherSelectionRecords(TPlanet planet, const QString& folder, const QStringList& names,
                            const TObjectPositionModificationData& limits, TProgress& progress, TAveragesInput& records,
                            TSelectionResult& report, const std::function<QString(TStringID)>& text) {
  const double from = LowerDateLimit(limits), to = UpperDateLimit(limits);
  for (const QString& name : names) {
    progress.Step();
    if (progress.Stopped()) return false;
    const QString path = QDir(folder).filePath(name);
    TClassObjectFileWSE file(planet, path, true, false, false);
    // A file that states no planet is accepted, one that states a different planet is skipped. The
    // tests run left to right, so the planet is asked for only once the file is open.
    if (!QFileInfo::exists(path) || !file.IsValid() || !file.OpenObjectFileForRead() ||
        (file.GetFilePlanet() != planet && file.GetFilePlanet() != _Unknown)) {
      report.mSkippedFiles << path;
      continue;
    }
    int undated = 0;
    const bool done = GatherFile(file, from, to, progress, records, undated);
    // Closed before the result is looked at, so that a stopped run does not leave the file open.
    file.CloseObjectFile();
    if (!done) return false;
    const QString damage = InputFileDamageMessage(file, undated, text);
    if (!damage.isEmpty()) report.mDamagedFiles << damage;
  }
  return true;
}

void SortByDate(TAveragesInput& records) {
  // Small index and date pairs are sorted instead of the records, which are then moved once each
  // into place. Dates 30, 10, 20 give the index order 1, 2, 0. The index is 32 bits wide, which
  // bounds the number of records.
  std::vector<TSortItem> items(records.size());
  for (size_t i = 0; i < records.size(); ++i) {
    items[i].mIndex = int32_t(i);
    items[i].mValue[0] = records[i].GetJulianDate();
  }
  SortItems(items);
  TAveragesInput sorted;
  sorted.reserve(records.size());
  for (const TSortItem& item : items) sorted.push_back(std::move(records[size_t(item.mIndex)]));
  records = std::move(sorted);
}
