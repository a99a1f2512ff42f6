#pragma once
// The list window of a drift-chart data file, opened read-only over the
// chart's file dialog (kept apart: the list windows' names clash with the
// marker tools').

#include <QString>

class QWidget;
class TClassConfig;

// A drift-data or drift-averages list, or a single-drift list at its first
// record; null (after the message) when the file does not open.
QWidget* CreateDriftChartFileWindow(TClassConfig& globalConfig, const QString& fileName, bool singleDrifts,
                                    QWidget* parent);
