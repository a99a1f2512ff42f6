/*
 * A 20 ms timer looks at the active modal widget, because exec() blocks the caller while its loop
 * still runs timers. One poll types the name and queues the accept; later polls reject whatever is
 * still open.
 */
#include "file_dialog_answer.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace testutil {

TFileDialogAnswer::TFileDialogAnswer(const QString& name) : mName(name) {
  QObject::connect(&mTimer, &QTimer::timeout, [this] { Poll(); });
  mTimer.start(20);
}

void TFileDialogAnswer::Poll() {
  QWidget* modal = QApplication::activeModalWidget();
  // A box over the dialog is ended first; the dialog beneath waits for a later poll.
  if (auto* box = qobject_cast<QMessageBox*>(modal)) {
    mRefused = true;
    box->reject();
    return;
  }
  auto* dialog = qobject_cast<QFileDialog*>(modal);
  if (!dialog) return;
  if (mTyped) {
    mRefused = true;
    dialog->reject();
    return;
  }
  auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  if (!edit) return;
  edit->setText(mName);
  mTyped = true;
  // Queued: a refusal inside accept() shows its box from the dialog's own loop.
  QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
}

}  // namespace testutil
