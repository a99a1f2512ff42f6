#pragma once
// The entries of a macro: each names one saved settings file of one analysis
// tool, or a pattern with "*" and "?" in its last component standing for
// several. Running an entry runs the tool once per matching file in macro mode
// and writes one protocol line per run. The drift-chart entry loads the chart
// settings itself and may draw one chart per latitude window and drift rate.
//
// The tools are reached through TMacroTools, which the frame fills; the entries
// know no window. A run counts its processes and errors in TMacroRun and
// reads the shared stop request of its TProgress after every tool run.

#include "base/progress.h"
#include "base/serializeable.h"

#include <QMutex>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TClassConfig;
class TClassConfigGraphic;

// The type byte in front of each entry of a macro file.
enum TMacroEntryType : uint8_t {
  _MacroSelection = 0,
  _MacroDriftChart = 1,
  _MacroPositionalAverages = 2,
  _MacroErrorComputation = 3,
  _MacroDriftExtraction = 4,
  _MacroMapComputation = 5,
  _MacroDeRotationOfRGBFrames = 6,
  _MacroDeRotationOfVideoStreams = 7,
  _MacroDeRotationOfImages = 8,
  _MacroDriftExtractionAverages = 9,
};
constexpr int kMacroEntryTypes = 10;

// The outcome of one tool run. Success is said explicitly: an empty text alone
// does not mean the output was written.
struct TMacroToolResult {
  TMacroToolResult() = default;
  TMacroToolResult(bool succeeded, QString text) : mSucceeded(succeeded), mText(std::move(text)) {}

  bool mSucceeded = false;
  QString mText;  // what went wrong, or that the output was kept; empty on success
  // The user kept the existing output (No at the tool's question): the file
  // is passed over by the user's choice, which is no error.
  bool mOutputKept = false;
  // Inputs the run met damaged or passed over, a message each: the protocol
  // names them as warnings under the file's line, whatever the outcome.
  QStringList mWarnings;
};

// The analysis tools as a macro runs them, one per entry type; an empty slot
// is a tool that cannot run in a macro, and each run of it is an error.
struct TMacroTools {
  using TRun = std::function<TMacroToolResult(const QString& settingsFile, bool overwriteOutputFiles, TProgress& stop)>;
  using TChartRun = std::function<TMacroToolResult(TClassConfigGraphic& settings, const QString& settingsFile,
                                                   bool overwriteOutputFiles, bool showOutputFile, TProgress& stop)>;
  std::array<TRun, kMacroEntryTypes> mRun;
  TChartRun mChart;
};

// The lines of a run's protocol, shown live and saved at the end. A window
// polls it from another thread.
class TMacroProtocol {
 public:
  void AddLine(const QString& line);
  // Continues the last line (a new line when there is none).
  void AppendToLast(const QString& text);
  QStringList Lines() const;

 private:
  mutable QMutex mMutex;
  QStringList mLines;
};

// One run of a macro: what it works with and what it counts.
struct TMacroRun {
  TClassConfig& mConfig;  // the runner's own copy, of the macro's body
  const TMacroTools& mTools;
  TMacroProtocol& mProtocol;
  TProgress& mProgress;  // a step per tool run or chart; the stop request ends the macro
  int mProcesses = 0;
  int mErrors = 0;
};

// The 16-byte head of every entry record.
struct TMacroEntryHead {
  uint8_t mMarkLength = 7;
  std::array<char, 7> mMark{};
  int32_t mVersion = 1;
  TPlanet mPlanet = _Unknown;
  bool mActive = true;
  std::array<uint8_t, 2> mReserved{};  // carried through a read and a write
};

class TClassSettingsFileToExecuteAbstract : public TClassSerializeableAbstract {
 public:
  TClassSettingsFileToExecuteAbstract(TMacroEntryType type, TPlanet planet);

  TMacroEntryType Type() const { return mType; }
  TPlanet GetPlanet() const { return mPlanetPrivate; }
  const char* Mark() const;
  int32_t CurrentVersion() const { return mType == _MacroDriftChart ? 2 : 1; }

