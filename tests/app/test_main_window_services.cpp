/*
 * Tests what the main window offers to the rest of the program: settings, reset, the drift
 * clipboard, opening files by extension, drops, the command line, macro tools and the first start.
 * A file is usually written for one body while the window is on another; opening it posts messages
 * that switch the body and then open the tool, so the tests wait for the child window before they
 * look at it. Dialogs, file choices and message boxes are answered by helpers set up before the
 * command that needs them. Command line, file dialog hook and folder overrides are shared by the
 * process and put back at the end of a test.
 */
#include "app/ui/main_window.h"
#include "base/progress.h"
#include "admin/ui/macro_runner_window.h"
#include "admin/macro_entries.h"

#include "settings/config.h"
#include "app/maker_addresses.h"
#include "app/open_by_extension.h"
#include "base/paths.h"
#include "base/repair_references.h"
#include "base/ui/progress_runner.h"
#include "app/ui/about_box.h"
#include "base/ui/file_dialog.h"
#include "app/ui/first_start_dialog.h"
#include "app/ui/main_menu.h"
#include "app/ui/program_settings_dialog.h"
#include "base/ui/text_view.h"
#include "drifts/ui/dialog_clipboard.h"
#include "drifts/ui/drift_pick.h"
#include "drifts/ui/view_drift_data.h"
#include "drifts/ui/view_single_drifts.h"
#include "../drifts/drift_data_fixtures.h"
#include "settings/config_graphic.h"
#include "settings/config_selection.h"
#include "charts/ui/dialog_graphic.h"
#include "selection/ui/dialog_selection.h"
#include <QApplication>
#include "averages/ui/dialog_averages_tool.h"
#include "settings/config_error_computation.h"
#include "settings/config_positional_averages.h"
#include "driftextract/ui/dialog_drift_averages.h"
#include "driftextract/ui/dialog_drift_graphic.h"
#include "driftextract/ui/drift_extraction_window.h"
#include "settings/config_drift_extraction_averages.h"
#include "settings/config_drift_graphic.h"
#include "settings/config_drift_extraction.h"
#include <QLineEdit>
#include "frame_test_util.h"
#include "imaging/ui/imaging_ui_services.h"
#include "test_util.h"
#include "platform/app_messages.h"
#include "records/drift_clipboard.h"
#include "records/measurement_files.h"
#include "records/measurement_record.h"
#include "records/single_drift_file.h"
#include "views/ui/view_measurements.h"
#include "viewer/ui/image_view.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QUrlQuery>

#include <functional>

namespace {

using frametest::BoxAnswerer;
using frametest::PortableRun;
using frametest::ProgramFolder;

using testutil::WaitFor;

// Acts on a modal dialog of type T once it is open. It has to exist before the command is run,
// because the command returns only after the dialog has closed.
template <class T>
using ModalAnswer = frametest::OnModal<T>;

// Receives the addresses the program asks the desktop to open.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  // Qt calls the handler by its slot name, so open has to remain a slot with exactly this name.
  UrlCatcher() {
    QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), this, "open");
  }
  // The handlers are registered for the whole process and would otherwise point to an object that
  // is gone.
  ~UrlCatcher() override {
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
  }
  QList<QUrl> urls;
 public slots:
  void open(const QUrl& url) { urls << url; }
};

// Gives each test its own program folder and portable mode. Both exist before the test body starts
// and outlive its local windows, which still store their state when they are destroyed.
class MainWindowServices : public ::testing::Test {
 protected:
  ProgramFolder mProgram;
  PortableRun mPortable;
};

// Loads a settings file that differs in body, language and one option. The option is taken over,
// while body and language stay as the user has them.
TEST_F(MainWindowServices, SettingsCommandKeepsLanguageAndBodyAndTakesTheRest) {
  mProgram.AddLanguageAsEnglishCopy(_GERMAN);
  TDialogHauptfenster w;
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("Jupiter1")));
  // A separate configuration object that serves only to write the file.
  TClassConfig other(false, false);
  other.mGlobalData.mApplicationPlanet = _Saturn;
  other.mGlobalData.mSprache = _GERMAN;
  other.mGlobalData.mSkipOverwriteQuestions = true;
  ASSERT_TRUE(other.SaveData(mProgram.path() + "other.tks"));
  // The hook stands in for the file dialog and hands back the prepared file.
  SetFileDialogHook([&](TFileDialogRequest& r) {
    r.mFiles = {mProgram.path() + "other.tks"};
    return true;
  });
  ModalAnswer<TDialogProgrammeinstellungen> answer([](TDialogProgrammeinstellungen& d) {
    d.LoadSettingsClick();
    d.OkClick();
  });
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("SystemSettings")));
  // The hook refers to locals of this test, so it must be gone before they are.
  SetFileDialogHook(nullptr);
  EXPECT_TRUE(answer.done());
  EXPECT_EQ(w.Config()->mGlobalData.mApplicationPlanet, _Jupiter);
  EXPECT_EQ(w.Config()->mGlobalData.mSprache, _ENGLISH);
  EXPECT_TRUE(w.Config()->mGlobalData.mSkipOverwriteQuestions);
}

// The question is answered with No first, which must change nothing, and then with Yes, which
// clears the option but keeps the body.
TEST_F(MainWindowServices, ProgramResetAsksAndRestoresTheModelDataFile) {
  TDialogHauptfenster w;
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("Mars1")));
  w.Config()->mGlobalData.mSkipOverwriteQuestions = true;
  BoxAnswerer boxes;
  boxes.ThenClick(tkbNo);
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("ProgramReset")));
  EXPECT_TRUE(w.Config()->mGlobalData.mSkipOverwriteQuestions);
  // No is the button with the focus, so pressing Enter by accident does not reset anything. The
  // ampersand marking the shortcut letter is removed before comparing.
  EXPECT_EQ(QString(boxes.seen().at(0).focusedButton).remove('&'), QStringLiteral("No"));

  boxes.ThenClick(tkbYes);
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("ProgramReset")));
  EXPECT_FALSE(w.Config()->mGlobalData.mSkipOverwriteQuestions);
  EXPECT_EQ(w.Config()->mGlobalData.mApplicationPlanet, _Mars);
}

