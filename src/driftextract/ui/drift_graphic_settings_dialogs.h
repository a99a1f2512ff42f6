#pragma once
// The open and save dialogs of drift-rate chart settings files (".dgs"): the
// program's file dialog with a preview of the chart image the highlighted
// settings produced last, looked for at its stored place and then beside the
// settings file. Previewing never writes to the settings file.

#include "maps/ui/settings_image_preview.h"

class TClassDriftGraphicSettingsPreviewGenerator : public TClassSettingsImagePreviewGenerator {
 public:
  using TClassSettingsImagePreviewGenerator::TClassSettingsImagePreviewGenerator;

 protected:
  QString ImageOfSettings(const QString& fileName) override;
};

using TDialogOpenDriftGraphicSettings = TDialogOpenSettingsWithImagePreview<TClassDriftGraphicSettingsPreviewGenerator>;
using TDialogSaveDriftGraphicSettings = TDialogSaveSettingsWithImagePreview<TClassDriftGraphicSettingsPreviewGenerator>;
