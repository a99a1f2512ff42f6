#pragma once
// The open and save dialogs of chart settings files: beside the file list a
// picture of the chart the highlighted settings name as their output image
// (looked for at its stored place, then under its name beside the settings
// file). Previewing only reads: a settings file is never written by it.

#include "maps/ui/settings_image_preview.h"

class TClassGraphicSettingsPreviewGenerator : public TClassSettingsImagePreviewGenerator {
 public:
  using TClassSettingsImagePreviewGenerator::TClassSettingsImagePreviewGenerator;

 protected:
  QString ImageOfSettings(const QString& fileName) override;
};

using TDialogOpenGraphicSettings = TDialogOpenSettingsWithImagePreview<TClassGraphicSettingsPreviewGenerator>;
using TDialogSaveGraphicSettings = TDialogSaveSettingsWithImagePreview<TClassGraphicSettingsPreviewGenerator>;