// Follows the clipboard file through three starts: saved with one drift, emptied by a confirmed
// reset, and unreadable.
TEST_F(MainWindowServices, DriftClipboardIsSavedAtCloseAndEmptiedByTheReset) {
  QString file;
  {
    TDialogHauptfenster w;
    TClassClipboard* clipboard = TClassClipboard::Global();
    ASSERT_NE(clipboard, nullptr);
    // The name is fetched now because the clipboard no longer exists when the file is checked.
    file = clipboard->GetGlobalFileName();
    ASSERT_TRUE(clipboard->AddDrift(TClassClipboardDriftData(_Mars)));
    BoxAnswerer boxes;
    boxes.ThenClick(tkbNo);
    // Answering No must leave the drift alone, not only the settings.
    ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("ProgramReset")));
    EXPECT_EQ(clipboard->Drifts(_Mars).size(), 1u);
    w.close();
  }
  EXPECT_EQ(TClassClipboard::Global(), nullptr);
  // An empty clipboard takes 52 bytes, as the check after the reset shows, and the one drift adds
  // 286.
  EXPECT_EQ(QFileInfo(file).size(), 52 + 286);
  {
    TDialogHauptfenster w;
    ASSERT_EQ(TClassClipboard::Global()->Drifts(_Mars).size(), 1u);
    BoxAnswerer boxes;
    boxes.ThenClick(tkbYes);
    ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("ProgramReset")));
    EXPECT_TRUE(TClassClipboard::Global()->Drifts(_Mars).empty());
    w.close();
  }
  EXPECT_EQ(QFileInfo(file).size(), 52);
  // A file this version cannot read is set aside, and the user is told where.
  QFile damaged(file);
  // Truncating matters: without it the rest of the old 52 bytes would follow the new text.
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
  damaged.write("not a clipboard");
  damaged.close();
  BoxAnswerer boxes;
  boxes.ThenClick(tkbOK);
  TDialogHauptfenster w;
  ASSERT_EQ(boxes.seen().size(), 1u);
  // The second name is asked from the new clipboard object, which moved the file during
  // construction.
  const QString aside = TClassClipboard::Global()->GetSetAsideFileName();
  EXPECT_TRUE(boxes.seen()[0].text.contains(QDir::toNativeSeparators(aside)));
  QFile kept(aside);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  // The content is kept byte for byte, so nothing is lost by setting the file aside.
  EXPECT_EQ(kept.readAll(), QByteArray("not a clipboard"));
}

// Edits the clipboard through its dialog, then uses the same dialog as a picker for another tool,
// and finally checks that the edit survives a restart.
TEST_F(MainWindowServices, DriftClipboardCommandEditsTheClipboardAndToolsPickFromIt) {
  // The drifts differ in l0 alone, which makes that value the mark by which they are recognised
  // later.
  const auto drift = [](double l0) {
    TClassClipboardDriftData d(_Jupiter);
    d.setLongDrift("D", "S3", 2455000.5, 2454990.5, 2455010.5, l0, 0.25, 2, 0, 0, "", 3);
    return d;
  };
  {
    TDialogHauptfenster w;
    ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("Jupiter1")));
    TClassClipboard* clipboard = TClassClipboard::Global();
    clipboard->ResetData();
    clipboard->AddDrift(drift(1));
    clipboard->AddDrift(drift(2));
    ModalAnswer<TDialogClipboard> edit([](TDialogClipboard& d) {
      // Row 0 is the drift with l0 = 1, so the one with 2 remains for the picker and for the next
      // start.
      d.ListDriftValues()->item(0)->setSelected(true);
      d.ButtonDeleteDriftClick();
      d.ButtonCloseClick();
    });
    ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("ProgramClipboard")));
    EXPECT_TRUE(edit.done());
    ASSERT_EQ(clipboard->Drifts(_Jupiter).size(), 1u);

    ModalAnswer<TDialogClipboard> pick([](TDialogClipboard& d) {
      d.ListDriftValues()->setCurrentRow(0);
      d.ButtonApplyWithoutTimeLimitsClick();
    });
    const TDriftPick picked = PickDriftFromClipboard(&w, {_OnlyLongitudes, false});
    ASSERT_NE(picked.drift, nullptr);
    EXPECT_EQ(picked.drift->mData.mL0, 2);
    w.close();
  }
  // No window exists at this point, so the picker returns an empty pick without asking anything.
  EXPECT_EQ(PickDriftFromClipboard(nullptr, {_Both, false}).drift, nullptr) << "the picker goes with the frame";
  TDialogHauptfenster w;
  ASSERT_EQ(TClassClipboard::Global()->Drifts(_Jupiter).size(), 1u);
  EXPECT_EQ(TClassClipboard::Global()->Drifts(_Jupiter)[0]->mData.mL0, 2);
}

// The first line of the model data carries a version number. The shipped file replaces the one in
// use when its number is higher, as 9 against 1, or when there is none; 5 against 5 keeps the one
// in use.
TEST_F(MainWindowServices, ResetReplacesTheModelDataOnlyWithANewerShippedOne) {
  testutil::TempFolder appData;
  OverrideSpecialFolder(TSpecialFolder::AppData, appData.path());
  {
    // The fixture has switched portable mode on; a command line without that switch turns it off,
    // so data folder and program folder are two places.
    platform::SetCommandLine(QStringList{QStringLiteral("taliskor")});
    TDialogHauptfenster w;
    ASSERT_FALSE(IsPortableMode());
    // Writes a file in one go; it is closed when the lambda returns, before the program reads it.
    auto put = [](const QString& name, const QByteArray& bytes) {
      QFile f(name);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(bytes);
    };
    const struct {
      const char* name;
      QByteArray shipped;
      QByteArray current;  // empty: no file in the data folder
      QByteArray after;
    } cases[] = {
        {"newer in use stays", "# 1\n", "# 9\n", "# 9\n"},
        {"same version stays", "# 5\nshipped\n", "# 5\nin use\n", "# 5\nin use\n"},
        {"older in use is replaced", "# 9\n", "# 1\n", "# 9\n"},
        {"missing is copied", "# 3\n", "", "# 3\n"},
    };
    // One window serves all cases, so both files are set up again for each of them.
    for (const auto& c : cases) {
      const QString current = GetDefaultDataPath() + "Orbel.dat";
      put(mProgram.path() + "Orbel.dat", c.shipped);
      // Removed first because an empty current text means that no file exists, not an empty file.
      QFile::remove(current);
      if (!c.current.isEmpty()) put(current, c.current);
      BoxAnswerer boxes;
      boxes.ThenClick(tkbYes);
      ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("ProgramReset"))) << c.name;
      QFile result(current);
      ASSERT_TRUE(result.open(QIODevice::ReadOnly)) << c.name;
      EXPECT_EQ(result.readAll(), c.after) << c.name;
    }
  }
  // Put back after the window has gone, with portable mode on again as the fixture had it.
  platform::SetCommandLine(QStringList{QStringLiteral("taliskor"), QStringLiteral("/portable")});
  OverrideSpecialFolder(TSpecialFolder::AppData, QString());
}

