#pragma once
// One longitude-shift computation without a window: the records of the
// chosen selection files within the date limits are grouped into classes
// (observer code x image orientation x record kind) and, for every class,
// the trial shift is found that makes its records agree best with those of
// the standard class (and, with cumulation, of the classes already shifted)
// inside sliding time windows, after the longitudes were reduced by the
// estimated drift. One data set covers the whole span and one each
// conjunction period; the file with its report replaces the earlier one only
// after success.

#include "averages/averages_result.h"
#include "base/progress.h"
#include "records/position_modification.h"

#include <QString>

#include <cstdint>
#include <functional>

class TClassConfig;
class TClassErrorDataFile;

// The identity of a class: code (upper-cased observer code, or the text for
// all measurements, at most 16 characters), image orientation and the file
// kind of its records (3 measurements, 6 timings).
struct TClassKey {
  QString mCode;
  uint8_t mOrientation = 5;  // _NAV
  uint8_t mKind = 3;
};
// Equal orientation and kind, codes equal ignoring case.
bool ClassKeysEqual(const TClassKey& a, const TClassKey& b);

// The number of trial shifts from -maxShift in steps of step (+maxShift
// itself is not tried).
int NumberOfTrialShifts(double maxShift, double step);
// The offset of the first window centre of the phases -1 and +1 of
// three-phase means: twice the distance rounded, divided by three.
int ThreePhaseOffsetInDays(double distanceInDays);
// The mean of the shifts found in one, two or three phases, from the sum of
// 100 + shift over the phases that found one; -100 when none did.
double DecodeAccumulatedShift(float accumulated);

class TClassErrorComputation {
 public:
  // Runs with the longitude-shift settings of config's current body.
  explicit TClassErrorComputation(const TClassConfig& config);

  TAveragesResult doIt(bool overwriteOutputFiles, TProgress& progress);

  // The trial-sum updates of the latest run (each record of a window times
  // the number of trials, once for the sums and once for the squares).
  int64_t GetNumberOfTrialUpdates() const { return mTrialUpdates; }

  // Tests: called when the data file is complete, just before it replaces
  // the earlier one; false fails the run there.
  void SetBeforeReplaceHook(std::function<bool()> hook) { mBeforeReplace = std::move(hook); }

 private:
  // Saves the complete file over the earlier one.
  TAveragesResult Save(const TClassErrorDataFile& file, TProgress& progress, TAveragesResult result) const;

  const TClassConfig& mConfig;
  TClassObjectPositionModification mSelModData;
  std::function<bool()> mBeforeReplace;
  int64_t mTrialUpdates = 0;
};
