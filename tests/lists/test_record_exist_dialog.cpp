#include "lists/ui/dialog_record_exist.h"

#include "english_texts.h"
#include "records/measurement_record.h"
#include "settings/config.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

// A stray Enter in the record-exists question keeps the stored record: the
// dialog opens on Cancel, the one answer that changes nothing.
TEST(RecordExistDialog, EnterRightAfterOpeningCancels) {
  TEnglishTexts texts;
  TClassConfig config(false, false);
  TClassObjectPositionMeasurement stored(_Jupiter, _PlanetEarth), entered(_Jupiter, _PlanetEarth);
  TDialogRecordExist d(nullptr, &stored, &entered, _ftTaliskorMea, config);
  d.mResult = drOverwrite;
  d.open();
  ASSERT_TRUE(testutil::WaitFor([&] { return d.isVisible() && QApplication::focusWidget() != nullptr; }));
  EXPECT_EQ(QApplication::focusWidget(), d.ButtonCancel());
  EXPECT_TRUE(d.ButtonCancel()->isDefault());
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(QApplication::focusWidget(), &enter);
  ASSERT_TRUE(testutil::WaitFor([&] { return !d.isVisible(); }));
  EXPECT_EQ(d.mResult, drCancel);
  EXPECT_EQ(d.result(), QDialog::Rejected);
}
