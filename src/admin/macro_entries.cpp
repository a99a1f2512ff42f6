/*
 * Turns macro entries into tool runs and reads and writes their records. The file pattern of an
 * entry is resolved to the matching settings files, and Execute takes them one after another,
 * adding to the shared protocol and the counters of TMacroRun as it goes. Plain entries hand the
 * file name to their slot in TMacroTools, while the drift-chart entry loads the settings,
 * overrides them and calls the chart tool once per combination of latitude window and drift rate.
 * Both kinds pass their outcome through RunStatus, which makes the status text and counts the
 * error. The progress count must be taken from the same rules that Execute follows.
 */
#include "admin/macro_entries.h"

#include "base/paths.h"
#include "base/system_helpers.h"
#include "base/text_format.h"
#include "numerics/angles.h"
#include "records/file_types.h"
#include "settings/config.h"
#include "settings/config_derotation_of_images.h"
#include "settings/config_derotation_of_rgb_frames.h"
#include "settings/config_derotation_of_video_streams.h"
#include "settings/config_drift_extraction.h"
#include "settings/config_drift_extraction_averages.h"
#include "settings/config_error_computation.h"
#include "settings/config_graphic.h"
#include "settings/config_map_computation.h"
#include "settings/config_positional_averages.h"
#include "settings/config_selection.h"

#include <QMutexLocker>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

// Tolerance of the stepped loops: repeated addition must not lose the last value.
constexpr double kStepTolerance = 1e-8;

// Indexed by TMacroEntryType, so the order must follow the enum. A mark has exactly seven
// characters, the length that ResetData copies and ReadEntryHead compares.
constexpr const char* kMarks[kMacroEntryTypes] = {"**SEE**", "**DCE**", "**PAE**", "**ECE**", "**DEE**",
                                                  "**MCE**", "**ICE**", "**VDE**", "**IDE**", "**DEA**"};

// Makes the settings object that can load a file of the given entry type;
// GetNumberOfProcessesToExecute uses it to try out each matching file.
std::unique_ptr<TClassSerializeableAbstract> CreateToolSettings(TMacroEntryType type, TPlanet planet) {
  switch (type) {
    case _MacroSelection: return std::make_unique<TClassConfigSelection>(planet);
    case _MacroDriftChart: return std::make_unique<TClassConfigGraphic>(planet);
    case _MacroPositionalAverages: return std::make_unique<TClassConfigPositionalAverages>(planet);
    case _MacroErrorComputation: return std::make_unique<TClassConfigErrorComputation>(planet);
    case _MacroDriftExtraction: return std::make_unique<TClassConfigDriftExtraction>(planet);
    case _MacroMapComputation: return std::make_unique<TClassConfigMapComputation>(planet);
    case _MacroDeRotationOfRGBFrames: return std::make_unique<TClassConfigDeRotationOfRGBFrames>(planet);
    case _MacroDeRotationOfVideoStreams: return std::make_unique<TClassConfigDeRotationOfVideoStreams>(planet);
    case _MacroDeRotationOfImages: return std::make_unique<TClassConfigDeRotationOfImages>(planet);
    case _MacroDriftExtractionAverages: return std::make_unique<TClassConfigDriftExtractionAverages>(planet);
  }
  // Reached only for a value outside the enum's list; the caller tests for null.
  return nullptr;
}

// The values from, from + step, ... (by repeated addition) up to to.
std::vector<double> SteppedValues(double from, double to, double step) {
  std::vector<double> values;
  // From 0 to 0.3 by 0.1 the fourth value comes out as 0.30000000000000004, which a plain
  // comparison with 0.3 would drop. The step must be positive or the loop does not end; DriftRates
  // checks that before calling.
  for (double v = from; v <= to + kStepTolerance; v += step) values.push_back(v);
  return values;
}

// The line ending a stopped entry.
void WriteCancelled(TMacroRun& run) {
  run.mProtocol.AddLine(QString());
  run.mProtocol.AddLine(run.mConfig.GetIDString(_ExecuteMacro07));
}

// The status of one run: the tool's text when it failed or the user kept the
// existing output, empty when it was stopped, the OK text otherwise; raises
// the error count unless it is OK or the output was kept.
QString RunStatus(const TMacroToolResult& result, TMacroRun& run) {
  // Kept output counts as no error only while the run goes on. After a stop the result falls
  // through to the tests below and is counted.
  if (result.mOutputKept && !run.mProgress.Stopped()) return result.mText;
  // A text marks a failure even when the tool reported success. A failure without text gets the
  // general message, except after a stop, where the cancelled line that follows says enough.
  if (!result.mText.isEmpty() || !result.mSucceeded) {
    ++run.mErrors;
    if (!result.mText.isEmpty()) return result.mText;
    return run.mProgress.Stopped() ? QString() : run.mConfig.GetIDString(_ExecuteMacroToolFailed);
  }
  // Only a result with success and no text gets here; a stop still makes it an error, with an
  // empty status.
  if (run.mProgress.Stopped()) {
    ++run.mErrors;
    return QString();
  }
  return run.mConfig.GetIDString(_ExecuteMacro11);
}

