#pragma once
// Saves the ephemeris window's planet view as an image file of any pixel
// size, optionally with an info text in its lower right corner, together
// with measurement settings (".ims" and its XML form) that make the picture
// measurable like a telescope image; then shows it in the viewer.

#include <QDialog>
#include <QImage>
#include <functional>
#include <memory>

#include "astro/render/planet_image.h"
#include "astro/render/planet_view_config.h"
#include "base/progress.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TClassConfig;
class TClassConfigEphem;
class TClassEphem;

// The width and height rows of a picture-size group: label, pixel count
// (1 to 10000) and unit, the edits and labels created for owner.
void BuildPictureSizeRows(QGroupBox* group, QWidget* owner, QSpinBox*& width, QSpinBox*& height,
                          QLabel* (&sizeLabels)[2], QLabel* (&unitLabels)[2]);

class TDialogSavingPlanetImage : public QDialog {
 public:
  TDialogSavingPlanetImage(QWidget* parent, const TClassGraphicEphPlanet& planetenGrafik, const TClassEphem& ephem,
                           TClassConfig& config, const QImage& planetenkarte, bool planetenkarteIstGrau,
                           TGraphicsOrientation orientation, bool texturieren);
  ~TDialogSavingPlanetImage() override;

  QString GetDefaultFileName() const;
  void ButtonSelectGraFileClick();
  void BitBtnDefCopyrightClick();
  // Renders, saves and opens the viewer; false when nothing was saved.
  bool OK_ButtonClick();
  void TransferSettings(bool toControls);
  void UpdateControls();
  void UpdatePreview();
  // The picture shown in the preview (rendered at the preview's size).
  const QImage& PreviewPicture() const { return mPreviewPicture; }
  // Tests leave the viewer closed.
  bool mOpenViewer = true;

  QLabel* LabelGraFileName;
  QLineEdit* EditGraFileName;
  QPushButton *ButtonSelectGraFile, *BitBtnDefCopyright, *OK_Button, *Cancel_Button;
  QSpinBox *SizeWidthEdit, *SizeHeightEdit;
  QCheckBox* CheckBoxWithImageInfo;
  QLabel* Vorschaubild;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildControls();
  void Connect();
  void ApplyTexts();
  TClassConfigEphem& Settings() const;
  // The drawing of the picture (and its info text, scaled by textScale) as
  // a function that may run on a worker.
  std::function<bool(QImage&, TPlanetImageFrame*)> MakeRenderer(bool preview, double textScale);

  TClassGraphicEphPlanet mPlanetenGrafik;
  std::unique_ptr<TClassEphem> mEphem;
  TClassConfig& mConfig;
  TPlanetViewConfig mViewConfig;
  QImage mPlanetenkarte;
  TGraphicsOrientation mOrientation;
  bool mTexturieren;
  TProgress mProgress;
  bool mImageComputationInProgress = false;
  QImage mPreviewPicture;
  QLabel *mSizeLabels[2], *mUnitLabels[2];
};
