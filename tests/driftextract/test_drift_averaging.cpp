// The averaging of extracted drifts over latitude windows: which windows a
// record reaches, the records and header of the averages file, the checks of
// the source files and the safety of an earlier output.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <random>

#include "../lists/english_texts.h"
#include "astro/reference_drift.h"
#include "base/paths.h"
#include "base/safe_file.h"
#include "base/text_format.h"
#include "driftextract/drift_averaging.h"
#include "imaging/pixel_types.h"
#include "records/drift_data_files.h"
#include "settings/config.h"
#include "settings/config_drift_extraction_averages.h"
#include "test_util.h"

namespace {

constexpr double kJD1 = 2460000.5, kJD2 = 2460002.5;

// Bin i is the window centred on i / 10 degrees, and a record belongs to it when its latitude lies
// within the half width of that centre. For 10.0 and 0.4 the centres 9.6 to 10.4 qualify, hence 96
// to 104. The result is cut to the existing bins: -90.3 would reach from -90.7 to -89.9 but starts
// at -900.
TEST(DriftAveragingBins, WindowsReachedByALatitude) {
  const struct {
    double latitude, halfWidth;
    int first, last;
  } cases[] = {
      {10.0, 0.4, 96, 104},                             // nine windows, both ends included
      {10.0, -0.4, 96, 104},                            // a negative half width counts as its size
      {-20.0, 0.4, -204, -196}, {0.05, 0.0, 1, 0},      // between two bin centres: none
      {0.0, 0.0, 0, 0},         {90.0, 0.4, 896, 900},  // the last bin is +90
      {-90.3, 0.4, -900, -899}, {90.5, 0.4, 1, 0},      // beyond 90 + H: no bin
      {1e300, 0.4, 1, 0},
  };
  for (const auto& c : cases) {
    int first = 0, last = 0;
    DriftAveragingBins(c.latitude, c.halfWidth, first, last);
    // "No bin" is reported as first greater than last. The exact pair is not fixed, so such cases
    // compare the two with each other and not with the table.
    if (c.first > c.last) {
      EXPECT_GT(first, last) << c.latitude;
    } else {
      EXPECT_EQ(first, c.first) << c.latitude;
      EXPECT_EQ(last, c.last) << c.latitude;
    }
  }
}

TEST(DriftAveragingBins, SameBinsAsTestingEveryBin) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> lat(-91, 91);
  const double widths[] = {0.0, 0.05, 0.1, 0.4, 0.45, 1.0, 2.35, 10.0};
  for (int n = 0; n < 4000; ++n) {
    // Half of the latitudes on tenths, where the rounding at the ends matters.
    const double b = n % 2 ? lat(random) : std::round(lat(random) * 10) / 10;
    const double h = widths[n % 8];
    int first = 0, last = 0;
    DriftAveragingBins(b, h, first, last);
    for (int i = kDriftAveragingBinMin; i <= kDriftAveragingBinMax; ++i) {
      // The centre is i / 10.0 and both ends belong to the window. Where b falls on an end, the
      // rounding of l - h and l + h decides, and the function has to decide the same way.
      const double l = i / 10.0;
      const bool inside = l - h <= b && b <= l + h;
      // An empty range needs no case of its own: with first greater than last, no i satisfies both
      // comparisons.
      ASSERT_EQ(inside, i >= first && i <= last) << "latitude " << b << " width " << h << " bin " << i;
    }
  }
}

// Googletest builds a new fixture for each test, so folder, settings and stop request do not carry
// over. A test writes sources with Write, lists them with AddSource, calls Run and reads the
// output with Records. Within one test, files and source list stay until the test replaces or
// clears them.
class DriftAveraging : public ::testing::Test {
 protected:
  DriftAveraging() {
    mConfig.mGlobalData.mApplicationPlanet = _Jupiter;
    mConfig.SetDataPath(mDir.path());
    Settings().mOutputFileNameRelativ_WIDE = ToStoredPath(Output());
  }
  TClassConfigDriftExtractionAverages& Settings() { return *mConfig.Data(_Jupiter).mDriftExtractionAveragesConfig; }
  QString Output() const { return mDir.file(QStringLiteral("mean.daf")); }
  QString Protocol() const { return mDir.file(QStringLiteral("mean.dad")); }

