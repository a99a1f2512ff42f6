#include "driftextract/profile_match.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "driftextract/profile_trend.h"
#include "numerics/least_squares.h"
#include "numerics/parallel_for.h"

namespace {

// Eight floats: one AVX register in the AVX2 copy of the sum, two SSE registers otherwise.
using V8Float = float __attribute__((vector_size(32)));

// Shifts rated by one thread at a time: about 50 us of work with the
// default profiles (N 3600), far more than handing out a piece costs.
constexpr int32_t kShiftsPerPiece = 64;

// Float lanes stay exact enough over this many samples (at most 2^16 x 128 per
// lane); the block sums are then carried on in double.
constexpr int kBlock = 1024;

// Sum over i < n of wa[i]·wu[i]·|a[i] - u[i]| and of wa[i]·wu[i]: the absolute
// differences and the count of the pairs in which both samples are present.
__attribute__((target_clones("avx2", "default"))) void PairSums(const float* a, const float* wa, const float* u,
                                                                const float* wu, int n, double& sum, double& count) {
  sum = 0;
  count = 0;
  int i = 0;
  while (i + 8 <= n) {
    const int end = std::min(n - (n - i) % 8, i + kBlock);
    V8Float s = {}, c = {};
    const V8Float zero = {};
    for (; i < end; i += 8) {
      V8Float va, vwa, vu, vwu;
      std::memcpy(&va, a + i, sizeof va);
      std::memcpy(&vwa, wa + i, sizeof vwa);
      std::memcpy(&vu, u + i, sizeof vu);
      std::memcpy(&vwu, wu + i, sizeof vwu);
      const V8Float w = vwa * vwu, d = va - vu;
      s += w * (d < zero ? -d : d);
      c += w;
    }
    for (int k = 0; k < 8; ++k) {
      sum += s[k];
      count += c[k];
    }
  }
  for (; i < n; ++i) {
    const float w = wa[i] * wu[i];
    sum += w * std::fabs(a[i] - u[i]);
    count += w;
  }
}

// Whether the values of each profile over the pairs span more than the
// threshold. Stops as soon as both do, which with real structure is after
// a few pairs.
bool ContrastOver(const float* a, const float* wa, const float* u, const float* wu, int n, float threshold) {
  float lo1 = 0, hi1 = 0, lo2 = 0, hi2 = 0;
  bool any = false;
  for (int i = 0; i < n; ++i) {
    if (wa[i] == 0 || wu[i] == 0) continue;
    if (!any) {
      lo1 = hi1 = a[i];
      lo2 = hi2 = u[i];
      any = true;
    } else {
      lo1 = std::min(lo1, a[i]), hi1 = std::max(hi1, a[i]);
      lo2 = std::min(lo2, u[i]), hi2 = std::max(hi2, u[i]);
    }
    if (hi1 - lo1 > threshold && hi2 - lo2 > threshold) return true;
  }
  return false;
}

}  // namespace

double RefineShift(int best, double yMinus, double y0, double yPlus) {
  TClassLeastSquareFit fit(3);
  for (int x = -1; x <= 1; ++x) {
    const double y = x < 0 ? yMinus : x == 0 ? y0 : yPlus;
    const double row[4] = {1.0, double(x), double(x * x), y};
    fit.AddValue(row);
  }
  std::vector<double> c;
  if (!fit.GetResult(c) || c.size() < 3 || c[2] == 0) return best;
  const double v = -c[1] / c[2] / 2;
  // Offsets from the best shift keep the normal equations well conditioned;
  // the vertex is the same as with the shifts themselves.
  if (!std::isfinite(v) || std::fabs(v) >= 1) return best;
  return best + v;
}

namespace {

// The first profile as floats and the second brought to the first one's mean
// and mean deviation (over the samples present), both N + 1 entries.
void Normalised(const std::vector<double>& v1, const std::vector<float>& w1, const std::vector<double>& v2,
                const std::vector<float>& w2, int N, std::vector<float>& a, std::vector<float>& u) {
  double s1 = 0, s2 = 0;
  int n1 = 0, n2 = 0;
  for (int i = 0; i <= N; ++i) {
    if (w1[size_t(i)] != 0) s1 += v1[size_t(i)], ++n1;
    if (w2[size_t(i)] != 0) s2 += v2[size_t(i)], ++n2;
  }
  double m1 = n1 ? s1 / n1 : 0, m2 = n2 ? s2 / n2 : 0;
  double d1 = 0, d2 = 0;
  for (int i = 0; i <= N; ++i) {
    if (w1[size_t(i)] != 0) d1 += std::fabs(v1[size_t(i)] - m1);
    if (w2[size_t(i)] != 0) d2 += std::fabs(v2[size_t(i)] - m2);
  }
  // The mean deviations, so that profiles with unequal numbers of samples
  // are brought to the same spread.
  double scale = 1;
  if (n1 > 0 && n2 > 0 && d2 > 0) {
    scale = (d1 / n1) / (d2 / n2);
  } else {
    m1 = m2 = 0;
  }
  a.assign(size_t(N + 1), 0.0f);
  u.assign(size_t(N + 1), 0.0f);
  for (int i = 0; i <= N; ++i) {
    if (w1[size_t(i)] != 0) a[size_t(i)] = float(v1[size_t(i)]);
    if (w2[size_t(i)] != 0) u[size_t(i)] = float(m1 + (v2[size_t(i)] - m2) * scale);
  }
}

}  // namespace

