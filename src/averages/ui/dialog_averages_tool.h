#pragma once
// The windows of the two averaging tools, one class for both: positional
// averages (TDialogPositionalAverages) and longitude shifts
// (TDialogErrorComputation). Each edits the current body's settings of its
// tool in a private copy of the configuration (output file, input files,
// estimated drift, date limits, the tool's own settings), checks them while
// they are typed, loads and saves settings files, and runs the engine on a
// worker. Macros drive it through ExecuteMacro. When the window goes, the
// settings and the name of the last settings file return to the program.

#include "base/ui/repaint_windows.h"
#include "averages/averages_inputs.h"
#include "base/progress.h"
#include "base/string_id.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;
class QVBoxLayout;
class TClassClipboard;
class TClassConfig;
class TClassConfigErrorComputation;
class TClassConfigPositionalAverages;
class TClassErrorComputation;
class TClassObjectPositionModification;
class TClassPositionalAverages;
class TClassSerializeableAbstract;
struct TAveragesResult;

class TDialogAveragesTool : public QWidget, public TRepaintableWindow {
  Q_OBJECT

 public:
  // macroFile: the settings file of a macro run (empty for the menu's window).
  TDialogAveragesTool(TAveragesTool tool, QWidget* parent, TClassConfig& globalConfig, TClassClipboard* globalClipboard,
                      const QString& macroFile = QString(), bool overwriteOutputFilesInMacroMode = false);
  ~TDialogAveragesTool() override;

  // The menu's window inside the frame's child area (or on its own without one).
  static TDialogAveragesTool* Open(TAveragesTool tool, TClassConfig& globalConfig, TClassClipboard* globalClipboard);

  // Runs the macro settings file with the caller's cancel flag; the outcome is
  // left in RetStr (empty: done). Nothing is asked or shown. The caller
  // deletes the window afterwards.
  void ExecuteMacro(bool* cancel);
  const QString& RetStr() const { return mRetStr; }
  // The macro run kept the existing output at the user's No (RetStr says so).
  bool OutputKept() const { return mOutputKept; }
  // The input files the macro run met damaged or passed over, a message each.
  const QStringList& MacroWarnings() const { return mMacroWarnings; }

  // After the program's language, fonts or settings changed.
  void Repaint() override;

  TAveragesTool Tool() const { return mTool; }

  // --- Commands (the buttons and keys; also for tests) ---
  void StartClick();
  void ButtonViewOutputFileClick();
  void ButtonSelectDataFilesClick();
  void ResetClick();
  void LoadSettingsClick();
  void SaveSettingsClick();
  bool LoadSettingsFile(const QString& fileName);
  bool SaveSettingsFile(const QString& fileName);
  void PasteDriftData();
  void ResetDriftData();
  // Page Up / Down: mode 0 next, 1 previous, 2 ten later, 3 ten earlier.
  bool StepApparition(int mode);
  void SetChosenOutputFile(const QString& fileName);

  bool IsValid() const { return mValid; }
  bool IsRunning() const { return mInProgress; }
  QString StatusText() const;
  TClassConfig& Config() { return *mConfig; }
  TClassConfigPositionalAverages& AveragesSettings();
  TClassConfigErrorComputation& ShiftSettings();
  // Tests: the engines' hook called before their outputs replace the earlier ones.
  TClassPositionalAverages* AveragesEngine() { return mAverages.get(); }
  TClassErrorComputation* ShiftEngine() { return mShifts.get(); }

