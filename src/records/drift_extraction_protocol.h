#pragma once
// The protocols beside drift-data files: the extraction protocol (".ded") of
// one run of the drift extraction and the averaging protocol (".dad") of a
// drift-average file. Each is bound to its data file by name, written as UTF-8
// text with a byte-order mark and CR LF line ends, read back, moved with its
// data file and deleted with it. They record when, by which program and with
// which settings a file was made; the results are only in the data file.

#include "astro/map_types.h"
#include "base/planet.h"
#include "base/string_id.h"
#include "records/visibility_columns.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// What the protocols need of the program's configuration.
struct TDriftLogContext {
  QString programName = QStringLiteral("Taliskor");
  QString programVersion;
  TPlanet currentPlanet = _Jupiter;  // the configuration's current body
  std::function<QString(TStringID id)> text;
  std::function<QString(TPlanet planet)> planetName;
  std::function<double()> nowLocalJD;              // JDNowLocal when empty
  std::function<QString(double jd)> dateTimeText;  // date, two blanks, hours and minutes
  std::function<QString(double jd)> fullDateText;  // the date alone
  std::function<QString(double jd)> utText;        // the time of day (UT)
  std::function<QString(double jd)> fullDateAndDecimalDayText;
};

// The binding of a protocol file to its data file: same folder and name, the
// protocol's own extension.
class TDriftLogReference {
 public:
  TDriftLogReference(TPlanet planet, const QString& parentFileName, const QString& extension);

  QString getLogFileName() const { return mValid ? mLogFileName : QString(); }
  bool isLogFileValid() const;
  // The whole text, every line followed by CR LF; empty when there is none.
  QString readLogFile() const;
  bool deleteLogFile();
  // Moves the protocol beside the data file's new name. On a failed move the
  // protocol and the reference keep the old name, so the caller can undo the
  // data file's rename.
  bool renameLogFileTo(const QString& newParentFileName);
  // Saves the text of another protocol of the same kind as this one.
  bool writeLogFileFrom(const TDriftLogReference& other);

  TPlanet mPlanet;
  QString mParentFileName;
  QString mLogFileName;
  bool mValid = false;

 protected:
  bool SaveLines(const QStringList& lines) const;
  // The bytes of a protocol file of these lines (each ends in CR LF).
  static bool EncodeLines(const QStringList& lines, QByteArray& bytes);
  QString Text(const TDriftLogContext& c, TStringID id, const QStringList& values = {}) const;
  // The text without its "&" accelerator marks.
  QString Plain(const TDriftLogContext& c, TStringID id, const QStringList& values = {}) const;
  QString TitleLine(const TDriftLogContext& c, TStringID id) const;

 private:
  QString mExtension;
};

// The extraction settings of a run as the protocol prints them; file names
// are already absolute.
enum TDriftLogOutputType : uint8_t { _otLogMinMaxValues = 0, _otLogAllValues = 1 };
struct TDriftExtractionLogSettings {
  QString mSettingsFileName, mImage1FileName, mImage2FileName;
  double mDeltaLongDeg = 0.1, mLongFromDeg = 0, mLongToDeg = 360;
  bool mComputeRunningLongIntervals = false;
  double mLongIntervalPMDeg = 40, mLongIncrementDeg = 5;
  TDriftLogOutputType mOutputTypeForLongIntervalResults = _otLogMinMaxValues;
  TOutputValueForSingularValueComputation mOutputValueForSingularValueComputation = _ovLongDriftInCurrentSystem;
  double mImage1DeltaLongToCM = 60, mImage2DeltaLongToCM = 60;
  int32_t mSystem = 1;
  double mLatFromDeg = -90, mLatToDeg = 90, mLatStepDeg = 0.5;
  TMapLatitudes mLatType = _ML_Planetozentrisch;
  bool mUseSupersamplingForLatitudeRange = false;
  int mChannel = 4;  // 0 colour image, 1 red, 2 green, 3 blue, 4 grey
  int32_t mMinContrast = 25;
  double mMinSignifikanz = 3.0, mMinMappingLongitudesDeg = 30;
  bool mHideLargeObjects = true, mHideMagentaAreas = false;
};

// One input of a run: a map or an image measurement.
struct TDriftLogInput {
  bool mIsImageMeasurement = false;
  bool mIsDriftCorrectedMap = false;
  double mJD = 0;
  double mCMLongitude = 0;  // image measurements: central meridian in the settings' system
};

class TClassDriftExtractionLogReference : public TDriftLogReference {
 public:
  TClassDriftExtractionLogReference(TPlanet planet, const QString& parentFileName)
      : TDriftLogReference(planet, parentFileName, QStringLiteral("ded")) {}
  // Composes the protocol of a run; with addToExistingOutputFile after the
  // protocol already there. False when not valid, an input is missing or saving fails.
  bool writeLogFile(const TDriftLogContext& config, const TDriftExtractionLogSettings& settings,
                    const TDriftLogInput* image1, const TDriftLogInput* image2, bool addToExistingOutputFile);

 private:
  void AddInput(QStringList& lines, const TDriftLogContext& c, const TDriftExtractionLogSettings& s,
                const QString& fileName, const TDriftLogInput& image, bool first) const;
  void AddLongitudeSettings(QStringList& lines, const TDriftLogContext& c, const TDriftExtractionLogSettings& s,
                            const TDriftLogInput& image1, const TDriftLogInput& image2) const;
  void AddLatitudeAndRestrictions(QStringList& lines, const TDriftLogContext& c,
                                  const TDriftExtractionLogSettings& s) const;
};
