/*
 * Each dialog's constructor reads the planet from the configuration, builds a preview generator
 * around it and hands that to the preview dialog base, which calls back into DrawPreviewBitmap for
 * the picture of a file.
 */
#include "measurement/ui/ims_file_dialogs.h"

#include "settings/config.h"
#include "measurement/ims_preview.h"

namespace {

// Without a configuration the planet is Jupiter, so the dialogs accept a null config.
TPlanet CurrentPlanet(const TClassConfig* config) { return config ? config->mGlobalData.mApplicationPlanet : _Jupiter; }

}  // namespace

// Uses the planet copied at construction, so a later change of the configuration's planet does not
// reach this generator.
bool TClassImageMeasurementSettingsPreviewGenerator::DrawPreviewBitmap(const QString& fileName, QImage& bitmap) {
  return DrawImsPreview(fileName, mPlanet, WindowImageFileServices(), bitmap);
}

bool TClassImageOrImageMeasurementSettingsPreviewGenerator::DrawPreviewBitmap(const QString& fileName, QImage& bitmap) {
  return DrawImageOrImsPreview(fileName, mPlanet, WindowImageFileServices(), bitmap);
}

// The generator moves into the base as a unique_ptr, and config is read only during this call; the
// dialog keeps no pointer to it.
TDialogOpenImageMeasurementSettings::TDialogOpenImageMeasurementSettings(QWidget* owner, const TClassConfig* config,
                                                                         const QString& preselectedFileName)
    : TOpenDialogWithPreview(owner,
                             std::make_unique<TClassImageMeasurementSettingsPreviewGenerator>(CurrentPlanet(config)),
                             preselectedFileName, true, false) {}

TDialogSaveImageMeasurementSettings::TDialogSaveImageMeasurementSettings(QWidget* owner, const TClassConfig* config,
                                                                         const QString& preselectedFileName)
    : TSaveDialogWithPreview(owner,
                             std::make_unique<TClassImageMeasurementSettingsPreviewGenerator>(CurrentPlanet(config)),
                             preselectedFileName, true, false) {}

// The generator's constructor is inherited, so the planet arrives as in the settings-only dialogs.
TDialogOpenImageOrImageMeasurementSettings::TDialogOpenImageOrImageMeasurementSettings(
    QWidget* owner, const TClassConfig* config, const QString& preselectedFileName)
    : TOpenDialogWithPreview(
          owner, std::make_unique<TClassImageOrImageMeasurementSettingsPreviewGenerator>(CurrentPlanet(config)),
          preselectedFileName, true, false) {}
