#pragma once
// The image-sequence window: renders the planet view over a time range (or
// one rotation of the body) into a SER, AVI or looping GIF file, frame by
// frame on a worker with the window's own progress bar and Cancel, shows each
// frame in its preview, and writes measurement settings for the sequence. A
// child window of its own; it works on a private copy of the configuration
// and hands the sequence settings back when it closes.

#include <QImage>
#include <QMutex>
#include <QWidget>
#include <memory>

#include "astro/render/planet_image.h"
#include "astro/render/planet_view_config.h"
#include "base/progress.h"
#include "base/ui/repaint_windows.h"
#include "ephemwin/image_sequence.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class TClassConfig;
class TClassConfigEphem;
class TClassEphem;
class TWindowProgressRunner;

class TDialogSavingPlanetVideo : public QWidget, public TRepaintableWindow {
 public:
  TDialogSavingPlanetVideo(QWidget* parent, const TClassEphem& ephem, TClassConfig& globalConfig,
                           const QImage& planetenkarte, bool planetenkarteIstGrau, TGraphicsOrientation orientation,
                           bool texturieren, int centerMoon);
  ~TDialogSavingPlanetVideo() override;

  bool GetFromJD(double& jd) const;
  bool GetToJD(double& jd) const;
  bool IsInputValid() const;
  void TransferSettings(bool toControls);
  void UpdateControls();
  void UpdatePreview();
  QString GetDefaultFileName() const;
  void ButtonSelectGraFileClick();
  void BitBtnDefCopyrightClick();
  // Starts the computation; false when nothing was started.
  bool OK_ButtonClick();
  void Cancel_ButtonClick();
  bool Computing() const { return mImageComputationInProgress; }
  void Repaint() override;
  // What the last run gave (tests).
  const TImageSequenceResult& LastResult() const { return mLastResult; }
  // Tests answer the questions and leave the players closed.
  bool mOfferToShow = true;

  QLabel *LabelGraFileName, *LabelDatFrom, *LabelDateTo, *LabelDateMeas, *LabelUTMeas, *LabelStepMinute,
      *LabelImageFrequence, *Vorschaubild;
  QLineEdit *EditGraFileName, *MaskEditDateFrom, *MaskEditUTFrom, *MaskEditDateTo, *MaskEditUTTo, *EditStepMinute,
      *EditImageFrequence;
  QPushButton *ButtonSelectGraFile, *BitBtnDefCopyright, *OK_Button, *Cancel_Button;
  QSpinBox *SizeWidthEdit, *SizeHeightEdit;
  QCheckBox *CheckBoxWithImageInfo, *CheckFullRotation, *CheckImageTransparent, *CheckShowMoons;
  QProgressBar* ProgressBar;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildControls();
  void Connect();
  void ApplyTexts();
  TClassConfigEphem& Settings() const;
  // The frame renderer of a run (or the preview) with copies of everything it reads.
  std::function<bool(const TClassEphem&, QImage&, TProgress&, TPlanetImageFrame*)> MakeRenderer(bool preview,
                                                                                                double textScale);
  bool RangeOf(double& start, double& rangeMinutes) const;
  void ShowFrame(const QImage& frame);
  void RunDone();

  std::unique_ptr<TClassConfig> mConfig;
  TClassConfig& mGlobalConfig;
  std::unique_ptr<TClassEphem> mEphem;
  QImage mPlanetenkarte;
  TGraphicsOrientation mOrientation;
  bool mTexturieren;
  int mCenterMoon;
  bool mDlgAtStart = true;
  bool mImageComputationInProgress = false;
  TProgress mProgress;
  TWindowProgressRunner* mRunner = nullptr;
  TImageSequenceJob mJob;
  TImageSequenceResult mLastResult;
  // The newest finished frame, handed from the worker to the preview.
  QMutex mFrameLock;
  QImage mNewestFrame;
  double mNewestJD = 0;
  QLabel *mSizeLabels[2], *mUnitLabels[2];
  class QGroupBox *GroupTime, *GroupImageSequence, *SizeGroup;
};
