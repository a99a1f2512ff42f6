#pragma once
// The further filters of the selection: the colour channels admitted (or
// excluded), each switched on or off, and the measurer code.

#include "selection/ui/selection_sub_dialog.h"

#include <QPointer>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

class TDialogSelectionChannels : public TSelectionSubDialog {
  Q_OBJECT

 public:
  TDialogSelectionChannels(QWidget* owner, TClassConfig& config, const QPoint& position = QPoint());

  void AddChannel();
  void DeleteChannel(int row, bool ask = true);
  void DeleteAllChannels(bool ask = true);
  void ToggleChannel(int row);
  // On when every channel is off or some is off; off when all are on.
  void ToggleAll();
  // Switches on exactly the channels of rows from..to (either order).
  void SwitchRange(int from, int to);
  void ButtonResetClick();
  bool IsValid() const { return mValid; }

  QRadioButton* mRadioButtonOnlyThisChannels = nullptr;
  QRadioButton* mRadioButtonWithoutThisChannels = nullptr;
  QTableWidget* mDataFilesList = nullptr;
  QLineEdit* mMeasurerCodeEdit = nullptr;
  QLabel* mStatusBar = nullptr;
  QPushButton* mButtonOK = nullptr;

 protected:
  void StoreControls() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void LoadControls();
  void FillGrid();
  void Validate();
  bool mFilling = false;
  bool mValid = false;
  int mOldMarkedRow = -1;
  QPointer<QComboBox> mCodeEditor;  // the code being edited in place, if any
};
