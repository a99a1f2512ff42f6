#pragma once
// How the records of the selection file are ordered: not at all, by the old
// standard order, by the program's standard order, or by up to three chosen
// criteria.

#include "selection/ui/selection_sub_dialog.h"

class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class TDialogSelectionSorting : public TSelectionSubDialog {
  Q_OBJECT

 public:
  TDialogSelectionSorting(QWidget* owner, TClassConfig& config, const QPoint& position = QPoint());

  // The criteria dialog; on OK its three criteria replace the copy's.
  void BtnDefExtSortCritClick();

  QRadioButton* mRadio[4] = {};  // no sorting, old standard, standard, extended
  QPlainTextEdit* mExtSortingCtritDscr = nullptr;
  QPushButton* mBtnDefExtSortCrit = nullptr;

 protected:
  void StoreControls() override;

 private:
  void RefreshDescription();
};
