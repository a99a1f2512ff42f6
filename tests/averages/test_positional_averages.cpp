/*
 * Tests the averaging of positions over date windows, over apparitions or over the whole input,
 * together with the log and the drift file that go with the averages. The fixture writes records
 * to a selection file, runs the engine on the settings of the current body and reads the saved
 * averages back. One test calls the drift fit directly. Others check that the output files are
 * replaced together or not at all, and that damaged input is named while its sound records still
 * count.
 */
#include "averages/positional_averages_engine.h"

#include "averages_fixture.h"
#include "base/text_format.h"
#include "numerics/angles.h"
#include "records/single_drift_file.h"
#include "settings/config_positional_averages.h"

#include <QDir>
#include <QFileInfo>

#include <limits>

#include <gtest/gtest.h>

using namespace avgtest;

namespace {

class PositionalAverages : public DataFolder {
 protected:
  void SetUp() override {
    DataFolder::SetUp();
    SetBody(_Jupiter);
    TClassConfigPositionalAverages& s = Settings();
    s.mSelectionsFilesDirRelativ_WIDE = ToStoredPath(mDir.path() + QStringLiteral("sel"));
    s.mPositionalAveragesFileRelativ_WIDE = ToStoredPath(Out(QStringLiteral("avg.pav")));
    // The defaults suit tiny inputs: records count alike whatever their error, and a single record
    // is enough for an average. Tests that need something else change this after SetUp.
    s.mData.mWithWeightiness = false;
    s.mData3.mMinNumberOfRecordsForAveraging = 1;
    s.mModData.mData.mModSystem = 2;
  }
  // Returns the section of the current application planet, so after a change of body the paths and
  // options must be set again.
  TClassConfigPositionalAverages& Settings() {
    return *mConfig->Data(mConfig->mGlobalData.mApplicationPlanet).mPositionalAveragesConfig;
  }
  // The records as the only input file.
  void Input(const std::vector<TClassObjectPositionSelection>& records) {
    ASSERT_TRUE(WriteSelectionFile(In(QStringLiteral("in.wse")), mConfig->mGlobalData.mApplicationPlanet, records));
    UseOnly(Settings().mDataFilesList, QStringLiteral("in.wse"));
  }
  TAveragesResult Run(bool overwrite = true) {
    TClassPositionalAverages engine(*mConfig);
    TProgress progress;
    return engine.doIt(overwrite, progress);
  }
  // Copies the records out of avg.pav, so the result stays valid after the file object is gone. A
  // file that cannot be opened and a file without records both give an empty vector, so tests
  // assert the size before they index it.
  std::vector<TClassObjectPositionPositionalAverages> Averages() {
    std::vector<TClassObjectPositionPositionalAverages> out;
    TClassObjectFilePAV file(mConfig->mGlobalData.mApplicationPlanet, Out(QStringLiteral("avg.pav")), true, false,
                             false);
    if (!file.OpenObjectFile()) return out;
    for (int i = 0; i < file.GetLength(); ++i) {
      auto r = file.GetObjectPosition(i);
      if (r) out.push_back(static_cast<TClassObjectPositionPositionalAverages&>(*r));
    }
    return out;
  }
};

}  // namespace

TEST_F(PositionalAverages, LongitudesAcrossZeroAverageToZero) {
  Settings().mData2.mAveragingType = _atAll;
  // The arithmetic mean of 359 and 1 would be 180, on the opposite side of the planet. The average
  // has to take the short way across zero.
  Input({Timing(_Jupiter, kM, 359.0), Timing(_Jupiter, kM + 1, 1.0)});
  const TAveragesResult r = Run();
  ASSERT_EQ(r.mStatus, TAveragesResult::kDone);
  EXPECT_EQ(r.mNumberOfRecords, 1);
  const auto a = Averages();
  ASSERT_EQ(a.size(), 1u);
  // Mod180 lets a result just below 360 count as close to zero, so rounding to either side passes.
  EXPECT_NEAR(Mod180(a[0].GetLongitudeInSystem(2, true)), 0.0, 1e-4);
  EXPECT_NEAR(a[0].GetJulianDate(), kM + 0.5, 1e-9);  // the weighted mean date
  EXPECT_EQ(a[0].Average().mNumberOfObsLong, 2u);
  EXPECT_EQ(a[0].Average().mNumberOfObsLat, 0u);
  EXPECT_FLOAT_EQ(a[0].Average().mAvLat, 100.0f);  // no latitudes of their own
  EXPECT_EQ(OutputFolder(), QStringList({"avg.pav", "avg.wad"}));
}