// The inputs a run met damaged or passed over, a warning line each below the
// file's line: the run itself may still have succeeded.
void WriteWarnings(const QStringList& warnings, TMacroRun& run) {
  for (const QString& warning : warnings) {
    // A warning may hold several lines. Each becomes a protocol line of its own, and empty ones
    // are dropped.
    for (const QString& line : warning.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
      run.mProtocol.AddLine(FormatText(run.mConfig.GetIDString(_ExecuteMacroWarning), {line}));
  }
}

}  // namespace

// --- Protocol ---

void TMacroProtocol::AddLine(const QString& line) {
  QMutexLocker lock(&mMutex);
  mLines << line;
}

void TMacroProtocol::AppendToLast(const QString& text) {
  QMutexLocker lock(&mMutex);
  // An empty list has no last element to append to, so an empty line is made first.
  if (mLines.isEmpty()) mLines << QString();
  mLines.last() += text;
}

QStringList TMacroProtocol::Lines() const {
  QMutexLocker lock(&mMutex);
  // The copy is made while the lock is held, so the polling thread gets a list that later
  // additions do not change.
  return mLines;
}

// --- Every entry ---

TClassSettingsFileToExecuteAbstract::TClassSettingsFileToExecuteAbstract(TMacroEntryType type, TPlanet planet)
    : mType(type), mPlanetPrivate(planet) {
  // During construction a virtual call would not reach a derived class, so the call names this
  // class. Derived entries with data of their own call their ResetData again in their
  // constructors.
  TClassSettingsFileToExecuteAbstract::ResetData();
}

const char* TClassSettingsFileToExecuteAbstract::Mark() const { return kMarks[mType]; }

// Puts the head back to a new, active entry of the current version. The settings file name lies
// outside mData and keeps its value.
void TClassSettingsFileToExecuteAbstract::ResetData() {
  mData = TMacroEntryHead();
  // The seven characters fill the array completely; there is no terminating zero, so the mark must
  // be handled with its length.
  std::memcpy(mData.mMark.data(), Mark(), 7);
  mData.mVersion = CurrentVersion();
  mData.mPlanet = mPlanetPrivate;
  mData.mActive = true;
}

// Reads the head field by field, 1 + 7 + 4 + 1 + 1 + 2 = 16 bytes, and checks it afterwards. On
// false, head may already be partly filled, so callers pass a temporary one and take it over only
// after the whole record was read.
bool TClassSettingsFileToExecuteAbstract::ReadEntryHead(TBinaryReader& file, TMacroEntryHead& head,
                                                        int32_t lowestVersion) const {
  uint8_t planet = 0;
  uint8_t active = 0;
  if (!file.Read(head.mMarkLength) || !file.ReadRaw(head.mMark.data(), 7) || !file.Read(head.mVersion) ||
      !file.Read(planet) || !file.Read(active) || !file.ReadRaw(head.mReserved.data(), 2))
    return false;
  if (head.mMarkLength != 7 || std::memcmp(head.mMark.data(), Mark(), 7) != 0) return false;
  // A caller that passes CurrentVersion() as the lowest accepts that one version; the drift-chart
  // entry passes 1 and so takes versions 1 and 2. A newer version is refused, as its layout is
  // unknown here.
  if (head.mVersion < lowestVersion || head.mVersion > CurrentVersion()) return false;
  // A record of another body is refused, because the file name is resolved in the data folder of
  // this entry's body.
  if (planet != uint8_t(mPlanetPrivate)) return false;
  head.mPlanet = TPlanet(planet);
  // The flag is read as a byte and any value but 0 means active, so that no odd byte ends up
  // directly in a bool.
  head.mActive = active != 0;
  return true;
}

// The order and sizes must stay those of ReadEntryHead. The reserved bytes are written back as
// they were read.
void TClassSettingsFileToExecuteAbstract::WriteEntryHead(TBinaryWriter& file, const TMacroEntryHead& head) const {
  file.Write(head.mMarkLength);
  file.WriteRaw(head.mMark.data(), 7);
  file.Write(head.mVersion);
  file.Write(uint8_t(head.mPlanet));
  file.Write(head.mActive);
  file.WriteRaw(head.mReserved.data(), 2);
}

QStringList TClassSettingsFileToExecuteAbstract::MatchingFiles() const {
  // Resolved in the data folder of the entry's body, whatever body the program shows meanwhile.
  return FindMatchingEntries(PlanetRelativeToAbsolutePath(mSettigsFileToExecuteRelativ_WIDE, mPlanetPrivate));
}