  // Filled by position as {type, latitudes, drift}, so these three must stay first and in this
  // order; the later fields are set by name where a test needs them.
  struct TSource {
    TDriftDataType type = _GlobalDrift;
    std::vector<double> latitudes;
    double drift = 1.0;  // drift in the current system; global = drift - 0.25
    double jd1 = kJD1, jd2 = kJD2;
    uint8_t channel = 4;
    int32_t currentSystem = 2;
  };
  // Replaces an earlier file of the same name, since the test of dates and channels writes s0.ddf
  // anew for each case. A failed ASSERT leaves just this function; the calling test goes on.
  void Write(const QString& name, const TSource& s) {
    QFile::remove(mDir.file(name));
    TClassOriginalDriftDataFile f(_Jupiter, mDir.file(name), false, true);
    ASSERT_TRUE(f.OpenDriftDataFileForWrite());
    ASSERT_TRUE(f.SetDriftDataType(s.type, 3, s.currentSystem, s.jd1, s.jd2, false, s.channel));
    for (double b : s.latitudes) {
      // The planetographic latitude is set 0.5 above the planetocentric one so that a mix-up of
      // the two would show in the averages.
      TClassDriftDataRecord r(_Jupiter, s.type, 3, s.currentSystem, b, b + 0.5);
      if (s.type == _GlobalDrift)
        r.SetGlobalDriftData(s.drift, s.drift - 0.25, 0.01, 0, 0.1, 5);
      else
        r.SetMinMaxData(s.drift - 1, s.drift + 1, s.drift - 1.25, s.drift + 0.75, 0, 0);
      ASSERT_TRUE(f.AppendDriftDataRecord(r));
    }
    // Without latitudes nothing is appended, so the data is written explicitly; the source then
    // has a header with its type but no records.
    if (s.latitudes.empty()) {
      ASSERT_TRUE(f.WriteFileData());
    }
    ASSERT_TRUE(f.CloseDriftDataFile());
  }
  void AddSource(const QString& name, double deltaDrift = 0) {
    auto e = std::make_unique<TClassDriftExtractionAveragesFilesListElement>();
    e->mFilePathAndNameRelative_WIDE = ToStoredPath(mDir.file(name));
    e->mData.mDeltaDriftInDegPerDay = deltaDrift;
    Settings().mSourceFilesList.push_back(std::move(e));
  }
  bool Run() {
    TClassDriftAveraging run(mConfig, mProgress);
    const bool ok = run.ComputeDriftAverages();
    mErrorText = run.ErrorText();
    mSkipped = run.SkippedFiles();
    mCancelled = run.Cancelled();
    return ok;
  }
  // An unreadable file and one without records both give an empty vector. The header is filled
  // only after a successful open, so a test that expects no records must also check the header or
  // the file size.
  std::vector<std::unique_ptr<TClassDriftDataRecord>> Records(TDriftDataFileHeader* header = nullptr) {
    std::vector<std::unique_ptr<TClassDriftDataRecord>> records;
    TClassDriftAveragesFile file(_Jupiter, Output(), true, false);
    if (!file.IsValid() || !file.OpenDriftDataFileForRead()) return records;
    if (header) *header = file.GetHeader();
    for (int i = 0; i < file.GetLength(); ++i) records.push_back(file.GetDriftDataRecord(i));
    file.CloseDriftDataFile();
    return records;
  }
  // An earlier output and protocol that a failed run must leave as they are.
  void WriteEarlierOutput() {
    ASSERT_TRUE(mDir.write(QStringLiteral("mean.daf"), QByteArray("earlier averages")));
    ASSERT_TRUE(mDir.write(QStringLiteral("mean.dad"), QByteArray("earlier protocol")));
  }
  void ExpectEarlierOutput() {
    EXPECT_EQ(mDir.read(QStringLiteral("mean.daf")), QByteArray("earlier averages"));
    EXPECT_EQ(mDir.read(QStringLiteral("mean.dad")), QByteArray("earlier protocol"));
    // Work files carry "averaging" in their names, like the ".averaging-earlier-" part that a
    // later test looks for. Hidden files are listed too, because on Unix a name with a leading dot
    // would be missed otherwise.
    EXPECT_EQ(QDir(mDir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("averaging")).size(), 0)
        << "no work file is left behind";
  }

