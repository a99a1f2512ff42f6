#pragma once
// The window that converts one AVI video into a SER video of the same name
// in the same folder. The frames are copied on a worker thread while the
// window shows the progress and stays usable: a second click on the start
// button asks whether to stop, and the window cannot be closed while a
// conversion runs.

#include "imaging/avi_to_ser.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <thread>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;

class TDialogAviToSerConversion : public QWidget {
  Q_OBJECT

 public:
  explicit TDialogAviToSerConversion(QWidget* parent = nullptr);
  // Stops a running conversion and waits for it.
  ~TDialogAviToSerConversion() override;

  // Opens the window as a child of the main window.
  static TDialogAviToSerConversion* Show();

  void ButtonSelectAVIFileNameClick();
  void ButtonViewSourceVideoClick();
  // Starts a conversion, or asks whether to stop the running one.
  void ButtonExecuteClick();
  void ButtonCloseClick();

  void SetAVIFileName(const QString& fileName);
  bool IsConverting() const { return mProcessInProgress; }
  TAviToSerResult LastResult() const { return mLastResult; }
  int32_t LastFramesWritten() const { return mLastFramesWritten; }

  QLineEdit* EditAVIFileName() const { return mEditAVIFileName; }
  QProgressBar* ProgressBar() const { return mProgressBar; }
  QPushButton* ExecuteButton() const { return mButtonExecute; }

  // Called on the converting thread after every written frame (tests slow
  // the conversion down with it).
  void SetFrameWrittenHook(std::function<void(int32_t framesWritten)> hook) { mFrameWrittenHook = std::move(hook); }

 signals:
  // A conversion has ended (after its messages).
  void ConversionFinished();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void StartConversion(const QString& aviFileName, const QString& serFileName);
  void UpdateProgress();
  void ConversionEnded(TAviToSerResult result, int32_t framesWritten);
  void CloseWindow();

  bool mProcessInProgress = false;
  TAviToSerResult mLastResult = TAviToSerResult::Completed;
  int32_t mLastFramesWritten = 0;
  QString mSERFileName;

  std::unique_ptr<TAviToSerProgress> mProgress;
  std::thread mWorker;
  std::function<void(int32_t)> mFrameWrittenHook;

  QLabel* mLabelAVIFile = nullptr;
  QLineEdit* mEditAVIFileName = nullptr;
  QPushButton* mButtonSelectAVIFileName = nullptr;
  QPushButton* mButtonViewSourceVideo = nullptr;
  QProgressBar* mProgressBar = nullptr;
  QLabel* mTimeNote = nullptr;
  QPushButton* mButtonExecute = nullptr;
  QPushButton* mButtonClose = nullptr;
  QTimer* mProgressTimer = nullptr;
};
