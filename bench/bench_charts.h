#pragma once
// What the chart benchmarks share: a GUI application for the fonts, one chart
// drawn, and a chart timed next to its anchor.

#include "base/progress.h"
#include "bench_paired.h"
#include "settings/config_screen.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

// Fonts need a GUI application; the benchmarks run without a display.
inline void EnsureGuiApplication() {
  if (QGuiApplication::instance()) return;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "taliskor_bench";
  static char* argv[] = {name, nullptr};
  static QGuiApplication app(argc, argv);
  InstallConfigScreenServices();
}

// One image of chart with settings; the optimiser keeps it.
template <class Chart, class Settings>
void DrawChartOnce(Chart& chart, Settings& settings) {
  TProgress progress;
  auto r = chart.getImage(settings, progress);
  benchmark::DoNotOptimize(r.mImage.get());
}

// The chart and its anchor interleaved round by round, after one chart that
// loads the fonts.
template <class Chart, class Settings, class Anchor>
void PairedChart(benchmark::State& state, double goal, Chart& chart, Settings& settings, Anchor&& anchor) {
  auto ours = [&] { DrawChartOnce(chart, settings); };
  ours();
  Paired(state, goal, ours, anchor);
}
