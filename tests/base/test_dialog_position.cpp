/*
 * Checks that a stored dialog position is applied to a dialog, taken from one, and corrected when
 * it lies off the screen.
 */
#include "base/ui/dialog_position.h"

#include "platform/ui/screen_fit.h"

#include <gtest/gtest.h>

#include <QDialog>

namespace {

TEST(DialogPosition, EachSetCoordinateIsRestoredOnItsOwn) {
  const struct {
    TClassDlgPosition pos;
    QPoint expected;
  } cases[] = {
      {TClassDlgPosition::CreateInvalid(), {30, 40}},
      {TClassDlgPosition(100, 100), {100, 100}},
      {TClassDlgPosition(TClassDlgPosition::kUnset, 7), {30, 7}},
      {TClassDlgPosition(9, TClassDlgPosition::kUnset), {9, 40}},
  };
  for (const auto& c : cases) {
    QDialog dlg;
    // The starting place differs from the stored values, so a coordinate that is unset shows up as
    // the old 30 or 40.
    dlg.move(30, 40);
    c.pos.RestorePosition(&dlg);
    EXPECT_EQ(dlg.pos(), c.expected);
  }
}

TEST(DialogPosition, SaveThenRestoreReturnsToTheSamePlace) {
  TClassDlgPosition pos = TClassDlgPosition::CreateInvalid();
  QDialog first;
  first.move(123, 45);
  pos.SavePosition(&first);
  QDialog second;
  pos.RestorePosition(&second);
  EXPECT_EQ(second.pos(), QPoint(123, 45));
}

TEST(DialogPosition, APositionOffTheScreenComesBackWithin) {
  const TClassDlgPosition pos(100000, 100000);
  QDialog dlg;
  dlg.resize(200, 100);
  pos.RestorePosition(&dlg);
  const QRect area = platform::AvailableAreaOf(&dlg);
  // The whole dialog must be visible, not just its corner, so its size counts too.
  EXPECT_TRUE(area.contains(dlg.geometry())) << dlg.geometry().x() << "," << dlg.geometry().y();
}

}  // namespace
