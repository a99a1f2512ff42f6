#pragma once
// The open and save dialogs of measurement-settings files (".ims"): the
// program's preview file dialogs whose picture is the image of the selected
// settings with its outline frame. The preview only reads the file.

#include "base/planet.h"
#include "imaging/ui/file_dialogs_with_preview.h"

class TClassConfig;

class TClassImageMeasurementSettingsPreviewGenerator : public TClassPreviewFromFilename {
 public:
  explicit TClassImageMeasurementSettingsPreviewGenerator(TPlanet planet) : mPlanet(planet) {}
  bool IsLogFileValid(const QString&) override { return false; }
  void OpenLogFileOf(const QString&) override {}
  bool FillPreviewText(const QString&, QString&) override { return false; }
  bool DrawPreviewBitmap(const QString& fileName, QImage& bitmap) override;

 protected:
  TPlanet mPlanet;
};

// Settings first, else the file as a picture.
class TClassImageOrImageMeasurementSettingsPreviewGenerator : public TClassImageMeasurementSettingsPreviewGenerator {
 public:
  using TClassImageMeasurementSettingsPreviewGenerator::TClassImageMeasurementSettingsPreviewGenerator;
  bool DrawPreviewBitmap(const QString& fileName, QImage& bitmap) override;
};

class TDialogOpenImageMeasurementSettings : public TOpenDialogWithPreview {
  Q_OBJECT

 public:
  TDialogOpenImageMeasurementSettings(QWidget* owner, const TClassConfig* config, const QString& preselectedFileName);
};

class TDialogSaveImageMeasurementSettings : public TSaveDialogWithPreview {
  Q_OBJECT

 public:
  TDialogSaveImageMeasurementSettings(QWidget* owner, const TClassConfig* config, const QString& preselectedFileName);
};

class TDialogOpenImageOrImageMeasurementSettings : public TOpenDialogWithPreview {
  Q_OBJECT

 public:
  TDialogOpenImageOrImageMeasurementSettings(QWidget* owner, const TClassConfig* config,
                                             const QString& preselectedFileName);
};
