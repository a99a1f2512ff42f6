// List, printout and export cells of drift-data records.

#include "base/system_helpers.h"
#include "records/drift_data_record.h"

// Builds the text cells of one row for lists, printouts and exports. The row opens with the record
// number and the latitudes; the family of the record's kind then decides how the six stored
// doubles are read, or whether the range list is walked instead. A column switched off adds no
// cell, so the position of a cell depends on the flags before it. Numbers pass through
// ExportNumberText for the chosen export type.
std::vector<TRecordStringItem> TClassDriftDataRecord::GetRecordStringList(
    int recordNumber, TExportType exportType, const TClassVisibilityDriftDataColumns& columns,
    const TRecordTextContext& config) const {
  std::vector<TRecordStringItem> cells;
  const TVisibilityDriftDataColumns& v = columns.mData;
  auto num = [&](const QString& s) { return ExportNumberText(s, exportType); };
  auto add = [&](const QString& s) { cells.push_back(NewRecordStringItem(s)); };
  // Drifts are stored per day and scaled here for display only: 0.5 becomes "15.0000" with
  // driftPerMonth set, padded on the left to the width.
  auto drift = [&](double perDay, int width) {
    const QString text = QString::asprintf("%.4f", config.driftPerMonth ? perDay * 30.0 : perDay);
    return num(text.rightJustified(width));
  };
  auto fixed = [&](double value, int width, int decimals) {
    return num(QString::asprintf("%*.*f", width, decimals, value));
  };

  add(QString::asprintf("%8d", recordNumber));
  if (v.mViewPlanetocenticLatitudeInDeg) add(fixed(mData.mPlanetocenticLatitudeInDeg, 12, 1));
  if (v.mViewPlanetographicLatitudeInDeg) add(fixed(mData.mPlanetographicLatitudeInDeg, 12, 1));
  const TDriftData& d = mData;
  // The same index means different things per family: Value(2) is the drift error for family 0 but
  // the minimum global drift for family 1.
  switch (DriftDataFamily(mDriftDataTypePrivate)) {
    case 0:
      if (v.mViewDriftInCurrentSystemInDegPerDay) add(drift(d.Value(0), 12));
      if (v.mViewDriftInGlobalSystemInDegPerDay) add(drift(d.Value(1), 12));
      if (v.mViewMinDriftErrorInDegPerDay) add(drift(d.Value(2), 12));
      if (v.mViewMetricVelocityInGlobalSystemInMeterPerSecond) add(fixed(d.Value(3), 12, 4));
      if (v.mViewMinMetricVelocityErrorInMeterPerSecond) add(fixed(d.Value(4), 12, 4));
      if (v.mViewQualityValue) add(fixed(d.Value(5), 12, 1));
      break;
    case 1:
      if (v.mViewMinDriftInCurrentSystemInDegPerDay) add(drift(d.Value(0), 12));
      if (v.mViewMaxDriftInCurrentSystemInDegPerDay) add(drift(d.Value(1), 12));
      if (v.mViewMinDriftInGlobalSystemInDegPerDay) add(drift(d.Value(2), 12));
      if (v.mViewMaxDriftInGlobalSystemInDegPerDay) add(drift(d.Value(3), 12));
      if (v.mViewMinMetricVelocityInGlobalSystemInMeterPerSecond) add(fixed(d.Value(4), 12, 4));
      if (v.mViewMaxMetricVelocityInGlobalSystemInMeterPerSecond) add(fixed(d.Value(5), 12, 4));
      break;
    case 2:
      for (const TClassDriftInLongutudeRange& range : mListDriftsInLongitudeRanges) {
        // The dash keeps the place of this range, so the cells of later ranges don't move one
        // column to the left.
        if (!range.IsValid()) {
          add(QStringLiteral("-").rightJustified(15));
          continue;
        }
        switch (v.mViewDataTypeForLongitudeRanges) {
          case _ovLongDriftInCurrentSystem: add(drift(range.GetDriftInCurrentSystemInDegPerDay(), 15)); break;
          case _ovLongDriftInDefaultSystem: add(drift(range.GetDriftInGlobalSystemInDegPerDay(), 15)); break;
          case _ovMetricVelocityInCurrentSystem:
            add(fixed(range.GetMetricVelocityInGlobalSystemInMeterPerSecond(), 15, 4));
            break;
        }
      }
      break;
    // A kind outside the enum has family -1 and keeps just the number and latitude cells.
    default: break;
  }
  return cells;
}
