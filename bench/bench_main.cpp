// The benchmarks' entry: the usual console rows, then one summary of every
// Goal_ row (its figure, its goal, ok or SHORT) so a run's shortfalls show at
// once instead of being spread over tables of different columns. With
// repetitions the summary takes each row's median.
//
// A parallel efficiency above 1 cannot be earned: it appears only when the
// machine was loaded while the probe counted the processors given (the probe
// runs after the round and sees fewer than the round had). Such a row is
// "not measured", counted apart, neither ok nor short.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Which counter holds a row's figure, by the counter that holds its goal,
// and a counter printed beside it (rows held to a band copy still show their
// efficiency).
struct TGoalKind {
  const char* goal;
  const char* figure;
  bool atMost;
  const char* beside = nullptr;
};
constexpr TGoalKind kGoalKinds[] = {
    {"goal_max", "ratio", true},
    {"goal_max_us", "call_us", true},
    {"goal_min_efficiency", "efficiency", false},
    {"goal_min_vs_copy", "vs_copy", false, "efficiency"},
};

struct TGoalRow {
  std::string name, figureName, label, error, besideName;
  double figure = 0, goal = 0, beside = 0;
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
    int shortRows = 0, unmeasured = 0;
    for (const auto& [name, row] : mRows) {
      const TVerdict v = Verdict(row);
      shortRows += v == TVerdict::kShort;
      unmeasured += v == TVerdict::kNotMeasured;
    }
    std::printf("\nGoals: %zu rows, %d short, %d not measured%s\n", mRows.size(), shortRows, unmeasured,
                mRepetitions ? " (medians of the repetitions)" : "");
    for (const auto& [name, row] : mRows) PrintRow(row);
    std::fflush(stdout);
  }

 private:
  enum class TVerdict { kOk, kShort, kNotMeasured };

  static TVerdict Verdict(const TGoalRow& r) {
    if (!r.error.empty() || !r.known) return TVerdict::kShort;
    if (r.figureName == "efficiency" && r.figure > 1) return TVerdict::kNotMeasured;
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
      const TVerdict v = Verdict(r);
      std::snprintf(text, sizeof text, "%-12s  %s %8.3f  goal %s %.3g%s", VerdictText(v), r.figureName.c_str(),
                    r.figure, r.atMost ? "<=" : ">=", r.goal,
                    v == TVerdict::kNotMeasured ? "  (above 1: the machine was loaded while it was counted)" : "");
      line = text;
      if (!r.besideName.empty()) {
        std::snprintf(text, sizeof text, "  %s %.3f", r.besideName.c_str(), r.beside);
        line += text;
      }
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
    for (const TGoalKind& kind : kGoalKinds) {
      const auto goal = run.counters.find(kind.goal), figure = run.counters.find(kind.figure);
      if (goal == run.counters.end() || figure == run.counters.end()) continue;
      row.figureName = kind.figure;
      row.figure = figure->second.value;
      row.goal = goal->second.value;
      row.atMost = kind.atMost;
      row.known = true;
      if (kind.beside && run.counters.count(kind.beside)) {
        row.besideName = kind.beside;
        row.beside = run.counters.find(kind.beside)->second.value;
      }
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
