/*
 * Drives three drift windows without a user: the drift of a list's selected records, the converter
 * between drift and rotation period, and the editor of a list's modified longitude system. Tests
 * set fields, click buttons or call the handlers, then compare the texts shown with what arrives
 * in the shared configuration, clipboard and position modification. Stored drifts are in degrees
 * per day, while the fields follow the body's drift unit, where a month counts 30 days. Settings
 * have to be in place before a window is built, because it fills its fields from them on opening.
 */
#include "driftcomp/ui/dialog_drift_converter.h"
#include "driftcomp/ui/dialog_drift_of_selection.h"
#include "driftcomp/ui/dialog_long_mod_data.h"
#include "driftcomp/ui/single_drift_editor_link.h"
#include "drifts/ui/dialog_clipboard.h"
#include "drifts/ui/drift_pick.h"

#include "base/paths.h"
#include "frame_test_util.h"
#include "platform/format_settings.h"
#include "records/drift_clipboard.h"
#include "records/position_modification.h"
#include "settings/config.h"

#include <QLabel>
#include <QListWidget>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace {

constexpr double kT0 = 2455000.0;

// Gives the same longitude in all three systems, so only the system number tells which one a
// record belongs to. The object code is padded with blanks to nine characters.
TDriftSample Sample(double jd, double longitudeII, int system = 2) {
  TDriftSample s;
  s.jd = jd;
  s.longitude = {longitudeII, longitudeII, longitudeII};
  s.latitude = -100.0;
  s.system = system;
  s.objectCode = QStringLiteral("RS1WOS   ");
  s.regionCode = QStringLiteral("S3");
  return s;
}

class DriftWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    // Texts such as 2.0000 are compared literally, so the separators must not depend on the
    // machine's locale.
    platform::SetDecimalSeparator(QLatin1Char('.'));
    platform::SetDateSeparator(QLatin1Char('-'));
    mConfig.mGlobalData.mApplicationPlanet = _Jupiter;
  }
  void TearDown() override {
    // A link set by a test captures that test's local variables, so it must be gone before the
    // next one runs.
    SetComputedDriftEditorLink({});
    platform::SetDecimalSeparator(QChar());
    platform::SetDateSeparator(QChar());
  }
  QString Text(TStringID id) const { return mConfig.GetIDString(id); }
  std::unique_ptr<TDialogDriftrechnungSelSet> SelectionWindow(std::vector<TDriftSample> samples) {
    auto w = std::make_unique<TDialogDriftrechnungSelSet>(nullptr, mConfig, &mClipboard, std::move(samples), _Jupiter,
                                                          QStringLiteral("/data/jupiter.mea"), mModData,
                                                          [this] { ++mModificationChanges; });
    // The drift entered is the expected one and settles how many whole turns lie between records:
    // with 0, 350 to 10 degrees is read as +20 and not as -340.
    w->EditDrift->setText(QStringLiteral("0"));
    return w;
  }

  frametest::ProgramFolder mFolder;
  TClassConfig mConfig{false, false};
  TClassClipboard mClipboard{false};
  TClassObjectPositionModification mModData{_Jupiter};
  int mModificationChanges = 0;
};

}  // namespace

TEST_F(DriftWindows, SelectionDriftAppliesToTheListsSystemAndResets) {
  // 20 degrees in 10 days give 2 degrees per day, and the line crosses 0 degrees halfway, at kT0 +
  // 5, which is the date offered.
  auto w = SelectionWindow({Sample(kT0, 350), Sample(kT0 + 10, 10)});
  EXPECT_EQ(w->EditSystem->value(), 2);
  EXPECT_EQ(w->EditJD->text(), QString::number(qint64(kT0 + 5)));
  ASSERT_TRUE(w->IsValid()) << w->StatusText().toStdString();
  ASSERT_TRUE(w->ComputedDriftValid());
  EXPECT_NEAR(w->Result().fit.drift[1], 2.0, 1e-9);
  EXPECT_TRUE(w->ResultText().contains(QStringLiteral("+  2.0000"))) << w->ResultText().toStdString();
  // Nine characters of object code including three blanks, one more blank, then the region code.
  EXPECT_TRUE(w->windowTitle().contains(QStringLiteral("[RS1WOS    S3]"))) << w->windowTitle().toStdString();

  // A latitude limit other than the default of -90 tells Apply, which must keep it, from Reset,
  // which puts it back.
  mModData.mData.mSelLatFrom = -30;
  w->ApplyModRotSystem->click();
  EXPECT_EQ(mModificationChanges, 1);
  EXPECT_EQ(mModData.mData.mModSystem, 2);
  EXPECT_NEAR(mModData.mData.mModLongNull, 0.0, 1e-9);
  EXPECT_NEAR(mModData.mData.mModDriftDegPerDay, 2.0, 1e-9);
  EXPECT_EQ(mModData.mData.mModJDNull, kT0 + 5);
  EXPECT_EQ(mModData.mData.mSelLatFrom, -30.0);  // only the longitude system changes

  w->ResetModRotSystem->click();
  EXPECT_EQ(mModificationChanges, 2);
  EXPECT_EQ(mModData.mData.mModDriftDegPerDay, 0.0);
  EXPECT_EQ(mModData.mData.mSelLatFrom, -90.0);
}

