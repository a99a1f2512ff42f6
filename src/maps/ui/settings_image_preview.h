#pragma once
// The open and save dialogs of a tool's settings files whose preview is the
// image the highlighted settings produced (maps, de-rotated images,
// polarisation images). A tool says which image its settings name by
// deriving from TClassSettingsImagePreviewGenerator; the dialogs are the
// templates below over that generator, e.g.
//   using TDialogOpenMySettings = TDialogOpenSettingsWithImagePreview<TClassMySettingsPreviewGenerator>;

#include "imaging/ui/file_dialogs_with_preview.h"

#include <memory>

class TClassConfig;

class TClassSettingsImagePreviewGenerator : public TClassPreviewFromFilename {
 public:
  explicit TClassSettingsImagePreviewGenerator(const TClassConfig& config) : mConfig(config) {}
  bool IsLogFileValid(const QString&) override { return false; }
  void OpenLogFileOf(const QString&) override {}
  bool FillPreviewText(const QString&, QString&) override { return false; }
  // The image ImageOfSettings names, read without a question or a box; the
  // folder of the settings file is where the image is looked for when it is
  // not at its stored place.
  bool DrawPreviewBitmap(const QString& fileName, QImage& bitmap) override;

 protected:
  // The image the settings file names (empty: none to show). Looking never
  // writes: the settings file stays as it is.
  virtual QString ImageOfSettings(const QString& fileName) = 0;

  const TClassConfig& mConfig;
};

// The open dialog of settings files with Generator's picture preview.
template <class Generator>
class TDialogOpenSettingsWithImagePreview : public TOpenDialogWithPreview {
 public:
  TDialogOpenSettingsWithImagePreview(QWidget* owner, const TClassConfig& config, const QString& preselectedFileName)
      : TOpenDialogWithPreview(owner, std::make_unique<Generator>(config), preselectedFileName, true, false) {}
};

// The save dialog of settings files with Generator's picture preview.
template <class Generator>
class TDialogSaveSettingsWithImagePreview : public TSaveDialogWithPreview {
 public:
  TDialogSaveSettingsWithImagePreview(QWidget* owner, const TClassConfig& config, const QString& preselectedFileName)
      : TSaveDialogWithPreview(owner, std::make_unique<Generator>(config), preselectedFileName, true, false) {}
};
