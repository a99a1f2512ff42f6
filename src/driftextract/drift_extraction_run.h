#pragma once
// One run of the automatic longitude-drift extraction: two inputs of one body
// (measured images or maps) taken at different times are sampled along every
// circle of latitude of the settings; the shift that best matches the two
// intensity profiles becomes a drift in the current and the global longitude
// system and a wind speed, written as drift-data records into a ".DDF" file
// and as lines into the protocol, optionally per running longitude interval.
//
// Headless: the caller (a window's worker thread or a macro) supplies the
// progress and stop object and receives the protocol lines, in latitude order,
// through a callback on the thread that runs Execute or on a loop worker; it
// may pause the run, which then waits at its next checkpoint. The output is
// built under a temporary name and renamed over the named file at the end, so
// a failure leaves an earlier file as it was; a stop keeps the latitudes
// finished before it.

#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "base/progress.h"
#include "base/string_id.h"
#include "records/drift_data_record.h"

class TClassConfig;
class TClassConfigDriftExtraction;
class TClassMeasurementImage;
class TClassOriginalDriftDataFile;
class TProfileMatcher;

class TClassDriftExtractionRun {
 public:
  using TLineSink = std::function<void(const QString& line)>;

  // Copies the configuration; the run uses the drift-extraction settings and
  // the drift unit of its current body. Nothing happens before Execute.
  TClassDriftExtractionRun(const TClassConfig& config, TProgress& progress, TLineSink addProtocolLine, bool macroMode,
                           bool addToExistingOutputFile);
  ~TClassDriftExtractionRun();
  TClassDriftExtractionRun(const TClassDriftExtractionRun&) = delete;
  TClassDriftExtractionRun& operator=(const TClassDriftExtractionRun&) = delete;

  // The whole run; false with ErrorText on a failure. A stop is no failure.
  bool Execute();
  bool Error() const { return mError; }
  const QString& ErrorText() const { return mErrorText; }
  bool Cancelled() const { return mCancelled; }
  // The absolute name of the output drift-data file.
  const QString& OutputFileName() const { return mOutputFileName; }

  // From any thread: the run stands still at its next checkpoint (before an
  // input, a latitude or an interval) until Resume or a stop request.
  void Pause();
  void Resume();
  bool IsPaused() const { return mPaused.load(); }
  // Paused, and every thread of the run waits at a checkpoint: neither the
  // progress nor the protocol moves until Resume. Work in hand when the
  // pause came (a latitude under way) is finished first.
  bool IsHeld() const { return mPaused.load() && mWorking.load() == 0; }

  // Round(|to - from| / |step| + 1) + 2: one step per input and per latitude.
  static int ProgressMaximum(const TClassConfigDriftExtraction& settings);
  // The largest shift tried, in samples: four times the largest displacement
  // the body's drift limits allow in dt0 days, at most half a turn.
  static int ShiftRange(int body, double dt0, double deltaLongDeg);
  // The running intervals' centres 0, inc, ... below 360.
  static int IntervalCount(double incrementDeg);

 private:
  struct TLatitudeResult;
  // The two inputs' samples along a latitude's strip [0] and along the
  // strips a little to either side of it [1], [2].
  // The latitude's strip and the strips to either side, sampled only once
  // the latitude's own comparison first gives a drift.
  struct TStrips {
    std::vector<int32_t> raw[3][2];
    bool sides = false;
  };
  struct TGeometry;

  bool Run();
  bool CheckSettings();
  bool OpenInputs();
  bool OpenInput(std::unique_ptr<TClassMeasurementImage>& image, const QString& stored, double deltaLongToCM);
  bool CompareSystems();
  TDriftDataType OutputType() const;
  bool PrepareOutput();
  bool CheckContinuedFile(TClassOriginalDriftDataFile& file) const;
  void EmitHeading();
  bool RunLatitudes();
  void ComputeLatitude(int index, TLatitudeResult& result);
  void SampleProfiles(double latC, std::vector<int32_t>& raw1, std::vector<int32_t>& raw2) const;
  void ComputeInterval(int k, TStrips& strips, double latC, double latG, TProfileMatcher& matcher,
                       TLatitudeResult& result) const;
  void FinishLatitude(TLatitudeResult& result) const;
  bool Flush(TLatitudeResult& result);
  bool CommitOutput();
  void DiscardOutput();
  void WriteProtocolFile();
  // The protocol's last lines: how many latitudes each limit turned down,
  // after how many gave a drift; none when every latitude gave one.
  QStringList TurnedDownLines() const;
  // One line for each input that gave samples as clipped (their share of
  // the samples it had along the latitudes' strips), then why, indented:
  // a limb correction after Lambert's law for inputs corrected so, an
  // overexposed picture for the others.
  QStringList ClippedLines() const;
  void EmitPreviousProtocol();
  void AddLine(const QString& line);
  // A checkpoint: waits while paused; true when a stop has been requested.
  bool StopRequested();
  void WaitWhilePaused();
  void Fail(const QString& text);
  // A failure whose message names the output file.
  void FailOnOutput(TStringID message);

  QString FormatDrift(double driftDegPerDay) const;
  QString FormatDriftError(double errDegPerDay) const;

  std::unique_ptr<TClassConfig> mConfig;
  TClassConfigDriftExtraction* mSettings = nullptr;
  int mBody = 0;
  TProgress& mProgress;
  TLineSink mAddProtocolLine;
  bool mMacroMode;
  bool mAddToExistingOutputFile;
  bool mOutputFileExists = false;

  QString mOutputFileName;
  QString mWorkFileName;  // the temporary file the records go to
  std::unique_ptr<TClassMeasurementImage> mImage1, mImage2;
  std::unique_ptr<TClassOriginalDriftDataFile> mFile;
  std::unique_ptr<TGeometry> mGeometry;

  QString mErrorText;
  bool mError = false;
  bool mCancelled = false;
  std::atomic<bool> mAbort{false};  // a failure while writing ends the other latitudes
  QString mLastComposedLine;
  int mLatitudesPassed = 0;
  // By the stage that turned each down (TLatitudeResult::stage).
  std::array<int, 7> mLatitudesTurnedDown{};
  std::array<int64_t, 2> mSamplesRead{}, mSamplesClipped{};  // of each input, along the latitudes' strips

  std::atomic<bool> mPaused{false};
  // The run's threads at work, not waiting in a pause: the thread of
  // Execute from construction on (it hands its count to the latitudes'
  // pieces while they run), and each piece on whichever thread runs it.
  std::atomic<int> mWorking{1};
  std::mutex mPauseMutex;
  std::condition_variable mPauseChanged;
};
