#pragma once
// The about box of the version command: a banner, the program's name and
// version, the contact texts of the language file and the credits of the
// libraries the program is built on.

#include <QDialog>
#include <QStringList>

class QPlainTextEdit;
class QPushButton;
class TClassConfig;

class TDialogInfo : public QDialog {
  Q_OBJECT

 public:
  TDialogInfo(QWidget* owner, QWidget* parent, const TClassConfig* config);

  // The lines the box shows, in order.
  static QStringList InfoLines(const TClassConfig& config);

  QPlainTextEdit* InfoText() const { return mInfoText; }
  QPushButton* CloseButton() const { return CloseBtn; }

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  const TClassConfig* mConfig;
  QPlainTextEdit* mInfoText = nullptr;
  QPushButton* CloseBtn = nullptr;
};
