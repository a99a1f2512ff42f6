#pragma once
// The open and save dialogs of polarisation settings files (".pcs"): beside
// the file list the polarisation-angle image the highlighted settings led to.

#include "imaging/ui/file_dialogs_with_preview.h"

class TClassConfig;

class TClassPolarisationComputationSettingsPreviewGenerator : public TClassPreviewFromFilename {
 public:
  explicit TClassPolarisationComputationSettingsPreviewGenerator(const TClassConfig& config) : mConfig(config) {}
  bool IsLogFileValid(const QString&) override { return false; }
  void OpenLogFileOf(const QString&) override {}
  bool FillPreviewText(const QString&, QString&) override { return false; }
  // The angle image named by the settings of the current body, when it
  // exists. Looking never writes: the settings file stays as it is.
  bool DrawPreviewBitmap(const QString& fileName, QImage& bitmap) override;

 private:
  const TClassConfig& mConfig;
};

class TDialogOpenPolarisationComputationSettings : public TOpenDialogWithPreview {
  Q_OBJECT

 public:
  TDialogOpenPolarisationComputationSettings(QWidget* owner, const TClassConfig& config,
                                             const QString& preselectedFileName);
};

class TDialogSavePolarisationComputationSettings : public TSaveDialogWithPreview {
  Q_OBJECT

 public:
  TDialogSavePolarisationComputationSettings(QWidget* owner, const TClassConfig& config,
                                             const QString& preselectedFileName);
};
