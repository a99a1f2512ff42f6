/*
 * Tests drift-extraction settings one numbered step at a time and maps a step to its message.
 * DriftExtractionStepFails holds the conditions, and FirstRunRefusal runs a chosen part of them
 * through it. The step numbers tie the switch to the message table, so both must change together.
 */
#include "driftextract/drift_extraction_checks.h"

#include <algorithm>
#include <cmath>

#include "astro/planet_constants.h"
#include "settings/config_drift_extraction.h"

namespace {

// The negated form makes a value that is not a number count as outside, where two plain
// comparisons would let it through.
bool Outside(double v, double lo, double hi) { return !(v >= lo && v <= hi); }

}  // namespace

double RunningIntervalOverlapLimit(const TClassConfigDriftExtraction& s, double diffJD) {
  const int body = s.GetPlanet();
  const double d = std::max(std::fabs(MinDriftInDegPerDay(body)), std::fabs(MaxDriftInDegPerDay(body)));
  // With a half width of 45°, a drift limit of 10 degrees per day and 2 days between the inputs,
  // the limit is 90 - 40 = 50°.
  return 2 * s.mData3.mLongIntervalPMDeg - 2 * d * diffJD;
}

bool DriftExtractionStepFails(int step, const TClassConfigDriftExtraction& s, double diffJD) {
  const TDriftExtractionSettings& d = s.mData;
  const double m = d.mMinMappingLongitudesDeg;
  switch (step) {
    case 1: return d.mMinContrast < 0 || d.mMinContrast > 255;
    case 2: return Outside(d.mMinSignifikanz, 1, 100);
    case 3: return Outside(m, 0, 360);
    case 4: return !(std::fabs(d.mLatFromDeg) <= 90);
    case 5: return !(std::fabs(d.mLatToDeg) <= 90);
    // A plain comparison lets a value that is not a number pass, which is why steps 4 and 5 come
    // first.
    case 6: return d.mLatFromDeg > d.mLatToDeg;
    // A step of 0 would never reach the last latitude.
    case 7: return !(d.mLatStepDeg > 0 && d.mLatStepDeg <= 180);
    case 8: return Outside(d.mDeltaLongDeg, 0.01, 1);
    // Half the minimum overlap must fit on either side of the central meridian: an overlap of 60°
    // asks for at least 30° here.
    case 9: return Outside(d.mImage1DeltaLongToCM, m / 2, 90);
    case 10: return Outside(d.mImage2DeltaLongToCM, m / 2, 90);
    // Only finiteness is asked of the window's ends, not their order, because the window may wrap
    // through 0.
    case 11: return !std::isfinite(s.mData2.mLongFromDeg);
    case 12: return !std::isfinite(s.mData2.mLongToDeg);
    case 13: return Outside(s.mData3.mLongIntervalPMDeg, 1, 180);
    case 14: return Outside(s.mData3.mLongIncrementDeg, 1, 360);
    case 15: return s.mData3.mComputeRunningLongIntervals && m >= RunningIntervalOverlapLimit(s, diffJD);
    default: return false;
  }
}

// Steps 9 and 10 share a message, and a step outside the table gives 0, the same value as no
// message.
TStringID DriftExtractionStepMessage(int step) {
  static constexpr TStringID kMessages[kDriftExtractionCheckSteps] = {
      _DlgDriftExtraction28, _DlgDriftExtraction29, _DlgDriftExtraction30, _DlgDriftExtraction31,
      _DlgDriftExtraction32, _DlgDriftExtraction33, _DlgDriftExtraction34, _DlgDriftExtraction55,
      _DlgDriftExtraction35, _DlgDriftExtraction35, _DlgDriftExtraction57, _DlgDriftExtraction58,
      _DlgDriftExtraction75, _DlgDriftExtraction76, _DlgDriftExtraction92};
  return step >= 1 && step <= kDriftExtractionCheckSteps ? kMessages[step - 1] : TStringID(0);
}

TStringID FirstRunRefusal(const TClassConfigDriftExtraction& s) {
  // Step 15 is not in the list, so the time difference of 0 passed below has no effect on the
  // result.
  for (int step : {4, 5, 6, 7, 8, 11, 12, 13, 14})
    if (DriftExtractionStepFails(step, s, 0)) return DriftExtractionStepMessage(step);
  return TStringID(0);
}
