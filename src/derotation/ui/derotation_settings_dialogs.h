#pragma once
// The open and save dialogs of image de-rotation settings files (".icm"):
// beside the file list a picture of the image the highlighted settings
// produced, while that image still exists.

#include "maps/ui/settings_image_preview.h"

class TClassDeRotationOfImagesSettingsPreviewGenerator : public TClassSettingsImagePreviewGenerator {
 public:
  using TClassSettingsImagePreviewGenerator::TClassSettingsImagePreviewGenerator;

 protected:
  // The result image that settings of the current body name, while it exists.
  QString ImageOfSettings(const QString& fileName) override;
};

using TDialogOpenDeRotationOfImagesSettings =
    TDialogOpenSettingsWithImagePreview<TClassDeRotationOfImagesSettingsPreviewGenerator>;
using TDialogSaveDeRotationOfImagesSettings =
    TDialogSaveSettingsWithImagePreview<TClassDeRotationOfImagesSettingsPreviewGenerator>;