// The two help items are hidden as long as their addresses are empty, and what they open is built
// from these addresses.
TEST_F(MainWindowServices, HelpItemsNeedTheirAddressesAndOpenThem) {
  TDialogHauptfenster w;
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("Jupiter1")));
  EXPECT_FALSE(w.MainMenu()->Item(QStringLiteral("Homepage"))->isVisible());
  EXPECT_FALSE(w.MainMenu()->Item(QStringLiteral("eMail"))->isVisible());
  TClassConfigMakerAddresses& a = MakerAddresses();
  a.mMakerWebPage_WIDE = QStringLiteral("https://example.org/obs");
  a.mMakerMail_WIDE = QStringLiteral("observers@example.org");
  // Setting the addresses does not touch the menu by itself; this call brings the items up to
  // date.
  w.UpdatePlanetDependentItems();
  EXPECT_TRUE(w.MainMenu()->Item(QStringLiteral("Homepage"))->isVisible());
  EXPECT_TRUE(w.MainMenu()->Item(QStringLiteral("eMail"))->isVisible());
  // Has to be in place before the commands run, or the desktop would really be asked to open the
  // addresses.
  UrlCatcher catcher;
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("Homepage")));
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("eMail")));
  // The addresses are shared by the whole program, so they are emptied before the size check below
  // can end the test early.
  a.mMakerWebPage_WIDE.clear();
  a.mMakerMail_WIDE.clear();
  ASSERT_EQ(catcher.urls.size(), 2);
  // The program adds the name of its download page to the configured address.
  EXPECT_EQ(catcher.urls[0].toString(), QStringLiteral("https://example.org/obs/taliskor_download.htm"));
  EXPECT_EQ(catcher.urls[1].scheme(), QStringLiteral("mailto"));
  EXPECT_EQ(catcher.urls[1].path(), QStringLiteral("observers@example.org"));
  // The subject names the program and its version, in the same form as the caption of the main
  // window.
  EXPECT_EQ(QUrlQuery(catcher.urls[1]).queryItemValue("subject"),
            QStringLiteral("Taliskor ") + TClassConfig::GetApplicationVersionString());
}

TEST_F(MainWindowServices, VersionOpensTheAboutBox) {
  TDialogHauptfenster w;
  // The about box is modal and would block the command, so its own close button is clicked from
  // here.
  ModalAnswer<TDialogInfo> answer([](TDialogInfo& d) { d.CloseButton()->click(); });
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("Version")));
  EXPECT_TRUE(answer.done());
}

// Posts two messages to the window. The second carries no file name: it opens the file stored for
// the current body, so the first must have switched to Saturn by then.
TEST_F(MainWindowServices, MessagesSwitchTheBodyAndOpenTheStoredFile) {
  TDialogHauptfenster w;
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("Jupiter1")));
  QFile text(w.Config()->GetDataPath(_Saturn) + "log.txt");
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("protocol\n");
  text.close();
  w.Config()->Data(_Saturn).mTextViewFileNameRelativ_WIDE = QStringLiteral("log.txt");
  // Qt delivers posted events of equal priority in the order of posting, which the second message
  // relies on.
  QCoreApplication::postEvent(&w, new TAppMessageEvent(appmsg::kSwitchPlanet, _Saturn));
  QCoreApplication::postEvent(&w, new TAppMessageEvent(appmsg::kOpenTextViewer));
  ASSERT_TRUE(WaitFor([&] { return !w.MdiArea()->subWindowList().isEmpty(); }));
  EXPECT_EQ(w.Config()->mGlobalData.mApplicationPlanet, _Saturn);
  ASSERT_EQ(w.MdiArea()->subWindowList().size(), 1);
  auto* view = qobject_cast<TDialogTextView*>(w.MdiArea()->subWindowList().first()->widget());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->Text(), QStringLiteral("protocol\n"));
  // The viewer shows the stored file for reading only.
  EXPECT_TRUE(view->IsReadOnly());
}