  // Controls, for tests. Those of the other tool stay null.
  QLineEdit* mEditOutputFileName = nullptr;
  QToolButton* mButtonSelectOutputFile = nullptr;
  QToolButton* mButtonViewOutputFile = nullptr;
  QPushButton* mButtonSelectDataFiles = nullptr;
  QLabel* mLabelNumberOfDataFiles = nullptr;
  QLabel* mLabelSystem = nullptr;
  QSpinBox* mSpinEditSystem = nullptr;
  QLineEdit* mEditDrift = nullptr;
  QToolButton* mButtonPopUp = nullptr;
  QLineEdit* mMaskEditDateFrom = nullptr;
  QCheckBox* mCheckFromDateMin = nullptr;
  QLineEdit* mMaskEditDateTo = nullptr;
  QCheckBox* mCheckToDateMax = nullptr;
  QRadioButton* mRadioAT[3] = {nullptr, nullptr, nullptr};
  QLineEdit* mEditDistance = nullptr;
  QLineEdit* mEditInterval = nullptr;
  QCheckBox* mCheckWeightiness = nullptr;
  QCheckBox* mCheckEquidistance = nullptr;
  QSpinBox* mSpinEditNumberOfRecordsInInterval = nullptr;
  QLineEdit* mEditNilErrorValue = nullptr;
  QCheckBox* mCheckCreateSingleDriftDataFile = nullptr;
  QPlainTextEdit* mMemoComment = nullptr;
  QLineEdit* mEditStep = nullptr;
  QLineEdit* mEditMaxShift = nullptr;
  QCheckBox* mCheckCumulation = nullptr;
  QCheckBox* mCheck3PhasesMeans = nullptr;
  QCheckBox* mCheckAllMeasurementsAsOneClass = nullptr;
  QCheckBox* mCheckIgnoreCmtWithoutOrie = nullptr;
  QLineEdit* mEditObserverCode = nullptr;
  QComboBox* mComboBoxOrientation = nullptr;
  QCheckBox* mCheckAllMeasurementsAreStandardClass = nullptr;
  QPushButton* mReset = nullptr;
  QPushButton* mSaveSettings = nullptr;
  QPushButton* mLoadSettings = nullptr;
  QPushButton* mStart = nullptr;
  QProgressBar* mProgressBar = nullptr;
  QPushButton* mButtonClose = nullptr;
  QPushButton* mContextHelp = nullptr;
  QLabel* mStatusBar = nullptr;
  QMenu* mPopupMenuDriftData = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  bool Shifts() const { return mTool == TAveragesTool::kLongitudeShifts; }
  int Body() const;
  TClassSerializeableAbstract& SettingsObject();
  TClassObjectPositionModification& ModData();
  QString& OutputFileRelative();
  QString& SettingsFileNameRelative(TClassConfig& config);
  QString SettingsExt() const;
  QString HelpTopic() const;

  void BuildControls();
  QGroupBox* BuildModGroup();
  QGroupBox* BuildLimitsGroup();
  QGroupBox* BuildAveragesGroup();
  QGroupBox* BuildShiftsGroup();
  QGroupBox* BuildStandardClassGroup();
  void BuildRunRow(QVBoxLayout* top);
  void Connect();
  void WatchEdit(QLineEdit* edit);
  // The dialog and number fonts the settings name, on the dialog and its fields.
  void ApplyFonts();
  void SetTexts();
  void UpdateControls();
  void UpdateCaption();
  void UpdateFilesLabel();
  void ExchangeSettings(bool toDialog);
  void FillControls();
  void ReadBackControls();
  void ValidateInputs();
  void ButtonSelectOutputFileClick();
  void PopupMenuDriftDataPopup();
  void DateEditExit(QLineEdit* edit, bool endOfDay);
  void Run();
  void Finish(const TAveragesResult& result, const QString& output);
  QString Text(TStringID id) const;
  QString DateText(const QLineEdit* edit) const;
  bool EditedNumber(QLineEdit* edit, double& value) const;
  QPoint BelowButton(const QWidget* button) const;
  void ShowError(const QString& text) const;

  const TAveragesTool mTool;
  TClassConfig& mGlobalConfig;
  TClassClipboard* mGlobalClipboard;
  std::unique_ptr<TClassConfig> mConfig;
  std::unique_ptr<TClassPositionalAverages> mAverages;
  std::unique_ptr<TClassErrorComputation> mShifts;
  TProgress mProgress;
  bool mInProgress = false;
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
  // Controls the user has changed since the window was last filled.
  QSet<const QObject*> mEdited;
  QList<QWidget*> mIdleControls;
};

class TDialogPositionalAverages : public TDialogAveragesTool {
  Q_OBJECT

 public:
  TDialogPositionalAverages(QWidget* parent, TClassConfig& globalConfig, TClassClipboard* globalClipboard,
                            const QString& macroFile = QString(), bool overwriteOutputFilesInMacroMode = false)
      : TDialogAveragesTool(TAveragesTool::kPositionalAverages, parent, globalConfig, globalClipboard, macroFile,
                            overwriteOutputFilesInMacroMode) {}
};

class TDialogErrorComputation : public TDialogAveragesTool {
  Q_OBJECT

 public:
  TDialogErrorComputation(QWidget* parent, TClassConfig& globalConfig, TClassClipboard* globalClipboard,
                          const QString& macroFile = QString(), bool overwriteOutputFilesInMacroMode = false)
      : TDialogAveragesTool(TAveragesTool::kLongitudeShifts, parent, globalConfig, globalClipboard, macroFile,
                            overwriteOutputFilesInMacroMode) {}
};
