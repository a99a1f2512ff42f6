#include "maps/ui/map_settings_dialogs.h"

#include "base/paths.h"
#include "imaging/image_io.h"
#include "maps/quiet_image_services.h"
#include "settings/config.h"
#include "settings/config_map_computation.h"

bool TClassMapComputationSettingsPreviewGenerator::DrawPreviewBitmap(const QString& fileName, QImage& bitmap) {
  TClassConfigMapComputation settings(mConfig.mGlobalData.mApplicationPlanet);
  if (!settings.LoadData(fileName)) return false;
  if (settings.mMapFileNameRelativ_WIDE.trimmed().isEmpty()) return false;
  QString mapFile = ResolveStoredPathAgainst(mConfig.GetDataPath(), settings.mMapFileNameRelativ_WIDE);
  TQuietImageServices services(mConfig, nullptr);
  QImage picture;
  bool isGrey = false, cancel = false;
  if (!LoadImageFileToBitmap(&services, mapFile, ExtractFilePath(fileName), false, picture, nullptr, isGrey, cancel))
    return false;
  if (picture.isNull()) return false;
  bitmap = picture;
  return true;
}

TDialogOpenMapComputationSettings::TDialogOpenMapComputationSettings(QWidget* owner, const TClassConfig& config,
                                                                     const QString& preselectedFileName)
    : TOpenDialogWithPreview(owner, std::make_unique<TClassMapComputationSettingsPreviewGenerator>(config),
                             preselectedFileName, true, false) {}

TDialogSaveMapComputationSettings::TDialogSaveMapComputationSettings(QWidget* owner, const TClassConfig& config,
                                                                     const QString& preselectedFileName)
    : TSaveDialogWithPreview(owner, std::make_unique<TClassMapComputationSettingsPreviewGenerator>(config),
                             preselectedFileName, true, false) {}
