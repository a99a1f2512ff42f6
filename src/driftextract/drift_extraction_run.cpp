/*
 * Measures how far the brightness pattern at each latitude moved between two inputs, and turns the
 * shift into a drift and a wind speed. Execute wraps Run, which checks the settings, opens the
 * inputs, fixes the shared TGeometry and prepares a working file before the latitudes start; each
 * step relies on the ones before. Latitudes are computed in parallel, each into its own
 * TLatitudeResult, and Flush writes them in order under one lock. CommitOutput then puts the
 * working file in place of the output, and the log is written last.
 */
#include "driftextract/drift_extraction_run.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <cmath>

#include "astro/disc_coordinates.h"
#include "astro/drift_conversions.h"
#include "astro/ephemeris_parameter.h"
#include "astro/planet_constants.h"
#include "base/paths.h"
#include "base/safe_file.h"
#include "base/system_helpers.h"
#include "base/text_file_codec.h"
#include "base/text_format.h"
#include "driftextract/drift_extraction_checks.h"
#include "driftextract/drift_log_context.h"
#include "driftextract/profile_match.h"
#include "maps/measurement_image.h"
#include "numerics/angles.h"
#include "numerics/parallel_for.h"
#include "records/drift_data_files.h"
#include "records/drift_extraction_protocol.h"
#include "settings/config.h"
#include "settings/config_drift_extraction.h"

namespace {

// An interval may wrap through 0: [a, b] with b <= a means a..360 and 0..b.
bool InWindow(double x, double a, double b) { return b > a ? (a <= x && x <= b) : (x >= a || x <= b); }

QString RightAligned(const QString& text, int width) { return text.rightJustified(width, QLatin1Char(' ')); }

// An underline for a protocol line, as long as the line without its trailing blanks.
QString Dashes(const QString& line) {
  qsizetype n = line.size();
  while (n > 0 && line[n - 1] == QLatin1Char(' ')) --n;
  return QString(n, QLatin1Char('-'));
}

// Nine columns wide, like a value in ComputeInterval and a centre in EmitHeading, so that the
// columns stay aligned where an interval has no drift.
const QString kNoValue = QStringLiteral("        -");

// How far either side of a latitude its strip is read again: half a degree,
// about what a map's pixel and an image's blur on a disc of radius 120 mix
// into one strip (a quarter of a degree left blends at such edges).
constexpr double kSideStripDeg = 0.5;

// The stages of a latitude's comparison, each the one that turned it down;
// a latitude is counted under the furthest its intervals reached. Clipping
// is a lack of coverage that the clipped samples left out caused.
enum TStage : int {
  // Zero, the stage a latitude starts from. The values must rise with progress, because
  // ComputeInterval keeps the largest one.
  kByCoverage,
  kByClipping,
  kByContrast,
  kBySignificance,
  kByLikeDepth,
  // Also the stage noted for a match that passes, until the side strips refuse it. That does no
  // harm, since Flush looks at the stage only when no interval gave a drift.
  kByDriftLimits,
  kBySideStrips,
  // The number of stages. It sizes the tables in TurnedDownLines, so a new stage goes before it
  // and needs an entry there.
  kStages
};

}  // namespace

// What the latitudes share, fixed before the loop.
struct TClassDriftExtractionRun::TGeometry {
  // dt0 is jd2 - jd1 in days and is negative when the second input is the earlier one; k is the
  // reciprocal of the body's axis ratio.
  double jd1 = 0, jd2 = 0, dt0 = 0, k = 1;
  int sys1 = 1, gsys = 1;
  // N longitude steps make a full turn, S is the largest shift tried and minPairs the least
  // overlap, all counted in steps of the longitude grid.
  int N = 3600, S = 0, minPairs = 0;
  int latitudes = 0, intervals = 1;
  // The defaults describe one interval over the full turn and stay in force when no running
  // intervals are wanted.
  double half = 180, inc = 360;
  TDriftDataType type = _GlobalDrift;
  TOutputValueForSingularValueComputation value = _ovMetricVelocityInCurrentSystem;
};

// The outcome of one latitude, kept until every latitude before it is written.
struct TClassDriftExtractionRun::TLatitudeResult {
  bool done = false;
  // Set when the latitude was skipped or left half done. Its other fields are then incomplete, and
  // RunLatitudes must not write it.
  bool stopped = false;
  QStringList lines;
  QString composed;  // the line this latitude built, shown or not
  // Null when the latitude has nothing for the data file.
  std::unique_ptr<TClassDriftDataRecord> record;
  bool found = false;
  // The bounds start the wrong way round so that the first drift replaces both of them. They mean
  // something only when found is set.
  double minVel = 1e300, maxVel = -1e300, minDrift = 1e300, maxDrift = -1e300, minGlobal = 1e300, maxGlobal = -1e300;
  double latC = 0, latG = 0;
  // How far the best interval got (TStage).
  int stage = kByCoverage;
  // Samples of the latitude's strip that each input had, and of those the
  // ones it gave none for as clipped.
  std::array<int, 2> sampled{}, clipped{};
};

TClassDriftExtractionRun::TClassDriftExtractionRun(const TClassConfig& config, TProgress& progress,
                                                   TLineSink addProtocolLine, bool macroMode,
                                                   bool addToExistingOutputFile)
    : mConfig(std::make_unique<TClassConfig>(false, false)),
      mProgress(progress),
      mAddProtocolLine(std::move(addProtocolLine)),
      mMacroMode(macroMode),
      mAddToExistingOutputFile(addToExistingOutputFile) {
  // The run works on its own copy of the configuration, made before anything is read from it.
  mConfig->CopyData(config);
  mBody = mConfig->mGlobalData.mApplicationPlanet;
  // Points into that copy, so it must not outlive mConfig. It stays null for a body outside the
  // planet indices, which Run reports as an error.
  if (IsPlanetIndex(mBody)) mSettings = mConfig->Data(mBody).mDriftExtractionConfig.get();
}

// Removes a working file left over from a run that did not commit. After a commit the name is
// empty and nothing is deleted.
TClassDriftExtractionRun::~TClassDriftExtractionRun() { DiscardOutput(); }