  TEnglishTexts mEnglish;
  testutil::TempFolder mDir;
  TClassConfig mConfig{false, false};
  TProgress mProgress;
  QString mErrorText;
  QStringList mSkipped;
  bool mCancelled = false;
};

// Latitude -20 reaches nine windows, bins -204 to -196, and each holds the same single record.
// Such a set is written once, so three records 20° apart give three averages and not 27.
TEST_F(DriftAveraging, OneRecordPerDistinctMemberSetWithCorrectedDrifts) {
  Write(QStringLiteral("a.ddf"), {_GlobalDrift, {-20, 0, 20}, 1.0});
  AddSource(QStringLiteral("a.ddf"), 0.5);
  WriteEarlierOutput();  // replaced on success
  ASSERT_TRUE(Run()) << mErrorText.toStdString();
  TDriftDataFileHeader header;
  const auto records = Records(&header);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(header.mDriftDataType, _GlobalDriftAverages);
  EXPECT_EQ(header.mGlobalDriftSystem, 3);
  EXPECT_EQ(header.mCurrentDriftSystem, 2);
  EXPECT_DOUBLE_EQ(header.mJulianDateImage1, kJD1);
  EXPECT_DOUBLE_EQ(header.mJulianDateImage2, kJD2);
  EXPECT_EQ(header.mUsedColourChannel, 4);
  const double latitudes[] = {-20, 0, 20};
  for (size_t i = 0; i < 3; ++i) {
    const TClassDriftDataRecord& r = *records[i];
    EXPECT_NEAR(r.GetPlanetocentricLatitudeInDeg(), latitudes[i], 1e-12);
    EXPECT_NEAR(r.GetPlanetographicLatitudeInDeg(), latitudes[i] + 0.5, 1e-12);
    EXPECT_NEAR(r.mData.Value(0), 1.5, 1e-12) << "dD +0.5 shifts the drift in the current system";
    EXPECT_NEAR(r.mData.Value(1), 1.25, 1e-12) << "and in the global system";
    EXPECT_NEAR(r.mData.Value(5), 5, 1e-12) << "the quality value is averaged like a value";
  }
  EXPECT_TRUE(QFileInfo::exists(Protocol()));
  EXPECT_NE(mDir.read(QStringLiteral("mean.dad")), QByteArray("earlier protocol"));
}

// 10.0 reaches bins 96 to 104 and 10.5 reaches 101 to 109. Bins 96 to 100 hold just the first
// record, 101 to 104 both, 105 to 109 just the second: three distinct sets. The latitude written
// is the mean of the members, (10.0 + 10.5) / 2 = 10.25, not a window centre, and the drift is (1
// + 3) / 2 = 2.
TEST_F(DriftAveraging, OverlappingWindowsAverageTheirMembers) {
  // Records 0.5° apart with H = 0.4: windows between them hold both.
  Write(QStringLiteral("a.ddf"), {_GlobalDrift, {10.0}, 1.0});
  Write(QStringLiteral("b.ddf"), {_GlobalDrift, {10.5}, 3.0});
  AddSource(QStringLiteral("a.ddf"));
  AddSource(QStringLiteral("b.ddf"));
  ASSERT_TRUE(Run()) << mErrorText.toStdString();
  const auto records = Records();
  ASSERT_EQ(records.size(), 3u);
  const double latitudes[] = {10.0, 10.25, 10.5}, drifts[] = {1.0, 2.0, 3.0};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(records[i]->GetPlanetocentricLatitudeInDeg(), latitudes[i], 1e-12) << i;
    EXPECT_NEAR(records[i]->mData.Value(0), drifts[i], 1e-12) << i;
  }
}

