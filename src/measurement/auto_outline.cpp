#include "measurement/auto_outline.h"

#include "imaging/pixel_types.h"
#include "imgproc/orbel.h"
#include "imgproc/write_out.h"
#include "numerics/ellipse.h"

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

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

// Passes progress and stop requests on but holds the errors back, so that a
// fit replaced by a second one does not show its messages.
class THeldErrors : public TWriteOutBase {
 public:
  explicit THeldErrors(TWriteOutBase* output) : mOutput(output) {}
  void WriteString(const QString& text) override {
    if (mOutput) mOutput->WriteString(text);
  }
  void WriteError(const QString& caption, const QString& message) override { mErrors.push_back({caption, message}); }
  bool BreakSignal() override { return mOutput && mOutput->BreakSignal(); }
  void InitProgressBar(int maxSteps) override {
    if (mOutput) mOutput->InitProgressBar(maxSteps);
  }
  void HideProgressBar() override {
    if (mOutput) mOutput->HideProgressBar();
  }
  void PassOn() {
    if (mOutput)
      for (const auto& e : mErrors) mOutput->WriteError(e.first, e.second);
    mErrors.clear();
  }

 private:
  TWriteOutBase* mOutput;
  std::vector<std::pair<QString, QString>> mErrors;
};

enum class TCutFit { Fitted, Failed, Refused };  // Refused: the core could not be prepared, or was stopped

// Fits the cut-out; u is the outline in pixels of the cut-out.
TCutFit FitCutOut(const ImageT& cut, const TAutoOutlineRequest& request, TWriteOutBase* output,
                  const TDialogEnvironment* config, EllipseT& u, QString& note) {
  const bool northUp = std::cos(request.mFrameRotationRad) > 0;
  const TBildOrientierung orie = northUp ? (request.mMirrored ? _NV : _NR) : (request.mMirrored ? _SV : _SR);
  bool fehler = true;
  OrbelT orbel(cut, QString(), request.mJD, request.mLongitudeDeg, request.mLatitudeDeg, orie, false, request.mAspect,
               CoreChannel(request.mColorChannel), request.mPlanet, request.mObservingPlace, output, config, fehler);
  if (fehler || (output && output->BreakSignal())) return TCutFit::Refused;
  const bool ok = orbel.Planet_einmessen(false, false) && orbel.Bilddaten && orbel.Bilddaten->Umrandung;
  if (output && output->BreakSignal()) return TCutFit::Refused;
  if (!ok) return TCutFit::Failed;
  u.Copy(orbel.Bilddaten->Umrandung.get());
  note = orbel.Bilddaten->Hinweis;
  return TCutFit::Fitted;
}

// True when the outline runs past an edge of the cut-out that lies inside the
// picture: the view cut the disc, not the camera.
bool RunsPastTheView(const EllipseT& u, int left, int top, int cutWidth, int cutHeight, const ImageT& image) {
  const double c = std::cos(u.mPhiRad), s = std::sin(u.mPhiRad);
  const double hx = std::hypot(u.mA * c, u.mB * s), hy = u.mAspekt * std::hypot(u.mA * s, u.mB * c);
  return (left > 0 && u.mX0 - hx < 0) || (top > 0 && u.mY0 - hy < 0) ||
         (left + cutWidth < image.Width() - 1 && u.mX0 + hx > cutWidth) ||
         (top + cutHeight < image.Height() - 1 && u.mY0 + hy > cutHeight);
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
  const QRectF whole(QPointF(0, 0), QPointF(image.Width() - 1, image.Height() - 1));
  const bool part =
      left > 0 || top > 0 || left + cut.Width() < image.Width() - 1 || top + cut.Height() < image.Height() - 1;
  THeldErrors held(output);
  EllipseT u;
  QString note;
  TCutFit fit = FitCutOut(cut, request, part ? &held : output, config, u, note);
  // A disc larger than the view (a large disc at zoom 1) leaves the visible
  // part without its limb, or with bits of it: the whole picture holds the
  // disc the user means. A fit of the part that runs past the view is then
  // no answer of its own: where the whole picture's fit fails, its reason
  // is the one given.
  const bool pastTheView =
      part && fit == TCutFit::Fitted && RunsPastTheView(u, left, top, cut.Width(), cut.Height(), image);
  if (part && (fit == TCutFit::Failed || pastTheView)) {
    ImageT all;
    int allLeft = 0, allTop = 0;
    EllipseT v;
    QString allNote;
    THeldErrors second(output);
    if (CutOutForOutlineFit(image, whole, request.mColorChannel, all, allLeft, allTop) &&
        FitCutOut(all, request, &second, config, v, allNote) == TCutFit::Fitted) {
      u.Copy(&v);
      note = allNote;
      left = allLeft, top = allTop;
      fit = TCutFit::Fitted;
    } else if (pastTheView) {
      second.PassOn();
      return false;
    }
  }
  if (fit != TCutFit::Fitted) {
    held.PassOn();
    return false;
  }
  result.mX = u.mX0 + left;
  result.mY = u.mY0 + top;
  result.mR = u.mA;
  result.mAspect = u.mAspekt;
  result.mRotationRad = FrameRotationOf(u);
  result.mNote = note;
  return true;
}
