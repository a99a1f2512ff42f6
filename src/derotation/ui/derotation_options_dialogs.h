#pragma once
// The options of the image de-rotation (outline-frame optimisation, moons
// and their shadows with the radius they are widened by, planetary rings)
// and the number of images of a frame series.
//
// The options dialog edits the options through a binding, so the RGB-frame
// de-rotation shows the same dialog bound to its own settings; the rows of
// moons, radius picture and rings are one widget that the video options
// reuse.

#include "numerics/least_squares.h"

#include <QDialog>
#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TClassConfig;
class TClassConfigDeRotationOfImages;

// A caption without its "&" accelerator mark, for a window title or a box.
QString WithoutAcceleratorMark(QString text);

struct TDeRotationOptions {
  bool mOptimizeOutlineFrames = false;
  TFitOutlineFrameType mOptimizeOutlineFramesType = _TransOpt;
  bool mSaveOptimizedImageMeasurements = false;
  bool mCorrectMoonsAndShadows = false;
  int mPixelRadiusPSF = 10;
  bool mDeRotatePlanetaryRings = true;
};

// Where the options come from and go to.
struct TDeRotationOptionsBinding {
  std::function<TDeRotationOptions()> mRead;
  std::function<void(const TDeRotationOptions&)> mWrite;
};
TDeRotationOptionsBinding ImageDeRotationOptionsBinding(TClassConfigDeRotationOfImages& settings);

// The moons box (Mars to Neptune), the radius with its picture (only while
// the moons box is shown and checked) and the rings box (Saturn). A hidden
// box keeps its value.
class TDeRotationMoonsAndRingsRows : public QWidget {
  Q_OBJECT

 public:
  TDeRotationMoonsAndRingsRows(QWidget* parent, const TClassConfig& config);
  void SetPlanet(int planet);
  void Load(bool correctMoons, int pixelRadiusPSF, bool deRotateRings);
  bool CorrectMoons() const;
  int PixelRadiusPSF() const;
  bool DeRotateRings() const;
  void UpdateControls();

  QCheckBox* CheckBoxCorrectionOfMoonsAndShadows = nullptr;
  QLabel* LabelPixelSizeOfPSF = nullptr;
  QSpinBox* EditPixelRadiusOfPSF = nullptr;
  QLabel* ImagePSF = nullptr;
  QCheckBox* CheckBoxDeRotationOfPlanetaryRings = nullptr;

 private:
  int mPlanet = -1;
};

class TDialog_DeRotationOfImages_Options : public QDialog {
  Q_OBJECT

 public:
  // Bound to the image de-rotation settings of the configuration's body.
  TDialog_DeRotationOfImages_Options(QWidget* owner, TClassConfig& config);
  TDialog_DeRotationOfImages_Options(QWidget* owner, const TClassConfig& config, TDeRotationOptionsBinding binding);

  // true: the options into the controls; false: the controls into the options.
  void UpdateDialog(bool toControls);
  void UpdateControls();
  void accept() override;

  QCheckBox* CheckOptimizeOutlineFrames = nullptr;
  QRadioButton* RadioButtonTranslation = nullptr;
  QRadioButton* RadioButtonTranslationScaling = nullptr;
  QRadioButton* RadioButtonTranslationRotationScaling = nullptr;
  QCheckBox* CheckBoxSaveOptimizedIMS = nullptr;
  TDeRotationMoonsAndRingsRows* MoonsAndRings = nullptr;
  QPushButton *ButtonOK = nullptr, *ButtonCancel = nullptr, *ButtonHelp = nullptr;

 private:
  const TClassConfig& mConfig;
  TDeRotationOptionsBinding mBinding;
  TDeRotationOptions mOptions;
};

class TDialog_DeRotationOfImages_VideoOptions : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kMaxNumberOfFrames = 999999;

  TDialog_DeRotationOfImages_VideoOptions(QWidget* owner, const TClassConfig& config, double timeSpanInSeconds);
  void UpdateDialog(bool toControls);
  void accept() override;
  // The number field read as a whole number: above the maximum the maximum,
  // anything but a whole number 0, negative numbers as they are.
  static int ReadNumberOfFrames(const QString& text);

  double mTimeSpanInSeconds = 1.0;
  int mNumberOfFrames = 0;

  QLineEdit* EditNumberOfImages = nullptr;
  QLineEdit* EditTimeSpanInSeconds = nullptr;
  QPushButton *ButtonOK = nullptr, *ButtonCancel = nullptr, *ButtonHelp = nullptr;

 private:
  const TClassConfig& mConfig;
};
