// A drift computed from a list's selection is saved through the program's
// single-drift editor into the drift file the settings name.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

#include "../drifts/single_drift_edit_fixtures.h"
#include "app/ui/record_list_wiring.h"
#include "driftcomp/ui/dialog_drift_of_selection.h"
#include "drifts/ui/dialog_edit_single_drift.h"
#include "frame_test_util.h"
#include "platform/format_settings.h"
#include "records/drift_clipboard.h"
#include "records/position_modification.h"
#include "records/single_drift_file.h"
#include "settings/config.h"
#include "test_util.h"

namespace {

// The one longitude fills all three slots, so the computed drift does not depend on which slot is
// read. The system is fixed at 2, and the saved record is checked for that number at the end.
TDriftSample Sample(double jd, double longitudeII) {
  TDriftSample s;
  s.jd = jd;
  s.longitude = {longitudeII, longitudeII, longitudeII};
  s.latitude = -100.0;
  s.system = 2;
  s.objectCode = QStringLiteral("RP SPOT  ");
  s.regionCode = QStringLiteral("E1");
  return s;
}

// The separator is pinned to a point because the editor's drift text is compared with "2.0000";
// TearDown passes a null QChar so that the point does not stay set for later tests.
class ComputedDriftSaving : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetDecimalSeparator(QLatin1Char('.')); }
  void TearDown() override { platform::SetDecimalSeparator(QChar()); }
  frametest::ProgramFolder program;
};

}  // namespace

TEST_F(ComputedDriftSaving, TheSelectionsDriftIsWrittenThroughTheEditor) {
  InstallRecordListWindows();
  TClassConfig config(false, false);
  config.mGlobalData.mApplicationPlanet = _Jupiter;
  config.SetDataPath(program.path());
  const QString sdf = program.path() + QStringLiteral("computed.sdf");
  // The drift file exists with one drift; the computed one is appended.
  ASSERT_TRUE(sdedit::WriteDrifts(sdf, {sdedit::Drift(40)}));
  // The setting holds the bare name while sdf is the full path below the data folder set above, so
  // the editor has to join the two to pass the path check.
  config.Data(_Jupiter).mDriftComputationSingleDriftFileNameRelativ_WIDE = QStringLiteral("computed.sdf");
  TClassClipboard clipboard(false);
  TClassObjectPositionModification mod(_Jupiter);
  const double t0 = 2455000.0;
  // The two samples lie ten days apart at 350 and 10 degrees. The short way crosses 0, so the
  // motion is 10 - 350 + 360 = 20 degrees, and 20 / 10 gives 2 degrees per day. Without the wrap
  // it would be -340 / 10 = -34.
  TDialogDriftrechnungSelSet window(nullptr, config, &clipboard, {Sample(t0, 350), Sample(t0 + 10, 10)}, _Jupiter,
                                    program.path() + QStringLiteral("jupiter.mea"), mod, [] {});
  window.EditDrift->setText(QStringLiteral("0"));
  ASSERT_TRUE(window.ButtonSaveData->isEnabled());

  QString shownFile, shownDrift, status;
  // Must be in place before the click, because a modal editor holds click() until it closes. The
  // texts are copied out here since the dialog is gone when they are compared.
  frametest::OnModal<TDialogEditSingleDrifts> editor([&](TDialogEditSingleDrifts& d) {
    shownFile = d.EditFileName->text();
    shownDrift = d.EditLongDrift->displayText();
    status = d.StatusBar->currentMessage();
    d.ButtonSaveClick();
    if (d.isVisible()) d.reject();  // a refused save must not leave the test waiting
  });
  // Boxes are answered rather than left to block the test; those recorded are turned into failures
  // further down, with their text.
  frametest::BoxAnswerer boxes;
  boxes.ThenClick(tkbOK);
  window.ButtonSaveData->click();
  ASSERT_TRUE(editor.done());
  EXPECT_TRUE(status.trimmed().isEmpty()) << status.toStdString();
  EXPECT_EQ(QDir::cleanPath(shownFile), QDir::cleanPath(sdf));
  EXPECT_EQ(shownDrift.trimmed(), QStringLiteral("2.0000"));

  for (const auto& b : boxes.seen()) ADD_FAILURE() << b.text.toStdString();
  TClassSingleDriftFile file(_Jupiter, sdf, true, false);
  ASSERT_TRUE(file.OpenSingleDriftFileForRead());
  // Two records mean that the save appended: record 0 is still the drift of 40 written at the
  // start, and record 1 is the computed one.
  ASSERT_EQ(file.GetLength(), 2);
  EXPECT_EQ(file.GetSingleDriftRecord(0)->mData.mL0, 40.0);
  const auto r = file.GetSingleDriftRecord(1);
  ASSERT_TRUE(r);
  EXPECT_DOUBLE_EQ(r->mData.mDriftL_DegPerDay, 2.0);
  EXPECT_EQ(r->mData.mSystem, 2);
  file.CloseSingleDriftFile();
}
