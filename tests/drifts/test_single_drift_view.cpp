/*
 * Drives the single-drift list window as a user would, on files in a temporary folder, and checks
 * both what it shows and what ends up on disk. The fixture keeps one window at a time, collects
 * message box texts through an application-wide event filter, and lets watches press the buttons
 * of modal dialogs. A watch has to be set before the command that opens the dialog, since that
 * command returns only once the dialog is closed. The editor is replaced by a link function, which
 * like the filter is shared beyond one window and so is undone after each test.
 */
#include "drifts/ui/view_single_drifts.h"

#include "../lists/english_texts.h"
#include "../lists/list_window_input.h"
#include "../lists/modal_watch.h"
#include "base/text_format.h"
#include "drifts/ui/dialog_sorting_criteria_single_drift.h"
#include "records/drift_clipboard.h"
#include "settings/config.h"
#include "single_drift_fixtures.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

using namespace driftfixtures;

namespace {

using testutil::WaitFor;
using C = TListCommand;

using modalwatch::TShownBoxes;

class SingleDriftView : public testing::Test {
 protected:
  void SetUp() override {
    mConfig.mGlobalData.mApplicationPlanet = _Jupiter;
    // A leftover watch could press buttons meant for this test. If the wait fails, SetUp ends here
    // without the filter; TearDown still runs, and Qt ignores the removal of a filter that was not
    // installed.
    ASSERT_TRUE(WaitFor(modalwatch::NoWatchLeft));
    qApp->installEventFilter(&mShown);
  }
  // The window goes while mConfig, which it was given, still exists. If a test opened none or
  // deleted it already, the pointer is null and delete does nothing. The link is cleared because
  // its lambda may refer to locals of a test that has ended.
  void TearDown() override {
    qApp->removeEventFilter(&mShown);
    delete mWindow.data();
    SetSingleDriftEditorLink({});
  }

  // mWindow does not own the window: a test that opens a second one must delete the first, or the
  // pointer is overwritten and TearDown misses it.
  TDialogViewSingleDrifts* Open(const QString& name, bool readOnly, int gotoIndex) {
    mWindow = new TDialogViewSingleDrifts(mConfig, mDir.file(name), readOnly, gotoIndex);
    mWindow->resize(1000, 420);
    mWindow->show();
    EXPECT_TRUE(WaitFor([this] { return mWindow->isVisible(); }));
    mWindow->AbstractList()->setFocus();
    return mWindow.data();
  }
  // A slot hidden in the current format reports an empty header, so the non-empty headers are the
  // visible columns.
  int ShownSlots() const {
    int n = 0;
    for (int slot = 0; slot < kSingleDriftSlots; ++slot) n += mWindow->SlotHeader(slot).isEmpty() ? 0 : 1;
    return n;
  }
  QString T(TStringID id) const { return mConfig.GetIDString(id); }
  // Answers every message box with its first button until one has been answered.
  void AnswerNextBox() {
    // One call covers one box, so a test that expects three boxes calls this three times.
    modalwatch::OnNextModal<TDialogMessageBox>([](TDialogMessageBox& box) { box.Button(0)->click(); });
  }

  TEnglishTexts mEnglish;
  testutil::TempFolder mDir;
  TClassConfig mConfig{false, false};
  QPointer<TDialogViewSingleDrifts> mWindow;
  // Texts pile up over the whole test, so a check on their number counts from its start, not from
  // the last command.
  TShownBoxes mShown;
};

}  // namespace

TEST_F(SingleDriftView, OpensAtTheAskedRecordInEachFormat) {
  ASSERT_TRUE(sdf::Write(mDir.file("j.sdf"), _Jupiter, 5));
  ASSERT_TRUE(Open("j.sdf", true, 4));
  EXPECT_EQ(mWindow->MarkedIndex(), 4);
  // "Single drifts - Jupiter - j", as the other lists name themselves.
  EXPECT_EQ(mWindow->windowTitle(), T(_DlgViewSingleDrifts05) + QStringLiteral("Jupiter - j "));
  EXPECT_TRUE(T(_DlgViewSingleDrifts05).endsWith(QStringLiteral(" - ")));
  // The window starts in the shortest format, with the nine columns that format 0 of the list has.
  EXPECT_EQ(ShownSlots(), 9);
  EXPECT_EQ(mWindow->SlotHeader(12), T(_DlgGraphicHelpLines08a));
  // Row index 2 carries record number 3.
  EXPECT_EQ(mWindow->SlotText(2, 0), "3");
  EXPECT_EQ(mWindow->SlotText(2, 7), "+0.2500");
  mWindow->SetListAspect(_Normal);
  EXPECT_EQ(ShownSlots(), 16);
  EXPECT_EQ(mWindow->SlotHeader(15), T(_DlgGraphicHelpLines09a));
  mWindow->SetListAspect(_Long);
  EXPECT_EQ(ShownSlots(), 21);
  delete mWindow.data();

  // By file type: record 0.
  ASSERT_TRUE(Open("j.sdf", true, 0));
  EXPECT_EQ(mWindow->MarkedIndex(), 0);
  // Read-only: nothing that writes the file; the selection goes elsewhere.
  for (C c : {C::kEditRecord, C::kDeleteRecords, C::kNewRecordAppend, C::kSortChronologically})
    EXPECT_FALSE(mWindow->IsCommandEnabled(c)) << int(c);
  for (C c : {C::kPrintSelection, C::kSaveSelection, C::kAttachSelection, C::kExportSelection, C::kPrintFile})
    EXPECT_TRUE(mWindow->IsCommandEnabled(c)) << int(c);
}

