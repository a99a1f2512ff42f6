#pragma once
// Makes the selection and positional-average list windows known to the file
// choosers and connects them to the ephemeris window and image measurement.

class TClassConfig;
class TDialogImageMeasurements;

void InstallPositionListWindows();

// Lets an image measurement window open the list of its measurement file and
// the ephemeris window through the frame.
void LinkImageMeasurementWindow(TDialogImageMeasurements* window, TClassConfig& config);
