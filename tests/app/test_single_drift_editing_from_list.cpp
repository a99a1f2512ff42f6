// The single-drift list edits through the editor the program installs: three
// selected drifts get a new latitude drift in one save, the others stay; the
// editor of a computed drift shows its file's list above itself and counts
// the records added there, each new one starting from the one saved before.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QAbstractItemModel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <functional>

#include "../drifts/single_drift_edit_fixtures.h"
#include "../lists/list_window_input.h"
#include "app/ui/main_window.h"
#include "driftcomp/ui/single_drift_editor_link.h"
#include "drifts/ui/dialog_edit_single_drift.h"
#include "drifts/ui/view_single_drifts.h"
#include "frame_test_util.h"
#include "platform/format_settings.h"
#include "records/drift_clipboard.h"
#include "records/single_drift_file.h"
#include "settings/config.h"
#include "test_util.h"
#include "views/ui/file_choosers.h"

namespace {

using testutil::WaitFor;

// Each character goes out as a key press with key code 0 and only its text set. The cursor is
// placed once, before the first character; the following ones land wherever the field has left the
// cursor.
void Type(QLineEdit* e, const QString& text, int at) {
  e->setCursorPosition(at);
  for (QChar ch : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(e, &press);
  }
}

// Runs action on every modal window of type T that opens after ready() holds,
// once per window; its own timer, so it also runs while another handler
// waits in a nested modal loop.
template <class T>
class OnEachModal {
 public:
  OnEachModal(std::function<bool()> ready, std::function<void(T&)> action)
      : mReady(std::move(ready)), mAction(std::move(action)) {
    // The lambda holds this, so the object must stay where it was built while the timer runs.
    // mTimer is declared last and is therefore destroyed first, which ends the ticks before mReady
    // and mAction go away.
    QObject::connect(&mTimer, &QTimer::timeout, [this] {
      auto* w = dynamic_cast<T*>(QApplication::activeModalWidget());
      // A tick that fails one of these tests leaves no mark, so the same window is tried again 10
      // ms later. The mark sits on the window under a name shared by all instances: an editor
      // handled by one of them is left alone by the others, even when it becomes the active modal
      // window again.
      if (!w || !w->isVisible() || w->property("onEachModalSeen").toBool() || !mReady()) return;
      w->setProperty("onEachModalSeen", true);
      mAction(*w);
    });
    mTimer.start(10);
  }

