// Every record list kind opens from the main menu (through its chooser), from
// the command line and from a drop on the main window.
#include "app/ui/main_window.h"

#include "app/ui/file_choosers.h"

#include "app/config.h"
#include "astro/config_ephem.h"
#include "ephemwin/ui/ephemeris_window.h"
#include "base/ui/file_dialog.h"
#include "frame_test_util.h"
#include "records/average_record.h"
#include "records/measurement_files.h"
#include "records/measurement_record.h"
#include "records/selection_record.h"
#include "test_util.h"
#include "views/ui/view_averages.h"
#include "views/ui/view_measurements.h"
#include "views/ui/view_selections.h"

#include <gtest/gtest.h>

#include <QDropEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>

namespace {

using testutil::WaitFor;

constexpr double kJd = 2455000.5;

template <class File, class Record>
void WriteOne(const QString& name, Record record) {
  File file(_Jupiter, name, false, true, false);
  ASSERT_TRUE(file.OpenObjectFile());
  record.SetJulianDate(kJd);
  ASSERT_TRUE(file.AppendObject(record));
  ASSERT_TRUE(file.CloseObjectFile());
}

struct ListKind {
  const char* menuItem;
  const char* fileName;
  std::function<bool(QWidget*)> isItsWindow;
};

class RecordListOpening : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteOne<TClassObjectFileMEA>(mFiles.file("a.mea"), TClassObjectPositionMeasurement(_Jupiter, _PlanetEarth));
    TClassObjectPositionSelection selection(_Jupiter, _PlanetEarth);
    selection.mData.mRecordType = _SelectionRecord;
    WriteOne<TClassObjectFileWSE>(mFiles.file("a.wse"), selection);
    WriteOne<TClassObjectFilePAV>(mFiles.file("a.pav"),
                                  TClassObjectPositionPositionalAverages(_Jupiter, _PlanetEarth));
  }
  void TearDown() override {
    SetFileDialogHook(nullptr);
    platform::SetCommandLine(QStringList{QStringLiteral("taliskor"), QStringLiteral("/portable")});
  }
  // The one child window, once it is open.
  static QWidget* OnlyChild(TDialogHauptfenster& w) {
    if (!WaitFor([&] { return !w.MdiArea()->subWindowList().isEmpty(); })) return nullptr;
    return w.MdiArea()->subWindowList().size() == 1 ? w.MdiArea()->subWindowList().first()->widget() : nullptr;
  }

  frametest::ProgramFolder mProgram;
  frametest::PortableRun mPortable;
  testutil::TempFolder mFiles;
  const std::vector<ListKind> mKinds = {
      {"ListMeasurements", "a.mea", [](QWidget* w) { return qobject_cast<TDialogViewMeasurements*>(w) != nullptr; }},
      {"ListSelections", "a.wse", [](QWidget* w) { return qobject_cast<TDialogViewSelections*>(w) != nullptr; }},
      {"ListMittelwerte", "a.pav",
       [](QWidget* w) { return qobject_cast<TDialogViewPositionalAverages*>(w) != nullptr; }},
  };
};

TEST_F(RecordListOpening, FromTheMenuThroughTheChooser) {
  for (const ListKind& kind : mKinds) {
    TDialogHauptfenster w;
    ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("Jupiter1")));
    SetFileDialogHook([&](TFileDialogRequest& r) {
      r.mFiles = {mFiles.file(QString::fromLatin1(kind.fileName))};
      return true;
    });
    ASSERT_TRUE(w.RunMenuCommand(QString::fromLatin1(kind.menuItem))) << kind.menuItem;
    EXPECT_TRUE(kind.isItsWindow(OnlyChild(w))) << kind.menuItem;
  }
}

TEST_F(RecordListOpening, FromTheCommandLine) {
  for (const ListKind& kind : mKinds) {
    platform::SetCommandLine(QStringList{QStringLiteral("taliskor"), QStringLiteral("/portable"),
                                         QStringLiteral("jupiter"), mFiles.file(QString::fromLatin1(kind.fileName))});
    TDialogHauptfenster w;
    EXPECT_TRUE(kind.isItsWindow(OnlyChild(w))) << kind.fileName;
  }
}

TEST_F(RecordListOpening, FromADrop) {
  for (const ListKind& kind : mKinds) {
    TDialogHauptfenster w;
    ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("Jupiter1")));
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(mFiles.file(QString::fromLatin1(kind.fileName)))});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &drop);
    EXPECT_TRUE(kind.isItsWindow(OnlyChild(w))) << kind.fileName;
  }
}

// The frame connects the selection list to the ephemeris window.
TEST_F(RecordListOpening, TheSelectionListOpensTheEphemerisAtTheRecordsTime) {
  TDialogHauptfenster w;
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("Jupiter1")));
  ASSERT_TRUE(OpenRecordListWindow(TRecordChooserKind::Selections, mFiles.file("a.wse"), true, 0, false));
  auto* list = qobject_cast<TDialogViewSelections*>(OnlyChild(w));
  ASSERT_NE(list, nullptr);
  list->UpdateRecordActions(true);
  ASSERT_TRUE(list->EphemerisAction()->isEnabled());
  list->EphemerisAction()->trigger();
  EXPECT_DOUBLE_EQ(w.Config()->Data(_Jupiter).mEphemConfig->mData.mJD, kJd);
  ASSERT_TRUE(WaitFor([&] { return w.MdiArea()->subWindowList().size() == 2; }));
  EXPECT_NE(dynamic_cast<TDialogEphemeriden*>(w.MdiArea()->subWindowList().last()->widget()), nullptr);
}

}  // namespace
