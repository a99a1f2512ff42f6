// Open windows follow the program: after a switch of the language every open
// window shows its captions in the new one, and after the program settings
// change the dialog font and the drift unit, every window shows them.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <functional>
#include <vector>

#include "../drifts/single_drift_edit_fixtures.h"
#include "admin/macro_file.h"
#include "admin/ui/macro_runner_window.h"
#include "admin/ui/record_test_wizard.h"
#include "app/ui/main_window.h"
#include "app/ui/program_settings_dialog.h"
#include "base/ui/text_view.h"
#include "driftcomp/ui/dialog_drift_converter.h"
#include "driftextract/ui/drift_extraction_window.h"
#include "drifts/ui/view_single_drifts.h"
#include "ephemwin/ui/calculator_windows.h"
#include "ephemwin/ui/dialog_saving_planet_video.h"
#include "ephemwin/ui/ephemeris_window.h"
#include "ephemwin/ui/observation_planning_window.h"
#include "frame_test_util.h"
#include "measurement/ui/image_measurement_window.h"
#include "platform/format_settings.h"
#include "settings/config.h"
#include "test_util.h"
#include "viewer/ui/image_view.h"
#include "viewer/ui/image_view_openers.h"
#include "views/ui/file_choosers.h"

namespace {

using testutil::WaitFor;

// The open window of type T (a child window's content or a window of its own)
// other than except.
template <class T>
T* OpenWindow(const QWidget* except = nullptr) {
  // Hidden windows are skipped, and the first match wins. If two windows of one type are open, the
  // caller passes the known one as except to get the other.
  for (QWidget* w : QApplication::allWidgets())
    if (auto* t = dynamic_cast<T*>(w); t && t != except && t->isVisible()) return t;
  return nullptr;
}

// One window under observation. The caption stays empty until the loop before the language switch
// fills it in.
struct TOpened {
  const char* kind;
  QWidget* window;
  QString caption;
};

// All texts of the first data row of a list.
QString FirstRowTexts(TDialogViewSingleDrifts& list) {
  QStringList texts;
  // Joins all 21 slots, so a search in the result does not depend on the column in which the drift
  // stands.
  for (int slot = 0; slot < 21; ++slot) texts << list.SlotText(0, slot);
  return texts.join(QLatin1Char('|'));
}

class OpenWindowsFollowSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test looks for "-15.000", which would fail on a system with a decimal comma.
    platform::SetDecimalSeparator(QLatin1Char('.'));
    const QString german = QFileInfo(frametest::ShippedEnglishFile()).absolutePath() + "/Taliskor_German.xml";
    // The German texts must lie in the program folder before the main window is made and the
    // language is switched.
    ASSERT_TRUE(QFile::copy(german, mProgram.path() + "_lang/Taliskor_German.xml"));
  }
  // An empty character withdraws the fixed separator, which would otherwise affect later tests.
  void TearDown() override { platform::SetDecimalSeparator(QChar()); }
  frametest::ProgramFolder mProgram;
  frametest::PortableRun mPortable;
};

