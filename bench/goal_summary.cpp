/*
 * Chooses which measured rounds to trust, turns them into figures, and words the verdict on each
 * benchmark row. On the measuring side, StolenShare feeds QuietRounds, and IndependentFigures
 * reduces the times and rates to two ratios. On the reporting side, GoalRowOf finds a row's goal
 * and figure in its counters, Verdict judges them, and GoalRowLine and GoalSummaryLines make the
 * text. Nothing is kept between calls, so a result depends on the arguments alone. A counter that
 * is absent reads as 0, and the remarks on a line rely on that to stay away.
 */
#include "goal_summary.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace {

// Which counter holds a row's figure, by the counter that holds its goal,
// and the counters printed beside it.
struct TGoalKind {
  const char* goal;
  const char* figure;
  bool atMost;
  std::vector<const char*> beside = {};
};
const TGoalKind kGoalKinds[] = {
    {"goal_max", "ratio", true},
    {"goal_max_us", "call_us", true},
    {"goal_min_vs_independent", "vs_independent", false, {"copies_x", "efficiency", "vs_copy", "stolen"}},
};
// Thread rows are recognised by this figure name, so it has to equal the figure of the last entry
// in kGoalKinds; otherwise they lose their remarks and their own counts.
constexpr const char* kThreadFigure = "vs_independent";

// A thread row that moves at least this share of what the band copy moves
// on as many threads is bound by memory: its copies share the same memory
// and cannot show what its threads leave undone.
constexpr double kMemoryBoundShare = 0.5;

// Each processor's steal and total time (clock ticks) in a /proc/stat text.
std::map<int, std::pair<double, double>> StealTimes(const std::string& stat) {
  std::map<int, std::pair<double, double>> times;
  std::istringstream lines(stat);
  for (std::string line; std::getline(lines, line);) {
    // Keeps "cpu0", "cpu12" and so on. The line that sums all processors has a space after "cpu"
    // and is dropped, and the length test comes first because line[3] is read.
    if (line.size() < 4 || line.compare(0, 3, "cpu") != 0 || line[3] < '0' || line[3] > '9') continue;
    std::istringstream fields(line.substr(3));
    int cpu = -1;
    fields >> cpu;
    // user nice system idle iowait irq softirq steal (guest time is part of user)
    double value[8] = {}, total = 0;
    int n = 0;
    while (n < 8 && fields >> value[n]) total += value[n++];
    // A line with fewer than eight numbers has no steal figure and is left out. "cpu0 10 0 5 80 1
    // 0 0 4" is stored as processor 0 with 4 stolen of 100 ticks.
    if (n == 8) times[cpu] = {value[7], total};
  }
  return times;
}

// Missing and zero look alike to the callers, which therefore test for values above 0 before they
// divide or print.
double Counter(const TGoalRow& r, const char* name) {
  const auto it = r.counters.find(name);
  return it == r.counters.end() ? 0 : it->second;
}

// A thread row without copies to compare (a single processor) says
// nothing of the code.
bool NotMeasured(const TGoalRow& r) {
  // A thread row without a "copies" counter ends up here too, since it reads as 0. Rows of the
  // other kinds never do.
  return r.figureName == kThreadFigure && (Counter(r, "copies") < 2 || Counter(r, "copies_x") <= 0);
}

const char* VerdictText(TGoalVerdict v) {
  switch (v) {
    case TGoalVerdict::kOk: return "ok";
    case TGoalVerdict::kNotMeasured: return "not measured";
    default: return "SHORT";
  }
}

}  // namespace

double LowQuartile(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  // The last factor is 0 below eight values, which selects the minimum. Eight values give index 7
  // / 4 = 1, the second lowest; twelve give 11 / 4 = 2.
  return v[(v.size() - 1) / 4 * (v.size() >= 8)];
}

double HighQuartile(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  // The mirror of LowQuartile: eight values give index 7 - 1 = 6, the second highest, and fewer
  // give the last one.
  return v[v.size() - 1 - (v.size() - 1) / 4 * (v.size() >= 8)];
}

TStealTicks StealTicks(const std::string& statBefore, const std::string& statAfter, const std::vector<int>& cpus) {
  const auto before = StealTimes(statBefore), after = StealTimes(statAfter);
  TStealTicks ticks;
  for (int cpu : cpus) {
    const auto b = before.find(cpu), a = after.find(cpu);
    // The ticks count up from the start of the system, so only a difference means anything. A
    // processor missing from either reading is skipped, or its whole past would be counted.
    if (b == before.end() || a == after.end()) continue;
    ticks.stolen += a->second.first - b->second.first;
    ticks.total += a->second.second - b->second.second;
  }
  return ticks;
}

