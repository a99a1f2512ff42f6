#pragma once
// Two small windows many tools share: a message window that stays on screen
// while a long operation runs and offers a Cancel button the operation polls,
// and a modal one-line text input.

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

class TDialogStringInputQuery : public QDialog {
  Q_OBJECT

 public:
  TDialogStringInputQuery(QWidget* owner, const TClassConfig* config, const QString& captionStr,
                          const QString& decriptionStr, int screenLeft, int screenTop, const QString& stringToEdit);

  QLineEdit* EditString() const { return mEditString; }
  QPushButton* OkButton() const { return ButtonOK; }
  QPushButton* CancelButtonWidget() const { return ButtonCancel; }

  QString mStringToEdit;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  const TClassConfig* mConfig;
  double mDpiScale = 1.0;
  QLabel* LabelDescription = nullptr;
  QLineEdit* mEditString = nullptr;
  QPushButton* ButtonOK = nullptr;
  QPushButton* ButtonCancel = nullptr;
};

// Asks for one line of text with the global configuration; true (and the
// entered text, which may be empty) after OK, false with text unchanged otherwise.
bool ShowStringInputQuery(const QString& captionStr, const QString& decriptionStr, int screenLeft, int screenTop,
                          QString& text);
