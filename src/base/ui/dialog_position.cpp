#include "base/ui/dialog_position.h"

#include <QWidget>

void TClassDlgPosition::RestorePosition(QWidget* dlg) const {
  if (dlg == nullptr) return;
  const int left = mDlgPositionLeft != kUnset ? mDlgPositionLeft : dlg->x();
  const int top = mDlgPositionTop != kUnset ? mDlgPositionTop : dlg->y();
  dlg->move(left, top);
}

void TClassDlgPosition::SavePosition(const QWidget* dlg) {
  if (dlg == nullptr) return;
  mDlgPositionLeft = dlg->x();
  mDlgPositionTop = dlg->y();
}