// Counts by loading: each matching file goes into a fresh settings object, and only those that
// load are counted. An inactive entry gives 0 without searching the folder.
int TClassSettingsFileToExecuteAbstract::GetNumberOfProcessesToExecute() const {
  if (!IsActive()) return 0;
  int n = 0;
  for (const QString& file : MatchingFiles()) {
    const auto settings = CreateToolSettings(mType, mData.mPlanet);
    if (settings && settings->LoadData(file)) ++n;
  }
  return n;
}

bool TClassSettingsFileToExecuteAbstract::Execute(TMacroRun& run, bool overwriteOutputFiles) const {
  if (!IsActive()) return true;
  const QStringList files = MatchingFiles();
  // A pattern without a match leaves a line in the protocol but counts neither a process nor an
  // error, and the macro goes on with its next entry.
  if (files.isEmpty()) {
    run.mProtocol.AddLine(FormatText(run.mConfig.GetIDString(_ExecuteMacro17),
                                     {PlanetRelativeToAbsolutePath(mSettigsFileToExecuteRelativ_WIDE, GetPlanet())}));
    return true;
  }
  for (const QString& file : files) {
    ++run.mProcesses;
    // The name is written before the tool starts, so the live protocol shows which file is being
    // worked on. The status is appended to this same line afterwards.
    run.mProtocol.AddLine(file + QStringLiteral(" ... "));
    TMacroToolResult result;
    if (const auto& tool = run.mTools.mRun[mType]) {
      result = tool(file, overwriteOutputFiles, run.mProgress);
    } else {
      // The text makes RunStatus count the missing tool as an error.
      result.mText = run.mConfig.GetIDString(_ExecuteMacroToolMissing);
    }
    run.mProgress.Step();
    run.mProtocol.AppendToLast(RunStatus(result, run));
    WriteWarnings(result.mWarnings, run);
    // Tested only after the status and the warnings are written, so the interrupted file still has
    // its result in front of the cancelled line.
    if (run.mProgress.Stopped()) {
      WriteCancelled(run);
      break;
    }
  }
  return !run.mProgress.Stopped();
}

// --- Plain entries ---

bool TClassPlainSettingsFileToExecute::ReadData(TBinaryReader& file) {
  // Head and path are read into locals first; a record that breaks off or is refused leaves the
  // entry as it was.
  TMacroEntryHead head;
  QString path;
  if (!ReadEntryHead(file, head, CurrentVersion()) || !LoadWideString(file, path)) return false;
  mData = head;
  mSettigsFileToExecuteRelativ_WIDE = path;
  return true;
}

bool TClassPlainSettingsFileToExecute::WriteData(TBinaryWriter& file) const {
  WriteEntryHead(file, mData);
  return SaveWideString(file, mSettigsFileToExecuteRelativ_WIDE);
}

// --- Drift extraction ---

void TClassDriftExtractionSettingsFileToExecute::ResetData() {
  TClassSettingsFileToExecuteAbstract::ResetData();
  mDriftExtractionSettings = TDriftExtractionSettingsFileToExecuteData();
}

bool TClassDriftExtractionSettingsFileToExecute::CopyData(
    const TClassDriftExtractionSettingsFileToExecute& fromConfig) {
  if (fromConfig.GetPlanet() != GetPlanet()) return false;
  mData = fromConfig.mData;
  mDriftExtractionSettings = fromConfig.mDriftExtractionSettings;
  mSettigsFileToExecuteRelativ_WIDE = fromConfig.mSettigsFileToExecuteRelativ_WIDE;
  return true;
}

// The record is the head, the path and then the window data. It is read into a temporary entry, so
// a failure halfway changes nothing here.
bool TClassDriftExtractionSettingsFileToExecute::ReadData(TBinaryReader& file) {
  TClassDriftExtractionSettingsFileToExecute tmp(GetPlanet());
  TDriftExtractionSettingsFileToExecuteData& d = tmp.mDriftExtractionSettings;
  if (!ReadEntryHead(file, tmp.mData, CurrentVersion()) || !LoadWideString(file, tmp.mSettigsFileToExecuteRelativ_WIDE))
    return false;
  if (!file.Read(d.mLatFromDeg) || !file.Read(d.mLatToDeg) || !file.Read(d.mLongFromDeg) || !file.Read(d.mLongToDeg) ||
      !file.Read(d.mHideLargeObjects) || !file.ReadRaw(d.mReserved.data(), 3))
    return false;
  // The temporary entry was made for this entry's body, so the body check in CopyData is met.
  return CopyData(tmp);
}

// Must write the fields in the order in which ReadData takes them; here the path comes before the
// window data, while the drift-chart entry has it at the end.
bool TClassDriftExtractionSettingsFileToExecute::WriteData(TBinaryWriter& file) const {
  const TDriftExtractionSettingsFileToExecuteData& d = mDriftExtractionSettings;
  WriteEntryHead(file, mData);
  SaveWideString(file, mSettigsFileToExecuteRelativ_WIDE);
  file.Write(d.mLatFromDeg);
  file.Write(d.mLatToDeg);
  file.Write(d.mLongFromDeg);
  file.Write(d.mLongToDeg);
  file.Write(d.mHideLargeObjects);
  file.WriteRaw(d.mReserved.data(), 3);
  return true;
}