// Opens one window of each kind first, then makes two changes to the running program: the language
// by menu, and font and drift unit through the settings dialog. Captions and texts taken before a
// change are compared with those after it.
TEST_F(OpenWindowsFollowSettings, LanguageFontAndDriftUnitReachEveryKindOfWindow) {
  TDialogHauptfenster w;
  w.resize(1600, 1000);
  w.show();
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("Jupiter1")));
  TClassConfig& config = *w.Config();
  // The later check for a monthly value proves a change only if the unit starts out per day.
  ASSERT_EQ(config.Data(_Jupiter).mDriftUnit, _DegreePerDay);
  const QString sdf = mProgram.path() + QStringLiteral("drifts.sdf");
  ASSERT_TRUE(sdedit::WriteDrifts(sdf, {sdedit::Drift(10), sdedit::Drift(20)}));

  for (const char* command : {"Driftrechnung", "DriftExtraction", "ImageMeasurement", "Ephemeridenrechnung",
                              "LatitudeCalculator", "Planningofobservations1"})
    ASSERT_TRUE(w.RunMenuCommand(QLatin1String(command))) << command;
  ASSERT_TRUE(OpenRecordListWindow(TRecordChooserKind::SingleDrifts, sdf, false, 0, true));
  ASSERT_TRUE(WaitFor([] { return OpenWindow<TDialogEphemeriden>() && OpenWindow<TDialogViewSingleDrifts>(); }));
  // The image sequence window is opened from the ephemeris window, which therefore has to be open
  // already.
  ASSERT_NE(OpenWindow<TDialogEphemeriden>()->SaveVideoClick(), nullptr);
  // A picture in its viewer, and a wizard's protocol in a text window.
  const QString png = mProgram.path() + QStringLiteral("picture.png");
  QImage picture(40, 30, QImage::Format_RGB888);
  picture.fill(Qt::gray);
  ASSERT_TRUE(picture.save(png));
  ASSERT_NE(OpenImageFileInViewer(png), nullptr);
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("TestMea")));
  ASSERT_TRUE(WaitFor([] { return OpenWindow<TDialogTest>() != nullptr; }));
  OpenWindow<TDialogTest>()->ButtonShowProtocolClick();
  ASSERT_TRUE(WaitFor([] { return OpenWindow<TDialogTextView>() != nullptr; }));
  // Kept because the macro's protocol opens in a window of the same type and must be told from
  // this one.
  TDialogTextView* wizardProtocol = OpenWindow<TDialogTextView>();
  // The macro runner's protocol, after a run of an empty macro.
  const QString macroFile = mProgram.path() + QStringLiteral("night.tkm");
  ASSERT_TRUE(TClassConfigMacroExecution(_Jupiter).SaveData(macroFile));
  // Set before the menu command, so that the runner finds the macro when it opens.
  config.Data(_Jupiter).mMacroFileNameRelativ_WIDE = macroFile;
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("Makro")));
  ASSERT_TRUE(WaitFor([] { return OpenWindow<TDialogExecuteMacroNew>() != nullptr; }));
  TDialogExecuteMacroNew* runner = OpenWindow<TDialogExecuteMacroNew>();
  runner->ButtonExecuteClick();
  // Both conditions are awaited, so the protocol is requested only after the run has ended
  // completely.
  ASSERT_TRUE(WaitFor([&] { return runner->IsFinished() && !runner->IsRunning(); }));
  runner->ButtonShowProtocolClick();
  ASSERT_TRUE(WaitFor([&] { return OpenWindow<TDialogTextView>(wizardProtocol) != nullptr; }));

  std::vector<TOpened> windows = {
      {"drift converter", OpenWindow<TDialogDriftrechnung>(), {}},
      {"drift extraction", OpenWindow<TDialogDriftExtraction>(), {}},
      {"image measurement", OpenWindow<TDialogImageMeasurements>(), {}},
      {"ephemeris", OpenWindow<TDialogEphemeriden>(), {}},
      {"latitude calculator", OpenWindow<TCalculatorWindow>(), {}},
      {"observation planning", OpenWindow<TDialogObservationalPlanning>(), {}},
      {"single-drift list", OpenWindow<TDialogViewSingleDrifts>(), {}},
      {"image sequence", OpenWindow<TDialogSavingPlanetVideo>(), {}},
      {"macro runner", runner, {}},
  };
  // Viewers follow the language; their fonts are the picture's and the reader's own.
  std::vector<TOpened> viewers = {
      {"image viewer", OpenWindow<TDialogImageView>(), {}},
      {"wizard's protocol", wizardProtocol, {}},
      {"macro's protocol", OpenWindow<TDialogTextView>(wizardProtocol), {}},
  };
  // Titles are recorded while the program still shows its first language. A missing window stops
  // the test here, before its pointer is used.
  for (std::vector<TOpened>* list : {&windows, &viewers})
    for (TOpened& o : *list) {
      ASSERT_NE(o.window, nullptr) << o.kind;
      o.caption = o.window->windowTitle();
    }
  auto* list = OpenWindow<TDialogViewSingleDrifts>();
  // The list fills some time after it opens. Without this wait the recorded row could be empty,
  // and the check that it lacks the monthly value would mean nothing.
  ASSERT_TRUE(WaitFor([&] { return !list->SlotText(0, 0).isEmpty(); }));
  const QString rowPerDay = FirstRowTexts(*list);

  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("Deutsch")));
  ASSERT_EQ(config.mGlobalData.mSprache, _GERMAN);
  // A protocol's title names its window: it is made once every window has its new caption.
  EXPECT_TRUE(WaitFor([&] {
    for (const TOpened& o : viewers)
      if (o.window->windowTitle() == o.caption) return false;
    return true;
  }));
  for (const TOpened& o : viewers) {
    EXPECT_NE(o.window->windowTitle(), o.caption) << o.kind << ": " << o.caption.toStdString();
    // A different title alone is not enough, as one containing this marker would also differ.
    EXPECT_FALSE(o.window->windowTitle().contains(QStringLiteral("-<?>-"))) << o.kind;
  }
  // No wait is needed here: the protocol titles are made after the other captions, and those have
  // just been awaited.
  for (const TOpened& o : windows) {
    EXPECT_NE(o.window->windowTitle(), o.caption) << o.kind << ": " << o.caption.toStdString();
    EXPECT_FALSE(o.window->windowTitle().contains(QStringLiteral("-<?>-"))) << o.kind;
  }

  // The settings dialog gives the dialogs another font and shows drifts per month.
  QFont chosen(QStringLiteral("DejaVu Serif"), 15);
  // Prepared before the menu command, which does not return until the modal dialog is closed. The
  // handler edits the dialog's working copy, and OK carries the changes over.
  frametest::OnModal<TDialogProgrammeinstellungen> settings([&](TDialogProgrammeinstellungen& d) {
    d.WorkingCopy().mDialogFont.CopyFromFont(chosen);
    // Button 1 of the group selects degrees per month, as the check of the unit after the dialog
    // confirms.
    d.DriftFormatGroup()->button(1)->setChecked(true);
    d.OkClick();
  });
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("SystemSettings")));
  // If the dialog never appeared, the handler did not run and the checks below would test
  // unchanged settings.
  ASSERT_TRUE(settings.done());
  ASSERT_EQ(config.Data(_Jupiter).mDriftUnit, _DegreePerMonth);
  // Just the working windows are compared here, since the viewers keep fonts of their own.
  for (const TOpened& o : windows) {
    EXPECT_EQ(o.window->font().family(), chosen.family()) << o.kind;
    EXPECT_EQ(o.window->font().pointSize(), chosen.pointSize()) << o.kind;
  }
  // Fetched after the switch, so this is the German text, the one the converter's label must show
  // by now.
  const QString perMonth = config.GetIDString(_DlgDriftComputation13);
  bool converterShowsMonths = false;
  for (QLabel* l : OpenWindow<TDialogDriftrechnung>()->findChildren<QLabel*>())
    converterShowsMonths = converterShowsMonths || l->text() == perMonth;
  EXPECT_TRUE(converterShowsMonths) << perMonth.toStdString();
  // The drift of -0.5 degrees per day reads -15 per month.
  const QString rowPerMonth = FirstRowTexts(*list);
  // A month counts as 30 days here: -0.5 * 30 = -15. The row taken earlier must lack this number,
  // otherwise finding it now would not prove that the list was redrawn.
  EXPECT_FALSE(rowPerDay.contains(QStringLiteral("-15.000"))) << rowPerDay.toStdString();
  EXPECT_TRUE(rowPerMonth.contains(QStringLiteral("-15.000"))) << rowPerMonth.toStdString();
  // The sub-windows are closed while the main window and its configuration still exist.
  w.MdiArea()->closeAllSubWindows();
}

}  // namespace
