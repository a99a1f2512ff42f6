/*
 * Backs three helpers of the colour-frame de-rotation. The binding copies option values between a
 * dialog's plain option record and the colour settings, which spread them over several
 * sub-records, so the options dialog for images can edit them unchanged. The channel dialog
 * reports its choice through the dialog result code. The preview generator loads a settings file
 * into a temporary object and passes on the path of the result image while that file exists.
 */
#include "derotation/ui/derotation_rgb_dialogs.h"

#include "base/menu_images.h"
#include "settings/config.h"
#include "settings/config_derotation_of_rgb_frames.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TDeRotationOptionsBinding RGBDeRotationOptionsBinding(TClassConfigDeRotationOfRGBFrames& settings) {
  TDeRotationOptionsBinding b;
  // Both functions hold the settings by reference, so the settings object must outlive the binding
  // and whatever dialog uses it.
  b.mRead = [&settings] {
    TDeRotationOptions o;
    o.mOptimizeOutlineFrames = settings.mData.mOptimizeOutlineFrames;
    o.mOptimizeOutlineFramesType = settings.mOptimizeOutlineFramesType;
    o.mSaveOptimizedImageMeasurements = settings.mData.mSaveOptimizedImageMeasurements;
    o.mCorrectMoonsAndShadows = settings.mData9.mCorrectMoonsAndShadows;
    o.mPixelRadiusPSF = settings.mData9.mPixelRadiusPSF;
    o.mDeRotatePlanetaryRings = settings.mDeRotatePlanetaryRings;
    return o;
  };
  // Mirrors mRead field by field; an option added to one of them needs its line in the other, or
  // it is shown and lost, or written from a default.
  b.mWrite = [&settings](const TDeRotationOptions& o) {
    settings.mData.mOptimizeOutlineFrames = o.mOptimizeOutlineFrames;
    settings.mOptimizeOutlineFramesType = o.mOptimizeOutlineFramesType;
    settings.mData.mSaveOptimizedImageMeasurements = o.mSaveOptimizedImageMeasurements;
    settings.mData9.mCorrectMoonsAndShadows = o.mCorrectMoonsAndShadows;
    settings.mData9.mPixelRadiusPSF = o.mPixelRadiusPSF;
    settings.mDeRotatePlanetaryRings = o.mDeRotatePlanetaryRings;
  };
  return b;
}

TDialog_DeRotationOfRGBFrames_Options::TDialog_DeRotationOfRGBFrames_Options(QWidget* owner, TClassConfig& config)
    : TDialog_DeRotationOfImages_Options(
          owner, config,
          RGBDeRotationOptionsBinding(
              *config.Data(config.mGlobalData.mApplicationPlanet).mDeRotationOfRGBFramesConfig)) {
  setWindowTitle(WithoutAcceleratorMark(config.GetIDString(_DlgImageComputation23)) + QStringLiteral(" - ") +
                 WithoutAcceleratorMark(config.GetIDString(_DlgProgramSettings34)));
  // Drops the clicked handlers the button already has; without this a click would run those as
  // well as the colour-frame topic connected next.
  disconnect(ButtonHelp, &QPushButton::clicked, nullptr, nullptr);
  connect(ButtonHelp, &QPushButton::clicked, this,
          [&config] { config.CallHelpTopic(QStringLiteral("DeRotationOfRGBFrames")); });
}

// ---------------------------------------------------------------- luminance channel

TDialogLumineszenzkanal::TDialogLumineszenzkanal(QWidget* owner, const TClassConfig& config)
    : QDialog(owner), mConfig(config) {
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setWindowIcon(PlanetIcon(config.mGlobalData.mApplicationPlanet));
  QFont font = this->font();
  config.ApplyDialogFont(font);
  setFont(font);
  setWindowTitle(WithoutAcceleratorMark(config.GetIDString(_DlgLuminChannel01)));
  auto* top = new QVBoxLayout(this);
  RadioGroupKanal = new QGroupBox(config.GetIDString(_DlgLuminChannel03), this);
  auto* g = new QVBoxLayout(RadioGroupKanal);
  const TStringID items[] = {_DlgMeasurementFarbwahlRed, _DlgMeasurementFarbwahlGreen, _DlgMeasurementFarbwahlBlue};
  for (int i = 0; i < 3; ++i) {
    Kanal[i] = new QRadioButton(config.GetIDString(items[i]), RadioGroupKanal);
    g->addWidget(Kanal[i]);
  }
  // Green is preselected, so a button is checked from the start and the exclusive radio buttons
  // keep one checked.
  Kanal[1]->setChecked(true);
  top->addWidget(RadioGroupKanal);
  auto* row = new QHBoxLayout;
  row->addStretch();
  CloseButton = new QPushButton(config.GetIDString(_DlgLuminChannel02), this);
  CloseButton->setDefault(true);
  row->addWidget(CloseButton);
  top->addLayout(row);
  connect(CloseButton, &QPushButton::clicked, this, &TDialogLumineszenzkanal::CloseButtonClick);
  setFixedSize(sizeHint());
}

void TDialogLumineszenzkanal::CloseButtonClick() {
  for (int i = 0; i < 3; ++i)
    if (Kanal[i]->isChecked()) {
      // The result is the button's index plus one, since 0 is what QDialog gives for a rejected
      // dialog: red at index 0 ends with 1, blue at index 2 with 3.
      done(i + 1);
      return;
    }
  // Reached when no button is checked; the answer is then green, as preselected.
  done(2);
}

void TDialogLumineszenzkanal::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    // Esc confirms the shown choice when Esc closes windows; otherwise it
    // does nothing (the title bar's close still leaves without a choice).
    if (mConfig.mGlobalData9.mCloseWindowWithESCKey) CloseButtonClick();
    return;
  }
  QDialog::keyPressEvent(event);
}

// ---------------------------------------------------------------- .ics dialogs

QString TClassDeRotationOfRGBFramesSettingsPreviewGenerator::ImageOfSettings(const QString& fileName) {
  // A temporary object takes the file, so highlighting files in the dialog leaves the current
  // settings untouched.
  TClassConfigDeRotationOfRGBFrames settings(TPlanet(mConfig.mGlobalData.mApplicationPlanet));
  if (!settings.LoadData(fileName)) return QString();
  const QString image = settings.getFullImageFileName();
  return image.isEmpty() || !QFileInfo(image).isFile() ? QString() : image;
}
