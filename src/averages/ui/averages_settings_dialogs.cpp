/*
 * Supplies the previews and log access for the open and save dialogs of two kinds of settings
 * file. A generator loads the chosen settings for the current body and takes from them the path of
 * the output file they name. For positional averages the log is a separate file found through the
 * averages file; for longitude shifts it is held in the data file itself. The dialogs add no
 * logic: each hands a new generator to its base class.
 */
#include "averages/ui/averages_settings_dialogs.h"

#include "base/paths.h"
#include "base/ui/text_view.h"
#include "records/longitude_shift_files.h"
#include "records/measurement_files.h"
#include "records/record_log_reference.h"
#include "selection/ui/longitude_shift_file_dialogs.h"
#include "selection/ui/tool_window_support.h"
#include "settings/config.h"
#include "settings/config_error_computation.h"
#include "settings/config_positional_averages.h"

#include <QFileInfo>

// ---------------------------------------------------------------- positional averages

bool TClassPositionalAveragesSettingsPreviewGenerator::FillPreviewText(const QString& fileName, QString& text) {
  // Cleared first, so that a false result leaves the text empty. Settings that load for the
  // current body show the averages file, with its path as stored, and the comment; otherwise the
  // file is asked which planet it belongs to.
  text.clear();
  const TPlanet body = mConfig.mGlobalData.mApplicationPlanet;
  TClassConfigPositionalAverages settings(body);
  const QString heading = QLatin1Char(' ') + mConfig.GetIDString(_DlgPositionalAverages44) + QLatin1Char(':');
  if (settings.LoadData(fileName)) {
    text = heading + QStringLiteral("\n\n ") + settings.mPositionalAveragesFileRelativ_WIDE +
           QStringLiteral("\n\n\n ") + mConfig.GetIDString(_DlgSelection83) + QStringLiteral(":\n\n") +
           settings.mComment_WIDE;
    return true;
  }
  TPlanet other = _Unknown;
  // Settings that do not load but name a real planet still get a preview, which shows that
  // planet's name in place of a file.
  if (settings.ReadPlanet(fileName, other) && IsRealPlanet(other)) {
    text = heading + QStringLiteral("\n\n ") + mConfig.PlanetName(other);
    return true;
  }
  return false;
}

// Follows the chain from settings file to averages file to log and gives up at the first link that
// fails. Both outputs are set only when the result is true. Opening the log and testing for it
// both go through here, so they agree on what counts as a valid log.
bool TClassPositionalAveragesSettingsPreviewGenerator::LogOf(const QString& fileName, QString& logFile,
                                                             bool& oldKind) const {
  const TPlanet body = mConfig.mGlobalData.mApplicationPlanet;
  TClassConfigPositionalAverages settings(body);
  if (!settings.LoadData(fileName)) return false;
  // The settings hold a relative path, which must be made absolute before the file can be tested
  // on disk.
  const QString averages = RelativeToAbsolutePath(settings.mPositionalAveragesFileRelativ_WIDE);
  if (!QFileInfo(averages).isFile()) return false;
  {
    // The inner block ends the life of the file object before the log reference for the same
    // averages file is created.
    TClassObjectFilePAV file(body, averages, true, false, false);
    if (!file.IsValid()) return false;
  }
  const TClassPositionalAveragesLogReference log(body, averages);
  if (!log.isLogFileValid()) return false;
  logFile = log.getLogFileName();
  // The kind is judged from the averages file, not from the log.
  oldKind = IsOldDosFileKind(averages);
  return true;
}

bool TClassPositionalAveragesSettingsPreviewGenerator::IsLogFileValid(const QString& fileName) {
  QString logFile;
  bool oldKind = false;
  return LogOf(fileName, logFile, oldKind);
}

// Looks the log up afresh instead of relying on an earlier IsLogFileValid, since the files may
// have changed in between; without a valid log it returns and shows nothing.
void TClassPositionalAveragesSettingsPreviewGenerator::OpenLogFileOf(const QString& fileName) {
  QString logFile;
  bool oldKind = false;
  if (!LogOf(fileName, logFile, oldKind)) return;
  TDialogTextView* view = TDialogTextView::CreateWithFilename(nullptr, logFile, logFile, TClassConfig::Global(), true,
                                                              !oldKind, true, true);
  if (!view) return;
  view->exec();
  // The view was created without a parent, so nothing else deletes it; exec returns only after it
  // has been closed.
  delete view;
}

