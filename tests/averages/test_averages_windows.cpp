// The windows of positional averages and longitude shifts, offscreen: input
// checks, what is stored back, the input-files dialog over a watched folder,
// settings files, a run from the window and the macro entry.

#include "averages/averages_inputs.h"
#include "averages/longitude_shift_engine.h"
#include "averages/positional_averages_engine.h"
#include "averages/ui/averages_settings_dialogs.h"
#include "averages/ui/dialog_averages_files.h"
#include "averages/ui/dialog_averages_tool.h"

#include "app/ui/main_window.h"
#include "averages_fixture.h"
#include "base/file_watch.h"
#include "base/language.h"
#include "base/paths.h"
#include "base/safe_file.h"
#include "base/text_format.h"
#include "base/ui/message_box.h"
#include "base/ui/sound_player.h"
#include "drifts/ui/drift_pick.h"
#include "platform/process_info.h"
#include "file_dialog_answer.h"
#include "frame_test_util.h"
#include "test_util.h"
#include "records/drift_clipboard.h"
#include "records/longitude_shift_files.h"
#include "selection/ui/dialog_select_error_data_set.h"
#include "selection/ui/dialog_selection_files.h"
#include "selection/ui/longitude_shift_file_dialogs.h"
#include "settings/config_selection.h"
#include "settings/config_error_computation.h"
#include "settings/config_positional_averages.h"
#include "views/ui/file_choosers.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QTableWidget>
#include <QTimer>
#include <QDir>

#include <memory>
#include <type_traits>

#include <cmath>
#include <functional>
#include <stdexcept>

#include <gtest/gtest.h>

using namespace avgtest;
using testutil::WaitFor;

