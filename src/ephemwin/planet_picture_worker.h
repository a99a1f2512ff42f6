#pragma once
// Draws the ephemeris window's planet picture on a worker thread. One picture
// is drawn at a time; a request that arrives while one is drawn stops the
// running one and waits as the single pending request (a newer one replaces
// it), so the picture shown is always the newest one asked for and the window
// never waits for the drawing.

#include <QImage>
#include <QObject>
#include <QSize>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "astro/ephemeris_engine.h"
#include "astro/render/planet_image.h"
#include "astro/render/planet_view_config.h"
#include "base/progress.h"

struct TPlanetPictureRequest {
  std::shared_ptr<const TClassEphem> mEphem;  // computed, the other bodies included
  TPlanetViewConfig mConfig;
  QSize mSize;
  TGraphicsOrientation mOrientation = _goCelestialBody;
  bool mTexture = false;
  QImage mTextureMap;  // null: the renderer loads it
  bool mTextureMapIsGrey = true;
  bool mWithMoonsAndShadows = true;
};

struct TPlanetPictureResult {
  uint64_t mSerial = 0;
  bool mFinished = false;  // false: stopped by a newer request
  QImage mPicture;
  TClassGraphicEphPlanet mDrawer;  // the geometry the picture was drawn with
  QImage mTextureMap;
  bool mTextureMapIsGrey = true;
};

class TPlanetPictureWorker {
 public:
  // done runs on the thread that owns the worker, once for every drawing that
  // ended (finished or stopped).
  using TDone = std::function<void(const TPlanetPictureResult&)>;
  explicit TPlanetPictureWorker(TDone done);
  // Stops a running drawing and waits for its thread; no callback follows.
  ~TPlanetPictureWorker();
  TPlanetPictureWorker(const TPlanetPictureWorker&) = delete;
  TPlanetPictureWorker& operator=(const TPlanetPictureWorker&) = delete;

  // The serial number of the request (counting from 1).
  uint64_t Request(TPlanetPictureRequest request);
  // Stops the running drawing and forgets the pending one.
  void Cancel();
  // A drawing runs or waits.
  bool Busy() const { return mRunning || mPending.has_value(); }
  uint64_t LastSerial() const { return mSerial; }

 private:
  void Start(TPlanetPictureRequest request, uint64_t serial);
  void Finished(std::shared_ptr<TPlanetPictureResult> result);

  TDone mDone;
  std::unique_ptr<QObject> mContext;  // receives the workers' reports on the owner's thread
  std::thread mThread;
  std::shared_ptr<TProgress> mProgress;
  bool mRunning = false;
  std::optional<TPlanetPictureRequest> mPending;
  uint64_t mPendingSerial = 0;
  uint64_t mSerial = 0;
};