TEST_F(DriftWindows, SelectionDriftOpensOnTheListsModifiedSystem) {
  mModData.mData.mModSystem = 3;
  mModData.mData.mModDriftDegPerDay = 1.5;
  // Built without SelectionWindow, which would overwrite the drift field with 0. The list's system
  // 3 wins over the system 2 of the records.
  TDialogDriftrechnungSelSet w(nullptr, mConfig, &mClipboard, {Sample(kT0, 350), Sample(kT0 + 10, 10)}, _Jupiter,
                               QString(), mModData, {});
  EXPECT_EQ(w.EditSystem->value(), 3);
  EXPECT_EQ(w.EditDrift->text(), QStringLiteral("1.5000"));
}

TEST_F(DriftWindows, SelectionDriftInputErrors) {
  auto w = SelectionWindow({Sample(kT0, 350), Sample(kT0 + 10, 10)});
  struct Case {
    const char* drift;
    QString jd;
    TStringID message;
  } cases[] = {
      {"x", QString::number(qint64(kT0 + 5)), _DlgPlanning25},
      {"0", QStringLiteral("2488070"), _DlgPlanning27},
      {"0", QStringLiteral("abc"), _DlgPlanning27},
  };
  // Every case sets both fields, so an error of the case before cannot linger. 2488070 is a
  // number, yet it gets the same message as abc because it is no date the window takes.
  for (const Case& c : cases) {
    w->EditDrift->setText(QString::fromLatin1(c.drift));
    w->EditJD->setText(c.jd);
    EXPECT_FALSE(w->IsValid()) << c.drift;
    EXPECT_EQ(w->StatusText(), Text(c.message).trimmed()) << c.drift;
    EXPECT_FALSE(w->ButtonCopyData->isEnabled());
    EXPECT_FALSE(w->ApplyModRotSystem->isEnabled());
  }
  EXPECT_TRUE(w->ResultText().isEmpty());
  w->EditDrift->setText(QStringLiteral("0"));
  w->EditJD->setText(QString::number(qint64(kT0 + 5)));
  EXPECT_TRUE(w->IsValid());
  EXPECT_TRUE(w->ComputedDriftValid());
  EXPECT_TRUE(w->ButtonCopyData->isEnabled());
}

TEST_F(DriftWindows, SelectionDriftWithOneRecordHasNoResult) {
  // One record is no input error, but a slope needs two times; the window stays valid and has
  // nothing to copy.
  auto w = SelectionWindow({Sample(kT0, 350)});
  EXPECT_TRUE(w->IsValid()) << w->StatusText().toStdString();
  EXPECT_FALSE(w->ComputedDriftValid());
  EXPECT_TRUE(w->ResultText().contains(Text(_Drift05)));
  EXPECT_FALSE(w->ButtonCopyData->isEnabled());
  // The handler is called directly because click() does nothing on a disabled button; it has to
  // refuse by itself.
  w->ButtonCopyDataClick();
  EXPECT_TRUE(mClipboard.Drifts(_Jupiter).empty());
}

TEST_F(DriftWindows, SelectionDriftPerMonthAndToTheClipboard) {
  mConfig.Data(_Jupiter).mDriftUnit = _DegreePerMonth;
  auto w = SelectionWindow({Sample(kT0, 350), Sample(kT0 + 10, 10)});
  w->EditDrift->setText(QStringLiteral("1200"));  // 40 degrees per day
  // Records 20 degrees apart after 10 days fit 2, 38 or 74 degrees per day, depending on the whole
  // turns between them; 38 is nearest to the 40 entered. Shown per month it is 38 * 30 = 1140.
  EXPECT_NEAR(w->Result().fit.drift[1], 38.0, 1e-9);
  EXPECT_TRUE(w->ResultText().contains(QStringLiteral("+1140.000"))) << w->ResultText().toStdString();
  w->ButtonCopyData->click();
  ASSERT_EQ(mClipboard.Drifts(_Jupiter).size(), 1u);
  const TClassClipboardDriftData& d = *mClipboard.Drifts(_Jupiter).front();
  EXPECT_NEAR(d.getLongDriftPerDay(), 38.0, 1e-9);
  EXPECT_EQ(d.getSystem(), 2);
  EXPECT_EQ(d.getDescription(), QStringLiteral("jupiter.mea"));
}

