#include "views/ui/view_measurements.h"

#include "settings/config.h"
#include "lists/ui/dialog_file_info.h"
#include "records/measurement_files.h"
#include "records/measurement_record.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTimer>

// The file information and the printing of a measurement list are offered
// once they are built; printing the selection needs a selection.
TEST(ListWindowCommands, FileInfoAndPrintingOfAMeasurementList) {
  testutil::TempFolder dir;
  TClassConfig config(false, false);
  config.mGlobalData.mApplicationPlanet = _Jupiter;
  const QString path = dir.file(QStringLiteral("w.mea"));
  {
    TClassObjectFileMEA file(_Jupiter, path, false, true, false);
    ASSERT_TRUE(file.OpenObjectFile());
    TClassObjectPositionMeasurement r(_Jupiter, _PlanetEarth);
    r.SetJulianDate(2451545.0);
    ASSERT_TRUE(file.AppendObject(r));
    ASSERT_TRUE(file.CloseObjectFile());
  }
  QPointer<TDialogViewMeasurements> window = new TDialogViewMeasurements(config, path, false, 0);
  window->show();
  ASSERT_TRUE(testutil::WaitFor([&] { return window->isVisible(); }));
  EXPECT_TRUE(window->IsCommandEnabled(TListCommand::kFileInfo));
  EXPECT_TRUE(window->IsCommandEnabled(TListCommand::kPrintFile));
  EXPECT_EQ(window->IsCommandEnabled(TListCommand::kPrintSelection), !window->Selection().IsEmpty());

  // The file information opens on the window's file and closes with Cancel.
  QString records;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (auto* info = qobject_cast<TDialogFileInfo*>(QApplication::activeModalWidget())) {
      records = info->LabRecords()->text();
      info->reject();
    }
  });
  poll.start(20);
  window->RunCommand(TListCommand::kFileInfo);
  EXPECT_EQ(records, QStringLiteral("1"));
  delete window.data();
}
