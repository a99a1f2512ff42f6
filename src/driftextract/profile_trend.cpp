#include "driftextract/profile_trend.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

bool Present(int32_t v) { return v >= 0 && v <= 65535; }

// Entry N is the meridian of entry 0, where the profile sampled it; entry 0
// counts only where it was sampled itself.
void CloseTheCircle(const int32_t* p, int N, std::vector<double>& value, std::vector<float>& present) {
  value[size_t(N)] = value[0];
  present[size_t(N)] = Present(p[N]) ? present[0] : 0.0f;
  if (!Present(p[0])) present[0] = 0.0f;
}

}  // namespace

void TakeOutTrend(const int32_t* p, int N, std::vector<double>& value, std::vector<float>& present,
                  double halfWidthDeg) {
  value.assign(size_t(N + 1), 0.0);
  present.assign(size_t(N + 1), 0.0f);
  if (N < 2) return;
  // The circle as a cycle of N samples; entry N stands in for entry 0 where
  // only it was sampled.
  std::vector<double> y(size_t(N), 0.0), w(size_t(N), 0.0);
  for (int i = 0; i < N; ++i)
    if (Present(p[i])) y[size_t(i)] = p[i], w[size_t(i)] = 1;
  if (w[0] == 0 && Present(p[N])) y[0] = p[N], w[0] = 1;
  const int H = std::clamp(int(std::lround(halfWidthDeg * N / 360.0)), 1, (N - 1) / 2);

  // Running sums over the cycle laid out from -H to N - 1 + H, of the weight,
  // of u and u^2 and of y and u y, with u in units of H from the layout's
  // middle so that the moments about a sample stay well conditioned.
  const int L = N + 2 * H;
  const double mid = L / 2.0;
  std::vector<std::array<double, 5>> S(size_t(L + 1));
  for (int k = 0; k < L; ++k) {
    const int r = ((k - H) % N + N) % N;
    const double wk = w[size_t(r)], yk = y[size_t(r)], u = (k - mid) / H;
    const std::array<double, 5>& s = S[size_t(k)];
    S[size_t(k + 1)] = {s[0] + wk, s[1] + wk * u, s[2] + wk * u * u, s[3] + wk * yk, s[4] + wk * u * yk};
  }
  for (int i = 0; i < N; ++i) {
    if (w[size_t(i)] == 0) continue;
    const int c = i + H;  // the sample's place in the layout
    std::array<double, 5> m;
    for (size_t j = 0; j < 5; ++j) m[j] = S[size_t(c + H + 1)][j] - S[size_t(c - H)][j];
    const double n = m[0], uc = (c - mid) / H;
    // Moments about the sample: v = u - uc.
    const double sv = m[1] - uc * n, svv = m[2] - 2 * uc * m[1] + uc * uc * n, sy = m[3], svy = m[4] - uc * m[3];
    const double det = n * svv - sv * sv;
    // The line's value at the sample; the mean where the window holds too
    // little to tilt a line.
    double trend = sy / n;
    if (n >= 3 && det > 1e-9 * n * n) trend = (sy * svv - sv * svy) / det;
    value[size_t(i)] = y[size_t(i)] - trend;
    present[size_t(i)] = 1.0f;
  }
  CloseTheCircle(p, N, value, present);
}

void KeepAwayFromEnds(const int32_t* p, int N, double halfWidthDeg, std::vector<float>& present) {
  if (N < 1) return;
  const int H = int(std::lround(halfWidthDeg * N / 360.0));
  // The distance in samples from each sample of the cycle to the nearest
  // missing one before and after it, over two turns so that it wraps.
  constexpr int kFar = 1 << 30;
  std::vector<int> dist(size_t(N), kFar);
  int last = -kFar;
  for (int k = 0; k < 2 * N; ++k) {
    const int i = k % N;
    if (!Present(p[i])) last = k;
    if (last > -kFar) dist[size_t(i)] = std::min(dist[size_t(i)], k - last);
  }
  last = kFar;
  for (int k = 2 * N - 1; k >= 0; --k) {
    const int i = k % N;
    if (!Present(p[i])) last = k;
    if (last < kFar) dist[size_t(i)] = std::min(dist[size_t(i)], last - k);
  }
  for (int i = 0; i <= N; ++i)
    if (dist[size_t(i % N)] <= H) present[size_t(i)] = 0.0f;
}