// Opens a chart settings file and a single-drift file that belong to Saturn, and then the drift
// list once more from the menu.
TEST_F(MainWindowServices, SettingsFileOfAnotherBodySwitchesTheBodyThenOpensItsTool) {
  TDialogHauptfenster w;
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("Jupiter1")));
  // The body is part of the saved settings, which is how the program learns where the file
  // belongs.
  TClassConfigGraphic saturn(_Saturn);
  const QString name = mProgram.path() + "chart.grs";
  ASSERT_TRUE(saturn.SaveData(name));
  // Nothing is queued, as no box is expected; the list of seen boxes is checked to be empty.
  BoxAnswerer boxes;
  // True means the file was accepted. The body is still Jupiter on the next line, because the
  // switch waits in the event queue.
  EXPECT_TRUE(w.OpenFileByExtension(name));
  EXPECT_EQ(w.Config()->mGlobalData.mApplicationPlanet, _Jupiter);  // switched by the message
  // Searches all children by type instead of taking the first one, and gives null while the window
  // has not opened.
  const auto chartWindow = [&]() -> TDialogGraphic* {
    for (QMdiSubWindow* sub : w.MdiArea()->subWindowList()) {
      if (auto* chart = qobject_cast<TDialogGraphic*>(sub->widget())) return chart;
    }
    return nullptr;
  };
  ASSERT_TRUE(WaitFor([&] { return chartWindow() != nullptr; }));
  EXPECT_EQ(w.Config()->mGlobalData.mApplicationPlanet, _Saturn);
  EXPECT_TRUE(boxes.seen().empty());
  // The chart window works on its own copy of the settings, which must name the same file as the
  // program's.
  EXPECT_EQ(chartWindow()->Config().Data(_Saturn).mGraphicSettingsFileNameRelativ_WIDE,
            w.Config()->Data(_Saturn).mGraphicSettingsFileNameRelativ_WIDE);
  w.MdiArea()->closeAllSubWindows();

  // A single-drift file is read for its body, which the program switches to;
  // its list opens read-only at record 0.
  const QString drifts = mProgram.path() + "x.sdf";
  {
    // The block ends the file object before the program opens the file.
    TClassSingleDriftFile file(_Saturn, drifts, false, true);
    TClassClipboardDriftData drift(_Saturn);
    // Two records, so that the first and the last can be told apart: index 0 when opened by name,
    // index 1 from the menu.
    ASSERT_TRUE(file.OpenSingleDriftFileForWrite());
    ASSERT_TRUE(file.AppendSingleDriftRecord(drift));
    ASSERT_TRUE(file.AppendSingleDriftRecord(drift));
  }
  const auto driftList = [&]() -> TDialogViewSingleDrifts* {
    for (QMdiSubWindow* sub : w.MdiArea()->subWindowList())
      if (auto* v = qobject_cast<TDialogViewSingleDrifts*>(sub->widget())) return v;
    return nullptr;
  };
  EXPECT_TRUE(w.OpenFileByExtension(drifts));
  ASSERT_TRUE(WaitFor([&] { return driftList() != nullptr; }));
  EXPECT_EQ(w.Config()->mGlobalData.mApplicationPlanet, _Saturn);
  EXPECT_EQ(driftList()->RecordCount(), 2);
  EXPECT_EQ(driftList()->MarkedIndex(), 0);
  // A list opened for reading must not offer to delete records.
  EXPECT_FALSE(driftList()->IsCommandEnabled(TListCommand::kDeleteRecords));
  EXPECT_TRUE(boxes.seen().empty());
  w.MdiArea()->closeAllSubWindows();
  // The old list has to be gone first, or the next wait would find it and not the new one.
  ASSERT_TRUE(WaitFor([&] { return driftList() == nullptr; }));

  // From the menu, with the single-drift preview: the last record is marked.
  bool preview = false;
  SetFileDialogHook([&](TFileDialogRequest& r) {
    // The request carries its preview as something to show beside the files; here it matters only
    // whether it was given.
    preview = bool(r.mShowDialog);
    r.mFiles = QStringList{drifts};
    return true;
  });
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("ListSingleDrifts")));
  SetFileDialogHook({});
  EXPECT_TRUE(preview);
  ASSERT_TRUE(WaitFor([&] { return driftList() != nullptr; }));
  // With two records the last one has index 1.
  EXPECT_EQ(driftList()->MarkedIndex(), 1);
  w.MdiArea()->closeAllSubWindows();
  // An unreadable one opens nothing.
  EXPECT_FALSE(w.OpenFileByExtension(mProgram.path() + "missing.sdf"));
}

TEST_F(MainWindowServices, ChartMenuOpensTheChartWindowOfTheBody) {
  TDialogHauptfenster w;
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("Mars1")));
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("Grafik")));
  ASSERT_TRUE(WaitFor([&] { return !w.MdiArea()->subWindowList().isEmpty(); }));
  auto* chart = qobject_cast<TDialogGraphic*>(w.MdiArea()->subWindowList().first()->widget());
  ASSERT_NE(chart, nullptr);
  EXPECT_TRUE(chart->windowTitle().contains(w.Config()->PlanetName(_Mars).trimmed()));
  // Closing hands the window's settings back to the program.
  chart->EditGrafikWidth->setText(QStringLiteral("512"));
  // Becomes null when the window is deleted, which is the sign that closing has finished and the
  // settings can be compared.
  QPointer<TDialogGraphic> gone(chart);
  w.MdiArea()->closeAllSubWindows();
  ASSERT_TRUE(WaitFor([&] { return gone.isNull(); }));
  // The number typed into the width field has reached the program's own configuration of this
  // body.
  EXPECT_EQ(w.Config()->Data(_Mars).mGraphicConfig->mData.mWidth, 512);
}

// Writes a measurement file for Saturn while the program is on Jupiter, and expects the list to
// open with the body switched.
TEST_F(MainWindowServices, MeasurementFileOpensItsListOnItsBody) {
  TDialogHauptfenster w;
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("Jupiter1")));
  const QString name = mProgram.path() + "saturn.mea";
  {
    TClassObjectFileMEA file(_Saturn, name, false, true, false);
    // The file is created with one record and closed explicitly, so the program finds it complete.
    ASSERT_TRUE(file.OpenObjectFile());
    TClassObjectPositionMeasurement r(_Saturn, _PlanetEarth);
    r.SetJulianDate(2460000.5);
    ASSERT_TRUE(file.AppendObject(r));
    ASSERT_TRUE(file.CloseObjectFile());
  }
  EXPECT_TRUE(w.OpenFileByExtension(name));
  ASSERT_TRUE(WaitFor([&] { return !w.MdiArea()->subWindowList().isEmpty(); }));
  EXPECT_EQ(w.Config()->mGlobalData.mApplicationPlanet, _Saturn);
  EXPECT_NE(qobject_cast<TDialogViewMeasurements*>(w.MdiArea()->subWindowList().first()->widget()), nullptr);
}

// Two kinds of drift files share one list window. They are opened through the menu's dialog and by
// extension, together with a file that is neither.
TEST_F(MainWindowServices, DriftDataFilesOpenTheirListsFromTheMenuAndByExtension) {
  TDialogHauptfenster w;
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("Jupiter1")));
  const QString data = mProgram.path() + "b.ddf";
  const QString averages = mProgram.path() + "a.daf";
  const QString junk = mProgram.path() + "junk.ddf";
  // The files get 2 and 3 records, so the count tells which file a list shows.
  driftdata::Write(data, _Jupiter, _GlobalDrift, 2);
  driftdata::Write(averages, _Jupiter, _MinMaxDriftAverages, 3);
  QFile j(junk);
  ASSERT_TRUE(j.open(QIODevice::WriteOnly));
  // Has the right extension but no valid content, so the refusal must come from reading it.
  j.write(QByteArray(200, 'x'));
  j.close();
  auto lists = [&w] {
    std::vector<TDialogViewDriftData*> found;
    for (QMdiSubWindow* sub : w.MdiArea()->subWindowList())
      if (auto* v = qobject_cast<TDialogViewDriftData*>(sub->widget())) found.push_back(v);
    return found;
  };
  // The menu's dialog (with its preview) may hand over several files: each
  // opens, a file of neither kind is refused with its name.
  bool preview = false;
  SetFileDialogHook([&](TFileDialogRequest& r) {
    preview = bool(r.mShowDialog);
    // The unusable file comes first, which shows that refusing it does not stop the one after it.
    r.mFiles = QStringList{junk, data};
    return true;
  });
  BoxAnswerer boxes;
  boxes.ThenClick(tkbOK);
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("ListDriftData")));
  SetFileDialogHook({});
  EXPECT_TRUE(preview);
  // Waits for both outcomes together, the opened list and the refusal, without relying on which
  // comes first.
  ASSERT_TRUE(WaitFor([&] { return lists().size() == 1u && boxes.seen().size() == 1u; }));
  EXPECT_TRUE(boxes.seen()[0].text.contains(QStringLiteral("junk.ddf")));
  EXPECT_EQ(lists()[0]->RecordCount(), 2);
  // An averages file named on the command line or dropped.
  EXPECT_TRUE(w.OpenFileByExtension(averages));
  ASSERT_TRUE(WaitFor([&] { return lists().size() == 2u; }));
  const auto open = lists();
  // The order of the children is not relied on, so any of the two lists may be the averages file.
  EXPECT_TRUE(std::any_of(open.begin(), open.end(), [](TDialogViewDriftData* v) {
    return v->File().IsDriftAveragesFile() && v->RecordCount() == 3;
  }));
}

