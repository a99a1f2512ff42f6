/*
 * Checks how stored window bounds are applied to a widget, read back from it and judged against a
 * screen area. SetWindowProp() and GetWindowProp() are tried on real widgets and the primary
 * screen, while ComputeWindowPlacement() gets the area and title bar height as arguments and so
 * can be tried with made-up screens. Bounds combine the position of the frame with the size of the
 * client area, so the height of the title bar counts when checking whether they fit.
 */
#include "base/ui/window_prop_apply.h"
#include "base/window_prop.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

namespace {
QSize ScreenSize() { return QGuiApplication::primaryScreen()->availableGeometry().size(); }
}  // namespace

// The first start opens maximised, so the frame and its title bar are on the
// screen; restoring it gives a centred window of four fifths of the screen.
TEST(WindowPropApply, FreshPropertyMaximisedOrLeftAlone) {
  QWidget w;
  w.setGeometry(50, 60, 300, 200);
  TClassWindowProp full(true);
  SetWindowProp(full, &w);
  EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_EQ(w.size(), area.size() * 4 / 5);
  EXPECT_TRUE(area.contains(w.geometry()));

  QWidget v;
  v.setGeometry(50, 60, 300, 200);
  TClassWindowProp plain(false);
  SetWindowProp(plain, &v);
  EXPECT_EQ(v.geometry(), QRect(50, 60, 300, 200));
}

TEST(WindowPropApply, StoredBoundsUsableOrNot) {
  // The cases derive from the real screen: a left edge at width - 100 with a window 300 wide
  // reaches 200 pixels too far, whatever the screen's size.
  const QSize s = ScreenSize();
  struct Case {
    const char* name;
    // The order is version, top, left, width, height, state; top comes before left, unlike in
    // QRect.
    TWindowData data;
    bool applied;
  } cases[] = {
      {"inside", {1, 10, 20, 300, 200, 0}, true},
      {"negative left edge", {1, 10, -5, 300, 200, 0}, true},
      {"right edge beyond the screen", {1, 10, s.width() - 100, 300, 200, 0}, false},
      {"bottom edge beyond the screen", {1, s.height() - 100, 10, 300, 200, 0}, false},
      {"no state", {1, 10, 20, 300, 200, -1}, false},
      {"zero width", {1, 10, 20, 0, 200, 0}, false},
  };
  for (const Case& c : cases) {
    QWidget w;
    w.setMinimumSize(40, 30);
    w.setGeometry(70, 80, 100, 90);
    // Created without the maximised default, so refused bounds leave the widget's geometry as it
    // was.
    TClassWindowProp p(false);
    p.mData = c.data;
    SetWindowProp(p, &w);
    const QRect expected =
        c.applied ? QRect(c.data.mLeft, c.data.mTop, c.data.mWidth, c.data.mHeight) : QRect(70, 80, 100, 90);
    EXPECT_EQ(w.geometry(), expected) << c.name;
    EXPECT_EQ(w.minimumSize(), QSize(40, 30)) << c.name;
  }
}

// Screens of 1600 x 1000 and 3200 x 2000 pixels, one with a panel of 32 pixels at
// the top; title bars 30 pixels high.
TEST(WindowPropApply, PlacementKeepsTheTitleBarOnTheScreen) {
  using K = TWindowPlacement::TKind;
  // panel starts at y = 32 and ends at 1000 like small, so a top of 10 is inside small but above
  // panel.
  const QRect small(0, 0, 1600, 1000), large(0, 0, 3200, 2000), panel(0, 32, 1600, 968);
  struct Case {
    const char* name;
    TWindowData data;
    QRect area;
    bool maximisedByDefault;
    // The title bar counts in the height: 0 + 30 + 970 = 1000 just fits, 0 + 30 + 1000 = 1030 does
    // not. A negative left edge is accepted, a top above the area is not. Bounds that are refused
    // or not set give kMaximised or kLeaveAlone, depending on maximisedByDefault.
    K kind;
  } const cases[] = {
      {"first start", {}, small, true, K::kMaximised},
      {"first start of a window without that default", {}, small, false, K::kLeaveAlone},
      {"frame in the top left corner", {1, 0, 0, 1600, 970, 0}, small, true, K::kBounds},
      {"title bar above the screen", {1, -20, 0, 1600, 970, 0}, small, true, K::kMaximised},
      {"client area filling the screen", {1, 0, 0, 1600, 1000, 0}, small, true, K::kMaximised},
      {"title bar under the panel", {1, 10, 100, 800, 600, 0}, panel, true, K::kMaximised},
      {"below the panel", {1, 32, 100, 800, 600, 0}, panel, true, K::kBounds},
      {"large screen", {1, 100, 200, 2400, 1500, 0}, large, true, K::kBounds},
      {"bounds of the large screen on the small one", {1, 100, 200, 2400, 1500, 0}, small, true, K::kMaximised},
      {"negative left edge alone", {1, 10, -8, 800, 600, 0}, small, true, K::kBounds},
      {"state not set", {1, 10, 10, 800, 600, -1}, small, false, K::kLeaveAlone},
  };
  for (const Case& c : cases) {
    const TWindowPlacement p = ComputeWindowPlacement(c.data, c.maximisedByDefault, c.area, 30);
    EXPECT_EQ(p.mKind, c.kind) << c.name;
    // Position and size are compared for kBounds alone, the kind that takes over the stored
    // values.
    if (p.mKind == K::kBounds) {
      EXPECT_EQ(p.mFramePos, QPoint(c.data.mLeft, c.data.mTop)) << c.name;
      EXPECT_EQ(p.mClientSize, QSize(c.data.mWidth, c.data.mHeight)) << c.name;
    }
  }
}

// What is stored comes back: the frame's corner and the client area's size.
TEST(WindowPropApply, StoredBoundsRoundTrip) {
  QWidget w;
  w.move(40, 50);
  w.resize(320, 240);
  // Has the maximised default, so the last check shows that usable stored bounds win over it.
  TClassWindowProp p(true);
  GetWindowProp(p, &w);
  QWidget v;
  SetWindowProp(p, &v);
  EXPECT_EQ(v.pos(), QPoint(40, 50));
  EXPECT_EQ(v.size(), QSize(320, 240));
  EXPECT_FALSE(v.windowState() & Qt::WindowMaximized);
}

TEST(WindowPropApply, GetAndPosition) {
  QWidget w;
  w.setGeometry(15, 25, 120, 110);
  TClassWindowProp p(false);
  GetWindowProp(p, &w);
  EXPECT_EQ(p.mData.mLeft, 15);
  EXPECT_EQ(p.mData.mTop, 25);
  EXPECT_EQ(p.mData.mWidth, 120);
  EXPECT_EQ(p.mData.mHeight, 110);
  // 0 is a usable state; -1 is what marks a record as not set.
  EXPECT_EQ(p.mData.mState, 0);

  QWidget v;
  v.setGeometry(1, 2, 50, 60);
  // Moves the widget and leaves its size: 50 x 60 stays, though the record holds 120 x 110.
  SetWindowPos(p, &v);
  EXPECT_EQ(v.geometry(), QRect(15, 25, 50, 60));
  // An unset record holds -1 for left and top, which must not be taken for a position.
  TClassWindowProp unset(false);
  SetWindowPos(unset, &v);
  EXPECT_EQ(v.geometry().topLeft(), QPoint(15, 25));
}
