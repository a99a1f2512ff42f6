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

#include "base/progress.h"
#include "base/string_id.h"
#include "imaging/ui/computation_window_support.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class ImageT;
class QCheckBox;
class QAbstractSpinBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableView;
class QToolButton;
class TClassClipboard;
class TClassConfig;
class TClassConfigDeRotationOfImages;
class TClassDeRotationOfImagesListElement;
class TClassDeRotationOfImages;
class TFITSImage;
class TDeRotationImageListModel;
class TWindowProgressRunner;

class TDialogDeRotationOfImages : public QWidget {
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
  const QString& RetStr() const { return mRetStr; }
  bool Succeeded() const { return mSucceeded; }
  bool IsMacroMode() const { return mMacroMode; }

  // After the program's language or fonts changed.
  void Repaint();

  // How the ".ims" files to add are chosen and how a measurement is opened
  // for editing (its settings are then in the global configuration); the
  // frame installs both.
  static std::function<QStringList(QWidget* parent, const TClassConfig& config, const QString& startFile)> sChooseImsFiles;
  static std::function<void(TClassConfig& globalConfig, QWidget* parent)> sOpenImageMeasurement;

  // ---- Commands (buttons, keys, menus; also for tests) ----
  void CompileImageClick();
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
  void SaveSettingsClick();
  void LoadSettingsClick();
  bool SaveSettingsFile(const QString& fileName);
  bool LoadSettingsFile(const QString& fileName);
  void ButtonOptionsClick();
  void ViewResultImageClick();
  void OpenResultImageMeasurementClick();
  void ChooseDestinationFolderClick();
  void SetNamingConvention(int convention);
  void ToggleSaveAllDerotatedImages();
  void LockImageSizeClick(bool locked);

  void UpdateDialog(bool toControls);
  void UpdateControls();
  void CheckValid();
  void UpdatePreview();
  // The settings into the controls, checked, with the preview.
  void ShowSettings();
  void ClearTimeReference();
  QString GetDefaultSettingsFileName() const;

  int CurrentRow() const;
  void SetCurrentCell(int row, int column);
  bool IsValid() const { return mValid; }
  bool IsRunning() const { return mDeRotationOfImagesInProgress; }
  QString StatusText() const;
  TClassConfig& Config() { return *mConfig; }
  TClassConfigDeRotationOfImages& Settings() const;
  TClassDeRotationOfImages& Engine() const { return *mDeRotationOfImages; }
  TDeRotationImageListModel* ListModel() const { return mListModel; }
  int ResetAllColumn() const { return mResetGammaInProgress ? 1 : mResetLCValueInProgress ? 2 : -1; }
  // The image file of the last run (empty when it was not saved).
  const QString& LastImageFile() const { return mLastImageFile; }

  // How messages and questions reach the user; tests replace them.
  std::function<void(const QString& text)> mShowError;
  std::function<void(const QString& text)> mShowWarning;
  std::function<bool(const QString& text, bool yesIsDefault)> mAskYesNo;
  // The number of images of a frame series for a span in seconds; false to
  // compute none. The frame-series dialog by default.
  std::function<bool(double spanInSeconds, int& numberOfFrames)> mChooseNumberOfFrames;
  // Where a computed image goes to be seen (the viewer by default).
  std::function<void(const ImageT& image, const QString& fileName)> mShowImage;
  // Called when a run has started on its worker (tests press Stop with it).
  std::function<void()> mOnRunStarted;

  // Controls, for tests.
  QGroupBox* ImageMeasurementsGroup = nullptr;
  QTableView* ImageMeasurementList = nullptr;
  QAbstractSpinBox* GridInputSpinButton = nullptr;
  QPushButton* ListEditBtn = nullptr;
  QMenu* MeasurementsPopUp = nullptr;
  QMenu* CommandAddMRU = nullptr;
  QPushButton* ButtonOptions = nullptr;
  QGroupBox* RgbImageGroup = nullptr;
  QLabel *LabelRefJD = nullptr, *LabelRefDate = nullptr, *LabelRefTime = nullptr;
  QLineEdit *MaskEditRefDate = nullptr, *MaskEditRefTime = nullptr;
  QToolButton* ButtonResetReferenceTime = nullptr;
  QLabel* LabelSystem = nullptr;
  QLineEdit* EditSystem = nullptr;
  QSpinBox* SpinEditSystem = nullptr;
  QLineEdit* EditDestDir = nullptr;
  QToolButton* ButtonDestDir = nullptr;
  QLineEdit* EditFileName = nullptr;
  QToolButton* ButtonNamingConvention = nullptr;
  QMenu* PopupMenuNamingConvention = nullptr;
  QToolButton* BtnOpenResultImageMeasurement = nullptr;
  QToolButton* BtnViewResultImage = nullptr;
  QLineEdit* EditObserver = nullptr;
  QLineEdit* EditImageInfo = nullptr;
  QSpinBox* EditRgbImageSize = nullptr;
  QToolButton* SpeedButtonLockImageSize = nullptr;
  QComboBox* ImageType = nullptr;
  QRadioButton* ImageOrientation[2] = {};
  QCheckBox* CheckStretchLuminToMaximumDynamic = nullptr;
  QLabel* PreviewImage = nullptr;
  QGroupBox* SettingsGroup = nullptr;
  QPushButton *Reset = nullptr, *SaveSettings = nullptr, *LoadSettings = nullptr;
  QPushButton* CompileImage = nullptr;
  QPushButton* CompileVideo = nullptr;
  QProgressBar* ProgressBar = nullptr;
  QPushButton *ButtonClose = nullptr, *ButtonHelp = nullptr;
  QLabel* StatusBar = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  QWidget* BuildOutputGroup();
  void BuildPopupMenus();
  void SetDialogTexts();
  void UpdateTitle();
  void FillReferenceFields();
  void ReferenceFieldChanged();
  void NewOutputName(bool recalculate);
  void ResultInvalid();
  void RunComputation();
  void PlaceSpinButton();
  // The current entry alone gets the mark; false without a current entry
  // (or during a run).
  bool MarkCurrentEntryOnly(bool TClassDeRotationOfImagesListElement::*mark);
  void CloseWindow();
  bool SaveResultImage(const QString& name, const ImageT& image, TFITSImage* fits, double jd);
  QString Text(TStringID id) const;
  QString StoredToAbsolute(const QString& stored) const;
  QString AbsoluteToStored(const QString& path) const;
  QString DestinationFolder() const;
  void ReportUnloadable(const QString& file, bool settingsFile);
  int Planet() const;

  TClassConfig& mGlobalConfig;
  TClassClipboard* mGlobalClipboard;
  std::unique_ptr<TClassConfig> mConfig;
  TProgress mProgress;
  std::unique_ptr<TClassDeRotationOfImages> mDeRotationOfImages;
  TDeRotationImageListModel* mListModel = nullptr;
  TWindowProgressRunner* mRunner = nullptr;
  bool mDeRotationOfImagesInProgress = false;
  bool mResetGammaInProgress = false;
  bool mResetLCValueInProgress = false;
  bool mDlgInitialisierung = true;
  bool mValid = false;
  QString mMacroFile;
  bool mMacroMode = false;
  bool mOverwriteOutputFilesInMacroMode = false;
  int mVideoFrameNumber = -1;
  double mVideoFrameReferenceJD = -1;
  QString mRetStr;
  bool mSucceeded = false;
  TRunCancel mCancel;
  QString mStatusMessage;
  QString mLastImageFile;
  QList<QWidget*> mIdleControls;
  bool mMovingToHeader = false;  // the current cell moves for a header click
};
