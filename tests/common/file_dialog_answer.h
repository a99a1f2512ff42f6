#pragma once
// Answers the next file dialog a window opens with exec(): types a name into
// its name box and confirms it as its accept button does. A dialog that does
// not take the name (it shows a message box, or stays open after the
// confirmation) is closed, so that the test fails instead of waiting.

#include <QString>
#include <QTimer>

namespace testutil {

class TFileDialogAnswer {
 public:
  explicit TFileDialogAnswer(const QString& name);
  bool Typed() const { return mTyped; }
  bool Refused() const { return mRefused; }

 private:
  void Poll();
  QString mName;
  QTimer mTimer;
  bool mTyped = false;
  bool mRefused = false;
};

}  // namespace testutil
