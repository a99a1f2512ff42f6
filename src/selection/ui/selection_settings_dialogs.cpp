/*
 * Supplies the file dialogs for selection settings with a preview and with access to a log. The
 * way to the log has two steps: SelectionFileOf loads the settings and takes the selection file
 * from them, then LogOfSelectionFile checks that file and finds its log. IsLogFileValid and
 * OpenLogFileOf both go through the two steps, so a log is opened under the same conditions under
 * which it is reported as valid.
 */
#include "selection/ui/selection_settings_dialogs.h"

#include "base/paths.h"
#include "base/ui/text_view.h"
#include "records/file_type.h"
#include "records/file_types.h"
#include "records/measurement_files.h"
#include "records/record_log_reference.h"
#include "selection/selection_log.h"
#include "settings/config.h"
#include "settings/config_selection.h"

#include <QFileInfo>

namespace {

// The log of a selection file, when the file is a valid one of the body.
bool LogOfSelectionFile(TPlanet planet, const QString& selectionFile, QString& logFile, bool& oldKind) {
  // The checks go from the plain existence of the file to its content and then to its log. The two
  // output values are set only when all of them pass, so callers must not use them after false.
  if (!QFileInfo(selectionFile).isFile()) return false;
  TClassObjectFileWSE file(planet, selectionFile, true, false, false);
  if (!file.IsValid()) return false;
  const TClassSelectionLogReference log(planet, selectionFile);
  if (!log.isLogFileValid()) return false;
  logFile = log.getLogFileName();
  const int type = GetFileTypeFromFileName(selectionFile);
  // The two old kinds are recognised by the file name alone; OpenLogFileOf passes the opposite of
  // this flag to the viewer.
  oldKind = type == _ftPcKIRVASel || type == _ftPcDOLTASel;
  return true;
}

}  // namespace

bool TClassSelectionSettingsPreviewGenerator::SelectionFileOf(const QString& fileName, QString& selectionFile) const {
  // Loads into a local object, so looking at a file leaves the current settings untouched.
  TClassConfigSelection settings(mConfig.mGlobalData.mApplicationPlanet);
  if (!settings.LoadData(fileName)) return false;
  // The settings hold the path in relative form; it has to be made absolute before the file can be
  // looked up. The preview shows it as stored.
  selectionFile = RelativeToAbsolutePath(settings.mSelectionsFileRelativ_WIDE);
  return true;
}

bool TClassSelectionSettingsPreviewGenerator::FillPreviewText(const QString& fileName, QString& text) {
  text.clear();
  const TPlanet body = mConfig.mGlobalData.mApplicationPlanet;
  TClassConfigSelection settings(body);
  const QString heading = QLatin1Char(' ') + mConfig.GetIDString(_DlgSelection44) + QLatin1Char(':');
  if (settings.LoadData(fileName)) {
    text = heading + QStringLiteral("\n\n ") + settings.mSelectionsFileRelativ_WIDE + QStringLiteral("\n\n\n ") +
           mConfig.GetIDString(_DlgSelection83) + QStringLiteral(":\n\n") + settings.mComment_WIDE;
    return true;
  }
  // Settings that do not load may still tell their body. Its name then stands under the same
  // heading in place of the path, and without a real body there is no preview.
  TPlanet other = _Unknown;
  if (settings.ReadPlanet(fileName, other) && IsRealPlanet(other)) {
    text = heading + QStringLiteral("\n\n ") + mConfig.PlanetName(other);
    return true;
  }
  return false;
}

bool TClassSelectionSettingsPreviewGenerator::IsLogFileValid(const QString& fileName) {
  QString selectionFile, logFile;
  bool oldKind = false;
  return SelectionFileOf(fileName, selectionFile) &&
         LogOfSelectionFile(mConfig.mGlobalData.mApplicationPlanet, selectionFile, logFile, oldKind);
}

void TClassSelectionSettingsPreviewGenerator::OpenLogFileOf(const QString& fileName) {
  QString selectionFile, logFile;
  bool oldKind = false;
  // Repeats the whole check instead of relying on an earlier IsLogFileValid, since this call needs
  // the log's name and the files may have changed meanwhile.
  if (!SelectionFileOf(fileName, selectionFile) ||
      !LogOfSelectionFile(mConfig.mGlobalData.mApplicationPlanet, selectionFile, logFile, oldKind))
    return;
  TDialogTextView* view = TDialogTextView::CreateWithFilename(nullptr, logFile, logFile, TClassConfig::Global(), true,
                                                              !oldKind, true, true);
  if (!view) return;
  view->exec();
  // Created without a parent, the viewer belongs to this method and is deleted once the modal run
  // is over.
  delete view;
}

TDialogOpenSelectionSettings::TDialogOpenSelectionSettings(QWidget* owner, const TClassConfig& config,
                                                           const QString& preselectedFileName)
    : TOpenDialogWithPreview(owner, std::make_unique<TClassSelectionSettingsPreviewGenerator>(config),
                             preselectedFileName, false, true) {}

TDialogSaveSelectionSettings::TDialogSaveSelectionSettings(QWidget* owner, const TClassConfig& config,
                                                           const QString& preselectedFileName)
    : TSaveDialogWithPreview(owner, std::make_unique<TClassSelectionSettingsPreviewGenerator>(config),
                             preselectedFileName, false, true) {}