namespace {

constexpr auto kAverages = TAveragesTool::kPositionalAverages;
constexpr auto kShifts = TAveragesTool::kLongitudeShifts;

// ---------------------------------------------------------------- the input checks

TAveragesInputTexts GoodInputs(TAveragesTool tool) {
  // These texts pass the check for both tools, so a case needs to change only what it is about.
  // The two dates are the same day, which is accepted because only a from date after the to date
  // is refused, and the interval of 5 is exactly half the distance of 10, the least that is
  // allowed.
  TAveragesInputTexts in;
  in.mDrift = QStringLiteral("0.0000");
  in.mDateFrom = QStringLiteral("2020/05/01");
  in.mDateTo = QStringLiteral("2020/05/01");
  in.mDistance = QStringLiteral("10");
  in.mInterval = QStringLiteral("5");
  in.mNilError = QStringLiteral("1.2");
  in.mStep = QStringLiteral("0.10");
  in.mMaxShift = QStringLiteral("12.5");
  in.mObserverCode = QStringLiteral("AAA");
  // The extension is the one field that depends on the tool. The upper-case .PAV also covers that
  // the case of the letters does not matter.
  in.mOutputFile = tool == kShifts ? QStringLiteral("/tmp/result.wed") : QStringLiteral("/tmp/Result.PAV");
  return in;
}

// One row of the table below: the check runs on GoodInputs for the tool after change has altered
// them, with the given body, and has to end in message. The name appears in the output of a failed
// row.
struct TInputCase {
  const char* name;
  TAveragesTool tool;
  int planet;
  std::function<void(TAveragesInputTexts&)> change;
  TStringID message;  // _LastElement: valid
};

TEST(AveragesInputs, ChecksInTheWindowsOrder) {
  TClassConfig config(false, false);
  // Makes a change that replaces a single text field. The closure keeps the bare pointer to the
  // text, which works because the callers pass string literals that live as long as the program.
  const auto set = [](QString TAveragesInputTexts::*field, const char* text) {
    return [field, text](TAveragesInputTexts& in) { in.*field = QString::fromLatin1(text); };
  };
  // Averages run on whole days, so both the text and its rounded value count. A distance of 0.4 or
  // an interval of 0.5 is positive but rounds to 0 and gets the whole-days message, while an
  // interval of 0 or a distance of -10 gets the message of its own field.
  const TInputCase cases[] = {
      {"averages as given", kAverages, _Mars, [](auto&) {}, _LastElement},
      {"drift not a number", kAverages, _Mars, set(&TAveragesInputTexts::mDrift, "1.2.3"), _DlgPlanning25},
      {"from after to", kAverages, _Mars, set(&TAveragesInputTexts::mDateFrom, "2020/05/02"), _DlgEditMacro31},
      {"from after to, min checked", kAverages, _Mars,
       [](auto& in) {
         // The from date is a day after the to date, as in the row before, but with mFromMin set
         // the typed from date no longer takes part in the comparison.
         in.mDateFrom = QStringLiteral("2020/05/02");
         in.mFromMin = true;
       },
       _LastElement},
      {"distance 0.4 runs as 0", kAverages, _Mars, set(&TAveragesInputTexts::mDistance, "0.4"),
       _DlgPositionalAveragesWholeDays},
      {"a window of 0.5 days either side", kAverages, _Mars, set(&TAveragesInputTexts::mInterval, "0.5"),
       _DlgPositionalAveragesWholeDays},
      {"interval 0", kAverages, _Mars, set(&TAveragesInputTexts::mInterval, "0"), _DlgPositionalAverages31},
      {"distance -10", kAverages, _Mars, set(&TAveragesInputTexts::mDistance, "-10"), _DlgPositionalAverages30},
      {"interval not a number", kAverages, _Mars, set(&TAveragesInputTexts::mInterval, "x"), _DlgPositionalAverages31},
      {"interval 4.9 of 10", kAverages, _Mars, set(&TAveragesInputTexts::mInterval, "4.9"), _DlgPositionalAverages32},
      {"10.6 / 5.3 runs as 11 / 5", kAverages, _Mars,
       [](auto& in) {
         // As typed, 5.3 is exactly half of 10.6, but the run would use 11 and 5, and 5 is less
         // than 5.5. The row before is the reverse: 4.9 would round to 5 of 10 and is still
         // refused as typed.
         in.mDistance = QStringLiteral("10.6");
         in.mInterval = QStringLiteral("5.3");
       },
       _DlgPositionalAverages32},
      {"nil error 0", kAverages, _Mars, set(&TAveragesInputTexts::mNilError, "0"), _DlgPositionalAverages116},
      {"nil error blank", kAverages, _Mars, set(&TAveragesInputTexts::mNilError, ""), _DlgPositionalAverages116},
      {"result.mit for Jupiter", kAverages, _Jupiter, set(&TAveragesInputTexts::mOutputFile, "/tmp/result.mit"),
       _LastElement},
      {"result.mit for Saturn", kAverages, _Saturn, set(&TAveragesInputTexts::mOutputFile, "/tmp/result.mit"),
       _DlgPositionalAverages107},
      {"result.smi for Saturn", kAverages, _Saturn, set(&TAveragesInputTexts::mOutputFile, "/tmp/result.smi"),
       _LastElement},
      {"only the extension", kAverages, _Mars, set(&TAveragesInputTexts::mOutputFile, "/tmp/.pav"),
       _DlgPositionalAverages107},
      {"shifts as given", kShifts, _Jupiter, [](auto&) {}, _LastElement},
      {"shift distance 4 / 2", kShifts, _Jupiter,
       [](auto& in) {
         // The lowest values a shift run accepts. The rows further down go just below them, with a
         // distance of 3.9 and an interval of 1.9.
         in.mDistance = QStringLiteral("4");
         in.mInterval = QStringLiteral("2");
       },
       _LastElement},
      {"shift distance 40 / 40", kShifts, _Jupiter,
       [](auto& in) {
         // The highest distance, with an interval as long as the distance itself. A distance of
         // 40.5 is refused, so shift inputs are not rounded to whole days before the range check.
         in.mDistance = QStringLiteral("40");
         in.mInterval = QStringLiteral("40");
       },
       _LastElement},
      {"shift distance 3.9", kShifts, _Jupiter, set(&TAveragesInputTexts::mDistance, "3.9"), _DlgErrorComputation30},
      {"shift distance 40.5", kShifts, _Jupiter, set(&TAveragesInputTexts::mDistance, "40.5"), _DlgErrorComputation30},
      {"shift interval 1.9", kShifts, _Jupiter,
       [](auto& in) {
         // 1.9 breaks two rules, as it is below the least interval of 2 and below half of 4. The
         // expected message is that of the range, so the range is checked before the half-distance
         // rule.
         in.mDistance = QStringLiteral("4");
         in.mInterval = QStringLiteral("1.9");
       },
       _DlgErrorComputation31},
      {"shift 20 / 9", kShifts, _Jupiter,
       [](auto& in) {
         // 9 lies within the range allowed for the interval but is less than half of 20, so this
         // row reaches the half-distance rule alone.
         in.mDistance = QStringLiteral("20");
         in.mInterval = QStringLiteral("9");
       },
       _DlgPositionalAverages32},
      {"step 0.01", kShifts, _Jupiter, set(&TAveragesInputTexts::mStep, "0.01"), _LastElement},
      {"step 0.5", kShifts, _Jupiter, set(&TAveragesInputTexts::mStep, "0.5"), _LastElement},
      {"step 0.005", kShifts, _Jupiter, set(&TAveragesInputTexts::mStep, "0.005"), _DlgErrorComputation32},
      {"step 0.6", kShifts, _Jupiter, set(&TAveragesInputTexts::mStep, "0.6"), _DlgErrorComputation32},
      {"maximum 1", kShifts, _Jupiter, set(&TAveragesInputTexts::mMaxShift, "1"), _LastElement},
      {"maximum 15", kShifts, _Jupiter, set(&TAveragesInputTexts::mMaxShift, "15"), _LastElement},
      {"maximum 0.5", kShifts, _Jupiter, set(&TAveragesInputTexts::mMaxShift, "0.5"), _DlgErrorComputation33},
      {"maximum 20", kShifts, _Jupiter, set(&TAveragesInputTexts::mMaxShift, "20"), _DlgErrorComputation33},
      {"a blank code", kShifts, _Jupiter, set(&TAveragesInputTexts::mObserverCode, "   "), _DlgErrorComputation34},
      {"result.err for Jupiter: only .wed is written", kShifts, _Jupiter,
       set(&TAveragesInputTexts::mOutputFile, "/tmp/result.err"), _DlgErrorComputation107},
      {"result.err for Saturn", kShifts, _Saturn, set(&TAveragesInputTexts::mOutputFile, "/tmp/result.err"),
       _DlgErrorComputation107},
      {"Result.WED", kShifts, _Saturn, set(&TAveragesInputTexts::mOutputFile, "/tmp/Result.WED"), _LastElement},
  };
  for (const TInputCase& c : cases) {
    // Fresh texts for each row keep the change of one case out of the next.
    TAveragesInputTexts in = GoodInputs(c.tool);
    c.change(in);
    TStringID message = _LastElement;
    const bool valid = CheckAveragesInputs(config, c.tool, c.planet, in, message);
    EXPECT_EQ(valid, c.message == _LastElement) << c.name;
    // The message is compared only for refused inputs. For valid ones the return value alone
    // decides, whatever the check leaves in the message.
    if (!valid) {
      EXPECT_EQ(message, c.message) << c.name;
    }
  }
}

// Only ".wed" is written: the refusal of another extension and the help page
// say so in every language, and none of them offers ".err" any more.
TEST(AveragesInputs, TheRefusedOutputExtensionIsNamedAsItIsInEveryLanguage) {
  // The shipped resources are found two levels above the test data, so this test reads the real
  // language texts and help pages and not copies made for it.
  const QString root = QDir::cleanPath(testutil::TestDataDir() + QStringLiteral("../..")) + QLatin1Char('/');
  platform::OverrideProgramFolder(root + QStringLiteral("resources"));
  TClassLanguage language;
  for (int l = 0; l < kLanguageCount; ++l) {
    const QString text = language.GetIDString(_DlgErrorComputation107, static_cast<TProgrammSprache>(l));
    EXPECT_TRUE(text.contains(QStringLiteral(".wed"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral(".err"))) << text.toStdString();
  }
  // The override holds for the whole process and has to be taken back for later tests. The loop
  // uses EXPECT and not ASSERT, so this line is reached even when a text fails.
  platform::OverrideProgramFolder(QString());
  const QDir help(root + QStringLiteral("resources/_help"));
  int pages = 0;
  for (const QString& folder : help.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile page(help.filePath(folder + QStringLiteral("/ErrorComputation.html")));
    // A folder without this page is passed over and not counted.
    if (!page.open(QIODevice::ReadOnly)) continue;
    ++pages;
    EXPECT_FALSE(page.readAll().contains("accepted for Jupiter")) << folder.toStdString();
  }
  // Without this the loop above would also pass if the help folder were not found and no page had
  // been read.
  EXPECT_GE(pages, 1);
}

// Each of these functions returns whether a single text may be stored and hands the value back
// through its last argument. They look at one field alone, unlike CheckAveragesInputs, which also
// compares fields with each other.
TEST(AveragesInputs, StorableValues) {
  double v = 0.0;
  ASSERT_TRUE(StorableDistance(kAverages, QStringLiteral("10.6"), v));
  EXPECT_EQ(v, 11.0);
  ASSERT_TRUE(StorableDistance(kAverages, QStringLiteral("12.5"), v));
  EXPECT_EQ(v, 12.0) << "halves to even";
  EXPECT_FALSE(StorableDistance(kAverages, QStringLiteral("-10"), v));
  EXPECT_FALSE(StorableDistance(kAverages, QStringLiteral("0.4"), v));
  // Unlike a distance for averages, a step keeps its decimals: 0.123 is stored as it stands,
  // although the window shows it with two places.
  ASSERT_TRUE(StorableStep(QStringLiteral("0.123"), v));
  EXPECT_DOUBLE_EQ(v, 0.123);
  EXPECT_FALSE(StorableStep(QStringLiteral("-0.1"), v));
  QString code;
  // The code is put in capitals and cut to 16 characters: of the 19 letters a to s, the last
  // three, q, r and s, are dropped.
  ASSERT_TRUE(StorableObserverCode(QStringLiteral("abcdefghijklmnopqrs"), code));
  EXPECT_EQ(code, QStringLiteral("ABCDEFGHIJKLMNOP"));
  EXPECT_FALSE(StorableObserverCode(QString(), code));
}

// ---------------------------------------------------------------- the windows

class AveragesWindow : public DataFolder {
 protected:
  void SetUp() override {
    // The base class comes first because it creates mConfig, which the following lines change.
    DataFolder::SetUp();
    SetBody(_Jupiter);
    // With the questions on, a run that would replace an existing output may ask first, and a test
    // has to have an answer ready for that.
    mConfig->mGlobalData.mSkipOverwriteQuestions = false;
    // The engines resolve stored names against the configuration's data folder.
    for (int b = _Sun; b <= _Pluto; ++b) mConfig->Data(b).mDataPathRelativ_WIDE = ToStoredPath(mDir.path());
    // The hook records the sound's number in mSounds. It holds a pointer to this fixture, so
    // TearDown has to remove it before the fixture is destroyed.
    SetProgramSoundHook([this](TProgramSound s) { mSounds << int(s); });
  }
  void TearDown() override {
    SetProgramSoundHook({});
    DataFolder::TearDown();
  }
  TClassConfigPositionalAverages& Averages() { return *mConfig->Data(_Jupiter).mPositionalAveragesConfig; }
  TClassConfigErrorComputation& Shifts() { return *mConfig->Data(_Jupiter).mErrorComputationConfig; }
  // Acts like a user typing. QLineEdit::setText does not emit textEdited, which Qt keeps for
  // changes made by the user, so the signal is sent by hand; without it the window could not tell
  // the text from one it had filled in itself.
  static void Type(QLineEdit* edit, const QString& text) {
    edit->setText(text);
    emit edit->textEdited(text);
  }
  // Settings that run: in.wse in "sel" with two observers a day apart, on.
  void PrepareRunnableSettings() {
    // Thirty days with one timing of each observer a day give 60 records. Both observers see the
    // longitude rise by 0.1 degrees a day, and BBB stays exactly 1 degree above AAA, so the shift
    // to be found is known beforehand.
    std::vector<TClassObjectPositionSelection> records;
    for (int i = 0; i < 30; ++i) {
      records.push_back(Timing(_Jupiter, kM + i, 100.0 + 0.1 * i, 0.5f, "AAA"));
      records.push_back(Timing(_Jupiter, kM + i, 101.0 + 0.1 * i, 0.5f, "BBB"));
    }
    // A failed ASSERT leaves only this helper, not the test that called it. The tests therefore
    // check IsValid on the window before they start a run.
    ASSERT_TRUE(WriteSelectionFile(In(QStringLiteral("in.wse")), _Jupiter, records));
    TClassConfigPositionalAverages& a = Averages();
    a.mSelectionsFilesDirRelativ_WIDE = ToStoredPath(mDir.path() + QStringLiteral("sel"));
    a.mPositionalAveragesFileRelativ_WIDE = ToStoredPath(Out(QStringLiteral("avg.pav")));
    // A minimum of one record lets even a thinly filled averaging window give a result.
    a.mData3.mMinNumberOfRecordsForAveraging = 1;
    UseOnly(a.mDataFilesList, QStringLiteral("in.wse"));
    TClassConfigErrorComputation& s = Shifts();
    s.mSelectionsFilesDirRelativ_WIDE = ToStoredPath(mDir.path() + QStringLiteral("sel"));
    s.mErrorComputationFileRelativ_WIDE = ToStoredPath(Out(QStringLiteral("shift.wed")));
    // AAA in the orientation _SR, which Timing gives its records by default, is the standard the
    // other observer is compared with.
    s.mData.mStandardClass = QStringLiteral("AAA");
    s.mData.mStandardClassOrie = _SR;
    UseOnly(s.mDataFilesList, QStringLiteral("in.wse"));
  }

  // The sounds the program asked for, in the order of the calls.
  QList<int> mSounds;
};

// Stored values are read after each inner block, once the window is gone, so that whatever it
// writes back while closing is covered as well.
TEST_F(AveragesWindow, StoresOnlyEditedValuesThatPassTheirCheck) {
  Averages().mData.mDistanceInDays = 20.0;
  Averages().mData3.mNilErrorValue = 0.0;
  {
    TDialogPositionalAverages window(nullptr, *mConfig, nullptr);
    EXPECT_EQ(window.mEditNilErrorValue->text(), QString()) << "a nil error of 0 is shown empty";
    EXPECT_FALSE(window.IsValid());
    EXPECT_EQ(window.StatusText(), mConfig->GetIDString(_DlgPositionalAverages116));
    // The nil error is still blank, yet the status now names the distance: the distance is checked
    // earlier, and the first failure is the one shown.
    Type(window.mEditDistance, QStringLiteral("-10"));
    EXPECT_EQ(window.StatusText(), mConfig->GetIDString(_DlgPositionalAverages30));
  }
  EXPECT_EQ(Averages().mData.mDistanceInDays, 20.0) << "a distance that failed its check is not stored";
  EXPECT_EQ(Averages().mData3.mNilErrorValue, 0.0);
  {
    // The blank nil error keeps the inputs as a whole invalid, but the distance passes its own
    // check and is stored, rounded from 10.6 to 11. Values are stored one by one, not all or none.
    TDialogPositionalAverages window(nullptr, *mConfig, nullptr);
    Type(window.mEditDistance, QStringLiteral("10.6"));
  }
  EXPECT_EQ(Averages().mData.mDistanceInDays, 11.0);

  // The step has more decimals than the window shows, the orientation is not an entry of its own
  // in the box, and the code is about to be overtyped with a blank. The three cover different ways
  // in which a stored value could be lost.
  Shifts().mData.mStepInDeg = 0.123;
  Shifts().mData.mStandardClassOrie = _DIF;
  Shifts().mData.mStandardClass = QStringLiteral("OLD");
  {
    TDialogErrorComputation window(nullptr, *mConfig, nullptr);
    EXPECT_EQ(window.mEditStep->text(), QStringLiteral("0.12"));
    EXPECT_EQ(window.mComboBoxOrientation->currentIndex(), 5) << "_DIF shows the last entry";
    EXPECT_TRUE(window.mLabelSystem->isVisible() || !window.isVisible());
    Type(window.mEditObserverCode, QStringLiteral(" "));
    EXPECT_EQ(window.StatusText(), mConfig->GetIDString(_DlgErrorComputation34));
  }
  EXPECT_DOUBLE_EQ(Shifts().mData.mStepInDeg, 0.123) << "a step shown rounded stays as stored";
  // The orientation does not stay as stored, unlike the step: the box showed _DIF as its last
  // entry, and the window writes that entry back as _NAV although nobody touched the box.
  EXPECT_EQ(Shifts().mData.mStandardClassOrie, _NAV);
  EXPECT_EQ(Shifts().mData.mStandardClass, QStringLiteral("OLD")) << "a blank code is not stored";
  {
    // Capitals appear in the field while typing, so the text on the screen already equals what
    // will be stored.
    TDialogErrorComputation window(nullptr, *mConfig, nullptr);
    Type(window.mEditObserverCode, QStringLiteral("abc"));
    EXPECT_EQ(window.mEditObserverCode->text(), QStringLiteral("ABC"));
  }
  EXPECT_EQ(Shifts().mData.mStandardClass, QStringLiteral("ABC"));
}

TEST_F(AveragesWindow, OutputChoosersTakeANameThatDoesNotExistYet) {
  for (const bool shifts : {false, true}) {
    SCOPED_TRACE(shifts ? "longitude shifts" : "positional averages");
    std::unique_ptr<TDialogAveragesTool> window;
    if (shifts)
      window = std::make_unique<TDialogErrorComputation>(nullptr, *mConfig, nullptr);
    else
      window = std::make_unique<TDialogPositionalAverages>(nullptr, *mConfig, nullptr);
    const QString fresh = Out(shifts ? QStringLiteral("fresh.wed") : QStringLiteral("fresh.pav"));
    // The answer has to be in place before the click, because the click returns only after the
    // file dialog has been closed.
    testutil::TFileDialogAnswer answer(fresh);
    window->mButtonSelectOutputFile->click();
    EXPECT_TRUE(answer.Typed());
    EXPECT_FALSE(answer.Refused()) << "a new output name is the usual case";
    EXPECT_EQ(window->mEditOutputFileName->text(), fresh);
    EXPECT_FALSE(QFileInfo::exists(fresh)) << "choosing writes nothing";
  }
}

TEST_F(AveragesWindow, PasteTakesTheDriftAndThePerMonthUnitShowsIt) {
  // The unit is set before the window is built, so the fields are filled in degrees per month from
  // the start.
  mConfig->Data(_Jupiter).mDriftUnit = _DegreePerMonth;
  TDialogPositionalAverages window(nullptr, *mConfig, nullptr);
  // Stands in for the dialog that picks a drift. The values come back below: 2459000.3 as the
  // reference date, 40.0 as the longitude on that date and 0.1 as the drift in degrees per day.
  SetDriftPicker([](QWidget*, const TDriftPickRequest& request) {
    EXPECT_EQ(request.viewType, _OnlyLongitudes);
    TDriftPick pick;
    pick.drift = std::make_unique<TClassClipboardDriftData>(_Jupiter);
    pick.drift->setLongDrift(QStringLiteral("RS"), QStringLiteral("S3"), 2459000.3, 2458000.5, 2460000.5, 40.0, 0.1, 1,
                             0.0, 0.0, QString(), 3);
    return pick;
  });
  window.PasteDriftData();
  // From here on there is no picker, so the second PasteDriftData below comes back without a
  // drift.
  SetDriftPicker({});
  // A reference into the window's own settings, so the checks that follow see each change without
  // fetching the data again.
  const TObjectPositionModificationData& m = window.AveragesSettings().mModData.mData;
  EXPECT_DOUBLE_EQ(m.mModLongNull, 40.0);
  EXPECT_NEAR(m.mModDriftDegPerDay, 0.1, 1e-9);
  EXPECT_DOUBLE_EQ(m.mModJDNull, 2459000.3);
  EXPECT_EQ(window.mEditDrift->text(), QStringLiteral("3.000")) << "0.1 degrees per day in the per-month unit";
  Type(window.mEditDrift, QStringLiteral("1.5"));
  window.ResetDriftData();  // takes what was typed first, then resets
  EXPECT_DOUBLE_EQ(m.mModDriftDegPerDay, 0.0);
  EXPECT_DOUBLE_EQ(m.mModLongNull, 0.0);
  EXPECT_DOUBLE_EQ(m.mModJDNull, 2459000.3) << "the reference date stays";
  // A month counts as 30 days: 1.5 degrees per month are stored as 1.5 / 30 = 0.05 degrees per
  // day, just as 0.1 per day was shown as 3.000 above.
  Type(window.mEditDrift, QStringLiteral("1.5"));
  Type(window.mEditDistance, QStringLiteral("30"));
  window.PasteDriftData();  // nothing picked: what was typed is taken over
  EXPECT_DOUBLE_EQ(m.mModDriftDegPerDay, 0.05);
}

TEST_F(AveragesWindow, OppositionAveragingOnlyWhereOffered) {
  SetBody(_Venus);
  // A stored averaging type that the window does not offer for Venus. The first choice is checked
  // in its place, and after the window has closed the settings hold _atDistanceInterval.
  mConfig->Data(_Venus).mPositionalAveragesConfig->mData2.mAveragingType = _atOpposition;
  {
    TDialogPositionalAverages window(nullptr, *mConfig, nullptr);
    // The window has to be shown, because isVisible is false for any child of a hidden window and
    // the check for the hidden radio button would then prove nothing.
    window.show();
    EXPECT_TRUE(window.mRadioAT[0]->isChecked());
    EXPECT_FALSE(window.mRadioAT[2]->isVisible());
    EXPECT_EQ(window.mSpinEditSystem->maximum(), 2);
    EXPECT_FALSE(window.StepApparition(0)) << "Venus has no apparitions to step to";
  }
  EXPECT_EQ(mConfig->Data(_Venus).mPositionalAveragesConfig->mData2.mAveragingType, _atDistanceInterval);
  SetBody(_Mars);
  TDialogErrorComputation window(nullptr, *mConfig, nullptr);
  window.show();
  EXPECT_TRUE(window.mSpinEditSystem->isVisible()) << "the longitude-shift window always shows the system";
  EXPECT_EQ(window.mSpinEditSystem->maximum(), 1);
}

TEST_F(AveragesWindow, FilesDialogFollowsItsFolderAndKeepsFlags) {
  ASSERT_TRUE(WriteSelectionFile(In(QStringLiteral("a.wse")), _Jupiter, {Timing(_Jupiter, kM, 10.0)}));
  ASSERT_TRUE(WriteSelectionFile(In(QStringLiteral("b.wse")), _Jupiter, {Timing(_Jupiter, kM, 10.0)}));
  // Two files with other extensions: the .sel file is listed for Jupiter beside the two .wse
  // files, which makes three, and the .mea file is not.
  ASSERT_TRUE(mDir.write(QStringLiteral("sel/c.sel"), "old"));
  ASSERT_TRUE(mDir.write(QStringLiteral("sel/d.mea"), "not listed"));
  // Both tools work in the same folder one after the other, so each pass has to leave a.wse, b.wse
  // and c.sel behind as it found them.
  for (TAveragesTool tool : {kAverages, kShifts}) {
    TDialogAveragesTool window(tool, nullptr, *mConfig, nullptr);
    {
      TDialogAveragesFiles files(tool, &window, window.Config(), *mConfig, nullptr, QPoint(), nullptr);
      EXPECT_TRUE(files.Files().empty()) << "no folder lists nothing";
      files.SetFolder(mDir.path() + QStringLiteral("sel"));
      ASSERT_EQ(files.Files().size(), 3u) << "wse, and sel for Jupiter";
      files.SetFileUse(0, true);
      // Accepting hands the folder and the flags to the window's configuration, from which the
      // next dialog opens.
      files.accept();
    }
    TDialogAveragesFiles files(tool, &window, window.Config(), *mConfig, nullptr, QPoint(), nullptr);
    ASSERT_EQ(files.Files().size(), 3u);
    EXPECT_TRUE(files.Files()[0].mUse);
    EXPECT_EQ(files.CurrentIndex(), 0) << "opens on the first file that is on";
    // A file copied in appears, off.
    ASSERT_TRUE(QFile::copy(In(QStringLiteral("b.wse")), In(QStringLiteral("e.wse"))));
    // The change in the folder is noticed while events are processed, so the test waits for the
    // new count, for ten seconds at most. The files are sorted by name, which puts e.wse at index
    // 3.
    ASSERT_TRUE(WaitFor([&] { return files.Files().size() == 4u; }, 10000));
    EXPECT_FALSE(files.Files()[3].mUse);
    // One that was on goes and comes back on.
    ASSERT_TRUE(QFile::rename(In(QStringLiteral("a.wse")), mDir.path() + QStringLiteral("a.wse")));
    ASSERT_TRUE(WaitFor([&] { return files.Files().size() == 3u; }, 10000));
    ASSERT_TRUE(QFile::rename(mDir.path() + QStringLiteral("a.wse"), In(QStringLiteral("a.wse"))));
    ASSERT_TRUE(WaitFor([&] { return files.Files().size() == 4u; }, 10000));
    EXPECT_TRUE(files.Files()[0].mUse);
    // Cancel after changes restores folder, list and flags.
    files.ToggleAllFiles();
    files.SetFolder(QString());
    files.reject();
    // Removes the copy made in this pass, so that the dialog below and the pass for the other tool
    // count three files again.
    ASSERT_TRUE(QFile::remove(In(QStringLiteral("e.wse"))));
    TDialogAveragesFiles again(tool, &window, window.Config(), *mConfig, nullptr, QPoint(), nullptr);
    ASSERT_EQ(again.Files().size(), 3u);
    EXPECT_TRUE(again.Files()[0].mUse);
    EXPECT_FALSE(again.Files()[1].mUse);
  }
}

TEST_F(AveragesWindow, FilesDialogRangesAndGoTo) {
  for (const char* name : {"a", "k", "n", "z", "zz1"})
    ASSERT_TRUE(WriteSelectionFile(In(QString::fromLatin1(name) + QStringLiteral(".wse")), _Jupiter,
                                   {Timing(_Jupiter, kM, 10.0)}));
  TDialogPositionalAverages window(nullptr, *mConfig, nullptr);
  TDialogAveragesFiles files(kAverages, &window, window.Config(), *mConfig, nullptr, QPoint(), nullptr);
  files.SetFolder(mDir.path() + QStringLiteral("sel"));
  ASSERT_EQ(files.Files().size(), 5u);
  // The bounds may come in either order and both belong to the range. All files were off, so rows
  // 1, 2 and 3 go on while 0 and 4 stay off.
  files.SwitchRange(3, 1);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(files.Files()[size_t(i)].mUse, i >= 1 && i <= 3) << i;
  files.ToggleAllFiles();
  for (const auto& e : files.Files()) EXPECT_TRUE(e.mUse) << "with some off all go on";
  // Now that every file is on, the same call turns them all off. Only when none is off does it
  // switch that way.
  files.ToggleAllFiles();
  for (const auto& e : files.Files()) EXPECT_FALSE(e.mUse);
  // GoTo picks the first name that does not sort before the text, without regard to case. "m"
  // falls between k and n and goes to n in row 2, "K" finds k in row 1, and "zzz", which sorts
  // after zz1, stops at the last row.
  const struct {
    const char* text;
    int row;
  } goTo[] = {{"m", 2}, {"zzz", 4}, {"a", 0}, {"K", 1}};
  for (const auto& g : goTo) {
    files.GoTo(QString::fromLatin1(g.text));
    EXPECT_EQ(files.CurrentIndex(), g.row) << g.text;
  }
  files.accept();
  // All files are off at this point, and for that the label has a text of its own, not the one
  // with two counts.
  EXPECT_EQ(window.mLabelNumberOfDataFiles->text(), mConfig->GetIDString(_DlgGraphic76));
}

// The summary counts the files in the folder and the used entries whose file
// is still there, not the entries of the list.
TEST_F(AveragesWindow, FilesSummaryCountsTheFolderAndTheUsedFilesInIt) {
  for (const char* name : {"a", "b", "c", "d"})
    ASSERT_TRUE(WriteSelectionFile(In(QString::fromLatin1(name) + QStringLiteral(".wse")), _Jupiter,
                                   {Timing(_Jupiter, kM, 10.0)}));
  for (const bool shifts : {false, true}) {
    SCOPED_TRACE(shifts ? "longitude shifts" : "positional averages");
    // A generic lambda, because the two settings are different types with lists of different
    // elements. Of the three entries it puts on, a.wse and b.wse exist and gone.wse does not,
    // while the folder holds four files: the summary has to say 2 and 4, not 3.
    const auto fill = [this](auto& settings) {
      settings.mSelectionsFilesDirRelativ_WIDE = ToStoredPath(mDir.path() + QStringLiteral("sel"));
      UseOnly(settings.mDataFilesList, QStringLiteral("a.wse"));
      for (const char* name : {"b.wse", "gone.wse"}) {
        // The element type is taken from the list itself. The expression inside decltype is never
        // evaluated, so it does not matter whether the list has a first element.
        auto e = std::make_unique<std::remove_reference_t<decltype(*settings.mDataFilesList[0])>>();
        e->mFileType = _ftTaliskorWse;
        e->mFileName_WIDE = QString::fromLatin1(name);
        e->mUse = true;
        settings.mDataFilesList.push_back(std::move(e));
      }
    };
    std::unique_ptr<TDialogAveragesTool> window;
    if (shifts) {
      fill(Shifts());
      window = std::make_unique<TDialogErrorComputation>(nullptr, *mConfig, nullptr);
    } else {
      fill(Averages());
      window = std::make_unique<TDialogPositionalAverages>(nullptr, *mConfig, nullptr);
    }
    EXPECT_EQ(window->mLabelNumberOfDataFiles->text(),
              FormatText(mConfig->GetIDString(_DlgGraphic78), {QStringLiteral("2"), QStringLiteral("4")}));
  }
}

// The grid's keys as the menu shows them: Ctrl+F1 the file information,
// Ctrl+Enter to OK; the dialog wears the body's icon and keeps its size.
TEST_F(AveragesWindow, FilesDialogKeysIconAndSize) {
  ASSERT_TRUE(WriteSelectionFile(In(QStringLiteral("a.wse")), _Jupiter, {Timing(_Jupiter, kM, 10.0)}));
  TDialogPositionalAverages window(nullptr, *mConfig, nullptr);
  TDialogAveragesFiles files(kAverages, &window, window.Config(), *mConfig, nullptr, QPoint(), nullptr);
  files.SetFolder(mDir.path() + QStringLiteral("sel"));
  ASSERT_EQ(files.Files().size(), 1u);
  // Focus is part of this test: the dialog is shown and made active, and the grid gets a current
  // cell, before keys are sent and the focus widget is read.
  files.show();
  QApplication::setActiveWindow(&files);
  auto* grid = files.findChild<QTableWidget*>();
  ASSERT_NE(grid, nullptr);
  grid->setCurrentCell(0, 1);
  grid->setFocus();
  // Sends the key press straight to the grid, so the result does not depend on which window the
  // desktop regards as active.
  auto key = [&](int k, Qt::KeyboardModifiers mods) {
    QKeyEvent press(QEvent::KeyPress, k, mods);
    QApplication::sendEvent(grid, &press);
  };
  bool infoShown = false;
  // Set up before the key is sent, because the information dialog is modal and the key call
  // returns only after it has closed. The handler notes the dialog's class and rejects it.
  frametest::OnModal<QDialog> info([&](QDialog& d) {
    infoShown = d.inherits("TDialogFileInfo");
    d.reject();
  });
  key(Qt::Key_F1, Qt::ControlModifier);
  EXPECT_TRUE(infoShown);
  key(Qt::Key_Return, Qt::ControlModifier);
  // Ctrl+Enter moves the focus to the OK button and does not press it, so the dialog is still open
  // for the checks below.
  auto* ok = qobject_cast<QPushButton*>(files.focusWidget());
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->text(), mConfig->GetIDString(_DlgSelection51));
  // Each entry becomes its text, a bar and its shortcut, so one comparison covers order, wording
  // and keys. Separators are skipped, and an entry without a shortcut ends with the bar.
  QStringList shown;
  for (QAction* a : files.findChild<QMenu*>()->actions())
    if (!a->isSeparator()) shown << a->text() + QLatin1Char('|') + a->shortcut().toString();
  EXPECT_EQ(shown, QStringList(
                       {mConfig->GetIDString(_DlgSelection25) + "|", mConfig->GetIDString(_DlgSelection26) + "|Ctrl+F1",
                        mConfig->GetIDString(_DlgSelection27) + "|", mConfig->GetIDString(_DlgSelection28) + "|F10"}));
  EXPECT_FALSE(files.windowIcon().isNull());
  // The minimum size grows with the scale factor of the configuration: at a factor of 1.5 the
  // width of 416 would become 624.
  const double s = files.Config().GetScaleFactor();
  EXPECT_GE(files.minimumWidth(), int(std::lround(416 * s)));
  EXPECT_GE(files.minimumHeight(), int(std::lround(469 * s)));
}

TEST_F(AveragesWindow, SettingsFilesThatDoNotLoadOrSaveAreNamed) {
  for (TAveragesTool tool : {kAverages, kShifts}) {
    const QString ext = tool == kShifts ? QStringLiteral(".ecs") : QStringLiteral(".avs");
    TDialogAveragesTool window(tool, nullptr, *mConfig, nullptr);
    const QString other = mDir.path() + QStringLiteral("saturn") + ext;
    // Valid settings, but of Saturn, while the window works on Jupiter. Reading the file is no
    // problem; the body in it is what has to be refused.
    if (tool == kShifts) {
      ASSERT_TRUE(TClassConfigErrorComputation(_Saturn).SaveData(other));
    } else
      ASSERT_TRUE(TClassConfigPositionalAverages(_Saturn).SaveData(other));
    const QString damaged = mDir.path() + QStringLiteral("damaged") + ext;
    ASSERT_TRUE(mDir.write(QStringLiteral("damaged") + ext, "**damaged**"));
    const QString unwritable = mDir.path() + QStringLiteral("no/such/folder/x") + ext;
    // Marks the window's state. If one of the failing calls below replaced the settings or
    // refilled the fields, this text would change.
    window.mEditDistance->setText(QStringLiteral("11"));
    frametest::BoxAnswerer boxes;
    // One OK for each of the three message boxes. They have to be queued beforehand because each
    // call blocks until its box is closed.
    for (int i = 0; i < 3; ++i) boxes.ThenClick(tkbOK);
    EXPECT_FALSE(window.LoadSettingsFile(other));
    EXPECT_FALSE(window.LoadSettingsFile(damaged));
    EXPECT_FALSE(window.SaveSettingsFile(unwritable));
    const TClassConfig& c = *mConfig;
    ASSERT_EQ(boxes.seen().size(), 3u);
    // The message for another body names that body, the one for a damaged file has a general
    // ending, and a failed save uses its own pair of texts. The file's full name stands in the
    // middle of each.
    EXPECT_EQ(boxes.seen()[0].text, c.GetIDString(_DlgSelection05) + other +
                                        FormatText(c.GetIDString(_DlgSelection06a), {c.PlanetName(_Saturn)}));
    EXPECT_EQ(boxes.seen()[1].text, c.GetIDString(_DlgSelection05) + damaged + c.GetIDString(_DlgSelection06));
    EXPECT_EQ(boxes.seen()[2].text, c.GetIDString(_DlgSelection13) + unwritable + c.GetIDString(_DlgSelection14));
    EXPECT_EQ(window.mEditDistance->text(), QStringLiteral("11")) << "nothing changed";
  }
}

TEST_F(AveragesWindow, SettingsPreviewsShowTheOutputOrTheBody) {
  Averages().mPositionalAveragesFileRelativ_WIDE = QStringLiteral("out/avg.pav");
  Averages().mComment_WIDE = QStringLiteral("spring");
  const QString avs = mDir.path() + QStringLiteral("a.avs");
  ASSERT_TRUE(Averages().SaveData(avs));
  const QString saturn = mDir.path() + QStringLiteral("s.avs");
  ASSERT_TRUE(TClassConfigPositionalAverages(_Saturn).SaveData(saturn));
  TClassPositionalAveragesSettingsPreviewGenerator preview(*mConfig);
  QString text;
  ASSERT_TRUE(preview.FillPreviewText(avs, text));
  EXPECT_TRUE(text.contains(QStringLiteral("out/avg.pav")));
  EXPECT_TRUE(text.contains(QStringLiteral("spring")));
  // The settings can be read, but the averages file they name has not been written, and that file
  // is what this check is about.
  EXPECT_FALSE(preview.IsLogFileValid(avs)) << "no averages file yet";
  ASSERT_TRUE(preview.FillPreviewText(saturn, text));
  EXPECT_TRUE(text.endsWith(mConfig->PlanetName(_Saturn)));
  // A file that cannot be read returns false and also clears the text, so the preview of the file
  // before it does not remain.
  EXPECT_FALSE(preview.FillPreviewText(mDir.path() + QStringLiteral("missing.avs"), text));
  EXPECT_TRUE(text.isEmpty());

  Shifts().mErrorComputationFileRelativ_WIDE = QStringLiteral("out/shift.wed");
  const QString ecs = mDir.path() + QStringLiteral("a.ecs");
  ASSERT_TRUE(Shifts().SaveData(ecs));
  const QString saturnEcs = mDir.path() + QStringLiteral("s.ecs");
  ASSERT_TRUE(TClassConfigErrorComputation(_Saturn).SaveData(saturnEcs));
  TClassErrorComputationSettingsPreviewGenerator shifts(*mConfig);
  ASSERT_TRUE(shifts.FillPreviewText(ecs, text));
  EXPECT_TRUE(text.endsWith(QStringLiteral(" out/shift.wed")));
  ASSERT_TRUE(shifts.FillPreviewText(saturnEcs, text));
  EXPECT_EQ(text, QLatin1Char(' ') + mConfig->GetIDString(_DlgChooseErrorDataSet04) + mConfig->PlanetName(_Saturn))
      << "another body's settings: with a leading blank";
  EXPECT_FALSE(shifts.IsLogFileValid(ecs)) << "the data file does not exist";
}

TEST_F(AveragesWindow, RunsFromTheWindowAndOffersTheResult) {
  PrepareRunnableSettings();
  QString listed;
  TRecordChooserServices services;
  // The record chooser gets replacements: the probe reports any file as one readable record of
  // Jupiter, and openList only notes the name it is given, so no list window opens.
  services.probe = [](TPlanet, const QString&, bool, bool) { return TRecordFileProbe{true, 1, _Jupiter}; };
  services.openList = [&listed](const QString& fileName, bool, int, bool) { listed = fileName; };
  SetRecordChooserServices(TRecordChooserKind::PositionalAverages, services);
  {
    TDialogPositionalAverages window(nullptr, *mConfig, nullptr);
    ASSERT_TRUE(window.IsValid()) << window.StatusText().toStdString();
    // The answer is queued before the click, since the run starts inside the click and ends with a
    // modal question.
    frametest::BoxAnswerer boxes;
    boxes.ThenClick(tkbYes);  // open the list
    window.mStart->click();
    EXPECT_TRUE(boxes.done());
    EXPECT_EQ(listed, Out(QStringLiteral("avg.pav")));
    // The run writes the protocol beside the averages, under the same name with the extension
    // .wad.
    EXPECT_TRUE(QFileInfo::exists(Out(QStringLiteral("avg.wad"))));
    EXPECT_FALSE(window.IsRunning());
  }
  // Checked before the second window runs, so that a sound from the longitude-shift run cannot
  // blur the count: one finished averages run gives exactly one chime.
  EXPECT_EQ(mSounds, QList<int>{int(TProgramSound::kChimes)});
  // The services refer to the local variable listed and are kept outside this test, so they have
  // to be withdrawn before it returns.
  SetRecordChooserServices(TRecordChooserKind::PositionalAverages, {});
  {
    TDialogErrorComputation window(nullptr, *mConfig, nullptr);
    ASSERT_TRUE(window.IsValid()) << window.StatusText().toStdString();
    frametest::BoxAnswerer boxes;
    boxes.ThenClick(tkbNo);  // no report
    window.mStart->click();
    EXPECT_TRUE(boxes.done());
    TClassErrorDataFile file(_Jupiter, Out(QStringLiteral("shift.wed")));
    EXPECT_TRUE(file.LoadData(Out(QStringLiteral("shift.wed"))));
    EXPECT_TRUE(window.mButtonViewOutputFile->isEnabled());
  }
  // A damaged output file is named, not shown as an empty report.
  ASSERT_TRUE(mDir.write(QStringLiteral("out/shift.wed"), "damaged"));
  TDialogErrorComputation window(nullptr, *mConfig, nullptr);
  frametest::BoxAnswerer boxes;
  boxes.ThenClick(tkbOK);
  window.ButtonViewOutputFileClick();
  ASSERT_EQ(boxes.seen().size(), 1u);
  EXPECT_EQ(boxes.seen()[0].text, mConfig->GetIDString(_DlgViewMeasurements26) + Out(QStringLiteral("shift.wed")));
}

// The shifts the longitude-shift window finds reach the input files of the
// next selection through F4 of the selection's files dialog.
TEST_F(AveragesWindow, ShiftsFoundGoToTheNextSelectionsInputFiles) {
  PrepareRunnableSettings();
  {
    TDialogErrorComputation window(nullptr, *mConfig, nullptr);
    ASSERT_TRUE(window.IsValid()) << window.StatusText().toStdString();
    frametest::BoxAnswerer boxes;
    boxes.ThenClick(tkbNo);  // no report
    window.mStart->click();
    ASSERT_TRUE(boxes.done());
  }
  const QString wed = Out(QStringLiteral("shift.wed"));
  TClassErrorDataFile found(_Jupiter, wed);
  ASSERT_TRUE(found.LoadData(wed));
  // An empty list would make the rest of the test meaningless, since LoadShiftsFrom would have
  // nothing to apply.
  ASSERT_FALSE(found.mErrorDataSetList.empty());
  // The observers' timing files, as a selection reads them.
  QDir().mkpath(mDir.path() + QStringLiteral("cmt"));
  for (const char* name : {"aaa.cmt", "bbb.cmt"}) {
    // The files are opened for writing and closed without a record. Nothing else is put into them,
    // so the file name alone connects a file with its observer, aaa with AAA and bbb with BBB.
    TClassObjectFileCMT cmt(_Jupiter, mDir.path() + QStringLiteral("cmt/") + QString::fromLatin1(name), false, true,
                            false);
    ASSERT_TRUE(cmt.OpenObjectFile());
    cmt.CloseObjectFile();
  }
  TClassConfigSelection& selection = *mConfig->Data(_Jupiter).mSelectionConfig;
  selection.mData.mUseCentralMeridianTimingsFiles = true;
  selection.mCentralMeridianTimingsFilesDirRelativ_WIDE = ToStoredPath(mDir.path() + QStringLiteral("cmt"));
  TDialogSelectionFiles files(nullptr, *mConfig, *mConfig, nullptr, QPoint(), nullptr);
  ASSERT_EQ(files.Files().size(), 2u);
  // LoadShiftsFrom opens a modal dialog to choose the data set and returns only when it closes.
  // The timer keeps firing inside that dialog's event loop and accepts it; at other moments the
  // cast gives null and the tick does nothing.
  QTimer chooser;
  QObject::connect(&chooser, &QTimer::timeout, [] {
    if (auto* d = qobject_cast<TDialogSelectErrorDataSet*>(QApplication::activeModalWidget())) d->accept();
  });
  chooser.start(20);
  ASSERT_TRUE(files.LoadShiftsFrom(wed));
  // BBB lies 1 degree east of the standard class AAA: its SR timings get -1.
  EXPECT_NEAR(files.Files()[1]->mData.mOfsSR_Deg, -1.0, 0.11);
  // The standard class is the reference, so its own timings get no shift.
  EXPECT_DOUBLE_EQ(files.Files()[0]->mData.mOfsSR_Deg, 0.0);
  files.accept();
  // Looked up after accept in the configuration's own selection settings, not in the dialog, to
  // show that the shift has arrived there.
  const TClassSelFilesListElement* stored = selection.getSelDataFile(QStringLiteral("bbb.cmt"));
  ASSERT_NE(stored, nullptr);
  EXPECT_NEAR(stored->mData.mOfsSR_Deg, -1.0, 0.11) << "OK hands the shifts to the selection's settings";
}

// A selection file cut in the middle of a record: after the run each window
// names it in an information box, before it offers the result.
TEST_F(AveragesWindow, ARunOverACutFileNamesItInAnInformationBox) {
  PrepareRunnableSettings();
  const QString cut = In(QStringLiteral("in.wse"));
  // The 60 records fill the file after its first 812 bytes, so one record is the rest divided by
  // 60. The cut leaves 59 whole records and 7 bytes of the last one.
  const qint64 recordSize = (QFileInfo(cut).size() - 812) / 60;
  ASSERT_TRUE(QFile::resize(cut, 812 + 59 * recordSize + 7));
  const auto text = [this](TStringID id) { return mConfig->GetIDString(id); };
  // Two lines are expected in one box: the first gives the 60 records announced against the 59
  // found, the second the 7 bytes left over.
  const QString named = FormatText(text(_RecordFileCountMismatch), {cut, QStringLiteral("60"), QStringLiteral("59")}) +
                        QLatin1Char('\n') + FormatText(text(_RecordFilePartialRecord), {cut, QStringLiteral("7")});
  for (TAveragesTool tool : {kAverages, kShifts}) {
    SCOPED_TRACE(tool == kShifts ? "longitude shifts" : "positional averages");
    TDialogAveragesTool window(tool, nullptr, *mConfig, nullptr);
    ASSERT_TRUE(window.IsValid()) << window.StatusText().toStdString();
    frametest::BoxAnswerer boxes;
    // The order of the answers is part of the test: the box about the input file comes first, then
    // the question about the result.
    boxes.ThenClick(tkbOK);  // the damaged file
    boxes.ThenClick(tkbNo);  // not the result
    window.StartClick();
    EXPECT_TRUE(boxes.done());
    ASSERT_EQ(boxes.seen().size(), 2u);
    EXPECT_EQ(boxes.seen()[0].ikon, tkiInformation);
    EXPECT_EQ(boxes.seen()[0].text, named);
    EXPECT_EQ(boxes.seen()[1].text, text(tool == kShifts ? _DlgErrorComputation91 : _DlgPositionalAverages91));
    // The damaged input does not stop the run: the output is written from the records that could
    // be read.
    EXPECT_TRUE(QFileInfo::exists(Out(tool == kShifts ? QStringLiteral("shift.wed") : QStringLiteral("avg.pav"))));
  }
}

// When the new averages cannot take their place and their earlier protocol
// cannot be put back either (two renames refused in one folder), the earlier
// protocol stays whole where it waited and the error says where that is.
TEST_F(AveragesWindow, AnEarlierProtocolThatCannotBePutBackIsNamedWhereItIs) {
  PrepareRunnableSettings();
  // The same window runs twice. The first run produces the averages and protocol that count as the
  // earlier ones in the second.
  TDialogAveragesTool window(kAverages, nullptr, *mConfig, nullptr);
  ASSERT_TRUE(window.IsValid()) << window.StatusText().toStdString();
  {
    frametest::BoxAnswerer boxes;
    boxes.ThenClick(tkbNo);  // not the result
    window.StartClick();
    ASSERT_TRUE(boxes.done());
  }
  const QString pav = Out(QStringLiteral("avg.pav")), wad = Out(QStringLiteral("avg.wad"));
  QFile earlierLog(wad);
  ASSERT_TRUE(earlierLog.open(QIODevice::ReadOnly));
  // The protocol's bytes are taken before the second run, to be compared with what is left at the
  // end.
  const QByteArray earlier = earlierLog.readAll();
  earlierLog.close();
  QString aside;
  // Returning true refuses a rename. Only two are refused: the one that brings the new averages to
  // their name and the one that returns the ~old file to the protocol's name. Moving the earlier
  // protocol aside still works, and the refused return tells the test where it waits.
  SetRenameRefusalForTests([&](const QString& from, const QString& to) {
    if (to == pav) return true;  // the new averages cannot take their place
    if (to == wad && QFileInfo(from).fileName().startsWith(QStringLiteral("~old"))) {
      aside = from;  // nor can the earlier protocol come back
      return true;
    }
    return false;
  });
  frametest::BoxAnswerer boxes;
  // Replacing the earlier output is confirmed when asked; the failure is closed.
  const auto yesOrOk = [](TDialogMessageBox& box) {
    for (TTaliskorButton kind : {tkbYes, tkbOK})
      for (int i = 0; i < 4; ++i)
        if (box.Button(i) && box.ButtonKind(i) == kind && !box.Button(i)->isHidden()) {
          box.Button(i)->click();
          return;
        }
  };
  boxes.Then(yesOrOk);
  boxes.Then(yesOrOk);
  window.StartClick();
  // The hook refers to local variables and holds for the whole process, so it is removed before
  // the first ASSERT that could leave the test.
  SetRenameRefusalForTests(nullptr);
  ASSERT_FALSE(aside.isEmpty());
  ASSERT_FALSE(boxes.seen().empty());
  // The last box is the one that counts, since a question about replacing the earlier output may
  // have come before it.
  EXPECT_EQ(boxes.seen().back().ikon, tkiError);
  EXPECT_TRUE(boxes.seen().back().text.endsWith(QLatin1Char('\n') +
                                                FormatText(mConfig->GetIDString(_FileEarlierKeptAside), {wad, aside})))
      << boxes.seen().back().text.toStdString();
  QFile kept(aside);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), earlier);
}

