// The drift-extraction run end to end on synthetic maps, its sizes, its
// refusals and the safety of the output file.

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>

#include <sys/stat.h>

#include "../lists/english_texts.h"
#include "base/language.h"
#include "base/paths.h"
#include "base/safe_file.h"
#include "base/text_format.h"
#include "drift_maps.h"
#include "driftextract/drift_extraction_checks.h"
#include "driftextract/drift_extraction_run.h"
#include "numerics/angles.h"
#include "records/drift_data_files.h"
#include "settings/config.h"
#include "settings/config_drift_extraction.h"
#include "test_util.h"

using drifttest::kJD;

namespace {

class DriftRun : public ::testing::Test {
 protected:
  DriftRun() {
    mConfig.mGlobalData.mApplicationPlanet = _Jupiter;
    mConfig.SetDataPath(mDir.path());
    TClassConfigDriftExtraction& s = Settings();
    s.mImage1FileNameRelativ_WIDE = ToStoredPath(mDir.file(QStringLiteral("a.png")));
    s.mImage2FileNameRelativ_WIDE = ToStoredPath(mDir.file(QStringLiteral("b.png")));
    s.mResultFileNameRelativ_WIDE = ToStoredPath(Output());
    s.mData.mLatFromDeg = -30;
    s.mData.mLatToDeg = 30;
    s.mData.mLatStepDeg = 10;
  }
  TClassConfigDriftExtraction& Settings() { return *mConfig.Data(_Jupiter).mDriftExtractionConfig; }
  QString Output() const { return mDir.file(QStringLiteral("out.ddf")); }

  // Two maps days apart, the second showing the clouds shiftDeg further on.
  void WriteMaps(double shiftDeg, double days = 2, int system1 = 2, int system2 = 2) {
    ASSERT_TRUE(drifttest::WriteCylindricalMap(mDir.file(QStringLiteral("a.png")), _Jupiter, kJD, system1, 720,
                                               drifttest::Clouds));
    ASSERT_TRUE(drifttest::WriteCylindricalMap(
        mDir.file(QStringLiteral("b.png")), _Jupiter, kJD + days, system2, 720,
        [shiftDeg](double lon, double lat) { return drifttest::Clouds(lon - shiftDeg, lat); }));
  }

  bool Run(bool add = false, std::function<void(const QString&)> onLine = {}) {
    mLines.clear();
    TClassDriftExtractionRun run(
        mConfig, mProgress,
        [&](const QString& line) {
          mLines << line;
          if (onLine) onLine(line);
        },
        false, add);
    const bool ok = run.Execute();
    mErrorText = run.ErrorText();
    mCancelled = run.Cancelled();
    return ok;
  }

  std::vector<std::unique_ptr<TClassDriftDataRecord>> Records() {
    std::vector<std::unique_ptr<TClassDriftDataRecord>> records;
    TClassOriginalDriftDataFile file(_Jupiter, Output(), true, false);
    if (!file.IsValid() || !file.OpenDriftDataFileForRead()) return records;
    for (int i = 0; i < file.GetLength(); ++i) records.push_back(file.GetDriftDataRecord(i));
    file.CloseDriftDataFile();
    return records;
  }

  TEnglishTexts mEnglish;
  testutil::TempFolder mDir;
  TClassConfig mConfig{false, false};
  TProgress mProgress;
  QStringList mLines;
  QString mErrorText;
  bool mCancelled = false;
};

QString Text(TStringID id) { return TClassConfig(false, false).GetIDString(id); }

// Features of 7-19 degrees of longitude, changing every 5 degrees of latitude.
double WideFeatures(double lon, double lat) {
  double v = 30000;
  for (const int k : {19, 23, 29, 31, 37, 41, 47, 53})
    v += 180000.0 / k * std::sin((k * lon + 37.0 * k * k + 11 * std::floor(lat / 5)) * M_PI / 180);
  return v;
}

}  // namespace

