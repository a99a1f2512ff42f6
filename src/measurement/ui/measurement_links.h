#pragma once
// Connects the image measurement window to the tools of the record side: the
// record editor that stores a measured position, the collection of stored
// positions near the image's time and the watcher of the measurement file.

void InstallImageMeasurementLinks();
