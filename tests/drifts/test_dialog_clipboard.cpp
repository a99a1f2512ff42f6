/*
 * Drives the clipboard window in its two uses: editing, where deletions go to a working copy that
 * reaches the shared clipboard on OK, and picking, where one chosen drift is handed back. The
 * tests click the real buttons or send key events, while hooks answer the file dialogs and message
 * boxes that would otherwise wait for a user. Comparing the serialised clipboard before and after
 * shows whether anything got through too early.
 */
#include "drifts/ui/dialog_clipboard.h"

#include "../lists/modal_watch.h"
#include "base/paths.h"
#include "base/ui/file_dialog.h"
#include "drift_fixtures.h"
#include "drifts/clipboard_files.h"
#include "drifts/ui/drift_pick.h"
#include "records/single_drift_file.h"
#include "settings/config.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>

using namespace driftfixtures;

namespace {

// Jupiter's drifts 1 and 4 have neither drift: the window lists drifts 0, 2, 3, 5, 6.
const std::vector<Kind> kJupiterKinds = {kLong, kNone, kBoth, kLat, kNone, kLong, kLat};

class DriftClipboardWindow : public testing::Test {
 protected:
  // Keeps a serialised copy of the filled clipboard, against which the tests check that nothing
  // was changed. The Saturn drift shows whether work on Jupiter's list touches another body.
  void SetUp() override {
    mConfig.mGlobalData.mApplicationPlanet = _Jupiter;
    Fill(mGlobal, _Jupiter, kJupiterKinds);
    mGlobal.AddDrift(Drift(_Saturn, kLong, 99));
    mBefore = Bytes(mGlobal);
  }
  // The file dialog hook and the picker are set outside the fixture. Without this reset they would
  // stay in force for the next test, after the objects they were given are gone.
  void TearDown() override {
    SetFileDialogHook(nullptr);
    SetDriftPicker(nullptr);
  }

  std::unique_ptr<TDialogClipboard> EditWindow() {
    return std::make_unique<TDialogClipboard>(nullptr, mConfig, mGlobal, _Both, true, false);
  }
  // Clears first, so that the given rows are the whole selection. Each row must exist, because
  // item() returns null for a row outside the list.
  static void SelectLines(QListWidget* list, const std::vector<int>& rows) {
    list->clearSelection();
    for (int r : rows) list->item(r)->setSelected(true);
  }
  // Sends the event straight to the target, so the widget needs neither the focus nor a place in
  // the event queue.
  static void PressKey(QWidget* target, int key, Qt::KeyboardModifiers mods) {
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(target, &press);
  }
  // The file dialogs answer with name; returns how often they were asked.
  std::shared_ptr<int> AnswerFileDialogs(const QString& name) {
    // The counter is shared, because the hook goes on using it after this function has returned.
    auto asked = std::make_shared<int>(0);
    SetFileDialogHook([name, asked](TFileDialogRequest& r) {
      ++*asked;
      r.mFiles = QStringList{name};
      return true;
    });
    return asked;
  }
  // Answers every message box with answer; returns how many were shown.
  std::shared_ptr<int> AnswerBoxes(TTaliskorButton answer) {
    auto shown = std::make_shared<int>(0);
    modalwatch::OnModals<QWidget>(
        [shown, answer](QWidget& modal) {
          // Only a box on which the wanted answer could be clicked is counted.
          if (modalwatch::ClickAnswer(modal, answer)) ++*shown;
          return false;
        },
        3000);
    return shown;
  }

  TClassConfig mConfig{false, false};
  TClassClipboard mGlobal{false};
  QByteArray mBefore;
  testutil::TempFolder mDir;
};

}  // namespace

TEST_F(DriftClipboardWindow, EditModeDeletesTheSelectedLinesAndOkHandsTheCopyOver) {
  auto w = EditWindow();
  // The window is not shown here, so isVisible() would be false for each button. isVisibleTo()
  // tells whether the button would appear together with the window.
  EXPECT_TRUE(w->ButtonClose()->isVisibleTo(w.get()));
  EXPECT_TRUE(w->ButtonDeleteDrift()->isVisibleTo(w.get()));
  EXPECT_FALSE(w->ButtonApply()->isVisibleTo(w.get()));
  EXPECT_FALSE(w->ButtonApplyWithoutTimeLimits()->isVisibleTo(w.get()));
  ASSERT_EQ(w->ListDriftValues()->count(), 5);
  EXPECT_FALSE(w->ButtonDeleteDrift()->isEnabled());

  SelectLines(w->ListDriftValues(), {0, 2, 4});  // drifts 0, 3 and 6
  EXPECT_TRUE(w->ButtonDeleteDrift()->isEnabled());
  EXPECT_TRUE(w->ButtonCopyText()->isEnabled());
  w->ButtonDeleteDrift()->click();
  EXPECT_EQ(w->ListDriftValues()->count(), 2);
  EXPECT_FALSE(w->ButtonDeleteDrift()->isEnabled());
  // Drifts 1 and 4 have no line in the list, yet they must survive in the working copy.
  EXPECT_EQ(Numbers(w->WorkingCopy(), _Jupiter), std::vector<int>({1, 2, 4, 5}));
  EXPECT_EQ(Bytes(mGlobal), mBefore) << "the clipboard waits for OK";

  w->ButtonClose()->click();
  // The result 1 marks OK, and only from here on may the shared clipboard differ.
  EXPECT_EQ(w->result(), 1);
  EXPECT_EQ(Numbers(mGlobal, _Jupiter), std::vector<int>({1, 2, 4, 5}));
  EXPECT_EQ(Numbers(mGlobal, _Saturn), std::vector<int>({99}));
}

