#pragma once
// The open and save dialogs of map settings files (".mcs"): beside the file
// list a picture of the map the highlighted settings produced.

#include "imaging/ui/file_dialogs_with_preview.h"

class TClassConfig;

class TClassMapComputationSettingsPreviewGenerator : public TClassPreviewFromFilename {
 public:
  explicit TClassMapComputationSettingsPreviewGenerator(const TClassConfig& config) : mConfig(config) {}
  bool IsLogFileValid(const QString&) override { return false; }
  void OpenLogFileOf(const QString&) override {}
  bool FillPreviewText(const QString&, QString&) override { return false; }
  // The map the settings name, found at its stored place or beside the
  // settings file. Looking never writes: the settings file stays as it is.
  bool DrawPreviewBitmap(const QString& fileName, QImage& bitmap) override;

 private:
  const TClassConfig& mConfig;
};

class TDialogOpenMapComputationSettings : public TOpenDialogWithPreview {
  Q_OBJECT

 public:
  TDialogOpenMapComputationSettings(QWidget* owner, const TClassConfig& config, const QString& preselectedFileName);
};

class TDialogSaveMapComputationSettings : public TSaveDialogWithPreview {
  Q_OBJECT

 public:
  TDialogSaveMapComputationSettings(QWidget* owner, const TClassConfig& config, const QString& preselectedFileName);
};