TEST_F(AveragesWindow, AnExceptionOfTheRunIsShownAndLeavesTheWindowIdle) {
  PrepareRunnableSettings();
  for (TAveragesTool tool : {kAverages, kShifts}) {
    TDialogAveragesTool window(tool, nullptr, *mConfig, nullptr);
    // The return type is written out because the hook has to give a bool, while a body that only
    // throws would be deduced as void. It throws just before the finished output would take its
    // place.
    const auto fire = []() -> bool { throw std::runtime_error("disk on fire"); };
    if (tool == kShifts)
      window.ShiftEngine()->SetBeforeReplaceHook(fire);
    else
      window.AveragesEngine()->SetBeforeReplaceHook(fire);
    const QString text = mConfig->GetIDString(tool == kShifts ? _DlgErrorComputation95 : _DlgPositionalAverages95);
    frametest::BoxAnswerer boxes;
    boxes.ThenClick(tkbOK);
    window.StartClick();
    // A single box means that the error is reported once and no result is offered after it.
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].text, text);
    // The same text is kept for a caller that reads RetStr, as a macro does.
    EXPECT_EQ(window.RetStr(), text);
    EXPECT_FALSE(window.IsRunning());
    EXPECT_TRUE(window.mStart->isEnabled());
    EXPECT_TRUE(window.mLoadSettings->isEnabled()) << "idle again";
  }
}

