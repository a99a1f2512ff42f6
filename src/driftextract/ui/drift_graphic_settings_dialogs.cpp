#include "driftextract/ui/drift_graphic_settings_dialogs.h"

#include "base/paths.h"
#include "imaging/image_io.h"
#include "settings/config.h"
#include "settings/config_drift_graphic.h"

#include <QFileInfo>

bool TClassDriftGraphicSettingsPreviewGenerator::DrawPreviewBitmap(const QString& fileName, QImage& bitmap) {
  TClassConfigDriftGraphic settings(TPlanet(mConfig.mGlobalData.mApplicationPlanet));
  if (!settings.LoadData(fileName)) return false;
  const QString stored = settings.mDriftGraphicFileNameRelativ_WIDE;
  if (stored.trimmed().isEmpty()) return false;
  // The image at its stored place, else one of the same name beside the
  // settings file (a chart copied with its image). Quiet: a missing picture
  // shows no preview and no message; the settings file is only read.
  QString imageName = ResolveStoredPathAgainst(mConfig.GetDataPath(), stored);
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

TDialogOpenDriftGraphicSettings::TDialogOpenDriftGraphicSettings(QWidget* owner, const TClassConfig& config,
                                                                 const QString& preselectedFileName)
    : TOpenDialogWithPreview(owner, std::make_unique<TClassDriftGraphicSettingsPreviewGenerator>(config),
                             preselectedFileName, true, false) {}

TDialogSaveDriftGraphicSettings::TDialogSaveDriftGraphicSettings(QWidget* owner, const TClassConfig& config,
                                                                 const QString& preselectedFileName)
    : TSaveDialogWithPreview(owner, std::make_unique<TClassDriftGraphicSettingsPreviewGenerator>(config),
                             preselectedFileName, true, false) {}
