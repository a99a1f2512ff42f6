#pragma once
// Two small windows many tools share: a message window that stays on screen
// while a long operation runs and offers a Cancel button the operation polls,
// and (from base/ui/string_input_query.h) the modal one-line text input.

#include "base/ui/string_input_query.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class TClassConfig;

class TDialogNonModalMessageBox : public QDialog {
  Q_OBJECT

 public:
  static TDialogNonModalMessageBox* CreateWithMessageText(QWidget* owner, const TClassConfig* config,
                                                          const QString& titel, const QString& nachricht);
  static TDialogNonModalMessageBox* CreateWithProgressBar(QWidget* owner, const TClassConfig* config,
                                                          const QString& titel, int maxSteps);

  void SetMessage(const QString& nachricht);
  void StepIt();
  void SetPos(int p);

  QLabel* MessageLabel() const { return mMessage; }
  QProgressBar* ProgressBar() const { return mProgressBar; }
  QPushButton* CancelButtonWidget() const { return CancelButton; }

  // Set once the user asked to cancel; the operation reads it between steps.
  bool mAbbruch = false;

 public slots:
  // The window is the operation's to close: cancelling only sets mAbbruch.
  void reject() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  TDialogNonModalMessageBox(QWidget* owner, const TClassConfig* config, const QString& titel);

  const TClassConfig* mConfig;
  QLabel* mMessage = nullptr;
  QProgressBar* mProgressBar = nullptr;
  QPushButton* CancelButton = nullptr;
};