TEST_F(AveragesWindow, MacroRunsSettingsFilesAndReportsInItsText) {
  PrepareRunnableSettings();
  const QString avs = mDir.path() + QStringLiteral("run.avs");
  const QString ecs = mDir.path() + QStringLiteral("run.ecs");
  ASSERT_TRUE(Averages().SaveData(avs));
  ASSERT_TRUE(Shifts().SaveData(ecs));
  // The settings are saved and then cleared in memory, so the macro runs below can succeed only
  // with what they load from the files.
  Averages().ResetData();
  Shifts().ResetData();
  bool cancel = false;
  {
    TDialogPositionalAverages window(nullptr, *mConfig, nullptr, avs, true);
    // No box answers are prepared in this test: a macro run reports through RetStr, and an empty
    // text there means success.
    window.ExecuteMacro(&cancel);
    EXPECT_EQ(window.RetStr(), QString());
  }
  EXPECT_TRUE(QFileInfo::exists(Out(QStringLiteral("avg.pav"))));
  // The loaded file is also remembered as the current settings file of the body, stored relative
  // and turned back to a full path here.
  EXPECT_EQ(RelativeToAbsolutePath(mConfig->Data(_Jupiter).mPositionalAveragesSettingsFileNameRelativ_WIDE), avs);
  EXPECT_EQ(RelativeToAbsolutePath(Averages().mPositionalAveragesFileRelativ_WIDE), Out(QStringLiteral("avg.pav")))
      << "the macro's settings stay";
  {
    TDialogErrorComputation window(nullptr, *mConfig, nullptr, ecs, true);
    window.ExecuteMacro(&cancel);
    EXPECT_EQ(window.RetStr(), QString());
  }
  EXPECT_TRUE(QFileInfo::exists(Out(QStringLiteral("shift.wed"))));
  const QString missing = mDir.path() + QStringLiteral("missing.ecs");
  {
    TDialogErrorComputation window(nullptr, *mConfig, nullptr, missing, true);
    window.ExecuteMacro(&cancel);
    EXPECT_EQ(window.RetStr(), mConfig->GetIDString(_DlgSelection05) + missing + mConfig->GetIDString(_DlgSelection06));
  }
  // Starts from the settings the first macro left in place and changes only the output name. An
  // extension of .txt is not one the averages accept, so the file loads but its settings cannot
  // run.
  Averages().mPositionalAveragesFileRelativ_WIDE = ToStoredPath(Out(QStringLiteral("a.txt")));
  const QString bad = mDir.path() + QStringLiteral("bad.avs");
  ASSERT_TRUE(Averages().SaveData(bad));
  {
    TDialogPositionalAverages window(nullptr, *mConfig, nullptr, bad, true);
    window.ExecuteMacro(&cancel);
    EXPECT_EQ(window.RetStr(), mConfig->GetIDString(_DlgGraphic89));
  }
  // The flag is the caller's means to stop a macro. Failed runs leave it alone and speak only
  // through RetStr.
  EXPECT_FALSE(cancel);
  for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_EQ(qobject_cast<TDialogAveragesTool*>(w), nullptr);
}

