/*
 * Builds a small fixed-size window that shows either a message or a progress bar while its caller
 * works, with one button to stop. The two Create functions share the constructor, which makes both
 * widgets hidden, and then show the one they need. Button, Escape and window close end nothing
 * themselves: at most they set mAbbruch, so the caller must let events run, poll the flag and
 * delete the window.
 */
#include "app/ui/small_dialogs.h"

#include "settings/config.h"
#include "base/menu_images.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {

QString Text(const TClassConfig* config, TStringID id) { return config ? config->GetIDString(id) : QString(); }

// Without a configuration Escape does not cancel.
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
  // As the default button, Enter presses it too, which also sets mAbbruch.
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
  // The window is returned not yet shown; the caller shows it.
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
  // A negative maxSteps becomes 0, and Qt draws a range of 0 to 0 as a busy indicator without
  // steps.
  box->mProgressBar->setRange(0, std::max(0, maxSteps));
  box->mProgressBar->setValue(0);
  box->mProgressBar->show();
  return box;
}

void TDialogNonModalMessageBox::SetMessage(const QString& nachricht) { mMessage->setText(nachricht); }
void TDialogNonModalMessageBox::StepIt() {
  // Stops at the maximum: with maxSteps 3 a fourth call leaves the bar at 3.
  mProgressBar->setValue(std::min(mProgressBar->value() + 1, mProgressBar->maximum()));
}
void TDialogNonModalMessageBox::SetPos(int p) { mProgressBar->setValue(p); }

// QDialog::reject would hide the window while the operation still runs.
void TDialogNonModalMessageBox::reject() {}

void TDialogNonModalMessageBox::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    if (EscapeCloses(mConfig)) mAbbruch = true;
    // Escape ends here whether it cancels or not, so QDialog never handles it.
    return;
  }
  QDialog::keyPressEvent(event);
}

void TDialogNonModalMessageBox::closeEvent(QCloseEvent* event) {
  // Closing by the system means stop; the operation still owns the window.
  mAbbruch = true;
  // Refusing the event keeps the window on screen until the operation has seen mAbbruch.
  event->ignore();
}
