#include "base/ui/window_prop_apply.h"
#include "base/window_prop.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

namespace {
QSize ScreenSize() { return QGuiApplication::primaryScreen()->availableGeometry().size(); }
}  // namespace

TEST(WindowPropApply, FreshPropertyFullScreenOrLeftAlone) {
  QWidget w;
  w.setGeometry(50, 60, 300, 200);
  TClassWindowProp full(true);
  SetWindowProp(full, &w);
  EXPECT_EQ(w.geometry(), QRect(QPoint(0, 0), ScreenSize()));

  QWidget v;
  v.setGeometry(50, 60, 300, 200);
  TClassWindowProp plain(false);
  SetWindowProp(plain, &v);
  EXPECT_EQ(v.geometry(), QRect(50, 60, 300, 200));
}

TEST(WindowPropApply, StoredBoundsUsableOrNot) {
  const QSize s = ScreenSize();
  struct Case {
    const char* name;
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
    TClassWindowProp p(false);
    p.mData = c.data;
    SetWindowProp(p, &w);
    const QRect expected = c.applied ? QRect(c.data.mLeft, c.data.mTop, c.data.mWidth, c.data.mHeight)
                                     : QRect(70, 80, 100, 90);
    EXPECT_EQ(w.geometry(), expected) << c.name;
    EXPECT_EQ(w.minimumSize(), QSize(40, 30)) << c.name;
  }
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
  EXPECT_EQ(p.mData.mState, 0);

  QWidget v;
  v.setGeometry(1, 2, 50, 60);
  SetWindowPos(p, &v);
  EXPECT_EQ(v.geometry(), QRect(15, 25, 50, 60));
  TClassWindowProp unset(false);
  SetWindowPos(unset, &v);
  EXPECT_EQ(v.geometry().topLeft(), QPoint(15, 25));
}
