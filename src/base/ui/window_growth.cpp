#include "base/ui/window_growth.h"

#include "base/ui/form_helpers.h"

#include <QLayout>
#include <QSize>
#include <QWidget>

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
    if (missing.width() <= 0 && missing.height() <= 0) return;
    frame->resize(frame->size() + missing);
  }
}