int TClassDriftExtractionRun::ProgressMaximum(const TClassConfigDriftExtraction& s) {
  // The bound of 1e9 keeps the later conversion to int in range even for a tiny latitude step.
  const double span = std::fabs(s.mData.mLatToDeg - s.mData.mLatFromDeg) / std::fabs(s.mData.mLatStepDeg) + 1;
  // The 2 stands for the two inputs, each of which takes one progress step in OpenInput. Latitudes
  // from -10 to 10 in steps of 0.5 give 41 + 2 = 43.
  return int(std::nearbyint(std::min(span, 1e9))) + 2;
}

// Searches four times as far as the body's larger drift limit reaches in the time given, but at
// most half a turn. A limit of 10 degrees per day over 0.4 days gives 16°, or 160 steps of 0.1°.
int TClassDriftExtractionRun::ShiftRange(int body, double dt0, double deltaLongDeg) {
  const double a = std::min(180.0, 4 * std::fabs(MinDriftInDegPerDay(body) * dt0));
  const double b = std::min(180.0, 4 * std::fabs(MaxDriftInDegPerDay(body) * dt0));
  return int(std::nearbyint(std::max(a, b) / deltaLongDeg));
}

// Counts the centres below 360, so an increment that does not divide the turn still gets its last
// interval: 100 gives centres 0, 100, 200 and 300. The increment must be positive or the loop does
// not end; the run's settings check makes sure of that.
int TClassDriftExtractionRun::IntervalCount(double incrementDeg) {
  int n = 0;
  for (double c = 0; c < 360; c += incrementDeg) ++n;
  return n;
}

// Only raises a flag. The threads stop at their next call of WaitWhilePaused, so work in progress
// goes on for a moment.
void TClassDriftExtractionRun::Pause() { mPaused.store(true); }

void TClassDriftExtractionRun::Resume() {
  {
    // Changing the flag under the mutex keeps the wake-up from falling between a waiter's test of
    // the flag and its wait.
    std::lock_guard<std::mutex> lock(mPauseMutex);
    mPaused.store(false);
  }
  // Sent after the lock is released, so that a woken thread does not run straight into it.
  mPauseChanged.notify_all();
}

namespace {

// Adds `share` to the count of the run's threads at work while it lives:
// 1 for a thread that starts work, -1 for one that waits or hands its
// count over.
class TAtWork {
 public:
  TAtWork(std::atomic<int>& working, int share) : mWorking(working), mShare(share) { mWorking.fetch_add(mShare); }
  ~TAtWork() { mWorking.fetch_sub(mShare); }
  // A copy would give its share back a second time and leave the count wrong.
  TAtWork(const TAtWork&) = delete;
  TAtWork& operator=(const TAtWork&) = delete;

 private:
  std::atomic<int>& mWorking;
  int mShare;
};

}  // namespace

void TClassDriftExtractionRun::WaitWhilePaused() {
  if (!mPaused.load()) return;
  std::unique_lock<std::mutex> lock(mPauseMutex);
  // A paused thread leaves the count of threads at work and rejoins it on return, also when a stop
  // ends the wait.
  const TAtWork waiting(mWorking, -1);
  // The stop request is a plain flag: look at it now and then while paused.
  while (mPaused.load() && !mProgress.Stopped()) mPauseChanged.wait_for(lock, std::chrono::milliseconds(50));
}

bool TClassDriftExtractionRun::StopRequested() {
  // This call can block for as long as the pause lasts, so a pause takes effect wherever a stop is
  // looked for.
  WaitWhilePaused();
  return mProgress.Stopped() || mAbort.load();
}

// During the latitudes this is called from whichever thread flushes, one at a time under the flush
// lock, so the sink has to cope with calls from other threads.
void TClassDriftExtractionRun::AddLine(const QString& line) {
  if (mAddProtocolLine) mAddProtocolLine(line);
}

// Setting mError is what separates a failure from a cancelled run later on. The text enters the
// protocol only in macro mode.
void TClassDriftExtractionRun::Fail(const QString& text) {
  mError = true;
  mErrorText = text;
  if (mMacroMode) AddLine(text);
}

void TClassDriftExtractionRun::FailOnOutput(TStringID message) {
  Fail(FormatText(mConfig->GetIDString(message), {QDir::toNativeSeparators(mOutputFileName)}));
}

// Meant to be called once per object, as it gives back the working count held since construction.
// True also covers a cancelled run, so the caller needs mCancelled to tell the two apart.
bool TClassDriftExtractionRun::Execute() {
  bool ok = false;
  try {
    ok = Run();
    if (!ok) DiscardOutput();
  } catch (...) {
    // The working file goes first, so that an exception leaves no partial output behind.
    DiscardOutput();
    mError = true;
    mErrorText = QStringLiteral("Exception in Dialog_DriftExtraction\n") +
                 mConfig->GetIDString(_DlgDriftExtractionExceptionHint);
    if (mMacroMode) AddLine(mErrorText);
  }
  // The count this thread has held since construction.
  mWorking.fetch_sub(1);
  return ok;
}

bool TClassDriftExtractionRun::Run() {
  if (!mSettings) {
    Fail(mConfig->GetIDString(_DlgDriftExtraction42));
    return false;
  }
  mOutputFileName = ResolveStoredPathAgainst(mConfig->GetDataPath(), mSettings->mResultFileNameRelativ_WIDE);
  // Recorded once, before anything is written. The heading, the preparation and the log depend on
  // whether the file existed at the start, and after the commit a new test would always find it.
  mOutputFileExists = !mSettings->mResultFileNameRelativ_WIDE.isEmpty() && QFileInfo::exists(mOutputFileName);
  // Comes before the settings check, so that a refusal in macro mode appears below the earlier
  // protocol.
  if (mAddToExistingOutputFile && mOutputFileExists) EmitPreviousProtocol();
  if (!CheckSettings()) return false;
  mProgress.SetMaximum(ProgressMaximum(*mSettings));
  mProgress.SetPosition(0);
  // A false result without an error means that the user stopped the run, which counts as a normal
  // end without output.
  if (!OpenInputs()) return !mError;
  if (!CompareSystems()) return false;
  if (!PrepareOutput()) return false;
  if (!(mAddToExistingOutputFile && mOutputFileExists)) EmitHeading();
  if (!RunLatitudes()) return false;
  // The closing rule takes the width of the last line built, or of the heading when no latitude
  // built one.
  if (!mCancelled) AddLine(Dashes(mLastComposedLine));
  if (!mCancelled) {
    for (const QString& line : TurnedDownLines()) AddLine(line);
    for (const QString& line : ClippedLines()) AddLine(line);
  }
  // Runs after a stop as well, so the latitudes written up to that point are kept.
  if (!CommitOutput()) return false;
  WriteProtocolFile();
  return true;
}