// ---------------------------------------------------------------- longitude shifts

bool TClassErrorComputationSettingsPreviewGenerator::DataFileOf(const QString& fileName, QString& dataFile) const {
  // Gives the absolute path of the data file named in the settings. It does not check that this
  // file exists; callers find that out when they load or show it.
  TClassConfigErrorComputation settings(mConfig.mGlobalData.mApplicationPlanet);
  if (!settings.LoadData(fileName)) return false;
  dataFile = RelativeToAbsolutePath(settings.mErrorComputationFileRelativ_WIDE);
  return true;
}

// Works like the positional-averages preview, but shows no comment: either the stored path of the
// data file, or the name of the planet the settings belong to.
bool TClassErrorComputationSettingsPreviewGenerator::FillPreviewText(const QString& fileName, QString& text) {
  text.clear();
  TClassConfigErrorComputation settings(mConfig.mGlobalData.mApplicationPlanet);
  if (settings.LoadData(fileName)) {
    text = QLatin1Char(' ') + mConfig.GetIDString(_DlgErrorComputation44) + QStringLiteral(":\n\n ") +
           settings.mErrorComputationFileRelativ_WIDE;
    return true;
  }
  TPlanet other = _Unknown;
  if (settings.ReadPlanet(fileName, other) && IsRealPlanet(other)) {
    text = QLatin1Char(' ') + mConfig.GetIDString(_DlgChooseErrorDataSet04) + mConfig.PlanetName(other);
    return true;
  }
  return false;
}

// The data file has to be loaded in full to answer this, because its log is part of its contents.
// A file that loads but has an empty log counts as having none.
bool TClassErrorComputationSettingsPreviewGenerator::IsLogFileValid(const QString& fileName) {
  QString dataFile;
  if (!DataFileOf(fileName, dataFile)) return false;
  TClassErrorDataFile file(mConfig.mGlobalData.mApplicationPlanet, dataFile);
  return file.LoadData(dataFile) && !file.mLogData.isEmpty();
}

// Needs only settings that load; whether the data file can be read is left to
// ShowLongitudeShiftReport.
void TClassErrorComputationSettingsPreviewGenerator::OpenLogFileOf(const QString& fileName) {
  QString dataFile;
  if (DataFileOf(fileName, dataFile)) ShowLongitudeShiftReport(mConfig, dataFile, dataFile);
}

// ---------------------------------------------------------------- the dialogs

TDialogOpenPositionalAveragesSettings::TDialogOpenPositionalAveragesSettings(QWidget* owner, const TClassConfig& config,
                                                                             const QString& preselectedFileName)
    : TOpenDialogWithPreview(owner, std::make_unique<TClassPositionalAveragesSettingsPreviewGenerator>(config),
                             preselectedFileName, false, true) {}

// Uses the same generator as the open dialog, so an existing file looks the same before it is
// overwritten as before it is opened. The base class takes ownership of the generator.
TDialogSavePositionalAveragesSettings::TDialogSavePositionalAveragesSettings(QWidget* owner, const TClassConfig& config,
                                                                             const QString& preselectedFileName)
    : TSaveDialogWithPreview(owner, std::make_unique<TClassPositionalAveragesSettingsPreviewGenerator>(config),
                             preselectedFileName, false, true) {}

TDialogOpenErrorComputationSettings::TDialogOpenErrorComputationSettings(QWidget* owner, const TClassConfig& config,
                                                                         const QString& preselectedFileName)
    : TOpenDialogWithPreview(owner, std::make_unique<TClassErrorComputationSettingsPreviewGenerator>(config),
                             preselectedFileName, false, true) {}

// Differs from its open counterpart only in the base class; preview and log access are the same.
TDialogSaveErrorComputationSettings::TDialogSaveErrorComputationSettings(QWidget* owner, const TClassConfig& config,
                                                                         const QString& preselectedFileName)
    : TSaveDialogWithPreview(owner, std::make_unique<TClassErrorComputationSettingsPreviewGenerator>(config),
                             preselectedFileName, false, true) {}
