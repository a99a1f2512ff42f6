#include <gtest/gtest.h>

#include "goal_summary.h"

#include <map>
#include <string>
#include <vector>

namespace {

// A thread row's counters as the bench gives them, from its rounds: the
// times of a call on one thread and on all, and the copies' rates (row calls
// a second) measured beside.
std::map<std::string, double> ThreadRow(const std::vector<double>& one, const std::vector<double>& all,
                                        const std::vector<double>& copiesRates, int copies) {
  const TIndependentFigures f = IndependentFigures(one, all, copiesRates);
  return {{"goal_min_vs_independent", 0.85},
          {"vs_independent", f.vsIndependent},
          {"copies", copies},
          {"copies_x", f.copiesX},
          {"efficiency", 0.5},
          {"vs_copy", 1.0}};
}

bool StartsWith(const std::string& s, const std::string& start) { return s.rfind(start, 0) == 0; }

// The summary's line of a row with these counters.
std::string LineOf(const std::string& name, const std::map<std::string, double>& counters) {
  return GoalRowLine(GoalRowOf(name, "", "", counters));
}

// Four processors; one call takes 10 ms on one thread, and four copies at
// once each make 95 calls a second (380 row calls a second: copies_x 3.8).
// A round the machine took away from the row (one slower call) and one from
// the copies (a lower rate) must not change the verdict.
const std::vector<double> kOne = {0.010, 0.0101, 0.0100, 0.0125, 0.0102, 0.0100, 0.0103, 0.0100, 0.0101};
const std::vector<double> kCopies = {380, 379, 381, 300, 380, 378, 380, 382, 380};

TEST(GoalSummary, ASerialThreadRowIsHeldShortAndAParallelOneHolds) {
  struct Case {
    const char* name;
    std::vector<double> all;
    int copies;
    TGoalVerdict verdict;
    double vsIndependent;
  };
  const Case cases[] = {
      // The "threads" run one after the other: a quarter of the copies' rate.
      {"Goal_Serial_Threads",
       {0.0100, 0.0100, 0.0131, 0.0101, 0.0100, 0.0102, 0.0100, 0.0100, 0.0102},
       4,
       TGoalVerdict::kShort,
       0.263},
      // A serial part of a fifth: 10 / (2 + 8 / 4) ms, 0.66 of the copies.
      {"Goal_FifthSerial_Threads",
       {0.0040, 0.0040, 0.0052, 0.0040, 0.0041, 0.0040, 0.0040, 0.0040, 0.0041},
       4,
       TGoalVerdict::kShort,
       0.658},
      // Parallel: 2.7 ms a call, 0.97 of the copies.
      {"Goal_Parallel_Threads",
       {0.0027, 0.0027, 0.0035, 0.0027, 0.0028, 0.0027, 0.0027, 0.0027, 0.0028},
       4,
       TGoalVerdict::kOk,
       0.975},
      // One processor: no copies to compare.
      {"Goal_OneProcessor_Threads", {0.0100, 0.0100, 0.0100}, 1, TGoalVerdict::kNotMeasured, 0.263},
  };
  std::map<std::string, TGoalRow> rows;
  for (const Case& c : cases) {
    const TGoalRow row = GoalRowOf(c.name, "", "", ThreadRow(kOne, c.all, kCopies, c.copies));
    EXPECT_EQ(row.figureName, "vs_independent") << c.name;
    EXPECT_NEAR(row.figure, c.vsIndependent, 0.001) << c.name;
    EXPECT_NEAR(row.counters.at("copies_x"), 3.8, 0.001) << c.name;
    EXPECT_EQ(Verdict(row), c.verdict) << c.name;
    rows[c.name] = row;
  }
  // A row of the other kind and a skipped one count among the goals only.
  rows["Goal_Copy_vs_Memcpy"] = GoalRowOf("Goal_Copy_vs_Memcpy", "", "", {{"goal_max", 2.0}, {"ratio", 1.4}});
  rows["Goal_Skipped_Threads"] = GoalRowOf("Goal_Skipped_Threads", "", "no input", {});
  const std::vector<std::string> lines = GoalSummaryLines(rows, false);
  ASSERT_EQ(lines.size(), 2 + rows.size());
  EXPECT_EQ(lines[0], "Goals: 6 rows, 3 short, 1 not measured");
  EXPECT_EQ(lines[1],
            "Thread rows against as many independent one-thread copies at once: 4 rows, 1 held, 2 not held, 1 not "
            "measured");
  // Lines in name order; each gives the verdict after the name.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Goal_Copy_vs_Memcpy", "ok            ratio    1.400  goal <= 2"},
      {"Goal_FifthSerial_Threads", "SHORT         vs_independent    0.658  goal >= 0.85  copies_x 3.800"},
      {"Goal_OneProcessor_Threads", "not measured  vs_independent"},
      {"Goal_Parallel_Threads", "ok            vs_independent    0.975  goal >= 0.85  copies_x 3.800"},
      {"Goal_Serial_Threads", "SHORT         vs_independent    0.263  goal >= 0.85"},
      {"Goal_Skipped_Threads", "SKIPPED       no input"},
  };
  for (size_t i = 0; i < expected.size(); ++i) {
    const std::string& line = lines[2 + i];
    EXPECT_TRUE(StartsWith(line, expected[i].first + " ")) << line;
    EXPECT_EQ(line.substr(59, expected[i].second.size()), expected[i].second) << line;
  }
  EXPECT_NE(lines[4].find("(no independent copies to compare)"), std::string::npos) << lines[4];
}