TEST_F(PositionalAverages, FirstWindowIsCentredOnTheNearestZeroHour) {
  Settings().mData.mWithEquidistance = true;  // dates on the window centres
  // The earliest record, at -0.2 days, puts the first centre on kM. The window reaches 10 days to
  // each side, so 9.4 still belongs to it, while 25 falls into the next one, centred on kM + 20.
  Input({Timing(_Jupiter, kM - 0.2, 10.0), Timing(_Jupiter, kM + 9.4, 12.0), Timing(_Jupiter, kM + 25.0, 20.0)});
  ASSERT_EQ(Run().mStatus, TAveragesResult::kDone);
  const auto a = Averages();
  ASSERT_EQ(a.size(), 2u);
  EXPECT_DOUBLE_EQ(a[0].GetJulianDate(), kM);
  EXPECT_EQ(a[0].Average().mNumberOfObsLong, 2u);
  EXPECT_NEAR(a[0].GetLongitudeInSystem(2, true), 11.0, 1e-4);
  EXPECT_NEAR(a[0].mData.mErrLong, 1.0, 1e-5);  // sigma sqrt(2) over sqrt(2)
  EXPECT_DOUBLE_EQ(a[1].GetJulianDate(), kM + 20.0);
  EXPECT_EQ(a[1].Average().mNumberOfObsLong, 1u);
  EXPECT_FLOAT_EQ(a[1].mData.mErrLong, 0.0f);  // a single record has no error
}

TEST_F(PositionalAverages, WeightsOfRecordsWithoutError) {
  struct Case {
    double nil;
    double mean;  // of a record at 10 without error and one at 20 with error 1
  };
  // A record weighs 1 / error squared, and the nil value stands in for a missing error. With 1.2
  // the first record weighs 1 / 1.44 = 0.694 against 1, so the mean is 10 + 10 / 1.694 = 15.90. A
  // nil value of 0 allows no such weight, and the plain mean of 15 is expected.
  const Case cases[] = {{1.2, 10.0 + 10.0 / (1.0 / 1.44 + 1.0)}, {0.0, 15.0}};
  for (const Case& c : cases) {
    Settings().mData2.mAveragingType = _atAll;
    Settings().mData.mWithWeightiness = true;
    Settings().mData3.mNilErrorValue = c.nil;
    Input({Timing(_Jupiter, kM, 10.0, 0.0f), Timing(_Jupiter, kM + 1, 20.0, 1.0f)});
    ASSERT_EQ(Run().mStatus, TAveragesResult::kDone);
    const auto a = Averages();
    ASSERT_EQ(a.size(), 1u);
    EXPECT_NEAR(a[0].GetLongitudeInSystem(2, true), c.mean, 1e-4) << c.nil;
  }
}

TEST_F(PositionalAverages, SharedCodesAndDistanceRecords) {
  auto pf = [](double jd, double l) {
    auto r = Timing(_Jupiter, jd, l, 0.5f, "AAA", _SR, "RS SPOTA");
    r.SetIsPFDistanceRecord();
    return r;
  };
  // The distance records fill the window at kM and the ordinary timings the one at kM + 20, so
  // neither average mixes the two kinds.
  Input({pf(kM, 10.0), pf(kM + 1, 12.0), Timing(_Jupiter, kM + 20, 30.0, 0.5f, "AAA", _SR, "RS SPOTA"),
         Timing(_Jupiter, kM + 21, 31.0, 0.5f, "AAA", _SR, "RS SPOTB")});
  ASSERT_EQ(Run().mStatus, TAveragesResult::kDone);
  const auto a = Averages();
  ASSERT_EQ(a.size(), 2u);
  EXPECT_TRUE(a[0].IsPFDistanceRecord());
  // The longitude of a distance record does not depend on the rotation system, so its average must
  // agree in systems 1 and 3.
  EXPECT_NEAR(a[0].GetLongitudeInSystem(1, true), a[0].GetLongitudeInSystem(3, true), 1e-4);
  // A code shared by all records of the window is kept. Codes come back padded with blanks to nine
  // characters, hence the blank at the end.
  EXPECT_EQ(a[0].GetObjectCode(), QStringLiteral("RS SPOTA "));
  EXPECT_FALSE(a[1].IsPFDistanceRecord());
  EXPECT_EQ(a[1].GetObjectCode(), QStringLiteral("RS SPOT  "));  // the differing letter blanked
}

