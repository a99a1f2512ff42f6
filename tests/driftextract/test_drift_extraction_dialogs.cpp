// The options dialog of the drift extraction and the preview of the ".des"
// file dialogs, through their public operations.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>

#include "../lists/english_texts.h"
#include "base/paths.h"
#include "drift_maps.h"
#include "driftextract/drift_extraction_settings_preview.h"
#include "driftextract/ui/drift_extraction_options_dialog.h"
#include "driftextract/ui/drift_extraction_settings_dialogs.h"
#include "records/drift_extraction_protocol.h"
#include "settings/config.h"
#include "settings/config_drift_extraction.h"
#include "test_util.h"

using drifttest::kJD;

namespace {

// Drives the options dialog through its public widgets, and the ".des" preview through its free
// function and its generator class, against a configuration kept in a temporary folder. A test
// first puts the settings it needs into Global() and then constructs the dialog, which shows them.
// Edits in the fields show at once in IsValid(), the status text and the OK button, but reach the
// configuration only through OK. The last test opens no dialog: it saves settings files and
// compares the lines the preview makes of them.
class OptionsDialog : public ::testing::Test {
 protected:
  OptionsDialog() {
    mConfig.mGlobalData.mApplicationPlanet = _Jupiter;
    mConfig.SetDataPath(mDir.path());
  }
  // Stays with Jupiter's settings even after a test has switched mApplicationPlanet to another
  // body.
  TClassConfigDriftExtraction& Global() { return *mConfig.Data(_Jupiter).mDriftExtractionConfig; }
  QString Text(TStringID id) const { return mConfig.GetIDString(id); }
  // Two maps days apart as the inputs.
  void UseMaps(double days) {
    // A failing ASSERT here leaves only UseMaps, not the calling test; the input names are then
    // still unset.
    ASSERT_TRUE(
        drifttest::WriteCylindricalMap(mDir.file(QStringLiteral("a.png")), _Jupiter, kJD, 2, 360, drifttest::Clouds));
    ASSERT_TRUE(drifttest::WriteCylindricalMap(mDir.file(QStringLiteral("b.png")), _Jupiter, kJD + days, 2, 360,
                                               drifttest::Clouds));
    Global().mImage1FileNameRelativ_WIDE = ToStoredPath(mDir.file(QStringLiteral("a.png")));
    Global().mImage2FileNameRelativ_WIDE = ToStoredPath(mDir.file(QStringLiteral("b.png")));
  }

  // Members are constructed in this order and destroyed in reverse, so the texts and the folder
  // exist before mConfig and outlive it.
  TEnglishTexts mEnglish;
  testutil::TempFolder mDir;
  TClassConfig mConfig{false, false};
};

}  // namespace

TEST_F(OptionsDialog, ChecksNameTheFirstFailingFieldAndKeepOkDisabled) {
  TDialogDriftExtractionOptions d(nullptr, mConfig);
  EXPECT_TRUE(d.IsValid());
  // A single blank stands for "no message"; a real message carries the same blank in front.
  EXPECT_EQ(d.StatusText(), QStringLiteral(" "));
  struct Case {
    QLineEdit* edit;
    const char* text;
    TStringID message;
  };
  // Each text breaks one field of an otherwise valid dialog, so the message can only come from
  // that field. "2.5" fails like "256" because the contrast takes whole numbers only.
  const Case cases[] = {
      {d.EditMinContrast, "256", _DlgDriftExtraction28},    {d.EditMinContrast, "2.5", _DlgDriftExtraction28},
      {d.EditMinSignifikanz, "abc", _DlgDriftExtraction29}, {d.EditLatFrom, "-91", _DlgDriftExtraction31},
      {d.EditLatStep, "0", _DlgDriftExtraction34},          {d.EditLongStep, "0.001", _DlgDriftExtraction55},
      {d.EditDlCMMap1, "14", _DlgDriftExtraction35},        {d.EditLongFrom, "x", _DlgDriftExtraction57},
      {d.EditLongInterval, "0", _DlgDriftExtraction75},     {d.EditLongIntervalIncrement, "361", _DlgDriftExtraction76},
  };
  for (const Case& c : cases) {
    // Putting the old text back makes the dialog valid again; otherwise an earlier failing field
    // could hide the message of the next case.
    const QString before = c.edit->text();
    c.edit->setText(QString::fromLatin1(c.text));
    EXPECT_FALSE(d.IsValid()) << c.text;
    EXPECT_EQ(d.StatusText(), QLatin1Char(' ') + Text(c.message)) << c.text;
    EXPECT_FALSE(d.ButtonOk->isEnabled()) << c.text;
    c.edit->setText(before);
    EXPECT_TRUE(d.IsValid()) << c.text;
  }
  // A window wrapping through 0 is valid.
  d.EditLongFrom->setText(QStringLiteral("300"));
  // From 300 to 60 covers 300..360 and 0..60, 120 degrees in all, so a start above the end is no
  // error.
  d.EditLongTo->setText(QStringLiteral("60"));
  EXPECT_TRUE(d.IsValid());
}

