#pragma once
// The comparison of two intensity profiles along one circle of latitude: the
// longitude shift (in samples, refined to a fraction) that maps the first
// profile best onto the second, and how far that shift stands out from all
// others (its significance in standard deviations of the scores).
//
// A profile holds N + 1 samples, entry i at longitude i x step, so that the
// first and the last describe the same meridian; a sample counts as present
// when it lies in 0..65535 (missing samples hold -1).

#include <cstdint>
#include <vector>

// The largest profile index and shift the fixed work arrays allow.
constexpr int kMaxProfileIndex = 36000;
constexpr int kMaxProfileShift = 18000;

// The limit that turned a comparison down, in the order they are tested
// (kLikeDepth: significant, but another minimum of like depth beside it).
enum class TProfileRejection { kNone, kCoverage, kContrast, kSignificance, kLikeDepth };

struct TProfileMatchResult {
  bool mAccepted = false;
  TProfileRejection mRejection = TProfileRejection::kCoverage;
  double mShift = 0;         // samples; positive: the first profile's pattern lies further on in the second
  double mSignificance = 0;  // q
  // The significance of the best shift apart from it (RivalSignificance); 0
  // when there is none.
  double mRivalSignificance = 0;
};

// Work arrays of one thread, sized once and reused for every comparison.
class TProfileMatcher {
 public:
  // Tries every shift -S..S (S <= N / 2, N <= kMaxProfileIndex) on the two
  // profiles less their large-scale trends (profile_trend.h). A shift is
  // rated only when at least minPairs samples pair up and both profiles span
  // more than minContrast 8-bit grey levels over these pairs, either less
  // their trends, or less their wider trends over the pairs away from their
  // ends (kWideTrendHalfWidthDeg), or less their running medians
  // (kMedianHalfWidthDeg); its score is the negative mean absolute difference
  // after the second profile has been brought to the first one's mean and
  // mean deviation. A shift pairing fewer than kLeastOverlapShare of the
  // samples of the best-paired one is not rated when it scores better than
  // the better-paired shifts on average. Accepted when the best score stands out by more than
  // minSignificance, both its neighbours within -S..S were rated, and no
  // other minimum is of like depth (kLikeDepth).
  TProfileMatchResult MatchProfiles(const int32_t* p1, const int32_t* p2, int S, int N, double minSignificance,
                                    int minContrast, int minPairs);

  // The scores of the last comparison, index j + S; kRejectedScore for a shift not rated.
  const std::vector<double>& Scores() const { return mScores; }
  static constexpr double kRejectedScore = 1e30;

 private:
  void Normalise(const int32_t* p1, const int32_t* p2, int N);
  // False when too few samples paired up at shift j (else the shift is rated
  // or failed on contrast).
  bool RateShift(int j, int S, int N, double minContrast, int minPairs);
  double Refine(int best, int S) const;

  // First profile and its presence (0/1) as contiguous floats; the model of
  // the second profile laid out over N + 1 + 2S entries so that the partner of
  // sample i at shift j is entry i + j + S, without wrapping in the loop.
  std::vector<float> mA, mWA, mU, mWU;
  // The same for the second contrast test: the profiles less their wider
  // trends, present only away from their ends.
  std::vector<float> mCA, mCWA, mCU, mCWU;
  // And for the third: the profiles less their running medians.
  std::vector<float> mMA, mMWA, mMU, mMWU;
  // The two profiles less their trends.
  std::vector<double> mV1, mV2;
  std::vector<double> mScores;
  // The samples paired at each shift, index j + S.
  std::vector<double> mCounts;
};

// A shift pairing fewer than this share of the samples of the best-paired
// shift compares little more than the profiles' ends. Measured on maps of
// low-texture nights, eight whole-window images each, whose rim rule leaves
// about 130 degrees of a circle: such shifts matched the smooth ends nearly
// as well as an oval's own shift matched the oval, and held its latitudes
// under the least significance (2.8 for the default 3.0). Their
// poor scores stay: in the plain band of planarised maps they keep the still
// seams' broad minimum under it.
constexpr double kLeastOverlapShare = 0.5;

// A best shift gives no drift when another minimum of the scores, apart from
// it, stands out by this share of its significance or more. Measured on
// rendered pairs and maps of drifting bands beside still belts: of 3,900
// accepted comparisons the other minimum reached at most 0.73 of the best.
constexpr double kLikeDepth = 0.8;

// How far apart two minima of the scores must lie: the scores between them
// fall this many standard deviations (of all scores) below the lesser one.
constexpr double kRivalValleySd = 1.0;

// The significance, (score - mean) / sd, of the best score apart from the
// one at index best: among the scores that a valley of kRivalValleySd
// standard deviations parts from it (rejected scores skipped).
double RivalSignificance(const std::vector<double>& scores, int best, double mean, double sd, double rejected);

// The refinement of a best shift: the vertex of the parabola through the
// scores at best - 1, best, best + 1 (offsets -1, 0, +1), when it lies less
// than one sample away; best itself otherwise or when the fit fails.
double RefineShift(int best, double yMinus, double y0, double yPlus);