TEST_F(DriftWindows, SavingWaitsForTheEditorAndKeepsItsFileName) {
  auto w = SelectionWindow({Sample(kT0, 350), Sample(kT0 + 10, 10)});
  EXPECT_FALSE(w->ButtonSaveData->isEnabled());
  double seen = 0;
  // Takes the place of the editor: it notes the drift handed over and reports a file saved inside
  // the data folder, so that the name can be kept relative to it.
  SetComputedDriftEditorLink([&](const TComputedDriftEditorRequest& r) {
    seen = r.drift->getLongDriftPerDay();
    return TComputedDriftEditorResult{true, mConfig.GetDataPath() + QStringLiteral("drifts/saved.sdf")};
  });
  // QLineEdit signals no change for an equal text. 0.0 after 0 keeps the value but makes the
  // window check its state again, now with a link in place.
  w->EditDrift->setText(QStringLiteral("0.0"));
  ASSERT_TRUE(w->ButtonSaveData->isEnabled());
  w->ButtonSaveData->click();
  EXPECT_NEAR(seen, 2.0, 1e-9);
  EXPECT_EQ(mConfig.Data(_Jupiter).mDriftComputationSingleDriftFileNameRelativ_WIDE,
            RelativePathAgainst(mConfig.GetDataPath(), mConfig.GetDataPath() + QStringLiteral("drifts/saved.sdf")));
}

// ---------------------------------------------------------------- converter

TEST_F(DriftWindows, ConverterJupiterSystemTwo) {
  TDriftComputationSettings& s = mConfig.Data(_Jupiter).mDriftComputationConfig->mData;
  s.mSystemInput = 2;
  s.mSystemOutput = 1;
  auto* w = new TDialogDriftrechnung(mConfig, &mClipboard);
  ASSERT_TRUE(w->IsValid()) << w->StatusText().toStdString();
  // 9 h 55 min 40.632 s are 35740.632 s, and divided by 86400 s this gives 0.41366472 days. The
  // digits of the mask field are days (three), hours, minutes, seconds and milliseconds.
  EXPECT_EQ(w->InEditRotTimeDec->text(), QStringLiteral("0.41366472"));
  EXPECT_EQ(w->InMaskEditRotTime->text().remove(QRegularExpression(QStringLiteral("[^0-9]"))),
            QStringLiteral("000095540632"));
  // A spot at rest in System II turns at 870.27 degrees per day against 877.90 in System I, hence
  // 7.63; against 870.536 in System III it is 0.266.
  EXPECT_EQ(w->OutEditDrift->text(), QStringLiteral("7.63000000"));
  w->OutSpinEditSystem->setValue(3);
  EXPECT_EQ(w->OutEditDrift->text(), QStringLiteral("0.26600000"));

  w->InEditLat->setText(QStringLiteral("91"));
  EXPECT_FALSE(w->IsValid());
  EXPECT_EQ(w->StatusText(), Text(_DlgDriftComputation20));
  EXPECT_TRUE(w->OutEditDrift->text().isEmpty());
  w->InEditLat->setText(QStringLiteral("10"));
  w->InEditDrift->setText(QStringLiteral("1.5"));
  EXPECT_TRUE(w->IsValid());
  // A period in days that is no number is a field error, not a period of 0.
  w->InEditRotTimeDec->setText(QStringLiteral("abc"));
  EXPECT_FALSE(w->IsValid());
  EXPECT_EQ(w->StatusText(), Text(_DlgDriftComputation34));
  // A refused period leaves the last good drift in the settings.
  EXPECT_EQ(w->Settings().mDriftDegPerDay, 1.5);
  w->InEditRotTimeDec->setText(QStringLiteral("-1"));
  EXPECT_EQ(w->StatusText(), Text(_DlgDriftComputation34));
  EXPECT_EQ(w->Settings().mDriftDegPerDay, 1.5);

  // The values are kept per body in the configuration the window came from.
  const double saturnBefore = mConfig.Data(_Saturn).mDriftComputationConfig->mData.mDriftDegPerDay;
  delete w;
  EXPECT_EQ(mConfig.Data(_Jupiter).mDriftComputationConfig->mData.mDriftDegPerDay, 1.5);
  EXPECT_EQ(mConfig.Data(_Saturn).mDriftComputationConfig->mData.mDriftDegPerDay, saturnBefore);
}

