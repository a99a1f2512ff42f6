#include "app/ui/macro_tools_wiring.h"

#include "admin/macro_entries.h"
#include "admin/ui/macro_runner_window.h"
#include "base/progress.h"
#include "maps/ui/dialog_map_computation.h"
#include "selection/ui/dialog_selection.h"

#include <QTimer>

void InstallMacroTools(TClassConfig& globalConfig, TClassClipboard* globalClipboard) {
  TMacroTools tools;
  // The selection window runs one .ses in macro mode: nothing is asked or
  // shown, and its outcome text is empty on success.
  tools.mRun[_MacroSelection] = MacroToolOnGuiThread(
      [&globalConfig, globalClipboard](const QString& settingsFile, bool overwrite, TProgress& stop) {
        TDialogSelection window(nullptr, globalConfig, globalClipboard, settingsFile, overwrite);
        bool cancel = stop.Stopped();
        // The runner's Stop reaches the window's cancel flag while the run
        // keeps the events going.
        QTimer poll;
        poll.setInterval(50);
        QObject::connect(&poll, &QTimer::timeout, [&] {
          if (stop.Stopped()) cancel = true;
        });
        poll.start();
        window.ExecuteMacro(&cancel);
        return TMacroToolResult{window.RetStr().isEmpty(), window.RetStr()};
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
        bool cancel = stop.Stopped();
        QTimer poll;
        poll.setInterval(50);
        QObject::connect(&poll, &QTimer::timeout, [&] {
          if (stop.Stopped()) cancel = true;
        });
        poll.start();
        window.ExecuteMacro(&cancel);
        return TMacroToolResult{window.RetStr().isEmpty(), window.RetStr()};
      });
  TDialogExecuteMacroNew::SetTools(std::move(tools));
}

void ClearMacroTools() { TDialogExecuteMacroNew::SetTools(TMacroTools{}); }
