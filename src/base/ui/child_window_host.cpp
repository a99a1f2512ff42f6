/*
 * Finds the program's child area and opens, runs or closes tool windows in it or on their own.
 */
#include "base/ui/child_window_host.h"

#include <QApplication>
#include <QEventLoop>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

QMdiArea* FindChildWindowArea() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* host = dynamic_cast<TChildWindowHost*>(w)) {
      if (QMdiArea* area = host->ChildWindowArea()) return area;
    }
  }
  return nullptr;
}

void OpenInChildArea(QWidget* window, bool subWindowDeletesOnClose) {
  if (QMdiArea* area = FindChildWindowArea()) {
    QMdiSubWindow* sub = area->addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose, subWindowDeletesOnClose);
    sub->show();
  } else {
    window->show();
  }
}

void RunAsModalWindow(QWidget* window, QWidget* owner) {
  // setParent hides the window and modality takes effect only on a hidden one, so both come before
  // show.
  window->setParent(owner, Qt::Window);
  window->setWindowModality(Qt::ApplicationModal);
  QEventLoop loop;
  QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
  window->show();
  loop.exec();
}

void CloseChildWindow(QWidget* window) {
  // Inside the area the window's parent is the sub-window made by addSubWindow, which tells the
  // two cases apart.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
    sub->close();
  else
    window->close();
}
