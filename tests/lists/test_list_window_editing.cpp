// The measurement list window's edit and new-record commands open the record editor.
#include "views/ui/view_measurements.h"
#include "views/ui/dialog_edit_measurements.h"

#include "settings/config.h"
#include "records/measurement_files.h"
#include "modal_watch.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {

// Cancels the next record editor and reports what it showed.
void CancelNextEditor(QString* recordNumber, int* seen) {
  // The watch must be armed before the command runs, since the tests read the number and the count
  // as soon as RunCommand returns.
  modalwatch::OnNextModal<TDialogEditMeasurements>([recordNumber, seen](TDialogEditMeasurements& editor) {
    *recordNumber = editor.RecordNumber->text();
    ++*seen;
    // The click is queued, so it comes after this callback has returned. With the editor as
    // context it is dropped if the editor is destroyed first.
    QTimer::singleShot(0, &editor, [e = &editor] { e->ButtonCancel->click(); });
  });
}

TEST(ListWindowEditing, EditAndNewRecordCommandsOpenTheEditor) {
  testutil::TempFolder dir;
  const QString name = dir.file("edit.mea");
  {
    TClassObjectFileMEA file(_Jupiter, name, false, true, false);
    ASSERT_TRUE(file.OpenObjectFile());
    for (int i = 0; i < 3; ++i) {
      TClassObjectPositionMeasurement r(_Jupiter, _PlanetEarth);
      r.SetJulianDate(2455000.5 + i);
      ASSERT_TRUE(file.AppendObject(r));
    }
    ASSERT_TRUE(file.CloseObjectFile());
  }
  TClassConfig config(false, false);
  config.mGlobalData.mApplicationPlanet = _Jupiter;
  // Opened at index 1, the window edits the second of the three records, and the editor counts
  // from one: it shows 2.
  QPointer<TDialogViewMeasurements> window = new TDialogViewMeasurements(config, name, false, 1);
  window->show();
  ASSERT_TRUE(testutil::WaitFor([&] { return window->isVisible(); }));
  EXPECT_TRUE(window->IsCommandEnabled(TListCommand::kEditRecord));
  EXPECT_TRUE(window->IsCommandEnabled(TListCommand::kNewRecordAppend));
  EXPECT_TRUE(window->IsCommandEnabled(TListCommand::kNewRecordBefore));
  QString number;
  int seen = 0;
  CancelNextEditor(&number, &seen);
  window->RunCommand(TListCommand::kEditRecord);
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(number, QStringLiteral("2"));
  // One arming serves one editor only, so the second command needs its own. The count runs on from
  // 1 to 2.
  CancelNextEditor(&number, &seen);
  window->RunCommand(TListCommand::kNewRecordAppend);
  EXPECT_EQ(seen, 2);
  // A record appended behind three stored ones is offered as number 4, even though Cancel then
  // discards it.
  EXPECT_EQ(number, QStringLiteral("4"));
  EXPECT_EQ(window->RecordCount(), 3);  // cancelled: nothing written
  delete window.data();
}

}  // namespace
