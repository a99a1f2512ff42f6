#include "maps/polarisation/ui/polarisation_settings_dialogs.h"

#include "base/paths.h"
#include "base/progress.h"
#include "imaging/image_io.h"
#include "maps/polarisation/polarisation_engine.h"
#include "maps/quiet_image_services.h"
#include "settings/config.h"
#include "settings/config_polarisation_computation.h"

#include <QFileInfo>

bool TClassPolarisationComputationSettingsPreviewGenerator::DrawPreviewBitmap(const QString& fileName, QImage& bitmap) {
  const TPlanet body = mConfig.mGlobalData.mApplicationPlanet;
  TClassConfigPolarisationComputation settings(body);
  if (!settings.LoadData(fileName)) return false;
  QString angleFile;
  {
    TClassConfig scratch(false, false);
    scratch.CopyData(mConfig);
    scratch.Data(body).mPolarisationComputationConfig->CopyData(settings);
    TProgress progress;
    TClassPolarisationComputation engine(scratch, progress);
    engine.calculateImageDescriptionRecord();
    const QString name = engine.getImageFileName(_pfntPolarisationAngle);
    if (name.isEmpty()) return false;
    angleFile = settings.getFullImageFilePath() + name;
  }
  if (!QFileInfo(angleFile).isFile()) return false;
  TQuietImageServices services(mConfig, nullptr);
  QImage picture;
  bool isGrey = false, cancel = false;
  if (!LoadImageFileToBitmap(&services, angleFile, ExtractFilePath(fileName), false, picture, nullptr, isGrey, cancel))
    return false;
  if (picture.isNull()) return false;
  bitmap = picture;
  return true;
}

TDialogOpenPolarisationComputationSettings::TDialogOpenPolarisationComputationSettings(
    QWidget* owner, const TClassConfig& config, const QString& preselectedFileName)
    : TOpenDialogWithPreview(owner, std::make_unique<TClassPolarisationComputationSettingsPreviewGenerator>(config),
                             preselectedFileName, true, false) {}

TDialogSavePolarisationComputationSettings::TDialogSavePolarisationComputationSettings(
    QWidget* owner, const TClassConfig& config, const QString& preselectedFileName)
    : TSaveDialogWithPreview(owner, std::make_unique<TClassPolarisationComputationSettingsPreviewGenerator>(config),
                             preselectedFileName, true, false) {}
