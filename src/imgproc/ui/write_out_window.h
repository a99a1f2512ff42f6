#pragma once
// The sink of a computation of the image core that a window runs on a worker
// with RunWithProgress: steps and the stop request go through the shared
// TProgress that the progress window shows; errors appear in the program's
// message box on the window's thread, and the worker waits until it is closed.

#include "imgproc/write_out.h"

#include <QPointer>
#include <QWidget>

class TWriteOut : public TWriteOutProgress {
 public:
  // window: the thread and parent of the error box (may be null: the
  // application's thread, no parent).
  TWriteOut(TProgress& progress, const TDialogEnvironment* config, QWidget* window);

 private:
  void ShowError(const QString& caption, const QString& message);

  const TDialogEnvironment* mConfig;
  QPointer<QWidget> mWindow;
};
