/*
 * Checks the drift fitted through a selection of records, the helpers that prepare such a
 * selection, and the text lines that report the result. Samples go into ComputeDriftOfSelection
 * together with a system, a target drift and a reference date; the result is then either turned
 * into a stored drift by BuildSingleDrift or printed by DriftOfSelectionLines. Both of these also
 * have to cope with a result that holds no valid longitude fit.
 */
#include "driftcomp/drift_of_selection.h"
#include "driftcomp/drift_texts.h"

#include "astro/drift_conversions.h"
#include "frame_test_util.h"
#include "platform/format_settings.h"
#include "settings/config.h"

#include <gtest/gtest.h>

namespace {

constexpr double kT0 = 2455000.0;

// Puts the same longitude into the three systems, so a fit of each system's own values would give
// equal drifts. The tests expect 9.63 and 2.266 beside 2.0, which therefore has to come from the
// systems' different rotation rates. A sample without latitude carries -100, a value no real
// latitude can have.
TDriftSample Sample(double jd, double longitudeII, bool withLatitude = false, double latitude = 0, int system = 2) {
  TDriftSample s;
  s.jd = jd;
  s.longitude = {longitudeII, longitudeII, longitudeII};
  s.hasLatitude = withLatitude;
  s.latitude = withLatitude ? latitude : -100.0;
  s.system = system;
  s.objectCode = QStringLiteral("RS1WOS   ");
  s.regionCode = QStringLiteral("S3");
  return s;
}

}  // namespace

// Jupiter, System II, two records 10 days apart at 350 and 10, reference date
// 5 days after the first.
TEST(DriftOfSelection, JupiterWorkedExampleAcrossZero) {
  // Across zero the 10 counts as 370, so the drift is (370 - 350) / 10 = 2 degrees a day. At the
  // reference date the line stands at 360, which is reported as 0.
  const std::vector<TDriftSample> samples = {Sample(kT0, 350), Sample(kT0 + 10, 10)};
  const TDriftOfSelection r = ComputeDriftOfSelection(samples, _Jupiter, 2, 0.0, kT0 + 5);
  ASSERT_TRUE(r.fit.longitudeValid);
  EXPECT_NEAR(r.fit.drift[1], 2.0, 1e-9);
  EXPECT_NEAR(r.fit.l0[1], 0.0, 1e-9);
  EXPECT_NEAR(r.period, 8640.0 / 868.27, 1e-9);
  EXPECT_NEAR(r.period, 9.9508217, 1e-7);
  EXPECT_NEAR(r.fit.drift[0], 9.63, 1e-6);
  EXPECT_NEAR(r.fit.drift[2], 2.266, 1e-6);
  for (size_t k = 0; k < 3; ++k) {
    // A line through two points leaves no scatter, so the errors are exactly 0 and not merely
    // small.
    EXPECT_EQ(r.fit.driftError[k], 0.0);
    EXPECT_EQ(r.fit.l0Error[k], 0.0);
  }
  EXPECT_EQ(r.periodError, 0.0);
  EXPECT_EQ(r.fit.minJDL, kT0);
  EXPECT_EQ(r.fit.maxJDL, kT0 + 10);
  // 9.9508217 hours leave 0.9508217 * 60 = 57.0493 minutes, and 0.0493 * 60 gives the 2.958
  // seconds.
  const TPeriodParts p = SplitPeriod(r.period);
  EXPECT_EQ(p.days, 0);
  EXPECT_EQ(p.hours, 9);
  EXPECT_EQ(p.minutes, 57);
  EXPECT_EQ(p.seconds, 2);
  EXPECT_EQ(p.thousandths, 958);
}

// The target drift predicts where the track should be, and each longitude is shifted by whole
// turns to the value nearest to that. With -40 the track reaches 350 - 400 = -50 at the second
// date; 10 is nearer to it than -350, so the drift is (10 - 350) / 10 = -34.
TEST(DriftOfSelection, TargetDriftDecidesTheUnwrapping) {
  const std::vector<TDriftSample> samples = {Sample(kT0, 350), Sample(kT0 + 10, 10)};
  struct Case {
    int system;
    double target;
    double driftII;
  } cases[] = {
      {2, 0.0, 2.0},
      {2, 40.0, 38.0},  // the track reaches 750 at the second date: 10 becomes 730
      {2, -40.0, -34.0},
  };
  for (const Case& c : cases) {
    const TDriftOfSelection r = ComputeDriftOfSelection(samples, _Jupiter, c.system, c.target, kT0 + 5);
    ASSERT_TRUE(r.fit.longitudeValid);
    EXPECT_NEAR(r.fit.drift[1], c.driftII, 1e-6) << c.system << " " << c.target;
  }
}

