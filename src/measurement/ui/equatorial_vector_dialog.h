#pragma once
// The dialog that takes the equatorial vector from a video recorded with the
// drive off: the user picks an AVI or SER file, the planet's centre is found
// in every frame on a worker while the dialog shows the progress and the
// first frame with the centres found, and the line through the centres
// becomes the vector. While a run goes the start button cancels it (after a
// question) and the dialog cannot be closed.

#include "base/planet.h"
#include "base/progress.h"
#include "measurement/equatorial_vector.h"

#include <QDialog>
#include <QImage>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class TClassConfig;
class TClassConfigImageJustifyData;

class TDialogEquatorialVectorFromVideo : public QDialog {
  Q_OBJECT

 public:
  TDialogEquatorialVectorFromVideo(QWidget* owner, TClassConfig* globalConfig, const QString& initialPath);
  ~TDialogEquatorialVectorFromVideo() override;

  // Starts a run on the named video; while one runs, asks whether to cancel
  // it. A run that finds a vector accepts the dialog; otherwise the error is
  // shown and the dialog stays.
  void ButtonExecuteClick();
  bool ProcessInProgress() const { return mProcessInProgress; }
  const TClassConfigImageJustifyData& ImageJustifyData() const { return *mImageJustifyData; }
  // The first frame of the last run with its centres, as the preview shows it.
  const QImage& TrackImage() const { return mTrackImage; }

  QLabel* LabAVIFileName = nullptr;
  QLineEdit* EditAVIFileName = nullptr;
  QPushButton *ButtonSelectAVIFileName = nullptr, *ButtonExecute = nullptr, *ButtonHelp = nullptr;
  QProgressBar* ProgressBar = nullptr;
  QWidget* mPanel1 = nullptr;  // the preview
  // How errors, the cancel question (Yes = true) and the help reach the
  // user; tests replace them.
  std::function<void(const QString& text)> mShowError;
  std::function<bool(const QString& text)> mAskYesNo;
  std::function<void(const QString& topic)> mShowHelp;
  // The search itself, run on the worker; tests replace it.
  std::function<TEquatorialVectorResult(const QString& fileName, TProgress& progress,
                                        const std::function<void(const QImage&)>& firstFrame)>
      mCompute;

 public slots:
  void reject() override;  // not while a run goes

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  void ChooseFile();
  void UpdateControlStates();
  void StartRun();
  void PollRun();
  void FinishRun();
  void AskToCancel();

  TClassConfig* mGlobalConfig;
  TPlanet mPlanet;
  QString mInitialPath;
  std::unique_ptr<TClassConfigImageJustifyData> mImageJustifyData;
  TProgress mProgress;
  bool mProcessInProgress = false;
  std::thread mWorker;
  std::atomic<bool> mWorkerDone{false};
  TEquatorialVectorResult mResult;  // written by the worker, read once it is done
  std::mutex mFirstFrameLock;
  QImage mFirstFrame;  // handed over by the worker
  QImage mTrackImage;
  QTimer* mPollTimer = nullptr;
};
