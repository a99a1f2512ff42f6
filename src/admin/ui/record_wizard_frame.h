#pragma once
// The frame of the record-file wizards: files page, options page (where the
// wizard has options) and run page, with Back, Next, Cancel and Help below.
// The wizard picks files, sets its options and runs its work file by file
// on a worker thread; the run page's bar and memo follow by timer, Cancel
// and Escape ask to stop, and the window neither pages nor closes meanwhile.
// Each wizard works on its own copy of the configuration for the body
// current when it was opened and hands back only the settings it changed.

#include "base/ui/repaint_windows.h"
#include "admin/record_wizard_runs.h"
#include "admin/ui/run_window_support.h"
#include "admin/ui/wizard_pages.h"
#include "base/progress.h"

#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class TClassConfig;
class TClassConfigAdminTools;
class TKeyPreview;
class TWindowProgressRunner;
struct TFileDialogRequest;
enum class TRecordPreviewKind;

// What sets one wizard apart from the others and stays while it is open.
struct TRecordWizardLook {
  TStringID mStartText;
  TStringID mRunPageTitle;
  TStringID mFileListLabel;
  TStringID mOptionsPageTitle = _DlgTest_02;
  TStringID mProgressLabel = _DlgConverting_11;
  // Whether the record files are opened read-only.
  bool mReadOnlyFiles = true;
  bool mWithOptionsPage = true;
  // The least size at 96 dots per inch.
  int mMinWidth96 = 520;
  int mMinHeight96 = 370;
};

class TDialogRecordWizard : public QWidget, public TRepaintableWindow {
  Q_OBJECT

 public:
  enum TPage { kFilesPage = 0, kOptionsPage = 1, kRunPage = 2, kSecondFilesPage = 3 };

  ~TDialogRecordWizard() override;

  // Shows a new wizard as a child of the main window (on its own without
  // one); the window frees itself when closed.
  static void ShowAsChildWindow(TDialogRecordWizard* wizard);

  // Takes the language and fonts of the global configuration and sets every text again.
  void Repaint() override;

  void ButtonNextClick();
  void ButtonBackClick();
  void ButtonCancelClick();
  void ButtonHelpClick();
  void ButtonAddClick();
  void ButtonShowProtocolClick();
  void ButtonSaveProtocolClick();
  // Back to idle: bar to 0, memo and protocol cleared.
  void ResetProcess();

  bool IsRunning() const { return mProcessInProgress; }
  bool IsFinished() const { return mProcessReady; }
  TPage ActivePage() const { return mActivePage; }
  TPlanet Body() const { return mBody; }
  TRecordWizardKind Kind() const { return mKind; }
  const QStringList& FilesToConvert() const { return mFilesToConvert; }
  // The protocol of the last run as it is shown and saved.
  virtual QStringList ProtocolFile() const { return mLog.Protocol(); }
  TProgress& Progress() { return mProgress; }
  const TProgress& Progress() const { return mProgress; }
  // The private configuration.
  const TClassConfig& Config() const { return *mConfig; }

  QTabWidget* PageControl() const { return mPageControl; }
  QListWidget* FileList() const { return mFileList; }
  QLineEdit* MemoCurVerz() const { return mMemoCurVerz; }
  QPlainTextEdit* RunMemo() const { return mRun.mMemo; }
  QProgressBar* ProgressBar() const { return mRun.mProgressBar; }
  QLabel* StartHint() const { return mRun.mStartHint; }
  QPushButton* ButtonAdd() const { return mButtonAdd; }
  QPushButton* ButtonBack() const { return mButtons.mBack; }
  QPushButton* ButtonNext() const { return mButtons.mNext; }
  QPushButton* ButtonCancel() const { return mButtons.mCancel; }
  QPushButton* ButtonShowProtocol() const { return mRun.mButtonShowProtocol; }
  QPushButton* ButtonSaveProtocol() const { return mRun.mButtonSaveProtocol; }

 signals:
  // A run has ended (after its summary and sound).
  void RunFinished();

