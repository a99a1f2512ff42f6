/*
 * Tests the search for the minutes at which a given longitude, moved by a drift, passes a body's
 * central meridian. The fast search FindPlanningTransits is held against a slow reference that
 * calls SamplePlanning for each minute of the same period; further tests cover its cost, its
 * refusals and the visibility filter. ListPlanningTransits turns the transits into text lines, and
 * its tests count on a fixed order of heading, rule, transits and closing rule.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "frame_test_util.h"
#include "astro/ephemeris_engine.h"
#include "astro/planet_constants.h"
#include "base/string_id.h"
#include "ephemwin/observation_planning.h"
#include "platform/format_settings.h"
#include "settings/config.h"
#include "settings/config_observational_planning.h"

namespace {

// The listing as stated: one ephemeris per minute, the instant stepped by
// adding 1/1440, the listed minutes given by their index.
std::vector<int64_t> MinuteByMinute(const TPlanningInput& in) {
  std::vector<int64_t> out;
  // Half a minute of rotation: the rate is in degrees per day and a day has 2880 half minutes, so
  // Jupiter's 870.27 gives 0.302°. The drift does not enter, so with a fast drift one transit can
  // have several matching minutes or none.
  const double tolerance = std::fabs(SystemRotationRate(int(in.mPlanet), in.mSystem)) / 2880.0;
  int64_t k = 0;
  for (double t = in.mJDFrom; t < in.mJDTo; t += 1.0 / 1440.0, ++k) {
    const TPlanningSample s = SamplePlanning(in, t);
    if (s.mValid && std::fabs(s.mDiffDeg) <= tolerance && s.mVisible) out.push_back(k);
  }
  return out;
}

std::vector<int64_t> Searched(const TPlanningInput& in, int64_t* records = nullptr) {
  std::vector<int64_t> out;
  TProgress progress;
  EXPECT_EQ(FindPlanningTransits(
                in, progress, [&](const TPlanningTransit& t) { out.push_back(t.mMinute); }, records),
            TPlanningOutcome::Done);
  // A finished search must have moved the progress to the full minute count, however few minutes
  // it sampled.
  EXPECT_EQ(progress.Position(), PlanningMinuteCount(in.mJDFrom, in.mJDTo));
  return out;
}

TPlanningInput Input(TPlanet planet, int system, double l0, double drift, double from, double days) {
  TPlanningInput in;
  in.mPlanet = planet;
  in.mSystem = system;
  in.mL0Deg = l0;
  in.mDriftDegPerDay = drift;
  // The longitude L0 holds 3.5 days after the start, so a drift already shifts the first minute's
  // longitude.
  in.mJDRef = from + 3.5;
  in.mJDFrom = from;
  in.mJDTo = from + days;
  return in;
}

TEST(ObservationPlanning, SearchListsTheSameMinutesAsTheMinuteByMinuteTest) {
  constexpr double kFrom = 2460676.5;  // 2025-01-01
  struct Case {
    const char* name;
    TPlanningInput in;
    bool visible;
  };
  const Case cases[] = {
      {"Jupiter I drifting", Input(_Jupiter, 1, 12.0, -0.9, kFrom, 2), false},
      {"Jupiter II", Input(_Jupiter, 2, 250.0, 0.0, kFrom + 40, 2), false},
      {"Jupiter II fast drift against the rotation", Input(_Jupiter, 2, 100.0, -420.0, kFrom, 1), false},
      {"Jupiter II fast drift with the rotation", Input(_Jupiter, 2, 100.0, 600.0, kFrom, 1), false},
      {"Jupiter III visible from the site", Input(_Jupiter, 3, 300.0, 1.3, kFrom + 3, 3), true},
      {"Saturn I", Input(_Saturn, 1, 40.0, 2.0, kFrom + 100, 2), false},
      {"Saturn III visible", Input(_Saturn, 3, 170.0, -0.5, kFrom + 250, 3), true},
      {"Mars", Input(_Mars, 1, 90.0, 0.0, kFrom + 10, 4), false},
      {"Venus II", Input(_Venus, 2, 10.0, 0.4, kFrom + 60, 10), false},
      {"the Sun over a month", Input(_Sun, 1, 200.0, 0.0, kFrom + 5, 30), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPlanningInput in = c.in;
    in.mOnlyIfVisible = c.visible;
    in.mGLongDeg = 10.0;
    in.mGLatDeg = 50.0;
    const std::vector<int64_t> expected = MinuteByMinute(in);
    // Two empty lists would compare equal and prove nothing.
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(Searched(in), expected);
  }
}

TEST(ObservationPlanning, JupiterTransitsFallOnTheNearestMinute) {
  const TPlanningInput in = Input(_Jupiter, 2, 123.0, 0.0, 2460700.5, 1);
  std::vector<TPlanningTransit> found;
  TProgress progress;
  ASSERT_EQ(FindPlanningTransits(in, progress, [&](const TPlanningTransit& t) { found.push_back(t); }),
            TPlanningOutcome::Done);
  // 870.27 / 360 is about 2.4 turns a day, so a day holds two or three transits.
  ASSERT_GE(found.size(), 2u);
  ASSERT_LE(found.size(), 3u);
  for (const TPlanningTransit& t : found) {
    const double d = std::fabs(SamplePlanning(in, t.mJD).mDiffDeg);
    EXPECT_LE(d, 870.27 / 2880.0);
    // With no drift the listed minute must be at least as near as the minutes before and after it.
    EXPECT_LE(d, std::fabs(SamplePlanning(in, t.mJD - 1.0 / 1440).mDiffDeg));
    EXPECT_LE(d, std::fabs(SamplePlanning(in, t.mJD + 1.0 / 1440).mDiffDeg));
  }
}

TEST(ObservationPlanning, VisibleTransitsOnlyAtNightWithTheBodyUp) {
  TPlanningInput in = Input(_Jupiter, 2, 0.0, 0.0, 2460680.5, 6);
  in.mOnlyIfVisible = true;
  in.mGLongDeg = 10.0;
  in.mGLatDeg = 50.0;
  // Differs in the flag alone, so a shorter list can come just from the visibility test.
  TPlanningInput all = in;
  all.mOnlyIfVisible = false;
  const std::vector<int64_t> visible = Searched(in);
  const std::vector<int64_t> every = Searched(all);
  EXPECT_LT(visible.size(), every.size());
  EXPECT_FALSE(visible.empty());
  for (int64_t k : visible) {
    // A fresh ephemeris at the listed minute checks the visibility without going through the
    // search.
    TClassEphem e(_Jupiter, PlanningMinuteJD(in.mJDFrom, k), 10.0, 50.0, _PlanetEarth, false);
    EXPECT_GT(e.mParameter->mJuhoDeg, 0.0);
    EXPECT_TRUE(e.IsVisible());
  }
}

TEST(ObservationPlanning, FewEphemerisRecordsPerTransit) {
  const TPlanningInput in = Input(_Jupiter, 2, 77.0, -0.2, 2460700.5, 60);
  int64_t records = 0;
  const std::vector<int64_t> found = Searched(in, &records);
  // 60 days hold about 145 transits, some 600 minutes apart; 15 ephemerides for each is far below
  // the 600 a minute-by-minute run needs.
  ASSERT_GT(found.size(), 100u);
  EXPECT_LE(double(records) / double(found.size()), 15.0);
}

TEST(ObservationPlanning, MinutesOfThePeriodAndRefusedSystems) {
  EXPECT_EQ(PlanningMinuteCount(2451544.5, 2451545.5), 1440);
  EXPECT_EQ(PlanningMinuteCount(2451544.5, 2451544.5), 0);
  EXPECT_EQ(PlanningMinuteCount(2451545.5, 2451544.5), 0);
  TProgress progress;
  int calls = 0;
  const auto count = [&](const TPlanningTransit&) { ++calls; };
  // System 1 is refused for the Moon and system 2 for Mars, and a refusal must come before the
  // callback is called at all.
  EXPECT_EQ(FindPlanningTransits(Input(_Moon, 1, 0, 0, 2451544.5, 1), progress, count), TPlanningOutcome::Refused);
  EXPECT_EQ(FindPlanningTransits(Input(_Mars, 2, 0, 0, 2451544.5, 1), progress, count), TPlanningOutcome::Refused);
  EXPECT_EQ(calls, 0);
}

TEST(ObservationPlanning, CentralMeridianText) {
  // 359.6 rounds to 360, which is shown as 0; the number is right-aligned in four places.
  EXPECT_EQ(PlanningCMText(359.6), QStringLiteral("   0"));
  EXPECT_EQ(PlanningCMText(359.4), QStringLiteral(" 359"));
  EXPECT_EQ(PlanningCMText(7.5), QStringLiteral("   8"));
}

class PlanningListing : public ::testing::Test {
 protected:
  // The separator is set after the members are built and reset before they are destroyed, as gtest
  // runs SetUp and TearDown between the two.
  void SetUp() override { platform::SetDecimalSeparator(QLatin1Char('.')); }
  void TearDown() override { platform::SetDecimalSeparator(QChar()); }
  frametest::ProgramFolder mFolder;
  TClassConfig mConfig{false, false};
};

TEST_F(PlanningListing, HeadingTransitLinesAndRules) {
  TClassConfigObservationalPlanning s(_Jupiter);
  auto& mod = s.mModData.mData;
  mod.mModSystem = 2;
  mod.mModLongNull = 123.0;
  mod.mModDriftDegPerDay = -0.25;
  mod.mSelJDFrom = 2460700.5;
  mod.mSelJDTo = 2460701.5;
  QStringList lines;
  TProgress progress;
  ASSERT_EQ(ListPlanningTransits(mConfig, s, {}, progress, [&](const QString& l) { lines << l; }),
            TPlanningOutcome::Done);
  const QString rule(78, QLatin1Char('-'));
  ASSERT_EQ(lines.count(rule), 2);
  EXPECT_TRUE(lines.last().isEmpty());
  EXPECT_EQ(lines[lines.size() - 2], rule);
  const qsizetype first = lines.indexOf(rule);
  EXPECT_EQ(first, 4);  // heading, object, period, columns
  EXPECT_TRUE(lines[1].contains(PlanningDriftText(mConfig, _Jupiter, -0.25))) << lines[1].toStdString();
  EXPECT_TRUE(PlanningDriftText(mConfig, _Jupiter, -0.25).contains(QStringLiteral("0.2500")));
  EXPECT_TRUE(lines[1].contains(QStringLiteral("123"))) << lines[1].toStdString();
  // Taken off are the lines before the first rule, the two rules and the last empty line: 9 lines
  // with the rule at index 4 leave 2.
  const qsizetype transits = lines.size() - 3 - first;
  EXPECT_GE(transits, 2);
  EXPECT_LE(transits, 3);
  for (qsizetype i = first + 1; i < first + 1 + transits; ++i) {
    EXPECT_TRUE(lines[i].contains(QStringLiteral("CM2 = "))) << lines[i].toStdString();
  }
}

TEST_F(PlanningListing, OneSystemBodyAndSiteLines) {
  TClassConfigObservationalPlanning s(_Mars);
  auto& mod = s.mModData.mData;
  mod.mSelJDFrom = 2460700.5;
  mod.mSelJDTo = 2460703.5;
  s.mData.mOnlyIfPlanetVisible = true;
  s.mData.mGLongDeg = 10.0;
  s.mData.mGLatDeg = 50.0;
  // A month counts as 30 days here: 0.05 x 30 = 1.5, shown with three decimals where the daily
  // unit has four.
  mConfig.Data(_Mars).mDriftUnit = _DegreePerMonth;
  mod.mModDriftDegPerDay = 0.05;
  QStringList lines;
  TProgress progress;
  ListPlanningTransits(mConfig, s, {QStringLiteral("+010 00"), QStringLiteral("+50 00"), QStringLiteral(",")}, progress,
                       [&](const QString& l) { lines << l; });
  EXPECT_FALSE(lines[1].contains(QStringLiteral("system"))) << lines[1].toStdString();
  const QString drift = PlanningDriftText(mConfig, _Mars, 0.05);
  EXPECT_TRUE(drift.startsWith(QLatin1Char('+')) && drift.contains(QStringLiteral("1.500")) &&
              drift.endsWith(mConfig.GetIDString(_Drift08)))
      << drift.toStdString();
  EXPECT_TRUE(lines[1].contains(drift)) << lines[1].toStdString();
  EXPECT_EQ(lines[3], mConfig.GetIDString(_DlgPlanning06));
  EXPECT_TRUE(lines[4].contains(QStringLiteral("+010 00,"))) << lines[4].toStdString();
  EXPECT_TRUE(lines[4].contains(QStringLiteral("+50 00"))) << lines[4].toStdString();
  for (const QString& l : lines) {
    if (l.contains(QStringLiteral("CM1 = "))) {
      EXPECT_TRUE(l.contains(QStringLiteral("altitude"))) << l.toStdString();
    }
  }
}

TEST_F(PlanningListing, StopKeepsTheLinesSoFar) {
  TClassConfigObservationalPlanning s(_Jupiter);
  s.mModData.mData.mSelJDFrom = 2460700.5;
  s.mModData.mData.mSelJDTo = 2460730.5;
  QStringList lines;
  TProgress progress;
  const auto outcome = ListPlanningTransits(mConfig, s, {}, progress, [&](const QString& l) {
    lines << l;
    // The stop is asked for from inside the output callback at the third transit. A month of
    // Jupiter holds some 70, so fewer than 10 shows that the search ended early.
    if (l.contains(QStringLiteral("CM1 = ")) && lines.filter(QStringLiteral("CM1 = ")).size() == 3) {
      progress.RequestStop();
    }
  });
  EXPECT_EQ(outcome, TPlanningOutcome::Stopped);
  EXPECT_GE(lines.filter(QStringLiteral("CM1 = ")).size(), 3);
  EXPECT_LT(lines.filter(QStringLiteral("CM1 = ")).size(), 10);
  ASSERT_GE(lines.size(), 3);
  // The note about the stop stands before the closing rule and the empty line.
  EXPECT_EQ(lines[lines.size() - 3], mConfig.GetIDString(_DlgPlanning13));
  EXPECT_EQ(lines[lines.size() - 2], QString(78, QLatin1Char('-')));
}

}  // namespace
