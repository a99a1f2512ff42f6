#pragma once
// The object part of the selection settings: the ten object entries, the
// moons-and-shadows and belts-and-zones switches, and the centre forming of
// paired records (Jupiter and Saturn).

#include "selection/ui/selection_sub_dialog.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class TDialogSelectionObjects : public TSelectionSubDialog {
  Q_OBJECT

 public:
  TDialogSelectionObjects(QWidget* owner, TClassConfig& config, const QPoint& position = QPoint());

  void ButtonResetClick();
  void DeleteRow(int row);
  void DeleteAll();
  bool IsValid() const { return mValid; }

  QTableWidget* mObjectList = nullptr;
  QGroupBox* mGroupPF_Mittenbildung = nullptr;
  QComboBox* mComboBoxPF_Mittenbildung = nullptr;
  QComboBox* mComboBoxC_Uebernahme = nullptr;
  QCheckBox* mCheckWichtung = nullptr;
  QLineEdit* mEditPFDistance = nullptr;
  QCheckBox* mCheckMoonAndShad = nullptr;
  QCheckBox* mCheckBeltAndZone = nullptr;
  QLabel* mStatusBar = nullptr;
  QPushButton* mButtonOk = nullptr;

 protected:
  void StoreControls() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FocusAfterObjectList();
  void LoadControls();
  void EnableRules();
  void Validate();
  bool mDlgInitialisation = true;
  bool mDistanceEdited = false;
  bool mValid = false;
};
