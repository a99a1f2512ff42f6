#include "base/ui/repaint_windows.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>

#include <vector>

void RepaintOpenWindows() {
  // Only windows: a window repaints what it holds itself. Collected first,
  // as a repaint may open or close other widgets.
  std::vector<QPointer<QWidget>> windows;
  for (QWidget* w : QApplication::allWidgets()) {
    const bool window = w->isWindow() || qobject_cast<QMdiSubWindow*>(w->parentWidget()) != nullptr;
    if (window && dynamic_cast<TRepaintableWindow*>(w)) windows.emplace_back(w);
  }
  for (const QPointer<QWidget>& w : windows) {
    if (auto* r = dynamic_cast<TRepaintableWindow*>(w.data())) r->Repaint();
  }
}
