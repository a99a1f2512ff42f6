#pragma once
// The position-chart window: edits the current body's chart settings in a
// private copy of the configuration, checks them while they are typed, loads
// and saves them as ".grs" files, draws the chart on a worker, saves it with
// its reference file and shows it in the viewer, whose drift and L0 steps
// draw it again in the changed rotation system. Macros drive it through
// ExecuteMacro. When the window goes, its settings and the name of the last
// settings file return to the global configuration.

#include "base/ui/repaint_windows.h"
#include "base/color.h"
#include "base/progress.h"
#include "base/string_id.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSpinBox;
class QToolButton;
class TClassClipboard;
class TClassConfig;
class TClassConfigGraphic;
class TClassGraphic;
class TClassTextInfo;
class TConfigViewerEnvironment;
class TDialogImageView;

class TDialogGraphic : public QWidget, public TRepaintableWindow {
  Q_OBJECT

 public:
  // macroMode: created by the macro runner, which calls ExecuteMacro and
  // deletes the window; otherwise the window deletes itself when closed.
  TDialogGraphic(QWidget* parent, TClassConfig& globalConfig, TClassClipboard* globalClipboard, bool macroMode = false,
                 bool overwriteOutputFilesInMacroMode = false, bool showOutputFileInMacroMode = false);
  ~TDialogGraphic() override;

  // The menu's window inside the frame's child area (or on its own without one).
  static TDialogGraphic* Open(TClassConfig& globalConfig, TClassClipboard* globalClipboard);

  // Draws the macro's settings with the caller's break flag; the outcome is
  // left in RetStr (empty: done). The caller deletes the window.
  void ExecuteMacro(const TClassConfigGraphic& macroSettings, const QString& macroFile, bool* breakProcess);
  const QString& RetStr() const { return mRetStr; }
  // The macro run kept the existing chart at the user's No (RetStr says so).
  bool OutputKept() const { return mOutputKept; }
  // The data files the macro run passed over, as one message.
  const QStringList& MacroWarnings() const { return mMacroWarnings; }

  // After the program's language, fonts or drift unit changed.
  void Repaint() override;

  // --- Commands (the buttons and keys; also for tests) ---
  void StartGrafikClick();
  void ButtonViewOutputFileClick();
  void ButtonSelectGraFileClick();
  void ButtonDeleteOutputFileClick();
  void ButtonSelectDataFilesClick();
  void ButtonDefineHelpLinesClick();
  void ResetClick();
  void LoadSettingsClick();
  void SaveSettingsClick();
  bool LoadSettingsFile(const QString& fileName);
  bool SaveSettingsFile(const QString& fileName);
  // 0 page, 1 scales, 2 plot background, 3 grid.
  void SelectColor(int which);
  // 0 title, 1 axis titles, 2 copyright, 3 legend and scales, 4 data-point labels.
  void EditTextInfo(int which);
  void CopyDriftData();
  void PasteDriftData();
  void ResetDriftData();
  // Page Up / Down: mode 0 next, 1 previous, 2 ten later, 3 ten earlier.
  bool StepApparition(int mode);
  // The viewer's messages.
  void ViewerDriftChanged(int keepCentred, int driftTimes100000);
  void ViewerL0Changed(int keepCentred, int l0Times100);
  void ViewerClosed();

  // true: settings into the controls; false: the controls into the settings.
  void TransferSettings(bool toControls);
  void CheckInput();
  void UpdateControls();
  void ShowNumberOfDataFiles();

  bool IsValid() const { return mValid; }
  bool IsRunning() const { return mGrafikInProgress; }
  QString StatusText() const;
  TClassConfig& Config() { return *mConfig; }
  TClassConfigGraphic& Settings();
  QString& SettingsFileName();
  TClassGraphic& Renderer() { return *mClassGraphic; }
  TDialogImageView* Viewer() const;

  // How messages and questions reach the user; tests replace them.
  std::function<void(const QString& text)> mShowError;
  std::function<bool(const QString& text, bool yesIsDefault)> mAskYesNo;
  // Yes, No or Cancel as the message box's results (mrYes, mrNo, mrCancel).
  std::function<int(const QString& text)> mAskYesNoCancel;
  // The question whether to stop a running chart.
  std::function<bool()> mConfirmStop;

