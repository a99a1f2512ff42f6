/*
 * Turns a highlighted settings file into a picture: the derived class's ImageOfSettings names the
 * image, then DrawPreviewBitmap loads it.
 */
#include "maps/ui/settings_image_preview.h"

#include "base/paths.h"
#include "imaging/image_io.h"
#include "maps/quiet_image_services.h"
#include "settings/config.h"

bool TClassSettingsImagePreviewGenerator::DrawPreviewBitmap(const QString& fileName, QImage& bitmap) {
  QString image = ImageOfSettings(fileName);
  if (image.isEmpty()) return false;
  TQuietImageServices services(mConfig, nullptr);
  // Loading goes into a local image, so bitmap keeps its old content whenever false is returned.
  QImage picture;
  bool isGrey = false, cancel = false;
  if (!LoadImageFileToBitmap(&services, image, ExtractFilePath(fileName), false, picture, nullptr, isGrey, cancel))
    return false;
  if (picture.isNull()) return false;
  bitmap = picture;
  return true;
}
