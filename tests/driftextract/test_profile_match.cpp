// The comparison of two intensity profiles: the shift found, its refinement
// to a fraction of a sample, its significance and the cases that give none.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "driftextract/profile_match.h"
#include "driftextract/profile_trend.h"

namespace {

constexpr int kN = 3600;

// Texture without repetition along the circle: linear between hashed whole
// samples; each seed another texture.
double Texture(double x, unsigned seed = 0) {
  auto h = [seed](long k) {
    k = ((k % kN) + kN) % kN;
    unsigned v = (unsigned(k) + seed * 7919u) * 2654435761u;
    v ^= v >> 13;
    v *= 2246822519u;
    return double(v % 8001) - 4000;
  };
  const double f = std::floor(x);
  return h(long(f)) * (1 - (x - f)) + h(long(f) + 1) * (x - f);
}

// A profile of a structured circle of latitude moved by shift samples (may be fractional).
std::vector<int32_t> Profile(double shift, double gain = 1.0) {
  std::vector<int32_t> p(kN + 1);
  for (int i = 0; i <= kN; ++i) {
    const double x = (i - shift) * 2 * M_PI / kN;
    p[size_t(i)] =
        int32_t(std::lround(30000 + gain * (1500 * std::sin(3 * x) + 1000 * std::sin(7 * x) + 2 * Texture(i - shift))));
  }
  return p;
}

}  // namespace

TEST(ProfileMatch, FindsTheShiftBetweenTwoProfiles) {
  for (const double shift : {20.0, -137.0, 0.0, 12.3, -4.6}) {
    TProfileMatcher m;
    const auto p1 = Profile(0), p2 = Profile(shift);
    const TProfileMatchResult r = m.MatchProfiles(p1.data(), p2.data(), 300, kN, 3.0, 25, 300);
    ASSERT_TRUE(r.mAccepted) << shift;
    EXPECT_GT(r.mSignificance, 3.0) << shift;
    const double whole = std::nearbyint(shift);
    if (whole == shift) {
      EXPECT_NEAR(r.mShift, shift, 1e-3) << shift;
    } else {
      // The vertex moves from the best whole shift toward the true one.
      EXPECT_LT(std::fabs(r.mShift - shift), std::fabs(whole - shift)) << shift;
      EXPECT_NEAR(r.mShift, shift, 0.3) << shift;
    }
  }
}

TEST(ProfileMatch, SecondProfileIsScaledByTheMeanDeviationsWhateverTheSampleCounts) {
  // Twice the contrast, with every other sample of the second profile missing:
  // brought to the first one's spread, the true shift matches exactly.
  const auto p1 = Profile(0);
  auto p2 = Profile(40, 2.0);
  for (int i = 0; i <= kN; i += 2) p2[size_t(i)] = -1;
  TProfileMatcher m;
  const TProfileMatchResult r = m.MatchProfiles(p1.data(), p2.data(), 100, kN, 3.0, 25, 300);
  ASSERT_TRUE(r.mAccepted);
  EXPECT_NEAR(r.mShift, 40, 0.01);
  // Scaled by the sums instead, the model would keep twice the contrast and
  // miss by thousands. What is left is the trend taken over every other sample
  // of a texture that changes from sample to sample.
  EXPECT_NEAR(m.Scores()[size_t(40 + 100)], 0.0, 400.0);
}

TEST(ProfileMatch, ComparisonsWithoutADecidingShiftGiveNoDrift) {
  const auto p1 = Profile(0), p2 = Profile(5);
  const std::vector<int32_t> missing(kN + 1, -1), flat(kN + 1, 30000);
  struct Case {
    const char* what;
    const std::vector<int32_t>& a;
    const std::vector<int32_t>& b;
    int S, minContrast, minPairs;
  };
  for (const Case c :
       {Case{"no present value", missing, p2, 50, 25, 0}, Case{"no contrast", flat, flat, 50, 25, 0},
        Case{"one shift only: significance 0", p1, p2, 0, 25, 0}, Case{"too few pairs", p1, p2, 50, 25, kN + 2}}) {
    TProfileMatcher m;
    const TProfileMatchResult r = m.MatchProfiles(c.a.data(), c.b.data(), c.S, kN, 1.0, c.minContrast, c.minPairs);
    EXPECT_FALSE(r.mAccepted) << c.what;
    EXPECT_EQ(r.mSignificance, 0.0) << c.what;
  }
}

