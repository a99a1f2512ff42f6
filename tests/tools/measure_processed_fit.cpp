// Measures the automatic outline fit on the whole processed set and prints
// each disc's errors and, per kind of processing, the medians and the worst
// cases of the centre, the radius and the angle. Not run by the test suite:
// the set takes minutes.
//
//   measure_processed_fit [discs per radius and kind] [seed] [kinds, e.g. dim,cut] [radii, e.g. 100,400]
//                         [only the discs whose name holds this text]
//                         [steps left out of the all-together kind, e.g. dim,dispersion,jpeg]
//
// An empty kinds, radii or name argument keeps the default.
//
// The draws follow one another through the set: a disc is drawn alike only
// with the same count, seed, kinds and radii, and the last two arguments
// pick discs out of such a set and leave steps out of their processing
// without changing the other draws. A disc's name lists the steps it went
// through, so pick a disc with steps left out by its name up to its sense
// (_N or _S).

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

#include "../imgproc/processed_fit_set.h"

namespace {

template <typename T, typename Parse>
std::vector<T> List(const char* text, Parse parse) {
  std::vector<T> out;
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) out.push_back(parse(item));
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int perRadius = argc > 1 ? std::atoi(argv[1]) : 2;
  const uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 127;
  std::vector<imgtest::Processed> kinds = {imgtest::Processed::Dim,   imgtest::Processed::Cut,
                                           imgtest::Processed::Sharp, imgtest::Processed::Dispersion,
                                           imgtest::Processed::Jpeg,  imgtest::Processed::All};
  const auto kindNamed = [](const std::string& name) {
    for (int k = 0; k <= int(imgtest::Processed::Enlarged); ++k)
      if (name == imgtest::ProcessedName(imgtest::Processed(k))) return imgtest::Processed(k);
    std::fprintf(stderr, "unknown kind %s\n", name.c_str());
    std::exit(2);
  };
  if (argc > 3 && *argv[3]) kinds = List<imgtest::Processed>(argv[3], kindNamed);
  std::vector<double> radii = {100, 160, 250, 400, 560, 750, 1000};
  if (argc > 4 && *argv[4]) radii = List<double>(argv[4], [](const std::string& r) { return std::atof(r.c_str()); });
  const std::string only = argc > 5 ? argv[5] : "";
  std::vector<imgtest::Processed> leftOut;
  if (argc > 6 && *argv[6]) leftOut = List<imgtest::Processed>(argv[6], kindNamed);
  for (imgtest::Processed step : leftOut)
    if (step == imgtest::Processed::All || step == imgtest::Processed::Enlarged) {
      std::fprintf(stderr, "%s is no step of the all-together kind\n", imgtest::ProcessedName(step));
      return 2;
    }
  std::map<int, std::vector<imgtest::FitSetRow>> byKind;
  for (const imgtest::ProcessedCase& c : imgtest::ProcessedJupiterSet(perRadius, seed, radii, kinds, leftOut)) {
    if (c.fit.name.find(only) == std::string::npos) continue;
    const imgtest::FitSetRow row = imgtest::MeasureProcessedFit(c);
    std::printf("%-72s %3s %+8.3f %+8.3f %7.3f %+7.3f %+7.3f  %s\n", row.name.c_str(), row.ok ? "ok" : "NO", row.dx,
                row.dy, row.centre, row.radius, row.angle, row.message.c_str());
    std::fflush(stdout);
    byKind[int(c.kind)].push_back(row);
  }
  std::printf("\n%-11s %6s %7s | %8s %8s %8s | %8s %8s %8s | %s\n", "kind", "fitted", "refused", "med c", "med r",
              "med ang", "worst c", "worst r", "worst ang", "within 0.5/0.6/0.5");
  std::vector<imgtest::FitSetRow> all;
  const auto line = [](const char* name, const std::vector<imgtest::FitSetRow>& rows) {
    const imgtest::FitSetSummary s = imgtest::Summarise(rows);
    int within = 0;
    for (const imgtest::FitSetRow& r : rows)
      within += r.ok && r.centre <= 0.5 && std::fabs(r.radius) <= 0.6 && std::fabs(r.angle) <= 0.5;
    std::printf("%-11s %6d %7d | %8.3f %8.3f %8.3f | %8.3f %8.3f %8.3f | %d of %zu\n", name, s.fitted, s.refused,
                s.medianCentre, s.medianRadius, s.medianAngle, s.worstCentre, s.worstRadius, s.worstAngle, within,
                rows.size());
  };
  for (const auto& [kind, rows] : byKind) {
    line(imgtest::ProcessedName(imgtest::Processed(kind)), rows);
    all.insert(all.end(), rows.begin(), rows.end());
  }
  line("every kind", all);
  return 0;
}
