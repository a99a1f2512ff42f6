#pragma once
// The modal one-line text input: a caption, a prompt, an edit, OK and Cancel,
// placed where the caller asks (usually below the button that asked).

#include <QDialog>
#include <QPoint>

class QLabel;
class QLineEdit;
class QPushButton;
class TDialogEnvironment;

class TDialogStringInputQuery : public QDialog {
  Q_OBJECT

 public:
  // config may be null: then the global environment serves, or defaults.
  TDialogStringInputQuery(QWidget* owner, const TDialogEnvironment* config, const QString& captionStr,
                          const QString& decriptionStr, int screenLeft, int screenTop, const QString& stringToEdit);

  QLineEdit* EditString() const { return mEditString; }
  QPushButton* OkButton() const { return ButtonOK; }
  QPushButton* CancelButtonWidget() const { return ButtonCancel; }

  QString mStringToEdit;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  const TDialogEnvironment* mConfig;
  QLabel* LabelDescription = nullptr;
  QLineEdit* mEditString = nullptr;
  QPushButton* ButtonOK = nullptr;
  QPushButton* ButtonCancel = nullptr;
};

// Asks for one line of text with the global environment; true (and the
// entered text, which may be empty) after OK, false with text unchanged otherwise.
bool ShowStringInputQuery(const QString& captionStr, const QString& decriptionStr, int screenLeft, int screenTop,
                          QString& text);

// The screen point at the bottom-left corner of a widget (where a question
// asked by a button appears); (0, 0) without one.
QPoint BelowWidget(const QWidget* widget);