// Opened from the menu in English, both averaging windows take every other
// language from the menu and show each caption and the status line whole.
TEST(AveragesWindowOpening, EveryCaptionShowsWholeAfterASwitchToAnyLanguage) {
  // Both helpers and the shipped languages have to be in place before the main window is built,
  // and they are declared first so that they also outlive it.
  frametest::ProgramFolder program;
  frametest::PortableRun portable;
  program.AddShippedLanguages();
  TDialogHauptfenster w;
  // A first start fills the screen (of 800 x 800 here): the window is made
  // larger than that by hand.
  w.showNormal();
  w.resize(1600, 1000);
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("Jupiter1")));
  for (const char* tool : {"Mittelwertsrechnung", "Fehlerrechnung"}) {
    // The pass before ends in the last language of the list, so each tool starts from English
    // again; otherwise the title kept below would not be the English one.
    ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("Englisch")));
    ASSERT_TRUE(w.RunMenuCommand(QLatin1String(tool))) << tool;
    TDialogAveragesTool* window = nullptr;
    // The command may show its window only after further events, so the child windows are searched
    // until a visible averages window turns up.
    ASSERT_TRUE(testutil::WaitFor([&] {
      for (QMdiSubWindow* sub : w.ChildWindows())
        if (auto* a = qobject_cast<TDialogAveragesTool*>(sub->widget()); a && a->isVisible()) window = a;
      return window != nullptr;
    })) << tool;
    // The layout may need a few events to settle, so cut captions count as a failure only if they
    // are still there when the wait ends. The list is then gathered again for the message.
    ASSERT_TRUE(testutil::WaitFor([&] { return frametest::CutCaptions(*window).isEmpty(); }))
        << tool << ": " << frametest::CutCaptions(*window).join(", ").toStdString();
    const QString english = window->windowTitle();
    for (const char* language :
         {"France", "Deutsch", "Portugiesisch", "Spanisch", "Japanisch", "Chinesisch", "Chinesisch_traditionell"}) {
      ASSERT_TRUE(w.RunMenuCommand(QLatin1String(language))) << language;
      // A changed title shows that the open window has really switched. Without it the caption
      // check could pass on the English texts that already fitted.
      EXPECT_NE(window->windowTitle(), english) << language;
      EXPECT_TRUE(testutil::WaitFor([&] { return frametest::CutCaptions(*window).isEmpty(); }))
          << tool << " in " << language << ": " << frametest::CutCaptions(*window).join(", ").toStdString();
    }
    // All child windows have to be gone before the next tool opens, or the search above could find
    // the old window and test it a second time.
    ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("CloseAll")));
    ASSERT_TRUE(testutil::WaitFor([&] { return w.ChildWindows().isEmpty(); }));
  }
}

}  // namespace