 private:
  std::function<bool()> mReady;
  std::function<void(T&)> mAction;
  QTimer mTimer;
};

class SingleDriftEditingFromList : public ::testing::Test {
 protected:
  // The first test types a decimal number, so the separator is pinned to a dot; TearDown passes a
  // null QChar so that the dot does not carry over into later tests.
  void SetUp() override { platform::SetDecimalSeparator(QLatin1Char('.')); }
  void TearDown() override { platform::SetDecimalSeparator(QChar()); }
  frametest::ProgramFolder mProgram;
  frametest::PortableRun mPortable;
};

TEST_F(SingleDriftEditingFromList, ThreeSelectedDriftsChangeTogether) {
  TDialogHauptfenster w;
  w.resize(1400, 900);
  w.show();
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("Jupiter1")));
  const QString name = mProgram.path() + QStringLiteral("drifts.sdf");
  ASSERT_TRUE(sdedit::WriteDrifts(
      name, {sdedit::Drift(10), sdedit::Drift(20), sdedit::Drift(30), sdedit::Drift(40), sdedit::Drift(50)}));
  ASSERT_TRUE(OpenRecordListWindow(TRecordChooserKind::SingleDrifts, name, false, 0, true));
  TDialogViewSingleDrifts* list = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    for (QMdiSubWindow* s : w.MdiArea()->subWindowList())
      if (auto* l = dynamic_cast<TDialogViewSingleDrifts*>(s->widget())) list = l;
    return list != nullptr;
  }));
  if (QWidget* frame = list->parentWidget()) frame->resize(1000, 420);
  // The clicks below go as far as row 3, so they have to wait until the model holds the five
  // records.
  ASSERT_TRUE(WaitFor([&] { return list->isVisible() && list->AbstractList()->model()->rowCount() >= 5; }));
  list->AbstractList()->setFocus();
  // The plain click starts the selection and the Ctrl clicks extend it; rows 1 to 3 are the
  // records written with 20, 30 and 40.
  listinput::ClickRow(list->AbstractList(), 1);
  listinput::ClickRow(list->AbstractList(), 2, Qt::ControlModifier);
  listinput::ClickRow(list->AbstractList(), 3, Qt::ControlModifier);
  ASSERT_EQ(list->Selection().SelectedCount(), 3);
  ASSERT_TRUE(list->IsCommandEnabled(TListCommand::kEditRecord));

  frametest::BoxAnswerer boxes;
  boxes.ThenClick(tkbOK);  // the saved note
  bool edited = false;
  QTimer editor;
  // The timer must be running before RunCommand below, which does not return until the editor is
  // closed. The edited flag keeps later ticks from saving a second time.
  QObject::connect(&editor, &QTimer::timeout, [&] {
    auto* d = dynamic_cast<TDialogEditSingleDrifts*>(QApplication::activeModalWidget());
    if (!d || edited) return;
    edited = true;
    EXPECT_EQ(d->EditRecordNumber->text(), QStringLiteral("*"));
    d->EditLatDrift->clear();
    // The number is typed in two pieces, the 0 at position 0 and the 25 at position 5. No
    // separator is typed; the 0.25 read back from the file shows that the field supplies it.
    Type(d->EditLatDrift, QStringLiteral("0"), 0);
    Type(d->EditLatDrift, QStringLiteral("25"), 5);
    EXPECT_TRUE(d->ButtonSave->isEnabled()) << d->StatusBar->currentMessage().toStdString();
    d->ButtonSaveClick();
    if (d->isVisible()) d->reject();  // a failed save must not leave the test waiting
  });
  editor.start(10);
  list->RunCommand(TListCommand::kEditRecord);
  ASSERT_TRUE(edited);

  TClassSingleDriftFile file(_Jupiter, name, true, false);
  ASSERT_TRUE(file.OpenSingleDriftFileForRead());
  ASSERT_EQ(file.GetLength(), 5);
  for (int i = 0; i < 5; ++i) {
    const auto r = file.GetSingleDriftRecord(i);
    ASSERT_TRUE(r) << i;
    // The longitudes must still be 10, 20, 30, 40 and 50: a save that wrote the whole editor
    // content to each selected record would make those of records 1 to 3 equal. Only the drift
    // differs afterwards, 0.25 there and 0.001 in records 0 and 4.
    EXPECT_EQ(r->mData.mL0, 10.0 * (i + 1)) << i;
    EXPECT_DOUBLE_EQ(r->mData.mDriftB_DegPerDay, i >= 1 && i <= 3 ? 0.25 : 0.001) << i;
  }
  file.CloseSingleDriftFile();
  w.MdiArea()->closeAllSubWindows();
}