TEST_F(SingleDriftView, EmptyAndUnreadableFilesListNothingAndChangeNothing) {
  ASSERT_TRUE(sdf::Write(mDir.file("empty.sdf"), _Jupiter, 0));
  // These 700 bytes form no drift file; the window still has to open and behave as it does for the
  // empty one.
  mDir.write("junk.sdf", QByteArray(700, 'j'));
  for (const char* name : {"empty.sdf", "junk.sdf"}) {
    SCOPED_TRACE(name);
    // Opened as writable, so the commands found disabled below are off for lack of records and not
    // because of read-only mode.
    ASSERT_TRUE(Open(name, false, -1));
    EXPECT_EQ(mWindow->RecordCount(), 0);
    EXPECT_EQ(mWindow->MarkedIndex(), -1);
    // The grid has two rows even without records, so its row count does not tell whether the list
    // is empty.
    EXPECT_EQ(mWindow->GridRows(), 2);
    for (C c : {C::kDeleteRecords, C::kPrintSelection, C::kSaveSelection, C::kAttachSelection, C::kPrintFile,
                C::kSortChronologically})
      EXPECT_FALSE(mWindow->IsCommandEnabled(c)) << int(c);
    EXPECT_TRUE(mWindow->IsCommandEnabled(C::kSelectAll));
    EXPECT_TRUE(mWindow->IsCommandEnabled(C::kExportSelection));
    delete mWindow.data();
  }
}

TEST_F(SingleDriftView, EditorCommandsWaitForTheEditorAndInsertInSeries) {
  ASSERT_TRUE(sdf::Write(mDir.file("j.sdf"), _Jupiter, 5));
  ASSERT_TRUE(Open("j.sdf", false, 2));
  // The file is writable, yet these three stay off until an editor link is set; deleting and
  // sorting work without the editor.
  for (C c : {C::kEditRecord, C::kNewRecordBefore, C::kNewRecordAppend}) EXPECT_FALSE(mWindow->IsCommandEnabled(c));
  EXPECT_TRUE(mWindow->IsCommandEnabled(C::kDeleteRecords));
  EXPECT_TRUE(mWindow->IsCommandEnabled(C::kSortChronologically));

  // Keeps copies of the request's values, because the template is only a pointer and need not stay
  // valid after the callback. A template number of -1 means none was given.
  struct TSeen {
    TSingleDriftEditMode mode;
    int insertBefore, templateNumber;
    QString fileName;
  };
  std::vector<TSeen> seen;
  // The size is compared after the push: 1 and 2 are below 3 and answer OK, the third call answers
  // Cancel and ends the series. The callback itself writes nothing to the file.
  SetSingleDriftEditorLink([&](const TSingleDriftEditRequest& r) {
    seen.push_back({r.mode, r.insertBefore, r.templateRecord ? int(r.templateRecord->mData.mL0) : -1, r.fileName});
    return seen.size() < 3;  // OK, OK, then Cancel
  });
  // The window was open before the link was set, so the commands have to follow the link without
  // reopening.
  for (C c : {C::kEditRecord, C::kNewRecordBefore, C::kNewRecordAppend}) EXPECT_TRUE(mWindow->IsCommandEnabled(c));
  mWindow->RunCommand(C::kNewRecordBefore);
  ASSERT_EQ(seen.size(), 3u);
  // One command keeps asking until it is cancelled, and each OK moves the insert position on by
  // one, from 2 to 3, which keeps new records in the order they were entered.
  EXPECT_EQ(seen[0].insertBefore, 2);
  EXPECT_EQ(seen[1].insertBefore, 3);
  EXPECT_EQ(seen[0].mode, TSingleDriftEditMode::kInsert);
  EXPECT_EQ(seen[0].templateNumber, 2);  // the marked record is the template
  EXPECT_EQ(seen[0].fileName, mDir.file("j.sdf"));
}

