// F1 as a new user presses it: each window opens its own page of the
// shipped help, never the "missing topic" contents.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>

#include "../drifts/single_drift_edit_fixtures.h"
#include "../records/record_file_fixtures.h"
#include "app/ui/main_window.h"
#include "frame_test_util.h"
#include "settings/ui/help_window.h"
#include "test_util.h"
#include "views/ui/dialog_edit_measurements.h"
#include "views/ui/file_choosers.h"

namespace {

class HelpFromWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    // The shipped pages, beside the program as the build puts them.
    ASSERT_TRUE(QFile::link(QDir(QStringLiteral(TALISKOR_TEST_DATA_DIR "/../../resources/_help")).absolutePath(),
                            mProgram.path() + QStringLiteral("_help")));
    SetHelpBrowserLauncher([this](const QUrl& url) {
      mOpened << url.fileName();
      return true;
    });
    mWindow.resize(1300, 900);
    mWindow.show();
    ASSERT_TRUE(mWindow.RunMenuCommand(QStringLiteral("Jupiter1")));
  }
  void TearDown() override {
    mWindow.MdiArea()->closeAllSubWindows();
    SetHelpBrowserLauncher([](const QUrl&) { return true; });
  }
  // F1 in the active child window, where the keyboard focus is.
  QString PressF1() {
    QApplication::processEvents();
    QMdiSubWindow* sub = mWindow.MdiArea()->activeSubWindow();
    QWidget* target =
        sub && sub->widget()->focusWidget() ? sub->widget()->focusWidget() : (sub ? sub->widget() : nullptr);
    if (!target) return QString();
    const int before = int(mOpened.size());
    QTest::keyClick(target, Qt::Key_F1);
    return mOpened.size() > before ? mOpened.back() : QString();
  }

  frametest::ProgramFolder mProgram;
  frametest::PortableRun mPortable;
  TDialogHauptfenster mWindow;
  QStringList mOpened;
};

}  // namespace

TEST_F(HelpFromWindows, EachWindowOpensItsOwnPage) {
  const struct {
    const char* command;
    const char* page;
  } tools[] = {{"ImageMeasurement", "ImageMeasurementDefinition.html"},
               {"Ephemeridenrechnung", "EphemeridesEphem.html"},
               {"DeRotationOfImages", "DeRotationOfImages.html"},
               {"Selektion", "Selection.html"},
               {"DeRotationOfRGBFrames", "DeRotationOfRGBFrames.html"},
               {"DeRotationOfVideoStreams", "DeRotationOfVideoStreams.html"},
               {"DriftExtraction", "DriftExtraction.html"},
               {"DriftExtractionAverages", "DriftExtractionAverages.html"},
               {"DriftGraphics", "DriftExtractionDriftCharts.html"},
               {"PolarisationComputation", "PolarisationComputation.html"},
               {"Kartenberechnung", "MapComputation.html"},
               {"Grafik", "DriftCharts.html"},
               {"TestMea", "AdminTest.html"},
               {"ConvertCmt", "AdminConversion.html"},
               {"ListOfObserversMEA", "ListsListOfObservers.html"},
               {"SynchronizeSettingsFiles", "AdminSynchroniseSettingsFiles.html"}};
  for (const auto& t : tools) {
    ASSERT_TRUE(mWindow.RunMenuCommand(QString::fromLatin1(t.command)));
    EXPECT_EQ(PressF1(), QString::fromLatin1(t.page)) << t.command;
    mWindow.MdiArea()->closeAllSubWindows();
  }
}

