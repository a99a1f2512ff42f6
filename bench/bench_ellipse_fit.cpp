#include <benchmark/benchmark.h>

#include "numerics/ellipse.h"

#include <cmath>
#include <random>

namespace {

// Limb points of a disc 250 × 233.5 px at 17°, with 0.3 px of noise.
void FillLimb(EllipseT& e, int n) {
  std::mt19937 rng(7);
  std::normal_distribution<double> noise(0.0, 0.3);
  const double c = std::cos(0.2967), s = std::sin(0.2967);
  for (int i = 0; i < n; ++i) {
    const double t = 6.283185307179586 * i / n;
    const double u = 250.0 * std::cos(t), v = 233.5 * std::sin(t);
    e.AppendEllipsePoint(512.3 + u * c - v * s + noise(rng), 384.7 + u * s + v * c + noise(rng));
  }
}

}  // namespace

// The whole fit: design and scatter matrices, Cholesky, Jacobi, geometry.
static void BM_EllipseFit(benchmark::State& state) {
  EllipseT e;
  FillLimb(e, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const bool ok = e.CalculateEllipse();
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(e.mA);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EllipseFit)->Arg(100)->Arg(1000)->Arg(16000);

// The fit followed by the aspect correction, as the outline-frame fit runs it.
static void BM_EllipseFitWithAspect(benchmark::State& state) {
  EllipseT e;
  FillLimb(e, 1000);
  for (auto _ : state) {
    e.CalculateEllipse();
    const bool ok = e.CalculateEllipseParameter(0.35, true);
    benchmark::DoNotOptimize(ok);
  }
}
BENCHMARK(BM_EllipseFitWithAspect);
