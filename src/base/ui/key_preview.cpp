#include "base/ui/key_preview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

TKeyPreview::TKeyPreview(QWidget* window, std::function<bool(QWidget*, QKeyEvent*)> handler)
    : QObject(window), mWindow(window), mHandler(std::move(handler)) {
  // Watching the application catches the keys of controls that do not exist
  // yet, wherever they are added inside the window.
  qApp->installEventFilter(this);
}

TKeyPreview::~TKeyPreview() {
  if (qApp) qApp->removeEventFilter(this);
}

bool TKeyPreview::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !mHandler || !watched->isWidgetType()) return false;
  auto* target = static_cast<QWidget*>(watched);
  if (target != mWindow && !mWindow->isAncestorOf(target)) return false;
  // A key the map leaves alone may come back here while it travels from the
  // control up to the window: the map gives the same answer, and does nothing.
  return mHandler(target, static_cast<QKeyEvent*>(event));
}

namespace {

// The scan code of that key as the platform reports it: the X and Wayland
// key code (the Linux input code 26 plus 8) or the PC scan code 0x1A.
quint32 LeftBracketScanCode() {
#if defined(Q_OS_WIN)
  return 0x1A;
#else
  return 26 + 8;
#endif
}

}  // namespace

bool IsLeftBracketKey(const QKeyEvent* key) {
  if (key->nativeScanCode() != 0) return key->nativeScanCode() == LeftBracketScanCode();
  return key->key() == Qt::Key_BracketLeft || key->key() == Qt::Key_BraceLeft;
}
