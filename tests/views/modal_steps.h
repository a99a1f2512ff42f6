#pragma once
// Answering the modal windows a command opens: steps run one after the
// other, each when the active modal widget is of its kind.

#include "base/ui/message_box.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace modalsteps {

using TStep = std::function<bool(QWidget*)>;  // true when the step has done its work

inline void WhenModal(std::vector<TStep> steps) {
  auto* timer = new QTimer(qApp);
  auto* clock = new QElapsedTimer();
  clock->start();
  auto remaining = std::make_shared<std::vector<TStep>>(std::move(steps));
  QObject::connect(timer, &QTimer::timeout, [timer, clock, remaining] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && !remaining->empty()) {
      // Taken out first: a step may open the next modal window from inside itself.
      auto step = remaining->front();
      remaining->erase(remaining->begin());
      if (!step(modal)) remaining->insert(remaining->begin(), step);
    }
    if (clock->elapsed() > 15000) {  // a step that never came: end the modal loops, fail instead of hanging
      if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
      if (clock->elapsed() < 30000) return;
    }
    if (remaining->empty() || clock->elapsed() > 15000) {
      timer->stop();
      timer->deleteLater();
      delete clock;
    }
  });
  timer->start(20);
}

// Presses a button of the program's message box; text receives its message.
inline TStep PressBox(TTaliskorButton button, QString* text = nullptr) {
  return [button, text](QWidget* w) {
    auto* box = qobject_cast<TDialogMessageBox*>(w);
    if (!box) return false;
    if (text) *text = box->MessageText()->text();
    for (int i = 0; i < 4; ++i) {
      if (box->ButtonKind(i) == button) {
        box->Button(i)->click();
        return true;
      }
    }
    return false;
  };
}

// Runs action on a dialog of type D, later and outside the poll: the action
// may open a modal window of its own.
template <class D>
TStep InDialog(std::function<void(D&)> action) {
  return [action](QWidget* w) {
    auto* dialog = qobject_cast<D*>(w);
    if (!dialog) return false;
    QTimer::singleShot(0, dialog, [dialog, action] { action(*dialog); });
    return true;
  };
}

}  // namespace modalsteps
