#pragma once
// Applying a stored window position to a window and taking it from one. The
// stored top and left are those of the window's frame (title bar included),
// the width and height those of its client area, so a window comes back
// exactly where it was, whatever frame the window system draws around it.

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;
class TClassWindowProp;
struct TWindowData;

// Where a top-level window goes from its stored bounds.
struct TWindowPlacement {
  enum TKind { kLeaveAlone, kMaximised, kBounds } mKind = kLeaveAlone;
  QPoint mFramePos;   // kBounds: the frame's top-left corner
  QSize mClientSize;  // kBounds: the client area's size
};

// The stored bounds are used when they are set and the whole window, its
// title bar (titleBarHeight above the client area) included, lies on the free
// area of the screen; a left edge left of the area alone is accepted. Other
// bounds maximise a window whose default is the full screen, else leave it alone.
TWindowPlacement ComputeWindowPlacement(const TWindowData& stored, bool defaultIsMaximumScreenSize,
                                        const QRect& available, int titleBarHeight);

// Applies ComputeWindowPlacement on the window's screen. Stored bounds open the
// window in the normal state with its minimum size kept; a maximised window
// returns to a centred normal size when the user restores it.
void SetWindowProp(const TClassWindowProp& prop, QWidget* window);
// Stores top, left (the frame's), width, height (the client area's) and state
// (0 normal, 1 minimised, 2 maximised).
void GetWindowProp(TClassWindowProp& prop, const QWidget* window);
// Moves the window to the stored top-left corner when both are set.
void SetWindowPos(const TClassWindowProp& prop, QWidget* window);
void GetWindowPos(TClassWindowProp& prop, const QWidget* window);