TEST(DriftRunSizes, ProgressShiftRangeAndIntervalsFollowTheSettings) {
  TClassConfigDriftExtraction s(_Jupiter);
  EXPECT_EQ(TClassDriftExtractionRun::ProgressMaximum(s), 363);
  // 4 x 15 degrees per day x 2 days = 120 degrees.
  EXPECT_EQ(TClassDriftExtractionRun::ShiftRange(_Jupiter, 2.0, 0.1), 1200);
  // 4 x 35 x 30 is cut to half a turn.
  EXPECT_EQ(TClassDriftExtractionRun::ShiftRange(_Saturn, 30.0, 0.1), 1800);
  EXPECT_EQ(TClassDriftExtractionRun::ShiftRange(_Saturn, -30.0, 0.5), 360);
  EXPECT_EQ(TClassDriftExtractionRun::IntervalCount(5), 72);
  EXPECT_EQ(TClassDriftExtractionRun::IntervalCount(360), 1);
}

TEST_F(DriftRun, TwoMapsTwoDaysApartGiveOneDegreePerDay) {
  WriteMaps(2.0);
  ASSERT_TRUE(Run()) << mErrorText.toStdString();
  const auto records = Records();
  ASSERT_EQ(records.size(), 7u);
  for (const auto& r : records) {
    ASSERT_TRUE(r);
    EXPECT_EQ(r->GetDriftDataType(), _GlobalDrift);
    EXPECT_NEAR(r->mData.Value(0), 1.0, 2e-3) << r->GetPlanetographicLatitudeInDeg();
    EXPECT_GT(r->mData.Value(5), 3.0);  // the significance
  }
  EXPECT_NEAR(records.front()->GetPlanetographicLatitudeInDeg(), -30, 1e-9);
  EXPECT_NEAR(records.back()->GetPlanetographicLatitudeInDeg(), 30, 1e-9);
  TClassOriginalDriftDataFile file(_Jupiter, Output(), true, false);
  EXPECT_EQ(file.GetGlobalDriftSystem(), 3);
  EXPECT_EQ(file.GetCurrentDriftSystem(), 2);
  EXPECT_DOUBLE_EQ(file.GetJulianDateImage1(), kJD);
  EXPECT_DOUBLE_EQ(file.GetJulianDateImage2(), kJD + 2);

  // Heading, its rule, one line per latitude and the closing rule.
  ASSERT_EQ(mLines.size(), 2 + 7 + 1);
  EXPECT_TRUE(mLines[0].startsWith(QStringLiteral("Columns:")));
  EXPECT_EQ(mLines[1], QString(mLines[0].trimmed().size(), QLatin1Char('-')));
  // "%6s  %6s  %8s %8s %8s  %s %6.2f  %4.1f"
  const QString& line = mLines[2];
  EXPECT_EQ(line.mid(6, 10), QStringLiteral("  -30.00  "));
  const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  ASSERT_EQ(fields.size(), 8) << line.toStdString();
  EXPECT_EQ(line.mid(16, 8).size(), 8);
  EXPECT_TRUE(line.mid(16, 8).trimmed().startsWith(QStringLiteral("+1.00"))) << line.toStdString();
  EXPECT_EQ(fields[2].section(QLatin1Char('.'), 1).size(), 4);  // degrees per day with 4 decimals
  EXPECT_EQ(fields[7].section(QLatin1Char('.'), 1).size(), 1);  // the significance with one
  EXPECT_EQ(mLines.last(), QString(mLines[8].trimmed().size(), QLatin1Char('-')));
  EXPECT_EQ(mProgress.Position(), 2 + 7);
  EXPECT_EQ(mProgress.Maximum(), 9);

  // The protocol beside the output.
  const QString ded = mDir.file(QStringLiteral("out.ded"));
  ASSERT_TRUE(QFileInfo::exists(ded));
  const QByteArray protocol = mDir.read(QStringLiteral("out.ded"));
  EXPECT_TRUE(protocol.startsWith("\xEF\xBB\xBF"));
  EXPECT_TRUE(protocol.contains("out.ddf\r\n"));
}

