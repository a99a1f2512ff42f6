/*
 * Checks placeholder filling in FormatText and drives the small dialogs through their own widgets.
 * The non-modal box is shown and inspected directly, while the input queries block in a modal
 * loop, so a single-shot timer set beforehand presses their buttons from inside that loop. The
 * dialogs share the fixture's configuration, whose Escape setting is changed before a dialog is
 * built.
 */
#include "base/text_format.h"
#include "app/ui/small_dialogs.h"

#include "settings/config.h"
#include "frame_test_util.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <memory>

namespace {

// The event goes straight to the given widget, so the result does not depend on which widget has
// the focus.
void PressEscape(QWidget* w) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
}

TEST(FormatText, FillsPlaceholdersInOrder) {
  EXPECT_EQ(FormatText("Version %s%s (%s)", {"1.2.3", "", "64-bit"}), QStringLiteral("Version 1.2.3 (64-bit)"));
  EXPECT_EQ(FormatText("%d%% of %s", {"50", "x"}), QStringLiteral("50% of x"));
  // A placeholder without a value becomes empty text, and the text after it is kept.
  EXPECT_EQ(FormatText("a %s b %s", {"1"}), QStringLiteral("a 1 b "));
}

class SmallDialogs : public ::testing::Test {
 protected:
  frametest::ProgramFolder mProgram;
  TClassConfig mConfig{false, false};
};

TEST_F(SmallDialogs, NonModalCancelOnlySetsTheFlag) {
  for (bool escapeAllowed : {false, true}) {
    mConfig.mGlobalData9.mCloseWindowWithESCKey = escapeAllowed;
    std::unique_ptr<TDialogNonModalMessageBox> box(
        TDialogNonModalMessageBox::CreateWithMessageText(nullptr, &mConfig, "Printing", "Page 1"));
    box->show();
    EXPECT_EQ(box->CancelButtonWidget()->text(), QStringLiteral("Cancel"));
    EXPECT_FALSE(box->ProgressBar()->isVisible());
    PressEscape(box.get());
    // Escape sets mAbbruch only where the setting allows it; the button sets it in both passes.
    // The box stays open, so closing it is left to the code that reads the flag.
    EXPECT_EQ(box->mAbbruch, escapeAllowed);
    box->CancelButtonWidget()->click();
    EXPECT_TRUE(box->mAbbruch);
    EXPECT_TRUE(box->isVisible());
  }
}

TEST_F(SmallDialogs, NonModalProgressSteps) {
  std::unique_ptr<TDialogNonModalMessageBox> box(
      TDialogNonModalMessageBox::CreateWithProgressBar(nullptr, &mConfig, "Printing", 3));
  box->show();
  EXPECT_TRUE(box->ProgressBar()->isVisible());
  EXPECT_FALSE(box->MessageLabel()->isVisible());
  // Five steps on a range of three stop at 3 and do not wrap or run past the end.
  for (int i = 0; i < 5; ++i) box->StepIt();
  EXPECT_EQ(box->ProgressBar()->value(), 3);
  box->SetPos(1);
  EXPECT_EQ(box->ProgressBar()->value(), 1);
}

TEST_F(SmallDialogs, InputQueryOkCancelAndEscape) {
  // OK with an emptied field gives an empty text.
  TDialogStringInputQuery ok(nullptr, &mConfig, "Place", "Name of the place", 10, 20, "Berlin");
  QTimer::singleShot(10, &ok, [&] {
    ok.EditString()->clear();
    ok.OkButton()->click();
  });
  EXPECT_EQ(ok.exec(), 1);
  EXPECT_EQ(ok.mStringToEdit, QString());
  EXPECT_EQ(ok.pos(), QPoint(10, 20));

  for (bool escapeAllowed : {false, true}) {
    mConfig.mGlobalData9.mCloseWindowWithESCKey = escapeAllowed;
    TDialogStringInputQuery q(nullptr, &mConfig, "Place", "Name", 0, 0, "Berlin");
    QTimer::singleShot(10, &q, [&] {
      PressEscape(&q);
      // Where Escape is not allowed the query is still open and needs the button; both ways out
      // give 2 and leave the text alone.
      if (q.isVisible()) q.CancelButtonWidget()->click();
    });
    EXPECT_EQ(q.exec(), 2);
    EXPECT_EQ(q.mStringToEdit, QStringLiteral("Berlin"));
  }
}

TEST_F(SmallDialogs, ShowStringInputQueryLeavesTextOnCancel) {
  QString text = QStringLiteral("kept");
  QTimer::singleShot(10, [] {
    if (auto* d = qobject_cast<TDialogStringInputQuery*>(QApplication::activeModalWidget())) {
      d->EditString()->setText("typed");
      d->CancelButtonWidget()->click();
    }
  });
  EXPECT_FALSE(ShowStringInputQuery("c", "d", 0, 0, text));
  // The typed text reaches the caller's variable only with OK.
  EXPECT_EQ(text, QStringLiteral("kept"));
  QTimer::singleShot(10, [] {
    if (auto* d = qobject_cast<TDialogStringInputQuery*>(QApplication::activeModalWidget())) {
      d->EditString()->setText("typed");
      d->OkButton()->click();
    }
  });
  EXPECT_TRUE(ShowStringInputQuery("c", "d", 0, 0, text));
  EXPECT_EQ(text, QStringLiteral("typed"));
}

}  // namespace
