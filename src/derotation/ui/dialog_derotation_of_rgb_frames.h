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

#include "derotation/ui/derotation_result_window.h"

#include <QString>

#include <functional>
#include <memory>

class QAbstractSpinBox;
class QMenu;
class TClassConfigDeRotationOfRGBFrames;
class TClassDeRotationOfRGBFrames;

class TDialogDeRotationOfRGBFrames : public TDeRotationResultWindow {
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

  // How one ".ims" file is chosen (title, start file or folder) and how a
  // measurement is opened for editing (its settings are then in the global
  // configuration); the frame installs both.
  static std::function<QString(QWidget* parent, const TClassConfig& config, const QString& start, const QString& title)>
      sChooseImsFile;
  static std::function<void(TClassConfig& globalConfig, QWidget* parent)> sOpenImageMeasurement;

  // ---- Commands (buttons, keys, menus; also for tests) ----
  bool SetChannelMeasurement(int channel, const QString& imsFile);
  void ChooseChannelMeasurement(int channel, const QString& start);
  void AddChannelClick(int channel);
  void OpenChannelClick(int channel);
  void DeleteChannelClick(int channel);
  void ChannelLabelDoubleClick(int channel);
  void StepValue(int channel, int column, bool up);
  void ResetClick();
  void SaveSettingsClick() override;
  void LoadSettingsClick() override;
  bool SaveSettingsFile(const QString& fileName);
  bool LoadSettingsFile(const QString& fileName);
  void ButtonOptionsClick();
  void OpenResultImageMeasurementClick() override;

  void UpdateDialog(bool toControls) override;
  void UpdateControls() override;
  void CheckValid() override;
  QString GetDefaultSettingsFileName() const;
  QString GetMeasurementStartFolder() const;

  TClassConfigDeRotationOfRGBFrames& Settings() const;
  TClassDeRotationOfRGBFrames& Engine() const { return *mDeRotationOfRGBFrames; }

  // Which colour of a colour image is the luminance: 1 red, 2 green, 3 blue,
  // anything else none (the luminance dialog by default).
  std::function<int()> mChooseLuminChannel;
  // Answers the settings file's save dialog in its place (tests); the
  // proposed name in, the chosen name or empty (cancel) out.
  std::function<QString(const QString& proposal)> mChooseSettingsFileToSave;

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

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  QWidget* BuildChannelGroup();
  QWidget* BuildOutputGroup();
  void BuildPopupMenus();
  void SetDialogTexts() override;
  void UpdateTitle();
  TResultFields ResultFields() const override;
  QString ResultImageFile() const override;
  QString DefaultDestinationFolder() override;
  void NewOutputName(bool recalculate) override;
  bool PreviewPicture(QImage& picture, int size) override;
  void RunComputation() override;
  void DescribeResult() override;
  bool SaveResultImage(const QString& name, const ImageT& image, double jd);
  void ShowImage(const ImageT& image, const QString& name);
  void ReportUnloadable(const QString& file, bool settingsFile);
  QString& ChannelFile(int channel) const;

  std::unique_ptr<TClassDeRotationOfRGBFrames> mDeRotationOfRGBFrames;
};
