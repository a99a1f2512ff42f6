#pragma once
// The small dialogs of the colour-frame de-rotation: its options (the image
// de-rotation's options dialog bound to the colour settings), the question
// which colour of a colour image is the luminance frame, and the open and save
// dialogs of its settings files (".ics") with a picture of the result image
// the highlighted file names.

#include "derotation/ui/derotation_options_dialogs.h"
#include "maps/ui/settings_image_preview.h"

#include <QDialog>

class QRadioButton;
class QPushButton;
class QGroupBox;
class TClassConfig;
class TClassConfigDeRotationOfRGBFrames;

TDeRotationOptionsBinding RGBDeRotationOptionsBinding(TClassConfigDeRotationOfRGBFrames& settings);

class TDialog_DeRotationOfRGBFrames_Options : public TDialog_DeRotationOfImages_Options {
  Q_OBJECT

 public:
  // Bound to the colour-frame settings of the configuration's body.
  TDialog_DeRotationOfRGBFrames_Options(QWidget* owner, TClassConfig& config);
};

// exec() gives 1 for red, 2 for green, 3 for blue; 0 when the dialog was
// closed without a choice (the caller then keeps the rank value).
class TDialogLumineszenzkanal : public QDialog {
  Q_OBJECT

 public:
  TDialogLumineszenzkanal(QWidget* owner, const TClassConfig& config);
  void CloseButtonClick();

  QGroupBox* RadioGroupKanal = nullptr;
  QRadioButton* Kanal[3] = {};
  QPushButton* CloseButton = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  const TClassConfig& mConfig;
};

class TClassDeRotationOfRGBFramesSettingsPreviewGenerator : public TClassSettingsImagePreviewGenerator {
 public:
  using TClassSettingsImagePreviewGenerator::TClassSettingsImagePreviewGenerator;

 protected:
  // The result image that colour settings of the current body name, while it
  // exists.
  QString ImageOfSettings(const QString& fileName) override;
};

using TDialogOpenDeRotationOfRGBFramesSettings =
    TDialogOpenSettingsWithImagePreview<TClassDeRotationOfRGBFramesSettingsPreviewGenerator>;
using TDialogSaveDeRotationOfRGBFramesSettings =
    TDialogSaveSettingsWithImagePreview<TClassDeRotationOfRGBFramesSettingsPreviewGenerator>;
