#include "base/ui/window_growth.h"

#include "base/ui/form_helpers.h"
#include "platform/ui/screen_fit.h"

#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSize>
#include <QWidget>

void KeepWindowInsideWorkspace(QWidget* window) {
  QWidget* frame = FormFrame(window);
  if (!frame || frame->isMaximized() || frame->isMinimized()) return;
  if (auto* sub = qobject_cast<QMdiSubWindow*>(frame)) {
    QMdiArea* area = sub->mdiArea();
    if (!area) return;
    const platform::TWindowFit fit =
        platform::FitWindowIntoArea({sub->minimumSize(), sub->size(), sub->pos()}, area->viewport()->rect(), {});
    sub->setGeometry(QRect(fit.mFramePos, fit.mSize));
    return;
  }
  if (frame->isWindow()) platform::FitWindowToScreen(frame);
}

void GrowWindowToContents(QWidget* window) {
  QWidget* frame = FormFrame(window);
  if (frame->isMaximized() || frame->isMinimized()) return;
  // A layout may ask for more once it is laid out at the new size (the
  // longitude-shift window in Spanish does): a second pass takes that too.
  for (int pass = 0; pass < 2; ++pass) {
    // The hints still hold the old fonts until the layout is asked again.
    for (QLayout* layout : window->findChildren<QLayout*>()) layout->invalidate();
    if (QLayout* layout = window->layout()) layout->activate();
    // A window held at its own minimum can be larger than its frame shows:
    // what counts is the room the frame gives it.
    const QSize room = frame == window ? window->size() : window->size().boundedTo(frame->contentsRect().size());
    const QSize wanted = window->sizeHint().expandedTo(window->minimumSizeHint()).expandedTo(window->minimumSize());
    const QSize missing = (wanted - room).expandedTo(QSize(0, 0));
    if (missing.width() <= 0 && missing.height() <= 0) break;
    frame->resize(frame->size() + missing);
  }
  KeepWindowInsideWorkspace(frame);
}
