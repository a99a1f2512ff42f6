#pragma once
// Connects the image measurement window to the tools of the record side: the
// record editor that stores a measured position, the collection of stored
// positions near the image's time and the watcher of the measurement file.

#include "measurement/position_saving.h"

#include <functional>

class TClassConfig;

void InstallImageMeasurementLinks();

// The save handler that stores the cross through the record editor, with the
// configuration config() gives at the time of the save (the program's global
// one when installed).
TSavePositionHandler RecordEditorSaveHandler(std::function<TClassConfig*()> config);