void TProfileMatcher::Normalise(const int32_t* p1, const int32_t* p2, int N) {
  // The shifts are rated on the features only: each profile less its own
  // large-scale trend, such as the disc's fall-off towards the limb.
  TakeOutTrend(p1, N, mV1, mWA);
  TakeOutTrend(p2, N, mV2, mWU);
  Normalised(mV1, mWA, mV2, mWU, N, mA, mU);
  // The same less a wider trend, for the second contrast test only, over the
  // samples far enough from the profiles' ends.
  TakeOutTrend(p1, N, mV1, mCWA, kWideTrendHalfWidthDeg);
  TakeOutTrend(p2, N, mV2, mCWU, kWideTrendHalfWidthDeg);
  KeepAwayFromEnds(p1, N, kWideTrendHalfWidthDeg, mCWA);
  KeepAwayFromEnds(p2, N, kWideTrendHalfWidthDeg, mCWU);
  Normalised(mV1, mCWA, mV2, mCWU, N, mCA, mCU);
  // And less a running median, for the third contrast test only.
  TakeOutRunningMedian(p1, N, mV1, mMWA);
  TakeOutRunningMedian(p2, N, mV2, mMWU);
  Normalised(mV1, mMWA, mV2, mMWU, N, mMA, mMU);
}

TProfileMatchResult TProfileMatcher::MatchProfiles(const int32_t* p1, const int32_t* p2, int S, int N,
                                                   double minSignificance, int minContrast, int minPairs) {
  TProfileMatchResult result;
  if (N < 1 || N > kMaxProfileIndex || S < 0 || S > kMaxProfileShift || S > N) return result;
  Normalise(p1, p2, N);
  // The partner of sample i at shift j is r = i + j brought into 0..N by whole
  // turns of N samples; laid out once so that the loop reads it contiguously.
  std::vector<int> partner(size_t(N + 1 + 2 * S));
  for (int k = 0; k < N + 1 + 2 * S; ++k) {
    int r = k - S;
    while (r < 0) r += N;
    while (r > N) r -= N;
    partner[size_t(k)] = r;
  }
  std::vector<float> laid;
  for (std::vector<float>* v : {&mU, &mWU, &mCU, &mCWU, &mMU, &mMWU}) {
    laid.resize(partner.size());
    for (size_t k = 0; k < partner.size(); ++k) laid[k] = (*v)[size_t(partner[k])];
    v->swap(laid);
  }

  mScores.assign(size_t(2 * S + 1), kRejectedScore);
  // Each shift is rated on its own: pieces of shifts go to whichever thread
  // is free, so that the threads that have finished their own latitudes
  // help with the last ones instead of waiting for them.
  mCounts.assign(size_t(2 * S + 1), 0.0);
  std::atomic<bool> paired = false;
  ParallelForPieces(-S, S, kShiftsPerPiece, [&](int32_t j) {
    if (RateShift(j, S, N, minContrast * 256.0, minPairs)) paired.store(true, std::memory_order_relaxed);
  });
  double sumAccepted = 0, bestScore = -1e300;
  int accepted = 0, best = 0;
  // A shift that pairs far fewer samples than the best-paired one compares
  // a small piece of either profile, mostly their smooth ends, which match
  // well at almost any shift: scoring better than the well-paired shifts do
  // on average, it says nothing of the features, yet would spread the scores
  // and hide the features' own minimum. It is not rated.
  double most = 0, wellSum = 0;
  int well = 0;
  for (size_t k = 0; k < mScores.size(); ++k)
    if (mScores[k] != kRejectedScore) most = std::max(most, mCounts[k]);
  for (size_t k = 0; k < mScores.size(); ++k)
    if (mScores[k] != kRejectedScore && mCounts[k] >= kLeastOverlapShare * most) wellSum += mScores[k], ++well;
  const double wellMean = well > 0 ? wellSum / well : 0;
  for (size_t k = 0; k < mScores.size(); ++k)
    if (mScores[k] != kRejectedScore && mCounts[k] < kLeastOverlapShare * most && mScores[k] > wellMean)
      mScores[k] = kRejectedScore;
  for (int j = -S; j <= S; ++j) {
    const double score = mScores[size_t(j + S)];
    if (score == kRejectedScore) continue;
    ++accepted;
    sumAccepted += score;
    if (score > bestScore) bestScore = score, best = j;
  }
  if (accepted == 0) {
    result.mRejection = paired ? TProfileRejection::kContrast : TProfileRejection::kCoverage;
    return result;
  }
  result.mRejection = TProfileRejection::kSignificance;

  const double mean = sumAccepted / accepted;
  double ss = 0;
  for (double score : mScores)
    if (score != kRejectedScore) ss += (score - mean) * (score - mean);
  // All scores alike (ss 0) single out no shift: no drift there.
  if (accepted < 2 || !(ss > 0)) return result;
  const double sd = std::sqrt(ss / (accepted - 1));
  result.mSignificance = std::fabs(bestScore - mean) / sd;
  result.mShift = Refine(best, S);
  result.mRivalSignificance = RivalSignificance(mScores, best + S, mean, sd, kRejectedScore);
  // A best shift beside one that the contrast or the pair count turned down
  // is no peak of its own: the scores may rise further among the shifts not
  // rated, and the true shift may lie there.
  const bool besideUnrated = (best > -S && mScores[size_t(best - 1 + S)] == kRejectedScore) ||
                             (best < S && mScores[size_t(best + 1 + S)] == kRejectedScore);
  // Two minima of like depth: the strip holds two motions (or a motion and
  // structure that stands still) that the comparison cannot tell apart.
  const bool rivalled = result.mRivalSignificance >= kLikeDepth * result.mSignificance;
  result.mAccepted = result.mSignificance > minSignificance && !besideUnrated && !rivalled;
  if (besideUnrated && result.mSignificance > minSignificance)
    result.mRejection = TProfileRejection::kContrast;
  else if (rivalled && result.mSignificance > minSignificance)
    result.mRejection = TProfileRejection::kLikeDepth;
  if (result.mAccepted) result.mRejection = TProfileRejection::kNone;
  return result;
}

