#pragma once
// What the measurement window reaches outside itself by key and button (the
// ephemeris window, the list of its measurement file, the help, the map of
// the image, the shading correction of the picture with the map engine's
// disc brightness corrections), whether each tool is available, and the help
// topic of each page of the window. An unavailable tool keeps its controls
// disabled and its key does nothing.

#include <span>

enum class TMeasurementTool { kHelp, kMeasurementList, kEphemerisWindow, kMapComputation, kShadingCorrection };

struct TMeasurementToolEntry {
  TMeasurementTool tool;
  int key;              // Qt key code of its function key (the shading correction: with Ctrl)
  const char* control;  // object name of its button; nullptr: none
  bool available;
};

std::span<const TMeasurementToolEntry> MeasurementWindowTools();
bool IsMeasurementToolAvailable(TMeasurementTool tool);

// The help topic of a page of the window (0 image .. 4 options); empty for none.
const char* MeasurementHelpTopic(int page);