TEST(ProfileMatch, ContrastIsJudgedForEachShiftOnItsOwnPairs) {
  // The first profile has structure only in its first 400 samples and is flat
  // elsewhere; the second holds only that structure, 200 samples further on.
  // Shift 750 pairs the second profile with flat samples of the first only,
  // farther from its structure than the trend reaches: they have no contrast
  // of their own, whatever shift passed before.
  std::vector<int32_t> p1(kN + 1, 30000), p2(kN + 1, -1);
  for (int i = 0; i < 400; ++i) p1[size_t(i)] = 30000 + ((i / 10) % 2) * 20000 + i * 10;
  for (int i = 0; i < 400; ++i) p2[size_t(i + 200)] = p1[size_t(i)];
  TProfileMatcher m;
  m.MatchProfiles(p1.data(), p2.data(), 800, kN, 1.0, 1, 50);
  const auto& scores = m.Scores();
  EXPECT_NE(scores[size_t(0 + 800)], TProfileMatcher::kRejectedScore);
  EXPECT_NE(scores[size_t(200 + 800)], TProfileMatcher::kRejectedScore);
  EXPECT_EQ(scores[size_t(750 + 800)], TProfileMatcher::kRejectedScore);
}

TEST(ProfileMatch, RefinementTakesTheVertexOnlyWithinOneSample) {
  struct Case {
    double yMinus, y0, yPlus, expected;
  };
  // y = -(x - v)^2 through x = -1, 0, 1.
  auto parabola = [](double v) { return Case{-(1 + v) * (1 + v), -v * v, -(1 - v) * (1 - v), 10 + v}; };
  for (const Case c : {parabola(0.4), parabola(-0.25), parabola(0.0), Case{-9, -4, -1, 10}, Case{-1, -1, -1, 10}}) {
    EXPECT_NEAR(RefineShift(10, c.yMinus, c.y0, c.yPlus), c.expected, 1e-9);
  }
}

TEST(ProfileMatch, BestShiftAtTheEdgeOfTheSearchKeepsItsWholeValue) {
  TProfileMatcher m;
  const auto p1 = Profile(0), p2 = Profile(30.4);
  const TProfileMatchResult r = m.MatchProfiles(p1.data(), p2.data(), 30, kN, 1.0, 25, 300);
  ASSERT_TRUE(r.mAccepted);
  EXPECT_EQ(r.mShift, 30.0);
}

namespace {

// Clouds along a circle seen on a disc darker towards its limb: features of a
// few degrees (cells of 2 degrees, 20 samples) moved by `shift` samples, on
// the disc's fall-off mu^power around the central meridian `cm` (a sample
// index), present only within `half` samples of it. missingFrom..missingTo
// (indices) are left out as an excluded object would be.
std::vector<int32_t> DarkenedProfile(double shift, int cm, double power, int half = 600, int missingFrom = -1,
                                     int missingTo = -1) {
  std::vector<int32_t> p(kN + 1, -1);
  for (int i = 0; i <= kN; ++i) {
    const int d = ((i - cm) % kN + kN + kN / 2) % kN - kN / 2;
    if (std::abs(d) > half || (i >= missingFrom && i <= missingTo)) continue;
    const double mu = std::cos(d * M_PI / 1800.0) * 0.97;
    const double clouds = 1 + 0.15 * Texture((i - shift) / 20.0) / 4000.0;
    p[size_t(i)] = int32_t(std::lround(1000 + 30000 * std::pow(mu, power) * clouds));
  }
  return p;
}

}  // namespace

