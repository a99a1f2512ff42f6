#include "ephemwin/planet_picture_worker.h"

#include <QMetaObject>

TPlanetPictureWorker::TPlanetPictureWorker(TDone done)
    : mDone(std::move(done)), mContext(std::make_unique<QObject>()) {}

TPlanetPictureWorker::~TPlanetPictureWorker() {
  if (mProgress) mProgress->RequestStop();
  if (mThread.joinable()) mThread.join();
  // Deleting the context drops a report the worker posted but nobody received.
  mContext.reset();
}

uint64_t TPlanetPictureWorker::Request(TPlanetPictureRequest request) {
  const uint64_t serial = ++mSerial;
  if (!mRunning) {
    Start(std::move(request), serial);
    return serial;
  }
  mPending = std::move(request);
  mPendingSerial = serial;
  mProgress->RequestStop();
  return serial;
}

void TPlanetPictureWorker::Cancel() {
  mPending.reset();
  if (mProgress) mProgress->RequestStop();
}

void TPlanetPictureWorker::Start(TPlanetPictureRequest request, uint64_t serial) {
  if (mThread.joinable()) mThread.join();
  mRunning = true;
  mProgress = std::make_shared<TProgress>();
  auto job = std::make_shared<TPlanetPictureRequest>(std::move(request));
  auto progress = mProgress;
  QObject* context = mContext.get();
  mThread = std::thread([this, job, progress, serial, context] {
    auto result = std::make_shared<TPlanetPictureResult>();
    result->mSerial = serial;
    result->mPicture = QImage(job->mSize, QImage::Format_BGR888);
    result->mPicture.fill(Qt::black);
    result->mTextureMap = job->mTextureMap;
    result->mTextureMapIsGrey = job->mTextureMapIsGrey;
    // The renderer clears the stop request when it starts: a request stopped
    // before that still draws, and is then recognised by its stopped progress.
    const bool drawn = result->mDrawer.BerechneGrafik(*job->mEphem, result->mPicture, job->mConfig, result->mTextureMap,
                                                      result->mTextureMapIsGrey, job->mOrientation, job->mTexture,
                                                      *progress, 0, job->mWithMoonsAndShadows);
    result->mFinished = drawn && !progress->Stopped();
    QMetaObject::invokeMethod(
        context, [this, result] { Finished(result); }, Qt::QueuedConnection);
  });
}

void TPlanetPictureWorker::Finished(std::shared_ptr<TPlanetPictureResult> result) {
  if (mThread.joinable()) mThread.join();
  mRunning = false;
  std::optional<TPlanetPictureRequest> pending = std::move(mPending);
  mPending.reset();
  const uint64_t pendingSerial = mPendingSerial;
  // A stop that the pending request caused: the picture is out of date.
  if (pending) result->mFinished = false;
  if (mDone) mDone(*result);
  if (pending && !mRunning) Start(std::move(*pending), pendingSerial);
}