// --- Drift charts ---

void TClassDriftChartSettingsFileToExecute::ResetData() {
  TClassSettingsFileToExecuteAbstract::ResetData();
  mDriftChartSettings = TDriftChartSettingsFileToExecuteData();
  mDriftChartSettings2 = TDriftChartSettingsFileToExecuteData2();
}

bool TClassDriftChartSettingsFileToExecute::ReadData(TBinaryReader& file) {
  // Everything goes into a temporary entry and is taken over only when the path, the last part of
  // the record, was read as well.
  TClassDriftChartSettingsFileToExecute tmp(GetPlanet());
  TDriftChartSettingsFileToExecuteData& d = tmp.mDriftChartSettings;
  if (!ReadEntryHead(file, tmp.mData, 1)) return false;
  // The fields follow one another exactly as WriteData writes them, reserved bytes included. The
  // chain stops at the first read that fails.
  const bool ok = file.Read(d.mUseDefaultJD) && file.ReadRaw(d.mReserved1.data(), 3) && file.Read(d.mJDFrom) &&
                  file.Read(d.mDummy1) && file.ReadRaw(d.mReserved2.data(), 3) && file.Read(d.mJDTo) &&
                  file.Read(d.mUseDefaultLatiudes) && file.ReadRaw(d.mReserved3.data(), 3) &&
                  file.Read(d.mLatitudeFrom) && file.Read(d.mLatitudeTo) && file.Read(d.mUseLatitudeSteps) &&
                  file.ReadRaw(d.mReserved4.data(), 3) && file.Read(d.mLatitudeInterval) &&
                  file.Read(d.mLatitudeStep) && file.Read(d.mUseDefaultDrift) && file.ReadRaw(d.mReserved5.data(), 3) &&
                  file.Read(d.mDriftFrom) && file.Read(d.mDriftTo) && file.Read(d.mDriftStep) &&
                  file.Read(d.mCenterDriftChart) && file.Read(d.mNamesType) && file.ReadRaw(d.mReserved6.data(), 2);
  if (!ok) return false;
  // A version 1 record goes straight on to the path. Reading the flag there would take the path's
  // first byte and shift all that follows.
  if (tmp.mData.mVersion >= 2 && !file.Read(tmp.mDriftChartSettings2.mShowOutputFile)) return false;
  if (!LoadWideString(file, tmp.mSettigsFileToExecuteRelativ_WIDE)) return false;
  mData = tmp.mData;
  // An older record is raised to the current version in memory, since the missing flag now has its
  // default.
  mData.mVersion = CurrentVersion();
  mDriftChartSettings = tmp.mDriftChartSettings;
  mDriftChartSettings2 = tmp.mDriftChartSettings2;
  mSettigsFileToExecuteRelativ_WIDE = tmp.mSettigsFileToExecuteRelativ_WIDE;
  return true;
}

bool TClassDriftChartSettingsFileToExecute::WriteData(TBinaryWriter& file) const {
  const TDriftChartSettingsFileToExecuteData& d = mDriftChartSettings;
  TMacroEntryHead head = mData;
  // The fields below are those of the current version, so the head written must say the same
  // whatever mData holds.
  head.mVersion = CurrentVersion();
  WriteEntryHead(file, head);
  file.Write(d.mUseDefaultJD);
  file.WriteRaw(d.mReserved1.data(), 3);
  file.Write(d.mJDFrom);
  file.Write(d.mDummy1);
  file.WriteRaw(d.mReserved2.data(), 3);
  file.Write(d.mJDTo);
  file.Write(d.mUseDefaultLatiudes);
  file.WriteRaw(d.mReserved3.data(), 3);
  file.Write(d.mLatitudeFrom);
  file.Write(d.mLatitudeTo);
  file.Write(d.mUseLatitudeSteps);
  file.WriteRaw(d.mReserved4.data(), 3);
  file.Write(d.mLatitudeInterval);
  file.Write(d.mLatitudeStep);
  file.Write(d.mUseDefaultDrift);
  file.WriteRaw(d.mReserved5.data(), 3);
  file.Write(d.mDriftFrom);
  file.Write(d.mDriftTo);
  file.Write(d.mDriftStep);
  file.Write(d.mCenterDriftChart);
  file.Write(d.mNamesType);
  file.WriteRaw(d.mReserved6.data(), 2);
  file.Write(mDriftChartSettings2.mShowOutputFile);
  return SaveWideString(file, mSettigsFileToExecuteRelativ_WIDE);
}