TEST_F(DriftClipboardWindow, DismissingDropsTheCopy) {
  enum Way { kCancel, kEscape, kClose };
  // Escape closes the window only when the setting allows it and no modifier key is held. Cancel
  // and the window's own close count as dismissal too.
  const struct {
    Way way;
    bool escSetting;
    Qt::KeyboardModifiers mods;
    bool closes;
  } cases[] = {
      {kCancel, true, Qt::NoModifier, true},     {kEscape, true, Qt::NoModifier, true},
      {kClose, true, Qt::NoModifier, true},      {kEscape, false, Qt::NoModifier, false},
      {kEscape, true, Qt::ShiftModifier, false},
  };
  for (const auto& c : cases) {
    mConfig.mGlobalData9.mCloseWindowWithESCKey = c.escSetting;
    auto w = EditWindow();
    w->show();
    // A line is deleted first in each case; without a pending change the comparison at the end
    // would prove nothing.
    SelectLines(w->ListDriftValues(), {0});
    w->ButtonDeleteDrift()->click();
    if (c.way == kCancel) w->ButtonCancel()->click();
    if (c.way == kEscape) PressKey(w.get(), Qt::Key_Escape, c.mods);
    if (c.way == kClose) w->close();
    if (c.closes) {
      EXPECT_TRUE(testutil::WaitFor([&] { return !w->isVisible(); })) << c.way;
      // A dismissed window ends with 2, which tells it apart from the 1 of OK.
      EXPECT_EQ(w->result(), 2) << c.way;
    } else {
      EXPECT_TRUE(w->isVisible()) << c.way;
    }
    EXPECT_EQ(Bytes(mGlobal), mBefore) << c.way;
  }
}