TEST_F(DriftRun, DriftsBeyondTheBodysLimitsGiveNoRecord) {
  WriteMaps(24.0);  // +12 degrees per day: Jupiter's limit is +10
  ASSERT_TRUE(Run()) << mErrorText.toStdString();
  EXPECT_TRUE(Records().empty());
  // Heading, its rule, the closing rule and why nothing passed.
  ASSERT_EQ(mLines.size(), 5);
  EXPECT_EQ(mLines[3], Text(_DlgDriftExtractionNoLatitude));
  EXPECT_EQ(mLines[4],
            QStringLiteral("  ") + FormatText(Text(_DlgDriftExtractionNoneDriftLimits), {"7"}) + QLatin1Char('.'));
}

// A band drifting beside clouds that stand still, their border sharp at
// +15 degrees: a strip read across it holds both motions, and with features
// much wider than the shift the comparison's scores have one minimum between
// the two. Every latitude gives the drift of its side within its stated error
// or none; away from the border each gives its own.
TEST_F(DriftRun, AStripAcrossTheEdgeOfADriftingBandGivesNoBlendOfTheTwo) {
  // Features of 7-19 degrees, far wider than the band's shift of 1 degree.
  const auto wide = WideFeatures;
  // Discs of radius 200 px, finer than the map: the stated error is half a
  // map pixel on either map over the two days, 0.25 degrees a day.
  constexpr double kEdge = 15, kShift = 1, kDays = 2, kRadius = 200;
  ASSERT_TRUE(drifttest::WriteCylindricalMap(mDir.file(QStringLiteral("a.png")), _Jupiter, kJD, 2, 720, wide, kRadius));
  ASSERT_TRUE(drifttest::WriteCylindricalMap(
      mDir.file(QStringLiteral("b.png")), _Jupiter, kJD + kDays, 2, 720,
      [&](double lon, double lat) { return wide(lat >= kEdge ? lon - kShift : lon, lat); }, kRadius));
  Settings().mData.mLatFromDeg = 11;
  Settings().mData.mLatToDeg = 19;
  Settings().mData.mLatStepDeg = 0.5;
  ASSERT_TRUE(Run()) << mErrorText.toStdString();
  std::vector<double> given;
  for (const auto& r : Records()) {
    const double lat = r->GetPlanetographicLatitudeInDeg(), drift = r->mData.Value(0), err = r->mData.Value(2);
    EXPECT_NEAR(err, 0.25, 1e-3) << lat;
    given.push_back(lat);
    const double truth = lat >= kEdge ? kShift / kDays : 0.0;
    EXPECT_LE(std::fabs(drift - truth), err) << lat << ": " << drift;
  }
  for (const double lat : {11.0, 12.0, 13.0, 17.0, 18.0, 19.0})
    EXPECT_NE(std::find_if(given.begin(), given.end(), [&](double g) { return std::fabs(g - lat) < 1e-6; }),
              given.end())
        << lat;
}

// Latitudes without a drift are counted by the limit that turned them down,
// also when others gave a drift.
TEST_F(DriftRun, ThePartialResultSaysWhyTheOtherLatitudesGaveNone) {
  const auto cloudsSouthOf15 = [](double lon, double lat) { return lat < 15 ? drifttest::Clouds(lon, lat) : 30000.0; };
  ASSERT_TRUE(
      drifttest::WriteCylindricalMap(mDir.file(QStringLiteral("a.png")), _Jupiter, kJD, 2, 720, cloudsSouthOf15));
  ASSERT_TRUE(drifttest::WriteCylindricalMap(mDir.file(QStringLiteral("b.png")), _Jupiter, kJD + 2, 2, 720,
                                             [&](double lon, double lat) { return cloudsSouthOf15(lon - 2.0, lat); }));
  ASSERT_TRUE(Run()) << mErrorText.toStdString();
  EXPECT_EQ(Records().size(), 5u);
  // Heading, its rule, five drift lines, the closing rule and why the other two gave none.
  ASSERT_EQ(mLines.size(), 2 + 5 + 1 + 2);
  EXPECT_EQ(mLines.mid(8), QStringList({QStringLiteral("Latitudes that passed the limits: 5; the others did not:"),
                                        QStringLiteral("  2 below the least contrast (25).")}));
}