// A selection settings file opens the selection window with the values of the file, and the menu
// command adds a second window beside it.
TEST_F(MainWindowServices, SelectionSettingsFileOpensTheSelectionWindowOnIt) {
  TDialogHauptfenster w;
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("Jupiter1")));
  TClassConfigSelection settings(_Jupiter);
  // File names are kept in the settings in a stored form; the check on the window's field converts
  // it back with RelativeToAbsolutePath.
  settings.mSelectionsFileRelativ_WIDE = ToStoredPath(mProgram.path() + "result.wse");
  const QString name = mProgram.path() + "run.ses";
  ASSERT_TRUE(settings.SaveData(name));
  EXPECT_TRUE(w.OpenFileByExtension(name));
  ASSERT_TRUE(WaitFor([&] { return !w.MdiArea()->subWindowList().isEmpty(); }));
  auto* window = qobject_cast<TDialogSelection*>(w.MdiArea()->subWindowList().first()->widget());
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("run")));
  EXPECT_EQ(window->mEditSelFileName->text(), RelativeToAbsolutePath(settings.mSelectionsFileRelativ_WIDE));
  // The menu opens another one.
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("Selektion")));
  EXPECT_EQ(w.MdiArea()->subWindowList().size(), 2);
}

// Positional averages and longitude shifts use the same window class, so the tool must be told
// apart by its kind and not by its type.
TEST_F(MainWindowServices, AveragesSettingsFilesOpenTheirWindows) {
  TDialogHauptfenster w;
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("Jupiter1")));
  TClassConfigPositionalAverages averages(_Jupiter);
  averages.mPositionalAveragesFileRelativ_WIDE = ToStoredPath(mProgram.path() + "result.pav");
  const QString avs = mProgram.path() + "run.avs";
  ASSERT_TRUE(averages.SaveData(avs));
  TClassConfigErrorComputation shifts(_Jupiter);
  shifts.mErrorComputationFileRelativ_WIDE = ToStoredPath(mProgram.path() + "result.wed");
  const QString ecs = mProgram.path() + "shifts.ecs";
  ASSERT_TRUE(shifts.SaveData(ecs));
  const struct {
    QString file;
    TAveragesTool tool;
    QString output;
  } cases[] = {{avs, TAveragesTool::kPositionalAverages, mProgram.path() + "result.pav"},
               {ecs, TAveragesTool::kLongitudeShifts, mProgram.path() + "result.wed"}};
  for (const auto& c : cases) {
    // The windows of earlier cases stay open, so each step compares with the number before it.
    const int before = int(w.MdiArea()->subWindowList().size());
    EXPECT_TRUE(w.OpenFileByExtension(c.file));
    ASSERT_TRUE(WaitFor([&] { return int(w.MdiArea()->subWindowList().size()) == before + 1; }));
    // The newest child is the last in the list.
    auto* window = qobject_cast<TDialogAveragesTool*>(w.MdiArea()->subWindowList().last()->widget());
    ASSERT_NE(window, nullptr) << c.file.toStdString();
    EXPECT_EQ(window->Tool(), c.tool);
    EXPECT_TRUE(window->windowTitle().contains(QFileInfo(c.file).completeBaseName()));
    EXPECT_EQ(window->mEditOutputFileName->text(), c.output);
  }
  for (const char* item : {"Mittelwertsrechnung", "Fehlerrechnung"}) {
    const int before = int(w.MdiArea()->subWindowList().size());
    ASSERT_TRUE(w.RunMenuCommand(QLatin1String(item)));
    // The menu opens its window directly, so the count is right without waiting, unlike opening by
    // file name.
    EXPECT_EQ(int(w.MdiArea()->subWindowList().size()), before + 1) << item;
  }
  // The macro tools of both kinds must refuse a file that does not exist and name it in their
  // answer.
  for (int entry : {_MacroPositionalAverages, _MacroErrorComputation}) {
    const auto& run = TDialogExecuteMacroNew::Tools().mRun[entry];
    ASSERT_TRUE(bool(run));
    const QString missing = mProgram.path() + "missing.avs";
    TProgress stop;
    const TMacroToolResult refused = run(missing, false, stop);
    EXPECT_FALSE(refused.mSucceeded);
    EXPECT_TRUE(refused.mText.contains(missing)) << refused.mText.toStdString();
  }
}

// A macro's selection entries run through the selection window in macro
// mode: its outcome text reaches the runner, nothing is shown; the tools go
// with the main window.
TEST_F(MainWindowServices, MacroSelectionEntriesRunInTheSelectionWindow) {
  {
    TDialogHauptfenster w;
    ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("Jupiter1")));
    // The tools are registered for the whole program while the main window exists, which the check
    // after the block confirms.
    const auto& run = TDialogExecuteMacroNew::Tools().mRun[_MacroSelection];
    ASSERT_TRUE(bool(run));
    TClassConfigSelection saturn(_Saturn);
    const QString other = mProgram.path() + "saturn.ses";
    ASSERT_TRUE(saturn.SaveData(other));
    TProgress stop;
    const TMacroToolResult refused = run(other, false, stop);
    // The settings are readable but belong to Saturn while the program is on Jupiter, so they are
    // refused and the text names the file.
    EXPECT_FALSE(refused.mSucceeded);
    EXPECT_TRUE(refused.mText.contains(other)) << refused.mText.toStdString();
    EXPECT_TRUE(w.MdiArea()->subWindowList().isEmpty());
  }
  // An empty entry shows that the tool was taken back, so a macro cannot call into a window that
  // has been destroyed.
  EXPECT_FALSE(bool(TDialogExecuteMacroNew::Tools().mRun[_MacroSelection]));
}

