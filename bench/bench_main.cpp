// The benchmarks' entry: the usual console rows, then one summary of every
// Goal_ row (its figure, its goal, ok or SHORT) so a run's shortfalls show at
// once instead of being spread over tables of different columns. With
// repetitions the summary takes each row's median.
//
// Thread rows are held to as many independent one-thread copies of their
// work run at once (vs_independent); the summary counts them apart, held or
// not, with the copies' speed-up, the efficiency and the band copy beside.
// The copies run in the same rounds as the row, under the same load, so a
// loaded machine does not void the verdict; a row without copies to compare
// (a single processor) is "not measured", neither ok nor short. A parallel
// efficiency above 1 cannot be earned: it appears only when the machine was
// loaded while the probe counted the processors given (the probe runs after
// the round and sees fewer than the round had), and the row says so.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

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
    {"goal_min_vs_independent", "vs_independent", false, {"copies_x", "efficiency", "vs_copy"}},
};
constexpr const char* kThreadFigure = "vs_independent";

struct TGoalRow {
  std::string name, figureName, label, error;
  double figure = 0, goal = 0;
  std::vector<std::pair<std::string, double>> beside;
  std::map<std::string, double> counters;
  bool atMost = true, known = false;
};

class TGoalSummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) Take(run);
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    int shortRows = 0, unmeasured = 0, threadRows = 0, held = 0, notHeld = 0, threadUnmeasured = 0;
    for (const auto& [name, row] : mRows) {
      const TVerdict v = Verdict(row);
      shortRows += v == TVerdict::kShort;
      unmeasured += v == TVerdict::kNotMeasured;
      if (row.figureName != kThreadFigure) continue;
      ++threadRows;
      held += v == TVerdict::kOk;
      notHeld += v == TVerdict::kShort;
      threadUnmeasured += v == TVerdict::kNotMeasured;
    }
    std::printf("\nGoals: %zu rows, %d short, %d not measured%s\n", mRows.size(), shortRows, unmeasured,
                mRepetitions ? " (medians of the repetitions)" : "");
    std::printf(
        "Thread rows against as many independent one-thread copies at once: %d rows, %d held, %d not held, "
        "%d not measured\n",
        threadRows, held, notHeld, threadUnmeasured);
    for (const auto& [name, row] : mRows) PrintRow(row);
    std::fflush(stdout);
  }

 private:
  enum class TVerdict { kOk, kShort, kNotMeasured };

  static double Counter(const TGoalRow& r, const char* name) {
    const auto it = r.counters.find(name);
    return it == r.counters.end() ? 0 : it->second;
  }

  // A thread row without copies to compare (a single processor) says
  // nothing of the code.
  static bool NotMeasured(const TGoalRow& r) {
    return r.figureName == kThreadFigure && (Counter(r, "copies") < 2 || Counter(r, "copies_x") <= 0);
  }

  static TVerdict Verdict(const TGoalRow& r) {
    if (!r.error.empty() || !r.known) return TVerdict::kShort;
    if (NotMeasured(r)) return TVerdict::kNotMeasured;
    return (r.atMost ? r.figure <= r.goal : r.figure >= r.goal) ? TVerdict::kOk : TVerdict::kShort;
  }

  static const char* VerdictText(TVerdict v) {
    switch (v) {
      case TVerdict::kOk: return "ok";
      case TVerdict::kNotMeasured: return "not measured";
      default: return "SHORT";
    }
  }

  static void PrintRow(const TGoalRow& r) {
    std::string line;
    if (!r.error.empty()) {
      line = "SKIPPED       " + r.error;
    } else if (!r.known) {
      line = "SHORT         no goal counter";
    } else {
      char text[200];
      std::snprintf(text, sizeof text, "%-12s  %s %8.3f  goal %s %.3g", VerdictText(Verdict(r)), r.figureName.c_str(),
                    r.figure, r.atMost ? "<=" : ">=", r.goal);
      line = text;
      for (const auto& [name, value] : r.beside) {
        std::snprintf(text, sizeof text, "  %s %.3f", name.c_str(), value);
        line += text;
      }
      if (NotMeasured(r)) line += "  (no independent copies to compare)";
      if (r.figureName == kThreadFigure && Counter(r, "efficiency") > 1)
        line += "  (efficiency above 1: the machine was loaded while it was counted)";
    }
    if (!r.label.empty()) line += "  (" + r.label + ")";
    // The name without its "/iterations:N" and the like.
    std::printf("%-58s %s\n", r.name.substr(0, r.name.find('/')).c_str(), line.c_str());
  }

  void Take(const Run& run) {
    const std::string name = run.run_name.str();
    if (name.rfind("Goal_", 0) != 0) return;
    const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
    const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
    const bool repeated = run.run_type == Run::RT_Iteration && run.repetitions > 1;
    if (repeated) mRepetitions = true;
    // A repeated row counts by its median; until that comes, by its first run.
    if (!(median || single || (repeated && !mRows.count(name)))) return;
    TGoalRow row;
    row.name = name;
    row.label = run.report_label;
    if (run.error_occurred) row.error = run.error_message;
    for (const auto& [counter, value] : run.counters) row.counters[counter] = value.value;
    for (const TGoalKind& kind : kGoalKinds) {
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
    mRows[name] = row;
  }

  std::map<std::string, TGoalRow> mRows;
  bool mRepetitions = false;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TGoalSummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