namespace {

// Counts of the values 0..65535 in a window, in single values and in blocks
// of 256, for the median in two short walks.
class TWindowHistogram {
 public:
  TWindowHistogram() : mFine(65536, 0), mCoarse(256, 0) {}
  void Add(int32_t v) { ++mFine[size_t(v)], ++mCoarse[size_t(v >> 8)]; }
  void Remove(int32_t v) { --mFine[size_t(v)], --mCoarse[size_t(v >> 8)]; }
  // The k-th smallest value (k from 1) of the window.
  int32_t Kth(int k) const {
    int below = 0;
    size_t b = 0;
    while (below + mCoarse[b] < k) below += mCoarse[b++];
    size_t v = b << 8;
    while (below + mFine[v] < k) below += mFine[v++];
    return int32_t(v);
  }

 private:
  std::vector<int> mFine, mCoarse;
};

}  // namespace

void TakeOutRunningMedian(const int32_t* p, int N, std::vector<double>& value, std::vector<float>& present,
                          double halfWidthDeg) {
  value.assign(size_t(N + 1), 0.0);
  present.assign(size_t(N + 1), 0.0f);
  if (N < 2) return;
  std::vector<int32_t> y(size_t(N), -1);
  for (int i = 0; i < N; ++i)
    if (Present(p[i])) y[size_t(i)] = p[i];
  if (y[0] < 0 && Present(p[N])) y[0] = p[N];
  const int H = std::clamp(int(std::lround(halfWidthDeg * N / 360.0)), 1, (N - 1) / 2);
  const auto at = [&](long k) { return y[size_t(((k % N) + N) % N)]; };

  // The present samples in a row before and after each one, at most H; H
  // everywhere on a circle without a missing sample.
  int gap = -1;
  for (int i = 0; i < N && gap < 0; ++i)
    if (y[size_t(i)] < 0) gap = i;
  std::vector<int> before(size_t(N), H), after(size_t(N), H);
  if (gap >= 0) {
    for (int k = 1, run = 0; k <= N; ++k) {
      const int i = (gap + k) % N;
      run = y[size_t(i)] < 0 ? 0 : run + 1;
      before[size_t(i)] = std::min(run - 1, H);
    }
    for (int k = 1, run = 0; k <= N; ++k) {
      const int i = ((gap - k) % N + N) % N;
      run = y[size_t(i)] < 0 ? 0 : run + 1;
      after[size_t(i)] = std::min(run - 1, H);
    }
  }

  // One walk round the circle from just after a gap: along a run of present
  // samples both ends of the window only move on, so each sample enters and
  // leaves the counts once.
  thread_local TWindowHistogram counts;
  long lo = 0, hi = -1;  // the window, as indices of the walk
  bool open = false;
  const long first = gap + 1;
  for (long k = first; k < first + N; ++k) {
    const int i = int(k % N);
    if (y[size_t(i)] < 0) {
      for (; open && lo <= hi; ++lo) counts.Remove(at(lo));
      open = false;
      continue;
    }
    const int h = std::min(before[size_t(i)], after[size_t(i)]);
    if (!open) lo = k - h, hi = k - h - 1, open = true;
    while (hi < k + h) counts.Add(at(++hi));
    while (lo < k - h) counts.Remove(at(lo++));
    value[size_t(i)] = y[size_t(i)] - counts.Kth(h + 1);
    present[size_t(i)] = 1.0f;
  }
  for (; open && lo <= hi; ++lo) counts.Remove(at(lo));
  CloseTheCircle(p, N, value, present);
}
