#pragma once
// The automatic outline frame of the Sun and Jupiter: the visible part of the
// image is cut out (one colour channel as grey when one is chosen), handed to
// the image-analysis core, and the fitted ellipse comes back as the frame in
// pixels of the whole image. A disc that the view cuts (no fit, or an outline
// running past the view's edge) is fitted again on the whole picture. Runs on
// a worker; the core tests the shared progress between its steps, so Stop
// ends it.

#include "astro/observing_place.h"
#include "base/planet.h"
#include "imaging/image_t.h"

#include <QRectF>
#include <QString>

class TDialogEnvironment;
class TWriteOutBase;

// Only these bodies have an outline model.
bool CanFitOutlineAutomatically(TPlanet planet);

struct TAutoOutlineRequest {
  TPlanet mPlanet = _Jupiter;
  TObservingPlace mObservingPlace = _PlanetEarth;
  double mJD = 0, mLongitudeDeg = 0, mLatitudeDeg = 0;
  int mColorChannel = 0;  // TBildKanal
  bool mMirrored = false;
  double mFrameRotationRad = 0;  // decides north up or south up
  double mAspect = 1;
  QRectF mVisible;  // image pixels: the part that is analysed
};

struct TAutoOutlineResult {
  double mX = 0, mY = 0, mR = 0, mAspect = 1, mRotationRad = 0;
  QString mNote;  // the core's remark on how it reached the frame, for the status line
};

// The cut-out the core analyses; false when the part is empty.
bool CutOutForOutlineFit(const ImageT& image, const QRectF& visible, int colorChannel, ImageT& cut, int& left,
                         int& top);

// False when the core could not be prepared, the fit failed or was stopped;
// the core has told output why (of a second fit that failed as well, only the
// first's account). An empty cut-out is reported through output.
bool FitOutlineFrame(const ImageT& image, const TAutoOutlineRequest& request, TWriteOutBase* output,
                     const TDialogEnvironment* config, TAutoOutlineResult& result);
