/*
 * Runs the drift export on small files in a test folder and compares the output byte for byte. A
 * drift gives a reference value for a date within its interval, and each position that finds a
 * drift is written as its date followed by its distance from that reference, both as six-byte
 * reals. Drifts must be loaded before a run, and the fixture's helper does both in that order with
 * a new exporter. The last test leaves files aside and checks the interval index against a plain
 * search.
 */
#include "charts/period/period_export.h"

#include "base/binary_io.h"
#include "chart_fixture.h"

#include <QDir>
#include <QFile>

#include <random>

using charttest::ChartFixture;
using charttest::Position;

namespace {

// Spaces in the literal only group the bytes for reading and are dropped before conversion.
QByteArray Hex(const char* hex) { return QByteArray::fromHex(QByteArray(hex).replace(' ', "")); }

// Expected bytes come from the same conversion routine the library offers, so these parts check
// which values are written and in what order; the hex literals are what pin the byte format
// itself. A failed conversion is reported with EXPECT, since ASSERT cannot be used in a function
// that returns a value.
QByteArray Real48(double v) {
  uint8_t b[6];
  EXPECT_TRUE(DoubleToReal48(v, b));
  return QByteArray(reinterpret_cast<const char*>(b), 6);
}

// GoogleTest builds a new fixture object for each test, so drift, source and output files are set
// up anew through a ChartFixture of its own.
class PeriodExport : public ::testing::Test {
 protected:
  // The file name is fixed, so a second call within a test replaces the drifts, and a later load
  // sees only the new ones.
  void WriteDrifts(const std::vector<charttest::DriftSpan>& drifts, TPlanet body = _Jupiter) {
    fx.WriteDrifts(QStringLiteral("drifts.sdf"), drifts, body);
  }
  QString DriftFile() const { return fx.path(QStringLiteral("drifts.sdf")); }
  QString Output() const { return fx.path(QStringLiteral("out.dat")); }

  // Covers the whole path: load the drifts, turn names into full paths, run. The exporter is made
  // for Jupiter on each call, so no drifts are carried over between two exports of the same test.
  TClassPeriodExport::TReport Export(TPeriodExportDataType type, const QStringList& names) {
    TClassPeriodExport exporter(_Jupiter, type);
    EXPECT_TRUE(exporter.LoadDrifts(DriftFile()));
    QStringList sources;
    for (const QString& n : names) sources << fx.path(n);
    TProgress progress;
    return exporter.Run(sources, Output(), progress);
  }
  // Returns the word "missing" when there is no output file, so that an absent file cannot pass
  // for an empty one.
  QByteArray Written() const {
    return QFile::exists(Output()) ? fx.mFolder.read(QStringLiteral("out.dat")) : "missing";
  }

  ChartFixture fx;
};

}  // namespace

TEST_F(PeriodExport, LongitudeRecordsAreByteExactAndResidualsWrapToMinus180) {
  // A drift holds first and last date, the value at its reference date, the daily motion and that
  // reference date. On day 2451546 the first one gives 10 + 1 * 1 = 11, and the position at 12
  // leaves the residual 1.
  WriteDrifts({{2451540.0, 2451550.0, 10.0, 1.0, 2451545.0}, {2451560.0, 2451570.0, -540.0, 0.0, 2451545.0}});
  fx.WriteFile(QStringLiteral("a.wse"),
               {Position(2451545.0, 190.0), Position(2451546.0, 12.0), Position(2451561.0, 0.0)}, _Jupiter);
  const auto report = Export(_TimeLongitude, {QStringLiteral("a.wse")});
  ASSERT_EQ(report.mResult, TClassPeriodExport::TResult::kDone);
  EXPECT_EQ(report.mWritten, 3);
  // On day 2451545 the difference is 190 - 10 = 180, the upper end of the circle, which is written
  // as -180; the range thus includes -180 and excludes +180. The third position gives 0 + 540 =
  // 540, and after one turn is taken off the same 180 and so the same bytes.
  EXPECT_EQ(Written(), Hex("96 00 00 64 A1 15  88 00 00 00 00 B4") +       // +180 is written as -180
                           Real48(2451546.0) + Hex("81 00 00 00 00 00") +  // residual 1
                           Real48(2451561.0) + Hex("88 00 00 00 00 B4"));  // 540 becomes -180
}

