#pragma once
// The open and save dialogs of selection settings files: beside the file list
// a text preview of the highlighted settings (their selection file and
// comment, or the body they belong to) and a button that shows the log of
// the selection file they name.

#include "imaging/ui/file_dialogs_with_preview.h"

class TClassConfig;

class TClassSelectionSettingsPreviewGenerator : public TClassPreviewFromFilename {
 public:
  explicit TClassSelectionSettingsPreviewGenerator(const TClassConfig& config) : mConfig(config) {}
  bool IsLogFileValid(const QString& fileName) override;
  void OpenLogFileOf(const QString& fileName) override;
  bool FillPreviewText(const QString& fileName, QString& text) override;
  bool DrawPreviewBitmap(const QString&, QImage&) override { return false; }

 private:
  // The selection file the settings name, when they load for the current body.
  bool SelectionFileOf(const QString& fileName, QString& selectionFile) const;
  const TClassConfig& mConfig;
};

class TDialogOpenSelectionSettings : public TOpenDialogWithPreview {
  Q_OBJECT

 public:
  TDialogOpenSelectionSettings(QWidget* owner, const TClassConfig& config, const QString& preselectedFileName);
};

class TDialogSaveSelectionSettings : public TSaveDialogWithPreview {
  Q_OBJECT

 public:
  TDialogSaveSelectionSettings(QWidget* owner, const TClassConfig& config, const QString& preselectedFileName);
};
