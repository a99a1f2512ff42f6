#pragma once
// One positional-averages run without a window: the records of the chosen
// selection files within the date limits are put in date order, cut into
// time windows (around centres a fixed distance apart, all together, or per
// apparition), and every window with enough records gives one weighted
// average, formed in the modified longitude system so that drifting features
// and longitudes near 0/360 average correctly. The averages file, its log and
// on request a file of single drifts through every three consecutive averages
// are written under temporary names and replace the earlier ones only after
// success: a stop or a failure leaves the earlier files as they were.

#include "averages/averages_result.h"
#include "averages/selection_input.h"
#include "base/progress.h"
#include "records/average_record.h"
#include "records/position_modification.h"

#include <functional>
#include <vector>

class TClassConfig;
class TClassClipboardDriftData;
class TClassConfigPositionalAverages;

using TPositionalAverages = std::vector<TClassObjectPositionPositionalAverages>;

class TClassPositionalAverages {
 public:
  // Runs with the positional-averages settings of config's current body.
  explicit TClassPositionalAverages(const TClassConfig& config);

  // kDone with mNumberOfRecords 0 and the text _DlgPositionalAverages112
  // when no window held enough records: the empty file and its log are
  // written all the same.
  TAveragesResult doIt(bool overwriteOutputFiles, TProgress& progress);

  // Tests: called when every output is written under its temporary name,
  // just before they replace the earlier ones; false fails the run there.
  void SetBeforeReplaceHook(std::function<bool()> hook) { mBeforeReplace = std::move(hook); }

 private:
  const TClassConfig& mConfig;
  TClassObjectPositionModification mSelModData;
  std::function<bool()> mBeforeReplace;
};

// The averages of records sorted by date under settings s (its modification
// data included). False with text set when the modified system's drift does
// not fit (_DlgPositionalAverages111); false with text unset when stopped.
bool ComputePositionalAverages(TPlanet planet, const TClassConfigPositionalAverages& s, const TAveragesInput& records,
                               TProgress& progress, TPositionalAverages& averages, TStringID& text);

// The straight-line fit through three consecutive averages a, b, c, referred
// to b; false (drift untouched) when c is not later than a.
bool FitSingleDrift(const TClassObjectPositionPositionalAverages& a, const TClassObjectPositionPositionalAverages& b,
                    const TClassObjectPositionPositionalAverages& c, int system, TClassClipboardDriftData& drift);