// A macro's chart entries draw through the chart window in macro mode; the
// adapter deletes the window, and settings of another body are refused.
// Every kind of macro entry runs a real tool once the program is up; a
// settings file that is missing is refused with a text naming it.
TEST_F(MainWindowServices, EveryMacroEntryKindHasItsTool) {
  TDialogHauptfenster w;
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("Jupiter1")));
  const TMacroTools& tools = TDialogExecuteMacroNew::Tools();
  EXPECT_TRUE(bool(tools.mChart));  // the position charts, stepped
  // Each row pairs a kind of macro entry with a file name carrying the extension it works on.
  const struct {
    int entry;
    const char* file;
  } cases[] = {{_MacroSelection, "a.ses"},
               {_MacroPositionalAverages, "a.avs"},
               {_MacroErrorComputation, "a.ecs"},
               {_MacroDriftExtraction, "a.des"},
               {_MacroMapComputation, "a.mcs"},
               {_MacroDeRotationOfRGBFrames, "a.ics"},
               {_MacroDeRotationOfVideoStreams, "a.drs"},
               {_MacroDeRotationOfImages, "a.icm"},
               {_MacroDriftExtractionAverages, "a.das"}};
  for (const auto& c : cases) {
    const auto& run = tools.mRun[size_t(c.entry)];
    ASSERT_TRUE(bool(run)) << c.file;
    // The full name is built for a file that was never written, so every tool has to stop at
    // loading.
    const QString missing = mProgram.path() + QStringLiteral("missing_") + QLatin1String(c.file);
    TProgress stop;
    const TMacroToolResult refused = run(missing, false, stop);
    EXPECT_FALSE(refused.mSucceeded) << c.file;
    EXPECT_TRUE(refused.mText.contains(missing)) << c.file << ": " << refused.mText.toStdString();
  }
  // None of the refused runs may leave a window behind.
  EXPECT_TRUE(w.MdiArea()->subWindowList().isEmpty());
}

TEST_F(MainWindowServices, MacroChartEntriesRunInTheChartWindow) {
  {
    TDialogHauptfenster w;
    ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("Jupiter1")));
    const auto& run = TDialogExecuteMacroNew::Tools().mChart;
    ASSERT_TRUE(bool(run));
    TClassConfigGraphic saturn(_Saturn);
    const QString other = mProgram.path() + "saturn.grs";
    TProgress stop;
    // The chart tool takes the settings as an object. The name is passed only to be quoted in the
    // refusal; no file is written under it.
    const TMacroToolResult refused = run(saturn, other, false, false, stop);
    EXPECT_FALSE(refused.mSucceeded);
    EXPECT_TRUE(refused.mText.contains(other)) << refused.mText.toStdString();
    EXPECT_TRUE(w.MdiArea()->subWindowList().isEmpty());
    // The chart window might have been created outside the MDI area, so the top-level windows are
    // searched too.
    for (QWidget* top : QApplication::topLevelWidgets()) EXPECT_EQ(qobject_cast<TDialogGraphic*>(top), nullptr);
  }
  EXPECT_FALSE(bool(TDialogExecuteMacroNew::Tools().mChart));
}

// A .des file opens the drift-extraction window on its settings; the menu
// item opens another; macros run .des files through the window, which
// refuses settings of another body with the loader's message.
TEST_F(MainWindowServices, DriftExtractionSettingsOpenTheWindowAndRunInMacros) {
  TDialogHauptfenster w;
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("Jupiter1")));
  TClassConfigDriftExtraction settings(_Jupiter);
  settings.mResultFileNameRelativ_WIDE = ToStoredPath(mProgram.path() + "result.ddf");
  const QString name = mProgram.path() + "run.des";
  ASSERT_TRUE(settings.SaveData(name));
  EXPECT_TRUE(w.OpenFileByExtension(name));
  ASSERT_TRUE(WaitFor([&] { return !w.MdiArea()->subWindowList().isEmpty(); }));
  auto* window = qobject_cast<TDialogDriftExtraction*>(w.MdiArea()->subWindowList().first()->widget());
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("run")));
  // Both paths are cleaned first, so a different spelling of the same path does not count as a
  // difference.
  EXPECT_EQ(QDir::cleanPath(window->mEditOutputFile->text()), QDir::cleanPath(mProgram.path() + "result.ddf"));
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("DriftExtraction")));
  EXPECT_EQ(w.MdiArea()->subWindowList().size(), 2);

  const auto& run = TDialogExecuteMacroNew::Tools().mRun[_MacroDriftExtraction];
  ASSERT_TRUE(bool(run));
  // Same extension and valid content, but for another body than the current one.
  TClassConfigDriftExtraction saturn(_Saturn);
  const QString other = mProgram.path() + "saturn.des";
  ASSERT_TRUE(saturn.SaveData(other));
  TProgress stop;
  const TMacroToolResult refused = run(other, false, stop);
  EXPECT_FALSE(refused.mSucceeded);
  EXPECT_TRUE(refused.mText.contains(other)) << refused.mText.toStdString();
  // Still the two windows opened above; the macro run has added none.
  EXPECT_EQ(w.MdiArea()->subWindowList().size(), 2);
}

// The child asks for at least 1500 pixels in a window of 600. Its frame must still lie completely
// inside the visible area, so the area's size wins over the child's minimum.
TEST_F(MainWindowServices, ChildWiderThanTheAreaOpensInsideIt) {
  TDialogHauptfenster w;
  w.resize(600, 400);
  w.show();
  auto* wide = new QWidget;
  wide->setMinimumSize(1500, 200);
  // Called without naming the main window: the call finds the program's frame by itself, as other
  // parts of the program do.
  imaging_ui::ShowAsChildWindow(wide);
  ASSERT_FALSE(w.MdiArea()->subWindowList().isEmpty());
  const QRect frame = w.MdiArea()->subWindowList().last()->geometry();
  EXPECT_TRUE(w.MdiArea()->viewport()->rect().contains(frame)) << frame.x() << "," << frame.width();
}