TEST(GoalSummary, ARowBoundByMemorySaysSoWithTheBandCopy) {
  std::map<std::string, double> counters = ThreadRow(kOne, {0.0045, 0.0046, 0.0045}, kCopies, 4);
  // 83 MB a call in 4.5 ms: 18.4 GB/s on all threads, where the band copy moves 30.
  counters["all_GBps"] = 18.4;
  counters["copy_all_GBps"] = 30.0;
  const std::string bound = LineOf("Goal_Stack_Threads", counters);
  EXPECT_NE(bound.find("SHORT"), std::string::npos) << bound;
  EXPECT_NE(bound.find("(bound by memory: 18.4 GB/s on all threads, 0.61 of the band copy's 30)"), std::string::npos)
      << bound;
  // A third of the band copy's rate is not the memory's limit.
  counters["all_GBps"] = 10.0;
  const std::string free = LineOf("Goal_Stack_Threads", counters);
  EXPECT_EQ(free.find("bound by memory"), std::string::npos) << free;
}

TEST(GoalSummary, AShortRowSaysWhatWakingItsWorkersCosts) {
  // A call of 1.24 ms from sleeping workers, 1.05 ms among calls one after
  // another; the machine wakes 14 sleeping threads in 0.25 ms.
  std::map<std::string, double> counters = ThreadRow(kOne, {0.00124, 0.00125, 0.00124}, kCopies, 4);
  counters["all_ms"] = 1.24, counters["wake_ms"] = 0.25, counters["woken"] = 14, counters["awake_ms"] = 1.05;
  counters["vs_independent_awake"] = 0.97;
  counters["vs_independent"] = 0.82;
  const std::string woken = LineOf("Goal_Stack_Threads", counters);
  EXPECT_NE(woken.find("SHORT"), std::string::npos) << woken;
  EXPECT_NE(woken.find("  (woken from sleep: this machine wakes 14 sleeping threads in 0.25 ms, 0.20 of the call's "
                       "1.24 ms; calls one after another, 1.05 ms each, read 0.97 of the copies)"),
            std::string::npos)
      << woken;
  // A row that holds, or one never timed among calls one after another,
  // says nothing of it.
  counters["vs_independent"] = 0.9;
  const std::string held = LineOf("Goal_Stack_Threads", counters);
  EXPECT_EQ(held.find("woken from sleep"), std::string::npos) << held;
  counters["vs_independent"] = 0.82;
  counters.erase("awake_ms");
  const std::string longCall = LineOf("Goal_Stack_Threads", counters);
  EXPECT_EQ(longCall.find("woken from sleep"), std::string::npos) << longCall;
}

