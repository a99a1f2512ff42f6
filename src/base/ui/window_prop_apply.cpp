/*
 * Carries a window's bounds between a settings record and the live widget. SetWindowProp passes
 * the record, the free screen area and the title bar's height to ComputeWindowPlacement, which
 * touches no widget, and then carries out the answer. GetWindowProp fills the record again, and
 * the two Pos functions deal with the corner alone. With a null window the four widget functions
 * do nothing.
 */
#include "base/ui/window_prop_apply.h"

#include "base/window_prop.h"
#include "platform/ui/screen_fit.h"

#include <QWidget>

TWindowPlacement ComputeWindowPlacement(const TWindowData& d, bool defaultIsMaximumScreenSize, const QRect& available,
                                        int titleBarHeight) {
  // Summed in 64 bits, so that large stored values cannot overflow.
  const qint64 bottom = qint64(d.mTop) + titleBarHeight + d.mHeight;
  const qint64 right = qint64(d.mLeft) + d.mWidth;
  // QRect's bottom() and right() are the last pixels inside, hence the + 1: on an area of 1920 x
  // 1040 at 0, 0, a title bar of 30 and a height of 1010 end at 1040 and fit; 1011 does not. A
  // reset record already fails on its width of -1.
  const bool usable = d.mWidth > 0 && d.mHeight > 0 && d.mState >= 0 && d.mTop >= available.top() &&
                      bottom <= qint64(available.bottom()) + 1 && right <= qint64(available.right()) + 1;
  TWindowPlacement p;
  if (usable) {
    p.mKind = TWindowPlacement::kBounds;
    p.mFramePos = QPoint(d.mLeft, d.mTop);
    p.mClientSize = QSize(d.mWidth, d.mHeight);
  } else if (defaultIsMaximumScreenSize) {
    p.mKind = TWindowPlacement::kMaximised;
  }
  return p;
}

void SetWindowProp(const TClassWindowProp& prop, QWidget* window) {
  if (!window) return;
  const QRect available = platform::AvailableAreaOf(window);
  const TWindowPlacement p = ComputeWindowPlacement(prop.mData, prop.mDefaultIsMaximumScreenSize, available,
                                                    platform::FrameMarginsOf(window).top());
  if (p.mKind == TWindowPlacement::kLeaveAlone) return;
  const QSize minimum = window->minimumSize();
  // Cleared first, so that the move and resize below act on a window in the normal state.
  window->setWindowState(window->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
  if (p.mKind == TWindowPlacement::kBounds) {
    window->move(p.mFramePos);
    window->resize(p.mClientSize);
  } else {
    // The first start fills the screen with the frame on it; restoring gives
    // a window of four fifths of the screen in its middle.
    const QSize normal = available.size() * 4 / 5;
    window->resize(normal);
    window->move(available.center() - QPoint(normal.width() / 2, normal.height() / 2));
    window->setWindowState(window->windowState() | Qt::WindowMaximized);
  }
  window->setMinimumSize(minimum);
}

void GetWindowProp(TClassWindowProp& prop, const QWidget* window) {
  if (!window) return;
  prop.mData.mTop = window->pos().y();
  prop.mData.mLeft = window->pos().x();
  prop.mData.mWidth = window->width();
  prop.mData.mHeight = window->height();
  const Qt::WindowStates s = window->windowState();
  // Minimised is tested first and wins over maximised; full screen is stored as maximised.
  prop.mData.mState = (s & Qt::WindowMinimized) ? 1 : (s & (Qt::WindowMaximized | Qt::WindowFullScreen)) ? 2 : 0;
}

void SetWindowPos(const TClassWindowProp& prop, QWidget* window) {
  if (!window || prop.mData.mLeft == -1 || prop.mData.mTop == -1) return;
  window->move(prop.mData.mLeft, prop.mData.mTop);
}

void GetWindowPos(TClassWindowProp& prop, const QWidget* window) {
  if (!window) return;
  prop.mData.mTop = window->pos().y();
  prop.mData.mLeft = window->pos().x();
}