// Saves a small picture and expects the viewer to hold it under its full name and with its size of
// 64 by 48.
TEST_F(MainWindowServices, PictureFileOpensInTheImageViewer) {
  TDialogHauptfenster w;
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("Jupiter1")));
  QImage picture(64, 48, QImage::Format_RGB32);
  picture.fill(Qt::darkCyan);
  const QString name = mProgram.path() + "jupiter.png";
  ASSERT_TRUE(picture.save(name));
  EXPECT_TRUE(w.OpenFileByExtension(name));
  ASSERT_TRUE(WaitFor([&] { return !w.MdiArea()->subWindowList().isEmpty(); }));
  auto* view = qobject_cast<TDialogImageView*>(w.MdiArea()->subWindowList().first()->widget());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->FileName(), name);
  EXPECT_EQ(view->Picture().Size(), QSize(64, 48));
  EXPECT_TRUE(w.MainMenu()->Item(QStringLiteral("ImageViewer"))->isEnabled());
}

// Two files dropped together are ignored, one alone is opened.
TEST_F(MainWindowServices, OnlyASingleDroppedFileOpens) {
  TDialogHauptfenster w;
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("Jupiter1")));
  QFile text(mProgram.path() + "a.txt");
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("dropped\n");
  text.close();
  auto drop = [&](const QList<QUrl>& urls) {
    QMimeData mime;
    mime.setUrls(urls);
    // A drop reaches the window that accepted the drag's entry.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &enter);
    // Entering is accepted even with two files, so the refusal is made at the drop itself.
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent event(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &event);
  };
  // A drop is decided at once: an accepted file has its name stored before the
  // window opens, so a refused drop shows without waiting.
  const QString& stored = w.Config()->Data(_Jupiter).mTextViewFileNameRelativ_WIDE;
  drop({QUrl::fromLocalFile(mProgram.path() + "a.txt"), QUrl::fromLocalFile(mProgram.path() + "a.txt")});
  EXPECT_TRUE(stored.isEmpty());
  drop({QUrl::fromLocalFile(mProgram.path() + "a.txt")});
  EXPECT_FALSE(stored.isEmpty());
  ASSERT_TRUE(WaitFor([&] { return !w.MdiArea()->subWindowList().isEmpty(); }));
  EXPECT_EQ(w.MdiArea()->subWindowList().size(), 1);
}

// A file named on the command line that does not open is reported, once, with
// the reason; switches, body names and options are not files.
TEST_F(MainWindowServices, CommandLineFilesThatDoNotOpenAreReported) {
  testutil::TempFolder files;
  ASSERT_TRUE(files.write("video.ser", QByteArray(200, 'v')));
  ASSERT_TRUE(files.write("broken.grs", QByteArray(40, 'x')));
  ASSERT_TRUE(files.write("notes.txt", "notes\n"));
  // Each case gives the arguments and the pieces of text that the one box must contain; two failed
  // files share a box.
  const struct {
    const char* name;
    QStringList arguments;
    QStringList said;  // empty: no box
  } cases[] = {
      {"video", {files.file("video.ser")}, {"video.ser", "was not opened", "video viewer"}},
      {"missing", {files.file("gone.mea")}, {"gone.mea", "does not exist"}},
      {"unreadable", {files.file("broken.grs")}, {"broken.grs", "cannot be read"}},
      {"two at once", {files.file("gone.mea"), files.file("video.ser")}, {"gone.mea", "video.ser"}},
      {"no file at all", {"jupiter", "-platform", "offscreen", "/GEOLAT:50.5"}, {}},
  };
  for (const auto& c : cases) {
    // Set before the window is built, because the files named here are dealt with during its
    // construction.
    platform::SetCommandLine(QStringList{QStringLiteral("taliskor"), QStringLiteral("/portable")} + c.arguments);
    BoxAnswerer boxes;
    // A click is queued only when a box is expected; the last case must get by without one.
    if (!c.said.isEmpty()) boxes.ThenClick(tkbOK);
    { TDialogHauptfenster w; }
    if (c.said.isEmpty()) {
      EXPECT_TRUE(boxes.seen().empty()) << c.name;
      // There is no box to look at in this case, so the checks on its content are skipped.
      continue;
    }
    ASSERT_EQ(boxes.seen().size(), 1u) << c.name;
    EXPECT_EQ(boxes.seen()[0].ikon, tkiError) << c.name;
    for (const QString& part : c.said)
      EXPECT_TRUE(boxes.seen()[0].text.contains(part)) << c.name << ": " << part.toStdString();
  }
  platform::SetCommandLine(QStringList{QStringLiteral("taliskor"), QStringLiteral("/portable")});
}

// Every file on the command line opens, one after the other, and the ones
// that do not are named in one box once the others are open.
TEST_F(MainWindowServices, EveryCommandLineFileOpensOrIsReported) {
  testutil::TempFolder files;
  // Both files are valid and belong to the body that is also named on the command line, so no
  // switch of body gets in the way.
  for (const char* name : {"a.mea", "b.mea"}) {
    TClassObjectFileMEA file(_Jupiter, files.file(name), false, true, false);
    ASSERT_TRUE(file.OpenObjectFile());
    TClassObjectPositionMeasurement r(_Jupiter, _PlanetEarth);
    r.SetJulianDate(2460000.5);
    ASSERT_TRUE(file.AppendObject(r));
    ASSERT_TRUE(file.CloseObjectFile());
  }
  platform::SetCommandLine(QStringList{"taliskor", "/portable", "jupiter", files.file("a.mea"), files.file("b.mea"),
                                       files.file("missing.mea")});
  BoxAnswerer boxes;
  boxes.ThenClick(tkbOK);
  {
    TDialogHauptfenster w;
    // The box comes after the files have been opened, so once it is answered both lists must be
    // there.
    ASSERT_TRUE(WaitFor([&] { return boxes.done(); }));
    QStringList shown;
    for (QMdiSubWindow* sub : w.MdiArea()->subWindowList()) {
      if (auto* list = qobject_cast<TDialogViewMeasurements*>(sub->widget())) shown << list->StatusText(0);
    }
    ASSERT_EQ(shown.size(), 2) << shown.join(" | ").toStdString();
    // The two lists are accepted in either order; the status text names the file each one shows.
    EXPECT_TRUE(shown[0].contains("a.mea") || shown[1].contains("a.mea")) << shown.join(" | ").toStdString();
    EXPECT_TRUE(shown[0].contains("b.mea") || shown[1].contains("b.mea")) << shown.join(" | ").toStdString();
  }
  ASSERT_EQ(boxes.seen().size(), 1u);
  EXPECT_TRUE(boxes.seen()[0].text.contains("missing.mea"));
  EXPECT_TRUE(boxes.seen()[0].text.contains("does not exist"));
  platform::SetCommandLine(QStringList{QStringLiteral("taliskor"), QStringLiteral("/portable")});
}