TEST_F(PositionalAverages, SingleDriftsThroughEveryThreeAverages) {
  Settings().mData4.mGenerateSingleDriftDataFile = true;
  // Four windows 20 days apart, each one record, the third without latitude.
  Input({Measurement(_Jupiter, kM, 10.0, -20.0), Measurement(_Jupiter, kM + 20, 12.0, -20.5),
         Measurement(_Jupiter, kM + 40, 14.0, 100.0), Measurement(_Jupiter, kM + 60, 16.0, -21.5)});
  ASSERT_EQ(Run().mStatus, TAveragesResult::kDone);
  ASSERT_EQ(Averages().size(), 4u);
  TClassSingleDriftFile sdf(_Jupiter, Out(QStringLiteral("avg.sdf")), true, false);
  ASSERT_TRUE(sdf.OpenSingleDriftFileForRead());
  ASSERT_EQ(sdf.GetLength(), 2);
  // Four averages give two overlapping triples, the first to third and the second to fourth. Each
  // drift is dated on its middle average, hence the index i + 1. Longitude grows by 2 degrees in
  // 20 days, or 0.1 a day.
  for (int i = 0; i < 2; ++i) {
    auto d = sdf.GetSingleDriftRecord(i);
    ASSERT_TRUE(d);
    EXPECT_DOUBLE_EQ(d->mData.mJD0L, Averages()[size_t(i) + 1].GetJulianDate());
    EXPECT_NEAR(d->getLongDriftPerDay(), 0.1, 1e-5);
    EXPECT_EQ(d->getSystem(), 2);
    // Both triples hold the average without latitude: no latitude drift.
    EXPECT_FALSE(d->isLatDriftValid());
    EXPECT_EQ(d->mData4.mNumberOfLongDriftRecords, 3);
    EXPECT_EQ(d->mData4.mNumberOfLatDriftRecords, 0);
  }
}

TEST_F(PositionalAverages, LatitudeDriftWhenAllThreeHaveLatitudes) {
  // Builds an average in memory. The longitude goes into all three systems, so the system chosen
  // for the fit finds it, and the tail is read, changed and set back to keep its other values.
  auto average = [](double jd, double l, double b) {
    TClassObjectPositionPositionalAverages a(_Jupiter, _PlanetEarth);
    a.SetJulianDate(jd);
    for (int s = 1; s <= 3; ++s) a.SetLongitudeInSystem(s, l, true);
    TAverageTail t = a.Average();
    t.mAvLat = float(b);
    a.SetAverage(t);
    return a;
  };
  TClassClipboardDriftData drift(_Jupiter);
  // Longitudes across 360: 359, 1, 3 is a line of 0.2 degrees per day.
  ASSERT_TRUE(
      FitSingleDrift(average(kM, 359.0, -20.0), average(kM + 10, 1.0, -21.0), average(kM + 20, 3.0, -22.0), 2, drift));
  // Unwrapped, the longitudes are 359, 361 and 363, which is 4 degrees in 20 days. At the middle
  // date the line stands at 361, so mL0 is 1. Latitude falls by 2 degrees in the same time, giving
  // -0.1 a day.
  EXPECT_NEAR(drift.getLongDriftPerDay(), 0.2, 1e-6);
  EXPECT_NEAR(drift.mData.mL0, 1.0, 1e-5);
  EXPECT_TRUE(drift.isLatDriftValid());
  EXPECT_NEAR(drift.mData.mDriftB_DegPerDay, -0.1, 1e-6);
  EXPECT_EQ(drift.mData4.mNumberOfLatDriftRecords, 3);
  // Three averages on the same date span no time, so no slope exists and the fit reports false.
  EXPECT_FALSE(FitSingleDrift(average(kM, 1, 0), average(kM, 2, 0), average(kM, 3, 0), 2, drift));
}