// A strip that holds two motions, clouds that stand still and clouds that
// move by `shift` samples: the scores have two minima. Of like depth, the
// comparison cannot tell which motion is the strip's and gives no drift
// (picking one, often the still one); where one motion's structure is twice
// as strong, its shift stands out and is taken.
TEST(ProfileMatch, TwoMotionsOfLikeDepthGiveNoDrift) {
  const struct {
    double still, moving;
    bool accepted;
  } cases[] = {{1.0, 1.0, false}, {0.95, 1.0, false}, {0.5, 1.0, true}, {1.0, 0.5, true}};
  for (const double shift : {25.0, -60.0}) {
    for (const auto& c : cases) {
      std::vector<int32_t> p1(kN + 1), p2(kN + 1);
      for (int i = 0; i <= kN; ++i) {
        p1[size_t(i)] = int32_t(std::lround(30000 + 3 * (c.still * Texture(i, 1) + c.moving * Texture(i, 2))));
        p2[size_t(i)] = int32_t(std::lround(30000 + 3 * (c.still * Texture(i, 1) + c.moving * Texture(i - shift, 2))));
      }
      TProfileMatcher m;
      const TProfileMatchResult r = m.MatchProfiles(p1.data(), p2.data(), 300, kN, 3.0, 25, 300);
      const std::string what = "still " + std::to_string(c.still) + ", moving " + std::to_string(c.moving) +
                               ", shift " + std::to_string(shift) + ": q " + std::to_string(r.mSignificance) +
                               ", the other minimum " + std::to_string(r.mRivalSignificance);
      EXPECT_EQ(r.mAccepted, c.accepted) << what;
      if (!c.accepted) EXPECT_EQ(r.mRejection, TProfileRejection::kLikeDepth) << what;
      if (c.accepted) EXPECT_NEAR(r.mShift, c.moving > c.still ? shift : 0.0, 0.5) << what;
    }
  }
}

// The fall-off of a darkened disc lies at the same longitudes in two profiles
// of the same meridians; rated on the raw intensities it rules every shift and
// pulls the best one towards 0. Only the features may decide.
TEST(ProfileMatch, TheDiscsFallOffDoesNotDecideTheShift) {
  struct Case {
    const char* what;
    int cm1, cm2;
    double power;
    int missingFrom, missingTo;
  };
  for (const Case c : {Case{"same meridians, Minnaert k 0.75", 1800, 1800, 0.5, -1, -1},
                       Case{"same meridians, Minnaert k 1.2", 1800, 1800, 1.4, -1, -1},
                       Case{"central meridians 25 degrees apart", 1800, 2050, 1.4, -1, -1},
                       Case{"central meridians 40 degrees apart", 1800, 1400, 1.0, -1, -1},
                       Case{"a gap in both profiles", 1800, 1800, 1.4, 1650, 1800},
                       Case{"across the meridian of 0 degrees", 100, 100, 1.0, -1, -1}}) {
    for (const double shift : {20.0, -35.0, 12.4}) {
      const auto p1 = DarkenedProfile(0, c.cm1, c.power, 600, c.missingFrom, c.missingTo);
      const auto p2 = DarkenedProfile(shift, c.cm2, c.power, 600, c.missingFrom, c.missingTo);
      TProfileMatcher m;
      const TProfileMatchResult r = m.MatchProfiles(p1.data(), p2.data(), 600, kN, 3.0, 25, 300);
      EXPECT_TRUE(r.mAccepted) << c.what << ", shift " << shift << ": q " << r.mSignificance;
      EXPECT_NEAR(r.mShift, shift, 0.5) << c.what << ", q " << r.mSignificance;
    }
  }
}

// Without features along the circle only the fall-off and the noise remain:
// after the trend is taken out nothing is left above the contrast limit.
TEST(ProfileMatch, AFallOffWithoutFeaturesGivesNoDrift) {
  std::vector<int32_t> p1(kN + 1, -1), p2(kN + 1, -1);
  for (int i = 1200; i <= 2400; ++i) {
    const double mu = std::cos((i - 1800) * M_PI / 1800.0) * 0.97;
    const double noise1 = 300 * std::sin(i * 12.9898), noise2 = 300 * std::sin(i * 78.233);
    p1[size_t(i)] = int32_t(std::lround(30000 * std::pow(mu, 1.4) + noise1));
    p2[size_t(i)] = int32_t(std::lround(30000 * std::pow(mu, 1.4) + noise2));
  }
  TProfileMatcher m;
  const TProfileMatchResult r = m.MatchProfiles(p1.data(), p2.data(), 600, kN, 3.0, 25, 300);
  EXPECT_FALSE(r.mAccepted) << "shift " << r.mShift << ", q " << r.mSignificance;
  EXPECT_EQ(r.mRejection, TProfileRejection::kContrast);
}

