#pragma once
// What the de-rotation windows have alike. All three (images, colour
// frames, videos): the private copy of the configuration that goes back to
// the program's when the window closes, the macro state, the messages and
// the run on a worker. The image and the colour-frame windows also: the
// group of the result image (folder, name with its naming menu and result buttons,
// observer, info, size with the shared lock, type, orientation, stretch), the
// settings and run buttons at the bottom and the window keys. Each window
// says where its settings keep those values and what a change sets going.

#include "base/ui/repaint_windows.h"
#include "base/progress.h"
#include "base/string_id.h"
#include "imaging/output_image_type.h"
#include "base/ui/child_window_host.h"
#include "imaging/ui/computation_window_support.h"

#include <QAbstractSpinBox>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

class TClassSerializeableAbstract;
class ImageT;
class QImage;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;
class QAbstractButton;
class TClassClipboard;
class TClassConfig;
struct TConfigData;
class TWindowProgressRunner;

// Up and down arrows only, as wide as the arrows (no empty edit beside
// them): each step goes to the window.
class TStepArrows : public QAbstractSpinBox {
  Q_OBJECT

 public:
  TStepArrows(QWidget* parent, std::function<void(bool up)> step);
  void stepBy(int steps) override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }

 private:
  std::function<void(bool up)> mStep;
};

class TDeRotationWindowBase : public QWidget {
  Q_OBJECT

 public:
  ~TDeRotationWindowBase() override;

  // The run's or the macro's message; empty when all went well.
  const QString& RetStr() const { return mRetStr; }
  // The macro run kept the existing output at the user's No (RetStr says so).
  bool OutputKept() const { return mOutputKept; }
  bool IsMacroMode() const { return mMacroMode; }
  TClassConfig& Config() { return *mConfig; }

  // How messages and questions reach the user; tests replace them.
  std::function<void(const QString& text)> mShowError;
  std::function<bool(const QString& text, bool yesIsDefault)> mAskYesNo;
  // Called when a run has started on its worker (tests press Stop with it).
  std::function<void()> mOnRunStarted;

 protected:
  // A new window of its kind inside the frame's child area (or on its own
  // without one); it frees itself when closed.
  template <class Window>
  static Window* OpenNew(TClassConfig& globalConfig, TClassClipboard* globalClipboard) {
    auto* window = new Window(nullptr, globalConfig, globalClipboard);
    OpenInChildArea(window);
    return window;
  }

  // settingsFile (a macro's) makes the window a macro window.
  TDeRotationWindowBase(QWidget* parent, TClassConfig& globalConfig, TClassClipboard* globalClipboard,
                        const QString& settingsFile, bool overwriteOutputFilesInMacroMode);

  // Stops a run still going and waits for it. Then, outside macro mode and
  // for a real body, the window's data of the body and the program's, which
  // the window's settings go back to; nulls otherwise.
  std::pair<TConfigData*, TConfigData*> StopAndHandBack();

  // Opens an image file in a viewer in the child area; nothing when it cannot
  // be read (its own window says so where it matters).
  void ShowImageFileInViewer(const QString& name);

  int Planet() const;
  QString Text(TStringID id) const;
  // The run button's glyph: cancel during a run, start when idle and
  // withStartGlyph, none otherwise.
  void ShowRunGlyph(QAbstractButton* button, bool running, bool withStartGlyph = true) const;

  TClassConfig& mGlobalConfig;
  TClassClipboard* mGlobalClipboard;
  std::unique_ptr<TClassConfig> mConfig;
  TProgress mProgress;
  TWindowProgressRunner* mRunner = nullptr;
  TRunCancel mCancel;
  bool mDlgInitialisierung = true;
  QString mMacroFile;
  bool mMacroMode = false;
  bool mOverwriteOutputFilesInMacroMode = false;
  QString mRetStr;
  bool mOutputKept = false;
  QList<QWidget*> mIdleControls;
};

class TDeRotationResultWindow : public TDeRotationWindowBase, public TRepaintableWindow {
  Q_OBJECT

 public:
  ~TDeRotationResultWindow() override;

  bool Succeeded() const { return mSucceeded; }
  bool IsValid() const { return mValid; }
  QString StatusText() const { return mStatusMessage; }
  // The image file of the last run (empty when it was not saved).
  const QString& LastImageFile() const { return mLastImageFile; }
  bool IsRunning() const { return mRunInProgress; }

  // ---- Commands shared by both windows ----
  // Stops the run going on; otherwise checks the fields (the reason in
  // RetStr when they do not do) and runs.
  void CompileImageClick();
  virtual void SaveSettingsClick() = 0;
  virtual void LoadSettingsClick() = 0;
  virtual void OpenResultImageMeasurementClick() = 0;
  virtual void CheckValid() = 0;
  virtual void UpdateControls() = 0;
  // true: the settings into the controls; false: the controls into the settings.
  virtual void UpdateDialog(bool toControls) = 0;
  // The preview of the result beside the controls (hidden without one).
  void UpdatePreview();
  // After the program's language or fonts changed.
  void Repaint() override;
  void ViewResultImageClick();
  void ChooseDestinationFolderClick();
  void SetNamingConvention(int convention);
  void LockImageSizeClick(bool locked);

