// The paste commands' way to the drift clipboard.

#include "drifts/ui/drift_pick.h"

#include "base/ui/message_box.h"
#include "drifts/ui/dialog_clipboard.h"

namespace {

// The static is created on first use, so a picker can be set at any time during start. It is empty
// until then.
TDriftPicker& Picker() {
  static TDriftPicker picker;
  return picker;
}

}  // namespace

void SetDriftPicker(TDriftPicker picker) { Picker() = std::move(picker); }

void InstallDriftClipboardPicker(TClassConfig& config, TClassClipboard& clipboard) {
  SetDriftPicker([&config, &clipboard](QWidget* owner, const TDriftPickRequest& request) {
    TDriftPick pick;
    TDialogClipboard dialog(owner, config, clipboard, request.viewType, false, request.withApplyWithTimeLimits);
    // OK without a chosen drift counts as a cancel: the drift stays null.
    if (dialog.exec() != mrOk || !dialog.DriftDataForApply()) return pick;
    const TClassClipboardDriftData& chosen = *dialog.DriftDataForApply();
    pick.drift = std::make_unique<TClassClipboardDriftData>(chosen.GetPlanet());
    // A copy that fails also ends as null, so callers need only test the pointer. The dialog's own
    // drift is copied because the dialog ends here.
    if (!pick.drift->CopyData(chosen)) pick.drift.reset();
    pick.takeWithTimeLimits = dialog.TakeWithTimeLimits();
    return pick;
  });
}

TDriftPick PickDriftFromClipboard(QWidget* owner, const TDriftPickRequest& request) {
  return Picker() ? Picker()(owner, request) : TDriftPick{};
}