TEST_F(SingleDriftView, SortingDialogKeysByBody) {
  // A missing button counts as unchecked, so an absent key fails the expectation instead of
  // dereferencing null.
  const auto checked = [](TDialogDefineSortingCriteriaSingleDrift& d, int group, TSortingCriterionSingleDrift key) {
    QRadioButton* b = d.CriterionButton(group, key);
    return b && b->isChecked();
  };
  {
    TDialogDefineSortingCriteriaSingleDrift d(nullptr, mConfig, _scsdLatitude, _scsdLongitude, _scsdReferenceDate);
    EXPECT_TRUE(checked(d, 0, _scsdLatitude));
    EXPECT_TRUE(checked(d, 1, _scsdLongitude));
    EXPECT_TRUE(checked(d, 2, _scsdReferenceDate));
    EXPECT_NE(d.CriterionButton(0, _scsdRegionCode), nullptr);
    EXPECT_NE(d.CriterionButton(2, _scsdSystem), nullptr);
    // Group 0 has no button for "no criterion"; group 1 does, and it is used below.
    EXPECT_EQ(d.CriterionButton(0, _scsdNoCriterion), nullptr);
    d.ButtonOk()->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // OK with untouched buttons returns the preselected keys: latitude is 1, longitude 3 and
    // reference date 5.
    EXPECT_EQ((std::vector<int>{d.mCriterion1, d.mCriterion2, d.mCriterion3}), (std::vector<int>{1, 3, 5}));
  }
  {
    TDialogDefineSortingCriteriaSingleDrift d(nullptr, mConfig, _scsdLatitude, _scsdLongitude, _scsdReferenceDate);
    // Checking a radio button unticks the preselected one in its group, so {1, 3, 5} becomes {1,
    // 0, 9} with group 0 left alone.
    d.CriterionButton(1, _scsdNoCriterion)->setChecked(true);
    d.CriterionButton(2, _scsdDescription)->setChecked(true);
    d.ButtonOk()->click();
    EXPECT_EQ((std::vector<int>{d.mCriterion1, d.mCriterion2, d.mCriterion3}), (std::vector<int>{1, 0, 9}));
  }
  // The body has to change before the next dialog is built, as the keys on offer depend on it.
  mConfig.mGlobalData.mApplicationPlanet = _Mars;
  TDialogDefineSortingCriteriaSingleDrift mars(nullptr, mConfig, _scsdRegionCode, _scsdLongitude, _scsdSystem);
  for (int g = 0; g < 3; ++g) {
    EXPECT_EQ(mars.CriterionButton(g, _scsdRegionCode), nullptr) << g;
    EXPECT_EQ(mars.CriterionButton(g, _scsdSystem), nullptr) << g;
  }
  // A hidden preselected key leaves its group unticked and comes back unchanged.
  mars.ButtonOk()->click();
  // Region code (2) and system (4) have no button for Mars, yet OK hands them back instead of
  // replacing them with 0.
  EXPECT_EQ((std::vector<int>{mars.mCriterion1, mars.mCriterion2, mars.mCriterion3}), (std::vector<int>{2, 3, 4}));
  mars.mCriterion1 = _scsdDescription;
  mars.ButtonCancel()->click();
  EXPECT_EQ(mars.result(), QDialog::Rejected);
}