bool TProfileMatcher::RateShift(int j, int S, int N, double minContrast, int minPairs) {
  const float* u = mU.data() + (j + S);
  const float* wu = mWU.data() + (j + S);
  double sum = 0, count = 0;
  PairSums(mA.data(), mWA.data(), u, wu, N + 1, sum, count);
  mCounts[size_t(j + S)] = count;
  if (count < minPairs || count <= 0) return false;
  // Features wider than the trend's window lose part of their span with the
  // trend; away from the ends, where a wider line leaves little of a disc's
  // fall-off, they count with their span less the wider trend, and anywhere
  // with their span less the running median, which leaves nothing of a
  // brightness that only falls or rises towards an end.
  const float limit = float(minContrast);
  const int k = j + S;
  if (ContrastOver(mA.data(), mWA.data(), u, wu, N + 1, limit) ||
      ContrastOver(mCA.data(), mCWA.data(), mCU.data() + k, mCWU.data() + k, N + 1, limit) ||
      ContrastOver(mMA.data(), mMWA.data(), mMU.data() + k, mMWU.data() + k, N + 1, limit))
    mScores[size_t(k)] = -sum / count;
  return true;
}

double RivalSignificance(const std::vector<double>& scores, int best, double mean, double sd, double rejected) {
  double rival = -1e300;
  // Outwards from the best shift on either side: a shift counts as a rival
  // once the scores between it and the best one have fallen a standard
  // deviation below it, so that it is a minimum of its own and not the
  // flank of the best one.
  for (const int step : {-1, 1}) {
    double floor = scores[size_t(best)];
    for (int j = best + step; j >= 0 && j < int(scores.size()); j += step) {
      const double v = scores[size_t(j)];
      if (v == rejected) continue;
      if (v > floor + kRivalValleySd * sd) rival = std::max(rival, v);
      floor = std::min(floor, v);
    }
  }
  return rival > -1e300 ? (rival - mean) / sd : 0.0;
}

double TProfileMatcher::Refine(int best, int S) const {
  // A neighbour outside the searched range or not rated has no score to fit.
  if (best - 1 < -S || best + 1 > S) return best;
  const double yMinus = mScores[size_t(best - 1 + S)], y0 = mScores[size_t(best + S)],
               yPlus = mScores[size_t(best + 1 + S)];
  if (yMinus == kRejectedScore || yPlus == kRejectedScore) return best;
  return RefineShift(best, yMinus, y0, yPlus);
}
