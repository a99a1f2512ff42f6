#include "base/ui/child_window_host.h"

#include <QApplication>
#include <QWidget>

QMdiArea* FindChildWindowArea() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* host = dynamic_cast<TChildWindowHost*>(w)) {
      if (QMdiArea* area = host->ChildWindowArea()) return area;
    }
  }
  return nullptr;
}