// Only steps in use are tested: a new entry has a drift step of 0, which is no fault while the
// default drift is kept.
bool TClassDriftChartSettingsFileToExecute::HasInvalidSteps() const {
  const TDriftChartSettingsFileToExecuteData& d = mDriftChartSettings;
  return (d.mUseLatitudeSteps && (d.mLatitudeStep <= 0 || d.mLatitudeInterval <= 0)) ||
         (!d.mUseDefaultDrift && d.mDriftStep <= 0);
}

bool TClassDriftChartSettingsFileToExecute::HasTooSmallSteps() const {
  const TDriftChartSettingsFileToExecuteData& d = mDriftChartSettings;
  // Zero and negative steps belong to HasInvalidSteps alone. The two tests never both hold, which
  // lets Execute choose between their messages.
  if (HasInvalidSteps()) return false;
  // A step typed per month and stored per day may fall a rounding short of the bound.
  auto below = [](double v, double bound) { return v < bound * (1 - 1e-9); };
  // With the bound of 0.01 a step of 0.009999999995 still passes, while 0.0099 is too small.
  return (d.mUseLatitudeSteps &&
          (below(d.mLatitudeStep, kMinMacroLatitudeStep) || below(d.mLatitudeInterval, kMinMacroLatitudeStep))) ||
         (!d.mUseDefaultDrift && below(d.mDriftStep, kMinMacroDriftStep));
}

// The count stays a double because tiny steps over a wide range may give more charts than an
// integer holds. Callers compare it with the limit before any list is built.
double TClassDriftChartSettingsFileToExecute::ChartCount(const TClassConfigGraphic& chart) const {
  const TDriftChartSettingsFileToExecuteData& d = mDriftChartSettings;
  if (HasInvalidSteps()) return 0;
  const TObjectPositionModificationData& m = chart.mModData.mData;
  const double lower = d.mUseDefaultLatiudes ? m.mSelLatFrom : d.mLatitudeFrom;
  const double upper = d.mUseDefaultLatiudes ? m.mSelLatTo : d.mLatitudeTo;
  // A window counts when its upper edge fits, so the upper edges are stepped. Latitudes from -10
  // to 10 with interval 5 and step 2 have edges -5, -3, ... 9, which gives floor(15 / 2) + 1 = 8
  // windows.
  const double windows =
      d.mUseLatitudeSteps ? MacroSteppedCount(lower + d.mLatitudeInterval, upper, d.mLatitudeStep) : 1.0;
  const double drifts = d.mUseDefaultDrift ? 1.0 : MacroSteppedCount(d.mDriftFrom, d.mDriftTo, d.mDriftStep);
  return windows * drifts;
}

int TClassDriftChartSettingsFileToExecute::ChartsToDraw(const TClassConfigGraphic& chart) const {
  if (HasInvalidSteps() || HasTooSmallSteps()) return 0;
  const double count = ChartCount(chart);
  // Exactly kMaxMacroChartsPerFile charts are still allowed.
  if (count > kMaxMacroChartsPerFile) return 0;
  // Name type 2 gives every chart the same file name, so more than one chart is refused, as in
  // Execute.
  if (mDriftChartSettings.mNamesType == 2 && count > 1) return 0;
  // Takes the sizes of the very lists Execute walks through, so progress agrees with the run even
  // where repeated addition and the division in ChartCount round differently. The limit above
  // keeps the product within an int.
  return int(LatitudeWindows(chart).size() * DriftRates(chart).size());
}

// Must be called before the chart's latitudes are overwritten, because with default latitudes the
// limits are read from the chart itself.
std::vector<std::pair<double, double>> TClassDriftChartSettingsFileToExecute::LatitudeWindows(
    const TClassConfigGraphic& chart) const {
  const TDriftChartSettingsFileToExecuteData& d = mDriftChartSettings;
  const TObjectPositionModificationData& m = chart.mModData.mData;
  const double lower = d.mUseDefaultLatiudes ? m.mSelLatFrom : d.mLatitudeFrom;
  const double upper = d.mUseDefaultLatiudes ? m.mSelLatTo : d.mLatitudeTo;
  if (!d.mUseLatitudeSteps) return {{lower, upper}};
  // The limit is tested on windows times drift rates, so either list stays empty when the two
  // together give too many charts.
  if (HasInvalidSteps() || HasTooSmallSteps() || ChartCount(chart) > kMaxMacroChartsPerFile) return {};
  std::vector<std::pair<double, double>> windows;
  // Both edges move by the step, so windows overlap when the step is smaller than the interval.
  // From 0 to 10 with interval 5 and step 2 they are 0 to 5, 2 to 7 and 4 to 9; the next would end
  // at 11 and is left out, not cut.
  for (double from = lower, to = lower + d.mLatitudeInterval; to <= upper + kStepTolerance;
       from += d.mLatitudeStep, to += d.mLatitudeStep)
    windows.emplace_back(from, to);
  return windows;
}

