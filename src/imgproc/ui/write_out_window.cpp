/*
 * Shows errors of a computation in a message box on the window's thread, or on the application's
 * thread when there is no window any more.
 */
#include "imgproc/ui/write_out_window.h"

#include "base/ui/message_box.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

TWriteOut::TWriteOut(TProgress& progress, const TDialogEnvironment* config, QWidget* window)
    : TWriteOutProgress(progress, [this](const QString& c, const QString& m) { ShowError(c, m); }),
      mConfig(config),
      mWindow(window) {}

void TWriteOut::ShowError(const QString& caption, const QString& message) {
  QObject* context = mWindow ? static_cast<QObject*>(mWindow.data()) : QCoreApplication::instance();
  if (context == nullptr) return;
  auto show = [this, caption, message] { ShowErrorBox(mConfig, caption, message); };
  // A blocking queued call to the current thread would deadlock, so there the box opens directly.
  if (QThread::currentThread() == context->thread()) {
    show();
  } else {
    // The worker waits here until the user has closed the box.
    QMetaObject::invokeMethod(context, show, Qt::BlockingQueuedConnection);
  }
}
