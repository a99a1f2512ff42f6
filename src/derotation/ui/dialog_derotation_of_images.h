#pragma once
// The image de-rotation window: the measured images (".ims") of the current
// body with their weights, limb-darkening values and reference marks, the
// reference time, the output folder, name, observer, info, size, type and
// orientation, the settings files and the options. A run de-rotates and
// stacks the images on a worker, saves the image with its ".ims" and XML and
// shows it; a frame series saves one image per time between the first and
// the last image. Everything is edited in a private copy of the
// configuration that goes back to the global one when the window closes.
// Macros drive it through ExecuteMacro.

#include "derotation/ui/derotation_result_window.h"

#include <QString>

#include <functional>
#include <memory>

class QAbstractSpinBox;
class QHBoxLayout;
class QTableView;
class QVBoxLayout;
class TClassConfigDeRotationOfImages;
class TClassDeRotationOfImagesListElement;
class TClassDeRotationOfImages;
class TFITSImage;
class TDeRotationImageListModel;

class TDialogDeRotationOfImages : public TDeRotationResultWindow {
  Q_OBJECT

 public:
  // settingsFile (a macro's) makes the window a macro window.
  TDialogDeRotationOfImages(QWidget* parent, TClassConfig& globalConfig, TClassClipboard* globalClipboard,
                            const QString& settingsFile = QString(), bool overwriteOutputFilesInMacroMode = false);
  ~TDialogDeRotationOfImages() override;

  // The window inside the frame's child area (or on its own without one);
  // it frees itself when closed.
  static TDialogDeRotationOfImages* Open(TClassConfig& globalConfig, TClassClipboard* globalClipboard);

  // Loads the macro's settings file, computes and saves the image with the
  // caller's cancel flag and hides the window; the caller deletes it. No box
  // is shown. Succeeded() tells whether the image and its ".ims" were
  // written; RetStr() is otherwise the reason.
  void ExecuteMacro(bool* cancel);

  // How the ".ims" files to add are chosen and how a measurement is opened
  // for editing (its settings are then in the global configuration); the
  // frame installs both.
  static std::function<QStringList(QWidget* parent, const TClassConfig& config, const QString& startFile)>
      sChooseImsFiles;
  static std::function<void(TClassConfig& globalConfig, QWidget* parent)> sOpenImageMeasurement;

  // ---- Commands (buttons, keys, menus; also for tests) ----
  void CompileVideoClick();
  bool AddImageMeasurement(const QString& imsFile);
  void AddImageMeasurements(QStringList imsFiles);
  void AddImageMeasurementsFromDialog(const QString& start);
  void CommandOpenClick();
  void CommandAddClick();
  void CommandDeleteClick();
  void AllDeleteClick();
  void CommandSetAsReferenceClick();
  void CommandDeleteTimeReferenceClick();
  void CommandSetAsOptReferenceClick();
  void CommandDeleteOptReferenceClick();
  void StepCellValue(bool up);
  // A click on the header of the weight or limb-darkening column: the next
  // steps go to every row.
  void StartResetAllMode(int column);
  void ResetReferenceTimeClick();
  void ResetClick();
  void SaveSettingsClick() override;
  void LoadSettingsClick() override;
  bool SaveSettingsFile(const QString& fileName);
  bool LoadSettingsFile(const QString& fileName);
  void ButtonOptionsClick();
  void OpenResultImageMeasurementClick() override;
  void ToggleSaveAllDerotatedImages();

  void UpdateDialog(bool toControls) override;
  void UpdateControls() override;
  void CheckValid() override;
  // The settings into the controls, checked, with the preview.
  void ShowSettings();
  void ClearTimeReference();
  QString GetDefaultSettingsFileName() const;

  int CurrentRow() const;
  void SetCurrentCell(int row, int column);
  TClassConfigDeRotationOfImages& Settings() const;
  TClassDeRotationOfImages& Engine() const { return *mDeRotationOfImages; }
  TDeRotationImageListModel* ListModel() const { return mListModel; }
  int ResetAllColumn() const { return mResetGammaInProgress ? 1 : mResetLCValueInProgress ? 2 : -1; }

  std::function<void(const QString& text)> mShowWarning;
  // The number of images of a frame series for a span in seconds; false to
  // compute none. The frame-series dialog by default.
  std::function<bool(double spanInSeconds, int& numberOfFrames)> mChooseNumberOfFrames;

  // Controls, for tests.
  QTableView* ImageMeasurementList = nullptr;
  QAbstractSpinBox* GridInputSpinButton = nullptr;
  QPushButton* ListEditBtn = nullptr;
  QMenu* MeasurementsPopUp = nullptr;
  QMenu* CommandAddMRU = nullptr;
  QLabel *LabelRefJD = nullptr, *LabelRefDate = nullptr, *LabelRefTime = nullptr;
  QLineEdit *MaskEditRefDate = nullptr, *MaskEditRefTime = nullptr;
  QToolButton* ButtonResetReferenceTime = nullptr;
  QPushButton* CompileVideo = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void BuildImageList(QHBoxLayout* upper);
  void BuildPreview(QVBoxLayout* top, QHBoxLayout* upper);
  void BuildBottomRow(QVBoxLayout* top);
  void ConnectControls();
  QWidget* BuildOutputGroup();
  void BuildPopupMenus();
  void SetDialogTexts() override;
  void UpdateTitle();
  void FillReferenceFields();
  void ReferenceFieldChanged();
  TResultFields ResultFields() const override;
  QString ResultImageFile() const override;
  QString DefaultDestinationFolder() override;
  void NewOutputName(bool recalculate) override;
  bool PreviewPicture(QImage& picture, int size) override;
  void RunComputation() override;
  void DescribeResult() override;
  void PlaceSpinButton();
  // The current entry alone gets the mark; false without a current entry
  // (or during a run).
  bool MarkCurrentEntryOnly(bool TClassDeRotationOfImagesListElement::*mark);
  // failure: what to tell when writing failed; empty when it was written or
  // the user kept an earlier file.
  bool SaveResultImage(const QString& name, const ImageT& image, TFITSImage* fits, double jd, QString& failure);
  void ReportUnloadable(const QString& file, bool settingsFile);

  std::unique_ptr<TClassDeRotationOfImages> mDeRotationOfImages;
  TDeRotationImageListModel* mListModel = nullptr;
  bool mResetGammaInProgress = false;
  bool mResetLCValueInProgress = false;
  int mVideoFrameNumber = -1;
  double mVideoFrameReferenceJD = -1;
  // Why the last run's image could not be written; empty otherwise.
  QString mSaveFailure;
  bool mMovingToHeader = false;  // the current cell moves for a header click
};
