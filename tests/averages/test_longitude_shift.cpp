/*
 * Tests the search for the longitude shift between observer classes and a standard class, from
 * small selection files to the stored result. The fixture writes timings to an input file, points
 * the settings at it, runs the engine and loads the result file, so the shifts checked are those
 * that were saved. Settings belong to the current body, so the body must be chosen before paths
 * and options are set. Other tests check that a refused, failed or stopped run leaves the earlier
 * result byte for byte and adds nothing to the output folder.
 */
#include "averages/longitude_shift_engine.h"

#include "averages_fixture.h"
#include "base/text_format.h"
#include "records/longitude_shift_files.h"
#include "settings/config_error_computation.h"

#include <gtest/gtest.h>

#include <limits>

using namespace avgtest;

namespace {

class LongitudeShifts : public DataFolder {
 protected:
  void SetUp() override {
    DataFolder::SetUp();
    Prepare(_Jupiter);
  }
  // The body is set first because Settings() picks the section of the current planet. A second
  // call for another body, as in the Venus test, fills that body's own section.
  void Prepare(TPlanet planet) {
    SetBody(planet);
    TClassConfigErrorComputation& s = Settings();
    s.mSelectionsFilesDirRelativ_WIDE = ToStoredPath(mDir.path() + QStringLiteral("sel"));
    s.mErrorComputationFileRelativ_WIDE = ToStoredPath(Out(QStringLiteral("shift.wed")));
    s.mData.mStandardClass = QStringLiteral("aaa");  // any case
    s.mData.mStandardClassOrie = _SR;
  }
  // The section is looked up at each call, so the result follows the application planet. A
  // reference taken before a change of body still belongs to the former planet.
  TClassConfigErrorComputation& Settings() {
    return *mConfig->Data(mConfig->mGlobalData.mApplicationPlanet).mErrorComputationConfig;
  }
  // Returns void because ASSERT_TRUE can only stand in such a function. The list is cut down to
  // in.wse, so a second call replaces the earlier records instead of adding to them.
  void Input(const std::vector<TClassObjectPositionSelection>& records) {
    ASSERT_TRUE(WriteSelectionFile(In(QStringLiteral("in.wse")), mConfig->mGlobalData.mApplicationPlanet, records));
    UseOnly(Settings().mDataFilesList, QStringLiteral("in.wse"));
  }
  // The standard class AAA and a class BBB shifted by shift, at the same times.
  void TwoClasses(TPlanet planet, double shift, int n = 30) {
    std::vector<TClassObjectPositionSelection> records;
    // Both classes drift by 0.1 degrees a day, so their difference is the same at every date and
    // the expected result is the negative of shift. With n = 30 the file holds 60 records.
    for (int i = 0; i < n; ++i) {
      records.push_back(Timing(planet, kM + i, 100.0 + 0.1 * i, 0.5f, "AAA"));
      records.push_back(Timing(planet, kM + i, 100.0 + 0.1 * i + shift, 0.5f, "BBB"));
    }
    Input(records);
  }
  // With overwrite false and a result file present, the engine returns the overwrite question and
  // leaves the file as it is.
  TAveragesResult Run(bool overwrite = true) {
    TClassErrorComputation engine(*mConfig);
    TProgress progress;
    return engine.doIt(overwrite, progress);
  }
  // The caller owns the loaded file, and references into its lists hold only while this pointer
  // lives. A failed load gives null, so callers assert the pointer before using it.
  std::unique_ptr<TClassErrorDataFile> Load() {
    const TPlanet planet = mConfig->mGlobalData.mApplicationPlanet;
    auto file = std::make_unique<TClassErrorDataFile>(planet, Out(QStringLiteral("shift.wed")));
    if (!file->LoadData(Out(QStringLiteral("shift.wed")))) return nullptr;
    return file;
  }
};

}  // namespace

// Trials run from minus the maximum up to, but not including, plus the maximum. The count is
// therefore twice the maximum over the step: 2 * 12.5 / 0.1 = 250.
TEST(LongitudeShiftGrid, TrialsPhasesAndDecoding) {
  EXPECT_EQ(NumberOfTrialShifts(12.5, 0.1), 250);
  EXPECT_EQ(NumberOfTrialShifts(15.0, 0.01), 3000);
  EXPECT_EQ(ThreePhaseOffsetInDays(5.0), 3);
  // Each phase with a result adds 100 plus its shift. The hundreds give the number of phases and
  // the rest is averaged: 196 gives (196 - 200) / 2 = -2, and 312 gives (312 - 300) / 3 = 4. Where
  // no phase counts, as for 0 and 50, the result is -100.
  struct Case {
    float accumulated;
    double shift;
  };
  // One phase, two phases, three phases, none.
  const Case cases[] = {{97.0f, -3.0}, {196.0f, -2.0}, {291.0f, -3.0}, {312.0f, 4.0}, {0.0f, -100.0}, {50.0f, -100.0}};
  for (const Case& c : cases) EXPECT_NEAR(DecodeAccumulatedShift(c.accumulated), c.shift, 1e-6) << c.accumulated;
}

