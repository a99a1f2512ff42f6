// The work on one frame of a video de-rotation: field rotation, the pixel
// pass that turns the disc to the reference time, and the frame's way into
// the video and the stack.

#include "derotation/video_run.h"

#include "astro/disc_coordinates.h"
#include "astro/map_projection.h"
#include "astro/planet_constants.h"
#include "base/progress.h"
#include "numerics/angle_constants.h"
#include "numerics/angles.h"
#include "numerics/parallel_for.h"

#include <array>

using namespace videorun;

void TClassDeRotationOfVideoStreams::TRun::FieldRotation(TDeRotatateBitmapThread& t) const {
  if (!s->mData.mCorrectionForAltazimuthMount) return;
  const TImageMeasurementSettings& m = ims->mData;
  const TClassEphem e(ims->GetPlanet(), t.mJdCurrent, m.mGLongDeg, m.mGLatDeg, _PlanetEarth, false);
  t.mRotCorrAngleDeg = e.mParameter->mHposwDeg + 360 - aIms;
  t.mRotAngleDeg = aRef - aIms;
  if (body == _Sun || (body == _Venus && system == 1)) return;
  int64_t count = 0;
  GetLitDiscCentroidOffset(LitDiscOutlineOf(*ims), *rp, t.mRotCorrAngleDeg, t.mOfsXForBrightnessCenter,
                           t.mOfsYForBrightnessCenter, count);
}

bool TClassDeRotationOfVideoStreams::TRun::DeRotateFrame(TDeRotatateBitmapThread& t, const TProgress& progress) const {
  TImageMatrix48& frame = *t.mImageMatrix;
  CorrectFrameWithDarkAndFlat(&frame, dark.get(), flat.get(), meanFlat);
  TBitmapData B = reference;
  double cx = 0, cy = 0;
  if (s->mData.mAcurateSingleFrameCalibration) {
    if (!FindPlanet(frame, TPlanet(body), litPixels, true, progress, B)) return false;
    cx = B.mPlanetaryCenterX, cy = B.mPlanetaryCenterY;
  } else if (!GetPlanetaryCenterByRegions(&frame, GetMeanThresholdValue(B), false, &progress, cx, cy)) {
    return false;
  }
  if (progress.Stopped()) return false;

  const TImageMeasurementSettings& m = ims->mData;
  const double k = PolarRadiusFactor(body);
  EllipseT E;
  E.mX0 = cx, E.mY0 = cy;
  E.mA = m.mUmrandung_rOrg, E.mB = E.mA * k;
  E.mAspekt = m.mUmrandung_Aspekt < 0 ? 1.0 : m.mUmrandung_Aspekt;
  E.mDejRad = rp->mDejDeg * kDeg;
  const bool mirrored = m.mBildIstSeitenverkehrt;
  E.mPhiRad = mirrored ? m.mUmrandung_RotWinkelInRad + t.mRotCorrAngleDeg * kDeg
                       : -m.mUmrandung_RotWinkelInRad - t.mRotCorrAngleDeg * kDeg;
  E.mOrie = mirrored ? _NV : _NR;
  // The found centroid of the lit disc turned into the centre of the whole disc.
  if (body == _Jupiter || body == _Saturn || body == _Uranus || body == _Neptune) {
    double h = E.mA * (1 - std::cos(rp->mPwDeg * kDeg)) / 2;
    if (rp->mPwDeg < 0) h = -h;
    if (mirrored) h = -h;
    E.mX0 += h * std::cos(E.mPhiRad), E.mY0 += h * std::sin(E.mPhiRad);
  } else if (body == _Venus || body == _Moon || body == _Mars) {
    E.mX0 += t.mOfsXForBrightnessCenter, E.mY0 += t.mOfsYForBrightnessCenter;
  }
  const TClassEphem fe(TPlanet(body), t.mJdCurrent, m.mGLongDeg, m.mGLatDeg, ims->mData3.mObservingPlace, true);
  EllipseT Es;
  Es.mX0 = E.mX0, Es.mY0 = E.mY0, Es.mA = E.mA, Es.mB = E.mB, Es.mAspekt = E.mAspekt, Es.mPhiRad = E.mPhiRad;
  Es.mOrie = E.mOrie;
  // The Moon's libration: its source disc is seen under the frame's declination.
  Es.mDejRad = body == _Moon ? fe.mParameter->mDejDeg * kDeg : E.mDejRad;
  t.mOffsetX = E.mX0 - reference.mPlanetaryCenterX;
  t.mOffsetY = E.mY0 - reference.mPlanetaryCenterY;

  // The video's frame V and the stack's frame K are the frame with the
  // pass's square of each.
  TPassSquare& square = *t.mSquare;
  const bool pass = !s->mData.mDoNotCorrectPlanetaryRotation;
  if (pass) {
    int32_t x0, y0, x1, y1;
    PassBounds(frame, E, x0, y0, x1, y1);
    square.Take(frame, x0, y0, x1, y1);
    Pass(frame, square, E, Es, *fe.mParameter, B, t, progress);
  }
  if (progress.Stopped()) return false;
  double angle = t.mRotCorrAngleDeg - t.mRotAngleDeg;
  if (mirrored) angle = -angle;
  return TurnAndStack(t, pass, angle, E.mX0, E.mY0, progress);
}

