#include "app/ui/macro_tools_wiring.h"

#include "admin/macro_entries.h"
#include "admin/ui/macro_runner_window.h"
#include "averages/ui/dialog_averages_tool.h"
#include "base/progress.h"
#include "charts/ui/dialog_graphic.h"
#include "selection/ui/dialog_selection.h"

#include <QTimer>

void InstallMacroTools(TClassConfig& globalConfig, TClassClipboard* globalClipboard) {
  TMacroTools tools;
  // The selection and the two averaging windows run one settings file in
  // macro mode: nothing is asked or shown, and the outcome text is empty on
  // success. The runner's Stop reaches the window's cancel flag while the run
  // keeps the events going.
  const auto run = [](auto& window, TProgress& stop) {
    bool cancel = stop.Stopped();
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (stop.Stopped()) cancel = true;
    });
    poll.start();
    window.ExecuteMacro(&cancel);
    return TMacroToolResult{window.RetStr().isEmpty(), window.RetStr()};
  };
  tools.mRun[_MacroSelection] = MacroToolOnGuiThread(
      [&globalConfig, globalClipboard, run](const QString& settingsFile, bool overwrite, TProgress& stop) {
        TDialogSelection window(nullptr, globalConfig, globalClipboard, settingsFile, overwrite);
        return run(window, stop);
      });
  tools.mRun[_MacroPositionalAverages] = MacroToolOnGuiThread(
      [&globalConfig, globalClipboard, run](const QString& settingsFile, bool overwrite, TProgress& stop) {
        TDialogPositionalAverages window(nullptr, globalConfig, globalClipboard, settingsFile, overwrite);
        return run(window, stop);
      });
  tools.mRun[_MacroErrorComputation] = MacroToolOnGuiThread(
      [&globalConfig, globalClipboard, run](const QString& settingsFile, bool overwrite, TProgress& stop) {
        TDialogErrorComputation window(nullptr, globalConfig, globalClipboard, settingsFile, overwrite);
        return run(window, stop);
      });
  // The chart window draws one chart of the macro's settings; the adapter
  // owns the window and deletes it when the run is over.
  tools.mChart = MacroChartToolOnGuiThread([&globalConfig, globalClipboard](TClassConfigGraphic& settings,
                                                                            const QString& settingsFile,
                                                                            bool overwrite, bool show,
                                                                            TProgress& stop) {
    TDialogGraphic window(nullptr, globalConfig, globalClipboard, true, overwrite, show);
    bool cancel = stop.Stopped();
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (stop.Stopped()) cancel = true;
    });
    poll.start();
    window.ExecuteMacro(settings, settingsFile, &cancel);
    if (cancel) stop.RequestStop();
    return TMacroToolResult{window.RetStr().isEmpty(), window.RetStr()};
  });
  TDialogExecuteMacroNew::SetTools(std::move(tools));
}

void ClearMacroTools() { TDialogExecuteMacroNew::SetTools(TMacroTools{}); }