double StolenShare(const std::string& statBefore, const std::string& statAfter, const std::vector<int>& cpus) {
  const TStealTicks ticks = StealTicks(statBefore, statAfter, cpus);
  // The total is 0 when no processor was found or no tick passed between the readings. With 5
  // ticks stolen of 100 the share is 0.05.
  return ticks.total > 0 ? ticks.stolen / ticks.total : 0;
}

std::vector<size_t> QuietRounds(const std::vector<double>& stolen) {
  std::vector<size_t> kept;
  for (size_t i = 0; i < stolen.size(); ++i)
    if (stolen[i] < kHostTookShare) kept.push_back(i);
  // A third of the rounds, rounded up, but at least three and no more than there are: 20 rounds
  // give 7, 6 give 3, 2 give 2. No rounds give 0, and the empty list is returned on the next line.
  const size_t least = std::min(stolen.size(), std::max<size_t>(3, (stolen.size() + 2) / 3));
  if (kept.size() >= least) return kept;
  std::vector<size_t> order(stolen.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Shares {0.3, 0.01, 0.2, 0.1} leave one quiet round where three are needed. Sorting by share
  // gives 1, 3, 2, 0, the cut leaves 1, 3, 2, and the last sort restores round order: 1, 2, 3. The
  // stable sort prefers the earlier of two equal rounds.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return stolen[a] < stolen[b]; });
  order.resize(least);
  std::sort(order.begin(), order.end());
  return order;
}

TIndependentFigures IndependentFigures(const std::vector<double>& oneSeconds, const std::vector<double>& allSeconds,
                                       const std::vector<double>& copiesRates) {
  const double m1 = LowQuartile(oneSeconds), mn = LowQuartile(allSeconds), copiesRate = HighQuartile(copiesRates);
  const double rowRate = mn > 0 ? 1 / mn : 0;
  // With 0.010 s on one thread, 0.002 s on all and copies at 400 calls a second, copiesX is 400 x
  // 0.010 = 4 and vsIndependent is 500 / 400 = 1.25. Empty input gives zeros instead of a division
  // by zero.
  return {copiesRate * m1, copiesRate > 0 ? rowRate / copiesRate : 0};
}

TGoalRow GoalRowOf(const std::string& name, const std::string& label, const std::string& error,
                   const std::map<std::string, double>& counters) {
  TGoalRow row;
  row.name = name;
  row.label = label;
  row.error = error;
  row.counters = counters;
  for (const TGoalKind& kind : kGoalKinds) {
    // Both counters must be there: a goal without its figure leaves the row unknown, which Verdict
    // calls short. The first kind that matches wins, so the table's order decides for a row with
    // several goals.
    if (!row.counters.count(kind.goal) || !row.counters.count(kind.figure)) continue;
    row.figureName = kind.figure;
    row.figure = row.counters[kind.figure];
    row.goal = row.counters[kind.goal];
    row.atMost = kind.atMost;
    row.known = true;
    for (const char* beside : kind.beside)
      if (row.counters.count(beside)) row.beside.emplace_back(beside, row.counters[beside]);
    break;
  }
  return row;
}

TGoalVerdict Verdict(const TGoalRow& r) {
  // Comes before the test for missing copies, so a row that failed with an error counts as short
  // although its line says SKIPPED.
  if (!r.error.empty() || !r.known) return TGoalVerdict::kShort;
  if (NotMeasured(r)) return TGoalVerdict::kNotMeasured;
  // A figure equal to its goal holds. A figure that is not a number fails either comparison and is
  // short.
  return (r.atMost ? r.figure <= r.goal : r.figure >= r.goal) ? TGoalVerdict::kOk : TGoalVerdict::kShort;
}

std::string GoalRowLine(const TGoalRow& r) {
  std::string line;
  if (!r.error.empty()) {
    line = "SKIPPED       " + r.error;
  } else if (!r.known) {
    line = "SHORT         no goal counter";
  } else {
    // Reused for every piece below, each appended before the next overwrites it. snprintf cuts a
    // piece at 239 characters, so a longer remark needs a larger buffer.
    char text[240];
    std::snprintf(text, sizeof text, "%-12s  %s %8.3f  goal %s %.3g", VerdictText(Verdict(r)), r.figureName.c_str(),
                  r.figure, r.atMost ? "<=" : ">=", r.goal);
    line = text;
    for (const auto& [name, value] : r.beside) {
      std::snprintf(text, sizeof text, "  %s %.3f", name.c_str(), value);
      line += text;
    }
    if (NotMeasured(r)) line += "  (no independent copies to compare)";
    const double moved = Counter(r, "all_GBps"), band = Counter(r, "copy_all_GBps");
    // Without the test of `band`, a row lacking both counters would pass as 0 >= 0. Moving 60 GB/s
    // against a band copy's 100 gives 0.60 and the remark.
    if (r.figureName == kThreadFigure && band > 0 && moved >= kMemoryBoundShare * band) {
      std::snprintf(text, sizeof text, "  (bound by memory: %.3g GB/s on all threads, %.2f of the band copy's %.3g)",
                    moved, moved / band, band);
      line += text;
    }
    // A short row's call starts on workers the machine must wake first;
    // beside it, the machine's own wake of as many sleeping threads and the
    // call among calls one after another.
    const double wake = Counter(r, "wake_ms"), call = Counter(r, "all_ms"), awake = Counter(r, "awake_ms");
    // All three times are required, as `call` is a divisor and the others would print as
    // meaningless zeros.
    if (r.figureName == kThreadFigure && Verdict(r) == TGoalVerdict::kShort && wake > 0 && call > 0 && awake > 0) {
      std::snprintf(text, sizeof text,
                    "  (woken from sleep: this machine wakes %.0f sleeping threads in %.2f ms, %.2f of the call's "
                    "%.2f ms; calls one after another, %.2f ms each, read %.2f of the copies)",
                    Counter(r, "woken"), wake, wake / call, call, awake, Counter(r, "vs_independent_awake"));
      line += text;
    }
    const double stolen = Counter(r, "stolen");
    if (r.figureName == kThreadFigure && stolen >= kHostTookShare) {
      std::snprintf(text, sizeof text,
                    "  (the host took %.2f of the processors' time: a call waits for the threads it stopped, the "
                    "copies only lose their share)",
                    stolen);
      line += text;
    }
    const double rounds = Counter(r, "rounds"), quiet = Counter(r, "quiet_rounds");
    // Said only when some rounds were left out, for instance 4 of 12 read.
    if (r.figureName == kThreadFigure && quiet > 0 && quiet < rounds) {
      std::snprintf(text, sizeof text,
                    "  (read on the %.0f of %.0f rounds the host took least from; %.2f of the whole)", quiet, rounds,
                    Counter(r, "stolen_all"));
      line += text;
    }
    if (r.figureName == kThreadFigure && Counter(r, "efficiency") > 1)
      line += "  (efficiency above 1: the machine was loaded while it was counted)";
  }
  if (!r.label.empty()) line += "  (" + r.label + ")";
  // The name without its "/iterations:N" and the like.
  char text[80];
  // Without a slash, find returns npos and substr keeps the whole name. Padding to 58 characters
  // aligns the verdicts.
  std::snprintf(text, sizeof text, "%-58s ", r.name.substr(0, r.name.find('/')).c_str());
  return text + line;
}

std::vector<std::string> GoalSummaryLines(const std::map<std::string, TGoalRow>& rows, bool repetitions) {
  int shortRows = 0, unmeasured = 0, threadRows = 0, held = 0, notHeld = 0, threadUnmeasured = 0;
  for (const auto& [name, row] : rows) {
    const TGoalVerdict v = Verdict(row);
    shortRows += v == TGoalVerdict::kShort;
    unmeasured += v == TGoalVerdict::kNotMeasured;
    // A row that failed before it had its counters has no figure name, so it is in the total of
    // short rows but not among the thread rows.
    if (row.figureName != kThreadFigure) continue;
    ++threadRows;
    held += v == TGoalVerdict::kOk;
    notHeld += v == TGoalVerdict::kShort;
    threadUnmeasured += v == TGoalVerdict::kNotMeasured;
  }
  std::vector<std::string> lines;
  char text[200];
  std::snprintf(text, sizeof text, "Goals: %zu rows, %d short, %d not measured%s", rows.size(), shortRows, unmeasured,
                repetitions ? " (medians of the repetitions)" : "");
  lines.emplace_back(text);
  std::snprintf(text, sizeof text,
                "Thread rows against as many independent one-thread copies at once: %d rows, %d held, %d not held, "
                "%d not measured",
                threadRows, held, notHeld, threadUnmeasured);
  lines.emplace_back(text);
  for (const auto& [name, row] : rows) lines.push_back(GoalRowLine(row));
  return lines;
}