TEST_F(LongitudeShifts, AClassFurtherEastGetsTheNegativeShift) {
  // Both ways of forming the means have to find the same shift. BBB lies 3 degrees above AAA, so
  // -3 must be added to bring it onto the standard.
  for (const bool threePhases : {false, true}) {
    Settings().mData.mWithThreePhasesMeans = threePhases;
    TwoClasses(_Jupiter, 3.0);
    const TAveragesResult r = Run();
    ASSERT_EQ(r.mStatus, TAveragesResult::kDone) << r.mText;
    EXPECT_EQ(r.mNumberOfRecords, 60);
    const auto file = Load();
    ASSERT_TRUE(file);
    // The whole span and the conjunction period 2019/2021 that holds it.
    ASSERT_EQ(file->mErrorDataSetList.size(), 2u);
    for (const auto& set : file->mErrorDataSetList) {
      ASSERT_EQ(set->mErrorDataList.size(), 2u);
      // The standard class comes first in each set. Its code is stored as the records spell it,
      // although the settings name it in small letters.
      const TErrorDataData& standard = set->mErrorDataList[0]->mData;
      EXPECT_EQ(standard.mCode.Text(), QStringLiteral("AAA"));
      EXPECT_TRUE(standard.mIsStandardClass);
      EXPECT_EQ(standard.mType, _ftTaliskorCmt);
      EXPECT_EQ(standard.mOrientation, _SR);
      EXPECT_EQ(standard.mNumberOfObservations, 30);
      const TErrorDataData& other = set->mErrorDataList[1]->mData;
      EXPECT_EQ(other.mCode.Text(), QStringLiteral("BBB"));
      EXPECT_FLOAT_EQ(other.mLongitudinalShift, -3.0f) << threePhases;
      EXPECT_EQ(other.mNumberOfObservations, 30);
      EXPECT_GT(other.mNumberOfAllObservations, 30);  // a record counts in every window it lies in
    }
    EXPECT_TRUE(file->mErrorDataSetList[0]->mData.mIsGlobalComputation);
    EXPECT_FALSE(file->mErrorDataSetList[1]->mData.mIsGlobalComputation);
  }
}

TEST_F(LongitudeShifts, EqualSumsChooseTheMoreNegativeTrial) {
  Settings().mData.mMaxShiftInDeg = 1.0;  // trials -1, -0.5, 0, 0.5
  Settings().mData.mStepInDeg = 0.5;
  // A trial of -0.5 leaves BBB 0.25 below AAA and a trial of 0 leaves it 0.25 above, so only the
  // rule for ties decides.
  TwoClasses(_Jupiter, 0.25);  // -0.5 and 0 fit equally well
  ASSERT_EQ(Run().mStatus, TAveragesResult::kDone);
  const auto file = Load();
  ASSERT_TRUE(file);
  EXPECT_FLOAT_EQ(file->mErrorDataSetList[0]->mErrorDataList[1]->mData.mLongitudinalShift, -0.5f);
}

TEST_F(LongitudeShifts, ABodyWithoutConjunctionsGetsTheWholeSpanOnly) {
  Prepare(_Venus);
  TwoClasses(_Venus, 3.0);
  ASSERT_EQ(Run().mStatus, TAveragesResult::kDone);
  const auto file = Load();
  ASSERT_TRUE(file);
  ASSERT_EQ(file->mErrorDataSetList.size(), 1u);
  EXPECT_FLOAT_EQ(file->mErrorDataSetList[0]->mErrorDataList[1]->mData.mLongitudinalShift, -3.0f);
  EXPECT_TRUE(file->mLogData.endsWith(mConfig->GetIDString(_LogErrorComputationNoConjunctions)));
}

