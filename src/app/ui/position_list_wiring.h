#pragma once
// Makes the selection and positional-average list windows known to the file
// choosers and connects them to the ephemeris window and image measurement.

void InstallPositionListWindows();
