#pragma once
// The open and save dialogs of drift-extraction settings files (".des"): the
// program's file dialog with a text preview naming the output drift-data file
// of the highlighted settings (or the body of a settings file of another
// body) and a button that shows the protocol beside that output.

#include "imaging/ui/file_dialogs_with_preview.h"

class TClassConfig;

class TClassDriftExtractionSettingsPreviewGenerator : public TClassPreviewFromFilename {
 public:
  explicit TClassDriftExtractionSettingsPreviewGenerator(TClassConfig& config) : mConfig(config) {}
  bool IsLogFileValid(const QString& fileName) override;
  void OpenLogFileOf(const QString& fileName) override;
  bool FillPreviewText(const QString& fileName, QString& text) override;
  bool DrawPreviewBitmap(const QString& fileName, QImage& bitmap) override;

 private:
  TClassConfig& mConfig;
};

class TDialogOpenDriftExtractionSettings : public TOpenDialogWithPreview {
  Q_OBJECT
 public:
  TDialogOpenDriftExtractionSettings(QWidget* owner, TClassConfig& config, const QString& preselectedFileName);
};

class TDialogSaveDriftExtractionSettings : public TSaveDialogWithPreview {
  Q_OBJECT
 public:
  TDialogSaveDriftExtractionSettings(QWidget* owner, TClassConfig& config, const QString& preselectedFileName);
};