TEST(DriftOfSelection, LatitudeLineAndItsLimits) {
  // Latitudes -20 and -19 ten days apart, reference date 2 days after the first.
  std::vector<TDriftSample> samples = {Sample(kT0, 100, true, -20.0), Sample(kT0 + 10, 120, true, -19.0)};
  TDriftOfSelection r = ComputeDriftOfSelection(samples, _Jupiter, 2, 0.0, kT0 + 2);
  ASSERT_TRUE(r.fit.latitudeValid);
  EXPECT_NEAR(r.fit.bDrift, 0.1, 1e-12);
  EXPECT_NEAR(r.fit.b0, -19.8, 1e-12);
  EXPECT_EQ(r.fit.b0Error, 0.0);
  EXPECT_EQ(r.fit.recordsWithLatitude, 2);
  // Wind speed depends on latitude, so the fitted -19.8 at the reference date is used for it.
  EXPECT_NEAR(r.velocity[1], DriftToWindSpeed(_Jupiter, 2.0, -19.8), 1e-9);

  // Latitudes only half a day apart give no latitude drift.
  samples = {Sample(kT0, 100, true, -20.0), Sample(kT0 + 0.5, 101, true, -19.0), Sample(kT0 + 10, 120)};
  r = ComputeDriftOfSelection(samples, _Jupiter, 2, 0.0, kT0 + 2);
  EXPECT_TRUE(r.fit.longitudeValid);
  EXPECT_FALSE(r.fit.latitudeValid);
  EXPECT_EQ(r.fit.b0, 0.0);
  // Without a latitude fit the velocity is that at the records' own latitude, not at the equator.
  EXPECT_NEAR(r.velocityLatitude, -19.5, 1e-12);
  EXPECT_NEAR(r.velocity[1], DriftToWindSpeed(_Jupiter, r.fit.drift[1], -19.5), 1e-9);
  // Makes sure the two latitudes give clearly different speeds, as otherwise the check before it
  // could not tell them apart.
  EXPECT_GT(std::fabs(r.velocity[1] - DriftToWindSpeed(_Jupiter, r.fit.drift[1], 0.0)), 1e-3);
}

// A slope needs two different dates. Three records at one date are no better than one, and without
// a valid fit no drift object is built.
TEST(DriftOfSelection, NoDriftFromOneRecordOrOneDate) {
  const std::vector<std::vector<TDriftSample>> cases = {
      {Sample(kT0, 10)},
      {Sample(kT0, 10), Sample(kT0, 12), Sample(kT0, 14)},
      {},
  };
  for (const auto& samples : cases) {
    const TDriftOfSelection r = ComputeDriftOfSelection(samples, _Jupiter, 2, 0.0, kT0);
    EXPECT_FALSE(r.fit.longitudeValid);
    EXPECT_EQ(BuildSingleDrift(r, _Jupiter, QString(), QString(), QString()), nullptr);
  }
}

TEST(DriftOfSelection, ScatterGivesErrorsAndOtherSystemsShareTheReferenceError) {
  // Least squares over x = -2..1 worked by hand (see the records' fit test).
  const double l[] = {100.0, 101.2, 101.8, 103.1};
  std::vector<TDriftSample> samples;
  for (int k = 0; k < 4; ++k) samples.push_back(Sample(kT0 + k, l[k]));
  const TDriftOfSelection r = ComputeDriftOfSelection(samples, _Jupiter, 2, 0.0, kT0 + 2);
  EXPECT_NEAR(r.fit.drift[1], 0.99, 1e-9);
  EXPECT_NEAR(r.fit.l0[1], 102.02, 1e-9);
  EXPECT_NEAR(r.fit.driftError[1], 0.0932738, 1e-6);
  EXPECT_NEAR(r.fit.l0Error[1], 0.1142366, 1e-6);
  // Another system only adds a constant rate to the drift, so the error stays the same.
  EXPECT_EQ(r.fit.driftError[0], r.fit.driftError[1]);
  EXPECT_EQ(r.fit.driftError[2], r.fit.driftError[1]);
  EXPECT_GT(r.periodError, 0.0);
}

TEST(DriftOfSelection, CreationHelpers) {
  std::vector<TDriftSample> samples;
  for (int k = 0; k < 4; ++k) samples.push_back(Sample(kT0 + k, 10, false, 0, 2));
  for (int k = 0; k < 4; ++k) samples.push_back(Sample(kT0 + k, 10, false, 0, 3));
  // Four records each for systems II and III give 1; the fifth record for system III then decides.
  EXPECT_EQ(PredominantSystem(samples), 1);  // a tie favours no system
  samples.push_back(Sample(kT0, 10, false, 0, 3));
  EXPECT_EQ(PredominantSystem(samples), 3);
  EXPECT_EQ(MeanJulianDate({Sample(kT0, 1), Sample(kT0 + 1, 1)}), kT0);  // 0.5 rounds to even
  // An empty selection has no mean date and gives -1.
  EXPECT_EQ(MeanJulianDate({}), -1);
  QString object, region;
  std::vector<TDriftSample> codes = {Sample(kT0, 1), Sample(kT0 + 1, 1)};
  codes[1].objectCode = QStringLiteral("RS1WOT   ");
  EXPECT_TRUE(CommonObjectAndRegionCode(codes, object, region));
  // The codes differ in the sixth character, which turns into a blank while the length of nine is
  // kept.
  EXPECT_EQ(object, QStringLiteral("RS1WO    "));
  codes[1].regionCode = QStringLiteral("N4");
  // Different regions have nothing in common, so the codes cannot be shared.
  EXPECT_FALSE(CommonObjectAndRegionCode(codes, object, region));
}