// Each latitude without a drift is counted under the rule that refused it.
// South of -15 degrees the clouds west of 180 stand still and those east of
// it move 2 degrees: two minima of like depth. From -15 to +25 wide features
// (far wider than the shift) stand still south of a sharp edge at +15 and
// move north of it: strips beside the edge give the other motion. North of
// +25 the maps are clipped but for 20 degrees of longitude, fewer than the
// least mapped longitudes (30).
TEST_F(DriftRun, EachRefusedLatitudeIsCountedUnderTheRuleThatRefusedIt) {
  const auto wide = WideFeatures;
  constexpr double kEdge = 15, kShift = 2;
  const auto surface = [&](double shift) {
    return [=](double lon, double lat) {
      if (lat < -15) return drifttest::Clouds(Mod360(lon) >= 180 ? lon - shift : lon, lat);
      if (lat < 25) return wide(lat >= kEdge ? lon - shift : lon, lat);
      return Mod360(lon) < 20 ? drifttest::Clouds(lon - shift, lat) : 65535.0;
    };
  };
  ASSERT_TRUE(
      drifttest::WriteCylindricalMap(mDir.file(QStringLiteral("a.png")), _Jupiter, kJD, 2, 720, surface(0), 200));
  ASSERT_TRUE(drifttest::WriteCylindricalMap(mDir.file(QStringLiteral("b.png")), _Jupiter, kJD + 2, 2, 720,
                                             surface(kShift), 200));
  Settings().mData.mLatFromDeg = -30;
  Settings().mData.mLatToDeg = 30;
  Settings().mData.mLatStepDeg = 0.5;
  ASSERT_TRUE(Run()) << mErrorText.toStdString();
  // Of 121 latitudes: -30..-16 hold the two motions (29; -15.5 reads the
  // still features beside them), 14.5..15.5 lie within half a degree of the
  // edge (3), 24.5..30 read the clipped part (12, the first by its taps).
  const qsizetype at = mLines.indexOf(FormatText(Text(_DlgDriftExtractionSomeLatitudes), {"77"}));
  ASSERT_GE(at, 0) << mLines.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(
      mLines.mid(at + 1, 3),
      QStringList(
          {QStringLiteral("  ") + FormatText(Text(_DlgDriftExtractionNoneClipped), {"12", "30"}) + QLatin1Char(';'),
           QStringLiteral("  ") + FormatText(Text(_DlgDriftExtractionNoneLikeDepth), {"29"}) + QLatin1Char(';'),
           QStringLiteral("  ") + FormatText(Text(_DlgDriftExtractionNoneSideStrips), {"3"}) + QLatin1Char('.')}))
      << mLines.join(QLatin1Char('\n')).toStdString();
  for (const auto& r : Records()) {
    const double lat = r->GetPlanetographicLatitudeInDeg();
    EXPECT_TRUE(lat > -16 && lat < 24.5 && std::fabs(lat - kEdge) > 0.75) << lat;
    EXPECT_NEAR(r->mData.Value(0), lat >= kEdge ? kShift / 2 : 0.0, r->mData.Value(2)) << lat;
  }
}

