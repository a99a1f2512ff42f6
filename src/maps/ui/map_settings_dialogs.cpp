/*
 * Loads the settings file into a local object, so a preview leaves the configuration's own map
 * settings alone.
 */
#include "maps/ui/map_settings_dialogs.h"

#include "base/paths.h"
#include "settings/config.h"
#include "settings/config_map_computation.h"

QString TClassMapComputationSettingsPreviewGenerator::ImageOfSettings(const QString& fileName) {
  TClassConfigMapComputation settings(mConfig.mGlobalData.mApplicationPlanet);
  if (!settings.LoadData(fileName)) return QString();
  // A blank name returns empty like a failed load, which DrawPreviewBitmap takes as no picture.
  if (settings.mMapFileNameRelativ_WIDE.trimmed().isEmpty()) return QString();
  return ResolveStoredPathAgainst(mConfig.GetDataPath(), settings.mMapFileNameRelativ_WIDE);
}
