/*
 * Connects the three de-rotation windows to the image measurement by assigning their static hooks,
 * so one call serves every instance of those windows. Through the hooks a window gets back the
 * path of a chosen file, or opens a measurement from the configuration it passes in.
 */
#include "app/ui/derotation_window_wiring.h"

#include "app/ui/map_window_wiring.h"
#include "app/ui/record_list_wiring.h"
#include "base/ui/child_window_host.h"
#include "base/paths.h"
#include "base/ui/file_dialog.h"
#include "derotation/ui/dialog_derotation_of_images.h"
#include "derotation/ui/dialog_derotation_of_rgb_frames.h"
#include "derotation/ui/dialog_derotation_of_video_streams.h"
#include "measurement/ui/ims_file_dialogs.h"
#include "settings/config.h"

void InstallDeRotationWindowLinks() {
  TDialogDeRotationOfImages::sChooseImsFiles = &ChooseImsFilesWithPreview;
  // The measurement's settings are in place in the global configuration already.
  TDialogDeRotationOfImages::sOpenImageMeasurement = [](TClassConfig& config, QWidget*) {
    // The area for the new window is looked up at each call, not when the hook is installed; the
    // widget the caller passes is not used.
    OpenLinkedImageMeasurementWindow(FindChildWindowArea(), config, true, false, false);
  };
  // One ".ims" per colour channel, chosen with its picture preview.
  TDialogDeRotationOfRGBFrames::sChooseImsFile = [](QWidget* parent, const TClassConfig& config, const QString& start,
                                                    const QString& title) {
    TDialogOpenImageMeasurementSettings dialog(parent, &config, start);
    TFileDialogRequest request;
    request.mMode = TFileDialogRequest::OpenFile;
    request.mTitle = title;
    request.mFilter = config.GetIDString(_DlgMeasurementOpenDialogSettingsFilter);
    request.mDefaultExtension = config.GetIDString(_DlgMeasurementOpenDialogSettingsDefaultExt);
    // A start path of blanks only counts as none and leads to the data folder.
    request.mInitialFolder = start.trimmed().isEmpty() ? config.GetDataPath() : ExtractFilePath(start);
    request.mFileMustExist = true;
    // An empty string tells the caller that nothing was chosen; the emptiness test also keeps
    // front() from running on an empty list.
    return RunFileDialogWithPreview(dialog, request) && !request.mFiles.isEmpty() ? request.mFiles.front() : QString();
  };
  TDialogDeRotationOfRGBFrames::sOpenImageMeasurement = [](TClassConfig& config, QWidget*) {
    OpenLinkedImageMeasurementWindow(FindChildWindowArea(), config, true, false, false);
  };
  TDialogDeRotationOfVideoStreams::sChooseImsFile = [](QWidget* parent, const TClassConfig& config,
                                                       const QString& start) {
    // The hook above is read when this one runs, so it must still be set then.
    return TDialogDeRotationOfRGBFrames::sChooseImsFile(parent, config, start, config.GetIDString(_DlgMeasurement03));
  };
  TDialogDeRotationOfVideoStreams::sOpenImageMeasurement = [](TClassConfig& config, QWidget*) {
    OpenLinkedImageMeasurementWindow(FindChildWindowArea(), config, true, false, false);
  };
}
