#pragma once
// The program-wide settings: drift unit and data folder of the current body,
// the three fonts of the user interface, eight switches, the maker's
// addresses, and resetting, saving and loading all settings as a
// whole-program settings file (".tks", the layout of the configuration file).
// The window works on a private copy of the global configuration that goes
// back only with OK.

#include <QDialog>

#include <array>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class TClassConfig;

class TDialogProgrammeinstellungen : public QDialog {
  Q_OBJECT

 public:
  TDialogProgrammeinstellungen(QWidget* owner, TClassConfig* globalConfig);
  ~TDialogProgrammeinstellungen() override;

  // true: controls from the working copy; false: controls into it.
  void UpdateDialog(bool configUebernehmen);
  void ApplyScalingAndTexts();

  // The commands of the buttons.
  void ResetSettingsClick();
  void SaveSettingsClick();
  void LoadSettingsClick();
  void SelectDataDirectoryClick();
  void OkClick();

  TClassConfig& WorkingCopy() { return *mConfig; }
  QCheckBox* Check(int index) const { return mChecks.at(size_t(index)); }  // in the table's order
  QButtonGroup* DriftFormatGroup() const { return mDriftFormatGroup; }
  QLineEdit* EditDataDirectory() const { return mEditDataDirectory; }
  QLineEdit* UpdateServerEdit() const { return mEditUpdateServer; }
  QLineEdit* WebPageEdit() const { return mEditWebPage; }
  QLineEdit* MailEdit() const { return mEditMail; }
  QPushButton* CloseButton() const { return CloseBtn; }
  // The label that shows the dialog (0), list (1) or numbers (2) font.
  QLabel* FontLabel(int which) const { return mFontLabels.at(size_t(which)); }

  // The index of each switch in Check().
  enum {
    kStartImageMeasurementEmpty,
    kDoNotResetLDComp,
    kSaveIMSInImageFolder,
    kUseOldVideoForWindows,
    kUseSERFileVersion2,
    kCloseWindowWithESCKey,
    kShowAzimuthFromNorth,
    kSkipOverwriteQuestions,
    kCheckCount
  };

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildPages(QHBoxLayout* outer);
  void BuildCommonPage();
  void BuildPerformancePage();
  void BuildButtonPanel(QHBoxLayout* outer);
  // True when the data folder in the field exists, or the user had it created.
  bool DataFolderReady();
  void ChooseFont(int which);
  void ApplyFontsToLabels();

  TClassConfig* mGlobalConfig;
  std::unique_ptr<TClassConfig> mConfig;
  int mOldMinHeight = 386;
  int mOldMaxHeight = 386;
  int mOldMinWidth = 765;

  QTabWidget* SettingsPageControl = nullptr;
  QWidget* SheetCommon = nullptr;
  QWidget* SheetPerformance = nullptr;
  QButtonGroup* mDriftFormatGroup = nullptr;
  QWidget* mDriftFormatBox = nullptr;
  QWidget* GroupBoxFonts = nullptr;
  std::array<QPushButton*, 3> mFontButtons{};
  std::array<QLabel*, 3> mFontLabels{};
  QWidget* GroupDirectories = nullptr;
  QLineEdit* mEditDataDirectory = nullptr;
  QPushButton* ButtonSelectDataDirectory = nullptr;
  QToolButton* ButtonRepairDataDirectory = nullptr;
  std::array<QCheckBox*, kCheckCount> mChecks{};
  QWidget* GroupAddresses = nullptr;
  QLineEdit* mEditUpdateServer = nullptr;
  QLineEdit* mEditWebPage = nullptr;
  QLineEdit* mEditMail = nullptr;
  QPushButton* ResetSettings = nullptr;
  QPushButton* SaveSettings = nullptr;
  QPushButton* LoadSettings = nullptr;
  QPushButton* CloseBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QPushButton* HelpBtn = nullptr;
};
