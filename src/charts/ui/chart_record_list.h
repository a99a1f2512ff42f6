#pragma once
// Opens a selection or average file of a chart in its read-only list window,
// modally, with the chart's modified system and the file's shifts. Kept apart
// from the chart windows' own code, whose marker names the list windows use
// for other things.

#include <functional>

class QString;
class QWidget;
class TClassConfig;
class TClassObjectPositionModification;

// onClosed runs when the list window has gone.
void OpenChartRecordList(QWidget* parent, TClassConfig& globalConfig, const QString& path, bool selection,
                         TClassObjectPositionModification* modData, double longitudeShift, double latitudeShift,
                         std::function<void()> onClosed);
