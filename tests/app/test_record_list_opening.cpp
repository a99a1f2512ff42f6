// Every record list kind opens for reading from the main menu (through its
// chooser), by its extension, from the command line and from a drop on the
// main window.
#include "app/ui/main_window.h"

#include "views/ui/file_choosers.h"

#include "settings/config.h"
#include "astro/config_ephem.h"
#include "ephemwin/ui/ephemeris_window.h"
#include "base/text_format.h"
#include "base/ui/file_dialog.h"
#include "base/ui/message_box.h"
#include "frame_test_util.h"
#include "app/ui/main_menu.h"
#include "records/average_record.h"
#include "records/cmt_record.h"
#include "records/measurement_files.h"
#include "records/measurement_record.h"
#include "records/selection_record.h"
#include "test_util.h"
#include "views/ui/view_averages.h"
#include "views/ui/view_cmt.h"
#include "views/ui/view_measurements.h"
#include "views/ui/record_editor_dialog.h"
#include "views/ui/view_selections.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QDropEvent>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QScreen>
#include <QTabWidget>

namespace {

using testutil::WaitFor;

// Julian days begin at noon, so the .5 is a midnight. The value is exact in a double and survives
// being written and read back.
constexpr double kJd = 2455000.5;

// Writes a file holding one record. The record is passed by value, so the caller's object keeps
// its own time. A failed ASSERT leaves this function alone; SetUp carries on with the next file.
template <class File, class Record>
void WriteOne(const QString& name, Record record) {
  File file(_Jupiter, name, false, true, false);
  ASSERT_TRUE(file.OpenObjectFile());
  record.SetJulianDate(kJd);
  ASSERT_TRUE(file.AppendObject(record));
  ASSERT_TRUE(file.CloseObjectFile());
}

// Ties a menu item to a sample file and to a test for the window class expected to show it. The
// predicate hides the differing classes, so the kinds fit in one vector.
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
    // The selection needs its record type set by hand before it is written; the other three
    // records are written as constructed.
    selection.mData.mRecordType = _SelectionRecord;
    WriteOne<TClassObjectFileWSE>(mFiles.file("a.wse"), selection);
    WriteOne<TClassObjectFilePAV>(mFiles.file("a.pav"), TClassObjectPositionPositionalAverages(_Jupiter, _PlanetEarth));
    WriteOne<TClassObjectFileCMT>(mFiles.file("a.cmt"), TClassObjectPositionCentralMeridianTiming(_Jupiter));
  }
  // The hooks capture locals of the tests by reference and must not outlive them. The command line
  // loses the file name of the last round, which a later main window would otherwise open.
  void TearDown() override {
    SetFileDialogHook(nullptr);
    platform::SetCommandLine(QStringList{QStringLiteral("taliskor"), QStringLiteral("/portable")});
  }
  // The one child window, once it is open.
  static QWidget* OnlyChild(TDialogHauptfenster& w) {
    // Child windows may appear only after events have run, hence the wait. A timeout gives null,
    // and so does a second window, so an extra window fails the caller's checks too.
    if (!WaitFor([&] { return !w.MdiArea()->subWindowList().isEmpty(); })) return nullptr;
    return w.MdiArea()->subWindowList().size() == 1 ? w.MdiArea()->subWindowList().first()->widget() : nullptr;
  }
  // The list window of the kind, opened for reading on the file's one record.
  static void ExpectItsListForReading(const ListKind& kind, QWidget* child) {
    // The casts accept null, so a window that did not open is reported as a failure here and the
    // ASSERT below stops before it is used.
    EXPECT_TRUE(kind.isItsWindow(child)) << kind.fileName;
    auto* list = qobject_cast<TDialogViewAbstract*>(child);
    ASSERT_NE(list, nullptr) << kind.fileName;
    EXPECT_EQ(list->RecordCount(), 1) << kind.fileName;
    // Deleting is disabled in a list opened for reading, which tells it from one opened for
    // editing.
    EXPECT_FALSE(list->IsCommandEnabled(TListCommand::kDeleteRecords)) << kind.fileName << ": opened for reading";
  }

  frametest::ProgramFolder mProgram;
  frametest::PortableRun mPortable;
  testutil::TempFolder mFiles;
  // The opening tests loop over these rows. A further kind needs a row here and a file written in
  // SetUp.
  const std::vector<ListKind> mKinds = {
      {"ListMeasurements", "a.mea", [](QWidget* w) { return qobject_cast<TDialogViewMeasurements*>(w) != nullptr; }},
      {"ListSelections", "a.wse", [](QWidget* w) { return qobject_cast<TDialogViewSelections*>(w) != nullptr; }},
      {"ListMittelwerte", "a.pav",
       [](QWidget* w) { return qobject_cast<TDialogViewPositionalAverages*>(w) != nullptr; }},
      {"ListCmt", "a.cmt", [](QWidget* w) { return qobject_cast<TDialogViewCentralMeridianTimings*>(w) != nullptr; }},
  };
};

