#pragma once
// One selection run without a window: the measurement and timing files of the
// current body's selection settings are read, the records that pass the
// limits, orientation switches and filters are corrected (file shifts, phase
// corrections, zero errors), optionally turned into centres of paired
// records, sorted, and written as one selection file with its image
// references and its log. The outputs are written under temporary names in
// the output folder and replace the earlier ones only after success: a stop
// or a failure leaves the earlier selection file, references and log as they
// were.

#include "base/progress.h"
#include "base/safe_file.h"
#include "base/string_id.h"
#include "records/position_modification.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class TClassConfig;

struct TSelectionResult {
  enum TStatus : uint8_t {
    kDone,
    kStopped,
    // The selection file exists: the caller asks whether to replace it and
    // runs again with overwriting allowed.
    kOverwriteQuestion,
    kFailed,
  };
  TStatus mStatus = kFailed;
  TStringID mText = _DlgSelection96;  // the message of a failure
  QString mFileName;                  // the selection file (absolute)
  // Input files that were passed over: missing, unreadable, of another kind
  // or of another body.
  QStringList mSkippedFiles;
  // Input files that were read although damaged (a stored count that
  // disagrees with the records held, a cut record, records without a valid
  // date): a message each, naming the file; their sound records were used.
  QStringList mDamagedFiles;
  int mNumberOfRecords = 0;
  // Earlier outputs that a failed replacement could not put back: where each waits.
  std::vector<TEarlierFileAside> mEarlierAside;
};

// The run's report on its input files, a line each: those passed over, then
// the damaged ones; empty when every file was read whole.
QStringList InputFilesReport(const TSelectionResult& result, const std::function<QString(TStringID)>& text);

class TClassSelection {
 public:
  // Runs with the selection settings of config's current body.
  explicit TClassSelection(const TClassConfig& config);

  TSelectionResult doIt(bool overwriteOutputFiles, TProgress& progress);

  // The modification data of the latest run (as the list window shows the result).
  const TClassObjectPositionModification& GetSelModData() const { return mSelModData; }

  // Tests: called when every output is written under its temporary name,
  // just before they replace the earlier ones; false fails the run there.
  void SetBeforeReplaceHook(std::function<bool()> hook) { mBeforeReplace = std::move(hook); }

 private:
  const TClassConfig& mConfig;
  TClassObjectPositionModification mSelModData;
  std::function<bool()> mBeforeReplace;
};