// A map clipped at full scale over a part of its longitudes (as a limb
// correction after Lambert's law leaves the limb of a disc darkened less
// than its law): the protocol ends with each input's share of clipped
// samples, which gave no value, and the drifts come from the rest.
TEST_F(DriftRun, TheProtocolTellsTheShareOfClippedSamples) {
  const auto clippedFrom300 = [](double lon, double lat) { return lon >= 300 ? 65535.0 : drifttest::Clouds(lon, lat); };
  ASSERT_TRUE(drifttest::WriteCylindricalMap(mDir.file(QStringLiteral("a.png")), _Jupiter, kJD, 2, 720, clippedFrom300,
                                             0, true));
  ASSERT_TRUE(drifttest::WriteCylindricalMap(mDir.file(QStringLiteral("b.png")), _Jupiter, kJD + 2, 2, 720,
                                             [](double lon, double lat) { return drifttest::Clouds(lon - 2.0, lat); }));
  ASSERT_TRUE(Run()) << mErrorText.toStdString();
  const auto records = Records();
  ASSERT_EQ(records.size(), 7u);
  for (const auto& r : records) EXPECT_NEAR(r->mData.Value(0), 1.0, 2e-3);
  // 60 of 360 degrees, and the two columns beside them that read a clipped
  // tap; then why, once, indented: the map was made with Lambert's limb
  // correction (the protocol's field wraps the line).
  const qsizetype at = mLines.indexOf(QRegularExpression(QStringLiteral("Input 1: .*")));
  ASSERT_GE(at, 0) << mLines.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(
      QRegularExpression(QStringLiteral("^Input 1: 17\\.\\d% of its samples lay at full scale and were left out\\.$"))
          .match(mLines[at])
          .hasMatch())
      << mLines[at].toStdString();
  EXPECT_EQ(mLines.mid(at + 1), QStringList{QStringLiteral("  ") + Text(_DlgDriftExtractionClippedWhy)});
  for (const QString& line : mLines) EXPECT_FALSE(line.startsWith(QStringLiteral("Input 2:"))) << line.toStdString();
}

TEST_F(DriftRun, MapsInDifferentSystemsEndTheRunBeforeTheOutputIsTouched) {
  WriteMaps(2.0, 2, 2, 3);
  ASSERT_TRUE(mDir.write(QStringLiteral("out.ddf"), "earlier"));
  EXPECT_FALSE(Run());
  EXPECT_EQ(mErrorText, Text(_DlgDriftExtraction39));
  EXPECT_EQ(mDir.read(QStringLiteral("out.ddf")), QByteArray("earlier"));
  EXPECT_FALSE(QFileInfo::exists(mDir.file(QStringLiteral("out.ded"))));
}

TEST_F(DriftRun, MissingInputIsNamedAndTheEarlierOutputStays) {
  WriteMaps(2.0);
  QFile::remove(mDir.file(QStringLiteral("b.png")));
  ASSERT_TRUE(mDir.write(QStringLiteral("out.ddf"), "earlier"));
  EXPECT_FALSE(Run());
  EXPECT_TRUE(mErrorText.contains(QStringLiteral("b.png"))) << mErrorText.toStdString();
  EXPECT_EQ(mDir.read(QStringLiteral("out.ddf")), QByteArray("earlier"));
}

