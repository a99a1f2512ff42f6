#include "derotation/ui/derotation_settings_dialogs.h"

#include "base/paths.h"
#include "imaging/image_io.h"
#include "maps/quiet_image_services.h"
#include "settings/config.h"
#include "settings/config_derotation_of_images.h"

#include <QFileInfo>

bool TClassDeRotationOfImagesSettingsPreviewGenerator::DrawPreviewBitmap(const QString& fileName, QImage& bitmap) {
  TClassConfigDeRotationOfImages settings(mConfig.mGlobalData.mApplicationPlanet);
  if (!settings.LoadData(fileName)) return false;
  QString image = settings.getFullImageFileName();
  if (image.isEmpty() || !QFileInfo(image).isFile()) return false;
  TQuietImageServices services(mConfig, nullptr);
  QImage picture;
  bool isGrey = false, cancel = false;
  if (!LoadImageFileToBitmap(&services, image, ExtractFilePath(fileName), false, picture, nullptr, isGrey, cancel))
    return false;
  if (picture.isNull()) return false;
  bitmap = picture;
  return true;
}

TDialogOpenDeRotationOfImagesSettings::TDialogOpenDeRotationOfImagesSettings(QWidget* owner,
                                                                             const TClassConfig& config,
                                                                             const QString& preselectedFileName)
    : TOpenDialogWithPreview(owner, std::make_unique<TClassDeRotationOfImagesSettingsPreviewGenerator>(config),
                             preselectedFileName, true, false) {}

TDialogSaveDeRotationOfImagesSettings::TDialogSaveDeRotationOfImagesSettings(QWidget* owner,
                                                                             const TClassConfig& config,
                                                                             const QString& preselectedFileName)
    : TSaveDialogWithPreview(owner, std::make_unique<TClassDeRotationOfImagesSettingsPreviewGenerator>(config),
                             preselectedFileName, true, false) {}