// The header keeps the dates only if the sources agree. In the second case the files lie 5e-8 days
// from the first, inside the tolerance. In the third they are a day apart, so the header gets 0
// and the span 2460002.5 - 2460000.5 = 2. Channels 4 and 4 stay 4, while 1 and 3 give _Farbbild.
TEST_F(DriftAveraging, DatesAndChannelsOfTheSources) {
  const struct {
    const char* name;
    std::vector<double> jd1Offsets;  // per file, added to kJD1 (and to kJD2)
    std::vector<uint8_t> channels;
    double headerJd1, headerJd2;
    uint8_t channel;
  } cases[] = {
      {"equal dates", {0, 0}, {4, 4}, kJD1, kJD2, 4},
      {"within 1e-7 d", {0, 5e-8, -5e-8}, {1, 1, 1}, kJD1, kJD2, 1},
      {"other dates keep only the span", {0, 1.0}, {4, 4}, 0, kJD2 - kJD1, 4},
      {"other channels", {0, 0}, {1, 3}, kJD1, kJD2, uint8_t(_Farbbild)},
  };
  for (const auto& c : cases) {
    // The settings live through all cases; without this the sources of the case before would be
    // averaged too.
    Settings().mSourceFilesList.clear();
    for (size_t i = 0; i < c.jd1Offsets.size(); ++i) {
      TSource s{_GlobalDrift, {0.0}, 1.0};
      s.jd1 = kJD1 + c.jd1Offsets[i];
      s.jd2 = kJD2 + c.jd1Offsets[i];
      s.channel = c.channels[i];
      const QString name = QStringLiteral("s%1.ddf").arg(i);
      Write(name, s);
      AddSource(name);
    }
    ASSERT_TRUE(Run()) << c.name;
    TDriftDataFileHeader header;
    ASSERT_EQ(Records(&header).size(), 1u) << c.name;
    EXPECT_NEAR(header.mJulianDateImage1, c.headerJd1, 1e-6) << c.name;
    EXPECT_NEAR(header.mJulianDateImage2, c.headerJd2, 1e-6) << c.name;
    EXPECT_EQ(header.mUsedColourChannel, c.channel) << c.name;
  }
}

// A source with a header and no records is valid. The averages type has to come from that header,
// since there is no record to give it.
TEST_F(DriftAveraging, SourcesWithoutRecordsGiveAnEmptyAveragesFile) {
  Write(QStringLiteral("none.ddf"), {_MinMaxDrift, {}});
  AddSource(QStringLiteral("none.ddf"));
  ASSERT_TRUE(Run()) << mErrorText.toStdString();
  TDriftDataFileHeader header;
  EXPECT_TRUE(Records(&header).empty());
  EXPECT_EQ(header.mDriftDataType, _MinMaxDriftAverages);
  EXPECT_EQ(QFileInfo(Output()).size(), kDriftDataFileHeaderSize);
}

// gone.ddf does not exist and empty.ddf has no bytes, so not even a header; both are skipped,
// unlike a source that has a header but no records. The type and dates of the output can then come
// from b.ddf alone.
TEST_F(DriftAveraging, MissingFirstFileIsSkippedAndNamed) {
  Write(QStringLiteral("b.ddf"), {_GlobalDrift, {0.0}, 2.0});
  ASSERT_TRUE(mDir.write(QStringLiteral("empty.ddf"), QByteArray()));
  AddSource(QStringLiteral("gone.ddf"));
  AddSource(QStringLiteral("empty.ddf"));
  AddSource(QStringLiteral("b.ddf"));
  ASSERT_TRUE(Run()) << mErrorText.toStdString();
  EXPECT_EQ(Records().size(), 1u);
  ASSERT_EQ(mSkipped.size(), 2);
  EXPECT_EQ(mSkipped[0], mDir.file(QStringLiteral("gone.ddf")));
  EXPECT_EQ(mSkipped[1], mDir.file(QStringLiteral("empty.ddf")));
  TClassDriftAveraging run(mConfig, mProgress);
  run.ComputeDriftAverages();
  ASSERT_EQ(run.SkippedFileMessages().size(), 2);
  EXPECT_TRUE(run.SkippedFileMessages()[0].contains(QStringLiteral("gone.ddf")));
}

// Sources are averaged together only if their type and current system agree; otherwise the run
// fails with a text. With no usable file it fails with an empty text, so a caller must go by the
// return value and not by ErrorText.
TEST_F(DriftAveraging, FailedRunsLeaveTheEarlierOutput) {
  Write(QStringLiteral("global.ddf"), {_GlobalDrift, {0.0}});
  Write(QStringLiteral("minmax.ddf"), {_MinMaxDrift, {0.0}});
  TSource otherSystem{_GlobalDrift, {0.0}};
  otherSystem.currentSystem = 1;
  Write(QStringLiteral("system1.ddf"), otherSystem);
  const struct {
    const char* name;
    std::vector<const char*> files;
    bool withText;
  } cases[] = {
      {"min/max beside global", {"global.ddf", "minmax.ddf"}, true},
      {"other current system", {"global.ddf", "system1.ddf"}, true},
      {"no valid file", {"gone.ddf"}, false},
      {"empty list", {}, false},
  };
  for (const auto& c : cases) {
    Settings().mSourceFilesList.clear();
    for (const char* f : c.files) AddSource(QString::fromLatin1(f));
    WriteEarlierOutput();
    EXPECT_FALSE(Run()) << c.name;
    if (c.withText) {
      EXPECT_EQ(mErrorText, mConfig.GetIDString(_DlgDriftExtractionAverages14)) << c.name;
    } else
      EXPECT_TRUE(mErrorText.isEmpty()) << c.name;
    ExpectEarlierOutput();
  }
}