// The true shift lies among shifts that too few pairs leave unrated: the best
// of the rated ones sits at their edge, on the flank of the true peak, and
// would read a drift pulled towards 0 with a high significance.
TEST(ProfileMatch, ABestShiftBesideUnratedShiftsGivesNoDrift) {
  // An oval 3 degrees wide on faint texture, 20 samples further on in the second profile.
  const auto oval = [](double shift) {
    std::vector<int32_t> p(kN + 1, -1);
    for (int i = 900; i < 1400; ++i) {
      const double d = (i - 1200 - shift) / 15.0;
      p[size_t(i)] = int32_t(std::lround(30000 + 8000 * std::exp(-d * d) + 0.1 * Texture(i - shift)));
    }
    return p;
  };
  auto p1 = oval(0);
  const auto p2 = oval(20);
  for (int i = 900; i < 1000; ++i) p1[size_t(i)] = -1;
  TProfileMatcher m;
  // The first profile's 400 samples pair up with 400 - j of the second's at
  // shifts j above 0: 385 pairs rate the shifts up to 15 only.
  const TProfileMatchResult edge = m.MatchProfiles(p1.data(), p2.data(), 100, kN, 3.0, 0, 385);
  EXPECT_FALSE(edge.mAccepted) << "shift " << edge.mShift << ", q " << edge.mSignificance;
  EXPECT_EQ(m.Scores()[size_t(16 + 100)], TProfileMatcher::kRejectedScore);
  // With the true shift among the rated ones it is found.
  const TProfileMatchResult inside = m.MatchProfiles(p1.data(), p2.data(), 300, kN, 3.0, 0, 300);
  ASSERT_TRUE(inside.mAccepted) << inside.mSignificance;
  EXPECT_NEAR(inside.mShift, 20, 0.3);
}

// A flat disc whose clouds are broad: a swell of 40 degrees and faint clouds.
// Less the trend over 15 degrees either side the swell keeps about 70 % of
// its span, below the least contrast. Along the whole circle it keeps all of
// it less the wider trend; on an image seen 45 degrees either side of its
// central meridian, where most samples lie within 40 degrees of an end and
// the wider trend does not count, it keeps it less the running median
// wherever the median's window is whole. The drift is found (the swell makes
// the scores fall off smoothly around the true shift, so it stands out less
// than the default significance asks).
TEST(ProfileMatch, BroadFeaturesOfAFlatDiscCountWithTheirSpan) {
  struct Case {
    const char* what;
    int from, to;      // the samples present
    double amplitude;  // of the swell
    double cell;       // of the clouds, samples
  };
  for (const Case c :
       {Case{"the whole circle", 0, kN, 3000, 20}, Case{"45 degrees either side", 1350, 2250, 3300, 5}}) {
    const auto swell = [&c](double shift) {
      std::vector<int32_t> p(kN + 1, -1);
      for (int i = c.from; i <= c.to; ++i)
        p[size_t(i)] = int32_t(std::lround(30000 + c.amplitude * std::sin((i - shift) * 2 * M_PI / 400) +
                                           0.2 * Texture((i - shift) / c.cell)));
      return p;
    };
    const auto p1 = swell(0), p2 = swell(20);
    TProfileMatcher m;
    const TProfileMatchResult r = m.MatchProfiles(p1.data(), p2.data(), 300, kN, 1.0, 25, 300);
    ASSERT_TRUE(r.mAccepted) << c.what << ": q " << r.mSignificance << ", turned down " << int(r.mRejection);
    EXPECT_NEAR(r.mShift, 20, 0.3) << c.what;
  }
}

// A limb-corrected map of a circle without features: faint noise on a
// brightness that rises steeply towards both ends of the present samples, as
// dividing by a darkening law overdoes it near the limb. The rise spans far
// more than the least contrast, but only within the ends, where the wider
// trend does not count.
TEST(ProfileMatch, ARiseTowardsTheEndsIsNoContrast) {
  std::vector<int32_t> p1(kN + 1, -1), p2(kN + 1, -1);
  for (int i = 1000; i <= 2600; ++i) {
    const double mu = std::cos((i - 1800) * M_PI / 1800.0);
    const double noise1 = 300 * std::sin(i * 12.9898), noise2 = 300 * std::sin(i * 78.233);
    p1[size_t(i)] = int32_t(std::lround(20000 / std::sqrt(mu) + noise1));
    p2[size_t(i)] = int32_t(std::lround(20000 / std::sqrt(mu) + noise2));
  }
  TProfileMatcher m;
  const TProfileMatchResult r = m.MatchProfiles(p1.data(), p2.data(), 600, kN, 3.0, 25, 300);
  EXPECT_FALSE(r.mAccepted) << "shift " << r.mShift << ", q " << r.mSignificance;
  EXPECT_EQ(r.mRejection, TProfileRejection::kContrast);
}