// The frame becomes V for the video, turned by the field rotation (when
// chosen) about (cx, cy), and K goes to the worker's stack.
bool TClassDeRotationOfVideoStreams::TRun::TurnAndStack(TDeRotatateBitmapThread& t, bool pass, double angle, double cx,
                                                        double cy, const TProgress& progress) const {
  TImageMatrix48& frame = *t.mImageMatrix;
  const TPassSquare& square = *t.mSquare;
  if (std::fabs(angle) >= kMinRotationDeg) {
    // Both turn whole, so K is a frame of its own.
    TImageMatrix48& K = *t.mK;
    K.Assign(&frame);
    if (pass) square.PutStack(K), square.PutVideo(frame);
    frame.Rotate(angle, cx, cy, _Bilinear, TRGBTriple48{});
    K.Rotate(angle, cx, cy, _Bilinear, TRGBTriple48{});
    if (progress.Stopped()) return false;
    if (t.mImageStack) t.mImageStack->AddImageMatrix48(K, t.mOffsetX, t.mOffsetY, _Bilinear);
    return true;
  }
  // The frame is K while it is stacked, then V.
  if (t.mImageStack) {
    if (pass) square.PutStack(frame);
    t.mImageStack->AddImageMatrix48(frame, t.mOffsetX, t.mOffsetY, _Bilinear);
  }
  if (pass) square.PutVideo(frame);
  return true;
}

// The cells the pass visits: the disc's square; the whole frame when moons
// beside the disc move.
void TClassDeRotationOfVideoStreams::TRun::PassBounds(const TImageMatrix48& frame, const EllipseT& E, int32_t& x0,
                                                      int32_t& y0, int32_t& x1, int32_t& y1) const {
  x0 = 0, x1 = frame.mWidth - 1, y0 = 0, y1 = frame.mHeight - 1;
  if (s->mData.mCorrectMoonsAndShadows && body != _Moon) return;
  // Saturn's square holds its rings: a square of the globe alone would
  // turn the rings inside it and leave the ansae as they were.
  const double h = (body == _Saturn ? E.mA * kRingMaxRadius : E.mA) + 1;
  x0 = std::max(x0, int32_t(std::nearbyint(E.mX0 - h))), x1 = std::min(x1, int32_t(std::nearbyint(E.mX0 + h)));
  y0 = std::max(y0, int32_t(std::nearbyint(E.mY0 - h))), y1 = std::min(y1, int32_t(std::nearbyint(E.mY0 + h)));
}

namespace {

// A moon beside the disc: a circle in pixels.
struct TCircle {
  bool on = false;
  double x = 0, y = 0, r = 0;
  bool Contains(double X, double Y) const { return on && std::hypot(X - x, Y - y) <= r; }
};

// What the pass over one frame holds for all its cells, and the work on one
// cell (inlined into the pass's loop).
struct TPassCells {
  // The frame read and the pass's square of video and stack cells written.
  const TImageMatrix48& frame;
  TPassSquare& square;
  // The body and the choices of the run.
  int body;
  int longitudeSystem;  // 1..3: the system whose longitudes the disc keeps
  bool isSaturn;
  bool turnRings;  // Saturn's rings follow their System III longitude
  bool reversedLongitudes;
  bool fadeFarSide;  // cells the turn brings from the frame's far side fade out
  double polarRadiusFactor;
  double shadingMeasure;  // of the Lambert factor
  // The disc at the reference time: where a cell lies.
  const TDeRotationTerms& referenceTerms;
  const TDiscFrame referenceDisc;
  double referenceDeclinationRad;
  double referenceCentralMeridians[3];
  // The disc at the frame's time: where a cell's point is read.
  const TClassEphemeridenParameter& frameEphemeris;
  const TDiscFrame frameDisc;
  double frameDeclinationRad;
  double frameCentralMeridians[3];
  const std::vector<double>& systemIDriftByLatitude;  // per tenth of a degree of latitude
  double daysSinceReference;
  // The reference's System I central meridian less the frame's (-180..180):
  // its sign says which limb the turn brings onto the disc.
  double referenceMinusFrameCMDeg;
  // The visible disc's axis ratio squared: how far from the limb a point lies.
  double limbAxisRatioSquared;
  // The sky: its level per channel and the cell a moon leaves behind.
  double background[3];
  TRGBTriple48 backgroundCell;
  // Moons beside the disc: circles in pixels at the reference and the frame's time.
  int moonCount;
  std::array<TCircle, 17> moonsAtReference{}, moonsAtFrame{};

