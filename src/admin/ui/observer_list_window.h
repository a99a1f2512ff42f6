#pragma once
// The list of observers: a folder of timing or measurement files analysed
// for who contributed (per file, or per measurer), sorted as chosen, and
// shown in the text viewer. Folder and order are remembered per body.

#include "base/ui/repaint_windows.h"
#include "admin/observer_report.h"
#include "base/progress.h"

#include <QWidget>

#include <memory>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class TClassConfig;
class TDialogTextView;
class TKeyPreview;
class TWindowProgressRunner;

class TDialogListOfObservers : public QWidget, public TRepaintableWindow {
  Q_OBJECT

 public:
  // Timings or measurements, for the current body of globalConfig.
  TDialogListOfObservers(TClassConfig& globalConfig, TRecordWizardKind kind);
  ~TDialogListOfObservers() override;
  // Opens the window as a child of the main window; null while no body is chosen.
  static TDialogListOfObservers* ShowForCurrentBody(TClassConfig& globalConfig, TRecordWizardKind kind);

  void Repaint() override;
  // Starts the analysis, or asks a running one to stop.
  void ButtonAnalyseClick();
  void ButtonChooseDirectoryClick();
  bool IsRunning() const { return mProcessInProgress; }
  QLineEdit* EditDirectory() const { return mEditDirectory; }
  QPushButton* ButtonAnalyse() const { return mButtonAnalyse; }
  QPushButton* ButtonClose() const { return mButtonClose; }
  QRadioButton* SortButton(TListOfObserversSortionOptions option) const;
  // The last report shown (empty after a stop).
  const QStringList& LastReport() const { return mLastReport; }
  TDialogTextView* LastViewer() const { return mViewer; }

 signals:
  void AnalysisFinished();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QString GetDialogCaption() const;
  QString& StoredFolder() const;
  TListOfObserversSortionOptions& StoredOption() const;
  void PaintControls();
  void UpdateDialog(bool configUebernehmen);
  void UpdateControls();
  bool HandleKey(QKeyEvent* key);
  void AnalysisEnded();

  TClassConfig& mGlobalConfig;
  std::unique_ptr<TClassConfig> mConfig;
  TPlanet mBody;
  TRecordWizardKind mKind;
  bool mProcessInProgress = false;
  TProgress mProgress;
  QStringList mReport;
  QStringList mLastReport;
  TDialogTextView* mViewer = nullptr;
  TWindowProgressRunner* mRunner = nullptr;
  TKeyPreview* mKeys = nullptr;

  QLabel* mLabelDirectory = nullptr;
  QLineEdit* mEditDirectory = nullptr;
  QPushButton* mButtonChooseDirectory = nullptr;
  QGroupBox* mRadioGroupSortingSettings = nullptr;
  QButtonGroup* mSortButtons = nullptr;
  QPushButton* mButtonAnalyse = nullptr;
  QPushButton* mButtonClose = nullptr;
  QPushButton* mButtonHelp = nullptr;
  QProgressBar* mProgressBar = nullptr;
};
