#pragma once
// Where the user last placed a dialog, so that its next opening during this
// run comes up at the same place. Not stored in any file.

#include <cstdint>

class QWidget;

class TClassDlgPosition {
 public:
  static constexpr int32_t kUnset = -100000;

  // Both coordinates unset.
  static TClassDlgPosition CreateInvalid() { return TClassDlgPosition(kUnset, kUnset); }
  TClassDlgPosition(int32_t left, int32_t top) : mDlgPositionLeft(left), mDlgPositionTop(top) {}

  // Moves the dialog to each coordinate that is set, leaving the other as the
  // platform placed it, then keeps it within the screen's free area.
  void RestorePosition(QWidget* dlg) const;
  void SavePosition(const QWidget* dlg);

  int32_t mDlgPositionLeft;
  int32_t mDlgPositionTop;
};