TEST_F(HelpFromWindows, ListsAndTheRecordEditor) {
  const QString mea = mProgram.path() + QStringLiteral("ABC.mea");
  ASSERT_TRUE(recordfiles::WriteFixture(mea, {2455059.5, 2455060.5}));
  ASSERT_TRUE(OpenRecordListWindow(TRecordChooserKind::Measurements, mea, false, 0, true));
  EXPECT_EQ(PressF1(), QStringLiteral("ListsObjectPositions.html"));

  // The editor of a record, opened from the list with Enter.
  QString editorPage;
  frametest::OnModal<TDialogEditMeasurements> editor([&](TDialogEditMeasurements& d) {
    const int before = int(mOpened.size());
    QTest::keyClick(d.focusWidget() ? d.focusWidget() : &d, Qt::Key_F1);
    if (mOpened.size() > before) editorPage = mOpened.back();
    d.reject();
  });
  QWidget* list = mWindow.MdiArea()->activeSubWindow()->widget()->focusWidget();
  ASSERT_NE(list, nullptr);
  QTest::keyClick(list, Qt::Key_Return);
  ASSERT_TRUE(testutil::WaitFor([&] { return editor.done(); }));
  EXPECT_EQ(editorPage, QStringLiteral("ListsEditMEA.html"));
  mWindow.MdiArea()->closeAllSubWindows();

  const QString sdf = mProgram.path() + QStringLiteral("drifts.sdf");
  ASSERT_TRUE(sdedit::WriteDrifts(sdf, {sdedit::Drift(10)}));
  ASSERT_TRUE(OpenRecordListWindow(TRecordChooserKind::SingleDrifts, sdf, true, 0, true));
  EXPECT_EQ(PressF1(), QStringLiteral("ListsSingleDrifts.html"));
}

// Without a browser the help shows in a window of no owner: Program > Exit
// closes it with the program, which would otherwise keep running.
TEST_F(HelpFromWindows, ExitClosesTheProgramsOwnHelpWindow) {
  SetHelpBrowserLauncher([](const QUrl&) { return false; });
  ASSERT_TRUE(mWindow.RunMenuCommand(QStringLiteral("SystemHelp")));
  QPointer<THelpWindow> help = THelpWindow::Current();
  ASSERT_FALSE(help.isNull());
  ASSERT_TRUE(help->isVisible());
  ASSERT_TRUE(mWindow.RunMenuCommand(QStringLiteral("SystemClose")));
  EXPECT_FALSE(mWindow.isVisible());
  ASSERT_TRUE(testutil::WaitFor([&] { return help.isNull() || !help->isVisible(); }));
}

namespace {

QStringList* gMessages = nullptr;

void CatchMessage(QtMsgType, const QMessageLogContext&, const QString& text) {
  // The test's platform cannot size or raise a window: it says so for every
  // window shown, which is no part of opening the help.
  if (text.startsWith(QLatin1String("This plugin does not support propagateSizeHints()")) ||
      text.startsWith(QLatin1String("This plugin does not support raise()")))
    return;
  if (gMessages) *gMessages << text;
}

}  // namespace

// Where the desktop has nothing that opens a page, F1 shows the program's own
// help window straight away: no failed attempt leaves a complaint on the
// program's output on the way.
TEST_F(HelpFromWindows, WithoutADesktopBrowserF1OpensTheOwnWindowSilently) {
  SetHelpBrowserLauncher(DesktopHelpBrowserLauncher());
  const struct {
    const char* command;
    const char* page;
  } tools[] = {{"DriftExtraction", "DriftExtraction.html"}, {"Kartenberechnung", "MapComputation.html"}};
  for (const auto& t : tools) {
    ASSERT_TRUE(mWindow.RunMenuCommand(QString::fromLatin1(t.command)));
    QApplication::processEvents();
    QMdiSubWindow* sub = mWindow.MdiArea()->currentSubWindow();
    ASSERT_NE(sub, nullptr) << t.command;
    QWidget* target = sub->widget()->focusWidget() ? sub->widget()->focusWidget() : sub->widget();
    QStringList messages;
    gMessages = &messages;
    const QtMessageHandler previous = qInstallMessageHandler(CatchMessage);
    QTest::keyClick(target, Qt::Key_F1);
    qInstallMessageHandler(previous);
    gMessages = nullptr;
    QPointer<THelpWindow> help = THelpWindow::Current();
    ASSERT_FALSE(help.isNull()) << t.command;
    EXPECT_TRUE(testutil::WaitFor([&] { return help->isVisible(); })) << t.command;
    EXPECT_EQ(help->Browser()->source().fileName(), QString::fromLatin1(t.page));
    EXPECT_TRUE(messages.isEmpty()) << t.command << ": " << messages.join(QLatin1Char('\n')).toStdString();
    help->close();
    mWindow.MdiArea()->closeAllSubWindows();
  }
}