TEST_F(PeriodExport, TheEarlierOfTwoMatchingDriftsServesAndBoundsAreInclusive) {
  // Drift 1 holds 10..20 with L0 0; drift 2 holds 0..30 with L0 50.
  WriteDrifts({{2451510.0, 2451520.0, 0.0, 0.0, 2451500.0}, {2451500.0, 2451530.0, 50.0, 0.0, 2451500.0}});
  // On days 10 and 20 both drifts match and the first in the file wins: the residuals are 1 and 2,
  // where the second drift would give -49 and -48. Day 25 falls to the second, 51 - 50 = 1, and
  // day 30 is its last day and still counts.
  fx.WriteFile(QStringLiteral("a.wse"),
               {Position(2451510.0, 1.0), Position(2451520.0, 2.0), Position(2451525.0, 51.0),
                Position(2451530.0, 52.0), Position(2451531.0, 53.0), Position(2451499.0, 54.0)},
               _Jupiter);
  const auto report = Export(_TimeLongitude, {QStringLiteral("a.wse")});
  EXPECT_EQ(report.mWritten, 4);  // the last two lie outside every interval
  EXPECT_EQ(Written(), Real48(2451510.0) + Real48(1.0) + Real48(2451520.0) + Real48(2.0) + Real48(2451525.0) +
                           Real48(1.0) + Real48(2451530.0) + Real48(2.0));
}

TEST_F(PeriodExport, LatitudesAreUnreducedAndPositionsWithoutOneAreLeftOut) {
  // Both drifts span the same dates, so only the quantity tells them apart. The longitude drift
  // comes first in the file and would give 60 if it were used by mistake.
  WriteDrifts({{2451500.0, 2451600.0, 0.0, 0.0, 2451500.0},                           // longitude only
               {2451500.0, 2451600.0, -60.0, 0.0, 2451500.0, /*longitude=*/false}});  // latitude only
  fx.WriteFile(QStringLiteral("a.wse"), {Position(2451510.0, 1.0, 60.0), Position(2451511.0, 1.0)}, _Jupiter);
  const auto report = Export(_TimeLatitude, {QStringLiteral("a.wse")});
  EXPECT_EQ(report.mWritten, 1);
  EXPECT_EQ(report.mWithoutLatitude, 1);
  // 60 - (-60) = 120 is kept as it is, though no latitude reaches that far: the wrap used for
  // longitudes has no part here. The position without a latitude adds to its own counter and not
  // to the written ones.
  EXPECT_EQ(Written(), Real48(2451510.0) + Real48(120.0));
}

TEST_F(PeriodExport, NoMatchGivesAnEmptyFileAndSourcesGoInNameOrder) {
  // The only drift is for latitude, so a longitude export finds nothing to match. That still
  // counts as a finished run.
  WriteDrifts({{2451500.0, 2451600.0, 0.0, 0.0, 2451500.0, /*longitude=*/false}});
  fx.WriteFile(QStringLiteral("a.wse"), {Position(2451510.0, 1.0)}, _Jupiter);
  auto report = Export(_TimeLongitude, {QStringLiteral("a.wse")});
  EXPECT_EQ(report.mResult, TClassPeriodExport::TResult::kDone);
  EXPECT_EQ(report.mWritten, 0);
  // The empty array means the file exists with no bytes; without a file the helper would return
  // "missing".
  EXPECT_EQ(Written(), QByteArray());

  WriteDrifts({{2451500.0, 2451600.0, 0.0, 0.0, 2451500.0}});
  fx.WriteFile(QStringLiteral("b.wse"), {Position(2451502.0, 2.0)}, _Jupiter);
  fx.WriteFile(QStringLiteral("C.wse"), {Position(2451503.0, 3.0)}, _Jupiter);
  report = Export(_TimeLongitude, {QStringLiteral("C.wse"), QStringLiteral("b.wse"), QStringLiteral("a.wse")});
  // The sources are given as C, b, a and written as a, b, C, so case is ignored: by character code
  // C would come first. Dates do not decide the order, as day 10 from a.wse precedes days 2 and 3.
  EXPECT_EQ(Written(),
            Real48(2451510.0) + Real48(1.0) + Real48(2451502.0) + Real48(2.0) + Real48(2451503.0) + Real48(3.0));
}

TEST_F(PeriodExport, UnusableSourcesAreSkippedAndNamed) {
  WriteDrifts({{2451500.0, 2451600.0, 0.0, 0.0, 2451500.0}});
  fx.WriteFile(QStringLiteral("a.wse"), {Position(2451510.0, 1.0)}, _Jupiter);
  fx.WriteFile(QStringLiteral("saturn.wse"), {Position(2451510.0, 1.0)}, _Saturn);
  // Three reasons for skipping are tried: another planet, a file of another kind that does hold a
  // position, and a name with no file behind it.
  fx.WriteFile(QStringLiteral("means.pav"), {Position(2451510.0, 1.0, 10.0)}, _Jupiter);
  const auto report = Export(_TimeLongitude, {QStringLiteral("a.wse"), QStringLiteral("saturn.wse"),
                                              QStringLiteral("means.pav"), QStringLiteral("gone.wse")});
  EXPECT_EQ(report.mResult, TClassPeriodExport::TResult::kDone);
  EXPECT_EQ(report.mWritten, 1);
  // The report lists full paths in name order, not in the order given to the run.
  EXPECT_EQ(report.mSkippedSources,
            QStringList({fx.path(QStringLiteral("gone.wse")), fx.path(QStringLiteral("means.pav")),
                         fx.path(QStringLiteral("saturn.wse"))}));
}