TEST_F(RecordListOpening, FromTheMenuThroughTheChooser) {
  for (const ListKind& kind : mKinds) {
    // A fresh main window in each round, so that OnlyChild does not meet the list of the round
    // before.
    TDialogHauptfenster w;
    // The sample records belong to Jupiter, and the same body has to be chosen first or the file
    // is refused.
    ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("Jupiter1")));
    // Stands in for the user: fills in the file and returns true, as if the dialog had been
    // confirmed.
    SetFileDialogHook([&](TFileDialogRequest& r) {
      r.mFiles = {mFiles.file(QString::fromLatin1(kind.fileName))};
      return true;
    });
    EXPECT_TRUE(w.MainMenu()->Item(QString::fromLatin1(kind.menuItem))->isEnabled()) << kind.menuItem;
    ASSERT_TRUE(w.RunMenuCommand(QString::fromLatin1(kind.menuItem))) << kind.menuItem;
    ExpectItsListForReading(kind, OnlyChild(w));
  }
}

TEST_F(RecordListOpening, FromItsExtension) {
  for (const ListKind& kind : mKinds) {
    TDialogHauptfenster w;
    ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("Jupiter1")));
    EXPECT_TRUE(w.OpenFileByExtension(mFiles.file(QString::fromLatin1(kind.fileName)))) << kind.fileName;
    ExpectItsListForReading(kind, OnlyChild(w));
  }
}

TEST_F(RecordListOpening, FromTheCommandLine) {
  for (const ListKind& kind : mKinds) {
    // Set before the main window is constructed, since no later call hands it the file. The word
    // jupiter chooses the body, so no menu command is needed.
    platform::SetCommandLine(QStringList{QStringLiteral("taliskor"), QStringLiteral("/portable"),
                                         QStringLiteral("jupiter"), mFiles.file(QString::fromLatin1(kind.fileName))});
    TDialogHauptfenster w;
    ExpectItsListForReading(kind, OnlyChild(w));
  }
}

TEST_F(RecordListOpening, FromADrop) {
  for (const ListKind& kind : mKinds) {
    TDialogHauptfenster w;
    ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("Jupiter1")));
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(mFiles.file(QString::fromLatin1(kind.fileName)))});
    // Qt sends a drag enter before a drop, and the test keeps that order. Both events hold a
    // pointer to the same mime data, which therefore has to live until the drop is handled.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &drop);
    ExpectItsListForReading(kind, OnlyChild(w));
  }
}

// With another body chosen, a file of Jupiter is refused by name of its
// body, for reading and for new entries, and stays as it was.
TEST_F(RecordListOpening, AFileOfAnotherBodyIsRefusedNamingItsBody) {
  const struct {
    const char* menuItem;
    const char* fileName;
  } cases[] = {{"ListMeasurements", "a.mea"}, {"NeuAusmessungen", "a.mea"}, {"ListSelections", "a.wse"},
               {"ListMittelwerte", "a.pav"},  {"ListCmt", "a.cmt"},         {"NeuZentralmeridianpassagen", "a.cmt"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.menuItem);
    const QString name = mFiles.file(QString::fromLatin1(c.fileName));
    QFile in(name);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    // Kept to compare byte for byte afterwards: opening for new entries must not have changed the
    // refused file either.
    const QByteArray before = in.readAll();
    in.close();
    TDialogHauptfenster w;
    ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("Saturn1")));
    int dialogs = 0;
    // The first call offers Jupiter's file and the second cancels. Offering it again would bring a
    // second refusal, for which no answer is prepared.
    SetFileDialogHook([&](TFileDialogRequest& r) {
      if (dialogs++ > 0) return false;  // the chooser comes back after the refusal: cancel it
      r.mFiles = {name};
      return true;
    });
    // In place before the command starts, because the message box waits for its answer while the
    // command is still running.
    frametest::BoxAnswerer boxes;
    boxes.ThenClick(tkbOK);
    ASSERT_TRUE(w.RunMenuCommand(QString::fromLatin1(c.menuItem)));
    ASSERT_TRUE(WaitFor([&] { return boxes.done(); }));
    ASSERT_EQ(boxes.seen().size(), 1u);
    // Built from the program's own text and its name for Jupiter, so the check holds in whatever
    // language is configured. Saturn, the chosen body, would not match.
    const QString expected = FormatText(w.Config()->GetIDString(_DlgSelection06a), {w.Config()->PlanetName(_Jupiter)});
    EXPECT_TRUE(boxes.seen()[0].text.contains(expected)) << boxes.seen()[0].text.toStdString();
    EXPECT_TRUE(w.MdiArea()->subWindowList().isEmpty());
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(), before);
    in.close();
  }
}

