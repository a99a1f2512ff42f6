#pragma once
// The open and save dialogs of chart settings files: beside the file list a
// picture of the chart the highlighted settings name as their output image
// (looked for at its stored place, then under its name beside the settings
// file). Previewing only reads: a settings file is never written by it.

#include "imaging/ui/file_dialogs_with_preview.h"

class TClassConfig;

class TClassGraphicSettingsPreviewGenerator : public TClassPreviewFromFilename {
 public:
  explicit TClassGraphicSettingsPreviewGenerator(const TClassConfig& config) : mConfig(config) {}
  bool IsLogFileValid(const QString&) override { return false; }
  void OpenLogFileOf(const QString&) override {}
  bool FillPreviewText(const QString&, QString& text) override {
    text.clear();
    return false;
  }
  bool DrawPreviewBitmap(const QString& fileName, QImage& bitmap) override;

 private:
  const TClassConfig& mConfig;
};

class TDialogOpenGraphicSettings : public TOpenDialogWithPreview {
  Q_OBJECT

 public:
  TDialogOpenGraphicSettings(QWidget* owner, const TClassConfig& config, const QString& preselectedFileName);
};

class TDialogSaveGraphicSettings : public TSaveDialogWithPreview {
  Q_OBJECT

 public:
  TDialogSaveGraphicSettings(QWidget* owner, const TClassConfig& config, const QString& preselectedFileName);
};
