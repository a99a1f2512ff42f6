/*
 * Drives the planning window through its widgets: inputs and their checks, the listing on a
 * worker, the drift clipboard, the saving of the protocol, the keys and the observing places. A
 * window takes its settings from the configuration of the current application planet and writes
 * them back when it goes away, so tests set mConfig before opening it and read the stored values
 * after it is gone. Dialogs are replaced by hooks and scripted answers, and WaitFor bridges the
 * time the listing runs beside the test.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QCheckBox>
#include <memory>

#include "frame_test_util.h"
#include "base/text_format.h"
#include "base/ui/file_dialog.h"
#include "ephemwin/ui/observation_planning_window.h"
#include "platform/format_settings.h"
#include "records/drift_clipboard.h"
#include "records/single_drift.h"
#include "settings/config.h"
#include "settings/config_observational_planning.h"
#include "settings/observing_places.h"

namespace {

// Gives each test Jupiter in system 2 with a period of one day. Separators and hooks are global,
// not part of the fixture object, so TearDown clears them.
class PlanningWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetDecimalSeparator(QLatin1Char('.'));
    platform::SetDateSeparator(QLatin1Char('-'));
    mConfig.mGlobalData.mApplicationPlanet = _Jupiter;
    auto& mod = mConfig.Data(_Jupiter).mObservationalPlanningConfig->mModData.mData;
    mod.mModSystem = 2;
    mod.mSelJDFrom = 2460700.5;
    mod.mSelJDTo = 2460701.5;
  }
  void TearDown() override {
    // The paste and file dialog hooks capture by reference what belongs to one test; left in place
    // they would dangle.
    TDialogObservationalPlanning::SetDriftPaste({});
    SetFileDialogHook(nullptr);
    platform::SetDecimalSeparator(QChar());
    platform::SetDateSeparator(QChar());
  }
  // The caller owns the window. It works on mConfig and mClipboard, so it must be destroyed before
  // the fixture is.
  std::unique_ptr<TDialogObservationalPlanning> Open() {
    auto w = std::make_unique<TDialogObservationalPlanning>(nullptr, mConfig, &mClipboard);
    w->show();
    return w;
  }

  frametest::ProgramFolder mFolder;
  TClassConfig mConfig{false, false};
  TClassClipboard mClipboard{false};
};

TEST_F(PlanningWindow, ShowsTheSettingsAndHandsThemBackWhenClosed) {
  {
    // The window lives in this block alone: its end destroys it, which writes the settings back to
    // mConfig.
    auto w = Open();
    EXPECT_FALSE(w->LabelSystem->isHidden());
    EXPECT_EQ(w->SpinEditSystem->maximum(), 3);
    EXPECT_EQ(w->SpinEditSystem->value(), 2);
    EXPECT_EQ(w->MaskEditDateFrom->text(), QStringLiteral("2025-01-25"));
    // The stored end 2460701.5 is 0h on 26 January, but the field shows the last day included, the
    // 25th.
    EXPECT_EQ(w->MaskEditDateTo->text(), QStringLiteral("2025-01-25"));
    EXPECT_EQ(w->EditDrift->text(), QStringLiteral("0.0000"));
    EXPECT_TRUE(w->IsValid());
    w->EditL0->setText(QStringLiteral("123.4"));
    w->MaskEditDateTo->setText(QStringLiteral("2025-01-26"));
  }
  const auto& mod = mConfig.Data(_Jupiter).mObservationalPlanningConfig->mModData.mData;
  EXPECT_DOUBLE_EQ(mod.mModLongNull, 123.4);
  // The last day typed is the 26th, so the end is stored as 0h on the 27th.
  EXPECT_DOUBLE_EQ(mod.mSelJDTo, 2460702.5);

  mConfig.mGlobalData.mApplicationPlanet = _Mars;
  auto mars = Open();
  EXPECT_TRUE(mars->LabelSystem->isHidden());
  EXPECT_TRUE(mars->SpinEditSystem->isHidden());
}

TEST_F(PlanningWindow, DriftPerMonth) {
  mConfig.Data(_Jupiter).mDriftUnit = _DegreePerMonth;
  auto w = Open();
  w->EditDrift->setText(QStringLiteral("1.5"));
  // False moves the fields into the settings, true the settings into the fields. 1.5 degrees per
  // month / 30 = 0.05 per day.
  w->ExchangeSettings(false);
  EXPECT_DOUBLE_EQ(w->Settings().mModData.mData.mModDriftDegPerDay, 0.05);
  w->ExchangeSettings(true);
  EXPECT_EQ(w->EditDrift->text(), QStringLiteral("1.500"));
  // A drift that is no number leaves the stored one.
  w->EditDrift->setText(QStringLiteral("x"));
  w->ExchangeSettings(false);
  EXPECT_DOUBLE_EQ(w->Settings().mModData.mData.mModDriftDegPerDay, 0.05);
}

TEST_F(PlanningWindow, FirstInvalidInputIsShownAndComputeDisabled) {
  auto w = Open();
  // 2025-02-30 is no date, while 2025-01-26 is one but lies after the end on the 25th, hence its
  // different message.
  const struct {
    QLineEdit* TDialogObservationalPlanning::*edit;
    const char* text;
    TStringID error;
  } cases[] = {
      {&TDialogObservationalPlanning::EditL0, "400", _DlgGraphicHelpLines32},
      {&TDialogObservationalPlanning::EditL0, "abc", _DlgGraphicHelpLines32},
      {&TDialogObservationalPlanning::EditDrift, "x", _DlgPlanning25},
      {&TDialogObservationalPlanning::MaskEditDateRef, "2025-13-40", _DlgPlanning26},
      {&TDialogObservationalPlanning::MaskEditDateFrom, "2025-02-30", _DlgEditMacro29},
      {&TDialogObservationalPlanning::MaskEditDateFrom, "2025-01-26", _DlgEditMacro31},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    QLineEdit* edit = (*w).*(c.edit);
    const QString before = edit->text();
    edit->setText(QString::fromLatin1(c.text));
    EXPECT_FALSE(w->IsValid());
    EXPECT_EQ(w->StatusText(), QLatin1Char(' ') + mConfig.GetIDString(c.error));
    EXPECT_FALSE(w->ButtonExecute->isEnabled());
    // Putting the old text back keeps the cases apart: the next one must start from a valid form
    // for its own error to be the first.
    edit->setText(before);
    EXPECT_TRUE(w->IsValid());
    EXPECT_TRUE(w->ButtonExecute->isEnabled());
  }
  w->CheckOnlyIfVisible->click();
  EXPECT_TRUE(w->GLMaskEdit->isEnabled());
  w->GLMaskEdit->setText(QStringLiteral("+999 99"));
  EXPECT_EQ(w->StatusText(), QLatin1Char(' ') + mConfig.GetIDString(_DlgPlanning29));
}

// The Moon's central meridian turns with no rotation system of its own: the
// window says so and offers no listing, rather than doing nothing at all.
TEST_F(PlanningWindow, TheMoonSaysWhyNothingCanBeListed) {
  mConfig.mGlobalData.mApplicationPlanet = _Moon;
  auto w = Open();
  const QString why =
      QLatin1Char(' ') + FormatText(mConfig.GetIDString(_DlgPlanningNoRotation), {mConfig.PlanetName(int(_Moon))});
  EXPECT_FALSE(w->IsValid());
  EXPECT_EQ(w->StatusText(), why);
  EXPECT_FALSE(w->ButtonExecute->isEnabled());
  // Called directly, past the disabled button, Compute must refuse by itself.
  w->Compute();
  EXPECT_FALSE(w->IsListing());
  EXPECT_TRUE(w->MemoProtocol->toPlainText().isEmpty());
  // Other inputs are still checked first.
  w->EditL0->setText(QStringLiteral("abc"));
  // The same bad longitude has another message here than for Jupiter.
  EXPECT_EQ(w->StatusText(), QLatin1Char(' ') + mConfig.GetIDString(_DlgGraphicHelpLines32a));
}

TEST_F(PlanningWindow, ListsTransitsOnAWorkerAndCancels) {
  auto w = Open();
  w->Compute();
  // Compute returns while the worker is still running, so the protocol is complete only after
  // IsListing turns false.
  ASSERT_TRUE(testutil::WaitFor([&] { return !w->IsListing(); }, 60000));
  const QString text = w->MemoProtocol->toPlainText();
  const qsizetype transits = text.count(QStringLiteral("CM2 = "));
  EXPECT_GE(transits, 2);
  EXPECT_LE(transits, 3);
  EXPECT_EQ(text.count(QString(78, QLatin1Char('-'))), 2);
  EXPECT_TRUE(w->ButtonExecute->isEnabled());

  // A long period: closing is refused while it runs, Cancel stops it.
  w->ButtonClear->click();
  EXPECT_TRUE(w->MemoProtocol->toPlainText().isEmpty());
  w->MaskEditDateTo->setText(QStringLiteral("2099-12-31"));
  w->Compute();
  EXPECT_TRUE(w->IsListing());
  EXPECT_FALSE(w->ButtonExecute->isEnabled());
  EXPECT_FALSE(w->EditL0->isEnabled());
  EXPECT_EQ(w->ButtonCancel->text(), mConfig.GetIDString(_DlgPlanning10));
  // close() returns false when the window ignores the close event, which it does while the worker
  // runs.
  EXPECT_FALSE(w->close());
  EXPECT_TRUE(w->isVisible());
  // Waiting for a first transit shows that lines arrive while the search runs, and that the cancel
  // comes in its midst.
  ASSERT_TRUE(
      testutil::WaitFor([&] { return w->MemoProtocol->toPlainText().contains(QStringLiteral("CM2 = ")); }, 60000));
  w->ButtonCancel->click();
  ASSERT_TRUE(testutil::WaitFor([&] { return !w->IsListing(); }, 60000));
  EXPECT_TRUE(w->MemoProtocol->toPlainText().contains(mConfig.GetIDString(_DlgPlanning13)));
  EXPECT_TRUE(w->EditL0->isEnabled());
  EXPECT_EQ(w->ButtonCancel->text(), mConfig.GetIDString(_DlgPlanning04));
}

TEST_F(PlanningWindow, DriftGoesToTheClipboardAndComesBack) {
  auto w = Open();
  w->EditL0->setText(QStringLiteral("215.5"));
  w->EditDrift->setText(QStringLiteral("-0.7500"));
  w->SpinEditSystem->setValue(3);
  w->MaskEditDateRef->setText(QStringLiteral("2024-03-05"));
  EXPECT_FALSE(w->PasteEnabled());
  w->CopyDriftData();
  ASSERT_EQ(mClipboard.Drifts(_Jupiter).size(), 1u);
  EXPECT_EQ(mClipboard.mCounts[_Jupiter], 1);
  const TClassClipboardDriftData& d = *mClipboard.Drifts(_Jupiter)[0];
  QString object, region;
  double jd0 = 0, jdMin = 0, jdMax = 0, l0 = 0, drift = 0;
  int system = 3;
  ASSERT_TRUE(d.getLongDrift(object, region, jd0, jdMin, jdMax, l0, drift, system));
  EXPECT_EQ(object, QStringLiteral("_________"));
  EXPECT_EQ(region, QStringLiteral("__"));
  // The window's own period is not taken over: the bounds run from 1583-01-01 to 2100-01-01.
  EXPECT_EQ(jdMin, 2299238.5);
  EXPECT_EQ(jdMax, 2488069.5);
  EXPECT_DOUBLE_EQ(l0, 215.5);
  EXPECT_DOUBLE_EQ(drift, -0.75);
  // The reference date stands for noon: 2024-03-05 begins at 2460374.5.
  EXPECT_DOUBLE_EQ(jd0, 2460375.0);

  // Hands out a copy, since the caller takes ownership of what the hook returns while the
  // clipboard keeps its record.
  TDialogObservationalPlanning::SetDriftPaste([&](QWidget*) {
    auto copy = std::make_unique<TClassClipboardDriftData>(_Jupiter);
    copy->CopyData(*mClipboard.Drifts(_Jupiter)[0]);
    return copy;
  });
  EXPECT_TRUE(w->PasteEnabled());
  // The fields are changed first, so that old values cannot pass for pasted ones.
  w->ResetDriftData();
  w->SpinEditSystem->setValue(1);
  w->MaskEditDateRef->setText(QStringLiteral("2020-01-01"));
  EXPECT_EQ(w->EditL0->text().toDouble(), 0.0);
  w->PasteDriftData();
  EXPECT_EQ(w->EditDrift->text(), QStringLiteral("-0.7500"));
  EXPECT_EQ(w->SpinEditSystem->value(), 3);
  EXPECT_EQ(w->MaskEditDateRef->text(), QStringLiteral("2024-03-05"));
  EXPECT_DOUBLE_EQ(w->Settings().mModData.mData.mModLongNull, 215.5);
}

TEST_F(PlanningWindow, SavedProtocolIsUtf8WithBomAndCrLf) {
  testutil::TempFolder folder;
  const QString file = folder.path() + QStringLiteral("plan");
  SetFileDialogHook([&](TFileDialogRequest& request) {
    request.mFiles = QStringList{file};
    return true;
  });
  auto w = Open();
  w->MemoProtocol->appendPlainText(QStringLiteral("first line\nzweite Zeile \u00e4"));
  w->SaveProtocol();
  // The dialog hook gave the name without an extension, so .txt is added on saving.
  QFile f(file + QStringLiteral(".txt"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  // The literal is split after the BOM because \xBF followed by f would be read as one longer hex
  // escape. The line feed in the text becomes CR LF, and the last line gets one too.
  EXPECT_EQ(bytes, QByteArray("\xEF\xBB\xBF"
                              "first line\r\nzweite Zeile \xC3\xA4\r\n"));
  EXPECT_FALSE(w->Settings().mObservationalPlanningFileNameRelativ_WIDE.isEmpty());
}

}  // namespace

namespace {

// Sends the key press directly to the widget; sendEvent runs the handler before it returns and
// does not take ownership, so a local event is enough.
void Key(QWidget* target, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(target, &press);
}

TEST_F(PlanningWindow, F12ComputesEscCancelsAndClosesOnlyWhenAllowed) {
  // Created with plain new because WA_DeleteOnClose makes the window delete itself; a unique_ptr
  // would delete it a second time. The QPointer turns null when that happens.
  auto* w = new TDialogObservationalPlanning(nullptr, mConfig, &mClipboard);
  w->setAttribute(Qt::WA_DeleteOnClose);
  QPointer<QWidget> alive(w);
  w->show();
  w->MaskEditDateTo->setText(QStringLiteral("2099-12-31"));
  Key(w, Qt::Key_F12);
  EXPECT_TRUE(w->IsListing());
  // During a listing Escape stops it and leaves the window open; it closes only when idle and with
  // mCloseWindowWithESCKey set.
  Key(w, Qt::Key_Escape);
  ASSERT_TRUE(testutil::WaitFor([&] { return !w->IsListing(); }, 60000));
  EXPECT_TRUE(w->MemoProtocol->toPlainText().contains(mConfig.GetIDString(_DlgPlanning13)));
  ASSERT_TRUE(alive);
  mConfig.mGlobalData9.mCloseWindowWithESCKey = false;
  Key(w, Qt::Key_Escape);
  QApplication::processEvents();
  ASSERT_TRUE(alive);
  EXPECT_TRUE(w->isVisible());
  mConfig.mGlobalData9.mCloseWindowWithESCKey = true;
  Key(w, Qt::Key_Escape);
  EXPECT_TRUE(testutil::WaitFor([&] { return alive.isNull(); }));
  // The settings went back to the configuration when the window closed.
  EXPECT_DOUBLE_EQ(mConfig.Data(_Jupiter).mObservationalPlanningConfig->mModData.mData.mSelJDTo, 2488069.5);
}

}  // namespace

namespace {

TEST_F(PlanningWindow, SavingAsksBeforeReplacingAndReportsAFailedWrite) {
  testutil::TempFolder folder;
  ASSERT_TRUE(folder.write(QStringLiteral("old.txt"), QByteArray("old\r\n")));
  QStringList answers{folder.file(QStringLiteral("old.txt"))};
  SetFileDialogHook([&](TFileDialogRequest& request) {
    // An empty queue stands for a cancelled dialog, so a repeated question ends the save.
    if (answers.isEmpty()) return false;
    request.mFiles = QStringList{answers.takeFirst()};
    return true;
  });
  auto w = Open();
  w->MemoProtocol->appendPlainText(QStringLiteral("new"));
  {
    // No shows the dialog again, which is cancelled: the old file stays.
    frametest::BoxAnswerer boxes;
    boxes.ThenClick(tkbNo);
    w->SaveProtocol();
    EXPECT_TRUE(boxes.done());
    EXPECT_EQ(folder.read(QStringLiteral("old.txt")), QByteArray("old\r\n"));
  }
  {
    answers = QStringList{folder.file(QStringLiteral("old.txt"))};
    frametest::BoxAnswerer boxes;
    boxes.ThenClick(tkbYes);
    w->SaveProtocol();
    EXPECT_TRUE(boxes.done());
    EXPECT_EQ(folder.read(QStringLiteral("old.txt")), QByteArray("\xEF\xBB\xBFnew\r\n"));
  }
  {
    // A name that cannot be written (a folder of that name): the error is told.
    ASSERT_TRUE(QDir().mkpath(folder.file(QStringLiteral("taken.txt"))));
    const QString stored = w->Settings().mObservationalPlanningFileNameRelativ_WIDE;
    answers = QStringList{folder.file(QStringLiteral("taken.txt"))};
    frametest::BoxAnswerer boxes;
    // First the question about replacing, then the message about the failed write; the order of
    // answers is fixed.
    boxes.ThenClick(tkbYes);
    boxes.ThenClick(tkbOK);
    w->SaveProtocol();
    EXPECT_TRUE(boxes.done());
    ASSERT_FALSE(boxes.seen().empty());
    EXPECT_TRUE(boxes.seen().back().text.contains(QStringLiteral("taken.txt")))
        << boxes.seen().back().text.toStdString();
    EXPECT_TRUE(QFileInfo(folder.file(QStringLiteral("taken.txt"))).isDir());
    // A failed write must not change the remembered file name.
    EXPECT_EQ(w->Settings().mObservationalPlanningFileNameRelativ_WIDE, stored);
  }
}

}  // namespace

// The site of "only when visible" comes from the program's places too: the
// popup offers them, a pick fills both fields, and the typed site is stored
// under the name the user gives.
TEST_F(PlanningWindow, PlacesButtonTakesAndStoresSites) {
  TClassObservingPlaces places(false);
  places.StorePlace(-1, -0.5, 51.5, QStringLiteral("Greenwich"));
  // The window finds the places through this global pointer. It is set back to null after the
  // window's block has ended, before places goes out of scope.
  GlobalObservingPlaces = &places;
  {
    auto w = Open();
    if (!w->CheckOnlyIfVisible->isChecked()) w->CheckOnlyIfVisible->click();
    // Stands in for the name dialog, which would block the test.
    w->mPlaceNameQuestions.askName = [](QString& name) {
      name = QStringLiteral("Bern");
      return true;
    };
    w->mPlaceNameQuestions.confirmReplace = [](const QString&) { return false; };
    ASSERT_TRUE(w->ButtonObservingPlaces->isVisible());
    ASSERT_TRUE(w->ButtonObservingPlaces->isEnabled());
    w->ButtonObservingPlaces->click();
    QMenu* menu = w->PopupMenuObservingPlaces();
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 4);
    EXPECT_TRUE(actions[2]->isSeparator());
    EXPECT_TRUE(actions[3]->text().startsWith(QStringLiteral("Greenwich (")));
    actions[3]->trigger();
    menu->hide();
    double lon = 0, lat = 0;
    ASSERT_TRUE(w->GetGeographicLongitudeInput(lon));
    ASSERT_TRUE(w->GetGeographicLatitudeInput(lat));
    EXPECT_NEAR(lon, -0.5, 1e-9);
    EXPECT_NEAR(lat, 51.5, 1e-9);

    ASSERT_TRUE(w->SetGeographicPosition(7.25, 46.5));
    // Action 0 stores the typed site. The pointers come from the menu opened earlier, so that menu
    // must still exist after being hidden.
    actions[0]->trigger();
    ASSERT_EQ(places.Count(), 2);
    EXPECT_EQ(places.Place(1)->mObservingPlace_WIDE, QStringLiteral("Bern"));
    EXPECT_NEAR(places.Place(1)->mData.mGeoLongitudeDeg, 7.25, 1e-9);
  }
  GlobalObservingPlaces = nullptr;
}
