#pragma once
// The colour-frame de-rotation window: a red, a green, a blue and a
// luminance frame of the current body, each given by its measured image
// (".ims", chosen per row or from the recent files), with limb-darkening,
// gamma and weighting steps, offsets and the time reference; the output
// folder, name, observer, size (or the shared lock), type and orientation,
// the settings files (".ics") and the options. A run composes the colour
// image on a worker, saves it with its ".ims" and XML and shows it. Edited in
// a private copy of the configuration that goes back to the global one when
// the window closes. Macros drive it through ExecuteMacro.

#include "base/progress.h"
#include "base/string_id.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class ImageT;
class QAbstractSpinBox;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;
class TClassClipboard;
class TClassConfig;
class TClassConfigDeRotationOfRGBFrames;
class TClassDeRotationOfRGBFrames;
class TWindowProgressRunner;

class TDialogDeRotationOfRGBFrames : public QWidget {
  Q_OBJECT

 public:
  enum { kRed = 0, kGreen = 1, kBlue = 2, kLumin = 3, kChannels = 4 };
  // The two stepped value columns of a channel row: limb darkening, and gamma
  // (luminance: its weighting).
  enum { kLimbDarkening = 0, kGammaOrWeighting = 1 };

  // settingsFile (a macro's) makes the window a macro window.
  TDialogDeRotationOfRGBFrames(QWidget* parent, TClassConfig& globalConfig, TClassClipboard* globalClipboard,
                               const QString& settingsFile = QString(), bool overwriteOutputFilesInMacroMode = false);
  ~TDialogDeRotationOfRGBFrames() override;

  // The window inside the frame's child area (or on its own without one);
  // it frees itself when closed.
  static TDialogDeRotationOfRGBFrames* Open(TClassConfig& globalConfig, TClassClipboard* globalClipboard);

  // Loads the macro's settings file, composes and saves the image with the
  // caller's cancel flag and hides the window; the caller deletes it. No box
  // is shown. Succeeded() tells whether the image and its ".ims" were
  // written; RetStr() is otherwise the reason.
  void ExecuteMacro(bool* cancel);
  const QString& RetStr() const { return mRetStr; }
  bool Succeeded() const { return mSucceeded; }
  bool IsMacroMode() const { return mMacroMode; }

  // After the program's language or fonts changed.
  void Repaint();

  // How one ".ims" file is chosen (title, start file or folder) and how a
  // measurement is opened for editing (its settings are then in the global
  // configuration); the frame installs both.
  static std::function<QString(QWidget* parent, const TClassConfig& config, const QString& start,
                               const QString& title)>
      sChooseImsFile;
  static std::function<void(TClassConfig& globalConfig, QWidget* parent)> sOpenImageMeasurement;

  // ---- Commands (buttons, keys, menus; also for tests) ----
  void CompileImageClick();
  bool SetChannelMeasurement(int channel, const QString& imsFile);
  void ChooseChannelMeasurement(int channel, const QString& start);
  void AddChannelClick(int channel);
  void OpenChannelClick(int channel);
  void DeleteChannelClick(int channel);
  void ChannelLabelDoubleClick(int channel);
  void StepValue(int channel, int column, bool up);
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
  void LockImageSizeClick(bool locked);

  void UpdateDialog(bool toControls);
  void UpdateControls();
  void CheckValid();
  void UpdatePreview();
  QString GetDefaultSettingsFileName() const;
  QString GetMeasurementStartFolder() const;

  bool IsValid() const { return mValid; }
  bool IsRunning() const { return mDeRotationOfRGBFramesInProgress; }
  QString StatusText() const { return mStatusMessage; }
  TClassConfig& Config() { return *mConfig; }
  TClassConfigDeRotationOfRGBFrames& Settings() const;
  TClassDeRotationOfRGBFrames& Engine() const { return *mDeRotationOfRGBFrames; }
  // The image file of the last run (empty when it was not saved).
  const QString& LastImageFile() const { return mLastImageFile; }

