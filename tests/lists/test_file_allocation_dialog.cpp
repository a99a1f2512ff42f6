/*
 * Tests the dialog that lets the user pick the new place of a moved file from a list of
 * candidates. The answer is an index into that list, or -1 when nothing was chosen, and it is
 * checked both on the dialog and through the function that runs it modally. The dialogs of one
 * test share a configuration, which carries the Escape setting, the scale factor and the window's
 * last position and size from one dialog to the next.
 */
#include "lists/ui/dialog_file_allocation.h"

#include "settings/config.h"
#include "dialog_dismissal.h"
#include "english_texts.h"
#include "modal_watch.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

const QStringList kCandidates = {QStringLiteral("2019/images/a.png"), QStringLiteral("2020/images/a.png"),
                                 QStringLiteral("old/a.png")};

class FileAllocationDialog : public testing::Test {
 protected:
  // Builds a new dialog on the shared mConfig, so settings must be changed before the call.
  std::unique_ptr<TDialogDateiZuordnung> Make() {
    return std::make_unique<TDialogDateiZuordnung>(nullptr, mConfig, QStringLiteral("/data/Jupiter/mes.gra"),
                                                   QStringLiteral("images/a.png"), kCandidates);
  }

  // Declared before mConfig, so the texts are loaded before the configuration is built and are
  // released after it is destroyed.
  TEnglishTexts mTexts;
  TClassConfig mConfig{false, false};
};

}  // namespace

TEST_F(FileAllocationDialog, ShowsTheFileTheLostPathAndTheCandidatesInOrder) {
  auto d = Make();
  EXPECT_EQ(d->windowTitle(), QStringLiteral("Find a moved file"));
  EXPECT_EQ(d->LabelSourceFile()->text(), QStringLiteral("/data/Jupiter/mes.gra"));
  EXPECT_EQ(d->EditVerz()->text(), QStringLiteral("images/a.png"));
  ASSERT_EQ(d->ListNewPathes()->count(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(d->ListNewPathes()->item(i)->text(), kCandidates[i]);
  EXPECT_EQ(d->ButtonOK()->text(), mConfig.GetIDString(_DlgDateiZuordnung_02));
  EXPECT_EQ(d->ButtonCancel()->text(), mConfig.GetIDString(_DlgSelectDirectory_03));
  EXPECT_EQ(d->mIndex, -1);
}

TEST_F(FileAllocationDialog, OkIsEnabledExactlyWhileACandidateIsSelected) {
  auto d = Make();
  d->show();
  ASSERT_TRUE(testutil::WaitFor([&] { return d->isVisible(); }));
  EXPECT_FALSE(d->ButtonOK()->isEnabled());
  // Qt ignores click() on a disabled button, so the dialog must still be open.
  d->ButtonOK()->click();  // disabled: nothing happens
  EXPECT_TRUE(d->isVisible());
  d->ListNewPathes()->setCurrentRow(2);
  EXPECT_TRUE(d->ButtonOK()->isEnabled());
  // Clearing the selection leaves the current row as it was, so this shows that OK follows the
  // selection and not the current row.
  d->ListNewPathes()->clearSelection();
  EXPECT_FALSE(d->ButtonOK()->isEnabled());
  d->ListNewPathes()->setCurrentRow(1);
  d->ButtonOK()->click();
  ASSERT_TRUE(testutil::WaitFor([&] { return !d->isVisible(); }));
  EXPECT_EQ(d->result(), QDialog::Accepted);
  EXPECT_EQ(d->mIndex, 1);
}

TEST_F(FileAllocationDialog, CancelEscapeAndTheFrameAnswerMinusOne) {
  using namespace dismissal;
  // Cancel and the frame's close run with the Escape setting off, as they must not depend on it.
  // Escape needs the setting on and no modifier.
  const Case cases[] = {{kCancel, false, Qt::NoModifier, true},
                        {kEscape, true, Qt::NoModifier, true},
                        {kEscape, true, Qt::ControlModifier, false},
                        {kEscape, false, Qt::NoModifier, false},
                        {kClose, false, Qt::NoModifier, true}};
  for (const Case& c : cases) {
    mConfig.mGlobalData9.mCloseWindowWithESCKey = c.escSetting;
    auto d = Make();
    d->show();
    ASSERT_TRUE(testutil::WaitFor([&] { return d->isVisible(); }));
    // A row is selected first, so that -1 proves the selection was dropped and not that none was
    // made.
    d->ListNewPathes()->setCurrentRow(0);
    dismissal::DismissAndCheck(d.get(), d->ButtonCancel(), c);
    // An ASSERT inside DismissAndCheck leaves just that function, so the loop has to stop here
    // itself.
    if (HasFatalFailure()) return;
    EXPECT_EQ(d->mIndex, -1) << c.way;
  }
}

TEST_F(FileAllocationDialog, AskReturnsTheChosenIndexOrMinusOne) {
  const TReferenceChoiceRequest request{QStringLiteral("x.gra"), QStringLiteral("a.png"), kCandidates};
  // The watch is set first because AskFileAllocation does not return until the dialog is closed.
  // Both runs select row 2; what differs is OK against close.
  modalwatch::OnNextModal<TDialogDateiZuordnung>([](TDialogDateiZuordnung& d) {
    d.ListNewPathes()->setCurrentRow(2);
    d.ButtonOK()->click();
  });
  EXPECT_EQ(AskFileAllocation(nullptr, mConfig, request), 2);
  modalwatch::OnNextModal<TDialogDateiZuordnung>([](TDialogDateiZuordnung& d) {
    d.ListNewPathes()->setCurrentRow(2);
    d.close();
  });
  EXPECT_EQ(AskFileAllocation(nullptr, mConfig, request), -1);
}

TEST_F(FileAllocationDialog, TheNextDialogOpensWhereTheLastOneWasLeft) {
  {
    auto d = Make();
    d->show();
    ASSERT_TRUE(testutil::WaitFor([&] { return d->isVisible(); }));
    d->move(140, 90);
    // Sizes are given relative to the minimum, with odd extras, so that neither the smallest nor a
    // default size can pass for the remembered one.
    d->resize(d->minimumWidth() + 123, d->minimumHeight() + 45);
    ASSERT_TRUE(testutil::WaitFor([&] { return d->width() == d->minimumWidth() + 123; }));
    d->close();
  }
  // Read before the second dialog exists, so these are the values the first one left behind.
  const QSize stored(mConfig.mFileAllocationWindowProp.mData.mWidth, mConfig.mFileAllocationWindowProp.mData.mHeight);
  auto again = Make();
  EXPECT_EQ(stored, QSize(again->minimumWidth() + 123, again->minimumHeight() + 45));
  EXPECT_EQ(again->size(), stored);
  EXPECT_EQ(again->frameGeometry().topLeft(), QPoint(140, 90));
}

TEST_F(FileAllocationDialog, TheSmallestSizeFollowsTheScaleFactor) {
  mConfig.mGuiScaleFactor = 1.5;
  auto d = Make();
  // The limits are 420 by 260 times 1.5.
  EXPECT_EQ(d->minimumSize(), QSize(630, 390));
  EXPECT_GE(d->width(), 630);
}
