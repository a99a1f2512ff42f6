/*
 * Finds the picture shown beside a highlighted settings file: the settings are loaded apart,
 * copied over a scratch configuration, and the engine on it names the angle image, whose presence
 * on disk decides the answer.
 */
#include "maps/polarisation/ui/polarisation_settings_dialogs.h"

#include "base/progress.h"
#include "maps/polarisation/polarisation_engine.h"
#include "settings/config.h"
#include "settings/config_polarisation_computation.h"

#include <QFileInfo>

QString TClassPolarisationComputationSettingsPreviewGenerator::ImageOfSettings(const QString& fileName) {
  const TPlanet body = mConfig.mGlobalData.mApplicationPlanet;
  TClassConfigPolarisationComputation settings(body);
  // A file that does not load gives an empty string, as do a missing name and an absent image.
  if (!settings.LoadData(fileName)) return QString();
  // The engine names the results: it works on a scratch copy of the
  // configuration holding these settings.
  TClassConfig scratch(false, false);
  scratch.CopyData(mConfig);
  scratch.Data(body).mPolarisationComputationConfig->CopyData(settings);
  TProgress progress;
  TClassPolarisationComputation engine(scratch, progress);
  engine.calculateImageDescriptionRecord();
  const QString name = engine.getImageFileName(_pfntPolarisationAngle);
  if (name.isEmpty()) return QString();
  const QString angleFile = settings.getFullImageFilePath() + name;
  return QFileInfo(angleFile).isFile() ? angleFile : QString();
}
