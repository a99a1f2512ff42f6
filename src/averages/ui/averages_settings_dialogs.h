#pragma once
// The open and save dialogs of the averaging tools' settings files (.avs for
// positional averages, .ecs for longitude shifts): beside the file list a
// text preview of the highlighted settings (their output file, for averages
// also the comment, or the body they belong to) and a button that shows the
// log of the output file they name.

#include "imaging/ui/file_dialogs_with_preview.h"

class TClassConfig;

class TClassPositionalAveragesSettingsPreviewGenerator : public TClassPreviewFromFilename {
 public:
  explicit TClassPositionalAveragesSettingsPreviewGenerator(const TClassConfig& config) : mConfig(config) {}
  bool IsLogFileValid(const QString& fileName) override;
  void OpenLogFileOf(const QString& fileName) override;
  bool FillPreviewText(const QString& fileName, QString& text) override;
  bool DrawPreviewBitmap(const QString&, QImage&) override { return false; }

 private:
  // The log of the averages file the settings name, when both are valid.
  bool LogOf(const QString& fileName, QString& logFile, bool& oldKind) const;
  const TClassConfig& mConfig;
};

class TClassErrorComputationSettingsPreviewGenerator : public TClassPreviewFromFilename {
 public:
  explicit TClassErrorComputationSettingsPreviewGenerator(const TClassConfig& config) : mConfig(config) {}
  bool IsLogFileValid(const QString& fileName) override;
  void OpenLogFileOf(const QString& fileName) override;
  bool FillPreviewText(const QString& fileName, QString& text) override;
  bool DrawPreviewBitmap(const QString&, QImage&) override { return false; }

 private:
  // The data file the settings name, when they load for the current body.
  bool DataFileOf(const QString& fileName, QString& dataFile) const;
  const TClassConfig& mConfig;
};

class TDialogOpenPositionalAveragesSettings : public TOpenDialogWithPreview {
  Q_OBJECT

 public:
  TDialogOpenPositionalAveragesSettings(QWidget* owner, const TClassConfig& config, const QString& preselectedFileName);
};

class TDialogSavePositionalAveragesSettings : public TSaveDialogWithPreview {
  Q_OBJECT

 public:
  TDialogSavePositionalAveragesSettings(QWidget* owner, const TClassConfig& config, const QString& preselectedFileName);
};

class TDialogOpenErrorComputationSettings : public TOpenDialogWithPreview {
  Q_OBJECT

 public:
  TDialogOpenErrorComputationSettings(QWidget* owner, const TClassConfig& config, const QString& preselectedFileName);
};

class TDialogSaveErrorComputationSettings : public TSaveDialogWithPreview {
  Q_OBJECT

 public:
  TDialogSaveErrorComputationSettings(QWidget* owner, const TClassConfig& config, const QString& preselectedFileName);
};
