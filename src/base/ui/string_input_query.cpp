/*
 * Shows a small modal input with fixed geometry and hands the text back through a result code. The
 * OK button copies the edit into mStringToEdit and ends with 1; ShowStringInputQuery takes the
 * text for that code alone, so each other way of closing leaves the caller's string untouched.
 */
#include "base/ui/string_input_query.h"

#include "base/dialog_environment.h"
#include "base/menu_images.h"
#include "base/ui/form_helpers.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TDialogStringInputQuery::TDialogStringInputQuery(QWidget* owner, const TDialogEnvironment* config,
                                                 const QString& captionStr, const QString& decriptionStr,
                                                 int screenLeft, int screenTop, const QString& stringToEdit)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      mStringToEdit(stringToEdit),
      mConfig(config ? config : TDialogEnvironment::Global()) {
  resize(312, 108);
  setMinimumSize(312, 108);
  LabelDescription = new QLabel(this);
  LabelDescription->setGeometry(8, 8, 296, 16);
  mEditString = new QLineEdit(this);
  mEditString->setGeometry(8, 28, 296, 24);
  ButtonOK = new QPushButton(this);
  ButtonOK->setGeometry(72, 68, 80, 25);
  ButtonOK->setDefault(true);
  ButtonCancel = new QPushButton(this);
  ButtonCancel->setGeometry(160, 68, 80, 25);
  ButtonCancel->setAutoDefault(false);
  connect(ButtonOK, &QPushButton::clicked, this, [this] {
    mStringToEdit = mEditString->text();
    done(1);
  });
  connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(2); });

  if (mConfig) {
    ScaleForm(this, mConfig->GuiScaleFactor());
    QFont f = font();
    mConfig->ApplyDialogFont(f);
    setFont(f);
    setWindowIcon(PlanetIcon(mConfig->DialogPlanet()));
  }
  // Read after ScaleForm, so the window opens at the minimum size that holds after scaling.
  resize(minimumSize());
  setWindowTitle(captionStr);
  LabelDescription->setText(decriptionStr);
  ButtonOK->setText(mConfig ? mConfig->DialogText(_DlgRenameFile03) : QStringLiteral("OK"));
  ButtonCancel->setText(mConfig ? mConfig->DialogText(_DlgRenameFile04) : QStringLiteral("Cancel"));
  mEditString->setText(stringToEdit);
  mEditString->deselect();
  move(screenLeft, screenTop);
}

// Escape is swallowed here even when it does not close, because QDialog would otherwise reject the
// dialog on its own. Without an environment Escape does nothing.
void TDialogStringInputQuery::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    if (mConfig != nullptr && mConfig->EscapeClosesWindows()) done(2);
    return;
  }
  QDialog::keyPressEvent(event);
}

bool ShowStringInputQuery(const QString& captionStr, const QString& decriptionStr, int screenLeft, int screenTop,
                          QString& text) {
  TDialogStringInputQuery dialog(QApplication::activeWindow(), TDialogEnvironment::Global(), captionStr, decriptionStr,
                                 screenLeft, screenTop, text);
  if (dialog.exec() != 1) return false;
  text = dialog.mStringToEdit;
  return true;
}

QPoint BelowWidget(const QWidget* widget) {
  // The height is one row past the widget's last one: a button 25 high whose top is at screen y
  // 100 gives y 125, so the input starts directly under it.
  return widget ? widget->mapToGlobal(QPoint(0, widget->height())) : QPoint();
}
