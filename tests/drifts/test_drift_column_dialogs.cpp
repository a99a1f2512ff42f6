/*
 * Checks the two dialogs that choose which drift columns are visible. Each dialog reads a set of
 * flags when it is built and writes it back on OK, so the tests change a control, close the
 * dialog, and look at the set or open a second dialog on it. They also cover which groups appear
 * for a record kind, what happens to hidden controls, and when Escape cancels.
 */
#include "drifts/ui/dialog_visibility_drift_columns.h"

#include "settings/config.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>

namespace {

// These are the keys by which Box() finds the check boxes, so they have to match the dialog's own
// names exactly, mixed languages included.
const char* const kSingleDriftBoxes[] = {"Objektcode",
                                         "Regionencode",
                                         "L_T0",
                                         "L_T0_Err",
                                         "System",
                                         "T0_L",
                                         "Drift_L",
                                         "Drift_L_Err",
                                         "Drift_L_FromDate",
                                         "Drift_L_ToDate",
                                         "B_T0",
                                         "B_T0_Err",
                                         "T0_B",
                                         "Drift_B",
                                         "Drift_B_Err",
                                         "Drift_B_FromDate",
                                         "Drift_B_ToDate",
                                         "Description",
                                         "NumberOfLongDriftRecords",
                                         "NumberOfLatDriftRecords"};

// Serialises the flags, so that two sets can be compared as a whole without naming each flag. It
// takes any set that has WriteFlags().
template <class TSet>
QByteArray Bytes(const TSet& set) {
  TBinaryWriter w;
  set.WriteFlags(w);
  return w.Data();
}

class DriftColumnDialogs : public testing::Test {
 protected:
  void SetUp() override { mConfig.mGlobalData.mApplicationPlanet = _Jupiter; }
  TClassConfig mConfig{false, false};
};

}  // namespace

TEST_F(DriftColumnDialogs, EachSingleDriftBoxWritesItsOwnFlagOnOkOnly) {
  for (const char* name : kSingleDriftBoxes) {
    // Both sets start with all columns visible and are made anew for each box, so a flag that is
    // off afterwards comes from this pass.
    TClassVisibilitySingleDriftsColumns columns(_Jupiter, true);
    TClassVisibilitySingleDriftsColumns expected(_Jupiter, true);
    {
      TDialogVisibilitySingleDriftColumns cancelled(nullptr, mConfig, columns);
      ASSERT_NE(cancelled.Box(name), nullptr) << name;
      // The box is changed before Cancel, because only a pending change can show that Cancel drops
      // it.
      cancelled.Box(name)->setChecked(false);
      cancelled.ButtonCancel()->click();
    }
    EXPECT_EQ(Bytes(columns), Bytes(expected)) << name;
    TDialogVisibilitySingleDriftColumns dialog(nullptr, mConfig, columns);
    dialog.Box(name)->setChecked(false);
    dialog.ButtonOK()->click();
    EXPECT_EQ(dialog.result(), 1);
    // Exactly one flag went off, and it is the one of this box: a second
    // dialog on the result shows it unticked.
    TDialogVisibilitySingleDriftColumns reread(nullptr, mConfig, columns);
    for (const char* other : kSingleDriftBoxes)
      EXPECT_EQ(reread.Box(other)->isChecked(), std::string(other) != name) << name << " / " << other;
  }
}

TEST_F(DriftColumnDialogs, DriftDataDialogShowsTheGroupsOfTheRecordKind) {
  // The record kind decides which one group is shown, and an averages kind shares the group of its
  // plain kind. The last row sets the extra argument, which brings up all three groups whatever
  // the kind.
  const struct {
    TDriftDataType type;
    bool all;
    bool global, minMax, ranges;
  } cases[] = {
      {_GlobalDrift, false, true, false, false},
      {_GlobalDriftAverages, false, true, false, false},
      {_MinMaxDriftAverages, false, false, true, false},
      {_DriftsInLongitudeRanges, false, false, false, true},
      {_MinMaxDrift, true, true, true, true},
  };
  for (const auto& c : cases) {
    TClassVisibilityDriftDataColumns columns(_Jupiter, true);
    TDialogVisibilityDriftDataColumns d(nullptr, mConfig, columns, c.type, c.all);
    EXPECT_EQ(d.GroupGlobalDrift()->isVisibleTo(&d), c.global) << int(c.type);
    EXPECT_EQ(d.GroupMinMaxDrift()->isVisibleTo(&d), c.minMax) << int(c.type);
    EXPECT_EQ(d.GroupDriftsInLongitudeRanges()->isVisibleTo(&d), c.ranges) << int(c.type);
    // The two latitude boxes belong to no record kind and have to be there in each case.
    EXPECT_TRUE(d.Box("ShowPlanetocentricLatitude")->isVisibleTo(&d));
    EXPECT_TRUE(d.Box("ShowPlanetographicLatitude")->isVisibleTo(&d));
  }
}