// Arguments that name files, and those that do not.
TEST(CommandLineFiles, SwitchesBodiesAndOptionsAreNotFiles) {
  testutil::TempFolder folder;
  ASSERT_TRUE(folder.write("plain", "x"));
  // A file needs no known extension if it exists, as plain does, and need not exist if it has one,
  // as x.ser. A leading slash alone does not make a switch: an absolute path to a file counts as a
  // file.
  const struct {
    QString argument;
    bool file;
  } cases[] = {
      {"/portable", false},
      {"/GETCM:2024-01-01_00:00:00", false},
      {"/getalt", false},
      {"/GEOLONG:-7.5", false},
      {"Saturn", false},
      {"-platform", false},
      {"offscreen", false},
      {"", false},
      {"x.ser", true},
      {"/home/someone/gone.mea", true},
      {folder.file("plain"), true},
  };
  for (const auto& c : cases) EXPECT_EQ(IsCommandLineFileArgument(c.argument), c.file) << c.argument.toStdString();
}

// With the second argument true the constructor asks for the body before the window is ready.
// Closing the dialog ends the program, choosing a body goes on with it.
TEST_F(MainWindowServices, FirstStartAsksForTheBodyOrEnds) {
  {
    ModalAnswer<TDialogProgrammparameter> answer([](TDialogProgrammparameter& d) { d.close(); });
    bool ended = false;
    try {
      // The constructor cannot return a result, so giving up is reported by an exception that
      // carries the exit code 1.
      TDialogHauptfenster w(nullptr, true);
    } catch (const TProgramEndRequest& end) {
      ended = end.mExitCode == 1;
    }
    EXPECT_TRUE(ended);
  }
  {
    ModalAnswer<TDialogProgrammparameter> answer([](TDialogProgrammparameter& d) {
      // The buttons of the group have the body numbers as their ids, so the body constant finds
      // the right one.
      d.Planetenwahl()->button(_Mars)->click();
      d.OkButton()->click();
    });
    TDialogHauptfenster w(nullptr, true);
    EXPECT_EQ(w.Config()->mGlobalData.mApplicationPlanet, _Mars);
  }
}

TEST_F(MainWindowServices, BodyOnTheCommandLineNeedsNoChoice) {
  // The body's name stands in lower case as a plain argument and takes the place of the first
  // start's question.
  platform::SetCommandLine(
      QStringList{QStringLiteral("taliskor"), QStringLiteral("/portable"), QStringLiteral("uranus")});
  {
    TDialogHauptfenster w(nullptr, true);  // no dialog: it would block here
    EXPECT_EQ(w.Config()->mGlobalData.mApplicationPlanet, _Uranus);
  }
  platform::SetCommandLine(QStringList{QStringLiteral("taliskor"), QStringLiteral("/portable")});
}

}  // namespace

#include "test_main_window_services.moc"

// Drift averaging (.das) and drift-rate chart (.dgs) settings given to the
// program open their windows with the file's settings.
TEST_F(MainWindowServices, DriftAveragingAndChartSettingsOpenTheirWindows) {
  TDialogHauptfenster w;
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("Jupiter1")));
  TClassConfigDriftExtractionAverages averages(_Jupiter);
  // An unusual value, so that finding it in the window proves the file was loaded and not a
  // default shown.
  averages.mData.mDeltaLatDeg = 1.5;
  const QString das = mProgram.path() + "avg.das";
  ASSERT_TRUE(averages.SaveData(das));
  TClassConfigDriftGraphic chart(_Jupiter);
  chart.mData.mWidthInPixel = 777;
  const QString dgs = mProgram.path() + "rates.dgs";
  ASSERT_TRUE(chart.SaveData(dgs));
  // Finds the first child of a wanted type. The argument is a null pointer that serves only to
  // pass the type on, so one lambda covers both windows.
  const auto find = [&](auto* none) -> decltype(none) {
    for (QMdiSubWindow* sub : w.MdiArea()->subWindowList())
      if (auto* found = qobject_cast<decltype(none)>(sub->widget())) return found;
    return nullptr;
  };
  BoxAnswerer boxes;
  EXPECT_TRUE(w.OpenFileByExtension(das));
  ASSERT_TRUE(WaitFor([&] { return find(static_cast<TDialogDriftExtractionAverages*>(nullptr)) != nullptr; }));
  EXPECT_DOUBLE_EQ(find(static_cast<TDialogDriftExtractionAverages*>(nullptr))->Settings().mData.mDeltaLatDeg, 1.5);
  EXPECT_TRUE(w.OpenFileByExtension(dgs));
  ASSERT_TRUE(WaitFor([&] { return find(static_cast<TDialogDriftGraphic*>(nullptr)) != nullptr; }));
  EXPECT_EQ(find(static_cast<TDialogDriftGraphic*>(nullptr))->Settings().mData.mWidthInPixel, 777);
  EXPECT_TRUE(boxes.seen().empty());
  w.MdiArea()->closeAllSubWindows();
}

// Once the program is ending, a lost file's choice asked by a worker finds no
// one to answer it: it is answered as cancelled instead of opening a dialog.
TEST_F(MainWindowServices, AFileChoiceAskedWhileTheProgramEndsIsCancelled) {
  TDialogHauptfenster w;
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("Jupiter1")));
  bool dialogShown = false;
  // Notes a dialog that opens against expectation and closes it, so that a failing test ends
  // instead of hanging.
  QTimer guard;
  QObject::connect(&guard, &QTimer::timeout, [&] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      dialogShown = true;
      modal->close();
    }
  });
  guard.start(20);
  // Puts the program into its ending state; the question below has to be asked between this call
  // and ExitEnded.
  TWindowProgressRunner::StopAllForExit();
  // Two candidates are offered, so a real choice would be 0 or 1; -1 stands for cancelled.
  const int chosen = AskReferenceChoice({mProgram.path() + "a.ses", "old\\a.mea", {"one/a.mea", "two/a.mea"}});
  // Leaves the ending state before the checks, so that tests that run later find the program in
  // its normal state.
  TWindowProgressRunner::ExitEnded();
  EXPECT_EQ(chosen, -1);
  EXPECT_FALSE(dialogShown);
}
