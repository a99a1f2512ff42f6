/*
 * Minimizes and restores a form through the window that really carries its frame, which is the
 * surrounding MDI sub-window if there is one and otherwise the form itself.
 */
#include "app/ui/form_helpers.h"

#include <QMdiSubWindow>
#include <QWidget>

QWidget* FormFrame(QWidget* form) {
  if (!form) return nullptr;
  if (qobject_cast<QMdiSubWindow*>(form)) return form;
  if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget())) return sub;
  return form;
}

void MinimizeForm(QWidget* form) {
  QWidget* frame = FormFrame(form);
  if (!frame || frame->isMinimized()) return;
  // A minimum size left in place would keep the frame from shrinking to its minimized form.
  frame->setMinimumSize(0, 0);
  frame->showMinimized();
}

void RestoreFormNormal(QWidget* form) {
  QWidget* frame = FormFrame(form);
  if (!frame) return;
  if (!(frame->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))) return;
  // A minimized sub-window carries the limits of its shaded frame; it keeps
  // its own and puts them back itself.
  if (qobject_cast<QMdiSubWindow*>(frame) && frame->isMinimized()) {
    frame->showNormal();
    return;
  }
  // Both limits are read before showNormal() and written back afterwards, so a change made while
  // restoring does not last.
  const int minHeight = frame->minimumHeight();
  const int minWidth = frame->minimumWidth();
  frame->showNormal();
  frame->setMinimumHeight(minHeight);
  frame->setMinimumWidth(minWidth);
}
