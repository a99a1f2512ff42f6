#include "base/ui/window_prop_apply.h"

#include "base/window_prop.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

namespace {
// The screen's work area, split as the full-screen client area and one title
// bar height, the way the stored bounds were always checked.
void ScreenMetrics(const QWidget* window, int& width, int& height, int& menuHeight) {
  const QScreen* screen = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  menuHeight = QApplication::style() ? QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight) : 20;
  width = area.width();
  height = area.height() - menuHeight;
}
}  // namespace

void SetWindowProp(const TClassWindowProp& prop, QWidget* window) {
  if (!window) return;
  int w = 0, h = 0, m = 0;
  ScreenMetrics(window, w, h, m);
  const TWindowData& d = prop.mData;
  const bool unusable = d.mWidth <= 0 || d.mHeight <= 0 || d.mState < 0 ||
                        qint64(d.mTop) + d.mHeight > qint64(h) + m || qint64(d.mLeft) + d.mWidth > w;
  if (unusable && !prop.mDefaultIsMaximumScreenSize) return;
  const QSize minimum = window->minimumSize();
  if (unusable) {
    window->setGeometry(0, 0, w, h + m);
  } else {
    window->setGeometry(d.mLeft, d.mTop, d.mWidth, d.mHeight);
  }
  window->setWindowState(window->windowState() &
                         ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
  window->setMinimumSize(minimum);
}

void GetWindowProp(TClassWindowProp& prop, const QWidget* window) {
  if (!window) return;
  const QRect g = window->geometry();
  prop.mData.mTop = g.top();
  prop.mData.mLeft = g.left();
  prop.mData.mWidth = g.width();
  prop.mData.mHeight = g.height();
  const Qt::WindowStates s = window->windowState();
  prop.mData.mState = (s & Qt::WindowMinimized) ? 1 : (s & (Qt::WindowMaximized | Qt::WindowFullScreen)) ? 2 : 0;
}

void SetWindowPos(const TClassWindowProp& prop, QWidget* window) {
  if (!window || prop.mData.mLeft == -1 || prop.mData.mTop == -1) return;
  window->move(prop.mData.mLeft, prop.mData.mTop);
}

void GetWindowPos(TClassWindowProp& prop, const QWidget* window) {
  if (!window) return;
  prop.mData.mTop = window->geometry().top();
  prop.mData.mLeft = window->geometry().left();
}