// Two readings of /proc/stat: per processor user nice system idle iowait irq
// softirq steal, with or without the two guest figures after them.
TEST(GoalSummary, StolenShareIsTheHostsPartOfTheGivenProcessorsTime) {
  const std::string before =
      "cpu  9000 0 900 90000 0 0 0 3000 0 0\n"
      "cpu1 100 0 10 1000 0 0 0 5 0 0\n"
      "cpu11 1000 7 300 5000 2 0 4 800 0 0\n"
      "cpu12 2000 0 100 4000 0 1 0 600\n"
      "intr 12345 0 0\n";
  const std::string after =
      "cpu  9900 0 990 90200 0 0 0 9000 0 0\n"
      "cpu1 100 0 10 1000 0 0 0 5005 0 0\n"    // stolen, but not ours
      "cpu11 1060 7 310 5050 2 0 4 880 0 0\n"  // 200 ticks, 80 stolen
      "cpu12 2100 0 100 4080 0 1 0 620\n"      // 200 ticks, 20 stolen
      "intr 12399 0 0\n";
  EXPECT_DOUBLE_EQ(StolenShare(before, after, {11, 12}), 100.0 / 400.0);
  EXPECT_DOUBLE_EQ(StolenShare(before, after, {11}), 0.4);
  EXPECT_DOUBLE_EQ(StolenShare(before, after, {12, 13}), 0.1);  // 13 is listed in neither
  EXPECT_EQ(StolenShare("", after, {11, 12}), 0);               // no /proc/stat
  EXPECT_EQ(StolenShare(before, before, {11}), 0);

  std::map<std::string, double> counters = ThreadRow(kOne, {0.0045, 0.0046, 0.0045}, kCopies, 4);
  counters["stolen"] = 0.29;
  const std::string taken = LineOf("Goal_Turn_Threads", counters);
  EXPECT_NE(taken.find("  stolen 0.290"), std::string::npos) << taken;
  EXPECT_NE(taken.find("(the host took 0.29 of the processors' time: a call waits for the threads it stopped, the "
                       "copies only lose their share)"),
            std::string::npos)
      << taken;
  counters["stolen"] = 0.01;
  const std::string quiet = LineOf("Goal_Turn_Threads", counters);
  EXPECT_EQ(quiet.find("the host took"), std::string::npos) << quiet;
}

TEST(GoalSummary, ARowIsReadOnTheRoundsTheHostLeftAlone) {
  struct Case {
    const char* what;
    std::vector<double> stolen;
    std::vector<size_t> kept;
  };
  const Case cases[] = {
      {"a quiet row keeps every round", {0, 0.01, 0.049, 0, 0}, {0, 1, 2, 3, 4}},
      {"rounds the host took a twentieth or more from are left out",
       {0, 0.01, 0.02, 0.06, 0, 0.3, 0, 0, 0.05},
       {0, 1, 2, 4, 6, 7}},
      {"too few quiet rounds: the third it took least from",
       {0.2, 0.04, 0.3, 0.09, 0.1, 0.07, 0.5, 0.08, 0.3},
       {1, 5, 7}},
      {"ties keep the earlier round", {0.1, 0.1, 0.1, 0.1, 0.1, 0.1}, {0, 1, 2}},
      {"at least three rounds, or all there are", {0.3, 0.2}, {0, 1}},
      {"no rounds", {}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(QuietRounds(c.stolen), c.kept) << c.what;

  std::map<std::string, double> counters = ThreadRow(kOne, {0.0027, 0.0027, 0.0028}, kCopies, 4);
  counters["rounds"] = 9, counters["quiet_rounds"] = 6, counters["stolen"] = 0.012, counters["stolen_all"] = 0.131;
  const std::string line = LineOf("Goal_Turn_Threads", counters);
  EXPECT_NE(line.find("  (read on the 6 of 9 rounds the host took least from; 0.13 of the whole)"), std::string::npos)
      << line;
  EXPECT_EQ(line.find("the host took 0"), std::string::npos) << line;
  counters["quiet_rounds"] = 9;
  const std::string all = LineOf("Goal_Turn_Threads", counters);
  EXPECT_EQ(all.find("rounds the host"), std::string::npos) << all;
}

TEST(GoalSummary, QuartilesTakeTheRoundsLeastTouchedByOtherPrograms) {
  // Fewer than eight rounds: the extremes; eight or more: the quartiles.
  EXPECT_EQ(LowQuartile({3, 1, 2}), 1);
  EXPECT_EQ(HighQuartile({3, 1, 2}), 3);
  EXPECT_EQ(LowQuartile({9, 1, 8, 2, 7, 3, 6, 4, 5}), 3);
  EXPECT_EQ(HighQuartile({9, 1, 8, 2, 7, 3, 6, 4, 5}), 7);
  EXPECT_EQ(LowQuartile({}), 0);
  const TIndependentFigures none = IndependentFigures({0.01}, {0.01}, {});
  EXPECT_EQ(none.vsIndependent, 0);
  EXPECT_EQ(none.copiesX, 0);
}

}  // namespace
