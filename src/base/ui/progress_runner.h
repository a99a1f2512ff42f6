#pragma once
// The one way long work runs while a window waits: the work goes to a worker
// thread, and a modal progress window shows the shared TProgress (bar and a
// status line) with a button that asks the work to stop. Closing the window
// also asks it to stop; the window stays until the worker has returned.

#include "base/progress.h"

#include <QDialog>
#include <QString>

#include <exception>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QThread;
class QTimer;
class TDialogEnvironment;

class TProgressWindow : public QDialog {
  Q_OBJECT

 public:
  // statusText, when given, is polled with the bar for the status line.
  // confirmStop, when given, is asked before a stop is requested (Stop,
  // Escape, closing); the work goes on when it answers false.
  TProgressWindow(QWidget* parent, const QString& caption, TProgress& progress, const TDialogEnvironment* config,
                  std::function<QString()> statusText = {}, std::function<bool()> confirmStop = {});

  QProgressBar* Bar() const { return mBar; }
  QPushButton* StopButton() const { return mStop; }
  QLabel* StatusLine() const { return mStatus; }
  // Shows the progress as it is now (the timer calls it every 100 ms).
  void Refresh();
  // The worker has returned: the window closes.
  void WorkDone();
  // Asked (Yes = true) before Stop, Escape or the close button stop the
  // work; the work goes on while the question is open.
  void SetConfirmStop(std::function<bool()> confirmStop) { mConfirmStop = std::move(confirmStop); }

 public slots:
  void reject() override;  // Escape and the close button ask to stop

 private:
  void AskToStop();

  TProgress& mProgress;
  std::function<QString()> mStatusText;
  std::function<bool()> mConfirmStop;
  QProgressBar* mBar = nullptr;
  QLabel* mStatus = nullptr;
  QPushButton* mStop = nullptr;
  QTimer* mTimer = nullptr;
  bool mDone = false;
};

// Runs work on a worker thread with a modal progress window over parent and
// returns when the work has returned. The progress is reset first. False when
// the user asked to stop (the work decides how far it went); an exception of
// the work is thrown again here, on the caller's thread. confirmStop, when
// given, is asked before a stop request (see SetConfirmStop).
bool RunWithProgress(QWidget* parent, const QString& caption, TProgress& progress, const std::function<void()>& work,
                     const TDialogEnvironment* config = nullptr, std::function<QString()> statusText = {},
                     std::function<bool()> confirmStop = {});

// The window-bound form: for a window with its own progress bar and Stop
// button, which stays usable while the work runs on a worker thread. The
// runner polls the progress into the bar, calls onTick on the window's thread
// at every poll and onDone there once the work has returned. Destroying the
// runner asks a running work to stop and waits for it.
class TWindowProgressRunner : public QObject {
  Q_OBJECT

 public:
  // bar may be null; the runner belongs to parent (the window).
  TWindowProgressRunner(QObject* parent, TProgress& progress, QProgressBar* bar);
  ~TWindowProgressRunner() override;

  // Starts work after resetting the progress; false (nothing started) while
  // a work runs. An exception of the work ends it and is kept in Failure().
  // stopped: a stop asked before the start, which the work sees from its
  // first look (asked after the start, the work could look first).
  bool Start(std::function<void()> work, std::function<void()> onTick, std::function<void()> onDone,
             bool stopped = false);
  bool Running() const { return mWorker != nullptr; }
  void RequestStop() { mProgress.RequestStop(); }
  std::exception_ptr Failure() const { return mFailure; }
  // Shows the progress in the bar as it is now.
  void Refresh();

  // True while any window's work runs (the program asks before it ends then).
  static bool AnyRunning();
  // The program is ending: every running work is asked to stop, questions
  // open in the program are answered as if closed, and no work starts again.
  static void StopAllForExit();
  // True once StopAllForExit was called: a question a work would ask now is
  // answered as if closed, since no one is left to answer it. Any thread.
  static bool Exiting();
  // The ending is over (the program went on after all, or its frame is gone).
  static void ExitEnded();

 private:
  void Finish();

  TProgress& mProgress;
  QProgressBar* mBar;
  QTimer* mTimer = nullptr;
  QThread* mWorker = nullptr;
  std::function<void()> mOnTick;
  std::function<void()> mOnDone;
  std::exception_ptr mFailure;
};