// The frame connects the selection list to the ephemeris window.
TEST_F(RecordListOpening, TheSelectionListOpensTheEphemerisAtTheRecordsTime) {
  TDialogHauptfenster w;
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("Jupiter1")));
  // Opens the list directly, without menu or chooser; the main window made above receives it as a
  // child.
  ASSERT_TRUE(OpenRecordListWindow(TRecordChooserKind::Selections, mFiles.file("a.wse"), true, 0, false));
  auto* list = qobject_cast<TDialogViewSelections*>(OnlyChild(w));
  ASSERT_NE(list, nullptr);
  list->UpdateRecordActions(true);
  ASSERT_TRUE(list->EphemerisAction()->isEnabled());
  list->EphemerisAction()->trigger();
  // The time travels through the configuration of the body: triggering the action stores the
  // record's Julian date there for the ephemeris window.
  EXPECT_DOUBLE_EQ(w.Config()->Data(_Jupiter).mEphemConfig->mData.mJD, kJd);
  ASSERT_TRUE(WaitFor([&] { return w.MdiArea()->subWindowList().size() == 2; }));
  // By default subWindowList is in order of creation, so the last entry is the window opened after
  // the list.
  EXPECT_NE(dynamic_cast<TDialogEphemeriden*>(w.MdiArea()->subWindowList().last()->widget()), nullptr);
}

// A record editor shown modally blocks the main window: its ephemeris window
// opens above the editor, where the user can reach it, not behind it.
TEST_F(RecordListOpening, AModalEditorOpensTheEphemerisAboveItself) {
  TDialogHauptfenster w;
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("Jupiter1")));
  QDialog editor(&w);
  // Unlike exec(), open() returns at once, so the test can go on while the editor is modal.
  editor.open();
  ASSERT_TRUE(WaitFor([&] { return QApplication::activeModalWidget() == &editor; }));
  // The main window above has to exist first. An empty opener would throw when called, hence the
  // ASSERT.
  ASSERT_TRUE(TRecordEditorDialog::EphemerisOpener());
  TRecordEditorDialog::EphemerisOpener()(&editor, *w.Config(), _PlanetEarth);
  ASSERT_TRUE(WaitFor([&] { return !editor.findChildren<TDialogEphemeriden*>().isEmpty(); }));
  TDialogEphemeriden* ephemeris = editor.findChildren<TDialogEphemeriden*>().first();
  // A child of the editor by ownership, yet a top-level window of its own and not drawn inside the
  // editor.
  EXPECT_TRUE(ephemeris->isWindow());
  // It must become the active modal window itself, or the editor would block its input.
  EXPECT_TRUE(WaitFor([&] { return ephemeris->isVisible() && QApplication::activeModalWidget() == ephemeris; }));
  EXPECT_TRUE(w.MdiArea()->subWindowList().isEmpty());
  // As large as its controls want, as far as the screen has room.
  const int room = ephemeris->screen()->availableGeometry().width();
  const int wanted = ephemeris->findChild<QTabWidget*>()->sizeHint().width();
  // The two bounds meet when space is short: with 900 wanted and 800 available, the width must be
  // exactly 800. With 600 wanted, anything from 600 to 800 passes.
  EXPECT_GE(ephemeris->frameGeometry().width(), std::min(wanted, room));
  EXPECT_LE(ephemeris->frameGeometry().width(), room);
  // Closed from the top down: the ephemeris window belongs to the editor and goes first.
  ephemeris->close();
  editor.reject();
}

}  // namespace