TEST_F(PositionalAverages, FewAveragesLeaveAnEarlierDriftFile) {
  Settings().mData4.mGenerateSingleDriftDataFile = true;
  QFile old(Out(QStringLiteral("avg.sdf")));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  // Any bytes will do, since the test only compares them afterwards. Two averages are one short of
  // a drift, so the run must leave this file alone although the option is on.
  old.write("earlier");
  old.close();
  Input({Timing(_Jupiter, kM, 10.0), Timing(_Jupiter, kM + 20, 12.0)});
  ASSERT_EQ(Run().mStatus, TAveragesResult::kDone);
  EXPECT_EQ(Averages().size(), 2u);
  EXPECT_EQ(ReadBytes(Out(QStringLiteral("avg.sdf"))), QByteArray("earlier"));
}

TEST_F(PositionalAverages, NoWindowWithEnoughRecordsWritesAnEmptyFile) {
  // One more than the two records supplied, so no window qualifies. That is not a failure: the run
  // ends as done, with a message in mText.
  Settings().mData3.mMinNumberOfRecordsForAveraging = 3;
  Input({Timing(_Jupiter, kM, 10.0), Timing(_Jupiter, kM + 1, 12.0)});
  const TAveragesResult r = Run();
  ASSERT_EQ(r.mStatus, TAveragesResult::kDone);
  EXPECT_EQ(r.mText, _DlgPositionalAverages112);
  EXPECT_EQ(r.mNumberOfRecords, 0);
  EXPECT_TRUE(Averages().empty());
  // This check tells an empty averages file from an absent one, because Averages() returns nothing
  // in both cases.
  EXPECT_EQ(OutputFolder(), QStringList({"avg.pav", "avg.wad"}));
}

TEST_F(PositionalAverages, RefusalsAndFailuresKeepTheEarlierFiles) {
  Input({Timing(_Jupiter, kM, 10.0), Timing(_Jupiter, kM + 1, 12.0)});
  ASSERT_EQ(Run().mStatus, TAveragesResult::kDone);
  // The averages and their log belong to the same run, so both are kept for comparison.
  const QByteArray pav = ReadBytes(Out(QStringLiteral("avg.pav"))), wad = ReadBytes(Out(QStringLiteral("avg.wad")));
  struct Case {
    const char* what;
    std::function<void()> change;
    TAveragesResult::TStatus status;
    TStringID text;
  };
  const Case cases[] = {
      {"no input", [&] { Settings().mDataFilesList.clear(); }, TAveragesResult::kFailed, _DlgAveragesNoSelectionFiles},
      {"distance below a day", [&] { Settings().mData.mDistanceInDays = 0.0; }, TAveragesResult::kFailed,
       _DlgPositionalAverages30},
      {"unknown type", [&] { Settings().mData2.mAveragingType = TAveragingType(7); }, TAveragesResult::kFailed,
       _DlgPositionalAveragesUnknownType},
      {"apparitions of Venus",
       [&] {
         // From here Settings() means the section of Venus. Its folder and output path are set to
         // the places used for Jupiter, so that the averaging type is the reason for the refusal
         // and the earlier files are the ones at stake.
         SetBody(_Venus);
         Input({Timing(_Venus, kM, 10.0), Timing(_Venus, kM + 1, 12.0)});
         Settings().mSelectionsFilesDirRelativ_WIDE = ToStoredPath(mDir.path() + QStringLiteral("sel"));
         Settings().mPositionalAveragesFileRelativ_WIDE = ToStoredPath(Out(QStringLiteral("avg.pav")));
         Settings().mData2.mAveragingType = _atOpposition;
       },
       TAveragesResult::kFailed, _DlgPositionalAveragesOppositionBody},
      {"drift does not fit",
       [&] {
         // The longitudes jump by 90 and 100 degrees from one day to the next inside a single
         // window, unlike the 10 and 12 of the first run, which average without trouble.
         Input({Timing(_Jupiter, kM, 10.0), Timing(_Jupiter, kM + 1, 100.0), Timing(_Jupiter, kM + 2, 200.0)});
       },
       TAveragesResult::kFailed, _DlgPositionalAverages111},
      {"no overwrite", [] {}, TAveragesResult::kOverwriteQuestion, _LastElement},
  };
  for (const Case& c : cases) {
    // Restores the settings that the case before has changed. The files of the first run must
    // survive this, which the check on avg.pav below confirms before the case is applied.
    SetUp();
    Input({Timing(_Jupiter, kM, 10.0), Timing(_Jupiter, kM + 1, 12.0)});
    ASSERT_TRUE(QFile(Out(QStringLiteral("avg.pav"))).exists()) << c.what;
    c.change();
    const TAveragesResult r = Run(c.status != TAveragesResult::kOverwriteQuestion);
    EXPECT_EQ(r.mStatus, c.status) << c.what;
    EXPECT_EQ(r.mText, c.text) << c.what;
    EXPECT_EQ(ReadBytes(Out(QStringLiteral("avg.pav"))), pav) << c.what;
    EXPECT_EQ(ReadBytes(Out(QStringLiteral("avg.wad"))), wad) << c.what;
    EXPECT_EQ(OutputFolder(), QStringList({"avg.pav", "avg.wad"})) << c.what;
    SetBody(_Jupiter);
  }
}