TEST_F(DriftWindows, ConverterPerMonthAndCopy) {
  mConfig.Data(_Jupiter).mDriftUnit = _DegreePerMonth;
  mConfig.Data(_Jupiter).mDriftComputationConfig->mData.mDriftDegPerDay = 1;
  TDialogDriftrechnung w(mConfig, &mClipboard);
  EXPECT_EQ(w.InEditDrift->text(), QStringLiteral("30.00000000"));
  w.InEditDrift->setText(QStringLiteral("15"));
  // 15 per month over 30 days is 0.5, which a double holds exactly, so equality can be tested.
  EXPECT_EQ(w.Settings().mDriftDegPerDay, 0.5);
  w.InPopUpCopyDriftDataClick();
  ASSERT_EQ(mClipboard.Drifts(_Jupiter).size(), 1u);
  EXPECT_EQ(mClipboard.Drifts(_Jupiter).front()->getLongDriftPerDay(), 0.5);
  w.InEditDrift->setText(QStringLiteral("x"));
  w.InPopUpCopyDriftDataClick();
  EXPECT_EQ(mClipboard.Drifts(_Jupiter).size(), 1u);  // nothing while the input is wrong
}

TEST_F(DriftWindows, ConverterHidesWhatTheBodyLacks) {
  mConfig.mGlobalData.mApplicationPlanet = _Moon;
  TDialogDriftrechnung w(mConfig, &mClipboard);
  // isVisible is false for all fields of a window not yet shown; without this call the checks for
  // hidden fields would prove nothing.
  w.show();
  EXPECT_FALSE(w.InSpinEditSystem->isVisible());
  EXPECT_FALSE(w.InMaskEditRotTime->isVisible());
  EXPECT_FALSE(w.OutEditDrift->isVisible());
  EXPECT_TRUE(w.InEditDrift->isVisible());
}

// ---------------------------------------------------------------- modified longitude system

TEST_F(DriftWindows, LongModDataStoresOnOkOnly) {
  mModData.mData.mModLongNull = 100;
  mModData.mData.mModDriftDegPerDay = 1;
  {
    TDialogLongModData editor(nullptr, mConfig, &mClipboard, mModData);
    editor.ButtonResetClick();
    EXPECT_EQ(editor.EditL0->text().toDouble(), 0.0);
    editor.ButtonCancel->click();
  }
  EXPECT_EQ(mModData.mData.mModLongNull, 100.0);  // Cancel undoes the reset
  EXPECT_EQ(mModData.mData.mModDriftDegPerDay, 1.0);

  TDialogLongModData editor(nullptr, mConfig, &mClipboard, mModData);
  // 360 is accepted as input but stored as 0, the same longitude.
  editor.EditL0->setText(QStringLiteral("360"));
  editor.SpinEditSystem->setValue(3);
  ASSERT_TRUE(editor.IsValid());
  editor.ButtonClose->click();
  EXPECT_EQ(editor.result(), int(QDialog::Accepted));
  EXPECT_EQ(mModData.mData.mModLongNull, 0.0);
  EXPECT_EQ(mModData.mData.mModSystem, 3);
}

TEST_F(DriftWindows, LongModDataChecks) {
  struct Case {
    TPlanet body;
    const char* l0;
    const char* drift;
    bool valid;
    TStringID message;
  } cases[] = {
      {_Moon, "-180", "0", true, _DlgPlanning25},           {_Moon, "181", "0", false, _DlgGraphicHelpLines32a},
      {_Jupiter, "-1", "0", false, _DlgGraphicHelpLines32}, {_Jupiter, "360", "0", true, _DlgPlanning25},
      {_Jupiter, "10", "x", false, _DlgPlanning25},
  };
  // The Moon takes -180 and refuses 181, Jupiter takes 360 and refuses -1, and each has its own
  // message. The body has to be set before the window is built. Message ids in valid rows are not
  // looked at.
  for (const Case& c : cases) {
    mConfig.mGlobalData.mApplicationPlanet = c.body;
    TDialogLongModData editor(nullptr, mConfig, &mClipboard, mModData);
    editor.EditL0->setText(QString::fromLatin1(c.l0));
    editor.EditDrift->setText(QString::fromLatin1(c.drift));
    EXPECT_EQ(editor.IsValid(), c.valid) << c.l0 << " " << c.drift;
    EXPECT_EQ(editor.ButtonClose->isEnabled(), c.valid);
    if (!c.valid) {
      EXPECT_EQ(editor.StatusText(), Text(c.message));
    }
  }
}

