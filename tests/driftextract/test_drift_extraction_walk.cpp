// A user's walk through the drift extraction from the main menu to the
// result, on a pair of synthetic maps.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include "app/ui/main_window.h"
#include "base/paths.h"
#include "base/text_format.h"
#include "base/ui/sound_player.h"
#include "drift_maps.h"
#include "driftextract/ui/drift_extraction_options_dialog.h"
#include "driftextract/ui/drift_extraction_window.h"
#include "frame_test_util.h"
#include "settings/config.h"
#include "settings/config_drift_extraction.h"
#include "test_util.h"
#include "views/ui/file_choosers.h"

// Drives one drift extraction the way a user would: the menu opens the window as an MDI child, two
// synthetic maps and an output name are put in, the options are confirmed, and the run is started,
// paused, resumed and awaited. The worker reports through the window, so the test pumps events
// with WaitFor and reads state between steps. A sound hook and a viewer opener stand in for
// playing and opening, and their lists are compared at the end. Each wait on the run also accepts
// a finished one, because a fast machine may be done before the pause.
TEST(DriftExtractionWalk, MenuInputsOptionsStartPauseResumeEndAndResult) {
  frametest::ProgramFolder program;
  frametest::PortableRun portable;
  testutil::TempFolder dir;
  const QString a = dir.file(QStringLiteral("a.png")), b = dir.file(QStringLiteral("b.png"));
  ASSERT_TRUE(drifttest::WriteCylindricalMap(a, _Jupiter, drifttest::kJD, 2, 720, drifttest::Clouds));
  // Sampling the clouds at lon - 1 moves every feature to a longitude 1 degree higher. With two
  // days between the maps that is a drift of 0.5 degrees a day.
  ASSERT_TRUE(drifttest::WriteCylindricalMap(b, _Jupiter, drifttest::kJD + 2, 2, 720,
                                             [](double lon, double lat) { return drifttest::Clouds(lon - 1.0, lat); }));
  QList<int> sounds;
  SetProgramSoundHook([&](TProgramSound s) { sounds << int(s); });

  TDialogHauptfenster w;
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("Jupiter1")));
  QStringList opened;
  TViewerOpeners openers;
  openers.driftData = [&](const QString& name) { opened << name; };
  SetViewerOpeners(openers);
  // The latitude range goes into the program's settings before the menu command builds the window.
  // From -40 to 40 in steps of 1 gives 81 latitudes, long enough to leave a chance to pause.
  TClassConfigDriftExtraction& global = *w.Config()->Data(_Jupiter).mDriftExtractionConfig;
  global.mData.mLatFromDeg = -40;
  global.mData.mLatToDeg = 40;
  global.mData.mLatStepDeg = 1;

  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("DriftExtraction")));
  ASSERT_TRUE(testutil::WaitFor([&] { return !w.MdiArea()->subWindowList().isEmpty(); }));
  auto* window = qobject_cast<TDialogDriftExtraction*>(w.MdiArea()->subWindowList().first()->widget());
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->SetChosenInput(1, a));
  ASSERT_TRUE(window->SetChosenInput(2, b));
  const QString system = FormatText(window->Config().GetIDString(_DlgDriftExtraction91), {"2"});
  EXPECT_TRUE(window->mLabMap1->text().endsWith(system));
  EXPECT_TRUE(window->mLabMap2->text().endsWith(system));
  const QString output = dir.file(QStringLiteral("walk.ddf"));
  window->mEditOutputFile->setText(output);

  // Options: confirmed as they stand.
  QTimer answer;
  // The options dialog is modal, so the click on its button does not return until it is closed.
  // The timer must be running beforehand to press OK from within the dialog's own event loop.
  bool optionsSeen = false;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    if (auto* d = qobject_cast<TDialogDriftExtractionOptions*>(QApplication::activeModalWidget())) {
      optionsSeen = true;
      d->ButtonOk->click();
    }
  });
  answer.start(10);
  window->mButtonOptions->click();
  answer.stop();
  EXPECT_TRUE(optionsSeen);

  ASSERT_TRUE(window->mButtonStart->isEnabled()) << window->StatusText().toStdString();
  window->mButtonStart->click();
  ASSERT_TRUE(window->IsRunning());
  // Lines arrive while the run goes on.
  ASSERT_TRUE(testutil::WaitFor(
      [&] { return !window->mProgressProtocol->toPlainText().isEmpty() || !window->IsRunning(); }, 60000));
  const bool linesDuringRun = window->IsRunning();
  if (window->IsRunning()) {
    window->mButtonSuspendThread->click();
    // The pause takes hold once the latitudes under way are written.
    ASSERT_TRUE(testutil::WaitFor([&] { return window->IsHeld() || !window->IsRunning(); }, 30000));
    // The position is read only after IsHeld, as work begun before the pause may still move it on.
    // A second of event processing must then leave it unchanged.
    const int64_t position = window->Progress().Position();
    testutil::ProcessEventsFor(1000);
    if (window->IsRunning()) {
      EXPECT_EQ(window->Progress().Position(), position);
    }
    window->mButtonSuspendThread->click();
  }
  ASSERT_TRUE(testutil::WaitFor([&] { return !window->IsRunning(); }, 120000));
  // A quick machine may finish before the first look: then the lines must
  // at least all be there (DriftWindow.* show them arriving live).
  EXPECT_TRUE(linesDuringRun || !window->mProgressProtocol->toPlainText().isEmpty());
  EXPECT_TRUE(window->RetStr().isEmpty()) << window->RetStr().toStdString();
  EXPECT_EQ(sounds, QList<int>{int(TProgramSound::kChimes)});
  EXPECT_EQ(opened, QStringList{output});
  EXPECT_TRUE(window->mButtonShowProtocol->isEnabled());
  SetProgramSoundHook({});
  SetViewerOpeners(TViewerOpeners{});
}
