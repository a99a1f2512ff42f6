#pragma once
// The selection window: edits the current body's selection settings (output
// file, input files, filters, ordering, modified longitude system, limits,
// corrections, comment) in a private copy of the configuration, checks them
// while they are typed, loads and saves them as ".ses" files, and runs the
// selection. Macros drive it through ExecuteMacro. When the window goes, the
// settings and the name of the last settings file return to the global
// configuration.

#include "base/ui/repaint_windows.h"
#include "base/progress.h"
#include "base/string_id.h"

#include <QSet>
#include <QString>
#include <QWidget>

#include <memory>

class QCheckBox;
class QGroupBox;
class QVBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QToolButton;
class TClassClipboard;
class TClassConfig;
class TClassConfigSelection;
struct TSelectionResult;
class TClassSelection;

class TDialogSelection : public QWidget, public TRepaintableWindow {
  Q_OBJECT

 public:
  // macroFile: the settings file of a macro run (empty for the menu's window).
  TDialogSelection(QWidget* parent, TClassConfig& globalConfig, TClassClipboard* globalClipboard,
                   const QString& macroFile = QString(), bool overwriteOutputFilesInMacroMode = false);
  ~TDialogSelection() override;

  // The menu's window inside the frame's child area (or on its own without one).
  static TDialogSelection* Open(TClassConfig& globalConfig, TClassClipboard* globalClipboard);

  // Runs the macro settings file with the caller's cancel flag; the outcome
  // is left in RetStr (empty: done). Nothing is asked or shown. The caller
  // deletes the window afterwards.
  void ExecuteMacro(bool* cancel);
  const QString& RetStr() const { return mRetStr; }
  // The macro run kept the existing output at the user's No (RetStr says so).
  bool OutputKept() const { return mOutputKept; }
  // The input files the macro run met damaged or passed over, a message each.
  const QStringList& MacroWarnings() const { return mMacroWarnings; }

  // After the program's language, fonts or settings changed: the window takes
  // them over and shows its inputs again, keeping what was typed.
  void Repaint() override;

  // --- Commands (the buttons and keys; also for tests) ---
  void StartSelektionClick();
  void ButtonViewOutputFileClick();
  void ButtonSelectDataFilesClick();
  void ButtonObjectsClick();
  void ButtonChannelsClick();
  void ButtonSortingParameterClick();
  void ResetClick();
  void LoadSettingsClick();
  void SaveSettingsClick();
  // The two halves of loading and saving once a file is chosen.
  bool LoadSettingsFile(const QString& fileName);
  bool SaveSettingsFile(const QString& fileName);
  void CopyDriftData();
  void PasteDriftData();
  void ResetDriftData();
  // Page Up / Down: mode 0 next, 1 previous, 2 ten later, 3 ten earlier.
  bool StepApparition(int mode);
  // The output file as chosen in its dialog (8.3 names for the old formats).
  void SetChosenOutputFile(const QString& fileName);

  bool IsValid() const { return mValid; }
  bool IsRunning() const { return mSelectionInProgress; }
  QString StatusText() const;
  TClassConfig& Config() { return *mConfig; }
  TClassConfigSelection& Settings();
  TClassSelection& Engine() { return *mClassSelection; }