std::vector<double> TClassDriftChartSettingsFileToExecute::DriftRates(const TClassConfigGraphic& chart) const {
  const TDriftChartSettingsFileToExecuteData& d = mDriftChartSettings;
  // With the default drift the list holds the chart's present rate, so it must be asked for before
  // the chart is changed.
  if (d.mUseDefaultDrift) return {chart.mModData.mData.mModDriftDegPerDay};
  if (HasInvalidSteps() || HasTooSmallSteps() || ChartCount(chart) > kMaxMacroChartsPerFile) return {};
  return SteppedValues(d.mDriftFrom, d.mDriftTo, d.mDriftStep);
}

int TClassDriftChartSettingsFileToExecute::GetNumberOfProcessesToExecute() const {
  if (!IsActive() || HasInvalidSteps() || HasTooSmallSteps()) return 0;
  // Many files with up to 10000 charts each could pass the range of int, so the sum is kept in 64
  // bits and capped on return.
  int64_t n = 0;
  for (const QString& file : MatchingFiles()) {
    TClassConfigGraphic chart(mData.mPlanet);
    if (chart.LoadData(file)) n += ChartsToDraw(chart);
  }
  return int(std::min<int64_t>(n, INT_MAX));
}

// The name is made from the values the chart holds now, so Execute sets the latitudes and the
// drift first. loadedName must be the name from the settings file, not one already made here.
QString TClassDriftChartSettingsFileToExecute::StepFileName(const TClassConfig& config,
                                                            const TClassConfigGraphic& chart,
                                                            const QString& loadedName) const {
  const TObjectPositionModificationData& m = chart.mModData.mData;
  const QString folder = ExtractFilePath(loadedName);
  const QString file = ExtractFileName(loadedName);
  // Searched in the file name alone, so a dot in a folder name does not count. Without a dot the
  // whole name is the base and the extension stays empty.
  const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
  const QString base = dot >= 0 ? file.left(dot) : file;
  const QString ext = dot >= 0 ? file.mid(dot) : QString();
  switch (mDriftChartSettings.mNamesType) {
    case 0: {
      // Drifts are stored per day. When the program shows them per month the name does too, with
      // 30 days to the month: 0.1 per day is named as 3.
      const bool perMonth = config.Data(GetPlanet()).mDriftUnit == _DegreePerMonth;
      const QString drift = perMonth ? SignedFloatStrPadded(m.mModDriftDegPerDay * 30, 6, 3, QStringLiteral("+"))
                                     : SignedFloatStrPadded(m.mModDriftDegPerDay, 6, 4, QStringLiteral("+"));
      return folder + base + QLatin1Char(' ') + config.GetDatumStr(m.mSelJDFrom) + QLatin1Char(' ') +
             config.GetDatumStr(m.mSelJDTo) + QLatin1Char(' ') +
             SignedFloatStrPadded(m.mSelLatFrom, 4, 1, QStringLiteral("+")) + QLatin1Char(' ') +
             SignedFloatStrPadded(m.mSelLatTo, 4, 1, QStringLiteral("+")) + QLatin1Char(' ') + drift +
             QLatin1Char(' ') + QString::number(m.mModSystem) + ext;
    }
    // The compact name drops the base name and keeps folder and extension. Latitudes are rounded
    // to whole degrees and the drift to tenths, so a drift of 0.25 becomes 2.5 and then 2.
    case 1: {
      // Halves round to even, as the names of earlier runs did.
      QString name = folder + SignedIntStr(int64_t(std::nearbyint(m.mSelLatFrom)), 2) +
                     SignedIntStr(int64_t(std::nearbyint(m.mSelLatTo)), 2) +
                     SignedIntStr(int64_t(std::nearbyint(m.mModDriftDegPerDay * 10)), 3) + QLatin1Char('_') +
                     QString::number(m.mModSystem) + ext;
      name.replace(QLatin1Char(' '), QLatin1Char('_'));
      return name;
    }
    // Type 2 keeps the loaded name, which is why it is accepted for a single chart only.
    default: return loadedName;
  }
}