TEST_F(PositionalAverages, AStopAtAnyStageLeavesTheEarlierFiles) {
  // Three windows with one record each are just enough for one drift, so the run has three files
  // to replace: averages, log and drifts.
  Settings().mData4.mGenerateSingleDriftDataFile = true;
  Input({Timing(_Jupiter, kM, 10.0), Timing(_Jupiter, kM + 20, 12.0), Timing(_Jupiter, kM + 40, 14.0)});
  ASSERT_EQ(Run().mStatus, TAveragesResult::kDone);
  const QStringList files = OutputFolder();
  ASSERT_EQ(files, QStringList({"avg.pav", "avg.sdf", "avg.wad"}));
  std::vector<QByteArray> before;
  for (const QString& f : files) before.push_back(ReadBytes(Out(f)));
  // One degree more than before, so that new averages could not be taken for the earlier ones.
  Input({Timing(_Jupiter, kM, 11.0), Timing(_Jupiter, kM + 20, 13.0), Timing(_Jupiter, kM + 40, 15.0)});
  // Stage 0 stops before the run and stage 1 just before the replacement; in stage 2 the hook
  // refuses it. Stage 3 lets it go ahead with the new averages file missing, so a log or drift
  // file already replaced has to be put back.
  for (int stage = 0; stage < 4; ++stage) {
    TClassPositionalAverages engine(*mConfig);
    TProgress progress;
    if (stage == 0) progress.RequestStop();
    engine.SetBeforeReplaceHook([&] {
      if (stage == 1) progress.RequestStop();
      if (stage == 3) {
        // The new averages file vanishes: its own replacement fails after
        // its log and drifts could have gone ahead.
        const QDir out(mDir.path() + QStringLiteral("out"));
        for (const QString& f : out.entryList({QStringLiteral("~pav*.pav")}, QDir::Files))
          QFile::remove(out.filePath(f));
      }
      return stage != 2;  // stage 2: the replacement fails
    });
    const TAveragesResult r = engine.doIt(true, progress);
    EXPECT_EQ(r.mStatus, stage >= 2 ? TAveragesResult::kFailed : TAveragesResult::kStopped) << stage;
    EXPECT_EQ(OutputFolder(), files) << stage;
    for (size_t k = 0; k < before.size(); ++k) EXPECT_EQ(ReadBytes(Out(files[int(k)])), before[k]) << stage;
  }
}

