#include "measurement/auto_outline.h"

#include "imaging/pixel_types.h"
#include "imgproc/orbel.h"
#include "imgproc/write_out.h"
#include "numerics/ellipse.h"

#include <cmath>
#include <numbers>

bool CanFitOutlineAutomatically(TPlanet planet) { return planet == _Sun || planet == _Jupiter; }

bool CutOutForOutlineFit(const ImageT& image, const QRectF& visible, int colorChannel, ImageT& cut, int& left,
                         int& top) {
  const double x0 = std::max(0.0, visible.left()), y0 = std::max(0.0, visible.top());
  const double x1 = std::min(double(image.Width() - 1), visible.right());
  const double y1 = std::min(double(image.Height() - 1), visible.bottom());
  left = int(std::nearbyint(x0));
  top = int(std::nearbyint(y0));
  const int w = int(std::nearbyint(x1 - x0)), h = int(std::nearbyint(y1 - y0));
  if (w <= 0 || h <= 0 || !cut.CreateImage(w, h)) return false;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      int64_t p = 0;
      image.GetPoint(left + x, top + y, p);
      int64_t v = -1;
      switch (colorChannel) {
        case _Rotkanal: v = ImageT::RedValue(p); break;
        case _Gruenkanal: v = ImageT::GreenValue(p); break;
        case _Blaukanal: v = ImageT::BlueValue(p); break;
        case _Graubild: v = ImageT::GreyValue(p); break;
        default: break;
      }
      cut.SetPoint(x, y, v < 0 ? p : ImageT::RGBPoint(v, v, v));
    }
  }
  return true;
}

namespace {

ChannelT CoreChannel(int colorChannel) {
  switch (colorChannel) {
    case _Rotkanal: return _Red_Channel;
    case _Gruenkanal: return _Green_Channel;
    case _Blaukanal: return _Blue_Channel;
    default: return _Rank_Value;
  }
}

double FrameRotationOf(const EllipseT& u) {
  switch (u.mOrie) {
    case _SR: return std::numbers::pi - u.mPhiRad;
    case _SV: return u.mPhiRad + std::numbers::pi;
    case _NR: return -u.mPhiRad;
    default: return u.mPhiRad;
  }
}

}  // namespace

bool FitOutlineFrame(const ImageT& image, const TAutoOutlineRequest& request, TWriteOutBase* output,
                     const TDialogEnvironment* config, TAutoOutlineResult& result) {
  if (!CanFitOutlineAutomatically(request.mPlanet)) return false;
  ImageT cut;
  int left = 0, top = 0;
  if (!CutOutForOutlineFit(image, request.mVisible, request.mColorChannel, cut, left, top)) {
    if (output)
      output->WriteError(OrbelText(config, _OrbelError), OrbelText(config, _DlgMeasurementAutoUmrandungNoPart));
    return false;
  }
  if (output) output->WriteString(image.BildName);
  const bool northUp = std::cos(request.mFrameRotationRad) > 0;
  const TBildOrientierung orie = northUp ? (request.mMirrored ? _NV : _NR) : (request.mMirrored ? _SV : _SR);
  bool fehler = true;
  OrbelT orbel(cut, QString(), request.mJD, request.mLongitudeDeg, request.mLatitudeDeg, orie, false, request.mAspect,
               CoreChannel(request.mColorChannel), request.mPlanet, request.mObservingPlace, output, config, fehler);
  if (fehler || (output && output->BreakSignal())) return false;
  if (!orbel.Planet_einmessen(false, false) || !orbel.Bilddaten || !orbel.Bilddaten->Umrandung) return false;
  if (output && output->BreakSignal()) return false;
  const EllipseT& u = *orbel.Bilddaten->Umrandung;
  result.mX = u.mX0 + left;
  result.mY = u.mY0 + top;
  result.mR = u.mA;
  result.mAspect = u.mAspekt;
  result.mRotationRad = FrameRotationOf(u);
  result.mNote = orbel.Bilddaten->Hinweis;
  return true;
}
