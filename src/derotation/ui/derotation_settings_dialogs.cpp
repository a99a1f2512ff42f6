/*
 * Loads the highlighted settings file into a temporary object and returns its result image path,
 * or an empty string when loading fails or that image is gone.
 */
#include "derotation/ui/derotation_settings_dialogs.h"

#include "settings/config.h"
#include "settings/config_derotation_of_images.h"

#include <QFileInfo>

QString TClassDeRotationOfImagesSettingsPreviewGenerator::ImageOfSettings(const QString& fileName) {
  TClassConfigDeRotationOfImages settings(mConfig.mGlobalData.mApplicationPlanet);
  if (!settings.LoadData(fileName)) return QString();
  const QString image = settings.getFullImageFileName();
  return image.isEmpty() || !QFileInfo(image).isFile() ? QString() : image;
}