// Differs from the general Execute in that one file may give many charts: a process is counted per
// file, a progress step per chart, and the charts' results are gathered into one status for the
// file.
bool TClassDriftChartSettingsFileToExecute::Execute(TMacroRun& run, bool overwriteOutputFiles) const {
  if (!IsActive()) return true;
  const TDriftChartSettingsFileToExecuteData& d = mDriftChartSettings;
  if (HasInvalidSteps() || HasTooSmallSteps()) {
    // A step that is not positive would never end the loops, a tiny one not in years.
    ++run.mErrors;
    // Written once for the whole entry, before files are searched, so one error is counted however
    // many files match.
    run.mProtocol.AddLine(FormatText(
        run.mConfig.GetIDString(HasInvalidSteps() ? _ExecuteMacroStepNotPositive : _ExecuteMacroStepTooSmall),
        {PlanetRelativeToAbsolutePath(mSettigsFileToExecuteRelativ_WIDE, GetPlanet())}));
    return true;
  }
  for (const QString& file : MatchingFiles()) {
    ++run.mProcesses;
    run.mProtocol.AddLine(file + QStringLiteral(" ... "));
    // Made anew for each file, so overrides applied to one chart file do not reach the next.
    TClassConfigGraphic chart(GetPlanet());
    QString firstError;
    bool failed = false;
    // The first chart whose existing output the user kept, and what the
    // charts met on their way.
    QString firstKept;
    QStringList warnings;
    if (!chart.LoadData(file)) {
      failed = true;
      firstError = run.mConfig.GetIDString(_DlgMeasurement05) + file + run.mConfig.GetIDString(_DlgMeasurement06);
    } else if (ChartCount(chart) > kMaxMacroChartsPerFile) {
      failed = true;
      // Twelve digits show a count of up to twelve places in full; larger ones appear with an
      // exponent.
      firstError = FormatText(run.mConfig.GetIDString(_ExecuteMacroTooManyCharts),
                              {QString::number(ChartCount(chart), 'g', 12), QString::number(kMaxMacroChartsPerFile)});
    } else if (d.mNamesType == 2 && ChartCount(chart) > 1) {
      // Every chart would overwrite the one before under the same name.
      failed = true;
      firstError = run.mConfig.GetIDString(_ExecuteMacroSameOutputName);
    } else {
      TObjectPositionModificationData& m = chart.mModData.mData;
      // The loop overwrites longitude and drift in the chart. The file's own values are kept here,
      // so that centering starts from them every time and not from the chart before.
      const double l0 = m.mModLongNull;
      const double d0 = m.mModDriftDegPerDay;
      // Must come before the middle of the time span is computed, so that it belongs to the dates
      // actually drawn.
      if (!d.mUseDefaultJD) {
        m.mSelJDFrom = d.mJDFrom;
        m.mSelJDFromMin = false;
        m.mSelJDTo = d.mJDTo;
        m.mSelJDToMax = false;
      }
      const double tm = m.mSelJDFrom + (m.mSelJDTo - m.mSelJDFrom) * 0.5;
      // Both lists are made before the loops, which then overwrite the latitudes and the drift
      // these functions read from the chart.
      const std::vector<std::pair<double, double>> windows = LatitudeWindows(chart);
      const std::vector<double> drifts = DriftRates(chart);
      for (const auto& [latFrom, latTo] : windows) {
        m.mSelLatFrom = latFrom;
        m.mSelLatTo = latTo;
        for (double drift : drifts) {
          if (!d.mUseDefaultDrift) {
            m.mModDriftDegPerDay = drift;
            // Chooses the start longitude so that the new drift line meets the file's line at the
            // middle of the time span. With l0 = 100, d0 = 0.5, a new drift of 1 and tm 40 days
            // after mModJDNull it is 100 + 20 - 40 = 80, and both lines reach 120 at tm.
            if (d.mCenterDriftChart)
              m.mModLongNull = Mod360(l0 + d0 * (tm - m.mModJDNull) - drift * (tm - m.mModJDNull));
          }
          // One chart.
          const QString loadedName = chart.mGraphicFileNameRelativ_WIDE;
          TMacroToolResult result;
          QString stepName;
          // Without an output name in the settings no step name can be made; the chart counts as
          // failed and the tool is not called.
          if (loadedName.isEmpty()) {
            result.mText = run.mConfig.GetIDString(_ExecuteMacro16);
          } else {
            stepName = StepFileName(run.mConfig, chart, loadedName);
            chart.mGraphicFileNameRelativ_WIDE = stepName;
            if (run.mTools.mChart) {
              result = run.mTools.mChart(chart, file, overwriteOutputFiles, mDriftChartSettings2.mShowOutputFile,
                                         run.mProgress);
            } else {
              result.mText = run.mConfig.GetIDString(_ExecuteMacroToolMissing);
            }
            // The loaded name is put back so that the next step name starts from it. Otherwise a
            // descriptive name would also carry the dates, latitudes and drift of the chart
            // before.
            chart.mGraphicFileNameRelativ_WIDE = loadedName;
          }
          // One step per chart, drawn or not, in keeping with ChartsToDraw.
          run.mProgress.Step();
          // Collected over all charts and written at the end, below the file's status.
          warnings << result.mWarnings;
          const bool ok = result.mSucceeded && result.mText.isEmpty();
          if (ok && !run.mProgress.Stopped()) {
            run.mProtocol.AddLine(QStringLiteral("  > ") + PlanetRelativeToAbsolutePath(stepName, GetPlanet()));
          } else if (result.mOutputKept && !run.mProgress.Stopped()) {
            // The first such text stands for the whole file, and is used only if no chart failed.
            if (firstKept.isEmpty()) firstKept = result.mText;
          } else if (!ok && !failed) {
            // The file's status is its first failure, not its last chart's.
            failed = true;
            // After a stop an empty text stays empty, and RunStatus then leaves the status blank.
            firstError = result.mText.isEmpty() && !run.mProgress.Stopped()
                             ? run.mConfig.GetIDString(_ExecuteMacroToolFailed)
                             : result.mText;
          }
          if (run.mProgress.Stopped()) break;
        }
        // The break above leaves only the drift loop; this one ends the latitude loop.
        if (run.mProgress.Stopped()) break;
      }
    }
    // One result for the whole file, so RunStatus raises the error count by one at most, however
    // many charts failed. A failure takes precedence over kept output.
    TMacroToolResult fileResult;
    fileResult.mSucceeded = !failed;
    fileResult.mText = firstError;
    if (!failed && !firstKept.isEmpty()) {
      fileResult.mOutputKept = true;
      fileResult.mText = firstKept;
    }
    // A new line and not an addition to the last one, because the lines of the drawn charts may
    // stand between the file name and its status.
    run.mProtocol.AddLine(RunStatus(fileResult, run));
    WriteWarnings(warnings, run);
    if (run.mProgress.Stopped()) {
      WriteCancelled(run);
      break;
    }
  }
  return !run.mProgress.Stopped();
}

