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
// the round and sees fewer than the round had), and the row says so. The
// verdict and the summary's lines are goal_summary's.
#include "goal_summary.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

class TGoalSummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) Take(run);
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n");
    for (const std::string& line : GoalSummaryLines(mRows, mRepetitions)) std::printf("%s\n", line.c_str());
    std::fflush(stdout);
  }

 private:
  void Take(const Run& run) {
    const std::string name = run.run_name.str();
    if (name.rfind("Goal_", 0) != 0) return;
    const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
    const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
    const bool repeated = run.run_type == Run::RT_Iteration && run.repetitions > 1;
    if (repeated) mRepetitions = true;
    // A repeated row counts by its median; until that comes, by its first run.
    if (!(median || single || (repeated && !mRows.count(name)))) return;
    std::map<std::string, double> counters;
    for (const auto& [counter, value] : run.counters) counters[counter] = value.value;
    mRows[name] = GoalRowOf(name, run.report_label, run.error_occurred ? run.error_message : std::string(), counters);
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
