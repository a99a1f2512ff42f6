#pragma once
// Taking a drift from the program's drift clipboard: the one entry point of
// the tools' paste commands (selection, averages, charts, maps, planning, the
// drift computations). The caller says which drifts it can use; the user picks
// one in the drift clipboard window in pick mode, and the caller gets a copy
// of it, or nothing when the user cancelled. The clipboard is never changed.
//
//   TDriftPick pick = PickDriftFromClipboard(this, {_OnlyLongitudes, false});
//   if (pick.drift) { /* read pick.drift->getLongDrift(...) in the own system */ }
//
// The frame installs the picker at start (InstallDriftClipboardPicker with the
// global configuration and clipboard); tests of a tool may install an answer
// of their own with SetDriftPicker.

#include <functional>
#include <memory>

#include "drifts/clipboard_lines.h"

class QWidget;
class TClassConfig;

struct TDriftPickRequest {
  TClbViewType viewType = _OnlyLongitudes;
  // Offer "apply with time limits" beside "apply without time limits".
  bool withApplyWithTimeLimits = false;
};

struct TDriftPick {
  std::unique_ptr<TClassClipboardDriftData> drift;  // null: nothing chosen
  // Chosen with its time limits; otherwise the caller uses the full valid date range.
  bool takeWithTimeLimits = false;
};

using TDriftPicker = std::function<TDriftPick(QWidget* owner, const TDriftPickRequest& request)>;

// Replaces the picker; an empty one makes every pick give nothing.
void SetDriftPicker(TDriftPicker picker);

// The picker that shows the drift clipboard window over config's current body
// and clipboard; both must outlive it (the frame's globals do).
void InstallDriftClipboardPicker(TClassConfig& config, TClassClipboard& clipboard);

// Asks the user for a drift through the installed picker.
TDriftPick PickDriftFromClipboard(QWidget* owner, const TDriftPickRequest& request);