  // The circles of the moons wholly outside the planet and its rings, a
  // the disc's radius in pixels, psf the point spread's.
  void PlaceMoons(const TClassEphemeridenParameter* rp, double a, double psf) {
    for (int i = 1; i <= moonCount; ++i) {
      for (auto [p, c] :
           {std::pair{rp, &moonsAtReference[size_t(i)]}, std::pair{&frameEphemeris, &moonsAtFrame[size_t(i)]}}) {
        if (!p->Mond_vollstaendig_ausserhalb_Planet_und_Ring(i, psf / a)) continue;
        c->on = true;
        referenceDisc.ToImage(p->mXmon[size_t(i - 1)], p->mYmon[size_t(i - 1)], c->x, c->y);
        c->r = p->mPm[size_t(i - 1)] * a + psf;
      }
    }
  }

  void Cell(int32_t X, int32_t Y) {
    if (Moons(X, Y)) return;
    double x, y;
    referenceDisc.ToDisk(X, Y, x, y);
    if (Ring(X, Y, x, y)) return;
    Disc(X, Y, x, y);
  }

  // A cell in a moon's circle: the background where a moon is at the
  // frame's time, the moon where it is at the reference time.
  bool Moons(int32_t X, int32_t Y) {
    bool handled = false;
    for (int i = 1; i <= moonCount; ++i)
      if (moonsAtFrame[size_t(i)].Contains(X, Y))
        square.Video(X, Y) = square.Stack(X, Y) = backgroundCell, handled = true;
    for (int i = 1; i <= moonCount; ++i)
      if (moonsAtFrame[size_t(i)].on && moonsAtReference[size_t(i)].Contains(X, Y)) {
        square.Video(X, Y) = square.Stack(X, Y) =
            frame.GetInterpolPixel(X - moonsAtReference[size_t(i)].x + moonsAtFrame[size_t(i)].x,
                                   Y - moonsAtReference[size_t(i)].y + moonsAtFrame[size_t(i)].y, _Bilinear);
        handled = true;
      }
    return handled;
  }

  // A cell on Saturn's visible rings, (x, y) on the disc: the ring point at
  // its ring longitude of the frame's time (when the rings are turned).
  bool Ring(int32_t X, int32_t Y, double x, double y) {
    if (isSaturn && isRingVisible(referenceTerms, x, y) && !isRingInGlobeShadow(referenceTerms, x, y)) {
      double l1, l2, l3, radius, xs, ys;
      if (DiskToRingPlane(x, y, referenceDeclinationRad, l1, l2, l3, radius, referenceCentralMeridians[0],
                          referenceCentralMeridians[1], referenceCentralMeridians[2], _Saturn, true) &&
          RingPlaneToDisk(l3, frameEphemeris.mL03Deg, radius, xs, ys, referenceDeclinationRad, _Saturn, true,
                          kRingMinRadius, kRingMaxRadius, false) &&
          !isRingInGlobeShadow(referenceTerms, xs, ys)) {
        if (turnRings) {
          double px, py;
          referenceDisc.ToImage(xs, ys, px, py);
          square.Video(X, Y) = square.Stack(X, Y) = frame.GetInterpolPixel(px, py, _Bilinear);
        }
        return true;
      }
    }
    return false;
  }