// A new drift-data file gets the mode of every other output the program
// writes: 0644 less what the umask withholds, not the temporary file's 0600.
TEST_F(DriftRun, ANewOutputHasTheModeOfTheOtherOutputs) {
  WriteMaps(2.0);
  const auto modeOf = [](const QString& name) {
    struct stat st {};
    return ::stat(QFile::encodeName(name).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
  };
  for (const mode_t mask : {mode_t(022), mode_t(027), mode_t(077)}) {
    QFile::remove(Output());
    QFile::remove(mDir.file(QStringLiteral("other.txt")));
    const mode_t before = ::umask(mask);
    const bool ran = Run();
    const bool other = WriteFileSafely(mDir.file(QStringLiteral("other.txt")), "x");
    ::umask(before);
    ASSERT_TRUE(ran) << mErrorText.toStdString();
    ASSERT_TRUE(other);
    EXPECT_EQ(modeOf(Output()), int(0644 & ~mask)) << std::oct << mask;
    EXPECT_EQ(modeOf(Output()), modeOf(mDir.file(QStringLiteral("other.txt")))) << std::oct << mask;
  }
}

TEST_F(DriftRun, SettingsOutsideTheDialogsRangesAreRefusedNamingTheField) {
  WriteMaps(2.0);
  struct Case {
    const char* what;
    std::function<void(TClassConfigDriftExtraction&)> change;
    TStringID message;
  };
  const Case cases[] = {
      {"longitude step 0", [](auto& s) { s.mData.mDeltaLongDeg = 0; }, _DlgDriftExtraction55},
      {"longitude step below 0.01", [](auto& s) { s.mData.mDeltaLongDeg = 0.005; }, _DlgDriftExtraction55},
      {"latitude step 0", [](auto& s) { s.mData.mLatStepDeg = 0; }, _DlgDriftExtraction34},
      {"latitude step negative", [](auto& s) { s.mData.mLatStepDeg = -1; }, _DlgDriftExtraction34},
      {"interval 0", [](auto& s) { s.mData3.mLongIntervalPMDeg = 0; }, _DlgDriftExtraction75},
      {"increment 400", [](auto& s) { s.mData3.mLongIncrementDeg = 400; }, _DlgDriftExtraction76},
      {"latitude beyond the pole", [](auto& s) { s.mData.mLatToDeg = 1e9; }, _DlgDriftExtraction32},
  };
  for (const Case& c : cases) {
    TClassConfigDriftExtraction saved(_Jupiter);
    saved.CopyData(Settings());
    c.change(Settings());
    ASSERT_TRUE(mDir.write(QStringLiteral("out.ddf"), "earlier"));
    EXPECT_FALSE(Run()) << c.what;
    EXPECT_EQ(mErrorText, Text(c.message)) << c.what;
    EXPECT_EQ(mDir.read(QStringLiteral("out.ddf")), QByteArray("earlier")) << c.what;
    Settings().CopyData(saved);
  }
}

TEST_F(DriftRun, AStopKeepsTheFinishedLatitudesAndEndsTheProtocol) {
  WriteMaps(2.0);
  int drifts = 0;
  ASSERT_TRUE(Run(false, [&](const QString& line) {
    if (line.startsWith(QLatin1Char('-')) && line.size() > 10 && line[1] != QLatin1Char('-') && ++drifts == 2)
      mProgress.RequestStop();
  })) << mErrorText.toStdString();
  EXPECT_TRUE(mCancelled);
  EXPECT_EQ(mLines.last(), Text(_DlgDriftExtraction41));
  EXPECT_EQ(Records().size(), 2u);
}

TEST_F(DriftRun, ContinuingAFileAppendsWithoutHeadingAndRefusesAnotherKind) {
  WriteMaps(2.0);
  ASSERT_TRUE(Run()) << mErrorText.toStdString();
  // The protocol saved as text beside the output comes first.
  ASSERT_TRUE(mDir.write(QStringLiteral("out.txt"), "earlier line 1\r\nearlier line 2\r\n"));
  ASSERT_TRUE(Run(true)) << mErrorText.toStdString();
  EXPECT_EQ(Records().size(), 14u);
  ASSERT_GE(mLines.size(), 3);
  EXPECT_EQ(mLines[0], QStringLiteral("earlier line 1"));
  EXPECT_EQ(mLines[1], QStringLiteral("earlier line 2"));
  EXPECT_FALSE(mLines[2].startsWith(QStringLiteral("Columns:")));
  // Min/max records cannot go into a file of global drifts.
  const QByteArray before = mDir.read(QStringLiteral("out.ddf"));
  Settings().mData3.mComputeRunningLongIntervals = true;
  EXPECT_FALSE(Run(true));
  EXPECT_TRUE(mErrorText.contains(QStringLiteral("out.ddf"))) << mErrorText.toStdString();
  EXPECT_EQ(mDir.read(QStringLiteral("out.ddf")), before);
}

TEST_F(DriftRun, RunningIntervalsGiveOneRangePerCentreStartingAcrossZero) {
  WriteMaps(2.0);
  TClassConfigDriftExtraction& s = Settings();
  s.mData.mLatFromDeg = 0;
  s.mData.mLatToDeg = 0;
  s.mData3.mComputeRunningLongIntervals = true;
  s.mData3.mOutputTypeForLongIntervalResults = _otAllValues;
  s.mData3.mOutputValueForSingularValueComputation = _ovLongDriftInCurrentSystem;
  ASSERT_TRUE(Run()) << mErrorText.toStdString();
  const auto records = Records();
  ASSERT_EQ(records.size(), 1u);
  const auto& ranges = records[0]->mListDriftsInLongitudeRanges;
  ASSERT_EQ(ranges.size(), 72u);
  EXPECT_DOUBLE_EQ(ranges[0].GetMinLongitudeInDeg(), 320);
  EXPECT_DOUBLE_EQ(ranges[0].GetMaxLongitudeInDeg(), 40);
  int valid = 0;
  for (const auto& r : ranges)
    if (r.IsValid()) {
      ++valid;
      EXPECT_NEAR(r.GetDriftInCurrentSystemInDegPerDay(), 1.0, 5e-3);
    }
  EXPECT_GT(valid, 60);
  // The heading names every centre.
  EXPECT_TRUE(mLines[2].endsWith(QStringLiteral("      355")));

  s.mData3.mOutputTypeForLongIntervalResults = _otMinMaxValues;
  ASSERT_TRUE(Run()) << mErrorText.toStdString();
  const auto minMax = Records();
  ASSERT_EQ(minMax.size(), 1u);
  EXPECT_EQ(minMax[0]->GetDriftDataType(), _MinMaxDrift);
  EXPECT_NEAR(minMax[0]->mData.Value(0), 1.0, 5e-3);
  EXPECT_NEAR(minMax[0]->mData.Value(1), 1.0, 5e-3);
}

TEST(DriftExtractionChecks, TheOptionsDialogsTableInOrder) {
  struct Case {
    const char* what;
    std::function<void(TClassConfigDriftExtraction&)> change;
    double diffJD;
    int failingStep;  // 0: all pass
  };
  const Case cases[] = {
      {"defaults", [](auto&) {}, 1, 0},
      {"contrast 256", [](auto& s) { s.mData.mMinContrast = 256; }, 1, 1},
      {"significance 0.5", [](auto& s) { s.mData.mMinSignifikanz = 0.5; }, 1, 2},
      {"overlap 361", [](auto& s) { s.mData.mMinMappingLongitudesDeg = 361; }, 1, 3},
      {"latitude from -91", [](auto& s) { s.mData.mLatFromDeg = -91; }, 1, 4},
      {"latitudes reversed", [](auto& s) { s.mData.mLatFromDeg = 10, s.mData.mLatToDeg = 5; }, 1, 6},
      {"latitude step 0", [](auto& s) { s.mData.mLatStepDeg = 0; }, 1, 7},
      {"longitude step 1.5", [](auto& s) { s.mData.mDeltaLongDeg = 1.5; }, 1, 8},
      {"overlap 120 with distances 60", [](auto& s) { s.mData.mMinMappingLongitudesDeg = 120; }, 1, 0},
      {"overlap 121 with distances 60", [](auto& s) { s.mData.mMinMappingLongitudesDeg = 121; }, 1, 9},
      {"longitude window wraps", [](auto& s) { s.mData2.mLongFromDeg = 300, s.mData2.mLongToDeg = 60; }, 1, 0},
      {"interval 181", [](auto& s) { s.mData3.mLongIntervalPMDeg = 181; }, 1, 13},
      {"increment 0.5", [](auto& s) { s.mData3.mLongIncrementDeg = 0.5; }, 1, 14},
      // 2 x 40 - 2 x 15 x 1 = 50 > 30; two days apart give 20.
      {"running intervals one day", [](auto& s) { s.mData3.mComputeRunningLongIntervals = true; }, 1, 0},
      {"running intervals two days", [](auto& s) { s.mData3.mComputeRunningLongIntervals = true; }, 2, 15},
      {"two days without running intervals", [](auto&) {}, 2, 0},
  };
  for (const Case& c : cases) {
    TClassConfigDriftExtraction s(_Jupiter);
    c.change(s);
    int failing = 0;
    for (int step = 1; step <= kDriftExtractionCheckSteps && failing == 0; ++step)
      if (DriftExtractionStepFails(step, s, c.diffJD)) failing = step;
    EXPECT_EQ(failing, c.failingStep) << c.what;
  }
  TClassConfigDriftExtraction s(_Jupiter);
  EXPECT_DOUBLE_EQ(RunningIntervalOverlapLimit(s, 2), 20);
  EXPECT_EQ(DriftExtractionStepMessage(15), _DlgDriftExtraction92);
}

TEST_F(DriftRun, APausedRunWaitsAtItsNextCheckpointUntilResumed) {
  WriteMaps(2.0);
  std::atomic<bool> finished{false};
  bool ok = false;
  TClassDriftExtractionRun run(mConfig, mProgress, {}, false, false);
  run.Pause();
  EXPECT_FALSE(run.IsHeld());  // the run has yet to reach its first checkpoint
  std::thread worker([&] {
    ok = run.Execute();
    finished = true;
  });
  ASSERT_TRUE(testutil::WaitFor([&] { return run.IsHeld(); }, 60000));
  testutil::ProcessEventsFor(300);
  EXPECT_EQ(mProgress.Position(), 1);  // the first input is open; the run stands still
  EXPECT_FALSE(finished);
  run.Resume();
  EXPECT_TRUE(testutil::WaitFor([&] { return finished.load(); }, 120000));
  worker.join();
  EXPECT_TRUE(ok) << run.ErrorText().toStdString();
  EXPECT_EQ(Records().size(), 7u);
}

// Paused while latitudes are under way on several threads, the run is held
// only once each of them has been written or waits at its checkpoint (or,
// where all were done, before the closing lines); from then on nothing moves.
TEST_F(DriftRun, APauseDuringTheLatitudesHoldsOnceTheLatitudesUnderWayAreWritten) {
  WriteMaps(2.0);
  Settings().mData.mLatStepDeg = 1;
  std::mutex linesMutex;
  QStringList lines;
  std::atomic<bool> finished{false}, paused{false}, heldWhileWriting{false};
  bool ok = false;
  TClassDriftExtractionRun* running = nullptr;
  TClassDriftExtractionRun run(
      mConfig, mProgress,
      [&](const QString& line) {
        std::lock_guard<std::mutex> lock(linesMutex);
        lines << line;
        // Two inputs and one latitude done: pause from the thread writing the next.
        if (!paused && mProgress.Position() >= 3) {
          running->Pause();
          paused = true;
          heldWhileWriting = running->IsHeld();
        }
      },
      false, false);
  running = &run;
  std::thread worker([&] {
    ok = run.Execute();
    finished = true;
  });
  ASSERT_TRUE(testutil::WaitFor([&] { return run.IsHeld() || finished.load(); }, 60000));
  EXPECT_FALSE(heldWhileWriting);
  ASSERT_FALSE(finished);
  const int64_t position = mProgress.Position();
  const qsizetype written = [&] {
    std::lock_guard<std::mutex> lock(linesMutex);
    return lines.size();
  }();
  testutil::ProcessEventsFor(300);
  EXPECT_TRUE(run.IsHeld());
  EXPECT_EQ(mProgress.Position(), position);
  {
    std::lock_guard<std::mutex> lock(linesMutex);
    EXPECT_EQ(lines.size(), written);
  }
  run.Resume();
  EXPECT_FALSE(run.IsHeld());
  ASSERT_TRUE(testutil::WaitFor([&] { return finished.load(); }, 120000));
  worker.join();
  EXPECT_TRUE(ok) << run.ErrorText().toStdString();
  EXPECT_EQ(mProgress.Position(), TClassDriftExtractionRun::ProgressMaximum(Settings()));
  EXPECT_EQ(Records().size(), 61u);
}