// The running median against its definition, the median of the 2h + 1
// samples around each, h shrinking towards the ends and gaps: on a profile
// with gaps, across the meridian of 0 degrees and on a whole circle.
TEST(ProfileTrend, RunningMedianIsTheMedianOfTheSymmetricWindow) {
  constexpr int N = 720, H = 40;  // half a degree a sample, 20 degrees
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> gaps;  // missing samples, inclusive
  };
  for (const Case& c : {Case{"a whole circle", {}}, Case{"one stretch", {{300, 719}}},
                        Case{"gaps and a stretch across 0 degrees", {{100, 150}, {200, 200}, {400, 650}}},
                        Case{"short runs", {{10, 12}, {14, 14}, {16, 600}}}}) {
    std::vector<int32_t> p(N + 1);
    unsigned v = 12345;
    for (int i = 0; i <= N; ++i) {
      v = v * 1103515245u + 12345u;
      p[size_t(i)] = int32_t(20000 + 30 * i + (v >> 16) % 9000);
    }
    for (const auto& [from, to] : c.gaps)
      for (int i = from; i <= to; ++i) p[size_t(i)] = -1;
    p[N] = p[0];
    std::vector<double> value;
    std::vector<float> present;
    TakeOutRunningMedian(p.data(), N, value, present, 20.0);
    const auto at = [&](int k) { return p[size_t(((k % N) + N) % N)]; };
    for (int i = 0; i < N; ++i) {
      ASSERT_EQ(present[size_t(i)] != 0, p[size_t(i)] >= 0) << c.what << ", sample " << i;
      if (p[size_t(i)] < 0) continue;
      int h = 0;
      while (h < H && at(i - h - 1) >= 0 && at(i + h + 1) >= 0) ++h;
      std::vector<int32_t> window;
      for (int k = i - h; k <= i + h; ++k) window.push_back(at(k));
      std::nth_element(window.begin(), window.begin() + h, window.end());
      EXPECT_EQ(value[size_t(i)], p[size_t(i)] - window[size_t(h)]) << c.what << ", sample " << i;
    }
    EXPECT_EQ(value[N], value[0]) << c.what;
  }
  // A brightness that only rises leaves nothing.
  std::vector<int32_t> ramp(N + 1, -1);
  for (int i = 100; i <= 400; ++i) ramp[size_t(i)] = 10000 + 50 * i;
  std::vector<double> value;
  std::vector<float> present;
  TakeOutRunningMedian(ramp.data(), N, value, present);
  for (int i = 100; i <= 400; ++i) EXPECT_EQ(value[size_t(i)], 0.0) << i;
}

TEST(ProfileTrend, KeepAwayFromEndsDropsTheSamplesNearAGap) {
  // 3600 samples of 0.1 degree; 40 degrees are 400 samples.
  struct Case {
    const char* what;
    int gapFrom, gapTo;  // missing samples, inclusive; gapFrom > gapTo: none
    int sample;
    bool kept;
  };
  for (const Case c : {Case{"no gap", 1, 0, 1234, true}, Case{"400 after the gap", 1000, 1199, 1599, false},
                       Case{"401 after the gap", 1000, 1199, 1600, true}, Case{"401 before", 1000, 1199, 599, true},
                       Case{"400 before", 1000, 1199, 600, false}, Case{"across 0 degrees", 3500, 3599, 300, false},
                       Case{"the last entry is the first meridian", 3500, 3599, 3600, false},
                       Case{"far across 0 degrees", 3500, 3599, 500, true}}) {
    std::vector<int32_t> p(kN + 1, 30000);
    for (int i = c.gapFrom; i <= c.gapTo; ++i) p[size_t(i)] = -1;
    std::vector<float> present(kN + 1, 1.0f);
    KeepAwayFromEnds(p.data(), kN, 40.0, present);
    EXPECT_EQ(present[size_t(c.sample)] != 0, c.kept) << c.what;
  }
}