double MacroSteppedCount(double from, double to, double step) {
  // Guards the division and gives 0 for a range that runs backwards, as SteppedValues then has no
  // value either.
  if (step <= 0 || to + kStepTolerance < from) return 0;
  // 0.3 / 0.1 comes out just below 3 in floating point and would lose a value. With the tolerance
  // added, 0 to 0.3 by 0.1 gives floor(3.0000001) + 1 = 4, the same as SteppedValues.
  return std::floor((to + kStepTolerance - from) / step) + 1;
}

// Takes an int so that a number outside the enum can be passed and answered with null. A new entry
// type needs a case here and in CreateToolSettings, a mark in kMarks and a higher
// kMacroEntryTypes.
std::unique_ptr<TClassSettingsFileToExecuteAbstract> CreateMacroEntry(int type, TPlanet planet) {
  switch (type) {
    case _MacroSelection: return std::make_unique<TClassSelectionSettingsFileToExecute>(planet);
    case _MacroDriftChart: return std::make_unique<TClassDriftChartSettingsFileToExecute>(planet);
    case _MacroPositionalAverages: return std::make_unique<TClassPositionalAveragesSettingsFileToExecute>(planet);
    case _MacroErrorComputation: return std::make_unique<TClassErrorComputationSettingsFileToExecute>(planet);
    case _MacroDriftExtraction: return std::make_unique<TClassDriftExtractionSettingsFileToExecute>(planet);
    case _MacroMapComputation: return std::make_unique<TClassMapComputationSettingsFileToExecute>(planet);
    case _MacroDeRotationOfRGBFrames: return std::make_unique<TClassDeRotationOfRGBFramesSettingsFileToExecute>(planet);
    case _MacroDeRotationOfVideoStreams:
      return std::make_unique<TClassDeRotationOfVideoStreamsSettingsFileToExecute>(planet);
    case _MacroDeRotationOfImages: return std::make_unique<TClassDeRotationOfImagesSettingsFileToExecute>(planet);
    case _MacroDriftExtractionAverages:
      return std::make_unique<TClassDriftExtractionAveragesSettingsFileToExecute>(planet);
    default: return nullptr;
  }
}

int MacroEntryTypeOfFile(const QString& fileName) {
  // Several file kinds may lead to one entry type, but each kind stands here once, so the order of
  // the rows does not matter.
  static const struct {
    TTaliskorFileType kind;
    TMacroEntryType type;
  } kinds[] = {
      {_ftPcKIRVASpd, _MacroSelection},
      {_ftPcDOLTASps, _MacroSelection},
      {_ftTaliskorSes, _MacroSelection},
      {_ftPcKIRVAGpd, _MacroDriftChart},
      {_ftPcDOLTAGps, _MacroDriftChart},
      {_ftTaliskorGrs, _MacroDriftChart},
      {_ftPcKIRVAMpd, _MacroPositionalAverages},
      {_ftPcDOLTAMps, _MacroPositionalAverages},
      {_ftTaliskorAvs, _MacroPositionalAverages},
      {_ftPcKIRVAFpd, _MacroErrorComputation},
      {_ftTaliskorEcs, _MacroErrorComputation},
      {_ftTaliskorDes, _MacroDriftExtraction},
      {_ftTaliskorDas, _MacroDriftExtractionAverages},
      {_ftTaliskorMcs, _MacroMapComputation},
      {_ftTaliskorIcs, _MacroDeRotationOfRGBFrames},
      {_ftTaliskorDrs, _MacroDeRotationOfVideoStreams},
      {_ftTaliskorIcm, _MacroDeRotationOfImages},
  };
  const TTaliskorFileType kind = GetFileTypeFromFileName(fileName);
  for (const auto& k : kinds) {
    if (k.kind == kind) return k.type;
  }
  // 0 is already _MacroSelection, so a negative value means no entry; CreateMacroEntry answers it
  // with null.
  return -1;
}
