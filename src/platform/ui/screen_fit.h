#pragma once
// Keeping top-level windows on the screen: a dialog never opens larger than
// the screen's free area or with its title bar or buttons outside it, at any
// font size or scale factor.

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace platform {

// The room the window system's frame takes around the client area. Known once
// the window has been shown; before that the style's title bar height stands in.
QMargins FrameMarginsOf(const QWidget* window);

// The free area of the screen the window is on (or will open on).
QRect AvailableAreaOf(const QWidget* window);

// A window's limits and bounds, client sizes and the frame's corner.
struct TWindowFit {
  QSize mMinimum;
  QSize mSize;
  QPoint mFramePos;
};

// Shrinks the minimum and the size to what the area holds with the frame
// around it, and moves the frame into the area (its title bar first, when it
// cannot hold all of it).
TWindowFit FitWindowIntoArea(const TWindowFit& window, const QRect& area, const QMargins& frame);

// Applies FitWindowIntoArea to a top-level window. A maximum size below the
// new minimum goes down with it.
void FitWindowToScreen(QWidget* window, const QRect& area, const QMargins& frame);
void FitWindowToScreen(QWidget* window);

// From now on every dialog of the application is fitted to its screen when
// it is shown. Idempotent.
void InstallScreenFitting();

}  // namespace platform