// The stop is requested before the run starts and has to be noticed before the output is replaced.
// A run without usable files also returns false with an empty text; mCancelled is what marks the
// stop.
TEST_F(DriftAveraging, StopEndsWithoutOutput) {
  Write(QStringLiteral("a.ddf"), {_GlobalDrift, {-20, 0, 20}});
  AddSource(QStringLiteral("a.ddf"));
  WriteEarlierOutput();
  mProgress.RequestStop();
  EXPECT_FALSE(Run());
  EXPECT_TRUE(mCancelled);
  EXPECT_TRUE(mErrorText.isEmpty());
  ExpectEarlierOutput();
}

TEST_F(DriftAveraging, OutputThatCannotBeWrittenIsReportedByName) {
  Write(QStringLiteral("a.ddf"), {_GlobalDrift, {0.0}});
  AddSource(QStringLiteral("a.ddf"));
  // The output's folder is a file.
  ASSERT_TRUE(mDir.write(QStringLiteral("blocked"), QByteArray("x")));
  const QString output = mDir.file(QStringLiteral("blocked/mean.daf"));
  Settings().mOutputFileNameRelativ_WIDE = ToStoredPath(output);
  EXPECT_FALSE(Run());
  EXPECT_TRUE(mErrorText.contains(QStringLiteral("mean.daf"))) << mErrorText.toStdString();
  EXPECT_FALSE(QFileInfo::exists(mDir.file(QStringLiteral("blocked/mean.dad"))));
}