  // How messages and questions reach the user; tests replace them.
  std::function<void(const QString& text)> mShowError;
  std::function<bool(const QString& text, bool yesIsDefault)> mAskYesNo;
  // Which colour of a colour image is the luminance: 1 red, 2 green, 3 blue,
  // anything else none (the luminance dialog by default).
  std::function<int()> mChooseLuminChannel;
  // Where a computed image goes to be seen (the viewer by default).
  std::function<void(const ImageT& image, const QString& fileName)> mShowImage;
  // Answers the settings file's save dialog in its place (tests); the
  // proposed name in, the chosen name or empty (cancel) out.
  std::function<QString(const QString& proposal)> mChooseSettingsFileToSave;
  // Called when a run has started on its worker (tests press Stop with it).
  std::function<void()> mOnRunStarted;

  // Controls, for tests.
  struct TChannelRow {
    QLabel* Label = nullptr;
    QLineEdit* Edit = nullptr;
    QToolButton* MenuButton = nullptr;
    QMenu* Menu = nullptr;
    QMenu* AddMRU = nullptr;
    QLineEdit* LDCorVal = nullptr;
    QAbstractSpinBox* LDCorValUpDown = nullptr;
    QLineEdit* GammaVal = nullptr;  // luminance: the weighting
    QAbstractSpinBox* GammaValUpDown = nullptr;
    QSpinBox* SpinEditXOfs = nullptr;
    QSpinBox* SpinEditYOfs = nullptr;
  };
  TChannelRow Row[kChannels];
  QGroupBox* ImageMeasurementsGroup = nullptr;
  QPushButton* ButtonOptions = nullptr;
  QLabel* LabelSystem = nullptr;
  QLineEdit* EditSystem = nullptr;
  QSpinBox* SpinEditSystem = nullptr;
  QGroupBox* RgbImageGroup = nullptr;
  QSpinBox* EditRgbImageSize = nullptr;
  QToolButton* SpeedButtonLockImageSize = nullptr;
  QComboBox* ImageType = nullptr;
  QLineEdit* EditDestDir = nullptr;
  QToolButton* ButtonDestDir = nullptr;
  QRadioButton* ImageOrientation[2] = {};
  QLineEdit* EditObserver = nullptr;
  QLineEdit* EditImageInfo = nullptr;
  QLineEdit* EditFileName = nullptr;
  QToolButton* ButtonNamingConvention = nullptr;
  QMenu* PopupMenuNamingConvention = nullptr;
  QCheckBox* CheckStretchLuminToMaximumDynamic = nullptr;
  QLabel* PreviewImage = nullptr;
  QToolButton* BtnViewResultImage = nullptr;
  QToolButton* BtnOpenResultImageMeasurement = nullptr;
  QGroupBox* SettingsGroup = nullptr;
  QPushButton *Reset = nullptr, *SaveSettings = nullptr, *LoadSettings = nullptr;
  QProgressBar* ProgressBar = nullptr;
  QPushButton* CompileImage = nullptr;
  QPushButton *ButtonClose = nullptr, *ButtonHelp = nullptr;
  QLabel* StatusBar = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  QWidget* BuildChannelGroup();
  QWidget* BuildOutputGroup();
  void BuildPopupMenus();
  void SetDialogTexts();
  void UpdateTitle();
  void NewOutputName(bool recalculate);
  void ResultInvalid();
  void RunComputation();
  void CloseWindow();
  bool SaveResultImage(const QString& name, const ImageT& image, double jd);
  void ShowImage(const ImageT& image, const QString& name);
  void ReportUnloadable(const QString& file, bool settingsFile);
  QString Text(TStringID id) const;
  QString StoredToAbsolute(const QString& stored) const;
  QString AbsoluteToStored(const QString& path) const;
  QString DestinationFolder() const;
  QString& ChannelFile(int channel) const;
  int Planet() const;

  TClassConfig& mGlobalConfig;
  TClassClipboard* mGlobalClipboard;
  std::unique_ptr<TClassConfig> mConfig;
  TProgress mProgress;
  std::unique_ptr<TClassDeRotationOfRGBFrames> mDeRotationOfRGBFrames;
  TWindowProgressRunner* mRunner = nullptr;
  bool mDeRotationOfRGBFramesInProgress = false;
  bool mDlgInitialisierung = true;
  bool mValid = false;
  QString mMacroFile;
  bool mMacroMode = false;
  bool mOverwriteOutputFilesInMacroMode = false;
  QString mRetStr;
  bool mSucceeded = false;
  bool mMacroCancelInternal = false;
  bool* mpMacroCancel = &mMacroCancelInternal;
  QString mStatusMessage;
  QString mLastImageFile;
  QList<QWidget*> mIdleControls;
};
