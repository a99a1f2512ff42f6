#pragma once
// Measurement settings for an image set, run from a window that keeps its own
// progress bar and a button that stops the run: the images are chosen, the
// work goes to one worker while the window stays usable, and the window's
// thread writes each prepared file (asking before it replaces one that
// existed before the run), keeps the list of recently used settings and shows
// the result with the images that were passed over.

#include "base/progress.h"
#include "measurement/batch_ims.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

class QProgressBar;
class QWidget;
class TClassConfig;
class TWindowProgressRunner;

class TBatchIMSRun : public QObject {
  Q_OBJECT

 public:
  // status shows a text in the window's status line (empty: the one before);
  // config is the program's own: it keeps the list of recent settings.
  TBatchIMSRun(QWidget* window, TClassConfig& config, QProgressBar* bar, std::function<void(const QString&)> status);
  ~TBatchIMSRun() override;

  // Asks for the images (starting in the template image's folder) and starts;
  // false when nothing started (Cancel, or a run already going).
  bool Start(const TClassConfigImageMeasurement& tmpl);
  // Starts on the given images.
  bool Start(const TClassConfigImageMeasurement& tmpl, const QStringList& files);
  bool Running() const;
  // Ends the run before the next image; nothing more is written, no result shown.
  void Stop();

  // Called on the window's thread when a run has ended (after the result box).
  std::function<void()> mFinished;
  // Tests answer the question about an existing file here; empty: the box.
  std::function<TBatchCreateIMS::TAnswer(const QString& fileName)> mAskReplace;
  const TBatchCreateIMS* Batch() const { return mBatch.get(); }

 private:
  void WriteReadyResults();
  void Done();
  TBatchCreateIMS::TAnswer AskReplace(const QString& fileName);
  QString ResultText() const;

  QWidget* mWindow;
  TClassConfig& mConfig;
  QProgressBar* mBar;
  std::function<void(const QString&)> mStatus;
  TProgress mProgress;
  std::unique_ptr<TWindowProgressRunner> mRunner;
  std::unique_ptr<TBatchCreateIMS> mBatch;
  TPlanet mPlanet = _Unknown;
  bool mWriting = false;
  bool mDonePending = false;
};