// The records and their protocol replace the earlier pair together: with
// either name taken by a folder, the earlier file of the other name stays as
// it was (the records come back when their protocol cannot follow them).
TEST_F(DriftAveraging, AnOutputOrProtocolThatCannotBeWrittenKeepsTheEarlierOther) {
  Write(QStringLiteral("a.ddf"), {_GlobalDrift, {0.0}});
  AddSource(QStringLiteral("a.ddf"));
  const struct {
    const char* blocked;  // taken by a folder
    const char* earlier;  // an earlier file that must stay
  } cases[] = {{"mean.dad", "mean.daf"}, {"mean.daf", "mean.dad"}};
  for (const auto& c : cases) {
    const QString blocked = QString::fromLatin1(c.blocked), earlier = QString::fromLatin1(c.earlier);
    // In the second case the names change roles: mean.dad is still the folder of the first case
    // and mean.daf its earlier file. Both are cleared here; in the first case there is nothing to
    // remove.
    QDir(mDir.path()).rmdir(earlier);
    QFile::remove(mDir.file(blocked));
    ASSERT_TRUE(mDir.write(earlier, QByteArray("earlier file")));
    ASSERT_TRUE(QDir(mDir.path()).mkdir(blocked));
    EXPECT_FALSE(Run()) << c.blocked;
    EXPECT_TRUE(mErrorText.contains(blocked)) << mErrorText.toStdString();
    EXPECT_EQ(mDir.read(earlier), QByteArray("earlier file")) << c.blocked;
    EXPECT_TRUE(QFileInfo(mDir.file(blocked)).isDir());
    EXPECT_EQ(QDir(mDir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              QStringList({QStringLiteral("a.ddf"), earlier}))
        << c.blocked << ": no work file is left behind";
  }
}

// When the protocol cannot follow its records and the earlier records cannot
// be put back either, the user learns where they are kept; nothing is lost.
TEST_F(DriftAveraging, EarlierRecordsThatCannotBePutBackAreNamedWhereTheyAre) {
  Write(QStringLiteral("a.ddf"), {_GlobalDrift, {0.0}});
  AddSource(QStringLiteral("a.ddf"));
  WriteEarlierOutput();
  const QString daf = Output(), dad = mDir.file(QStringLiteral("mean.dad"));
  QString aside;
  // Returning true refuses the rename. The target daf alone would not tell the new records from
  // the earlier ones on their way back, so the source name is checked too. The lambda refers to
  // locals of this test and must be removed before they end.
  SetRenameRefusalForTests([&](const QString& from, const QString& to) {
    if (to == dad) return true;  // the new protocol cannot take its place
    if (to == daf && from.contains(QStringLiteral(".averaging-earlier-"))) {
      aside = from;  // nor can the earlier records come back
      return true;
    }
    return false;
  });
  // The result is kept and the refusal lifted before the checks: a failed ASSERT leaves the test
  // at once, and the refusal would stay active for the tests after it.
  const bool ok = Run();
  SetRenameRefusalForTests(nullptr);
  EXPECT_FALSE(ok);
  ASSERT_FALSE(aside.isEmpty());
  EXPECT_EQ(mErrorText, FormatText(TClassConfig(false, false).GetIDString(_DlgDriftExtractionAveragesEarlierAside),
                                   {dad, aside, daf}));
  // The file is found by its bare name in the test folder, which also shows that the records were
  // set aside next to the output.
  EXPECT_EQ(mDir.read(QFileInfo(aside).fileName()), QByteArray("earlier averages"));
  EXPECT_EQ(mDir.read(QStringLiteral("mean.dad")), QByteArray("earlier protocol"));
}

TEST_F(DriftAveraging, OptimumCorrectionOfAnInvalidFileKeepsTheValue) {
  TClassDriftExtractionAveragesFilesListElement element;
  element.mFilePathAndNameRelative_WIDE = ToStoredPath(mDir.file(QStringLiteral("gone.ddf")));
  element.mData.mDeltaDriftInDegPerDay = 0.75;
  TClassDriftAveraging::ComputeOptimumDeltaDrift(mConfig, &element);
  EXPECT_DOUBLE_EQ(element.mData.mDeltaDriftInDegPerDay, 0.75);
  TClassDriftAveraging::ComputeOptimumDeltaDrift(mConfig, nullptr);

  // The mean of (reference drift - record's global drift) over the records
  // where the reference has a value; records elsewhere do not count.
  double r1 = 0, r2 = 0, r3 = 0;
  ASSERT_TRUE(GetReferenceDrift(_Jupiter, 0.0, r1, r2, r3));
  // 1000 is no latitude and means "none found". If the reference has a value at every half degree,
  // the parts that need such a latitude are left out.
  double noValueLatitude = 1000;
  for (double b = -90; b <= 90; b += 0.5)
    if (!GetReferenceDrift(_Jupiter, b, r1, r2, r3)) noValueLatitude = b;
  // The scan wrote into r1 to r3, so the values at latitude 0 are fetched again for the
  // expectation below.
  ASSERT_TRUE(GetReferenceDrift(_Jupiter, 0.0, r1, r2, r3));
  std::vector<double> latitudes = {0.0};
  // If this record were counted in the divisor, the mean would be halved.
  if (noValueLatitude < 1000) latitudes.push_back(noValueLatitude);
  Write(QStringLiteral("a.ddf"), {_GlobalDrift, latitudes, 1.0});  // global drift 0.75 in system 3
  element.mFilePathAndNameRelative_WIDE = ToStoredPath(mDir.file(QStringLiteral("a.ddf")));
  TClassDriftAveraging::ComputeOptimumDeltaDrift(mConfig, &element);
  // The element came in with a correction of 0.75; it is replaced by the new value, not added to.
  EXPECT_NEAR(element.mData.mDeltaDriftInDegPerDay, r3 - 0.75, 1e-9);

  if (noValueLatitude < 1000) {
    Write(QStringLiteral("far.ddf"), {_GlobalDrift, {noValueLatitude}});
    element.mFilePathAndNameRelative_WIDE = ToStoredPath(mDir.file(QStringLiteral("far.ddf")));
    TClassDriftAveraging::ComputeOptimumDeltaDrift(mConfig, &element);
    // The file is valid but none of its records has a reference value: the correction becomes 0,
    // whereas the missing file above left the old one.
    EXPECT_DOUBLE_EQ(element.mData.mDeltaDriftInDegPerDay, 0.0);
  }
}

}  // namespace
