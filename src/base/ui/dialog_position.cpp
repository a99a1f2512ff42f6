#include "base/ui/dialog_position.h"

#include "platform/ui/screen_fit.h"

#include <QWidget>

void TClassDlgPosition::RestorePosition(QWidget* dlg) const {
  if (dlg == nullptr) return;
  const int left = mDlgPositionLeft != kUnset ? mDlgPositionLeft : dlg->x();
  const int top = mDlgPositionTop != kUnset ? mDlgPositionTop : dlg->y();
  dlg->move(left, top);
  // A position remembered on a larger screen or at a smaller scale must not
  // put the dialog's buttons out of reach.
  platform::FitWindowToScreen(dlg);
}

void TClassDlgPosition::SavePosition(const QWidget* dlg) {
  if (dlg == nullptr) return;
  mDlgPositionLeft = dlg->x();
  mDlgPositionTop = dlg->y();
}
