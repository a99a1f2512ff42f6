#pragma once
// The open and save dialogs of polarisation settings files (".pcs"): beside
// the file list the polarisation-angle image the highlighted settings led to.

#include "maps/ui/settings_image_preview.h"

class TClassPolarisationComputationSettingsPreviewGenerator : public TClassSettingsImagePreviewGenerator {
 public:
  using TClassSettingsImagePreviewGenerator::TClassSettingsImagePreviewGenerator;

 protected:
  // The angle image named by the settings of the current body, when it exists.
  QString ImageOfSettings(const QString& fileName) override;
};

using TDialogOpenPolarisationComputationSettings =
    TDialogOpenSettingsWithImagePreview<TClassPolarisationComputationSettingsPreviewGenerator>;
using TDialogSavePolarisationComputationSettings =
    TDialogSaveSettingsWithImagePreview<TClassPolarisationComputationSettingsPreviewGenerator>;
