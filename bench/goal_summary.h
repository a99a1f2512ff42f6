#pragma once
// The verdict of the benchmarks' Goal_ rows and the summary printed after
// them, apart from the benchmark library: the bench reports through it, and
// a test holds it to rows whose figures are known.
//
// A row's figure is found by the counter that holds its goal: a ratio to its
// anchor (at most the goal), the time of a call (at most the goal) or, for a
// thread row, its rate against as many independent one-thread copies of its
// work run at once (vs_independent, at least the goal). A thread row without
// copies to compare (a single processor) is "not measured", neither ok nor
// short.

#include <map>
#include <string>
#include <utility>
#include <vector>

// The lowest quartile of rounds (their minimum when there are fewer than eight).
double LowQuartile(std::vector<double> v);

// The upper quartile (the maximum when there are fewer than eight).
double HighQuartile(std::vector<double> v);

// What the copies' rounds say of a thread row: the copies' rate over one
// alone (copies_x) and the row's rate over the copies' (vs_independent).
// The row takes the lowest quartile of its times on one and on all threads;
// the copies' rate (row calls a second, all copies together) its upper
// quartile, so that a shared machine, which only ever adds time, moves both
// alike.
struct TIndependentFigures {
  double copiesX = 0, vsIndependent = 0;
};
TIndependentFigures IndependentFigures(const std::vector<double>& oneSeconds, const std::vector<double>& allSeconds,
                                       const std::vector<double>& copiesRates);

// The share of the time of the processors `cpus` that the hypervisor of a
// virtual machine ran something else on them ("steal", the eighth figure of
// each processor's line of /proc/stat), between two readings of that file;
// 0 when neither lists them.
double StolenShare(const std::string& statBefore, const std::string& statAfter, const std::vector<int>& cpus);

// The same as clock ticks: those stolen and all of them.
struct TStealTicks {
  double stolen = 0, total = 0;
};
TStealTicks StealTicks(const std::string& statBefore, const std::string& statAfter, const std::vector<int>& cpus);

// A thread row whose processors a hypervisor took at least this share of the
// time waits for them where its copies do not: each call starts by waking
// its workers, and ends when the last one has ended its piece.
constexpr double kHostTookShare = 0.05;

// The rounds of a thread row that its figures are read from, in round order,
// by the share the host took of each round (StolenShare): those it took less
// than kHostTookShare from, so that a row is measured as on a quiet machine;
// where fewer than a third of the rounds (and fewer than three) were that
// quiet, the third it took least from (at least three, or all there are).
// The host takes processors in bursts of seconds: a round of a few hundred
// milliseconds lies in one or between them.
std::vector<size_t> QuietRounds(const std::vector<double>& stolen);

struct TGoalRow {
  std::string name, figureName, label, error;
  double figure = 0, goal = 0;
  std::vector<std::pair<std::string, double>> beside;
  std::map<std::string, double> counters;
  bool atMost = true, known = false;
};

// A row from its counters; `known` is false when none of them is a goal.
TGoalRow GoalRowOf(const std::string& name, const std::string& label, const std::string& error,
                   const std::map<std::string, double>& counters);

enum class TGoalVerdict { kOk, kShort, kNotMeasured };
TGoalVerdict Verdict(const TGoalRow& row);

// The row's line of the summary: its name, verdict, figure and goal, the
// counters beside and its label. A thread row that moves half of what the
// band copy moves on as many threads or more says that it is bound by memory;
// one whose processors a hypervisor took a twentieth of the time or more
// says that too; a short one timed also among calls one after another says
// what waking its sleeping workers costs on this machine.
std::string GoalRowLine(const TGoalRow& row);

// The summary: the count of rows and shortfalls, the count of thread rows
// held and not, then each row's line (rows in name order).
std::vector<std::string> GoalSummaryLines(const std::map<std::string, TGoalRow>& rows, bool repetitions);
