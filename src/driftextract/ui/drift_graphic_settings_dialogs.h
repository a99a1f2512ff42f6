#pragma once
// The open and save dialogs of drift-rate chart settings files (".dgs"): the
// program's file dialog with a preview of the chart image the highlighted
// settings produced last, looked for at its stored place and then beside the
// settings file. Previewing never writes to the settings file.

#include "imaging/ui/file_dialogs_with_preview.h"

class TClassConfig;

class TClassDriftGraphicSettingsPreviewGenerator : public TClassPreviewFromFilename {
 public:
  explicit TClassDriftGraphicSettingsPreviewGenerator(const TClassConfig& config) : mConfig(config) {}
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

class TDialogOpenDriftGraphicSettings : public TOpenDialogWithPreview {
  Q_OBJECT

 public:
  TDialogOpenDriftGraphicSettings(QWidget* owner, const TClassConfig& config, const QString& preselectedFileName);
};

class TDialogSaveDriftGraphicSettings : public TSaveDialogWithPreview {
  Q_OBJECT

 public:
  TDialogSaveDriftGraphicSettings(QWidget* owner, const TClassConfig& config, const QString& preselectedFileName);
};