  // A cell of the globe, (x, y) on the disc: the frame's point of the same
  // longitude and latitude, its shading brought to the reference's.
  void Disc(int32_t X, int32_t Y, double x, double y) {
    double l[3], beta;
    if (!DiskToLonLat(x, y, referenceDeclinationRad, l[0], l[1], l[2], beta, referenceCentralMeridians[0],
                      referenceCentralMeridians[1], referenceCentralMeridians[2], polarRadiusFactor,
                      reversedLongitudes))
      return;
    uint16_t w = 65535;
    if (fadeFarSide) {
      const double delta = Mod180(l[0] - frameEphemeris.mL01Deg);
      if (referenceMinusFrameCMDeg >= 0 && delta > 90)
        w = 0;
      else if (referenceMinusFrameCMDeg >= 0 && delta > 0)
        w = Word((90 - delta) / 90 * 65535);
      else if (referenceMinusFrameCMDeg < 0 && delta < -90)
        w = 0;
      else if (referenceMinusFrameCMDeg < 0 && delta < 0)
        w = Word((90 - std::fabs(delta)) / 90 * 65535);
    }
    double M = frameCentralMeridians[longitudeSystem - 1];
    if (longitudeSystem == 1) {
      const int row = std::clamp(int(std::nearbyint(beta * 10)), -900, 900);
      M = Mod360(frameEphemeris.mL01Deg - systemIDriftByLatitude[size_t(row + 900)] * daysSinceReference);
    }
    double xs, ys, zs;
    LonLatToDiskVector(l[longitudeSystem - 1], M, beta, polarRadiusFactor, xs, ys, zs, reversedLongitudes,
                       frameDeclinationRad);
    if (zs < -0.000001) {
      square.Stack(X, Y) = TRGBTriple48{};
      return;
    }
    double sx, sy;
    frameDisc.ToImage(xs, ys, sx, sy);
    const double F = body == _Moon ? 1 : LambertFactor(referenceTerms, x, y, shadingMeasure);
    const double G = body == _Moon ? 1 : LambertFactor(referenceTerms, xs, ys, shadingMeasure);
    const TRGBTriple48 c = frame.GetInterpolPixel(sx, sy, _Bilinear);
    if (!(F > 0 && G > 0)) {
      square.Video(X, Y) = c;
      square.Stack(X, Y) = TRGBTriple48{};
      return;
    }
    const double cv[3] = {double(c.rgbtRed), double(c.rgbtGreen), double(c.rgbtBlue)};
    uint16_t out[3];
    for (int ch = 0; ch < 3; ++ch) out[ch] = Word((cv[ch] - background[ch]) / G * F + background[ch]);
    square.Stack(X, Y) = TRGBTriple48{out[2], out[1], out[0], w};
    const double r = std::sqrt(xs * xs + ys * ys / limbAxisRatioSquared);
    if (r > kLimbRadius) {
      const TRGBTriple48 own = frame.Cell(X, Y);
      const double ov[3] = {double(own.rgbtRed), double(own.rgbtGreen), double(own.rgbtBlue)};
      for (int ch = 0; ch < 3; ++ch) out[ch] = Word(limbBlend(r, out[ch], ov[ch], kLimbRadius));
    }
    square.Video(X, Y) = TRGBTriple48{out[2], out[1], out[0], w};
  }
};

}  // namespace

void TClassDeRotationOfVideoStreams::TRun::Pass(const TImageMatrix48& frame, TPassSquare& square, const EllipseT& E,
                                                const EllipseT& Es, const TClassEphemeridenParameter& fp,
                                                const TBitmapData& B, const TDeRotatateBitmapThread& t,
                                                const TProgress& progress) const {
  const bool moonsOn = s->mData.mCorrectMoonsAndShadows && body != _Moon;
  const double k = PolarRadiusFactor(body);
  const double cosDe = std::cos(rp->mDejDeg * kDeg);
  const double bg[3] = {B.mBackgroundBrigtnessRed, B.mBackgroundBrigtnessGreen, B.mBackgroundBrigtnessBlue};
  TPassCells cells{.frame = frame,
                   .square = square,
                   .body = body,
                   .longitudeSystem = system,
                   .isSaturn = body == _Saturn,
                   .turnRings = s->mData3.mDeRotatePlanetaryRings,
                   .reversedLongitudes = IsLongitudeReversed(body),
                   .fadeFarSide = body != _Mercury && body != _Venus,
                   .polarRadiusFactor = k,
                   .shadingMeasure = ims->mData2.mShadingMasz,
                   .referenceTerms = refTerms,
                   .referenceDisc = TDiscFrame(E),
                   .referenceDeclinationRad = E.mDejRad,
                   .referenceCentralMeridians = {rp->mL01Deg, rp->mL02Deg, rp->mL03Deg},
                   .frameEphemeris = fp,
                   .frameDisc = TDiscFrame(Es),
                   .frameDeclinationRad = Es.mDejRad,
                   .frameCentralMeridians = {fp.mL01Deg, fp.mL02Deg, fp.mL03Deg},
                   .systemIDriftByLatitude = drift,
                   .daysSinceReference = t.mJdCurrent - rp->mJd,
                   .referenceMinusFrameCMDeg = Mod180(rp->mL01Deg - fp.mL01Deg),
                   .limbAxisRatioSquared = 1 - (1 - k * k) * cosDe * cosDe,
                   .background = {bg[0], bg[1], bg[2]},
                   .backgroundCell = TRGBTriple48{Word(bg[2]), Word(bg[1]), Word(bg[0]), 65535},
                   .moonCount = moonsOn ? std::min(rp->AnzahlMonde(), 16) : 0};
  const double psf = s->mData.mPixelRadiusPSF;
  cells.PlaceMoons(rp, E.mA, psf);
  for (int32_t Y = square.y0; Y < square.y0 + square.height; ++Y) {
    if (progress.Stopped()) return;
    for (int32_t X = square.x0; X < square.x0 + square.width; ++X) cells.Cell(X, Y);
  }
}
