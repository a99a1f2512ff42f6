#include "platform/ui/screen_fit.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace platform {
namespace {

// Fits every dialog as it is shown.
class TScreenFitter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
      auto* w = static_cast<QWidget*>(watched);
      // The main window has its own placement (stored bounds or maximised);
      // the tools live inside it; menus, tool tips and pop-ups place themselves.
      const Qt::WindowType type = w->windowType();
      if ((type == Qt::Dialog || type == Qt::Sheet) &&
          !(w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
        FitWindowToScreen(w);
      }
    }
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

QMargins FrameMarginsOf(const QWidget* window) {
  if (window && window->windowHandle()) {
    const QMargins known = window->windowHandle()->frameMargins();
    if (!known.isNull()) return known;
  }
  const QStyle* style = window ? window->style() : QApplication::style();
  return QMargins(0, style ? style->pixelMetric(QStyle::PM_TitleBarHeight) : 24, 0, 0);
}

QRect AvailableAreaOf(const QWidget* window) {
  const QScreen* screen = window ? window->screen() : nullptr;
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

TWindowFit FitWindowIntoArea(const TWindowFit& window, const QRect& area, const QMargins& frame) {
  const QSize room(std::max(1, area.width() - frame.left() - frame.right()),
                   std::max(1, area.height() - frame.top() - frame.bottom()));
  TWindowFit fit;
  fit.mMinimum = window.mMinimum.boundedTo(room);
  fit.mSize = window.mSize.boundedTo(room).expandedTo(fit.mMinimum);
  const QSize outer = fit.mSize.grownBy(frame);
  // Right and bottom edges into the area first, then left and top, so that the
  // title bar (top left) is the part that stays reachable.
  int x = std::min(window.mFramePos.x(), area.right() + 1 - outer.width());
  int y = std::min(window.mFramePos.y(), area.bottom() + 1 - outer.height());
  fit.mFramePos = QPoint(std::max(x, area.left()), std::max(y, area.top()));
  return fit;
}

void FitWindowToScreen(QWidget* window, const QRect& area, const QMargins& frame) {
  if (!window) return;
  // A layout may ask for more than the area holds; an explicit minimum wins
  // over the layout's, whose widgets then share the room.
  const QSize minimum = window->minimumSize();
  const QSize wanted = minimum.expandedTo(window->minimumSizeHint());
  const TWindowFit fit = FitWindowIntoArea({wanted, window->size(), window->pos()}, area, frame);
  if (fit.mMinimum != wanted) {
    // A fixed width or height stays fixed, at what fits.
    QSize maximum = window->maximumSize();
    if (maximum.width() == minimum.width()) maximum.setWidth(fit.mMinimum.width());
    if (maximum.height() == minimum.height()) maximum.setHeight(fit.mMinimum.height());
    window->setMinimumSize(fit.mMinimum);
    window->setMaximumSize(maximum.expandedTo(fit.mMinimum));
  }
  if (window->size() != fit.mSize) window->resize(fit.mSize);
  if (window->pos() != fit.mFramePos) window->move(fit.mFramePos);
}

void FitWindowToScreen(QWidget* window) {
  if (!window) return;
  FitWindowToScreen(window, AvailableAreaOf(window), FrameMarginsOf(window));
}

void InstallScreenFitting() {
  static TScreenFitter* fitter = nullptr;
  if (fitter || !qApp) return;
  fitter = new TScreenFitter(qApp);
  qApp->installEventFilter(fitter);
}

}  // namespace platform
