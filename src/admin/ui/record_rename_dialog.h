#pragma once
// The modal dialog that renames one record or drift file together with its
// image references, log file and old observer-list entry. The file is chosen
// in an open dialog with a preview; the extension never changes.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TClassConfig;
class TKeyPreview;

class TDialogRenameFile : public QDialog {
  Q_OBJECT

 public:
  // The modal result: Accepted after a rename, kAborted after a failed one,
  // Rejected when the user gave up.
  static constexpr int kAborted = 3;

  TDialogRenameFile(QWidget* parent, TClassConfig& config);

  void ButtonSelectFileToBeRenamedClick();
  void ButtonOKClick();
  void ButtonCancelClick();
  void ButtonHelpClick();

  // Takes fileName as the file to rename, as a choice in the open dialog does.
  void SetFileToBeRenamed(const QString& fileName);

  QLineEdit* EditFileToBeRenamed() const { return mEditFileToBeRenamed; }
  QLineEdit* EditNewFileName() const { return mEditNewFileName; }
  QPushButton* OkButton() const { return mButtonOK; }

 private:
  void BuildControls();

  TClassConfig& mConfig;
  TKeyPreview* mKeys = nullptr;
  QLabel* mLabelFileToBeRenamed = nullptr;
  QLineEdit* mEditFileToBeRenamed = nullptr;
  QPushButton* mButtonSelectFileToBeRenamed = nullptr;
  QLabel* mLabelNewFileName = nullptr;
  QLineEdit* mEditNewFileName = nullptr;
  QPushButton* mButtonOK = nullptr;
  QPushButton* mButtonCancel = nullptr;
  QPushButton* mButtonHelp = nullptr;
};