TEST_F(PeriodExport, StoppedOrFailedRunsLeaveAnEarlierFileUntouched) {
  WriteDrifts({{2451500.0, 2451600.0, 0.0, 0.0, 2451500.0}});
  fx.WriteFile(QStringLiteral("a.wse"), {Position(2451510.0, 1.0)}, _Jupiter);
  ASSERT_TRUE(fx.mFolder.write(QStringLiteral("out.dat"), "earlier"));
  TClassPeriodExport exporter(_Jupiter, _TimeLongitude);
  ASSERT_TRUE(exporter.LoadDrifts(DriftFile()));
  // Reads the folder anew on each call. The names come sorted, so two listings can be compared
  // directly.
  const auto files = [&] { return QDir(fx.mFolder.path()).entryList(QDir::Files); };
  const QStringList before = files();
  TProgress progress;
  // The stop is requested before the run begins, so the outcome does not depend on timing.
  progress.RequestStop();
  EXPECT_EQ(exporter.Run({fx.path(QStringLiteral("a.wse"))}, Output(), progress).mResult,
            TClassPeriodExport::TResult::kStopped);
  EXPECT_EQ(Written(), QByteArray("earlier"));
  EXPECT_EQ(files(), before);  // no temporary file left behind

  // A new progress object is needed, because the first still carries the stop request and would
  // end this run as stopped before the folder matters.
  TProgress fresh;
  EXPECT_EQ(
      exporter.Run({fx.path(QStringLiteral("a.wse"))}, fx.path(QStringLiteral("no/such/folder/x.dat")), fresh).mResult,
      TClassPeriodExport::TResult::kCreateFailed);
}

TEST_F(PeriodExport, UnreadableDriftFilesAreRefused) {
  TClassPeriodExport exporter(_Jupiter, _TimeLongitude);
  EXPECT_FALSE(exporter.LoadDrifts(fx.path(QStringLiteral("missing.sdf"))));
  // The file itself is well formed here and is refused only because its drifts belong to another
  // body than the exporter's.
  WriteDrifts({{2451500.0, 2451600.0, 0.0, 0.0, 2451500.0}}, _Saturn);
  EXPECT_FALSE(exporter.LoadDrifts(DriftFile()));
  ASSERT_TRUE(fx.mFolder.write(QStringLiteral("drifts.sdf"), "not a drift file at all"));
  EXPECT_FALSE(exporter.LoadDrifts(DriftFile()));
}

// The index gives what a search from the first drift gives, for random
// overlapping intervals and dates on and between their bounds.
TEST(PeriodDriftIndex, FindsTheFirstMatchInFileOrder) {
  // The fixed seed repeats the same intervals on each run with a given standard library, so a
  // reported round and date can be reproduced.
  std::mt19937 random(7);
  std::uniform_int_distribution<int> day(0, 60);
  for (int round = 0; round < 20; ++round) {
    std::vector<TPeriodDriftIndex::TDrift> drifts;
    for (int i = 0; i < 12; ++i) {
      const double a = day(random), b = day(random);
      // The first field carries the drift's number, which later identifies the match. Drift 5 ends
      // one day before it starts, so it holds no date and must not be found, nor disturb the
      // search for the others.
      drifts.push_back({double(i), 0, 0, 1, std::min(a, b), i == 5 ? std::min(a, b) - 1 : std::max(a, b)});
    }
    TPeriodDriftIndex index;
    index.Build(drifts);
    // Bounds are whole days from 0 to 60. Half-day steps hit the bounds and the gaps between them,
    // and the range also tries dates before and after all intervals.
    for (double jd = -1.0; jd <= 62.0; jd += 0.5) {
      const TPeriodDriftIndex::TDrift* expected = nullptr;
      for (const auto& d : drifts)
        if (d.mJDmin <= jd && jd <= d.mJDmax) {
          expected = &d;
          break;
        }
      const TPeriodDriftIndex::TDrift* found = index.Find(jd);
      // Numbers run from 0 to 11, so -1 can stand for no match. Comparing numbers and not
      // addresses leaves the index free to hold copies of the drifts.
      ASSERT_EQ(found ? found->mValue0 : -1, expected ? expected->mValue0 : -1) << round << " " << jd;
    }
  }
}
