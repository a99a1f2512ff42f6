#pragma once
// The progress and message sink of the image-processing core: the silent base
// that engines report through, and the sink bound to a shared TProgress that a
// worker uses while a window shows the progress and offers Stop.

#include "base/progress.h"
#include "base/string_id.h"

#include <QString>

#include <functional>
#include <mutex>

class TDialogEnvironment;

class TWriteOutBase {
 public:
  TWriteOutBase() = default;
  virtual ~TWriteOutBase() = default;
  TWriteOutBase(const TWriteOutBase&) = delete;
  TWriteOutBase& operator=(const TWriteOutBase&) = delete;

  // A progress message: one step done.
  virtual void WriteString(const QString& text);
  // An error with its caption.
  virtual void WriteError(const QString& Caption, const QString& ErrorMsg);
  // True when the user asked the running computation to stop.
  virtual bool BreakSignal();
  // A progress of maxSteps steps begins.
  virtual void InitProgressBar(int maxSteps);
  // The progress ends.
  virtual void HideProgressBar();
};

// The sink of a computation that runs on a worker thread: steps and the stop
// request go through the shared TProgress (the window polls it), errors go to
// an error handler that the window provides. The handler may block until the
// user has closed the message; without one, errors are only logged.
class TWriteOutProgress : public TWriteOutBase {
 public:
  using TErrorHandler = std::function<void(const QString& caption, const QString& message)>;

  explicit TWriteOutProgress(TProgress& progress, TErrorHandler onError = {});

  void WriteString(const QString& text) override;
  void WriteError(const QString& Caption, const QString& ErrorMsg) override;
  bool BreakSignal() override;
  void InitProgressBar(int maxSteps) override;
  void HideProgressBar() override;

  TProgress& Progress() { return mProgress; }
  // The last progress message (for a status line); safe to call from any thread.
  QString LastMessage() const;

 private:
  TProgress& mProgress;
  TErrorHandler mOnError;
  mutable std::mutex mTextMutex;
  QString mLastMessage;
};

// The text of a text ID for messages of the core: from the given environment,
// else the program's, else the English language file ("?" when none is loaded).
QString OrbelText(const TDialogEnvironment* config, TStringID id);

// Reports an error captioned with the core's error title, when there is a sink.
void WriteOrbelError(TWriteOutBase* output, const TDialogEnvironment* config, TStringID message);