 protected:
  TDialogRecordWizard(TClassConfig& globalConfig, TRecordWizardKind kind, const TRecordWizardLook& look);
  static bool HasCurrentBody(const TClassConfig& globalConfig);
  // Creates a wizard for the current body and shows it as a child window;
  // null while no body is chosen.
  template <class TWizard, class TKind>
  static TWizard* ShowNewForCurrentBody(TClassConfig& globalConfig, TKind kind) {
    if (!HasCurrentBody(globalConfig)) return nullptr;
    auto* wizard = new TWizard(globalConfig, kind);
    ShowAsChildWindow(wizard);
    return wizard;
  }
  // Builds the controls and sets the texts; the wizard's constructor calls
  // it once its own members are ready.
  void Initialise();

  // --- what each wizard supplies ---
  virtual QString GetDialogCaption() const = 0;
  virtual TStringID OpenDialogTitle() const = 0;
  // The remembered folder of the wizard's kind in the administration settings.
  virtual QString& RememberedFolder(TClassConfigAdminTools& settings) const = 0;
  virtual QString HelpTopic() const = 0;
  virtual void BuildOptionsPage(QWidget* /*page*/) {}
  // A wizard working on two lists of files builds the second list's page
  // here; it follows the first files page.
  virtual QWidget* BuildSecondFilesPage(QWidget* /*pageControl*/) { return nullptr; }
  virtual void SetOwnTexts() {}
  // Enables the options for the state (called by UpdateDialog).
  virtual void UpdateOptions() {}
  // Takes the options from the controls on the window's thread before a run.
  virtual void PrepareRun() {}
  // The work of a run, on the worker thread.
  virtual void Work(const TRecordWizardContext& ctx, const QStringList& files, TRecordWizardLog& log,
                    TProgress& progress) = 0;
  // The file a run is at, read on the window's thread while it goes on.
  virtual int RunFileIndex() const { return mLog.FileIndex(); }
  // After the run, on the window's thread: whether it counts as finished.
  virtual bool RunWasCompleted() const = 0;
  // Asked before Cancel or Escape stop a run; the run goes on on false.
  virtual bool ConfirmStop() { return true; }
  virtual bool ProtocolAvailable() const { return !mLog.Protocol().isEmpty(); }
  virtual QStringList ProtocolToSave() const { return ProtocolFile(); }
  // What a wizard needs besides chosen files before Start is offered.
  virtual bool OwnStartConditionsMet() const { return true; }
  // The filter and preview of the files dialog (default: the record kind's).
  virtual void PrepareOpenRequest(TFileDialogRequest& request);
  // Where the save dialog of the protocol starts (default: the files' folder).
  virtual QString ProtocolFolder() const;

  void UpdateDialog();
  void SetSourceFolder(const QString& folder);
  TRecordPreviewKind PreviewKind() const;
  TClassConfig& PrivateConfig() { return *mConfig; }
  TClassConfig& GlobalConfig() { return mGlobalConfig; }
  TRecordWizardLog& Log() { return mLog; }

  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  void SetTexts();
  void ExecuteProcess();
  void ShowNewMemoLines();
  void RunEnded();
  void ShowPage(TPage page);
  bool HandleKey(QKeyEvent* key);
  void CloseWindow();
  int PageIndex(TPage page) const;
  TPage PageAt(int index) const;

  TClassConfig& mGlobalConfig;
  TPlanet mBody;
  TRecordWizardKind mKind;
  TRecordWizardLook mLook;
  std::unique_ptr<TClassConfig> mConfig;
  TAdminSettingsHandBack mHandBack;
  bool mProcessReady = false;
  bool mProcessInProgress = false;
  // A language or font change came during a run.
  bool mRepaintWhenRunEnds = false;
  TPage mActivePage = kFilesPage;
  QStringList mFilesToConvert;
  TRecordWizardLog mLog;
  TProgress mProgress;
  int mShownMemoLines = 0;
  QString mLastShownMemoLine;
  TWindowProgressRunner* mRunner = nullptr;
  TKeyPreview* mKeys = nullptr;

  QTabWidget* mPageControl = nullptr;
  QWidget* mTabSheet1 = nullptr;
  QWidget* mTabSheet2 = nullptr;
  QWidget* mTabSheetFiles2 = nullptr;
  QLabel* mLabFileList = nullptr;
  QListWidget* mFileList = nullptr;
  QLineEdit* mMemoCurVerz = nullptr;
  QPushButton* mButtonAdd = nullptr;
  TWizardRunPage mRun;
  TWizardButtons mButtons;
};