TEST_F(DriftWindows, LongModDataPerMonth) {
  mConfig.Data(_Jupiter).mDriftUnit = _DegreePerMonth;
  mModData.mData.mModDriftDegPerDay = 0.1;
  TDialogLongModData editor(nullptr, mConfig, &mClipboard, mModData);
  EXPECT_EQ(editor.EditDrift->text(), QStringLiteral("3.000"));
  editor.EditDrift->setText(QStringLiteral("6"));
  editor.PopUpCopyDriftDataClick();
  ASSERT_EQ(mClipboard.Drifts(_Jupiter).size(), 1u);
  EXPECT_NEAR(mClipboard.Drifts(_Jupiter).front()->getLongDriftPerDay(), 0.2, 1e-12);
  editor.ButtonClose->click();
  EXPECT_NEAR(mModData.mData.mModDriftDegPerDay, 0.2, 1e-12);
}

// A pasted drift's reference time moves to 12 h UT of its day, as the date
// field shows only the day; L0 moves with the drift, so the list's system is
// the same as the drift's.
TEST_F(DriftWindows, LongModDataPasteCarriesL0ToNoonOfTheReferenceDay) {
  struct Case {
    const char* what;
    double jd0, l0, drift;  // the drift in the clipboard (degrees per day)
    // l0 + drift * (2455000.0 - jd0), brought into 0 to 360: 100 - 2 * (-0.3) = 100.6 for the
    // retrograde case, and 0.1 - 0.3 = -0.2 becomes 359.8. Every jd0 lies on the calendar day from
    // 2454999.5 to 2455000.5, whose noon is 2455000.0.
    double l0AtNoon;        // L0 of the list's system at 12 h UT (JD 2455000.0)
    const char* shownL0;
  } cases[] = {
      {"at 12 h UT", 2455000.0, 100.0, 1.0, 100.0, "100.0"},
      {"at 19:12 UT", 2455000.3, 100.0, 1.0, 99.7, "99.7"},
      {"at 02:24 UT", 2454999.6, 100.0, 1.0, 100.4, "100.4"},
      {"at 00:00 UT", 2454999.5, 100.0, 1.0, 100.5, "100.5"},
      {"retrograde at 19:12 UT", 2455000.3, 100.0, -2.0, 100.6, "100.6"},
      {"through zero at 19:12 UT", 2455000.3, 0.1, 1.0, 359.8, "359.8"},
  };
  // Pasting asks for a drift through this picker, which is given the fixture's configuration and
  // clipboard and is therefore removed at the end.
  InstallDriftClipboardPicker(mConfig, mClipboard);
  for (const Case& c : cases) {
    // Leaves the new drift as the only entry, so row 0 below is the one of this case.
    mClipboard.ResetData();
    TClassClipboardDriftData drift(_Jupiter);
    drift.setLongDrift("RS1WOS   ", "S3", c.jd0, c.jd0 - 30, c.jd0 + 30, c.l0, c.drift, 2, 0, 0, "", 5);
    mClipboard.AddDrift(drift);
    mModData.mData.mModSystem = 2;
    TDialogLongModData editor(nullptr, mConfig, &mClipboard, mModData);
    // Set up before the paste, because the modal clipboard window keeps PopUpPasteDriftDataClick
    // from returning until it is answered.
    frametest::OnModal<TDialogClipboard> pick([](TDialogClipboard& d) {
      d.ListDriftValues()->setCurrentRow(0);
      d.ButtonApplyWithoutTimeLimitsClick();
    });
    editor.PopUpPasteDriftDataClick();
    ASSERT_TRUE(pick.done()) << c.what;
    EXPECT_EQ(editor.EditL0->text(), QString::fromLatin1(c.shownL0)) << c.what;
    EXPECT_EQ(editor.MaskEditDateRef->text(), mConfig.GetDatumStr(2455000.0)) << c.what;
    ASSERT_TRUE(editor.IsValid()) << c.what;
    editor.ButtonClose->click();
    EXPECT_EQ(mModData.mData.mModJDNull, 2455000.0) << c.what;
    EXPECT_NEAR(mModData.mData.mModLongNull, c.l0AtNoon, 1e-9) << c.what;
    EXPECT_NEAR(mModData.mData.mModDriftDegPerDay, c.drift, 1e-12) << c.what;
  }
  SetDriftPicker({});
}
