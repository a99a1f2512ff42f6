#pragma once
// The macro editor: the modal window in which the user composes a macro file,
// the ordered list of tool settings files the runner executes, the macro's
// overwrite option and, for each drift-chart entry, its own date, latitude
// and drift ranges and the naming of its chart files. OK writes the file.
//
// Rows are counted as the list shows them: row r (from 1) holds entry r - 1.
// The drift-chart options on screen always belong to the current row's entry:
// leaving a row stores them into its entry, and invalid options keep the row.

#include "admin/macro_file.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPushButton;
class QTableWidget;
class TClassConfig;
class TKeyPreview;

class TDialogEditMacroNew : public QDialog {
  Q_OBJECT

 public:
  // config: the runner's copy of the configuration, whose current body the
  // macro belongs to. A file that does not load is reported; editing goes on.
  TDialogEditMacroNew(QWidget* parent, TClassConfig& config, const QString& macroFileName);
  ~TDialogEditMacroNew() override;

  // ----- the list
  void AddSettingsClick();
  void EditSettingClick();
  void DeleteSettingsClick();
  void DeleteAllSettingsClick();
  void DeActivateSettingsClick();
  void DeActivateAllSettingsClick();
  void SettingTopClick();
  void SettingUpClick();
  void SettingDownClick();
  void SettingBottomClick();
  // Makes row current as the user would; false when the options of the row
  // being left are invalid (the row then stays).
  bool SelectRow(int row);
  int CurrentRow() const { return mCurrentRow; }
  int RowCount() const;

  // ----- buttons
  void ButtonOKClick();
  void ButtonCancelClick();
  void ButtonHelpClick();

  // ----- state
  TClassConfigMacroExecution& Macro() { return *mConfigMacroExecution; }
  bool IsValid() const { return mValid; }
  QString StatusMessage() const;
  // Stores the options on screen into the current entry and checks them.
  void StoreAndCheck();

  QTableWidget* SettingsFilesList() const { return mSettingsFilesList; }
  QMenu* PopupMenu() const { return mPopup; }
  QAction* MenuAction(const char* name) const;
  QPushButton* OKButton() const { return mButtonOK; }
  QWidget* DriftChartPanel() const { return mPanel; }
  QCheckBox* CheckOverwrite() const { return mCheckOvervrite; }
  QCheckBox* CheckShowOutputFile() const { return mCheckShowOutputFile; }
  QCheckBox* CheckSpecialJD() const { return mCheckSpecialJD; }
  QCheckBox* CheckSpecialLatitudes() const { return mCheckSpecialLatitudes; }
  QCheckBox* CheckUseLatSteps() const { return mCheckUseLatSteps; }
  QCheckBox* CheckUseDriftInterval() const { return mCheckUseDriftInterval; }
  QCheckBox* CheckCenterDriftCharts() const { return mCheckCenterDriftCharts; }
  QLineEdit* DateFrom() const { return mMaskEditDateFrom; }
  QLineEdit* DateTo() const { return mMaskEditDateTo; }
  QLineEdit* LatFrom() const { return mEditLatFrom; }
  QLineEdit* LatTo() const { return mEditLatTo; }
  QLineEdit* LatInterval() const { return mEditLatInterval; }
  QLineEdit* LatStep() const { return mEditLatStep; }
  QLineEdit* DriftFrom() const { return mEditFromDrift; }
  QLineEdit* DriftTo() const { return mEditToDrift; }
  QLineEdit* DriftStep() const { return mEditStepDrift; }
  QComboBox* OutputFileNames() const { return mListOutputFileNames; }

 private:
  void BuildControls();
  void LayOutControls();
  QWidget* BuildDriftChartPanel();
  void Connect();
  void SetDialogTexts();
  void SetDriftChartFonts();
  void SetDriftChartTexts();
  bool HandleKey(QWidget* target, QKeyEvent* key);

  TClassSettingsFileToExecuteAbstract* EntryOfRow(int row) const;
  TClassDriftChartSettingsFileToExecute* DriftChartOfRow(int row) const;
  void RefreshGrid(bool resize);
  void FillGridRow(int row);
  void ColourRows();
  // Makes row current without storing the options on screen anywhere.
  void SelectRowQuietly(int row);
  void CurrentCellChanged(int tableRow);
  void ShowEntry(int row);
  void StoreEntry(int row);
  void UpdateDriftChartControls(int row);
  void CheckDriftChartOptions();
  void ChooseSettingsFiles(bool add);
  void MoveCurrentEntry(int toIndex);
  bool AreAllEntriesActive() const;
  void SetAllEntriesActive(bool active);
  void PreparePopup();
  bool DriftPerMonth() const;
  void OptionBoxClicked(bool rebuildNames);

  TClassConfig& mConfig;
  TPlanet mBody;
  QString mMacroFileName;
  std::unique_ptr<TClassConfigMacroExecution> mConfigMacroExecution;
  bool mLoadFailed = false;
  bool mValid = true;
  bool mSaveSettings = false;
  bool mDlgInitialisierung = true;
  bool mSwitchingRows = false;
  int mCurrentRow = 1;
  QString mMessage;
  TKeyPreview* mKeys = nullptr;

  QLabel* mLabelListCation = nullptr;
  QPushButton* mListEditBtn = nullptr;
  QTableWidget* mSettingsFilesList = nullptr;
  QMenu* mPopup = nullptr;
  QGroupBox* mGroupOutputFiles = nullptr;
  QCheckBox* mCheckOvervrite = nullptr;
  QCheckBox* mCheckShowOutputFile = nullptr;
  QWidget* mPanel = nullptr;
  QGroupBox* mGroupDate = nullptr;
  QCheckBox* mCheckSpecialJD = nullptr;
  QLabel* mLabelFromDate = nullptr;
  QLineEdit* mMaskEditDateFrom = nullptr;
  QLabel* mLabelToDate = nullptr;
  QLineEdit* mMaskEditDateTo = nullptr;
  QLabel* mLabelDateMeas = nullptr;
  QGroupBox* mGroupLat = nullptr;
  QCheckBox* mCheckSpecialLatitudes = nullptr;
  QLabel* mLabelLatFrom = nullptr;
  QLineEdit* mEditLatFrom = nullptr;
  QLabel* mLabelLatTo = nullptr;
  QLineEdit* mEditLatTo = nullptr;
  QCheckBox* mCheckUseLatSteps = nullptr;
  QLabel* mLabelLatInterval = nullptr;
  QLineEdit* mEditLatInterval = nullptr;
  QLabel* mLabelLatStep = nullptr;
  QLineEdit* mEditLatStep = nullptr;
  QLabel* mLatUnits[4] = {};
  QGroupBox* mGroupDrift = nullptr;
  QCheckBox* mCheckUseDriftInterval = nullptr;
  QLabel* mLabelFromDrift = nullptr;
  QLineEdit* mEditFromDrift = nullptr;
  QLabel* mLabelToDrift = nullptr;
  QLineEdit* mEditToDrift = nullptr;
  QLabel* mLabelStepDrift = nullptr;
  QLineEdit* mEditStepDrift = nullptr;
  QLabel* mDriftUnits[3] = {};
  QCheckBox* mCheckCenterDriftCharts = nullptr;
  QGroupBox* mGroupOutputFileNames = nullptr;
  QLabel* mLabelOutputFileNames = nullptr;
  QComboBox* mListOutputFileNames = nullptr;
  QLabel* mStatusBar = nullptr;
  QPushButton* mButtonOK = nullptr;
  QPushButton* mButtonCancel = nullptr;
  QPushButton* mButtonHelp = nullptr;
};
