/*
 * Picks the list window for a chart data file: single-drift files get a new window directly, all
 * others go through Open.
 */
#include "driftextract/ui/drift_chart_file_windows.h"

#include "drifts/ui/view_drift_data.h"
#include "drifts/ui/view_single_drifts.h"

QWidget* CreateDriftChartFileWindow(TClassConfig& globalConfig, const QString& fileName, bool singleDrifts,
                                    QWidget* parent) {
  if (singleDrifts) return new TDialogViewSingleDrifts(globalConfig, fileName, true, 0, parent);
  return TDialogViewDriftData::Open(globalConfig, fileName, parent);
}
