#pragma once
// The file re-allocation question: while lost file references are repaired and
// several files of the lost name were found, the user picks which one the
// reference should now name, or cancels the whole repair. Shows the file being
// repaired, the lost relative path and the candidates in the caller's order.
// The window keeps its place and size from one use to the next while the
// program runs.

#include "base/repair_references.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TClassConfig;

class TDialogDateiZuordnung : public QDialog {
  Q_OBJECT

 public:
  // config is not owned and must outlive the dialog; it keeps the window bounds.
  TDialogDateiZuordnung(QWidget* owner, TClassConfig& config, const QString& curFileName, const QString& oldRelativPath,
                        const QStringList& newRelativePathes);
  ~TDialogDateiZuordnung() override;

  // The chosen candidate's index in the caller's list after OK; -1 otherwise.
  int mIndex = -1;

  QLabel* LabelSourceFile() const { return mLabelSourceFile; }
  QLineEdit* EditVerz() const { return mEditVerz; }
  QListWidget* ListNewPathes() const { return mListNewPathes; }
  QPushButton* ButtonOK() const { return mButtonOK; }
  QPushButton* ButtonCancel() const { return mButtonCancel; }

  // The smallest window at 96 dots per inch; scaled by the configuration.
  static constexpr int kMinWidth = 420;
  static constexpr int kMinHeight = 260;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildControls();
  void PaintControls();
  void ButtonOKClick();
  void ButtonCancelClick();

  TClassConfig& mConfig;
  QString mCurFileName;
  QString mOldRelativPath;
  double mDpiScale = 1.0;
  QLabel* mLabelSourceFile = nullptr;
  QLabel* mLabelVerzName = nullptr;
  QLineEdit* mEditVerz = nullptr;
  QLabel* mLabelNewPathes = nullptr;
  QListWidget* mListNewPathes = nullptr;
  QPushButton* mButtonOK = nullptr;
  QPushButton* mButtonCancel = nullptr;
};

// Asks the user modally; the chosen index, or -1 when the user cancelled.
int AskFileAllocation(QWidget* owner, TClassConfig& config, const TReferenceChoiceRequest& request);
