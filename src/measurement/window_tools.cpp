/*
 * Holds the fixed tables of the measurement window's tools and help pages and answers lookups in
 * them.
 */
#include "measurement/window_tools.h"

#include <QtCore/qnamespace.h>

namespace {

// Availability is decided here alone; IsMeasurementToolAvailable returns the flag of the first
// matching row, and false for a tool without a row.
constexpr TMeasurementToolEntry kTools[] = {
    {TMeasurementTool::kHelp, Qt::Key_F1, "ContextHelp", true},
    {TMeasurementTool::kMeasurementList, Qt::Key_F4, nullptr, true},
    {TMeasurementTool::kEphemerisWindow, Qt::Key_F8, "Ephemeriden", true},
    {TMeasurementTool::kMapComputation, Qt::Key_F12, "ButtonMapComputationStart", true},
    {TMeasurementTool::kShadingCorrection, Qt::Key_F11, "WithShadingCorrection", true},
};

// The position is the page number, so a new page also needs the bound of 5 in MeasurementHelpTopic
// raised.
constexpr const char* kHelpTopics[] = {"ImageMeasurementDefinition", "ImageMeasurementJustify",
                                       "ImageMeasurementPosition", "ImageMeasurementMiscellaneous",
                                       "ImageMeasurementOptions"};

}  // namespace

std::span<const TMeasurementToolEntry> MeasurementWindowTools() { return kTools; }

bool IsMeasurementToolAvailable(TMeasurementTool tool) {
  for (const TMeasurementToolEntry& e : kTools) {
    if (e.tool == tool) return e.available;
  }
  return false;
}

const char* MeasurementHelpTopic(int page) { return page >= 0 && page < 5 ? kHelpTopics[page] : ""; }