// A selection file marked as sorted by date, with a record whose date is no
// number among the records within the date limits, wherever it lies: every
// sound record within the limits is averaged and the file is named.
TEST_F(PositionalAverages, ASortedFileWithAnUndatedRecordAveragesEveryRecordWithinTheLimits) {
  Settings().mData2.mAveragingType = _atAll;
  TObjectPositionModificationData& m = Settings().mModData.mData;
  // With both flags off, the two dates below act as limits instead of leaving the range open.
  m.mSelJDFromMin = m.mSelJDToMax = false;
  m.mSelJDFrom = kM;
  m.mSelJDTo = kM + 6;
  // Two before the limits, six within them (longitudes 10 to 15), two after.
  std::vector<TClassObjectPositionSelection> sound = {Timing(_Jupiter, kM - 3.75, 200.0),
                                                      Timing(_Jupiter, kM - 1.75, 200.0)};
  for (int i = 0; i < 6; ++i) sound.push_back(Timing(_Jupiter, kM + 0.25 + i, 10.0 + i));
  sound.push_back(Timing(_Jupiter, kM + 8.25, 300.0));
  sound.push_back(Timing(_Jupiter, kM + 9.25, 300.0));
  const QString name = In(QStringLiteral("sorted.wse"));
  const QString message = FormatText(mConfig->GetIDString(_RecordFileUndatedRecords), {name, QStringLiteral("1")});
  // Positions 2 to 8 put the undated record before, between and behind the six that count. Ordered
  // comparisons with NaN are false, so a search by halving could turn the wrong way there, and
  // whether it meets the record depends on its position.
  for (size_t at = 2; at <= 8; ++at) {
    SCOPED_TRACE(at);
    std::vector<TClassObjectPositionSelection> records = sound;
    records.insert(records.begin() + std::ptrdiff_t(at),
                   Timing(_Jupiter, std::numeric_limits<double>::quiet_NaN(), 100.0));
    ASSERT_TRUE(WriteSelectionFile(name, _Jupiter, records));
    {
      TClassObjectFileWSE file(_Jupiter, name, false, false, false);
      ASSERT_TRUE(file.OpenObjectFile());
      // The records are in date order apart from the undated one, and the flag claims that order
      // for the whole file. Marking the file as changed makes closing it store the flag.
      file.SetSorted(true);
      file.SetChangedFlag(true);
      ASSERT_TRUE(file.CloseObjectFile());
      // A second object reads the flag back from disk, which proves that the engine will meet a
      // file marked as sorted. The enclosing block ends both objects before the run.
      TClassObjectFileWSE check(_Jupiter, name, true, false, false);
      ASSERT_TRUE(check.IsSorted());
    }
    UseOnly(Settings().mDataFilesList, QStringLiteral("sorted.wse"));
    const TAveragesResult r = Run();
    ASSERT_EQ(r.mStatus, TAveragesResult::kDone);
    EXPECT_EQ(r.mDamagedFiles, QStringList{message});
    const std::vector<TClassObjectPositionPositionalAverages> averages = Averages();
    ASSERT_EQ(averages.size(), 1u);
    EXPECT_EQ(averages[0].Average().mNumberOfObsLong, 6u);
    // The longitudes 10 to 15 average to 12.5. A record from outside the limits, at 200 or 300,
    // would pull the mean far away, and a lost one would shift it too, unless the count above had
    // caught it.
    EXPECT_NEAR(averages[0].GetLongitudeInSystem(2, true), 12.5, 1e-6);
  }
}

TEST_F(PositionalAverages, JupiterApparitionsMeetAtConjunctions) {
  Settings().mData2.mAveragingType = _atOpposition;
  // Two oppositions of Jupiter apart: around mid 2020 and mid 2021.
  Input({Timing(_Jupiter, 2459040.5, 10.0), Timing(_Jupiter, 2459060.5, 11.0), Timing(_Jupiter, 2459440.5, 20.0)});
  ASSERT_EQ(Run().mStatus, TAveragesResult::kDone);
  const auto a = Averages();
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(a[0].Average().mNumberOfObsLong, 2u);
  EXPECT_EQ(a[1].Average().mNumberOfObsLong, 1u);
}