  // Controls, for tests.
  QLineEdit* mEditSelFileName = nullptr;
  QToolButton* mButtonSelectSelFile = nullptr;
  QPushButton* mButtonSelectDataFiles = nullptr;
  QLabel* mLabelNumberOfDataFiles = nullptr;
  QPushButton* mButtonObjects = nullptr;
  QPushButton* mButtonChannels = nullptr;
  QLabel* mLabelNumberOfObjects = nullptr;
  QLabel* mLabelSystem = nullptr;
  QSpinBox* mSpinEditSystem = nullptr;
  QLineEdit* mEditL0 = nullptr;
  QLineEdit* mEditDrift = nullptr;
  QLineEdit* mMaskEditDateRef = nullptr;
  QToolButton* mButtonPopUp = nullptr;
  QLineEdit* mEditLongFrom = nullptr;
  QLineEdit* mEditLongTo = nullptr;
  QLineEdit* mEditLatFrom = nullptr;
  QLineEdit* mEditLatTo = nullptr;
  QLineEdit* mMaskEditDateFrom = nullptr;
  QCheckBox* mCheckFromDateMin = nullptr;
  QLineEdit* mMaskEditDateTo = nullptr;
  QCheckBox* mCheckToDateMax = nullptr;
  QPushButton* mButtonSortingParameter = nullptr;
  QLabel* mLabelSortingDescr = nullptr;
  QCheckBox* mCheckPhaseCorrCMT = nullptr;
  QLineEdit* mEditPhaseCorrCMT = nullptr;
  QLabel* mLabelMeasPhaseCorrCMT = nullptr;
  QCheckBox* mCheckPhaseCorrMEA = nullptr;
  QLineEdit* mEditPhaseCorrMEA = nullptr;
  QLabel* mLabelMeasPhaseCorrMEA = nullptr;
  QCheckBox* mCheckNullfehlerfahneL = nullptr;
  QLineEdit* mEditNullfehlerfahneL = nullptr;
  QLabel* mLabelNullfehlerfahneL = nullptr;
  QCheckBox* mCheckNullfehlerfahneB = nullptr;
  QLineEdit* mEditNullfehlerfahneB = nullptr;
  QLabel* mLabelNullfehlerfahneB = nullptr;
  QPlainTextEdit* mMemoComment = nullptr;
  QPushButton* mReset = nullptr;
  QPushButton* mSaveSettings = nullptr;
  QPushButton* mLoadSettings = nullptr;
  QPushButton* mStartSelektion = nullptr;
  QProgressBar* mProgressBar = nullptr;
  QPushButton* mButtonClose = nullptr;
  QPushButton* mContextHelp = nullptr;
  QToolButton* mButtonViewOutputFile = nullptr;
  QLabel* mStatusBar = nullptr;
  QMenu* mPopupMenuDriftData = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  QGroupBox* BuildModGroup();
  QGroupBox* BuildLimitsGroup();
  QGroupBox* BuildExtGroup();
  void BuildRunRow(QVBoxLayout* top);
  void Connect();
  void SetTexts();
  void ApplyFonts();
  void SetCaptions();
  void UpdateControls();
  void ExchangeSettings(bool toDialog);
  void FillControls();
  void ReadBackControls();
  void ValidateInputs();
  void UpdateFilesLabel();
  void UpdateObjectsLabel();
  void UpdateSortingLabel();
  void UpdatePhaseCorrectionEdits();
  void UpdateZeroErrorEdits();
  void UpdateCaption();
  void ButtonSelectSelFileClick();
  void PopupMenuDriftDataPopup();
  void DateEditExit(QLineEdit* edit, double offset);
  void RunSelection();
  void OpenRunResult(const TSelectionResult& result);
  QString Text(TStringID id) const;
  QString DateText(const QLineEdit* edit) const;
  // A typed number, only when the user has edited the control since it was filled.
  bool EditedNumber(QLineEdit* edit, double& value) const;
  QPoint BelowButton(const QWidget* button) const;
  void ShowError(const QString& text) const;

  TClassConfig& mGlobalConfig;
  TClassClipboard* mGlobalClipboard;
  std::unique_ptr<TClassConfig> mConfig;
  std::unique_ptr<TClassSelection> mClassSelection;
  TProgress mProgress;
  bool mSelectionInProgress = false;
  bool mDlgInitialisierung = true;
  bool mValid = false;
  QString mMacroFile;
  bool mMacroMode = false;
  bool mOverwriteOutputFilesInMacroMode = false;
  QString mRetStr;
  bool mOutputKept = false;
  QStringList mMacroWarnings;
  bool mMacroCancelInternal = false;
  bool* mpMacroCancel = &mMacroCancelInternal;
  // Controls the user has typed into since the window was last filled.
  QSet<const QObject*> mEdited;
  QList<QWidget*> mIdleControls;
};