bool TClassDriftExtractionRun::CheckSettings() {
  // Must pass before the geometry and the progress maximum are computed, since both divide by the
  // steps tested here.
  const TStringID refusal = FirstRunRefusal(*mSettings);
  if (refusal != TStringID(0)) {
    Fail(mConfig->GetIDString(refusal));
    return false;
  }
  if (mSettings->mResultFileNameRelativ_WIDE.isEmpty()) {
    Fail(mConfig->GetIDString(_DlgDriftExtraction42));
    return false;
  }
  // A settings file may hold any number here; the records take only the body's systems.
  const int systems = NumberOfLongitudeSystems(mBody);
  if (mSettings->mData.mSystem < 1 || mSettings->mData.mSystem > systems) {
    Fail(FormatText(mConfig->GetIDString(_DlgDriftExtractionSystemOutOfRange),
                    {QString::number(mSettings->mData.mSystem), QString::number(systems)}));
    return false;
  }
  return true;
}

void TClassDriftExtractionRun::EmitPreviousProtocol() {
  QString name = mOutputFileName;
  // The protocol bears the output's name with the extension txt.
  if (!SetFileExt(name, QStringLiteral("txt"))) return;
  QString text;
  TTextFileFormat format;
  // A missing or unreadable earlier protocol is no error.
  if (!QFileInfo::exists(name) || !ReadTextFile(name, text, format)) return;
  QStringList lines = text.split(QLatin1Char('\n'));
  // A final line break leaves an empty piece at the end, which would otherwise show as a blank
  // line.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  for (QString& line : lines) {
    // Splitting at the line feed leaves the carriage return of a Windows line ending on the text.
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    AddLine(line);
  }
}

bool TClassDriftExtractionRun::OpenInput(std::unique_ptr<TClassMeasurementImage>& image, const QString& stored,
                                         double deltaLongToCM) {
  const QString name = ResolveStoredPathAgainst(mConfig->GetDataPath(), stored);
  image = std::make_unique<TClassMeasurementImage>(*mConfig, name, mSettings->mData.mChannel, deltaLongToCM);
  mProgress.Step();
  if (!image->IsValid()) {
    Fail(FormatText(mConfig->GetIDString(_DlgDriftExtraction38), {QDir::toNativeSeparators(name)}));
    return false;
  }
  // A stop requested while the input was loading takes effect here. mError stays unset, so Run
  // sees a cancellation and not a failure.
  if (StopRequested()) {
    mCancelled = true;
    AddLine(mConfig->GetIDString(_DlgDriftExtraction41));
    return false;
  }
  return true;
}

bool TClassDriftExtractionRun::OpenInputs() {
  // The second input is not opened when the first one failed or the run was stopped.
  return OpenInput(mImage1, mSettings->mImage1FileNameRelativ_WIDE, mSettings->mData.mImage1DeltaLongToCM) &&
         OpenInput(mImage2, mSettings->mImage2FileNameRelativ_WIDE, mSettings->mData.mImage2DeltaLongToCM);
}

bool TClassDriftExtractionRun::CompareSystems() {
  mGeometry = std::make_unique<TGeometry>();
  TGeometry& g = *mGeometry;
  g.jd1 = mImage1->GetJD();
  g.jd2 = mImage2->GetJD();
  g.dt0 = g.jd2 - g.jd1;
  g.k = 1.0 / AxisRatioOf(mBody);
  // Both variables start with the wanted system, so they can differ only where GetLongSyst changed
  // one. Shifts between two systems would not be drifts, hence the refusal.
  int sys1 = mSettings->mData.mSystem, sys2 = mSettings->mData.mSystem;
  mImage1->GetLongSyst(sys1);
  mImage2->GetLongSyst(sys2);
  if (sys1 != sys2) {
    Fail(mConfig->GetIDString(_DlgDriftExtraction39));
    return false;
  }
  g.sys1 = sys1;
  g.gsys = GlobalDriftSystems(mBody);
  const double step = mSettings->mData.mDeltaLongDeg;
  // A longitude step of 0.1° gives 3600 steps for the turn.
  g.N = int(std::nearbyint(360.0 / step));
  // Half a turn is the largest useful shift, as anything beyond it is a shorter one the other way.
  g.S = std::min(ShiftRange(mBody, g.dt0, step), g.N / 2);
  // A minimum overlap of 60° at a step of 0.1° asks for 600 pairs of samples.
  g.minPairs = int(std::nearbyint(mSettings->mData.mMinMappingLongitudesDeg / step));
  const double span = (mSettings->mData.mLatToDeg - mSettings->mData.mLatFromDeg) / mSettings->mData.mLatStepDeg;
  // The small addition keeps the last latitude when the division falls just short: 0.3 / 0.1 comes
  // out slightly below 3, and without it the range 0 to 0.3 would lose its fourth latitude.
  g.latitudes = int(std::min(std::floor(span + 1e-9), 1e9)) + 1;
  const TDriftExtractionSettings3& s3 = mSettings->mData3;
  if (s3.mComputeRunningLongIntervals) {
    g.half = s3.mLongIntervalPMDeg;
    g.inc = s3.mLongIncrementDeg;
  }
  // Has to follow the choice of the increment above: the default of 360 gives one interval, an
  // increment of 30 gives twelve.
  g.intervals = IntervalCount(g.inc);
  g.type = OutputType();
  g.value = s3.mOutputValueForSingularValueComputation;
  return true;
}

// Without running intervals there is a single drift per latitude; with them the setting chooses
// between all values and only the extremes.
TDriftDataType TClassDriftExtractionRun::OutputType() const {
  if (!mSettings->mData3.mComputeRunningLongIntervals) return _GlobalDrift;
  return mSettings->mData3.mOutputTypeForLongIntervalResults == _otAllValues ? _DriftsInLongitudeRanges : _MinMaxDrift;
}

// Decides whether new records may join an existing file. One with no records fits any run on the
// same body, while a filled one must agree in type, systems and colour channel, because its header
// describes all its records.
bool TClassDriftExtractionRun::CheckContinuedFile(TClassOriginalDriftDataFile& file) const {
  const TGeometry& g = *mGeometry;
  if (!file.IsValid() || file.GetFilePlanet() != mBody) return false;
  if (file.GetLength() == 0) return true;
  if (file.GetDriftDataType() != g.type || file.GetGlobalDriftSystem() != g.gsys ||
      file.GetCurrentDriftSystem() != g.sys1 || file.GetUsedColourChannel() != mSettings->mData.mChannel)
    return false;
  // Records with one value per interval also need the same number of intervals; the other types do
  // not depend on it.
  return g.type != _DriftsInLongitudeRanges || file.GetHeader().mNumberOfLongitudeRanges == g.intervals;
}

