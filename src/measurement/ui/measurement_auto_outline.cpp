// The automatic outline fit of the measurement window: the visible part of
// the image goes to a worker that runs the analysis core; the window stays
// responsive, shows the progress in its status bar, and F11 or Esc stop the
// fit. The result comes back through the window's event loop.

#include "settings/config.h"
#include "base/text_format.h"
#include "astro/ephemeris_engine.h"
#include "astro/ephemeris_parameter.h"
#include "base/paths.h"
#include "imgproc/write_out.h"
#include "measurement/auto_outline.h"
#include "measurement/ui/image_canvas.h"
#include "measurement/ui/image_measurement_window.h"
#include "records/config_image_measurement.h"

#include <QFileInfo>
#include <QProgressBar>
#include <QTabWidget>
#include <QTimer>

bool TDialogImageMeasurements::VisibleImagePart(QRectF& part) {
  int32_t xo, yo, xt, yt;
  if (!mView.GetViewPlacement(xo, yo, xt, yt)) return false;
  const double w = ImageCanvas->width(), h = ImageCanvas->height();
  const double corners[4][2] = {{0, 0}, {0, h - 1}, {w - 1, h - 1}, {w - 1, 0}};
  double x0 = 1e5, y0 = 1e5, x1 = -1e5, y1 = -1e5;
  for (const auto& c : corners) {
    double x, y;
    if (!mView.ViewToOrg(c[0], c[1], x, y)) return false;
    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  }
  x0 = std::max(x0, 0.0), y0 = std::max(y0, 0.0);
  x1 = std::min(x1, double(mView.mBitmap.Width() - 1)), y1 = std::min(y1, double(mView.mBitmap.Height() - 1));
  part = QRectF(QPointF(x0, y0), QPointF(x1, y1));
  return part.width() > 0 && part.height() > 0;
}

void TDialogImageMeasurements::AutoUmrandungClick() {
  if (!CanFitOutlineAutomatically(mPlanet)) {
    // Say why nothing happens: the frame of this body is placed by hand.
    SetStatus(1, FormatText(mConfig->GetIDString(_DlgMeasurementNoAutoFit), {mConfig->PlanetName(mPlanet).trimmed()}));
    return;
  }
  if (mAutoUmrandungInProcess) {
    if (mAutoFitProgress) mAutoFitProgress->RequestStop();
    return;
  }
  const TClassConfigImageMeasurement& s = Settings();
  QRectF part;
  if (mView.mBitmap.Empty() || !mEphem->mParameter->mPlanetenEphemeridenGueltig) return;
  PageControl->setCurrentIndex(kPageAdjust);
  ResetDistanceMeasurement();
  SetStatus(1, mConfig->GetIDString(_DlgMeasurementAutoUmrandungCaption1A).remove(QLatin1Char('&')));
  if (!VisibleImagePart(part)) {
    SetStatus(1, RelativeToAbsolutePath(s.mImageFileNameRelative_WIDE));
    // A picture of one row or column leaves nothing to fit: say so rather than do nothing.
    mShowError(mConfig->GetIDString(_OrbelError), mConfig->GetIDString(_DlgMeasurementAutoUmrandungNoPart));
    return;
  }
  TAutoOutlineRequest request;
  request.mPlanet = mPlanet;
  request.mObservingPlace = s.mData3.mObservingPlace;
  request.mJD = s.mData.mJD;
  request.mLongitudeDeg = s.mData.mGLongDeg;
  request.mLatitudeDeg = s.mData.mGLatDeg;
  request.mColorChannel = s.mData.mColorChannel;
  request.mMirrored = s.mData.mBildIstSeitenverkehrt;
  request.mFrameRotationRad = s.mData.mUmrandung_RotWinkelInRad;
  request.mAspect = s.mData.mUmrandung_Aspekt;
  request.mVisible = part;
  auto image = std::make_shared<ImageT>();
  if (!image->CopyFrom(mView.mBitmap)) return;
  image->BildName = QFileInfo(RelativeToAbsolutePath(s.mImageFileNameRelative_WIDE)).fileName();
  if (!mAutoFitProgress) mAutoFitProgress = std::make_unique<TProgress>();
  mAutoFitProgress->Reset();
  mAutoUmrandungInProcess = true;
  ProgressBarAutoAdj->setValue(0);
  ProgressBarAutoAdj->setVisible(true);
  if (!mAutoFitTimer) {
    mAutoFitTimer = new QTimer(this);
    mAutoFitTimer->setInterval(100);
    connect(mAutoFitTimer, &QTimer::timeout, this, [this] {
      if (mAutoFitProgress) ProgressBarAutoAdj->setValue(int(mAutoFitProgress->Fraction() * 100));
    });
  }
  mAutoFitTimer->start();
  // The window joins the worker before it goes, so it outlives the worker;
  // a result posted to a window that is gone meanwhile is dropped by Qt.
  TDialogImageMeasurements* window = this;
  const TDialogEnvironment* config = mConfig.get();
  TProgress* progress = mAutoFitProgress.get();
  mAutoFitThread = std::thread([window, image, request, config, progress] {
    // Errors of the core reach the user through the window's thread.
    TWriteOutProgress output(*progress, [window](const QString& caption, const QString& message) {
      QMetaObject::invokeMethod(
          window, [window, caption, message] { window->mShowError(caption, message); }, Qt::QueuedConnection);
    });
    TAutoOutlineResult r;
    const bool ok = FitOutlineFrame(*image, request, &output, config, r) && !progress->Stopped();
    QMetaObject::invokeMethod(
        window,
        [window, ok, r] {
          window->AutoUmrandungDone(ok, r.mX, r.mY, r.mR, r.mAspect, r.mRotationRad);
          if (ok && !r.mNote.isEmpty()) window->SetStatus(2, r.mNote);
        },
        Qt::QueuedConnection);
  });
}

void TDialogImageMeasurements::AutoUmrandungDone(bool ok, double x, double y, double r, double aspect, double rot) {
  if (mAutoFitThread.joinable()) mAutoFitThread.join();
  mAutoUmrandungInProcess = false;
  if (mAutoFitTimer) mAutoFitTimer->stop();
  ProgressBarAutoAdj->setVisible(false);
  TClassConfigImageMeasurement& s = Settings();
  SetStatus(1, RelativeToAbsolutePath(s.mImageFileNameRelative_WIDE));
  if (!ok || mClosed) return;
  s.mData.mUmrandung_xOrg = x;
  s.mData.mUmrandung_yOrg = y;
  s.mData.mUmrandung_rOrg = r;
  s.mData.mUmrandung_Aspekt = aspect;
  s.mData.mUmrandung_RotWinkelInRad = rot;
  RefreshAspectControls();
  RefreshImageControls();
  RepaintFrame();
  FocusRule();
}

void TDialogImageMeasurements::StopAutoUmrandung() {
  if (!mAutoFitThread.joinable()) return;
  mAutoFitProgress->RequestStop();
  mAutoFitThread.join();
  mAutoUmrandungInProcess = false;
}