TEST(DriftOfSelection, SingleDriftCarriesTheReferenceSystem) {
  std::vector<TDriftSample> samples = {Sample(kT0, 350, true, -20.0), Sample(kT0 + 10, 10, true, -19.0)};
  const TDriftOfSelection r = ComputeDriftOfSelection(samples, _Jupiter, 2, 0.0, kT0 + 5);
  const QString longName = QString(80, QLatin1Char('n'));
  const auto d = BuildSingleDrift(r, _Jupiter, QStringLiteral("RS1WOS   "), QStringLiteral("S3"), longName);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->getSystem(), 2);
  EXPECT_NEAR(d->mData.mL0, 0.0, 1e-9);
  EXPECT_NEAR(d->getLongDriftPerDay(), 2.0, 1e-9);
  EXPECT_EQ(d->mData.mJD0L, kT0 + 5);
  EXPECT_EQ(d->mData.mJDminL, kT0);
  EXPECT_EQ(d->mData.mJDmaxL, kT0 + 10);
  ASSERT_TRUE(d->isLatDriftValid());
  // The latitude is taken at the reference date too: -20 + 5 * 0.1 = -19.5.
  EXPECT_NEAR(d->mData.mB0, -19.5, 1e-9);
  EXPECT_EQ(d->mData4.mNumberOfLongDriftRecords, 2);
  // The 80-character name is cut to the 64 characters that the description holds.
  EXPECT_EQ(d->getDescription().size(), 64);
}

class DriftTexts : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetDecimalSeparator(QLatin1Char(',')); }
  void TearDown() override { platform::SetDecimalSeparator(QChar()); }
  frametest::ProgramFolder mFolder;
  TClassConfig mConfig{false, false};
};

TEST_F(DriftTexts, PrintfPatternsByType) {
  struct Case {
    const char* pattern;
    std::vector<TTextArg> values;
    const char* expected;
  } cases[] = {
      {"%d d %d h %d min %d%s%.3d s",
       {int64_t(0), int64_t(9), int64_t(57), int64_t(2), QStringLiteral(","), int64_t(58)},
       "0 d 9 h 57 min 2,058 s"},
      {"[%8s]", {QStringLiteral("+2.0")}, "[    +2.0]"},
      {"[%-4s]", {QStringLiteral("ab")}, "[ab  ]"},
      {"%.1f m/s", {-12.26}, "-12,3 m/s"},
      {"100%% %s", {QStringLiteral("x")}, "100% x"},
      {"%s and %s", {QStringLiteral("one")}, "one and "},  // too few values: empty, never a crash
      {"%d", {2.6}, "3"},
      {"tail %", {}, "tail %"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PrintfText(QString::fromUtf8(c.pattern), c.values), QString::fromUtf8(c.expected)) << c.pattern;
}

TEST_F(DriftTexts, ResultLinesInTheDriftUnit) {
  mConfig.mGlobalData.mApplicationPlanet = _Jupiter;
  const std::vector<TDriftSample> samples = {Sample(kT0, 350), Sample(kT0 + 10, 10)};
  const TDriftOfSelection r = ComputeDriftOfSelection(samples, _Jupiter, 2, 0.0, kT0 + 5);
  QString text = DriftOfSelectionLines(mConfig, r).join(QLatin1Char('\n'));
  EXPECT_TRUE(text.contains(QStringLiteral("+  2,0000"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("+  9,6300"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("0 d 9 h 57 min 2,958 s"))) << text.toStdString();
  // The unit is applied only when the lines are written, so the same result is printed again
  // without a new fit. 2 degrees a day become 60 a month, which makes a month 30 days.
  mConfig.Data(_Jupiter).mDriftUnit = _DegreePerMonth;
  text = DriftOfSelectionLines(mConfig, r).join(QLatin1Char('\n'));
  EXPECT_TRUE(text.contains(QStringLiteral("+  60,000"))) << text.toStdString();
  const TDriftOfSelection none = ComputeDriftOfSelection({Sample(kT0, 1)}, _Jupiter, 2, 0.0, kT0);
  // Without a valid fit the output is just an empty line and one message, with no numbers.
  EXPECT_EQ(DriftOfSelectionLines(mConfig, none),
            QStringList({QString(), QLatin1Char(' ') + mConfig.GetIDString(_Drift05)}));
}
