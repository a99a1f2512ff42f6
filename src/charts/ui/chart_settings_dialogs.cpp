/*
 * Loads the highlighted settings file into a temporary object and returns its output image as an
 * absolute path, or nothing without a usable name.
 */
#include "charts/ui/chart_settings_dialogs.h"

#include "base/paths.h"
#include "settings/config.h"
#include "settings/config_graphic.h"

QString TClassGraphicSettingsPreviewGenerator::ImageOfSettings(const QString& fileName) {
  TClassConfigGraphic settings(mConfig.mGlobalData.mApplicationPlanet);
  if (!settings.LoadData(fileName)) return {};
  const QString stored = settings.mGraphicFileNameRelativ_WIDE;
  if (stored.trimmed().isEmpty()) return {};
  return RelativeToAbsolutePath(stored);
}
