#pragma once
// The editor of a record list's modified longitude system: reference system,
// L0 at a reference date (12 h UT) and drift. It edits a copy and hands the
// values to the list's modification only on OK, so Cancel leaves the list's
// system as it was. The system can go to the drift clipboard as a longitude
// drift, or be taken from a longitude drift there.

#include "records/position_modification.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;
class TClassClipboard;
class TClassConfig;

class TDialogLongModData : public QDialog {
  Q_OBJECT

 public:
  TDialogLongModData(QWidget* owner, TClassConfig& config, TClassClipboard* globalClipboard,
                     TClassObjectPositionModification& modData);

  void ButtonCloseClick();
  void ButtonResetClick();
  void PopUpCopyDriftDataClick();
  void PopUpPasteDriftDataClick();
  void CheckInput();

  bool IsValid() const { return mValid; }
  QString StatusText() const;
  // The values being edited (the caller's object changes only on OK).
  const TObjectPositionModificationData& Edited() const { return mEdited; }

  QSpinBox* SpinEditSystem = nullptr;
  QLineEdit *EditL0 = nullptr, *EditDrift = nullptr, *MaskEditDateRef = nullptr;
  QToolButton* ButtonPopUp = nullptr;
  QPushButton *ButtonClose = nullptr, *ButtonCancel = nullptr, *ButtonHelp = nullptr;
  QLabel* StatusBar = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildControls();
  void ExchangeData(bool toDialog);
  void CarryToNoonOfReferenceDay();
  int Body() const;

  TClassConfig& mConfig;
  TClassClipboard* mGlobalClipboard;
  TClassObjectPositionModification& mModData;
  TObjectPositionModificationData mEdited;
  bool mValid = false;
};
