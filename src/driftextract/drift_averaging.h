#pragma once
// The averaging of extracted drifts: the drift-data files (".ddf") of one
// body, each corrected by its own drift correction dD, are averaged over
// latitude windows of plus and minus the settings' half width around every
// tenth of a degree; runs of windows with the same members give one record.
// The result is a drift-averages file (".daf") with its protocol (".dad").
//
// Headless: the caller (the averaging window's worker or a macro) supplies a
// copy of the configuration and the progress and stop object; a stop request
// is tested before every record and ends the run without output. Both files
// are written under temporary names and put in place only when complete, so
// a failed or stopped run leaves an earlier output as it was.

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "base/progress.h"
#include "records/drift_data_files.h"
#include "records/drift_data_record.h"

class TClassConfig;
class TClassConfigDriftExtractionAverages;
class TClassDriftExtractionAveragesFilesListElement;
struct TDriftAveragingLogSettings;

// The bins: one per tenth of a degree from -90 to +90.
constexpr int kDriftAveragingBinMin = -900;
constexpr int kDriftAveragingBinMax = 900;

// The bins whose window [i/10 - halfWidth, i/10 + halfWidth] holds the
// latitude (both ends included), as a range of bin indices; first > last when
// none does. Computed directly, then each end confirmed with the same
// comparison a test of every bin would make.
void DriftAveragingBins(double latitude, double halfWidth, int& first, int& last);

// The averaged record type of an extracted one; the type itself when it is
// already an averaged one (the drift extraction never writes those).
TDriftDataType AveragedDriftDataType(TDriftDataType source);

// What a message about a drift correction no run may use names: the source
// file (native separators), the value and the two bounds in degrees per day.
QStringList UnusableCorrectionValues(const QString& sourceFileName, double deltaDriftInDegPerDay);

// The message (format: the settings file, then UnusableCorrectionValues) for a
// settings file refused on loading for the drift correction it stores; the
// stored source is resolved against the data folder.
QString RefusedCorrectionMessage(const QString& format, const QString& settingsFileName, const QString& dataPath,
                                 const QString& storedSource, double deltaDriftInDegPerDay);

class TClassDriftAveraging {
 public:
  // Copies the configuration; the run uses the averaging settings of its
  // current body and resolves names against its data folder.
  TClassDriftAveraging(const TClassConfig& config, TProgress& progress);
  ~TClassDriftAveraging();
  TClassDriftAveraging(const TClassDriftAveraging&) = delete;
  TClassDriftAveraging& operator=(const TClassDriftAveraging&) = delete;

  // The run. True when the output and its protocol are in place. False with
  // ErrorText for a drift correction no run may use, files that do not match,
  // an output that cannot be written or an exception; false without text when no source file is valid or the
  // run was stopped.
  bool ComputeDriftAverages();
  const QString& ErrorText() const { return mErrorText; }
  bool Cancelled() const { return mCancelled; }
  // Absolute names of the source files skipped as missing, unreadable or not
  // drift-data files of the body, in list order, and the messages naming them.
  const QStringList& SkippedFiles() const { return mSkippedFiles; }
  QStringList SkippedFileMessages() const;
  // The files read although cut short, each named with what is missing.
  const QStringList& CutFileMessages() const { return mCutFileMessages; }
  const QString& OutputFileName() const { return mOutputFileName; }
  int NumberOfWrittenRecords() const { return mWrittenRecords; }

  // Sets the element's dD to its file's optimum against the body's reference
  // drift profile (Jupiter and Saturn); an invalid file leaves dD unchanged.
  static void ComputeOptimumDeltaDrift(const TClassConfig& config,
                                       TClassDriftExtractionAveragesFilesListElement* element);

 private:
  struct TReference;

  bool Run();
  bool CheckSources(TReference& ref);
  bool Accumulate(const TReference& ref);
  // Reads one checked source's records into the bins; a skipped source is null.
  bool AddFile(TClassOriginalDriftDataFile* file, double deltaDrift);
  void AddRecord(const TClassDriftDataRecord& record);
  // The mean record of a bin with members.
  std::unique_ptr<TClassDriftDataRecord> MeanOfBin(size_t bin, const TReference& ref);
  bool WriteOutput(const TReference& ref);
  // What the protocol beside the output prints of this run.
  TDriftAveragingLogSettings ProtocolSettings() const;
  QString SourceName(int index) const;
  void FailOnOutput(int messageId, const QString& fileName);

  std::unique_ptr<TClassConfig> mConfig;
  TClassConfigDriftExtractionAverages* mSettings = nullptr;
  int mBody = 0;
  TProgress& mProgress;
  double mHalfWidth = 0.4;

  // The bins: sums of the latitudes and the six values of global and
  // min/max records; accumulating records for drifts in longitude ranges.
  struct TBinSum {
    double latitudes[2] = {0, 0};
    double values[6] = {0, 0, 0, 0, 0, 0};
  };
  std::vector<TBinSum> mSums;
  std::vector<std::unique_ptr<TClassDriftDataRecord>> mBins;
  std::vector<int> mCounts;
  bool mRanges = false;
  TDriftDataType mOutType = _GlobalDriftAverages;
  QString mOutputFileName;
  // The data folder and the sources' full names, found once per run: finding
  // the data folder asks the system several times.
  QString mDataPath;
  QStringList mSourceNames;
  // The sources as checked, kept open for the accumulation so that each is
  // opened once per run; null for a skipped source.
  std::vector<std::unique_ptr<TClassOriginalDriftDataFile>> mSources;
  QStringList mSkippedFiles;
  QStringList mCutFileMessages;
  QString mErrorText;
  bool mCancelled = false;
  int mWrittenRecords = 0;
};
