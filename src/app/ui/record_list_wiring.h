#pragma once
// Makes the record list windows (measurements, central-meridian timings,
// selections, positional averages) known to the file choosers and connects
// them to the tools above them: record editors, printed lists, the ephemeris
// window and image measurement.

class QMdiArea;
class TClassConfig;
class TDialogImageMeasurements;

// Installs every list window's chooser entry and links; once, by the main window.
void InstallRecordListWindows();

// Image measurement as a child of area (null: on its own), linked to the list
// of its measurement file and to the ephemeris window; null when it could not
// be opened. keepSettings: the settings in config are in place already.
TDialogImageMeasurements* OpenLinkedImageMeasurementWindow(QMdiArea* area, TClassConfig& config, bool keepSettings,
                                                           bool startWithPosFrame, bool startMaximized);
