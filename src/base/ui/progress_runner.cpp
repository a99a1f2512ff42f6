#include "base/ui/progress_runner.h"

#include "base/dialog_environment.h"
#include "base/language.h"
#include "base/ui/message_box.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <climits>
#include <exception>
#include <set>

namespace {

QString StopText(const TDialogEnvironment* config) {
  return TextOf(config ? config : TDialogEnvironment::Global(), _MessageBoxCancel);
}

// The runners whose work runs now; used on the user-interface thread only.
std::set<TWindowProgressRunner*>& RunningRunners() {
  static std::set<TWindowProgressRunner*> running;
  return running;
}

std::atomic<bool> gExiting{false};

}  // namespace

TProgressWindow::TProgressWindow(QWidget* parent, const QString& caption, TProgress& progress,
                                 const TDialogEnvironment* config, std::function<QString()> statusText,
                                 std::function<bool()> confirmStop)
    : QDialog(parent), mProgress(progress), mStatusText(std::move(statusText)), mConfirmStop(std::move(confirmStop)) {
  setWindowTitle(caption);
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  mStatus = new QLabel(this);
  mBar = new QProgressBar(this);
  mBar->setRange(0, 1000);
  mBar->setMinimumWidth(320);
  mStop = new QPushButton(StopText(config), this);
  layout->addWidget(mStatus);
  layout->addWidget(mBar);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch();
  buttons->addWidget(mStop);
  layout->addLayout(buttons);
  connect(mStop, &QPushButton::clicked, this, [this] { AskToStop(); });
  mTimer = new QTimer(this);
  connect(mTimer, &QTimer::timeout, this, &TProgressWindow::Refresh);
  mTimer->start(100);
  Refresh();
}

void TProgressWindow::Refresh() {
  // A computation that does not know its length yet shows a busy bar.
  if (mProgress.Maximum() <= 0) {
    mBar->setRange(0, 0);
  } else {
    mBar->setRange(0, 1000);
    mBar->setValue(static_cast<int>(mProgress.Fraction() * 1000));
  }
  if (mStatusText) mStatus->setText(mStatusText());
  mStatus->setVisible(!mStatus->text().isEmpty());
}

void TProgressWindow::WorkDone() {
  mDone = true;
  mTimer->stop();
  accept();
}

void TProgressWindow::reject() {
  if (mDone) {
    QDialog::reject();
    return;
  }
  AskToStop();
}

void TProgressWindow::AskToStop() {
  if (mDone || mProgress.Stopped() || !mStop->isEnabled()) return;
  if (mConfirmStop) {
    // The button stays away while the question is open, so it is asked once.
    mStop->setEnabled(false);
    const bool stop = mConfirmStop();
    mStop->setEnabled(!stop && !mDone);
    // The work may end while the question is open: then nothing is left to stop.
    if (!stop || mDone) return;
  }
  mProgress.RequestStop();
  mStop->setEnabled(false);
}

bool RunWithProgress(QWidget* parent, const QString& caption, TProgress& progress, const std::function<void()>& work,
                     const TDialogEnvironment* config, std::function<QString()> statusText,
                     std::function<bool()> confirmStop) {
  progress.Reset();
  TProgressWindow window(parent, caption, progress, config, std::move(statusText), std::move(confirmStop));
  std::exception_ptr failure;
  QThread* worker = QThread::create([&] {
    try {
      work();
    } catch (...) {
      failure = std::current_exception();
    }
  });
  // finished is emitted on the worker; the queued call runs in the window's thread.
  QObject::connect(worker, &QThread::finished, &window, &TProgressWindow::WorkDone, Qt::QueuedConnection);
  worker->start();
  window.exec();
  worker->wait();
  delete worker;
  if (failure) std::rethrow_exception(failure);
  return !progress.Stopped();
}

TWindowProgressRunner::TWindowProgressRunner(QObject* parent, TProgress& progress, QProgressBar* bar)
    : QObject(parent), mProgress(progress), mBar(bar) {
  mTimer = new QTimer(this);
  mTimer->setInterval(100);
  connect(mTimer, &QTimer::timeout, this, [this] {
    Refresh();
    if (mOnTick) mOnTick();
  });
}

TWindowProgressRunner::~TWindowProgressRunner() {
  RunningRunners().erase(this);
  if (!mWorker) return;
  mProgress.RequestStop();
  mWorker->wait();
  delete mWorker;
}

bool TWindowProgressRunner::Start(std::function<void()> work, std::function<void()> onTick,
                                  std::function<void()> onDone, bool stopped) {
  if (mWorker || gExiting) return false;
  mProgress.Reset();
  if (stopped) mProgress.RequestStop();
  mFailure = nullptr;
  mOnTick = std::move(onTick);
  mOnDone = std::move(onDone);
  mWorker = QThread::create([this, work = std::move(work)] {
    try {
      work();
    } catch (...) {
      mFailure = std::current_exception();
    }
  });
  // finished is emitted on the worker; the queued call runs in the window's thread.
  connect(mWorker, &QThread::finished, this, &TWindowProgressRunner::Finish, Qt::QueuedConnection);
  Refresh();
  RunningRunners().insert(this);
  mWorker->start();
  mTimer->start();
  return true;
}

bool TWindowProgressRunner::AnyRunning() { return !RunningRunners().empty(); }

void TWindowProgressRunner::StopAllForExit() {
  gExiting = true;
  for (TWindowProgressRunner* runner : RunningRunners()) runner->RequestStop();
  // A worker may be waiting for the answer to a question shown now.
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (auto* box = qobject_cast<TDialogMessageBox*>(window); box && box->isVisible()) box->reject();
  }
}

bool TWindowProgressRunner::Exiting() { return gExiting; }

void TWindowProgressRunner::ExitEnded() { gExiting = false; }

void TWindowProgressRunner::Refresh() {
  if (!mBar) return;
  const int64_t maximum = mProgress.Maximum();
  mBar->setRange(0, int(std::clamp<int64_t>(maximum, 0, INT_MAX)));
  mBar->setValue(int(std::clamp<int64_t>(mProgress.Position(), 0, mBar->maximum())));
}

void TWindowProgressRunner::Finish() {
  if (!mWorker) return;
  mWorker->wait();
  delete mWorker;
  mWorker = nullptr;
  RunningRunners().erase(this);
  mTimer->stop();
  Refresh();
  // A work that never knew its length leaves an empty bar, not a busy one.
  if (mBar && mBar->maximum() == 0) mBar->setRange(0, 1);
  if (mOnTick) mOnTick();
  // The handler may start the next work: take it out first.
  const std::function<void()> done = std::move(mOnDone);
  mOnTick = nullptr;
  if (done) done();
}