TEST_F(OptionsDialog, RunningIntervalsNeedRoomForTheDriftBetweenTheInputs) {
  UseMaps(2.0);
  TDialogDriftExtractionOptions d(nullptr, mConfig);
  // The settings hold only the file names, so the two days must come from the dates in the maps.
  EXPECT_DOUBLE_EQ(d.DiffJD(), 2.0);
  EXPECT_TRUE(d.IsValid());
  d.CheckComputeRunningLongIntervals->setChecked(true);
  EXPECT_FALSE(d.IsValid());
  QString expected = Text(_DlgDriftExtraction92);
  // The limit is twice the interval less twice 15 degrees per day of distance: 2 x 40 - 2 x 15 x 2
  // = 20. The default overlap of 30 exceeds it.
  expected.replace(QStringLiteral("%.1f"), QStringLiteral("20.0"));
  EXPECT_EQ(d.StatusText(), QLatin1Char(' ') + expected);
  EXPECT_TRUE(d.EditLongInterval->isEnabled());
  // 19 lies just below the limit of 20, so lowering the overlap alone clears the failure.
  d.EditMinMappingLongitudes->setText(QStringLiteral("19"));
  EXPECT_TRUE(d.IsValid());
  // Maps are no image measurements: their central-meridian distances stay disabled.
  EXPECT_FALSE(d.EditDlCMMap1->isEnabled());
}

TEST_F(OptionsDialog, OkStoresTheValuesAndEscapeLeavesThemUnchanged) {
  Global().mData.mChannel = _Farbbild;  // not offered: shown and stored as grey
  {
    TDialogDriftExtractionOptions d(nullptr, mConfig);
    EXPECT_EQ(d.ListColorChannel->currentIndex(), 0);
    d.EditMinContrast->setText(QStringLiteral("40"));
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent delivers the key before it returns, so the result can be read without an event
    // loop.
    QApplication::sendEvent(&d, &esc);
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(Global().mData.mMinContrast, 25);
    EXPECT_EQ(Global().mData.mChannel, _Farbbild);
  }
  {
    TDialogDriftExtractionOptions d(nullptr, mConfig);
    d.EditMinContrast->setText(QStringLiteral("40"));
    // One invalid field holds back the whole dialog: the valid contrast of 40 is not stored
    // either.
    d.EditLatStep->setText(QStringLiteral("0"));
    d.ButtonOk->click();  // disabled: nothing happens
    EXPECT_EQ(Global().mData.mMinContrast, 25);
    d.EditLatStep->setText(QStringLiteral("2.5"));
    d.RadioLatCentric->setChecked(true);
    d.ButtonOk->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
  }
  EXPECT_EQ(Global().mData.mMinContrast, 40);
  EXPECT_EQ(Global().mData.mLatStepDeg, 2.5);
  EXPECT_EQ(Global().mData.mLatType, _ML_Planetozentrisch);
  // The channel list was never touched, yet OK replaces the colour image by the grey that was
  // shown.
  EXPECT_EQ(Global().mData.mChannel, _Graubild);
}

