#pragma once
// The video de-rotation window: a captured AVI or SER, the measured
// preliminary image (".ims") made from it, optional dark, flat and
// flat-offset frames, the capture's start and end (from SER stamps or an
// AVI's name where they tell), the outputs (a de-rotated video, a stack or
// both), folder, naming, observer, info, stack type, the processor share and
// the options; a run writes the outputs on a worker, players and the viewer
// show them. The settings files are ".drs" with their XML form. Edited in a
// private copy of the configuration that goes back to the global one when the
// window closes. Macros drive it through ExecuteMacro.
//
// Also its options dialog: the rotation, altazimuth and calibration boxes
// with the moons, radius and rings rows of the image de-rotation's options.

#include "base/ui/repaint_windows.h"
#include "derotation/ui/derotation_result_window.h"

#include <QDialog>
#include <QString>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QToolButton;
class QVBoxLayout;
class TClassClipboard;
class TClassConfig;
class TClassConfigDeRotationOfVideoStreams;
class TDeRotationMoonsAndRingsRows;
class TWindowProgressRunner;

class TDialog_DeRotationOfVideoStreams_Options : public QDialog {
  Q_OBJECT

 public:
  TDialog_DeRotationOfVideoStreams_Options(QWidget* owner, TClassConfig& config);
  // true: the settings into the controls; false: the controls into the settings.
  void UpdateDialog(bool toControls);
  void accept() override;

  QCheckBox* CheckBoxCorrectionForPlanetaryRotation = nullptr;
  QCheckBox* CheckBoxCorrectionForAltazimuthMount = nullptr;
  QCheckBox* CheckBoxAccurateSingleFrameCalibration = nullptr;
  TDeRotationMoonsAndRingsRows* MoonsAndRings = nullptr;
  QPushButton *CloseBtn = nullptr, *CancelBtn = nullptr, *ButtonHelp = nullptr;

 private:
  TClassConfig& mConfig;
};

class TDialogDeRotationOfVideoStreams : public TDeRotationWindowBase, public TRepaintableWindow {
  Q_OBJECT

 public:
  // settingsFile (a macro's) makes the window a macro window.
  TDialogDeRotationOfVideoStreams(QWidget* parent, TClassConfig& globalConfig, TClassClipboard* globalClipboard,
                                  const QString& settingsFile = QString(),
                                  bool overwriteOutputFilesInMacroMode = false);
  ~TDialogDeRotationOfVideoStreams() override;

  static TDialogDeRotationOfVideoStreams* Open(TClassConfig& globalConfig, TClassClipboard* globalClipboard);

  // Loads the macro's settings file and runs it with the caller's cancel
  // flag (the stored times, the overwrite flag given at creation), then hides
  // the window; the caller deletes it. No box is shown: every message is in
  // RetStr(), empty for success.
  void ExecuteMacro(bool* cancel);
  void Repaint() override;

  // How a measurement is opened for editing; the frame installs it.
  static std::function<void(TClassConfig& globalConfig, QWidget* parent)> sOpenImageMeasurement;
  // How the files are chosen: title, filter, start; the chosen file or
  // empty. The frame installs the previewing dialogs; tests answer here.
  std::function<QString(const QString& title, const QString& filter, const QString& start)> mChooseVideo;
  std::function<QString(const QString& start)> mChooseIms;
  std::function<QString(const QString& start)> mChooseFrame;
  std::function<QString(const QString& proposal, bool save)> mChooseSettingsFile;
  // The players and the viewer (a file each).
  std::function<void(const QString& file)> mPlayVideo;
  std::function<void(const QString& file)> mShowImageFile;
  static std::function<QString(QWidget*, const TClassConfig&, const QString& start)> sChooseImsFile;

  // ---- Commands ----
  void ButtonExecuteClick();
  void SetVideoFile(const QString& file);
  void SetImsFile(const QString& file);
  void SetCalibrationFrame(int which, const QString& file);  // 0 dark, 1 flat, 2 offset
  void SelectVideoClick();
  void SelectImsClick();
  void SelectFrameClick(int which);
  void ViewSourceVideoClick();
  void ViewOutputVideoClick();
  void ViewOutputImageClick();
  void ViewFrameClick(int which);
  void OpenImageMeasurementClick();
  void ResetClick();
  void SaveSettingsClick();
  void LoadSettingsClick();
  bool SaveSettingsFile(const QString& fileName);
  bool LoadSettingsFile(const QString& fileName);
  void ButtonOptionsClick();
  void ButtonImageCalibrationClick();
  void SetNamingConvention(int convention);
  // The processors the share is of (tests set others); 1 hides the share.
  void SetProcessorCount(int processors);
  int NumberOfThreads() const { return mNumberOfThreads.load(); }
  // Threads for a share in percent: Round(share / step), 1 to processors.
  static int ThreadsForShare(int share, int processors);

