#include "app/ui/small_dialogs.h"

#include "settings/config.h"
#include "base/menu_images.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace {

QString Text(const TClassConfig* config, TStringID id) { return config ? config->GetIDString(id) : QString(); }

bool EscapeCloses(const TClassConfig* config) {
  return config != nullptr && config->mGlobalData9.mCloseWindowWithESCKey;
}

void ApplyDialogFont(const TClassConfig* config, QWidget* form) {
  if (!config) return;
  QFont f = form->font();
  config->mDialogFont.CopyToFont(f);
  form->setFont(f);
}

}  // namespace

// ---------------------------------------------------------------- non-modal message window

TDialogNonModalMessageBox::TDialogNonModalMessageBox(QWidget* owner, const TClassConfig* config, const QString& titel)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), mConfig(config) {
  setModal(false);
  setFixedSize(253, 79);
  mProgressBar = new QProgressBar(this);
  mProgressBar->setGeometry(7, 7, 239, 25);
  mProgressBar->setTextVisible(false);
  mProgressBar->hide();
  mMessage = new QLabel(this);
  mMessage->setGeometry(2, 13, 248, 24);
  mMessage->setAlignment(Qt::AlignCenter);
  mMessage->hide();
  CancelButton = new QPushButton(this);
  CancelButton->setGeometry(62, 42, 130, 25);
  CancelButton->setDefault(true);
  connect(CancelButton, &QPushButton::clicked, this, [this] { mAbbruch = true; });

  if (mConfig) mConfig->ScaleDialog(this);
  ApplyDialogFont(mConfig, this);
  setWindowTitle(titel);
  CancelButton->setText(Text(mConfig, _DlgPrintCancel_Button));
  if (mConfig) setWindowIcon(PlanetIcon(mConfig->mGlobalData.mApplicationPlanet));
}

TDialogNonModalMessageBox* TDialogNonModalMessageBox::CreateWithMessageText(QWidget* owner, const TClassConfig* config,
                                                                            const QString& titel,
                                                                            const QString& nachricht) {
  auto* box = new TDialogNonModalMessageBox(owner, config, titel);
  box->mMessage->setText(nachricht);
  box->mMessage->setEnabled(true);
  box->mMessage->show();
  box->mProgressBar->setEnabled(false);
  return box;
}

TDialogNonModalMessageBox* TDialogNonModalMessageBox::CreateWithProgressBar(QWidget* owner, const TClassConfig* config,
                                                                            const QString& titel, int maxSteps) {
  auto* box = new TDialogNonModalMessageBox(owner, config, titel);
  box->mMessage->setEnabled(false);
  box->mProgressBar->setEnabled(true);
  box->mProgressBar->setRange(0, std::max(0, maxSteps));
  box->mProgressBar->setValue(0);
  box->mProgressBar->show();
  return box;
}

void TDialogNonModalMessageBox::SetMessage(const QString& nachricht) { mMessage->setText(nachricht); }
void TDialogNonModalMessageBox::StepIt() { mProgressBar->setValue(std::min(mProgressBar->value() + 1, mProgressBar->maximum())); }
void TDialogNonModalMessageBox::SetPos(int p) { mProgressBar->setValue(p); }

void TDialogNonModalMessageBox::reject() {}

void TDialogNonModalMessageBox::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    if (EscapeCloses(mConfig)) mAbbruch = true;
    return;
  }
  QDialog::keyPressEvent(event);
}

void TDialogNonModalMessageBox::closeEvent(QCloseEvent* event) {
  // Closing by the system means stop; the operation still owns the window.
  mAbbruch = true;
  event->ignore();
}

// ---------------------------------------------------------------- one-line input

TDialogStringInputQuery::TDialogStringInputQuery(QWidget* owner, const TClassConfig* config, const QString& captionStr,
                                                 const QString& decriptionStr, int screenLeft, int screenTop,
                                                 const QString& stringToEdit)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      mStringToEdit(stringToEdit),
      mConfig(config) {
  mDpiScale = mConfig ? mConfig->GetScaleFactor() : 1.0;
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

  if (mConfig) mConfig->ScaleDialog(this);
  resize(minimumSize());
  ApplyDialogFont(mConfig, this);
  setWindowTitle(captionStr);
  LabelDescription->setText(decriptionStr);
  ButtonOK->setText(Text(mConfig, _DlgRenameFile03));
  ButtonCancel->setText(Text(mConfig, _DlgRenameFile04));
  mEditString->setText(stringToEdit);
  mEditString->deselect();
  if (mConfig) setWindowIcon(PlanetIcon(mConfig->mGlobalData.mApplicationPlanet));
  move(screenLeft, screenTop);
}

void TDialogStringInputQuery::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    if (EscapeCloses(mConfig)) done(2);
    return;
  }
  QDialog::keyPressEvent(event);
}

bool ShowStringInputQuery(const QString& captionStr, const QString& decriptionStr, int screenLeft, int screenTop,
                          QString& text) {
  TDialogStringInputQuery dialog(QApplication::activeWindow(), TClassConfig::Global(), captionStr, decriptionStr,
                                 screenLeft, screenTop, text);
  if (dialog.exec() != 1) return false;
  text = dialog.mStringToEdit;
  return true;
}