TEST_F(OptionsDialog, ResetRestoresTheDefaultsButKeepsTheFiles) {
  Global().mData.mMinContrast = 99;
  Global().mResultFileNameRelativ_WIDE = QStringLiteral("out.ddf");
  TDialogDriftExtractionOptions d(nullptr, mConfig);
  // Stands in for the question to the user, so that ResetClick runs without waiting for an answer;
  // "no" must leave the 99 in place.
  d.mAskReset = [] { return false; };
  d.ResetClick();
  EXPECT_EQ(d.EditMinContrast->text(), QStringLiteral("99"));
  d.mAskReset = [] { return true; };
  d.ResetClick();
  EXPECT_EQ(d.EditMinContrast->text(), QStringLiteral("25"));
  EXPECT_EQ(d.Settings().mResultFileNameRelativ_WIDE, QStringLiteral("out.ddf"));
}

TEST_F(OptionsDialog, LargeObjectsAreOfferedForJupiterOnly) {
  TDialogDriftExtractionOptions jupiter(nullptr, mConfig);
  // isVisible() is false for a child of a window not yet shown, so without show() the check for
  // Mars would pass whatever the dialog did.
  jupiter.show();
  EXPECT_TRUE(jupiter.CheckBlendOutLargeObjects->isVisible());
  mConfig.mGlobalData.mApplicationPlanet = _Mars;
  TDialogDriftExtractionOptions mars(nullptr, mConfig);
  mars.show();
  EXPECT_FALSE(mars.CheckBlendOutLargeObjects->isVisible());
  EXPECT_EQ(mars.SpinEditSystem->maximum(), 1);
}

TEST_F(OptionsDialog, SettingsPreviewNamesTheOutputOrTheOtherBody) {
  TClassConfigDriftExtraction jupiter(_Jupiter);
  jupiter.mResultFileNameRelativ_WIDE = ToStoredPath(mDir.file(QStringLiteral("out.ddf")));
  ASSERT_TRUE(jupiter.SaveData(mDir.file(QStringLiteral("j.des"))));
  TClassConfigDriftExtraction saturn(_Saturn);
  ASSERT_TRUE(saturn.SaveData(mDir.file(QStringLiteral("s.des"))));
  ASSERT_TRUE(mDir.write(QStringLiteral("junk.des"), "no settings"));

  QStringList lines;
  ASSERT_TRUE(FillDriftExtractionSettingsPreview(mDir.file(QStringLiteral("j.des")), mConfig, lines));
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0], QLatin1Char(' ') + Text(_DlgDriftExtraction19) + QLatin1Char(':'));
  EXPECT_EQ(lines[1], QString());
  EXPECT_EQ(lines[2], QLatin1Char(' ') + QDir::toNativeSeparators(mDir.file(QStringLiteral("out.ddf"))));
  ASSERT_TRUE(FillDriftExtractionSettingsPreview(mDir.file(QStringLiteral("s.des")), mConfig, lines));
  // The configuration is on Jupiter, so a file for Saturn gives the name of its body where the
  // output would stand.
  EXPECT_EQ(lines[2], QLatin1Char(' ') + mConfig.PlanetName(_Saturn));
  EXPECT_FALSE(FillDriftExtractionSettingsPreview(mDir.file(QStringLiteral("junk.des")), mConfig, lines));
  // The list still held Saturn's lines before this call, so a refused file must also clear it.
  EXPECT_TRUE(lines.isEmpty());

  TClassDriftExtractionSettingsPreviewGenerator generator(mConfig);
  // The log is the ".ded" file beside the output named in the settings, here out.ded, which does
  // not exist yet.
  EXPECT_FALSE(generator.IsLogFileValid(mDir.file(QStringLiteral("j.des"))));
  ASSERT_TRUE(mDir.write(QStringLiteral("out.ded"), "protocol"));
  EXPECT_TRUE(generator.IsLogFileValid(mDir.file(QStringLiteral("j.des"))));
  // out.ded exists by now, but the settings for Saturn name no output that would lead to it.
  EXPECT_FALSE(generator.IsLogFileValid(mDir.file(QStringLiteral("s.des"))));
}