TEST_F(LongitudeShifts, AClassNeverBesideTheStandardHasNoShift) {
  std::vector<TClassObjectPositionSelection> records;
  for (int i = 0; i < 10; ++i) records.push_back(Timing(_Jupiter, kM + i, 100.0, 0.5f, "AAA"));
  // CCC starts 191 days after the last AAA record, so the two share no window and nothing can be
  // compared. The 20 records in all pass the minimum that nine records fail.
  for (int i = 0; i < 10; ++i) records.push_back(Timing(_Jupiter, kM + 200 + i, 100.0, 0.5f, "CCC"));
  Input(records);
  ASSERT_EQ(Run().mStatus, TAveragesResult::kDone);
  const auto file = Load();
  ASSERT_TRUE(file);
  // Saved without the invalid result; the report still names it.
  EXPECT_EQ(file->mErrorDataSetList[0]->mErrorDataList.size(), 1u);
  EXPECT_TRUE(file->mLogData.contains(QStringLiteral("CCC")));
}

TEST_F(LongitudeShifts, RefusalsAndFailuresKeepTheEarlierFile) {
  TwoClasses(_Jupiter, 3.0);
  ASSERT_EQ(Run().mStatus, TAveragesResult::kDone);
  const QByteArray before = ReadBytes(Out(QStringLiteral("shift.wed")));
  std::vector<TClassObjectPositionSelection> many;
  // Counting to 1000 inclusive gives 1001 different codes, one too many. None of them is AAA, so
  // the expected text also shows that the class limit is reported ahead of a missing standard
  // class.
  for (int i = 0; i <= 1000; ++i)
    many.push_back(Timing(_Jupiter, kM + i * 0.01, 100.0, 0.5f, QStringLiteral("O%1").arg(i).toLatin1().constData()));
  std::vector<TClassObjectPositionSelection> crowded;
  // The 10001 records span just one day, so a single window can go one over its limit. Only two
  // classes occur and the standard is among them, which keeps the other refusals out of the way.
  for (int i = 0; i < 10001; ++i)
    crowded.push_back(Timing(_Jupiter, kM + i * 1e-4, 100.0, 0.5f, i % 2 ? "BBB" : "AAA"));
  struct Case {
    const char* what;
    std::function<void()> change;
    TAveragesResult::TStatus status;
    TStringID text;
    // The numbers that go into the message: the limit itself, such as 1000, and not the count that
    // was found.
    QStringList values;
  };
  const Case cases[] = {
      {"no input",
       [&] { Settings().mDataFilesList.clear(); },
       TAveragesResult::kFailed,
       _DlgAveragesNoSelectionFiles,
       {}},
      {"nine records",
       [&] {
         std::vector<TClassObjectPositionSelection> few;
         for (int i = 0; i < 9; ++i) few.push_back(Timing(_Jupiter, kM + i, 100.0, 0.5f, i % 2 ? "BBB" : "AAA"));
         Input(few);
       },
       TAveragesResult::kFailed,
       _LogErrorComputation13,
       {}},
      {"no standard class",
       [&] { Settings().mData.mStandardClass = QStringLiteral("ZZZ"); },
       TAveragesResult::kFailed,
       _LogErrorComputation15,
       {}},
      {"1001 classes", [&] { Input(many); }, TAveragesResult::kFailed, _LogErrorComputation14, {"1000"}},
      {"10001 records in a window",
       [&] { Input(crowded); },
       TAveragesResult::kFailed,
       _LogErrorComputation12,
       {"10000"}},
      {"old format",
       [&] { Settings().mErrorComputationFileRelativ_WIDE = ToStoredPath(Out(QStringLiteral("x.err"))); },
       TAveragesResult::kFailed,
       _DlgErrorComputationWedOnly,
       {}},
      {"step zero", [&] { Settings().mData.mStepInDeg = 0.0; }, TAveragesResult::kFailed, _DlgErrorComputation32, {}},
      {"no overwrite", [] {}, TAveragesResult::kOverwriteQuestion, _LastElement, {}},
  };
  for (const Case& c : cases) {
    // Each case starts from fresh settings, so that a zero step, for example, does not reach the
    // next one. The result file of the first run has to outlast this, since it is compared below
    // and the overwrite question depends on it.
    DataFolder::SetUp();
    Prepare(_Jupiter);
    TwoClasses(_Jupiter, 3.0);
    c.change();
    const TAveragesResult r = Run(c.status != TAveragesResult::kOverwriteQuestion);
    EXPECT_EQ(r.mStatus, c.status) << c.what;
    EXPECT_EQ(r.mText, c.text) << c.what;
    EXPECT_EQ(r.mTextValues, c.values) << c.what;
    EXPECT_EQ(ReadBytes(Out(QStringLiteral("shift.wed"))), before) << c.what;
    EXPECT_EQ(OutputFolder(), QStringList({"shift.wed"})) << c.what;
  }
}