TEST_F(SingleDriftEditingFromList, ShowFileRunsTheListAboveTheEditorAndAnAddedSeriesKeepsTheLastValues) {
  TDialogHauptfenster w;
  w.resize(1400, 900);
  w.show();
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("Jupiter1")));
  TClassConfig& config = *TClassConfig::Global();
  config.SetDataPath(mProgram.path());
  const QString name = mProgram.path() + QStringLiteral("drifts.sdf");
  ASSERT_TRUE(sdedit::WriteDrifts(name, {sdedit::Drift(10), sdedit::Drift(20), sdedit::Drift(30), sdedit::Drift(40)}));
  // The name is relative to the data path set above, so it leads to the same file that WriteDrifts
  // has just filled.
  config.Data(_Jupiter).mDriftComputationSingleDriftFileNameRelativ_WIDE = QStringLiteral("drifts.sdf");

  // The three handlers below share these variables, and outer and list also serve as stage marks:
  // outer ends the turn of the first handler and opens that of the list, list opens that of the
  // series. After the dialogs have closed, the pointers are only compared with null.
  TDialogEditSingleDrifts* outer = nullptr;
  QString numberBefore, numberAfter;
  TDialogViewSingleDrifts* list = nullptr;
  int32_t marked = -1;
  QStringList descriptionsShown;
  // The editor of the computed drift: "show file", then the count again.
  OnEachModal<TDialogEditSingleDrifts> computed([&] { return outer == nullptr; },
                                                [&](TDialogEditSingleDrifts& d) {
                                                  outer = &d;
                                                  numberBefore = d.EditRecordNumber->text();
                                                  // The click returns only after the list has closed,
                                                  // so the second reading of the number already
                                                  // includes the added records. The reject that
                                                  // follows keeps the computed drift itself out of the
                                                  // file.
                                                  d.ButtonEditFile->click();
                                                  numberAfter = d.EditRecordNumber->text();
                                                  d.reject();
                                                });
  // The list, modal above the editor: mark a record and add a series.
  OnEachModal<TDialogViewSingleDrifts> shown(
      [&] { return outer != nullptr; },
      [&](TDialogViewSingleDrifts& l) {
        list = &l;
        ASSERT_TRUE(WaitFor([&] { return l.AbstractList()->model()->rowCount() >= 4; }));
        listinput::ClickRow(l.AbstractList(), 1);
        // The expected longitude is worked out from the index the list reports, not from the row
        // that was clicked.
        marked = l.MarkedIndex();
        // RunCommand comes back when the third editor of the series is cancelled; closing the list
        // then lets the click on ButtonEditFile return.
        l.RunCommand(TListCommand::kNewRecordAppend);
        l.CloseWindow();
      });
  // The series: two records saved, the third editor cancelled.
  OnEachModal<TDialogEditSingleDrifts> series([&] { return list != nullptr; },
                                              [&](TDialogEditSingleDrifts& d) {
                                                // The description is noted before it is overwritten,
                                                // so it shows what the new record started from. The
                                                // size after this line is the number of the editor:
                                                // 1 and 2 type "series 1" and "series 2" and save, 3
                                                // only cancels.
                                                descriptionsShown << d.EditDescription->text().trimmed();
                                                if (descriptionsShown.size() > 2) {
                                                  d.reject();
                                                  return;
                                                }
                                                d.EditDescription->clear();
                                                Type(d.EditDescription,
                                                     QStringLiteral("series %1").arg(descriptionsShown.size()), 0);
                                                d.ButtonSaveClick();
                                                if (d.isVisible())
                                                  d.reject();  // a refused save must not leave the test waiting
                                              });

  TClassClipboardDriftData computedDrift = sdedit::Drift(50);
  SaveDriftThroughEditor(&w, config, TClassClipboard::Global(), computedDrift);
  ASSERT_NE(outer, nullptr);
  ASSERT_NE(list, nullptr) << "the list never became the window that takes input";
  ASSERT_GE(marked, 0) << "the click reached the list";
  // Four drifts are in the file, so the computed one would be number 5; two records added in the
  // list move it to 7.
  EXPECT_EQ(numberBefore, QStringLiteral("5"));
  EXPECT_EQ(numberAfter, QStringLiteral("7")) << "the editor counts the records added in the list";
  EXPECT_EQ(descriptionsShown,
            (QStringList{QStringLiteral("spot"), QStringLiteral("series 1"), QStringLiteral("series 2")}));
  const auto drifts = sdedit::ReadDrifts(name);
  // Six records are the four written at the start plus the two of the series, which sit at the end
  // as 4 and 5.
  ASSERT_EQ(drifts.size(), 6u);
  EXPECT_EQ(drifts[4].getDescription(), QStringLiteral("series 1"));
  EXPECT_EQ(drifts[5].getDescription(), QStringLiteral("series 2"));
  EXPECT_EQ(drifts[4].mData.mL0, 10.0 * (marked + 1)) << "the series starts from the marked record";
  EXPECT_EQ(drifts[5].mData.mL0, 10.0 * (marked + 1));
  w.MdiArea()->closeAllSubWindows();
}

}  // namespace
