#pragma once
// The open and save dialogs of image de-rotation settings files (".icm"):
// beside the file list a picture of the image the highlighted settings
// produced, while that image still exists.

#include "imaging/ui/file_dialogs_with_preview.h"

class TClassConfig;

class TClassDeRotationOfImagesSettingsPreviewGenerator : public TClassPreviewFromFilename {
 public:
  explicit TClassDeRotationOfImagesSettingsPreviewGenerator(const TClassConfig& config) : mConfig(config) {}
  bool IsLogFileValid(const QString&) override { return false; }
  void OpenLogFileOf(const QString&) override {}
  bool FillPreviewText(const QString&, QString&) override { return false; }
  // The result image that settings of the current body name, while it
  // exists. Looking never writes.
  bool DrawPreviewBitmap(const QString& fileName, QImage& bitmap) override;

 private:
  const TClassConfig& mConfig;
};

class TDialogOpenDeRotationOfImagesSettings : public TOpenDialogWithPreview {
  Q_OBJECT

 public:
  TDialogOpenDeRotationOfImagesSettings(QWidget* owner, const TClassConfig& config, const QString& preselectedFileName);
};

class TDialogSaveDeRotationOfImagesSettings : public TSaveDialogWithPreview {
  Q_OBJECT

 public:
  TDialogSaveDeRotationOfImagesSettings(QWidget* owner, const TClassConfig& config, const QString& preselectedFileName);
};
