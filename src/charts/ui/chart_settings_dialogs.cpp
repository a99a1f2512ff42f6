#include "charts/ui/chart_settings_dialogs.h"

#include "base/paths.h"
#include "imaging/image_io.h"
#include "settings/config.h"
#include "settings/config_graphic.h"

#include <QFileInfo>

bool TClassGraphicSettingsPreviewGenerator::DrawPreviewBitmap(const QString& fileName, QImage& bitmap) {
  TClassConfigGraphic settings(mConfig.mGlobalData.mApplicationPlanet);
  if (!settings.LoadData(fileName)) return false;
  const QString stored = settings.mGraphicFileNameRelativ_WIDE;
  if (stored.trimmed().isEmpty()) return false;
  QString imageName = RelativeToAbsolutePath(stored);
  // Quiet: a missing picture shows no preview and no message.
  TImageFileServices quiet;
  QImage picture;
  bool grey = false, cancel = false;
  if (!LoadImageFileToBitmap(&quiet, imageName, QFileInfo(fileName).absolutePath(), false, picture, nullptr, grey,
                             cancel) ||
      picture.isNull())
    return false;
  bitmap = picture;
  return true;
}

TDialogOpenGraphicSettings::TDialogOpenGraphicSettings(QWidget* owner, const TClassConfig& config,
                                                       const QString& preselectedFileName)
    : TOpenDialogWithPreview(owner, std::make_unique<TClassGraphicSettingsPreviewGenerator>(config),
                             preselectedFileName, true, false) {}

TDialogSaveGraphicSettings::TDialogSaveGraphicSettings(QWidget* owner, const TClassConfig& config,
                                                       const QString& preselectedFileName)
    : TSaveDialogWithPreview(owner, std::make_unique<TClassGraphicSettingsPreviewGenerator>(config),
                             preselectedFileName, true, false) {}