  // Where a computed image goes to be seen (the viewer by default).
  std::function<void(const ImageT& image, const QString& fileName)> mShowImage;

  // Controls, for tests.
  QGroupBox* ImageMeasurementsGroup = nullptr;
  QPushButton* ButtonOptions = nullptr;
  QLabel* LabelSystem = nullptr;
  QLineEdit* EditSystem = nullptr;
  QSpinBox* SpinEditSystem = nullptr;
  QGroupBox* RgbImageGroup = nullptr;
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
  QProgressBar* ProgressBar = nullptr;
  QPushButton* CompileImage = nullptr;
  QPushButton *ButtonClose = nullptr, *ButtonHelp = nullptr;
  QLabel* StatusBar = nullptr;

 protected:
  TDeRotationResultWindow(QWidget* parent, TClassConfig& globalConfig, TClassClipboard* globalClipboard,
                          const QString& settingsFile, bool overwriteOutputFilesInMacroMode);

  // Where the window's settings keep what the result group shows.
  struct TResultFields {
    QString* destinationDir;
    QString* observer;
    QString* imageInfo;
    int32_t* imageSize;
    TImageFileType* imageType;
    bool* northAtTop;
    bool* stretchLuminToMaximumDynamic;
    TNamingConvention* namingConvention;
    bool* resultImageMeasurementIsValid;
  };
  virtual TResultFields ResultFields() const = 0;
  virtual QString ResultImageFile() const = 0;
  // The folder the folder choice starts in when the field is empty.
  virtual QString DefaultDestinationFolder() = 0;
  virtual void NewOutputName(bool recalculate) = 0;
  // The engine's work on the worker, with the result saved and shown.
  virtual void RunComputation() = 0;
  // The engine describes the result of the settings again.
  virtual void DescribeResult() = 0;
  // The engine's preview of the result, size pixels high; false without one.
  virtual bool PreviewPicture(QImage& picture, int size) = 0;
  // A change that the last result does not show.
  void ResultInvalid();
  // The run button, the progress, the idle controls, the reference-system
  // row (Venus alone has one to choose) and the result buttons, as the run
  // and the result file stand.
  void UpdateResultControls(bool running, bool engineValid);
  // What is wrong with size, name or folder; empty when nothing is.
  QString ResultFieldsMessage() const;

  // The result group's rows into g from row on (folder, name, observer and
  // info, size and type, orientation and stretch); the next free row back.
  // typeList: the lines of the type list, in the order of ImageTypeOfLine.
  int AddResultRows(QGridLayout* g, int row, const QString& typeList, bool infoReadOnly);
  // What the result group's controls do; the observer and the info find the
  // output name again with recalculateOnText.
  void ConnectResultControls(bool recalculateOnText);
  // Fonts and every text of the window.
  virtual void SetDialogTexts() = 0;
  // The texts both windows show alike: the result group, the settings and
  // run rows, the options, the reference system.
  void SetResultTexts();
  // A button's or label's text, a group's title.
  void SetCaption(QWidget* w, TStringID id);
  // The naming menu with its two conventions; more items may follow.
  void BuildNamingMenu();
  // The result fields into their controls.
  void ShowResultFields();
  // F1 help, F2 save, F3 load, F4 view, F12 run or stop; Escape stops or closes.
  TComputationWindowKeys WindowKeys();
  void CloseWindow();

  static TImageFileType ImageTypeOfLine(int line);
  static int LineOfImageType(TImageFileType type);

  QString StoredToAbsolute(const QString& stored) const;
  QString AbsoluteToStored(const QString& path) const;
  QString DestinationFolder() const;

  // A macro run: loads the macro's settings into `settings`, makes the file the
  // body's settings file of record (`storedName`) and computes, watching the
  // caller's cancel flag; the window is hidden, never freed (its caller owns it).
  void RunMacro(TClassSerializeableAbstract& settings, QString& storedName, bool* cancel);
  // Whether the result name may be written: an existing file is replaced
  // only as the overwrite rule allows. A macro that may not overwrite asks as
  // the other tools' entries do: No skips the entry (NotWrittenText says
  // so), Cancel ends the macro too. ask puts the window's own question.
  bool MayWriteResult(const QString& name, const std::function<bool(const QString& question)>& ask);
  // The outcome text of a result that was not written under name.
  QString NotWrittenText(const QString& name) const;

  bool mRunInProgress = false;
  bool mValid = false;
  bool mSucceeded = false;
  QString mStatusMessage;
  QString mLastImageFile;
  // Set when a macro's overwrite question was answered No.
  QString mSkippedText;
};
