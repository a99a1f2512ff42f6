#pragma once
// The ways a user dismisses a small modal dialog (its Cancel button, Escape,
// the window frame's close) and the check of what followed, for the dialog
// tests that walk a table of them.

#include "test_util.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>

namespace dismissal {

enum Way { kCancel, kEscape, kClose };

struct Case {
  Way way;
  bool escSetting;  // the configuration's "Escape closes windows"
  Qt::KeyboardModifiers mods;
  bool closes;
};

// Dismisses the shown dialog the case's way; expects it rejected and hidden
// when the case closes it, still shown otherwise.
inline void DismissAndCheck(QDialog* dialog, QAbstractButton* cancel, const Case& c) {
  if (c.way == kCancel) cancel->click();
  if (c.way == kClose) dialog->close();
  if (c.way == kEscape) {
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, c.mods);
    QApplication::sendEvent(dialog, &escape);
  }
  if (c.closes) {
    ASSERT_TRUE(testutil::WaitFor([&] { return !dialog->isVisible(); })) << c.way;
    EXPECT_EQ(dialog->result(), QDialog::Rejected) << c.way;
  } else {
    EXPECT_TRUE(dialog->isVisible()) << c.way;
  }
}

}  // namespace dismissal
