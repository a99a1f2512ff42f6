#pragma once
// The update of an old observer list: the list (and, when asked, another
// list of the kind to take names and addresses from) on the first page, the
// run with its protocol on the second. The run goes on a worker; its
// questions are asked in the window.

#include "base/ui/repaint_windows.h"
#include "admin/observer_list_update.h"
#include "admin/ui/run_window_support.h"
#include "admin/ui/wizard_pages.h"
#include "base/progress.h"

#include <QWidget>

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class TClassConfig;
class TClassConfigAdminTools;
class TKeyPreview;
class TWindowProgressRunner;

class TDialogBeobachterlisteAktualisieren : public QWidget, public TRepaintableWindow {
  Q_OBJECT

 public:
  explicit TDialogBeobachterlisteAktualisieren(TClassConfig& globalConfig);
  ~TDialogBeobachterlisteAktualisieren() override;
  static TDialogBeobachterlisteAktualisieren* ShowForCurrentBody(TClassConfig& globalConfig);

  // Takes the language and fonts of the global configuration and sets every text again.
  void Repaint() override;
  void ButtonSelectBeoFileClick();
  void ButtonSelectBeoFileForRereadClick();
  void ButtonNextClick();
  void ButtonBackClick();
  void ButtonCancelClick();
  void ButtonSaveProtocolClick();
  bool IsRunning() const { return mProcessInProgress; }
  bool IsFinished() const { return mProcessReady; }
  int ActivePage() const;
  QLineEdit* EditBeoFile() const { return mEditBeoFile; }
  QLineEdit* EditBeoFileForReread() const { return mEditBeoFileForReread; }
  QCheckBox* CheckFromOtherList() const { return mCheckFromOtherList; }
  QPushButton* ButtonNext() const { return mButtons.mNext; }
  QPlainTextEdit* MemoProtocol() const { return mRun.mMemo; }
  const TObserverListUpdateResult& LastRun() const { return mResult; }
  QStringList ProtocolFile() const;

 signals:
  void RunFinished();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void SetTexts();
  void UpdateDialog();
  void ExecuteProcess();
  void RunEnded();
  void ResetProcess();
  void ChooseList(QLineEdit* edit, QString& remembered);
  TOverwriteAnswer Ask(const QString& question);
  bool HandleKey(QKeyEvent* key);
  void CloseWindow();
  TClassConfigAdminTools& Admin() const;

  TClassConfig& mGlobalConfig;
  TPlanet mBody;
  std::unique_ptr<TClassConfig> mConfig;
  TAdminSettingsHandBack mHandBack;
  bool mProcessReady = false;
  bool mProcessInProgress = false;
  // A language or font change came during a run.
  bool mRepaintWhenRunEnds = false;
  TProgress mProgress;
  TRecordWizardLog mLog;
  int mShownLines = 0;
  TObserverListUpdateResult mResult;
  TWindowProgressRunner* mRunner = nullptr;
  TKeyPreview* mKeys = nullptr;

  QTabWidget* mPageControl = nullptr;
  QLabel* mLabBeoFile = nullptr;
  QLineEdit* mEditBeoFile = nullptr;
  QPushButton* mButtonSelectBeoFile = nullptr;
  QCheckBox* mCheckFromOtherList = nullptr;
  QLabel* mLabBeoFileForReread = nullptr;
  QLineEdit* mEditBeoFileForReread = nullptr;
  QPushButton* mButtonSelectBeoFileForReread = nullptr;
  TWizardRunPage mRun;
  TWizardButtons mButtons;
};
