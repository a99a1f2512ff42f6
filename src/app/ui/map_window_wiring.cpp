/*
 * Fills static hooks of the two map dialogs, through which they reach a file chooser with preview
 * and the image measurement window. The hooks belong to the classes, not to single dialogs, so one
 * call of InstallMapWindowLinks sets them for both kinds, and both share the same chooser.
 */
#include "app/ui/map_window_wiring.h"

#include "app/ui/record_list_wiring.h"
#include "base/ui/child_window_host.h"
#include "base/ui/file_dialog.h"
#include "base/paths.h"
#include "maps/polarisation/ui/dialog_polarisation_computation.h"
#include "maps/ui/dialog_map_computation.h"
#include "measurement/ui/ims_file_dialogs.h"
#include "settings/config.h"

QStringList ChooseImsFilesWithPreview(QWidget* parent, const TClassConfig& config, const QString& start) {
  TDialogOpenImageMeasurementSettings dialog(parent, &config, start);
  TFileDialogRequest request;
  request.mMode = TFileDialogRequest::OpenFiles;
  request.mTitle = config.GetIDString(_DlgMapComputation03a);
  request.mFilter = config.GetIDString(_DlgMeasurementOpenDialogSettingsFilter);
  request.mDefaultExtension = config.GetIDString(_DlgMeasurementOpenDialogSettingsDefaultExt);
  // A start of blanks only counts as no start and leads to the data folder.
  request.mInitialFolder = start.trimmed().isEmpty() ? config.GetDataPath() : ExtractFilePath(start);
  request.mFileMustExist = true;
  // Cancelling gives an empty list, so a caller needs no separate flag for it.
  return RunFileDialogWithPreview(dialog, request) ? request.mFiles : QStringList();
}

void InstallMapWindowLinks() {
  TDialogMapComputation::sChooseImsFiles = &ChooseImsFilesWithPreview;
  TDialogPolarisationComputation::sChooseImsFiles = &ChooseImsFilesWithPreview;
  // The entry's settings are in place in the global configuration already.
  TDialogMapComputation::sOpenImageMeasurement = [](TClassConfig& config, const QString&, QWidget*) {
    // The window goes into the child area found at the moment of the call, not when the links are
    // installed.
    OpenLinkedImageMeasurementWindow(FindChildWindowArea(), config, true, false, false);
  };
  // The result's settings are in place in the global configuration already.
  TDialogPolarisationComputation::sOpenImageMeasurement = [](TClassConfig& config, QWidget*) {
    OpenLinkedImageMeasurementWindow(FindChildWindowArea(), config, true, false, false);
  };
}
