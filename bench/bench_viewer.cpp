// Viewer hot paths: picking the marker under the mouse among 100,000 chart
// markers (grid index against a scan of every marker), and the readout line of
// a map of 50 images (central meridians cached per image against computing
// them for every mouse move).

#include <benchmark/benchmark.h>

#include <random>

#include "astro/ephemeris_engine.h"
#include "viewer/graphic_transformation.h"
#include "viewer/marker_index.h"
#include "viewer/viewer_environment.h"

namespace {
constexpr int kMarkers = 100000;
constexpr int kImages = 50;

std::vector<TMarkerPoint> Markers() {
  std::mt19937 rng(3);
  std::uniform_int_distribution<int32_t> x(0, 1999), y(0, 1499);
  std::vector<TMarkerPoint> points(kMarkers);
  for (TMarkerPoint& p : points) p = {x(rng), y(rng)};
  return points;
}

class TBenchEnvironment : public TViewerEnvironment {
 public:
  TPlanet CurrentPlanet() const override { return _Jupiter; }
  QString Text(TStringID) const override { return QStringLiteral("L%d = %s°   B = %s°"); }
  QString FullDateText(double) const override { return QStringLiteral("2024 Jan 01"); }
  QString UTText(double) const override { return QStringLiteral("12:00.0"); }
  QString FullDateAndDecimalDayText(double) const override { return QStringLiteral("2024 Jan 01.5"); }
  bool DriftPerMonth(TPlanet) const override { return false; }
};

std::unique_ptr<TClassGraphicTransformation> MapOfImages(const TViewerEnvironment& env) {
  auto t = std::make_unique<TClassGraphicTransformation>(&env);
  TMapComputationSettings m;
  m.mPlanet = _Jupiter;
  m.mMapLongitudeSystem = 2;
  TMapImageMeasurementList list;
  for (int i = 0; i < kImages; ++i) {
    auto e = std::make_unique<TConfigMapComputationImageMeasurementSettings>(_Jupiter);
    e->mData.mSystem = 1 + i % 3;
    // Only the first image shows the whole circle, so the readout has to
    // look at every image: the worst case of a mouse move.
    e->mData.mVonLaenge = 0;
    e->mData.mBisLaenge = i == 0 ? 0 : 0.5;
    e->mImageMeasurementConfig.mData.mJD = 2460000.5 + 0.1 * i;
    list.push_back(std::move(e));
  }
  t->SetMap(m, TMapComputationSettings7(), {0, 0, 720, 360}, 721, 361, list);
  return t;
}

void BM_PickNearestGrid(benchmark::State& state) {
  TClassGraphicTransformation t(_Jupiter, nullptr);
  QByteArray block(218, '\0');
  block[2] = char(_Jupiter);
  block[87] = char(1);
  for (const TMarkerPoint& p : Markers()) {
    auto e = std::make_unique<TObjectPositionInfo>();
    e->mXCursor = p.x;
    e->mYCursor = p.y;
    e->SetRecordBlock(block);
    t.AddObjectPosition(std::move(e));
  }
  std::unique_ptr<TObjectPositionInfo> info;
  t.GetNearestObjectPosition(0, 0, info);  // builds the index once
  int32_t i = 0;
  for (auto _ : state) {
    t.GetNearestObjectPosition(i % 2000, (i * 7) % 1500, info);
    benchmark::DoNotOptimize(info);
    ++i;
  }
}
BENCHMARK(BM_PickNearestGrid);

void BM_PickNearestLinearScan(benchmark::State& state) {
  const std::vector<TMarkerPoint> points = Markers();
  int32_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(NearestMarkerLinear(points, i % 2000, (i * 7) % 1500, 5));
    ++i;
  }
}
BENCHMARK(BM_PickNearestLinearScan);

void BM_MapReadoutCachedMeridians(benchmark::State& state) {
  TBenchEnvironment env;
  auto t = MapOfImages(env);
  benchmark::DoNotOptimize(t->GetKoordText(5, 5));
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(t->GetKoordText(double(i % 720), double((i * 3) % 360)));
    ++i;
  }
}
BENCHMARK(BM_MapReadoutCachedMeridians);

void BM_MapReadoutEphemerisPerImage(benchmark::State& state) {
  TBenchEnvironment env;
  auto source = MapOfImages(env);
  TClassGraphicTransformation t(&env);
  int i = 0;
  for (auto _ : state) {
    t.CopyData(*source);  // drops the cached meridians
    benchmark::DoNotOptimize(t.GetKoordText(double(i % 720), double((i * 3) % 360)));
    ++i;
  }
}
BENCHMARK(BM_MapReadoutEphemerisPerImage);
}  // namespace
