#pragma once
// Answers the modal windows a command opens while the test waits in it: a
// timer looks at the active modal widget until the answer is given or ten
// seconds have passed.

#include "base/ui/message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>

namespace modalwatch {

// Calls act on the shown modal widget of type W, again at each tick, until act
// returns true.
template <class W = QWidget>
void OnModals(std::function<bool(W&)> act, int timeoutMs = 10000) {
  auto* timer = new QTimer(qApp);
  timer->setObjectName(QStringLiteral("modalwatch"));
  auto clock = std::make_shared<QElapsedTimer>();
  clock->start();
  QObject::connect(timer, &QTimer::timeout, [timer, clock, act, timeoutMs] {
    auto* w = qobject_cast<W*>(QApplication::activeModalWidget());
    if ((w && w->isVisible() && act(*w)) || clock->elapsed() > timeoutMs) {
      timer->stop();
      timer->deleteLater();
    }
  });
  timer->start(5);
}

// No watch of an earlier test is still answering boxes.
inline bool NoWatchLeft() {
  return qApp->findChildren<QTimer*>(QStringLiteral("modalwatch"), Qt::FindDirectChildrenOnly).isEmpty();
}

// Calls act once on the next shown modal widget of type W.
template <class W>
void OnNextModal(std::function<void(W&)> act) {
  OnModals<W>([act](W& w) {
    act(w);
    return true;
  });
}

// Clicks the button of kind answer when modal is a message box that has one.
inline bool ClickAnswer(QWidget& modal, TTaliskorButton answer) {
  auto* box = qobject_cast<TDialogMessageBox*>(&modal);
  for (int i = 0; box && i < 4; ++i) {
    if (box->ButtonKind(i) == answer) {
      box->Button(i)->click();
      return true;
    }
  }
  return false;
}

// Answers the next message box that offers answer with it.
inline void AnswerNextBox(TTaliskorButton answer) {
  OnModals<QWidget>([answer](QWidget& modal) { return ClickAnswer(modal, answer); });
}

// Notes the text of every message box that is shown, whoever answers it
// (install it on qApp as an event filter).
struct TShownBoxes : QObject {
  QStringList texts;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show)
      if (auto* box = qobject_cast<TDialogMessageBox*>(watched)) texts << box->MessageText()->text();
    return false;
  }
};

}  // namespace modalwatch