TEST_F(LongitudeShifts, AStopLeavesTheEarlierFile) {
  TwoClasses(_Jupiter, 3.0);
  ASSERT_EQ(Run().mStatus, TAveragesResult::kDone);
  const QByteArray before = ReadBytes(Out(QStringLiteral("shift.wed")));
  // A shift other than that of the first run, so that a replaced file could not pass for the
  // earlier one.
  TwoClasses(_Jupiter, 2.0);
  // Stage 0 requests the stop before the run starts and stage 1 from the hook, just before the
  // replacement. In stage 2 the hook returns false, which counts as a failure and not as a stop.
  for (int stage = 0; stage < 3; ++stage) {
    TClassErrorComputation engine(*mConfig);
    TProgress progress;
    if (stage == 0) progress.RequestStop();
    engine.SetBeforeReplaceHook([&] {
      if (stage == 1) progress.RequestStop();
      return stage != 2;
    });
    EXPECT_EQ(engine.doIt(true, progress).mStatus, stage == 2 ? TAveragesResult::kFailed : TAveragesResult::kStopped);
    EXPECT_EQ(ReadBytes(Out(QStringLiteral("shift.wed"))), before) << stage;
    EXPECT_EQ(OutputFolder(), QStringList({"shift.wed"})) << stage;
  }
}

TEST_F(LongitudeShifts, ClassKeys) {
  // Keys are equal when all three parts agree; only the case of the letters in the code is
  // ignored.
  EXPECT_TRUE(ClassKeysEqual({QStringLiteral("Abc"), _SR, 6}, {QStringLiteral("aBC"), _SR, 6}));
  EXPECT_FALSE(ClassKeysEqual({QStringLiteral("ABC"), _SR, 6}, {QStringLiteral("ABC"), _SV, 6}));
  EXPECT_FALSE(ClassKeysEqual({QStringLiteral("ABC"), _NAV, 6}, {QStringLiteral("ABC"), _NAV, 3}));
  // Timings seen as IR never take part; measurements form their observer's class.
  std::vector<TClassObjectPositionSelection> records;
  // III would show up with a shift of -10 if its timings took part. MMM at 101.5 against the
  // standard at 100 gives -1.5.
  for (int i = 0; i < 10; ++i) {
    records.push_back(Timing(_Jupiter, kM + i, 100.0, 0.5f, "AAA"));
    records.push_back(Timing(_Jupiter, kM + i, 110.0, 0.5f, "III", _IR));
    records.push_back(Measurement(_Jupiter, kM + i, 101.5, -20.0, 0.5f, "MMM"));
  }
  Input(records);
  ASSERT_EQ(Run().mStatus, TAveragesResult::kDone);
  const auto file = Load();
  ASSERT_TRUE(file);
  const auto& results = file->mErrorDataSetList[0]->mErrorDataList;
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[1]->mData.mCode.Text(), QStringLiteral("MMM"));
  EXPECT_EQ(results[1]->mData.mType, _ftTaliskorMea);
  EXPECT_FLOAT_EQ(results[1]->mData.mLongitudinalShift, -1.5f);
}

// A record whose date is no number is left out and named: the shifts are
// those of the sound records, and the report says which file held it.
TEST_F(LongitudeShifts, AnUndatedRecordIsNamedAndLeftOut) {
  std::vector<TClassObjectPositionSelection> records;
  for (int i = 0; i < 30; ++i) {
    records.push_back(Timing(_Jupiter, kM + i, 100.0 + 0.1 * i, 0.5f, "AAA"));
    records.push_back(Timing(_Jupiter, kM + i, 103.1 + 0.1 * i, 0.5f, "BBB"));
  }
  // The file now holds 61 records, and the expected count of 60 shows that this one was dropped.
  records.insert(records.begin() + 7, Timing(_Jupiter, std::numeric_limits<double>::quiet_NaN(), 100.0, 0.5f, "BBB"));
  Input(records);
  const TAveragesResult r = Run();
  ASSERT_EQ(r.mStatus, TAveragesResult::kDone) << r.mText;
  EXPECT_EQ(r.mNumberOfRecords, 60);
  const QString message =
      FormatText(mConfig->GetIDString(_RecordFileUndatedRecords), {In(QStringLiteral("in.wse")), QStringLiteral("1")});
  EXPECT_EQ(r.mDamagedFiles, QStringList{message});
  const auto file = Load();
  ASSERT_TRUE(file);
  EXPECT_TRUE(file->mLogData.contains(message)) << "named in the report";
}
