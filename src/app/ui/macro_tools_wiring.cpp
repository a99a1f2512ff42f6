#include "app/ui/macro_tools_wiring.h"

#include "admin/macro_entries.h"
#include "admin/ui/macro_runner_window.h"
#include "base/progress.h"
#include "driftextract/ui/drift_extraction_window.h"
#include "selection/ui/dialog_selection.h"

#include <QTimer>

namespace {

// A tool window runs one settings file in macro mode: nothing is asked or
// shown, and its outcome text is empty on success. The runner's Stop reaches
// the window's cancel flag while the run keeps the events going.
template <class TWindow>
TMacroTools::TRun WindowMacro(TClassConfig& globalConfig, TClassClipboard* globalClipboard) {
  return MacroToolOnGuiThread(
      [&globalConfig, globalClipboard](const QString& settingsFile, bool overwrite, TProgress& stop) {
        TWindow window(nullptr, globalConfig, globalClipboard, settingsFile, overwrite);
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
}

}  // namespace

void InstallMacroTools(TClassConfig& globalConfig, TClassClipboard* globalClipboard) {
  TMacroTools tools;
  tools.mRun[_MacroSelection] = WindowMacro<TDialogSelection>(globalConfig, globalClipboard);
  tools.mRun[_MacroDriftExtraction] = WindowMacro<TDialogDriftExtraction>(globalConfig, globalClipboard);
  TDialogExecuteMacroNew::SetTools(std::move(tools));
}

void ClearMacroTools() { TDialogExecuteMacroNew::SetTools(TMacroTools{}); }