// A selection file cut in the middle of a record and a record whose date is no
// number: the run names both, and the averages are those of the sound records.
TEST_F(PositionalAverages, DamagedInputIsNamedAndTheSoundRecordsAveraged) {
  Settings().mData2.mAveragingType = _atAll;
  const std::vector<TClassObjectPositionSelection> sound = {Timing(_Jupiter, kM, 10.0), Timing(_Jupiter, kM + 1, 12.0),
                                                            Timing(_Jupiter, kM + 2, 14.0)};
  // The run on undamaged input supplies the reference for both damaged files.
  Input(sound);
  ASSERT_EQ(Run().mStatus, TAveragesResult::kDone);
  const std::vector<TClassObjectPositionPositionalAverages> expected = Averages();
  ASSERT_EQ(expected.size(), 1u);

  std::vector<TClassObjectPositionSelection> withUndated = sound;
  // The 300 here and the 200 of the record to be cut lie far from the sound longitudes, so either
  // would show in the mean of 12 if it were used.
  withUndated.insert(withUndated.begin() + 1, Timing(_Jupiter, std::numeric_limits<double>::quiet_NaN(), 300.0));
  ASSERT_TRUE(WriteSelectionFile(In(QStringLiteral("undated.wse")), _Jupiter, withUndated));
  std::vector<TClassObjectPositionSelection> longer = sound;
  longer.push_back(Timing(_Jupiter, kM + 3, 200.0));
  ASSERT_TRUE(WriteSelectionFile(In(QStringLiteral("cut.wse")), _Jupiter, longer));
  // Four records of equal size follow the first 812 bytes, so the file length gives the record
  // size. Cutting after three records and 7 bytes leaves the stored count at 4, three whole
  // records and a rest of 7 bytes, the numbers the messages must name.
  const int recordSize = int(QFileInfo(In(QStringLiteral("cut.wse"))).size() - 812) / 4;
  ASSERT_TRUE(QFile::resize(In(QStringLiteral("cut.wse")), 812 + 3 * recordSize + 7));
  const auto text = [this](TStringID id) { return mConfig->GetIDString(id); };
  struct TCase {
    const char* file;
    QString message;
  };
  const TCase cases[] = {
      {"undated.wse",
       FormatText(text(_RecordFileUndatedRecords), {In(QStringLiteral("undated.wse")), QStringLiteral("1")})},
      {"cut.wse", FormatText(text(_RecordFileCountMismatch),
                             {In(QStringLiteral("cut.wse")), QStringLiteral("4"), QStringLiteral("3")}) +
                      QLatin1Char('\n') +
                      FormatText(text(_RecordFilePartialRecord), {In(QStringLiteral("cut.wse")), QStringLiteral("7")})},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.file);
    UseOnly(Settings().mDataFilesList, QString::fromLatin1(c.file));
    const TAveragesResult r = Run();
    ASSERT_EQ(r.mStatus, TAveragesResult::kDone);
    EXPECT_EQ(r.mText, _LastElement);
    // One entry per file: the two remarks on the cut file are joined by a line break and not
    // listed separately.
    EXPECT_EQ(r.mDamagedFiles, QStringList{c.message});
    const std::vector<TClassObjectPositionPositionalAverages> averages = Averages();
    ASSERT_EQ(averages.size(), 1u);
    EXPECT_EQ(averages[0].Average().mNumberOfObsLong, 3u);
    // The same three records go through the same calculation, so the results must agree to within
    // a few units in the last place.
    EXPECT_DOUBLE_EQ(averages[0].GetJulianDate(), expected[0].GetJulianDate());
    EXPECT_DOUBLE_EQ(averages[0].GetLongitudeInSystem(2, true), expected[0].GetLongitudeInSystem(2, true));
    const QString log = QString::fromUtf8(ReadBytes(Out(QStringLiteral("avg.wad"))));
    // Only the first line of the message is looked for, which leaves the log free in how it sets
    // out the lines that follow.
    EXPECT_TRUE(log.contains(c.message.split(QLatin1Char('\n')).first())) << "named in the log";
  }
}
