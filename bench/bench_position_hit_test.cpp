// The stored position under the mouse on a 4000 x 3000 picture with 500
// markers: the grid lookup of one mouse move against the anchor, a scan of
// every marker for that move, and the rebuild of the grid a repaint costs.

#include "measurement/markers.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr int kPositions = 500;

std::vector<QPointF> Markers() {
  std::mt19937 gen(3);
  std::uniform_real_distribution<double> x(0, 4000), y(0, 3000);
  std::vector<QPointF> points(kPositions);
  for (QPointF& p : points) p = QPointF(x(gen), y(gen));
  return points;
}

std::vector<QPointF> Mice() {
  std::mt19937 gen(5);
  std::uniform_real_distribution<double> x(0, 4000), y(0, 3000);
  std::vector<QPointF> mice(1024);
  for (QPointF& p : mice) p = QPointF(x(gen), y(gen));
  return mice;
}

void BM_HitTestGrid(benchmark::State& state) {
  TPositionHitIndex index;
  index.Build(Markers(), 12);
  const std::vector<QPointF> mice = Mice();
  size_t i = 0;
  for (auto _ : state) {
    int32_t d;
    benchmark::DoNotOptimize(index.Find(mice[i++ & 1023], d));
  }
}
BENCHMARK(BM_HitTestGrid);

// Anchor: every marker tested for each move.
void BM_HitTestFullScanAnchor(benchmark::State& state) {
  const std::vector<QPointF> points = Markers(), mice = Mice();
  size_t i = 0;
  for (auto _ : state) {
    const QPointF m = mice[i++ & 1023];
    int best = -1, bestD = 1000000;
    for (size_t k = 0; k < points.size(); ++k) {
      const int d = int(std::nearbyint(std::hypot(m.x() - points[k].x(), m.y() - points[k].y())));
      if (d <= 12 && d < bestD) bestD = d, best = int(k);
    }
    benchmark::DoNotOptimize(best);
  }
}
BENCHMARK(BM_HitTestFullScanAnchor);

void BM_HitIndexRebuild(benchmark::State& state) {
  const std::vector<QPointF> points = Markers();
  TPositionHitIndex index;
  for (auto _ : state) {
    index.Build(points, 12);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_HitIndexRebuild);

}  // namespace