TEST_F(SingleDriftView, SortingFromTheMenuRewritesTheFileOnlyAfterOk) {
  {
    // The block ends this writing file object before the window opens the same file.
    TClassSingleDriftFile file(_Jupiter, mDir.file("j.sdf"), false, true);
    ASSERT_TRUE(file.OpenSingleDriftFileForWrite());
    // Out of order on purpose: records already in sequence would not show whether the sort did
    // anything.
    for (int number : {3, 0, 4, 1, 2}) {
      TClassClipboardDriftData d = Drift(_Jupiter, kBoth, number);
      ASSERT_TRUE(file.AppendSingleDriftRecord(d));
    }
  }
  const QByteArray before = mDir.read("j.sdf");
  ASSERT_TRUE(Open("j.sdf", false, 0));
  // The first run is cancelled: the bytes must stay the same and no message box may appear.
  modalwatch::OnNextModal<TDialogDefineSortingCriteriaSingleDrift>(
      [](TDialogDefineSortingCriteriaSingleDrift& d) { d.ButtonCancel()->click(); });
  mWindow->RunCommand(C::kSortChronologically);
  EXPECT_EQ(mDir.read("j.sdf"), before);
  EXPECT_TRUE(mShown.texts.isEmpty());

  // Latitudes are equal: the longitude decides.
  modalwatch::OnModals<QWidget>([](QWidget& w) {
    // True ends the watch, false keeps it waiting. The sorting dialog comes first and has to
    // return false, or nothing would close the message box after it and RunCommand would not
    // return.
    if (auto* d = qobject_cast<TDialogDefineSortingCriteriaSingleDrift*>(&w)) {
      d->ButtonOk()->click();
      return false;
    }
    if (auto* box = qobject_cast<TDialogMessageBox*>(&w)) {
      box->Button(0)->click();
      return true;
    }
    return false;
  });
  mWindow->RunCommand(C::kSortChronologically);
  EXPECT_TRUE(WaitFor(modalwatch::NoWatchLeft));
  EXPECT_EQ(sdf::Numbers(mDir.file("j.sdf"), _Jupiter), (std::vector<int>{0, 1, 2, 3, 4}));
  // The cancelled run added no text, so the single entry is the success message of the second run.
  ASSERT_EQ(mShown.texts.size(), 1);
  EXPECT_EQ(mShown.texts[0], FormatText(T(_DlgSort_Ok), {QDir::toNativeSeparators(mDir.file("j.sdf"))}));
  // Sorting drops the mark set on opening, since index 0 now stands for another record: number 3
  // was there before, number 0 is there now.
  EXPECT_EQ(mWindow->MarkedIndex(), -1);
  EXPECT_TRUE(mWindow->SlotText(0, 1).startsWith("D0"));
}

TEST_F(SingleDriftView, CopyAttachAndSaveTakeExactlyTheSelection) {
  ASSERT_TRUE(sdf::Write(mDir.file("j.sdf"), _Jupiter, 9));
  ASSERT_TRUE(sdf::Write(mDir.file("s.sdf"), _Saturn, 1));
  ASSERT_TRUE(Open("j.sdf", true, 0));
  // The plain click replaces the mark on record 0 and the Ctrl click adds to it, which gives two
  // selected records, not three.
  listinput::ClickRow(mWindow->AbstractList(), 2);
  listinput::ClickRow(mWindow->AbstractList(), 7, Qt::ControlModifier);
  ASSERT_EQ(mWindow->Selection().SelectedCount(), 2);

  TClassClipboard clipboard(false);
  mWindow->SetClipboard(&clipboard);
  mWindow->CopySelectionToClipboard();
  EXPECT_EQ(Numbers(clipboard, _Jupiter), (std::vector<int>{2, 7}));
  EXPECT_TRUE(mShown.texts.isEmpty());

  // Another body's file: refused with its body's name, left as it was.
  const QByteArray saturn = mDir.read("s.sdf");
  AnswerNextBox();
  // The callback plays the file dialog and returns the chosen name.
  mWindow->AttachSelection([this] { return mDir.file("s.sdf"); });
  ASSERT_EQ(mShown.texts.size(), 1);
  EXPECT_TRUE(mShown.texts[0].contains(mConfig.PlanetName(_Saturn).trimmed())) << mShown.texts[0].toStdString();
  EXPECT_EQ(mDir.read("s.sdf"), saturn);

  // Save as under the shown name: refused with the reason, the file byte-identical.
  const QByteArray listed = mDir.read("j.sdf");
  int asked = 0;
  AnswerNextBox();
  // The first answer is the refused name, the second an empty string, which stands for Cancel.
  // Giving the listed name every time would never end the loop.
  mWindow->SaveSelectionAs([&] { return ++asked == 1 ? mDir.file("j.sdf") : QString(); });
  EXPECT_EQ(asked, 2);  // the dialog comes back after the refusal
  ASSERT_EQ(mShown.texts.size(), 2);
  EXPECT_EQ(mShown.texts[1], FormatText(T(_DlgSaveAsSameFile), {QDir::toNativeSeparators(mDir.file("j.sdf"))}));
  EXPECT_EQ(mDir.read("j.sdf"), listed);

  AnswerNextBox();
  // The window is read-only, which protects the listed file but does not stop its selection from
  // being saved under a new name.
  mWindow->SaveSelectionAs([&] { return mDir.file("new.sdf"); });
  EXPECT_EQ(sdf::Numbers(mDir.file("new.sdf"), _Jupiter), (std::vector<int>{2, 7}));
  ASSERT_EQ(mShown.texts.size(), 3);
  EXPECT_EQ(mShown.texts[2], FormatText(T(_DlgSaveAs_Ok), {QDir::toNativeSeparators(mDir.file("new.sdf"))}));
}