  // Controls, for tests.
  QLineEdit* EditGraFileName = nullptr;
  QToolButton *ButtonSelectGraFile = nullptr, *ButtonDeleteOutputFile = nullptr, *ButtonViewOutputFile = nullptr;
  QCheckBox* CheckSaveObjectPositions = nullptr;
  QPushButton *ButtonSelectDataFiles = nullptr, *ButtonDefineHelpLines = nullptr;
  QLabel* LabelNumberOfDataFiles = nullptr;
  QLabel* LabelSystem = nullptr;
  QSpinBox* SpinEditSystem = nullptr;
  QLineEdit *EditL0 = nullptr, *EditDrift = nullptr, *MaskEditDateRef = nullptr;
  QToolButton* ButtonPopUp = nullptr;
  QLineEdit *EditLongFrom = nullptr, *EditLongTo = nullptr, *EditLatFrom = nullptr, *EditLatTo = nullptr;
  QLineEdit *MaskEditDateFrom = nullptr, *MaskEditDateTo = nullptr;
  QCheckBox *CheckFromDateMin = nullptr, *CheckToDateMax = nullptr;
  QPushButton *PageBkColorButton = nullptr, *GrafikBkColorButton = nullptr, *GridColorButton = nullptr,
              *ScaleColorButton = nullptr;
  QLineEdit *EditGrafikWidth = nullptr, *EditGrafikHeight = nullptr;
  QLineEdit *EditGridWidthLong = nullptr, *EditGridWidthLat = nullptr;
  QComboBox* EditGridWidthTime = nullptr;
  QGroupBox* RadioGroupGrafikType = nullptr;
  QRadioButton* RadioGrafikType[6] = {};
  QSpinBox* ScalesSizeEdit = nullptr;
  QCheckBox *WithXGrid = nullptr, *WithYGrid = nullptr;
  // Always greyed: it only names the texts that share the legend's font.
  QCheckBox* LabelScalesText = nullptr;
  QCheckBox *CheckBoxWithTitelText = nullptr, *CheckBoxWithXAxisText = nullptr, *CheckBoxWithYAxisText = nullptr,
            *CheckBoxWithCopyright = nullptr, *CheckBoxWithLegend = nullptr;
  QCheckBox *CheckBoxWithModSystem = nullptr, *CheckBoxWithLimits = nullptr, *CheckShowTimeAsJD = nullptr,
            *CheckDataPointText = nullptr;
  QToolButton *BitBtnDefTitelText = nullptr, *BitBtnDefXAxis = nullptr, *BitBtnDefCopyright = nullptr,
              *BitBtnDefStandardText = nullptr, *BitBtnDefDataPointText = nullptr;
  QGroupBox* BreitenartGruppe = nullptr;
  QRadioButton *RadioCentric = nullptr, *RadioGraphic = nullptr;
  QCheckBox *CheckBoxInvertXAxis = nullptr, *CheckBoxInvertYAxis = nullptr;
  QPushButton *Reset = nullptr, *SaveSettings = nullptr, *LoadSettings = nullptr;
  QPushButton *StartGrafik = nullptr, *ButtonClose = nullptr, *ContextHelp = nullptr;
  QProgressBar* ProgressBar = nullptr;
  QLabel* StatusBar = nullptr;
  QMenu* PopupMenuDriftData = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // The settings scroll when the window is smaller than they need (a large
  // font or scale on a small screen); the buttons below them stay in view.
  QScrollArea* mScroll = nullptr;
  QWidget* mContent = nullptr;
  void BuildControls();
  QWidget* BuildLeftColumn();
  QWidget* BuildRightColumn();
  void BuildSettingsAndFileRows(QWidget* column, class QVBoxLayout* layout);
  void BuildRotationSystemGroup(QWidget* column, class QVBoxLayout* layout);
  void BuildLimitsGroup(QWidget* column, class QVBoxLayout* layout);
  void BuildPageLayoutBox(QWidget* group, class QVBoxLayout* layout);
  void BuildGridBox(QWidget* group, class QVBoxLayout* layout);
  void BuildTypeRow(QWidget* group, class QVBoxLayout* layout);
  void BuildTextChoices(QWidget* group, class QVBoxLayout* layout);
  void BuildBottomRow(class QVBoxLayout* top);
  void Connect();
  void SetTextsAndFonts();
  void SetNamedText(const char* name, TStringID id);
  void ApplyFonts();
  void SetSettingsAndLimitTexts();
  void SetLayoutTexts();
  void FitWidthToTexts();
  void SetToolTipsAndMenuTexts();
  void FillControls();
  void ReadBackControls();
  void UpdateCaption();
  void PaintColorGlyphs();
  void RunChart();
  void ShowChart(const class QImage& bitmap, const QString& imageName, const class TClassGraphicTransformation* t);
  QString DateText(const QLineEdit* edit) const;
  QString Text(TStringID id) const;
  TColor* ColourField(int which);
  int Body() const;
  bool PerMonth() const;

  TClassConfig& mGlobalConfig;
  TClassClipboard* mGlobalClipboard;
  std::unique_ptr<TClassConfig> mConfig;
  std::unique_ptr<TConfigViewerEnvironment> mViewerEnv;
  std::unique_ptr<TClassGraphic> mClassGraphic;
  TProgress mProgress;
  bool mGrafikInProgress = false;
  bool mDlgInitialisierung = true;
  bool mValid = false;
  bool mSaveSettings = true;
  bool mMacroMode = false;
  bool mOverwriteOutputFilesInMacroMode = false;
  bool mShowOutputFileInMacroMode = false;
  QPointer<TDialogImageView> mDlgImagePreview;
  QString mRetStr;
  bool mOutputKept = false;
  QStringList mMacroWarnings;
  bool mMacroCancelInternal = false;
  bool* mpMacroCancel = &mMacroCancelInternal;
};
