#pragma once
// The open and save dialogs of map settings files (".mcs"): beside the file
// list a picture of the map the highlighted settings produced.

#include "maps/ui/settings_image_preview.h"

class TClassMapComputationSettingsPreviewGenerator : public TClassSettingsImagePreviewGenerator {
 public:
  using TClassSettingsImagePreviewGenerator::TClassSettingsImagePreviewGenerator;

 protected:
  // The map the settings name, found at its stored place or beside the
  // settings file.
  QString ImageOfSettings(const QString& fileName) override;
};

using TDialogOpenMapComputationSettings =
    TDialogOpenSettingsWithImagePreview<TClassMapComputationSettingsPreviewGenerator>;
using TDialogSaveMapComputationSettings =
    TDialogSaveSettingsWithImagePreview<TClassMapComputationSettingsPreviewGenerator>;