  void ResetData() override;
  bool IsVersionValid(int32_t version) const override { return version == CurrentVersion(); }

  bool IsActive() const { return mData.mActive; }
  void SetActive(bool active) { mData.mActive = active; }
  // The progress steps a run will make: one per matching file whose settings load.
  virtual int GetNumberOfProcessesToExecute() const;
  // Runs the entry; false only when the run was stopped.
  virtual bool Execute(TMacroRun& run, bool overwriteOutputFiles) const;

  TMacroEntryHead mData;
  QString mSettigsFileToExecuteRelativ_WIDE;  // relative to the data folder; wildcards allowed

 protected:
  bool ReadEntryHead(TBinaryReader& file, TMacroEntryHead& head, int32_t lowestVersion) const;
  void WriteEntryHead(TBinaryWriter& file, const TMacroEntryHead& head) const;
  // The full names the pattern matches, in search order.
  QStringList MatchingFiles() const;

 private:
  TMacroEntryType mType;
  TPlanet mPlanetPrivate;
};

// The nine entries that hand the file to their tool and read back its result.
class TClassPlainSettingsFileToExecute : public TClassSettingsFileToExecuteAbstract {
 public:
  using TClassSettingsFileToExecuteAbstract::TClassSettingsFileToExecuteAbstract;
  bool ReadData(TBinaryReader& file) override;
  bool WriteData(TBinaryWriter& file) const override;
};

template <TMacroEntryType kType>
class TPlainMacroEntry : public TClassPlainSettingsFileToExecute {
 public:
  explicit TPlainMacroEntry(TPlanet planet) : TClassPlainSettingsFileToExecute(kType, planet) {}
};
using TClassSelectionSettingsFileToExecute = TPlainMacroEntry<_MacroSelection>;
using TClassPositionalAveragesSettingsFileToExecute = TPlainMacroEntry<_MacroPositionalAverages>;
using TClassErrorComputationSettingsFileToExecute = TPlainMacroEntry<_MacroErrorComputation>;
using TClassMapComputationSettingsFileToExecute = TPlainMacroEntry<_MacroMapComputation>;
using TClassDeRotationOfRGBFramesSettingsFileToExecute = TPlainMacroEntry<_MacroDeRotationOfRGBFrames>;
using TClassDeRotationOfVideoStreamsSettingsFileToExecute = TPlainMacroEntry<_MacroDeRotationOfVideoStreams>;
using TClassDeRotationOfImagesSettingsFileToExecute = TPlainMacroEntry<_MacroDeRotationOfImages>;
using TClassDriftExtractionAveragesSettingsFileToExecute = TPlainMacroEntry<_MacroDriftExtractionAverages>;

// A latitude and longitude window kept with the drift-extraction entry; a run
// does not use it.
struct TDriftExtractionSettingsFileToExecuteData {
  double mLatFromDeg = -90.0;
  double mLatToDeg = 90.0;
  double mLongFromDeg = 0.0;
  double mLongToDeg = 360.0;
  bool mHideLargeObjects = true;
  std::array<uint8_t, 3> mReserved{};
};

class TClassDriftExtractionSettingsFileToExecute : public TClassSettingsFileToExecuteAbstract {
 public:
  explicit TClassDriftExtractionSettingsFileToExecute(TPlanet planet)
      : TClassSettingsFileToExecuteAbstract(_MacroDriftExtraction, planet) {
    ResetData();
  }
  void ResetData() override;
  bool ReadData(TBinaryReader& file) override;
  bool WriteData(TBinaryWriter& file) const override;
  // False, copying nothing, for an entry of another body.
  bool CopyData(const TClassDriftExtractionSettingsFileToExecute& fromConfig);

  TDriftExtractionSettingsFileToExecuteData mDriftExtractionSettings;
};