TEST_F(DriftClipboardWindow, CtrlCCopiesTheSelectedLinesAndCtrlASelectsAll) {
  auto w = EditWindow();
  // A known text in the system clipboard shows that Ctrl+C without a selection leaves it alone.
  QApplication::clipboard()->setText(QStringLiteral("kept"));
  PressKey(w->ListDriftValues(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("kept")) << "nothing selected";

  // The rows are selected as 3 and then 1, but the copied text has to follow the list order.
  SelectLines(w->ListDriftValues(), {3, 1});
  PressKey(w->ListDriftValues(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(),
            w->ListDriftValues()->item(1)->text() + "\r\n" + w->ListDriftValues()->item(3)->text() + "\r\n");

  PressKey(w->ListDriftValues(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(w->ListDriftValues()->selectedItems().size(), 5);
  EXPECT_TRUE(w->ButtonDeleteDrift()->isEnabled());
}

TEST_F(DriftClipboardWindow, PickModeHandsBackTheChosenDriftAndChangesNothing) {
  InstallDriftClipboardPicker(mConfig, mGlobal);
  const struct {
    TDriftPickRequest request;
    int lines;
    bool applyShown;
    bool clickWithLimits;
    int line;
    int number;
  } cases[] = {
      {{_OnlyLongitudes, true}, 3, true, true, 1, 2},
      {{_OnlyLongitudes, false}, 3, false, false, 2, 5},
      {{_OnlyLatitudes, false}, 3, false, false, 1, 3},
      {{_Both, false}, 5, false, false, 4, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "view " << int(c.request.viewType));
    // The handler has to be in place before the pick, since that call does not return until the
    // modal window is closed.
    modalwatch::OnNextModal<TDialogClipboard>([&c](TDialogClipboard& w) {
      EXPECT_EQ(w.ListDriftValues()->count(), c.lines);
      EXPECT_FALSE(w.ButtonClose()->isVisible());
      EXPECT_FALSE(w.ButtonDeleteDrift()->isVisible());
      // The button that takes the time limits along appears only when the request allows it; the
      // other one is there in both cases.
      EXPECT_EQ(w.ButtonApply()->isVisible(), c.applyShown);
      EXPECT_TRUE(w.ButtonApplyWithoutTimeLimits()->isVisible());
      // Nothing is chosen yet, so there is no drift to apply until the next step sets a row.
      EXPECT_FALSE(w.ButtonApplyWithoutTimeLimits()->isEnabled());
      w.ListDriftValues()->setCurrentRow(c.line);
      (c.clickWithLimits ? w.ButtonApply() : w.ButtonApplyWithoutTimeLimits())->click();
    });
    const TDriftPick pick = PickDriftFromClipboard(nullptr, c.request);
    ASSERT_NE(pick.drift, nullptr);
    EXPECT_EQ(int(pick.drift->mData.mL0), c.number);
    EXPECT_EQ(pick.drift->GetPlanet(), _Jupiter);
    EXPECT_EQ(pick.takeWithTimeLimits, c.clickWithLimits);
    EXPECT_EQ(Bytes(mGlobal), mBefore);
  }

  // Cancelling gives a null drift, so a caller has to check for it before use.
  modalwatch::OnNextModal<TDialogClipboard>([](TDialogClipboard& w) { w.ButtonCancel()->click(); });
  EXPECT_EQ(PickDriftFromClipboard(nullptr, {_Both, false}).drift, nullptr);
  SetDriftPicker(nullptr);
  EXPECT_EQ(PickDriftFromClipboard(nullptr, {_Both, false}).drift, nullptr) << "no picker installed";
}

TEST_F(DriftClipboardWindow, SavesANameWithoutExtensionAsSingleDriftFileAndAsksBeforeReplacing) {
  auto w = EditWindow();
  const QString typed = mDir.file("mine");
  const QString saved = typed + ".SDF";
  auto asked = AnswerFileDialogs(typed);
  w->SaveSettingsClick();
  EXPECT_EQ(TClassSingleDriftFile(_Jupiter, saved, true, false).GetLength(), 7) << "listed or not";
  // The setting stores a relative path, which is turned back into an absolute one for the
  // comparison.
  EXPECT_EQ(RelativeToAbsolutePath(mConfig.Data(_Jupiter).mClipboardFileNameRelativ_WIDE), saved);

  // The file exists now: Yes replaces it (after deleting two lines), and the old one is the backup.
  SelectLines(w->ListDriftValues(), {0, 1});
  w->ButtonDeleteDrift()->click();
  auto boxes = AnswerBoxes(tkbYes);
  // The dialog answers with the bare name again. The question can only come up if the check for an
  // existing file uses the name completed with .SDF.
  w->SaveSettingsClick();
  EXPECT_EQ(*boxes, 1);
  EXPECT_EQ(*asked, 2);
  // Seven drifts less the two deleted leave five, while the backup still has all seven.
  EXPECT_EQ(TClassSingleDriftFile(_Jupiter, saved, true, false).GetLength(), 5);
  EXPECT_EQ(TClassSingleDriftFile(_Jupiter, mDir.file("mine_SDF.BAK"), true, false).GetLength(), 7);
}

TEST_F(DriftClipboardWindow, ALoadThatFailsSaysSoOnceAndKeepsTheList) {
  testutil::TempFolder dir;
  TClassClipboard other(false);
  Fill(other, _Jupiter, {kLong, kLong});
  ASSERT_TRUE(SaveClipboardWindowFile(other, _Jupiter, dir.file("two.sdf"), TClipboardFileKind::SingleDrifts));
  // A header without records gives a file with no drift to load.
  dir.write("empty.sdf", dir.read("two.sdf").left(kSingleDriftFileHeaderSize));

  auto w = EditWindow();
  const QByteArray listed = Bytes(w->WorkingCopy());
  AnswerFileDialogs(dir.file("empty.sdf"));
  auto boxes = AnswerBoxes(tkbOK);
  w->LoadSettingsClick();
  // One failed load may show one message only, and the working copy has to stay byte for byte the
  // same.
  EXPECT_EQ(*boxes, 1);
  EXPECT_EQ(Bytes(w->WorkingCopy()), listed);
  EXPECT_EQ(w->ListDriftValues()->count(), 5);

  // The name without extension finds the single-drift file.
  AnswerFileDialogs(dir.file("two"));
  w->LoadSettingsClick();
  EXPECT_EQ(w->ListDriftValues()->count(), 2);
  // The single-drift file replaces Jupiter's list and leaves Saturn's drift in the working copy.
  EXPECT_EQ(Numbers(w->WorkingCopy(), _Saturn), std::vector<int>({99}));
}

TEST_F(DriftClipboardWindow, TheClipboardKeepsWhatOkHandedOverAcrossARestart) {
  testutil::TempFolder data;
  {
    // This clipboard is tied to the temporary folder and saved when the block ends. The window is
    // declared after it and so is destroyed first, while the clipboard it refers to still exists.
    TClassClipboard global(true, data.path());
    global.CopyData(mGlobal);
    TDialogClipboard w(nullptr, mConfig, global, _Both, true, false);
    SelectLines(w.ListDriftValues(), {4});
    w.ButtonDeleteDrift()->click();
    w.ButtonCloseClick();
  }  // the program ends: the clipboard is saved
  TClassClipboard restarted(true, data.path());
  EXPECT_EQ(restarted.GetLoadResult(), TClipboardLoad::Loaded);
  EXPECT_EQ(Numbers(restarted, _Jupiter), std::vector<int>({0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(Numbers(restarted, _Saturn), std::vector<int>({99}));
}