TEST_F(DriftColumnDialogs, HiddenDriftDataControlsAreWrittenBackAsTheyWere) {
  TClassVisibilityDriftDataColumns columns(_Jupiter, true);
  // Both values differ from what a freshly made set or an untouched control would suggest, so a
  // control that is reset instead of carried through is noticed.
  columns.mData.mViewQualityValue = false;
  columns.mData.mViewDataTypeForLongitudeRanges = _ovMetricVelocityInCurrentSystem;
  {
    TDialogVisibilityDriftDataColumns d(nullptr, mConfig, columns, _MinMaxDrift, false);
    // The range group is hidden for this kind, yet its radio buttons must still be loaded from the
    // set, because OK writes them back. Item 2 stands for the metric velocity in the current
    // system.
    EXPECT_TRUE(d.RangeItem(2)->isChecked());
    d.Box("ShowMaxDriftInGlobalsystem")->setChecked(false);
    d.ButtonOKClick();
  }
  EXPECT_FALSE(columns.mData.mViewMaxDriftInGlobalSystemInDegPerDay);
  EXPECT_FALSE(columns.mData.mViewQualityValue);
  // The minimum column next to the one switched off must keep its value.
  EXPECT_TRUE(columns.mData.mViewMinDriftInGlobalSystemInDegPerDay);
  EXPECT_EQ(columns.mData.mViewDataTypeForLongitudeRanges, _ovMetricVelocityInCurrentSystem);

  TDialogVisibilityDriftDataColumns d(nullptr, mConfig, columns, _DriftsInLongitudeRanges, false);
  // With the range group shown, a new choice does get written: item 1 stands for the longitude
  // drift in the default system.
  d.RangeItem(1)->setChecked(true);
  d.ButtonOKClick();
  EXPECT_EQ(columns.mData.mViewDataTypeForLongitudeRanges, _ovLongDriftInDefaultSystem);
}

TEST_F(DriftColumnDialogs, EscapeCancelsByTheSettingAndTheModifierRuleOfEachDialog) {
  // The dialogs differ on purpose in these cases: Shift with Escape leaves the single-drift dialog
  // open but closes the drift-data dialog. With the setting off, Escape does nothing.
  const struct {
    bool dataDialog;
    bool escSetting;
    Qt::KeyboardModifiers mods;
    bool closes;
  } cases[] = {
      {false, true, Qt::NoModifier, true},
      {false, true, Qt::ShiftModifier, false},
      {true, true, Qt::ShiftModifier, true},
      {true, false, Qt::NoModifier, false},
  };
  for (const auto& c : cases) {
    mConfig.mGlobalData9.mCloseWindowWithESCKey = c.escSetting;
    // Both sets are declared before the dialog pointer, so they outlive the dialog that works on
    // one of them.
    TClassVisibilitySingleDriftsColumns single(_Jupiter, true);
    TClassVisibilityDriftDataColumns data(_Jupiter, true);
    std::unique_ptr<QDialog> d;
    if (c.dataDialog)
      d = std::make_unique<TDialogVisibilityDriftDataColumns>(nullptr, mConfig, data, _GlobalDrift, false);
    else
      d = std::make_unique<TDialogVisibilitySingleDriftColumns>(nullptr, mConfig, single);
    d->show();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, c.mods);
    QApplication::sendEvent(d.get(), &escape);
    if (c.closes) {
      // Waits for the window to go instead of expecting it at once; the result 2 then marks a
      // cancel.
      EXPECT_TRUE(testutil::WaitFor([&] { return !d->isVisible(); })) << c.dataDialog << c.mods;
      EXPECT_EQ(d->result(), 2);
    } else {
      EXPECT_TRUE(d->isVisible()) << c.dataDialog << c.mods;
    }
  }
}