// How the drift-chart entry overrides and steps the chart settings; drifts in
// degrees per day.
struct TDriftChartSettingsFileToExecuteData {
  bool mUseDefaultJD = true;
  std::array<uint8_t, 3> mReserved1{};
  double mJDFrom = 2299238.5;
  bool mDummy1 = false;
  std::array<uint8_t, 3> mReserved2{};
  double mJDTo = 2488068.5;
  bool mUseDefaultLatiudes = true;
  std::array<uint8_t, 3> mReserved3{};
  double mLatitudeFrom = -90.0;
  double mLatitudeTo = 90.0;
  bool mUseLatitudeSteps = false;
  std::array<uint8_t, 3> mReserved4{};
  double mLatitudeInterval = 5.0;
  double mLatitudeStep = 2.0;
  bool mUseDefaultDrift = true;
  std::array<uint8_t, 3> mReserved5{};
  double mDriftFrom = 0.0;
  double mDriftTo = 0.0;
  double mDriftStep = 0.0;
  bool mCenterDriftChart = false;
  uint8_t mNamesType = 2;  // 0 descriptive, 1 compact, 2 the chart's own name
  std::array<uint8_t, 2> mReserved6{};
};

struct TDriftChartSettingsFileToExecuteData2 {
  bool mShowOutputFile = false;
};

// The finest steps the macro editor takes (its texts show no finer values):
// latitude bands and steps in degrees, drift steps in degrees per day; and
// the most charts one chart settings file may give in one entry.
constexpr double kMinMacroLatitudeStep = 0.01;
constexpr double kMinMacroDriftStep = 0.0001;
constexpr int kMaxMacroChartsPerFile = 10000;
// How many of from, from + step, ... lie up to to (a small tolerance kept),
// counted without making them.
double MacroSteppedCount(double from, double to, double step);

class TClassDriftChartSettingsFileToExecute : public TClassSettingsFileToExecuteAbstract {
 public:
  explicit TClassDriftChartSettingsFileToExecute(TPlanet planet)
      : TClassSettingsFileToExecuteAbstract(_MacroDriftChart, planet) {
    ResetData();
  }
  void ResetData() override;
  // Versions 1 and 2; version 1 has no show flag, which then stays off.
  bool ReadData(TBinaryReader& file) override;
  bool WriteData(TBinaryWriter& file) const override;
  int GetNumberOfProcessesToExecute() const override;
  bool Execute(TMacroRun& run, bool overwriteOutputFiles) const override;

  // The latitude windows [from, to] the entry draws for the chart settings
  // given (one window, as they stand, without latitude steps); empty when a
  // used step or interval is not positive.
  std::vector<std::pair<double, double>> LatitudeWindows(const TClassConfigGraphic& chart) const;
  // The drift rates, degrees per day; the chart's own when the default is
  // kept; empty when a used step is not positive.
  std::vector<double> DriftRates(const TClassConfigGraphic& chart) const;
  // True when a used step or interval is zero or negative: such an entry runs nothing.
  bool HasInvalidSteps() const;
  // True when a used step or band is positive but finer than the editor
  // takes: such an entry runs nothing either.
  bool HasTooSmallSteps() const;
  // The number of charts the steps give for the chart settings, counted
  // without making them (a huge count is never built).
  double ChartCount(const TClassConfigGraphic& chart) const;
  // The charts this entry draws for the chart settings: 0 when the file is
  // refused (too many charts, or several under the chart's own name).
  int ChartsToDraw(const TClassConfigGraphic& chart) const;
  // The output name of one chart from the name in the settings.
  QString StepFileName(const TClassConfig& config, const TClassConfigGraphic& chart, const QString& loadedName) const;

  TDriftChartSettingsFileToExecuteData mDriftChartSettings;
  TDriftChartSettingsFileToExecuteData2 mDriftChartSettings2;
};

// A new entry of the given type for the body; null for a type not in the table.
std::unique_ptr<TClassSettingsFileToExecuteAbstract> CreateMacroEntry(int type, TPlanet planet);

// The entry type a settings file gets from its kind (older parameter files
// included); -1 for a kind that no entry takes.
int MacroEntryTypeOfFile(const QString& fileName);
