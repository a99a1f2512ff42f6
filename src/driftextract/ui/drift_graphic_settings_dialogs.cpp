#include "driftextract/ui/drift_graphic_settings_dialogs.h"

#include "base/paths.h"
#include "settings/config.h"
#include "settings/config_drift_graphic.h"

QString TClassDriftGraphicSettingsPreviewGenerator::ImageOfSettings(const QString& fileName) {
  TClassConfigDriftGraphic settings(TPlanet(mConfig.mGlobalData.mApplicationPlanet));
  if (!settings.LoadData(fileName)) return {};
  const QString stored = settings.mDriftGraphicFileNameRelativ_WIDE;
  if (stored.trimmed().isEmpty()) return {};
  // Stored relative to the data folder; when the image is not there, the
  // loader looks beside the settings file (a chart copied with its image).
  return ResolveStoredPathAgainst(mConfig.GetDataPath(), stored);
}