  void UpdateDialog(bool toControls);
  void UpdateTimeSpan(bool keepStart);
  void UpdateOutputNames();
  void UpdateControls();
  bool OutputVideoExists() const;
  QStringList OutputVideoFiles() const;
  QString GetOutputVideoBaseName() const;
  QString GetDefaultSettingsFileName() const;
  bool GetStartJD(double& jd) const;
  bool GetEndJD(double& jd) const;

  bool IsRunning() const { return mProcessInProgress; }
  bool IsCalibrationPanelShown() const { return mExtendedDialog; }
  TClassConfigDeRotationOfVideoStreams& Settings() const;

  // Controls, for tests.
  QLineEdit* EditAVIFileName = nullptr;
  QToolButton* ButtonSelectAVIFileName = nullptr;
  QToolButton* ButtonViewSourceVideo = nullptr;
  QLineEdit *MaskEditDateFrom = nullptr, *MaskEditUTFrom = nullptr;
  QLineEdit *MaskEditDateTo = nullptr, *MaskEditUTTo = nullptr;
  QPushButton* ButtonImageCalibration = nullptr;
  QLineEdit* EditIMSFileName = nullptr;
  QToolButton* ButtonSelectIMSFileName = nullptr;
  QToolButton* Open_IMS_MRU_List = nullptr;
  QMenu* PopupMenuFileList = nullptr;
  QToolButton* ButtonOpenImageMeasurement = nullptr;
  QFrame* PanelCalibration = nullptr;
  QLineEdit* EditFrameFileName[3] = {};
  QToolButton* ButtonSelectFrame[3] = {};
  QToolButton* ButtonViewFrame[3] = {};
  QToolButton* ButtonDeleteFrame[3] = {};
  QLabel* LabelNumberOfCores = nullptr;
  QSpinBox* EditNumberOfThreads = nullptr;
  QLabel* LabelNumberOfThreadsPercent = nullptr;
  QPushButton* ButtonExecute = nullptr;
  QProgressBar* ProgressBar = nullptr;
  QGroupBox* SettingsGroup = nullptr;
  QPushButton *ResetSettings = nullptr, *SaveSettings = nullptr, *RestoreSettings = nullptr;
  QGroupBox* GroupBoxOutput = nullptr;
  QCheckBox* RadioButtonOutputVideo = nullptr;
  QCheckBox* RadioButtonStackedImage = nullptr;
  QCheckBox* CheckSaveVideoWithBayerMosaic = nullptr;
  QLineEdit *MaskEditRefDateOutputVideo = nullptr, *MaskEditRefTimeOutputVideo = nullptr;
  QLineEdit* EditOutputVideo = nullptr;
  QToolButton* ButtonViewOutputVideo = nullptr;
  QLineEdit* EditOutputImage = nullptr;
  QToolButton* ButtonViewOutputImage = nullptr;
  QLineEdit* EditDestDir = nullptr;
  QToolButton* ButtonDestDir = nullptr;
  QLineEdit* EditFileName = nullptr;
  QToolButton* ButtonNamingConvention = nullptr;
  QMenu* PopupMenuNamingConvention = nullptr;
  QLineEdit* EditObserver = nullptr;
  QLineEdit* EditImageInfo = nullptr;
  QComboBox* ImageType = nullptr;
  QLabel* LabelSystem = nullptr;
  QLineEdit* EditSystem = nullptr;
  QSpinBox* SpinEditSystem = nullptr;
  QPushButton* ButtonOptions = nullptr;
  QPushButton *ButtonHelp = nullptr, *ButtonClose = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void BuildControls();
  void BuildSourceRows(QVBoxLayout* top);
  void BuildCalibrationPanel(QVBoxLayout* top);
  void BuildOutputGroup(QVBoxLayout* top);
  void BuildOutputFileRows(QVBoxLayout* top, QGridLayout* out, int row);
  void BuildComputationRow(QVBoxLayout* top);
  void BuildNamingConventionMenu();
  void ConnectFileControls();
  void ConnectTimeEdits();
  void ConnectOutputEdits();
  void SetDialogTexts();
  void UpdateTitle();
  void RunComputation();
  bool SettleOutputs(bool& overwrite);
  void CloseWindow();
  void ReportUnloadable(const QString& file);
  void ShowTime(QLineEdit* date, QLineEdit* time, double jd);
  // The least size the controls need, without the calibration panel while
  // it is hidden.
  void ApplyMinimumSize();
  // The window (or its frame in the child area) was minimised or restored.
  void FrameStateChanged();
  QString StoredToAbsolute(const QString& stored) const;
  QString AbsoluteToStored(const QString& path) const;
  QString SourceVideo() const;

  bool mProcessInProgress = false;
  bool mExtendedDialog = false;
  int mProcessors = 1;
  int mShareStep = 100;
  // Read by the engine as the run goes: a change during a run applies once
  // the frames in hand are done.
  std::atomic<int> mNumberOfThreads{1};
  QWidget* mWatchedFrame = nullptr;
};
