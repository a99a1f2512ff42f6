#include "app/ui/macro_tools_wiring.h"

#include "admin/macro_entries.h"
#include "admin/ui/macro_runner_window.h"
#include "averages/ui/dialog_averages_tool.h"
#include "base/progress.h"
#include "charts/ui/dialog_graphic.h"
#include "derotation/ui/dialog_derotation_of_images.h"
#include "driftextract/ui/dialog_drift_averages.h"
#include "derotation/ui/dialog_derotation_of_rgb_frames.h"
#include "derotation/ui/dialog_derotation_of_video_streams.h"
#include "driftextract/ui/drift_extraction_window.h"
#include "maps/ui/dialog_map_computation.h"
#include "selection/ui/dialog_selection.h"

#include <QTimer>

namespace {

// Runs one macro entry in a tool window: the runner's Stop reaches the
// window's cancel flag while the run keeps the events going, a cancel the
// window raised (Cancel at its overwrite question) ends the macro, and the
// window's outcome text is empty on success only. A window that tells
// whether the user kept its existing output (No at its question), or which
// inputs it met damaged or passed over, hands that on to the protocol.
template <class TWindow, class Execute>
TMacroToolResult RunInWindow(TWindow& window, TProgress& stop, Execute execute) {
  bool cancel = stop.Stopped();
  QTimer poll;
  poll.setInterval(50);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (stop.Stopped()) cancel = true;
  });
  poll.start();
  execute(&cancel);
  if (cancel) stop.RequestStop();
  TMacroToolResult result{window.RetStr().isEmpty(), window.RetStr()};
  if constexpr (requires { window.OutputKept(); }) result.mOutputKept = window.OutputKept();
  if constexpr (requires { window.MacroWarnings(); }) result.mWarnings = window.MacroWarnings();
  return result;
}

// A tool window that runs one settings file in macro mode: nothing is asked
// or shown.
template <class TWindow>
TMacroTools::TRun WindowMacro(TClassConfig& globalConfig, TClassClipboard* globalClipboard) {
  return MacroToolOnGuiThread(
      [&globalConfig, globalClipboard](const QString& settingsFile, bool overwrite, TProgress& stop) {
        TWindow window(nullptr, globalConfig, globalClipboard, settingsFile, overwrite);
        return RunInWindow(window, stop, [&](bool* cancel) { window.ExecuteMacro(cancel); });
      });
}

}  // namespace

void InstallMacroTools(TClassConfig& globalConfig, TClassClipboard* globalClipboard) {
  TMacroTools tools;
  tools.mRun[_MacroSelection] = WindowMacro<TDialogSelection>(globalConfig, globalClipboard);
  tools.mRun[_MacroPositionalAverages] = WindowMacro<TDialogPositionalAverages>(globalConfig, globalClipboard);
  tools.mRun[_MacroErrorComputation] = WindowMacro<TDialogErrorComputation>(globalConfig, globalClipboard);
  tools.mRun[_MacroDriftExtraction] = WindowMacro<TDialogDriftExtraction>(globalConfig, globalClipboard);
  // The averaging's success is its own status: the averages file written.
  tools.mRun[_MacroDriftExtractionAverages] = MacroToolOnGuiThread(
      [&globalConfig, globalClipboard](const QString& settingsFile, bool overwrite, TProgress& stop) {
        TDialogDriftExtractionAverages window(nullptr, globalConfig, globalClipboard, settingsFile, overwrite);
        TMacroToolResult result = RunInWindow(window, stop, [&](bool* cancel) { window.ExecuteMacro(cancel); });
        result.mSucceeded = window.Succeeded();
        return result;
      });
  // The chart window draws one chart of the macro's settings; the adapter
  // owns the window and deletes it when the run is over.
  tools.mChart = MacroChartToolOnGuiThread([&globalConfig, globalClipboard](TClassConfigGraphic& settings,
                                                                            const QString& settingsFile, bool overwrite,
                                                                            bool show, TProgress& stop) {
    TDialogGraphic window(nullptr, globalConfig, globalClipboard, true, overwrite, show);
    return RunInWindow(window, stop, [&](bool* cancel) { window.ExecuteMacro(settings, settingsFile, cancel); });
  });
  // The map window computes and saves one .mcs; it is this adapter's window
  // from creation to deletion, and its outcome text is empty only when a map
  // was written.
  tools.mRun[_MacroMapComputation] = MacroToolOnGuiThread(
      [&globalConfig, globalClipboard](const QString& settingsFile, bool overwrite, TProgress& stop) {
        TDialogMapComputation::TOptions options;
        options.mMacroFile = settingsFile;
        options.mOverwriteOutputFilesInMacroMode = overwrite;
        TDialogMapComputation window(nullptr, globalConfig, globalClipboard, options);
        return RunInWindow(window, stop, [&](bool* cancel) { window.ExecuteMacro(cancel); });
      });
  // The image de-rotation computes and saves one .icm; success is its own
  // status (image and measurement written), never an empty text alone.
  tools.mRun[_MacroDeRotationOfImages] = MacroToolOnGuiThread(
      [&globalConfig, globalClipboard](const QString& settingsFile, bool overwrite, TProgress& stop) {
        TDialogDeRotationOfImages window(nullptr, globalConfig, globalClipboard, settingsFile, overwrite);
        TMacroToolResult result = RunInWindow(window, stop, [&](bool* cancel) { window.ExecuteMacro(cancel); });
        result.mSucceeded = window.Succeeded();
        return result;
      });
  // The colour-frame de-rotation composes and saves one .ics; success is its
  // own status (image and measurement written).
  tools.mRun[_MacroDeRotationOfRGBFrames] = MacroToolOnGuiThread(
      [&globalConfig, globalClipboard](const QString& settingsFile, bool overwrite, TProgress& stop) {
        TDialogDeRotationOfRGBFrames window(nullptr, globalConfig, globalClipboard, settingsFile, overwrite);
        TMacroToolResult result = RunInWindow(window, stop, [&](bool* cancel) { window.ExecuteMacro(cancel); });
        result.mSucceeded = window.Succeeded();
        return result;
      });
  // The video de-rotation runs one .drs; every message comes back as its text.
  tools.mRun[_MacroDeRotationOfVideoStreams] =
      WindowMacro<TDialogDeRotationOfVideoStreams>(globalConfig, globalClipboard);
  TDialogExecuteMacroNew::SetTools(std::move(tools));
}

void ClearMacroTools() { TDialogExecuteMacroNew::SetTools(TMacroTools{}); }