bool TClassDriftExtractionRun::PrepareOutput() {
  const TGeometry& g = *mGeometry;
  const bool continuing = mAddToExistingOutputFile && mOutputFileExists;
  if (continuing) {
    // Lives only in this block, so the existing file is released before its bytes are copied
    // below.
    TClassOriginalDriftDataFile existing(TPlanet(mBody), mOutputFileName, true, false);
    if (!CheckContinuedFile(existing)) {
      FailOnOutput(_DlgDriftExtractionNotContinued);
      return false;
    }
  }
  // The records go to a file beside the output, which replaces it at the end.
  const QFileInfo info(mOutputFileName);
  if (!QDir().mkpath(info.absolutePath())) {
    Fail(mConfig->GetIDString(_DlgDriftExtraction42));
    return false;
  }
  // In the output's own directory, so that the final rename stays within one file system.
  QTemporaryFile work(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
  // Otherwise the file would vanish with this local object at the end of the method, before any
  // record is written.
  work.setAutoRemove(false);
  if (!work.open()) {
    Fail(mConfig->GetIDString(_DlgDriftExtraction42));
    return false;
  }
  // The temporary file is private; the output gets the mode of every other output.
  work.setPermissions(PermissionsForReplacing(mOutputFileName));
  // From here on DiscardOutput knows the file and removes it on any failure.
  mWorkFileName = work.fileName();
  work.close();
  if (continuing) {
    QByteArray bytes;
    // New records are appended to a copy, so the existing output stays as it was until
    // CommitOutput replaces it.
    if (!ReadWholeFile(mOutputFileName, bytes) || !WriteFileSafely(mWorkFileName, bytes)) {
      FailOnOutput(_DlgDriftExtractionNotContinued);
      return false;
    }
  }
  mFile = std::make_unique<TClassOriginalDriftDataFile>(TPlanet(mBody), mWorkFileName, false, true);
  if (!mFile->IsValid() || !mFile->OpenDriftDataFile()) {
    Fail(mConfig->GetIDString(_DlgDriftExtraction42));
    return false;
  }
  // Also true when an existing file without records is continued; a file that holds records keeps
  // its header.
  if (mFile->GetLength() == 0) {
    if (!mFile->SetDriftDataType(g.type, g.gsys, g.sys1, g.jd1, g.jd2, false, mSettings->mData.mChannel)) {
      Fail(mConfig->GetIDString(_DlgDriftExtraction42));
      return false;
    }
    // The header goes out on closing even when no latitude gives a record:
    // an empty result still says what run it came from.
    mFile->SetChangedFlag(true);
  }
  return true;
}

QStringList TClassDriftExtractionRun::ClippedLines() const {
  QStringList lines;
  bool lambert = false, overexposed = false;
  const TClassMeasurementImage* inputs[2] = {mImage1.get(), mImage2.get()};
  for (size_t input = 0; input < 2; ++input) {
    // An input without samples is skipped, which also avoids dividing by zero.
    if (mSamplesClipped[input] == 0 || mSamplesRead[input] == 0) continue;
    const double share = 100.0 * double(mSamplesClipped[input]) / double(mSamplesRead[input]);
    // Shares below one percent get a second decimal, so that 12 of 4000 samples read 0.30 and
    // small shares do not shrink to zero.
    lines << FormatText(mConfig->GetIDString(_DlgDriftExtractionClippedSamples),
                        {QString::number(input + 1), QString::number(share, 'f', share < 1 ? 2 : 1)});
    (inputs[input] && inputs[input]->IsLimbCorrectedAfterLambert() ? lambert : overexposed) = true;
  }
  // Why, once for each cause the clipped inputs had, indented under them.
  if (lambert) lines << QStringLiteral("  ") + mConfig->GetIDString(_DlgDriftExtractionClippedWhy);
  if (overexposed) lines << QStringLiteral("  ") + mConfig->GetIDString(_DlgDriftExtractionClippedOverexposed);
  return lines;
}

QStringList TClassDriftExtractionRun::TurnedDownLines() const {
  const TDriftExtractionSettings& d = mSettings->mData;
  // In the order of TStage.
  const TStringID parts[kStages] = {_DlgDriftExtractionNoneCoverage,  _DlgDriftExtractionNoneClipped,
                                    _DlgDriftExtractionNoneContrast,  _DlgDriftExtractionNoneSignificance,
                                    _DlgDriftExtractionNoneLikeDepth, _DlgDriftExtractionNoneDriftLimits,
                                    _DlgDriftExtractionNoneSideStrips};
  const QString coverage = QString::number(d.mMinMappingLongitudesDeg), contrast = QString::number(d.mMinContrast),
                significance = QString::number(d.mMinSignifikanz, 'f', 1);
  // Indexed by stage like the messages above. The last three stages have no single limit to name
  // and pass an empty text.
  const QString limits[kStages] = {coverage, coverage, contrast, significance, {}, {}, {}};
  QStringList reasons;
  for (size_t i = 0; i < size_t(kStages); ++i)
    if (mLatitudesTurnedDown[i] > 0)
      reasons << FormatText(mConfig->GetIDString(parts[i]), {QString::number(mLatitudesTurnedDown[i]), limits[i]});
  // When every latitude passed there is nothing to explain, and the protocol gets no extra lines.
  if (mLatitudesPassed > 0 && reasons.isEmpty()) return {};
  const QString lead = mLatitudesPassed == 0 ? mConfig->GetIDString(_DlgDriftExtractionNoLatitude)
                                             : FormatText(mConfig->GetIDString(_DlgDriftExtractionSomeLatitudes),
                                                          {QString::number(mLatitudesPassed)});
  // One reason a line, indented under the lead: a reason can be long, and
  // all on one line they ran far beyond what the protocol's field shows.
  QStringList lines{lead};
  for (qsizetype i = 0; i < reasons.size(); ++i)
    lines << QStringLiteral("  ") + reasons[i] + QLatin1Char(i + 1 < reasons.size() ? ';' : '.');
  return lines;
}

void TClassDriftExtractionRun::EmitHeading() {
  const TGeometry& g = *mGeometry;
  const QString unit = mConfig->GetIDString(mConfig->Data(mBody).mDriftUnit == _DegreePerMonth ? _Drift08 : _Drift07);
  const QString s1 = QString::number(g.sys1), gs = QString::number(g.gsys);
  const QString width = QString::number(qint64(std::nearbyint(mSettings->mData3.mLongIntervalPMDeg)));
  // Stores the heading as the last composed line, so that the closing rule has a width even if no
  // latitude builds a line.
  auto heading = [&](const QString& line) {
    AddLine(line);
    AddLine(Dashes(line));
    mLastComposedLine = line;
  };
  switch (g.type) {
    case _GlobalDrift:
      heading(FormatText(mConfig->GetIDString(_DlgDriftExtraction40), {s1, unit, gs, unit, gs}));
      return;
    case _MinMaxDrift:
      heading(
          FormatText(mConfig->GetIDString(_DlgDriftExtraction40a), {s1, unit, s1, unit, gs, unit, gs, unit, gs, gs}));
      return;
    default: {
      QString first;
      if (g.value == _ovLongDriftInCurrentSystem)
        first = FormatText(mConfig->GetIDString(_DlgDriftExtraction40c), {s1, unit, s1, width});
      else if (g.value == _ovLongDriftInDefaultSystem)
        first = FormatText(mConfig->GetIDString(_DlgDriftExtraction40c), {gs, unit, s1, width});
      else
        first = FormatText(mConfig->GetIDString(_DlgDriftExtraction40d), {gs, s1, width});
      AddLine(first);
      AddLine(QString());
      QString centres = mConfig->GetIDString(_DlgDriftExtraction40b);
      // Six blanks and three digits make nine columns per interval, matching the values that
      // ComputeInterval appends.
      for (int c = 0; c < g.intervals; ++c) centres += QString::asprintf("      %3d", int(std::nearbyint(c * g.inc)));
      heading(centres);
    }
  }
}

// Drifts are held in degrees per day and scaled only for display: 0.5 becomes 15 per 30 days. That
// form has one decimal less, as its numbers are thirty times larger.
QString TClassDriftExtractionRun::FormatDrift(double x) const {
  if (mConfig->Data(mBody).mDriftUnit == _DegreePerMonth)
    return RightAligned(SignedFloatStrPadded(30 * x, 8, 3, QStringLiteral("+")), 8);
  return RightAligned(SignedFloatStrPadded(x, 8, 4, QStringLiteral("+")), 8);
}

// An error is a magnitude, so it is printed without a plus sign but with the same scale and
// decimals as the drift.
QString TClassDriftExtractionRun::FormatDriftError(double x) const {
  if (mConfig->Data(mBody).mDriftUnit == _DegreePerMonth) return QString::asprintf("%8.3f", 30 * x);
  return QString::asprintf("%8.4f", x);
}

// --- The latitudes: sampled once per input, compared per interval, written in order ---

namespace {

QString Latitude(double lat, int body) { return FormatLatitude(lat, body, true).rightJustified(6, QLatin1Char(' ')); }

}  // namespace

// Returns false only for an error. A stop sets mCancelled and returns true, so that what was
// written can still be committed.
bool TClassDriftExtractionRun::RunLatitudes() {
  const TGeometry& g = *mGeometry;
  // Latitudes go in blocks, so that a very fine latitude step keeps the
  // results waiting for their turn small.
  constexpr int kBlock = 1024;
  bool halted = false;
  for (int first = 0; first < g.latitudes && !halted; first += kBlock) {
    // The last block may be shorter: 2500 latitudes make blocks of 1024, 1024 and 452.
    std::vector<TLatitudeResult> results(size_t(std::min(kBlock, g.latitudes - first)));
    std::mutex flushMutex;
    // The index of the first latitude in the block not yet written. Like halted, it is changed
    // only under flushMutex while the pieces run.
    size_t next = 0;
    // Each piece counts itself, on whichever thread it runs; between pieces
    // this thread does nothing a pause must hold.
    const TAtWork handedOver(mWorking, -1);
    ParallelForPieces(0, int32_t(results.size()) - 1, 1, [&](int32_t index) {
      const TAtWork piece(mWorking, 1);
      TLatitudeResult& r = results[size_t(index)];
      if (StopRequested())
        r.stopped = true;
      else
        ComputeLatitude(first + index, r);
      // Taken after the computation, so threads wait for each other only while writing. If
      // latitude 3 is ready before latitude 2, it stays in results, and the thread that finishes 2
      // writes both.
      std::lock_guard<std::mutex> lock(flushMutex);
      r.done = true;
      // Write every finished latitude whose predecessors are written; a stop
      // ends the file there, so it keeps a gapless run of latitudes.
      while (!halted && next < results.size() && results[next].done) {
        TLatitudeResult& ready = results[next];
        if (ready.stopped || mProgress.Stopped() || !Flush(ready)) {
          halted = true;
          // Makes StopRequested true for the pieces still to come, which then end without
          // computing.
          mAbort.store(true);
          break;
        }
        // Frees the record and the lines of a written latitude instead of keeping them until the
        // block ends.
        ready = TLatitudeResult();
        ++next;
      }
    });
  }
  // A pause after the last latitude holds before the closing lines.
  WaitWhilePaused();
  // Tested before halted, because a failed Flush sets both and must not be reported as a
  // cancellation.
  if (mError) return false;
  if (halted) {
    mCancelled = true;
    AddLine(mConfig->GetIDString(_DlgDriftExtraction41));
  }
  return true;
}

void TClassDriftExtractionRun::ComputeLatitude(int index, TLatitudeResult& r) {
  const TGeometry& g = *mGeometry;
  const TDriftExtractionSettings& d = mSettings->mData;
  // Computed from the index rather than by repeated addition, so rounding errors do not build up
  // and the result does not depend on which thread runs it.
  const double lat = d.mLatFromDeg + index * d.mLatStepDeg;
  // The setting says which kind of latitude the user gave. The other is derived, because sampling
  // needs the centric one and the records need both.
  if (d.mLatType == _ML_Planetozentrisch) {
    r.latC = lat;
    r.latG = CentricToGraphicLatitude(lat, g.k);
  } else {
    r.latC = GraphicToCentricLatitude(lat, g.k);
    r.latG = lat;
  }
  // This record is created before the intervals, since each of them appends its own entry, valid
  // or not.
  if (g.type == _DriftsInLongitudeRanges) {
    r.composed = Latitude(r.latC, mBody) + QStringLiteral("  ") + Latitude(r.latG, mBody) + QLatin1Char(' ');
    r.record = std::make_unique<TClassDriftDataRecord>(TPlanet(mBody), _DriftsInLongitudeRanges, g.gsys, g.sys1, r.latC,
                                                       r.latG);
  }
  // Per thread and reused: nothing is allocated per interval or per shift.
  thread_local TStrips strips;
  thread_local TProfileMatcher matcher;
  SampleProfiles(r.latC, strips.raw[0][0], strips.raw[0][1]);
  for (size_t input = 0; input < 2; ++input)
    for (const int32_t v : strips.raw[0][input]) {
      // Counts what the input had to offer: brightness values and clipped samples, but not places
      // left out for other reasons.
      r.sampled[input] += v >= 0 || v == TClassMeasurementImage::kClippedSample;
      r.clipped[input] += v == TClassMeasurementImage::kClippedSample;
    }
  // The strips belong to the thread and still hold the side strips of its previous latitude, so
  // they must be marked as out of date.
  strips.sides = false;
  for (int k = 0; k < g.intervals; ++k) {
    // Looked at before each interval, so a stop need not wait for the whole latitude. The
    // half-filled result is dropped.
    if (StopRequested()) {
      r.stopped = true;
      return;
    }
    ComputeInterval(k, strips, r.latC, r.latG, matcher, r);
  }
  FinishLatitude(r);
}

void TClassDriftExtractionRun::SampleProfiles(double latC, std::vector<int32_t>& raw1,
                                              std::vector<int32_t>& raw2) const {
  const TGeometry& g = *mGeometry;
  const TDriftExtractionSettings& d = mSettings->mData;
  const TDriftExtractionSettings2& d2 = mSettings->mData2;
  const TDriftExtractionSettings3& d3 = mSettings->mData3;
  // A value of -1 stands for no sample. There are N + 1 places because both 0° and 360° are
  // sampled.
  raw1.assign(size_t(g.N + 1), -1);
  raw2.assign(size_t(g.N + 1), -1);
  auto sample = [&](const TClassMeasurementImage& image, double L) -> int32_t {
    if (image.isPlanetaryMoonOrShadow(L, g.sys1, latC)) return -1;
    if (d2.mHideLargeObjects && image.BlendOut(L, g.sys1, latC)) return -1;
    return image.GetIntensityValue(L, latC, g.sys1, d.mLatStepDeg, d3.mUseSupersamplingForLatitudeRange,
                                   d3.mHideMagentaAreas);
  };
  for (int i = 0; i <= g.N; ++i) {
    const double L = i * d.mDeltaLongDeg;
    // Outside the user's longitude window both inputs keep -1 at the same places. Equal ends leave
    // the whole turn open, as InWindow then takes the wrapped case.
    if (!InWindow(L, d2.mLongFromDeg, d2.mLongToDeg)) continue;
    raw1[size_t(i)] = sample(*mImage1, L);
    raw2[size_t(i)] = sample(*mImage2, L);
  }
}

void TClassDriftExtractionRun::ComputeInterval(int k, TStrips& strips, double latC, double latG,
                                               TProfileMatcher& matcher, TLatitudeResult& r) const {
  const TGeometry& g = *mGeometry;
  const TDriftExtractionSettings& d = mSettings->mData;
  const bool running = mSettings->mData3.mComputeRunningLongIntervals;
  const double c = k * g.inc;
  // Centre 0 with a half width of 45 gives 315 to 45, which InWindow reads as wrapping through 0.
  // A half width of 180 makes both ends equal and so covers the full turn.
  const double lo = running ? Mod360(c - g.half) : 0.0, hi = running ? Mod360(c + g.half) : 360.0;
  thread_local std::vector<int32_t> p1, p2;
  // Copies the interval's part of a strip into p1 and p2, leaving the rest at -1, and searches for
  // the best shift. Strip 0 is the latitude itself, 1 and 2 are its neighbours. Each call
  // overwrites the two buffers.
  const auto match = [&](size_t strip) {
    p1.assign(size_t(g.N + 1), -1);
    p2.assign(size_t(g.N + 1), -1);
    const std::vector<int32_t>&raw1 = strips.raw[strip][0], &raw2 = strips.raw[strip][1];
    for (int i = 0; i <= g.N; ++i)
      if (InWindow(i * d.mDeltaLongDeg, lo, hi)) p1[size_t(i)] = raw1[size_t(i)], p2[size_t(i)] = raw2[size_t(i)];
    return matcher.MatchProfiles(p1.data(), p2.data(), g.S, g.N, d.mMinSignifikanz, d.mMinContrast, g.minPairs);
  };
  // Too few pairs with the clipped samples left out: would the pairs have
  // sufficed with them? (Rated as full scale; only the pair count matters.)
  const auto shortOfCoverageByClipping = [&] {
    // Works on what the last match left in p1 and p2 and changes it in place, so it has to run
    // straight after the match of strip 0.
    bool any = false;
    for (std::vector<int32_t>* p : {&p1, &p2})
      for (int32_t& v : *p)
        if (v == TClassMeasurementImage::kClippedSample) v = 65535, any = true;
    return any && matcher.MatchProfiles(p1.data(), p2.data(), g.S, g.N, d.mMinSignifikanz, d.mMinContrast, g.minPairs)
                          .mRejection != TProfileRejection::kCoverage;
  };
  const TProfileMatchResult m = match(0);
  double dt = g.dt0, drift = 0;
  bool accepted = false;
  // A match the matcher did not reject is noted under the drift limits, the next test it has to
  // pass.
  int stage = m.mRejection == TProfileRejection::kContrast       ? kByContrast
              : m.mRejection == TProfileRejection::kSignificance ? kBySignificance
              : m.mRejection == TProfileRejection::kLikeDepth    ? kByLikeDepth
              : m.mRejection == TProfileRejection::kNone         ? kByDriftLimits
                                                                 : kByCoverage;
  if (stage == kByCoverage && shortOfCoverageByClipping()) stage = kByClipping;
  if (m.mAccepted) {
    double mean = 0;
    // The plain time difference serves as fallback; where the inputs can supply a mean interval
    // for this shift, that one is used.
    if (mImage1->GetMeanTimeIntervalTo(mImage2.get(), m.mShift * d.mDeltaLongDeg, mean)) dt = mean;
    // Two inputs of one time give no drift.
    if (dt != 0 && std::isfinite(dt)) {
      // A shift of 25 steps of 0.1° over 0.4 days gives 2.5 / 0.4 = 6.25 degrees per day.
      drift = m.mShift * d.mDeltaLongDeg / dt;
      accepted = drift >= MinDriftInDegPerDay(mBody) && drift <= MaxDriftInDegPerDay(mBody);
    }
  }
  double err = 0;
  if (accepted) {
    const double e1 = mImage1->GetLongErrForPixelDif(latC, 0.5), e2 = mImage2->GetLongErrForPixelDif(latC, 0.5);
    // Half a pixel of uncertainty in each input, spread over the time between them: 0.2° and 0.3°
    // over 0.4 days give 0.5 + 0.75 = 1.25 degrees per day. If either input gives no positive
    // value the error is 0, and the side strips are not consulted.
    err = e1 > 0 && e2 > 0 ? std::fabs(e1 / dt) + std::fabs(e2 / dt) : 0.0;
  }
  if (accepted && err > 0) {
    // Where a band's drift ends beside structure that stands still (or
    // drifts otherwise), a strip across the border holds both motions, and
    // when the features are wider than the two shifts apart the scores have
    // one minimum between them, no second one to refuse. The strips a little
    // to either side hold the two in other shares: where their drifts (those
    // they give) and this one lie further apart than the stated error, no
    // drift.
    if (!strips.sides) {
      // Sampled only once a drift has passed the limits, and then kept for the latitude's
      // remaining intervals.
      SampleProfiles(latC - kSideStripDeg, strips.raw[1][0], strips.raw[1][1]);
      SampleProfiles(latC + kSideStripDeg, strips.raw[2][0], strips.raw[2][1]);
      strips.sides = true;
    }
    double least = drift, most = drift;
    for (size_t side = 1; side <= 2; ++side) {
      const TProfileMatchResult s = match(side);
      // A side strip without a match of its own has no say, so a drift can stand with one
      // neighbour or none.
      if (!s.mAccepted) continue;
      const double sideDrift = s.mShift * d.mDeltaLongDeg / dt;
      least = std::min(least, sideDrift), most = std::max(most, sideDrift);
    }
    // Compares the full spread of the drifts, not each distance from the middle one. With a drift
    // of 6.0, sides of 5.8 and 6.5 and an error of 0.6, the spread of 0.7 refuses it.
    if (most - least > err) accepted = false, stage = kBySideStrips;
  }
  r.stage = std::max(r.stage, stage);
  if (!accepted) {
    // A refused interval still adds a column and an invalid entry, so that position k in the line
    // and in the record belongs to interval k.
    if (g.type == _DriftsInLongitudeRanges) {
      r.composed += kNoValue;
      r.record->mListDriftsInLongitudeRanges.push_back(TClassDriftInLongutudeRange::CreateNotValid(lo, hi, g.value));
    }
    return;
  }
  const double velErr = WindSpeedError(mBody, drift, err, latG, 0);
  // Goes through the rotation period, which is the same in both systems, to restate the drift
  // relative to the global system.
  const double dg = PeriodToDrift(mBody, DriftToPeriod(mBody, drift, g.sys1), g.gsys);
  const double vel = DriftToWindSpeed(mBody, dg, HasPlanetographicLatitudes(mBody) ? latG : latC);
  // Collected for every type, though only the record of extremes uses them, in FinishLatitude.
  r.minVel = std::min(r.minVel, vel), r.maxVel = std::max(r.maxVel, vel);
  r.minDrift = std::min(r.minDrift, drift), r.maxDrift = std::max(r.maxDrift, drift);
  r.minGlobal = std::min(r.minGlobal, dg), r.maxGlobal = std::max(r.maxGlobal, dg);
  r.found = true;
  // This type has a single interval per latitude, so the line and the record can be completed
  // here.
  if (g.type == _GlobalDrift) {
    const QString line = Latitude(latC, mBody) + QStringLiteral("  ") + Latitude(latG, mBody) + QStringLiteral("  ") +
                         FormatDrift(drift) + QLatin1Char(' ') + FormatDrift(dg) + QLatin1Char(' ') +
                         FormatDriftError(err) + QStringLiteral("  ") +
                         SignedFloatStrPadded(vel, 7, 2, QStringLiteral("+")) +
                         QString::asprintf(" %6.2f  %4.1f", velErr, m.mSignificance);
    r.lines << line;
    r.composed = line;
    auto record = std::make_unique<TClassDriftDataRecord>(TPlanet(mBody), _GlobalDrift, g.gsys, g.sys1, latC, latG);
    record->SetGlobalDriftData(drift, dg, err, vel, velErr, m.mSignificance);
    r.record = std::move(record);
  } else if (g.type == _DriftsInLongitudeRanges) {
    const QString value = g.value == _ovLongDriftInCurrentSystem ? FormatDrift(drift)
                          : g.value == _ovLongDriftInDefaultSystem
                              ? FormatDrift(dg)
                              : SignedFloatStrPadded(vel, 7, 2, QStringLiteral("+"));
    r.composed += value.rightJustified(9, QLatin1Char(' '));
    r.record->mListDriftsInLongitudeRanges.push_back(
        TClassDriftInLongutudeRange::Create(lo, hi, drift, dg, vel, g.value));
  }
}

void TClassDriftExtractionRun::FinishLatitude(TLatitudeResult& r) const {
  const TGeometry& g = *mGeometry;
  // Has to wait until all intervals are done, since the extremes are final only then. A latitude
  // without any drift gets neither line nor record.
  if (g.type == _MinMaxDrift && r.found) {
    const QString line = Latitude(r.latC, mBody) + QStringLiteral("  ") + Latitude(r.latG, mBody) +
                         QStringLiteral("    ") + FormatDrift(r.minDrift).rightJustified(10, QLatin1Char(' ')) +
                         QStringLiteral("   ") + FormatDrift(r.maxDrift).rightJustified(10, QLatin1Char(' ')) +
                         QStringLiteral("   ") + FormatDrift(r.minGlobal).rightJustified(10, QLatin1Char(' ')) +
                         QStringLiteral("   ") + FormatDrift(r.maxGlobal).rightJustified(10, QLatin1Char(' ')) +
                         QStringLiteral("  ") + SignedFloatStrPadded(r.minVel, 11, 2, QStringLiteral("+")) +
                         QStringLiteral("  ") + SignedFloatStrPadded(r.maxVel, 11, 2, QStringLiteral("+"));
    r.lines << line;
    r.composed = line;
    r.record = std::make_unique<TClassDriftDataRecord>(TPlanet(mBody), _MinMaxDrift, g.gsys, g.sys1, r.latC, r.latG);
    r.record->SetMinMaxData(r.minDrift, r.maxDrift, r.minGlobal, r.maxGlobal, r.minVel, r.maxVel);
  } else if (g.type == _DriftsInLongitudeRanges) {
    // A latitude whose intervals all failed drops its record. Its composed line is not shown but
    // still sets the width of the closing rule.
    if (r.found)
      r.lines << r.composed;
    else
      r.record.reset();
  }
}

// Called in latitude order with the flush lock held, so the counters, the protocol and mFile need
// no lock of their own. False ends the run.
bool TClassDriftExtractionRun::Flush(TLatitudeResult& r) {
  if (r.found)
    ++mLatitudesPassed;
  else
    ++mLatitudesTurnedDown[size_t(std::clamp(r.stage, 0, kStages - 1))];
  // Added up here and not while sampling, so that the totals cover only latitudes that reached the
  // protocol.
  for (size_t input = 0; input < 2; ++input) {
    mSamplesRead[input] += r.sampled[input];
    mSamplesClipped[input] += r.clipped[input];
  }
  if (!r.composed.isEmpty()) mLastComposedLine = r.composed;
  for (const QString& line : r.lines) AddLine(line);
  if (r.record && !mFile->AppendDriftDataRecord(*r.record)) {
    FailOnOutput(_DlgDriftExtractionRecordNotWritten);
    return false;
  }
  mProgress.Step();
  return true;
}

bool TClassDriftExtractionRun::CommitOutput() {
  if (!mFile) return false;
  // The file must be closed before it is renamed, as closing writes the header, and the result
  // decides whether the old output may be replaced.
  const bool closed = mFile->CloseDriftDataFile();
  mFile.reset();
  if (!closed || !RenameFileOver(mWorkFileName, mOutputFileName)) {
    FailOnOutput(_DlgDriftExtractionNotReplaced);
    return false;
  }
  // Tells DiscardOutput that nothing is left to delete. After a failure the name remains, and
  // Execute has the file removed.
  mWorkFileName.clear();
  return true;
}

void TClassDriftExtractionRun::DiscardOutput() {
  // Releases the file before deleting it, since some systems refuse to remove an open one. With an
  // empty name the method does nothing more, so repeated calls do no harm.
  mFile.reset();
  if (!mWorkFileName.isEmpty()) QFile::remove(mWorkFileName);
  mWorkFileName.clear();
}

void TClassDriftExtractionRun::WriteProtocolFile() {
  // A run stopped while opening its inputs may lack one, and the log needs data from both.
  if (!mImage1 || !mImage2) return;
  const TClassConfig& c = *mConfig;
  const TDriftLogContext context = DriftLogContextOf(c, TPlanet(mBody));

  const TDriftExtractionSettings& d = mSettings->mData;
  const TDriftExtractionSettings2& d2 = mSettings->mData2;
  const TDriftExtractionSettings3& d3 = mSettings->mData3;
  TDriftExtractionLogSettings s;
  const QString base = c.GetDataPath();
  s.mSettingsFileName = ResolveStoredPathAgainst(base, c.Data(mBody).mDriftExtractionSettingsFileNameRelativ_WIDE);
  s.mImage1FileName = ResolveStoredPathAgainst(base, mSettings->mImage1FileNameRelativ_WIDE);
  s.mImage2FileName = ResolveStoredPathAgainst(base, mSettings->mImage2FileNameRelativ_WIDE);
  s.mDeltaLongDeg = d.mDeltaLongDeg, s.mLongFromDeg = d2.mLongFromDeg, s.mLongToDeg = d2.mLongToDeg;
  s.mComputeRunningLongIntervals = d3.mComputeRunningLongIntervals;
  s.mLongIntervalPMDeg = d3.mLongIntervalPMDeg, s.mLongIncrementDeg = d3.mLongIncrementDeg;
  // The log has its own enumeration for the output type, so the value is translated and not
  // copied.
  s.mOutputTypeForLongIntervalResults =
      d3.mOutputTypeForLongIntervalResults == _otAllValues ? _otLogAllValues : _otLogMinMaxValues;
  s.mOutputValueForSingularValueComputation = d3.mOutputValueForSingularValueComputation;
  s.mImage1DeltaLongToCM = d.mImage1DeltaLongToCM, s.mImage2DeltaLongToCM = d.mImage2DeltaLongToCM;
  s.mSystem = d.mSystem;
  s.mLatFromDeg = d.mLatFromDeg, s.mLatToDeg = d.mLatToDeg, s.mLatStepDeg = d.mLatStepDeg;
  s.mLatType = d.mLatType;
  s.mUseSupersamplingForLatitudeRange = d3.mUseSupersamplingForLatitudeRange;
  s.mChannel = d.mChannel;
  s.mMinContrast = d.mMinContrast, s.mMinSignifikanz = d.mMinSignifikanz;
  s.mMinMappingLongitudesDeg = d.mMinMappingLongitudesDeg;
  s.mHideLargeObjects = d2.mHideLargeObjects, s.mHideMagentaAreas = d3.mHideMagentaAreas;

  auto input = [&](const TClassMeasurementImage& image) {
    TDriftLogInput in;
    in.mIsImageMeasurement = image.IsImageMeasurement();
    in.mIsDriftCorrectedMap = image.IsDriftCorrectedMap();
    in.mJD = image.GetJD();
    // Asks for the central meridian in the system the user chose, the same one that is logged as
    // the run's system.
    image.GetCMLongitude(d.mSystem, in.mCMLongitude);
    return in;
  };
  const TDriftLogInput in1 = input(*mImage1), in2 = input(*mImage2);
  TClassDriftExtractionLogReference log(TPlanet(mBody), mOutputFileName);
  // The last argument repeats the test that suppressed the heading, so the log and the protocol
  // agree on whether this run continued an earlier file.
  log.writeLogFile(context, s, &in1, &in2, mAddToExistingOutputFile && mOutputFileExists);
}
