/*
 * Turns one measured picture into rows of a destination disc seen at the reference time. Prepare
 * loads the picture and collects geometry, background and moon positions in a TWork; deRotateImage
 * then runs Row in parallel over that state, which the rows only read, and passes each row to the
 * sink. Row tries the rules in a fixed order: moons and shadows, rings, globe, and last a plain
 * copy from the same disc position. Each rule works backwards, from a destination pixel to the
 * source position to sample. A saved picture or a gradient frame is made once all rows are done.
 */
#include "derotation/derotation_worker.h"

#include "astro/disc_coordinates.h"
#include "astro/ephemeris_engine.h"
#include "astro/map_projection.h"
#include "astro/planet_constants.h"
#include "astro/reference_drift.h"
#include "astro/render/moon_positions.h"
#include "base/paths.h"
#include "base/progress.h"
#include "derotation/derotation_pixels.h"
#include "derotation/derotation_view.h"
#include <FreeImage.h>
#include "imaging/freeimage_support.h"
#include "imaging/image_io.h"
#include "imaging/image_loading.h"
#include "imaging/image_mono16.h"
#include "imaging/image_t.h"
#include "imgproc/disc_geometry.h"
#include "imgproc/image_primitives.h"
#include "imgproc/thresholds.h"
#include "maps/quiet_image_services.h"
#include "numerics/angle_constants.h"
#include "numerics/angles.h"
#include "numerics/coordinates.h"
#include "numerics/ellipse.h"
#include "numerics/parallel_for.h"
#include "records/config_image_measurement.h"
#include "settings/config.h"
#include "settings/config_derotation_of_images.h"

#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

namespace {
constexpr double kBoxFactor = 1.3;  // background and mean-brightness box: centre +- 1.3 radii
constexpr double kBackgroundDeviation = 3.0;
constexpr double kLimbBlendRadius = 0.95;
constexpr double kLargeRotationDeg = 10.0;
constexpr double kRingMinRadius = 1.524, kRingMaxRadius = 2.265;
// A source factor this small lies on the terminator: dividing by it would
// blow noise up to full scale, so such a point counts as unlit.
constexpr double kMinLitFactor = 0.01;

// Limits before the cast, so 70000 becomes 65535 and -3.2 becomes 0, and no channel can spill into
// its neighbour when the three are packed.
int64_t Clamp16(double v) { return int64_t(std::clamp(std::nearbyint(v), 0.0, 65535.0)); }
}  // namespace

// Everything one run of deRotateImage computes before its rows.
struct TDeRotatateImagesThread::TWork {
  const TClassEphemeridenParameter* ref = nullptr;
  std::unique_ptr<TClassEphem> srcEphem;
  // Points into srcEphem, so it is valid only as long as that object lives.
  const TClassEphemeridenParameter* src = nullptr;
  std::unique_ptr<EllipseT> srcEllipse;
  // Stays null through Prepare; deRotateImage sets it before the first row.
  const TDeRotationView* view = nullptr;
  std::unique_ptr<TDiscFrame> srcFrame;
  TDeRotationTerms refTerms, srcTerms;
  std::unique_ptr<TMoonPositions> moons;
  ImageT source;
  int body = 0;
  bool reversed = false, moonsOn = false, saturn = false, noTaper = false, rings = true;
  double k = 1;     // limb-darkening / shading strength
  uint16_t w0 = 0;  // weight of the input
  bool largeRotation = false;
  double dCM = 0;  // Mod180(reference L1 - source L1)
  int system = 1;
  double srcCM[3] = {0, 0, 0}, refCM[3] = {0, 0, 0};
  double srcSinDej = 0, srcCosDej = 1;
  double dt = 0;  // source minus reference time, days
  double background[3] = {0, 0, 0}, mean[3] = {0, 0, 0};
  int moonCount = 0;

  // Takes a position in disc units of the source, not in pixels; srcFrame does the conversion. It
  // reports black but no weight, so the caller decides what the sample counts for.
  void Sample(double xs, double ys, int64_t& v) const {
    double px, py;
    srcFrame->ToImage(xs, ys, px, py);
    // Where all sixteen taps lie outside the picture the sample is black:
    // most of the sky around a small source disc.
    if (px < -2.0 || py < -2.0 || px >= source.Width() + 1.0 || py >= source.Height() + 1.0) {
      v = 0;
      return;
    }
    source.GetInterpolPoint(px, py, v, _Bikubisch);
  }
  // The mask clears the top 16 bits of p before the weight goes there. Put replaces the whole
  // word, so when several rules write the same pixel the last one wins.
  static void Put(uint64_t* out, int32_t x, int64_t p, uint16_t w) {
    out[x] = (uint64_t(p) & uint64_t(ImageT::kRGBMask)) | (uint64_t(w) << 48);
  }
  // Gives the brightness factor by which RuleC divides the source value. The -1 for the Moon
  // matches the -1 RuleC uses for the destination, so both sides count as unlit and the value is
  // copied unscaled.
  double Factor(const TDeRotationTerms& t, double x, double y) const {
    if (body == _Sun) return GetLimbDarkeningFactor(x * x + y * y / refTerms.m2, k);
    if (body == _Moon) return -1;
    return LambertFactor(t, x, y, k);
  }
  void Row(uint64_t* out, int32_t y) const;
  bool RuleA(uint64_t* out, int32_t x, int32_t y, double xd, double yd, uint16_t w) const;
  void RuleB(uint64_t* out, int32_t x, int32_t y, double xd, double yd, uint16_t w, bool& ringWritten,
             bool& ringFront) const;
  bool RuleC(uint64_t* out, int32_t x, int32_t y, double xd, double yd, uint16_t w) const;
  void copyPixel(uint64_t* out, int32_t x, int32_t y, double xs, double ys, uint16_t w) const;
  void copyShadowPixel(uint64_t* out, int32_t x, int32_t y, double xd, double yd, double b, double c, double e,
                       uint16_t w) const;
  void deRotateMoonPixel(uint64_t* out, int i, int32_t x, int32_t y, double xd, double yd, bool onBody, uint16_t w,
                         bool& handled) const;
};

// Ephemeris, outline, list element, measurement, sink, configuration and progress are kept as
// references and must outlive this object. That includes the sink: a temporary function object
// passed here would be gone before the rows run. Only the description record is copied.
TDeRotatateImagesThread::TDeRotatateImagesThread(const TClassEphem& ephem, const EllipseT& umrandung,
                                                 const TClassDeRotationOfImagesListElement& e,
                                                 TClassConfigImageMeasurement& imageMeasurement, const TRowSink& addRow,
                                                 const TImageDescriptionRecord& imageDescriptionRecord,
                                                 const TClassConfig& config, bool optimizeOutlineFrames,
                                                 TProgress& progress)
    : mEphem(ephem),
      mUmrandung(umrandung),
      mE(e),
      mImageMeasurement(imageMeasurement),
      mAddRow(addRow),
      mImageDescriptionRecord(imageDescriptionRecord),
      mConfig(config),
      mSettings(*config.Data(config.mGlobalData.mApplicationPlanet).mDeRotationOfImagesConfig),
      mOptimizeOutlineFrames(optimizeOutlineFrames),
      mProgress(progress) {}

// Defined here because the unique_ptr to TWork needs the complete type to delete it, and the
// header only declares it.
TDeRotatateImagesThread::~TDeRotatateImagesThread() = default;

// The outcome starts as _Stopped and becomes _Done only here, so a run broken off without a reason
// of its own reports _Stopped.
bool TDeRotatateImagesThread::Execute(const TDeRotationView& view) {
  mOk = deRotateImage(view);
  if (mOk) mOutcome = _Done;
  return mOk;
}

// Hands over ownership; a second call returns null, as does a call when no gradient frame was
// made.
std::unique_ptr<TClassMonoImageAndConfigImageMeasurement> TDeRotatateImagesThread::TakeFrame() {
  return std::move(mFrame);
}

// mPrepared is set first, so a failed attempt is not repeated by Execute. Success shows in mWork
// instead, which is filled only at the very end; an early return leaves it null and deRotateImage
// gives up.
bool TDeRotatateImagesThread::Prepare() {
  mPrepared = true;
  if (mProgress.Stopped()) return false;
  auto work = std::make_unique<TWork>();
  TWork& w = *work;
  const TClassConfigDeRotationOfImages& s = mSettings;
  w.ref = mEphem.mParameter.get();
  w.body = mImageDescriptionRecord.mPlanet;
  w.refTerms = TDeRotationTerms(*w.ref, w.body);
  w.reversed = IsLongitudeReversed(w.body);
  w.moonsOn = s.mData9.mCorrectMoonsAndShadows;
  w.saturn = s.GetPlanet() == _Saturn;
  w.rings = s.mDeRotatePlanetaryRings;
  w.noTaper = w.body == _Mercury || w.body == _Venus;
  // RuleC uses system - 1 as an index into srcCM, so the value must stay within 1 to 3.
  w.system = std::clamp(int(s.mReferenceSystem), 1, 3);
  w.refCM[0] = w.ref->mL01Deg, w.refCM[1] = w.ref->mL02Deg, w.refCM[2] = w.ref->mL03Deg;
  w.moons = std::make_unique<TMoonPositions>();
  // Lengths are divided by the outline's semi-axis mA, which puts the moons in the same disc units
  // as xd and yd.
  if (w.moonsOn) w.moons->CreateDest(mEphem, 1 / mUmrandung.mA, s.mData9.mPixelRadiusPSF / mUmrandung.mA);

  // Weight and the size of the turn.
  w.w0 = InputWeight(mE.mData.mWeightingVal);
  w.k = mE.mData.mLDCorVal;
  const TImageMeasurementSettings& m = mImageMeasurement.mData;
  // Time difference in days times rotation per day. At 870 degrees a day, 0.01 day gives 8.7 and
  // counts as small, while 0.02 day gives 17.4 and counts as large. The result selects the limb
  // treatment in RuleC.
  const double rho = std::fabs(m.mJD - mImageDescriptionRecord.mJD) * std::fabs(SystemRotationRate(w.body, 1));
  w.largeRotation = rho >= kLargeRotationDeg;

  // The source picture, looked for beside its ".ims" too; no questions.
  const QString dataPath = mConfig.GetDataPath();
  mImageFileName = ResolveStoredPathAgainst(dataPath, mImageMeasurement.mImageFileNameRelative_WIDE);
  const QString imsFile = ResolveStoredPathAgainst(dataPath, mE.mImageMeasurementSettingsFileRelativ_WIDE);
  TQuietImageServices services(mConfig, nullptr);
  bool isMono = false, is8Bit = false, cancel = false;
  // The loader gets a copy, so ImageFileName() still reports the path that was tried, also after a
  // failure.
  QString fileName = mImageFileName;
  if (!LoadImage(w.source, fileName, ExtractFilePath(imsFile), _RGB_Channels, nullptr, isMono, is8Bit, &services,
                 cancel, false)) {
    mOutcome = _NotLoaded;
    return false;
  }
  const int32_t size = s.mData.mImageSizeInPixel;
  if (s.mSaveAllDerotatedImages || mOptimizeOutlineFrames) {
    mImageDest = std::make_unique<ImageT>();
    if (!mImageDest->CreateImage(size, size)) {
      mOutcome = _NoMemory;
      return false;
    }
  }
  if (mProgress.Stopped()) return false;

  // Source geometry.
  w.srcEphem = std::make_unique<TClassEphem>(mImageMeasurement.GetPlanet(), m.mJD, m.mGLongDeg, m.mGLatDeg,
                                             mImageMeasurement.mData3.mObservingPlace, true);
  w.src = w.srcEphem->mParameter.get();
  w.srcTerms = TDeRotationTerms(*w.src, w.body);
  w.srcEllipse = std::make_unique<EllipseT>();
  mImageMeasurement.RefreshEllipse(*w.srcEllipse);
  // The flattening comes from the body's q and not from the measured outline. This, the aspect and
  // the tilt must be set before the frame below is built from the ellipse.
  w.srcEllipse->mB = w.srcEllipse->mA * w.refTerms.q;
  // Written as a negated comparison so that zero, negative values and NaN all fall back to 1.
  if (!(w.srcEllipse->mAspekt > 0)) w.srcEllipse->mAspekt = 1.0;
  w.srcEllipse->mDejRad = w.src->mDejDeg * kDeg;
  w.srcFrame = std::make_unique<TDiscFrame>(*w.srcEllipse);
  w.srcCM[0] = w.src->mL01Deg, w.srcCM[1] = w.src->mL02Deg, w.srcCM[2] = w.src->mL03Deg;
  w.srcSinDej = std::sin(w.srcEllipse->mDejRad), w.srcCosDej = std::cos(w.srcEllipse->mDejRad);
  // Positive when the source was taken after the reference; RuleC relies on this sign for the
  // drift.
  w.dt = w.src->mJd - w.ref->mJd;
  // Moon slots count from 1 and the ephemeris arrays from 0, hence the i and i - 1 in the loops.
  // The limit keeps i within the slots.
  w.moonCount = std::min(w.ref->AnzahlMonde(), TMoonPositions::kSlots);

  // Background and mean brightness over the box about the disc.
  const double x0 = w.srcEllipse->mX0, y0 = w.srcEllipse->mY0, as = w.srcEllipse->mA;
  // A centre of 100 and a semi-axis of 50 give the range 35 to 165. The clipping below cuts off
  // what lies beyond the picture.
  RoIT box{int32_t(std::nearbyint(x0 - kBoxFactor * as)), int32_t(std::nearbyint(x0 + kBoxFactor * as)),
           int32_t(std::nearbyint(y0 - kBoxFactor * as)), int32_t(std::nearbyint(y0 + kBoxFactor * as))};
  w.source.ClipRoI(box);
  const ChannelT channels[3] = {_Red_Channel, _Green_Channel, _Blue_Channel};
  for (int c = 0; c < 3; ++c) {
    double bg = 0;
    const int32_t threshold = GetThresholdFromHistogram(&w.source, box, kBackgroundDeviation, channels[c], true, bg);
    // Without a usable threshold the background is 0, and the shading correction then scales the
    // full value.
    w.background[c] = threshold >= 0 && threshold != 12750 ? bg : 0.0;
  }
  // Only a large turn fades the limb toward the mean.
  if (w.largeRotation) meanCorrectedBrightness(w.source, box, *w.srcEllipse, w.k, w.background, *w.srcEphem, w.mean);
  if (w.moonsOn) w.moons->CreateSub(*w.srcEphem, 1 / as, s.mData9.mPixelRadiusPSF / as);
  // The shorter way round: a reference at 10 and a source at 350 degrees give 20, not -340. Only
  // the sign is used, to tell TaperedWeight the direction of the turn.
  w.dCM = Mod180(w.ref->mL01Deg - w.src->mL01Deg);
  mWork = std::move(work);
  return true;
}

bool TDeRotatateImagesThread::deRotateImage(const TDeRotationView& view) {
  // The result can be ignored, because the test of mWork on the next line covers a failure here as
  // well as one in an earlier call.
  if (!mPrepared) Prepare();
  if (!mWork || mProgress.Stopped()) return false;
  TWork& w = *mWork;
  w.view = &view;
  // The view must have been made with this same size: Row writes view.Size() words into a buffer
  // of this length.
  const int32_t size = mSettings.mData.mImageSizeInPixel;
  std::atomic<bool> stopped = false;
  ParallelForPieces(0, size - 1, 8, [&](int32_t y) {
    if (mProgress.Stopped()) {
      stopped = true;
      return;
    }
    // Pixels a rule leaves unwritten stay black without weight.
    thread_local std::vector<uint64_t> words;
    words.assign(size_t(size), 0);
    w.Row(words.data(), y);
    mAddRow(y, words.data());
    if (mImageDest)
      for (int32_t x = 0; x < size; ++x)
        mImageDest->SetRGBPointWithWeight(x, y, int64_t(words[size_t(x)] & uint64_t(ImageT::kRGBMask)),
                                          uint16_t(words[size_t(x)] >> 48));
  });
  // Rows already given to the sink stay there, so false tells the caller that the set may be
  // incomplete.
  if (stopped || mProgress.Stopped()) return false;

  // Both steps read mImageDest, which is complete only after the loop.
  if (mSettings.mSaveAllDerotatedImages) SaveSingleImage();
  if (mOptimizeOutlineFrames) MakeGradientFrame();
  return true;
}

// The first rule that settles a pixel ends its work, so the order of the calls is the order of
// precedence.
void TDeRotatateImagesThread::TWork::Row(uint64_t* out, int32_t y) const {
  const int32_t size = view->Size();
  for (int32_t x = 0; x < size; ++x) {
    double xd, yd;
    view->Frame().ToDisk(x, y, xd, yd);
    if (moonsOn && RuleA(out, x, y, xd, yd, w0)) continue;
    bool ringWritten = false, ringFront = false;
    if (saturn) RuleB(out, x, y, xd, yd, w0, ringWritten, ringFront);
    if (ringWritten) continue;
    // Where the ring crosses the globe RuleC is skipped, as it would turn the ring along with the
    // surface. The fallback then copies the pixel from the same disc position.
    if (!ringFront && RuleC(out, x, y, xd, yd, w0)) continue;
    // Fallback: the same normalised position of the source disc (sky scales with the disc).
    int64_t v = 0;
    Sample(xd, yd, v);
    Put(out, x, v, w0);
  }
}

// Returns true when the pixel is settled, which includes pixels left black without weight. Later
// writes replace earlier ones, so moons drawn at the end cover shadows and blanked spots.
bool TDeRotatateImagesThread::TWork::RuleA(uint64_t* out, int32_t x, int32_t y, double xd, double yd,
                                           uint16_t w) const {
  bool handled = false;
  const double q = refTerms.q;
  double l1, l2, l3, lat;
  const bool onBody =
      DiskToLonLat(xd, yd, ref->mDejDeg * kDeg, l1, l2, l3, lat, refCM[0], refCM[1], refCM[2], q, reversed);
  const TDoublePoint pd{xd, yd};
  if (!onBody) {
    // The plain copy would bring in a source moon at its old place in the sky. Blanking without
    // weight keeps it out and lets other inputs fill the pixel.
    for (int i = 1; i <= moonCount; ++i)
      if (moons->moonsOfSubImageLarge[size_t(i)] && moons->moonsOfSubImageLarge[size_t(i)]->IsPointInsideEllipse(pd)) {
        Put(out, x, 0, 0);
        handled = true;
      }
  } else {
    double xs, ys, zs;
    LonLatToDiskVector(l1, src->mL01Deg, lat, q, xs, ys, zs, reversed, srcEllipse->mDejRad);
    if (zs >= 0) {
      const TDoublePoint ps{xs, ys};
      for (int i = 1; i <= moonCount; ++i)
        if (moons->moonsOfSubImageLarge[size_t(i)] &&
            moons->moonsOfSubImageLarge[size_t(i)]->IsPointInsideEllipse(ps) && ref->mZsat[size_t(i - 1)] < 0) {
          Put(out, x, 0, 0);
          handled = true;
        }
      double u, v, t;
      // Turns the point from the view towards the observer into the frame in which the shadow
      // ellipses are kept; a comparison in disc coordinates would miss them.
      RotateXYXInverse(xs, ys, zs, srcTerms.sinDsj, srcTerms.cosDsj, srcTerms.sinPw, srcTerms.cosPw, srcTerms.sinDej,
                       srcTerms.cosDej, u, v, t);
      const TDoublePoint pu{u, v};
      for (int i = 1; i <= moonCount; ++i)
        if (moons->shadOfSubImageLarge[size_t(i)] && moons->shadOfSubImageLarge[size_t(i)]->IsPointInsideEllipse(pu)) {
          Put(out, x, 0, 0);
          handled = true;
        }
    }
    // Shadows at the reference time, carried over from where they lay in the source.
    const double d = DiskDepth(xd, yd, refTerms.sinDej, refTerms.cosDej, q);
    double u, v, t;
    RotateXYXInverse(xd, yd, d, refTerms.sinDsj, refTerms.cosDsj, refTerms.sinPw, refTerms.cosPw, refTerms.sinDej,
                     refTerms.cosDej, u, v, t);
    for (int i = 1; i <= moonCount; ++i) {
      const auto& large = moons->shadOfDestImageLarge[size_t(i)];
      if (!large || !large->IsPointInsideEllipse(TDoublePoint{u, v})) continue;
      const auto& small = moons->shadOfDestImageSmall[size_t(i)];
      const auto& sub = moons->shadOfSubImageSmall[size_t(i)];
      if (small && sub) {
        // Keeps the offset from the shadow's centre and changes only the centre. With u = 0.30, a
        // destination centre of 0.28 and a source centre of 0.10, b is 0.12.
        const double b = u - small->m_x0 + sub->m_x0, c = v - small->m_y0 + sub->m_y0;
        const double e = DiskDepth(b, c, refTerms.sinDej, refTerms.cosDej, q);
        if (e < 1) copyShadowPixel(out, x, y, xd, yd, b, c, e, w);
      }
      // Set even when nothing was copied. Otherwise RuleC would paint lit surface into the shadow;
      // now the pixel stays without weight.
      handled = true;
    }
  }
  // Moons with positive z come first and the others second, so the second group covers the first.
  // In this pass the index falls, which leaves the lowest moon on top; in the next the highest
  // ends on top.
  for (int i = moonCount; i >= 1; --i)
    if (ref->mZmon[size_t(i - 1)] > 0) deRotateMoonPixel(out, i, x, y, xd, yd, onBody, w, handled);
  for (int i = 1; i <= moonCount; ++i)
    if (ref->mZmon[size_t(i - 1)] <= 0) deRotateMoonPixel(out, i, x, y, xd, yd, onBody, w, handled);
  return handled;
}

void TDeRotatateImagesThread::TWork::deRotateMoonPixel(uint64_t* out, int i, int32_t x, int32_t y, double xd, double yd,
                                                       bool onBody, uint16_t w, bool& handled) const {
  const auto& D = moons->moonsOfDestImageSmall[size_t(i)];
  if (!D) return;
  const double dx = xd - D->m_x0, dy = yd - D->m_y0;
  // Despite its name this marks the moons that can stand before the globe: on the body only these
  // are drawn, and Row's rule A paints them last.
  const bool behind = src->mZmon[size_t(i - 1)] <= 0;
  const auto& S = moons->moonsOfSubImageSmall[size_t(i)];
  if (onBody) {
    if (!behind || !D->IsPointInsideEllipse(TDoublePoint{xd, yd})) return;
    if (S)
      copyPixel(out, x, y, S->m_x0 + dx, S->m_y0 + dy, w);
    else
      Put(out, x, 0, 0);
    handled = true;
    return;
  }
  // Off the body the large ellipse decides, so the moon's surroundings are carried along with it
  // by the same offset dx, dy.
  const auto& large = moons->moonsOfDestImageLarge[size_t(i)];
  if (!large || !large->IsPointInsideEllipse(TDoublePoint{xd, yd})) return;
  handled = true;
  // A moon in the planet's umbra at either time, or without a place in the source, has no usable
  // light, so the pixel goes black without weight.
  if (isInPlanetUmbra(i - 1, *ref, body, dx, dy) || !S || isInPlanetUmbra(i - 1, *src, body, dx, dy)) {
    Put(out, x, 0, 0);
    return;
  }
  const double xs = S->m_x0 + dx, ys = S->m_y0 + dy;
  double l1, l2, l3, lat;
  const bool offBody =
      !DiskToLonLat(xs, ys, srcEllipse->mDejRad, l1, l2, l3, lat, srcCM[0], srcCM[1], srcCM[2], refTerms.q, reversed);
  // The source position must show the moon or the sky beside it. If it falls on the globe outside
  // a moon in front, copying would put planet surface into the sky.
  if (offBody || (behind && S->IsPointInsideEllipse(TDoublePoint{xs, ys})))
    copyPixel(out, x, y, xs, ys, w);
  else
    Put(out, x, 0, 0);
}

// There are three results: ringWritten means the pixel is done, ringFront asks Row for the plain
// copy, and neither flag leaves the pixel to RuleC.
void TDeRotatateImagesThread::TWork::RuleB(uint64_t* out, int32_t x, int32_t y, double xd, double yd, uint16_t w,
                                           bool& ringWritten, bool& ringFront) const {
  if (!isRingVisible(refTerms, xd, yd) || isRingInGlobeShadow(refTerms, xd, yd)) return;
  if (isRingInFrontOfGlobe(refTerms, xd, yd)) {
    ringFront = true;
    return;
  }
  double l1, l2, l3, radius, xs, ys;
  if (!DiskToRingPlane(xd, yd, ref->mDejDeg * kDeg, l1, l2, l3, radius, refCM[0], refCM[1], refCM[2], _Saturn, false))
    return;
  // The ring point keeps its radius and its System III longitude; only the central meridian and
  // the tilt change to those of the source.
  if (!RingPlaneToDisk(l3, src->mL03Deg, radius, xs, ys, srcEllipse->mDejRad, _Saturn, false, kRingMinRadius,
                       kRingMaxRadius, false))
    return;
  if (isRingInGlobeShadow(srcTerms, xs, ys)) return;
  if (isRingInFrontOfGlobe(srcTerms, xs, ys)) {
    ringFront = true;
    return;
  }
  // Tested after the checks for a ring before the globe, so ringFront is still reported when
  // turning the rings is switched off.
  if (!rings) return;
  int64_t v = 0;
  Sample(xs, ys, v);
  Put(out, x, v, w);
  ringWritten = true;
}

bool TDeRotatateImagesThread::TWork::RuleC(uint64_t* out, int32_t x, int32_t y, double xd, double yd,
                                           uint16_t w) const {
  const TDeRotationView::TPixel* p = view->At(x, y);
  if (p == nullptr) return false;
  const double E = body == _Sun    ? GetLimbDarkeningFactor(xd * xd + yd * yd / refTerms.m2, k)
                   : body == _Moon ? -1.0
                                   : LambertFactorOfCosine(p->mu, k);
  // The weight depends on how far the point lies from the source's central meridian in System I,
  // whatever reference system is chosen. Mercury and Venus keep the full weight.
  if (!noTaper) w = TaperedWeight(w, Mod180(p->L1 - src->mL01Deg), dCM >= 0);

  // The same surface point at the source's time, in the reference system,
  // carried by the zonal drift of its latitude where the body has a profile.
  double cm = srcCM[system - 1];
  // With a meridian of 100, a drift of 2 degrees a day and dt = 0.5, cm becomes 99. A point at
  // longitude 80 then lies 19 degrees from the meridian.
  if (p->drifting) cm = Mod360(cm - p->drift * dt);
  double d = (cm - p->LS) * kDeg;
  // Undoes the sign change that FillRow made for bodies with reversed longitudes.
  if (reversed) d = -d;
  const double sd = std::sin(d), cd = std::cos(d);
  // Builds the point on the flattened globe from the stored latitude terms and tilts it by the
  // source's angle. On the equator without tilt, k2t is 0 and n is 1, so d = 30 degrees gives xs =
  // 0.5 and zs = 0.87.
  const double xs = sd / p->n;
  const double ys = (p->k2t * srcCosDej - srcSinDej * cd) / p->n;
  const double zs = (p->k2t * srcSinDej + srcCosDej * cd) / p->n;
  if (zs < 0) return false;

  double F = Factor(srcTerms, xs, ys);
  if (F > 0 && F < kMinLitFactor) F = -1;
  // Lit at one time and dark at the other, so no ratio of the factors can be formed. Mercury and
  // Venus get black without weight; other bodies go on to the plain copy.
  if ((E > 0) != (F > 0)) {
    if (!noTaper) return false;
    Put(out, x, 0, 0);
    return true;
  }
  int64_t v = 0;
  Sample(xs, ys, v);
  // Dark at both times, or the Moon, whose factors are both -1: the sample is taken as it is.
  if (E <= 0) {
    Put(out, x, v, w);
    return true;
  }
  const double value[3] = {double(ImageT::RedValue(v)), double(ImageT::GreenValue(v)), double(ImageT::BlueValue(v))};
  const double rs = std::sqrt(xs * xs + ys * ys / refTerms.m2), rd = std::sqrt(xd * xd + yd * yd / refTerms.m2);
  int64_t rgb[3];
  for (int c = 0; c < 3; ++c) {
    // Only the light above the background is rescaled. A value of 20000 over a background of 2000,
    // with F = 0.6 and E = 0.9, gives 18000 / 0.6 * 0.9 + 2000 = 29000.
    double V = std::clamp((value[c] - background[c]) / F * E + background[c], 0.0, 65535.0);
    // A large turn blends by the radius in the source towards the mean brightness; a small one
    // blends by the radius in the destination towards the uncorrected sample.
    if (largeRotation && rs > kLimbBlendRadius) V = limbBlend(rs, V, mean[c] * E + background[c], kLimbBlendRadius);
    if (!largeRotation && rd > kLimbBlendRadius) V = limbBlend(rd, V, value[c], kLimbBlendRadius);
    rgb[c] = Clamp16(V);
  }
  Put(out, x, ImageT::RGBPoint(rgb[0], rgb[1], rgb[2]), w);
  return true;
}

// Copies without any shading correction. Unlike Sample, it gives a position outside the picture no
// weight, so the missing moon does not darken the stack.
void TDeRotatateImagesThread::TWork::copyPixel(uint64_t* out, int32_t x, int32_t y, double xs, double ys,
                                               uint16_t w) const {
  double px, py;
  srcFrame->ToImage(xs, ys, px, py);
  if (!source.isInside(int32_t(std::nearbyint(px)), int32_t(std::nearbyint(py)))) {
    Put(out, x, 0, 0);
    return;
  }
  int64_t v = 0;
  source.GetInterpolPoint(px, py, v, _Bikubisch);
  Put(out, x, v, w);
}

void TDeRotatateImagesThread::TWork::copyShadowPixel(uint64_t* out, int32_t x, int32_t y, double xd, double yd,
                                                     double b, double c, double e, uint16_t w) const {
  const double B = LambertFactor(refTerms, xd, yd, k);
  double xs, ys, zs;
  RotateXYX(b, c, e, refTerms.sinDsj, refTerms.cosDsj, refTerms.sinPw, refTerms.cosPw, refTerms.sinDej, refTerms.cosDej,
            xs, ys, zs);
  double px, py;
  srcFrame->ToImage(xs, ys, px, py);
  // Returning without a write leaves the pixel as it was; RuleA marks it as handled all the same.
  if (!source.isInside(int32_t(std::nearbyint(px)), int32_t(std::nearbyint(py)))) return;
  // A point the Sun does not light in the source gives no brightness to scale.
  const double G = LambertFactor(srcTerms, xs, ys, k);
  // The negated test also turns away NaN and the negative factors of unlit points, before G is
  // used as a divisor.
  if (!(G >= kMinLitFactor)) return;
  int64_t v = 0;
  source.GetInterpolPoint(px, py, v, _Bikubisch);
  const double value[3] = {double(ImageT::RedValue(v)), double(ImageT::GreenValue(v)), double(ImageT::BlueValue(v))};
  int64_t rgb[3];
  for (int ch = 0; ch < 3; ++ch) rgb[ch] = Clamp16(background[ch] + (value[ch] - background[ch]) / G * B);
  Put(out, x, ImageT::RGBPoint(rgb[0], rgb[1], rgb[2]), w);
}

void TDeRotatateImagesThread::SaveSingleImage() const {
  const QString full = mSettings.getFullImageFileName();
  const QString output = mSettings.mImageFileName_WIDE;
  const QFileInfo out(output);
  const QString ims =
      QFileInfo(ResolveStoredPathAgainst(mConfig.GetDataPath(), mE.mImageMeasurementSettingsFileRelativ_WIDE))
          .completeBaseName();
  // An output name of jup.png and settings in a1.ims give jup_a1.png in the folder of the full
  // output path, so each input gets a file named after its settings.
  const QString name = ExtractFilePath(full) + out.completeBaseName() + QLatin1Char('_') + ims +
                       (out.suffix().isEmpty() ? QString() : QLatin1Char('.') + out.suffix());
  FIBITMAP* bitmap = mImageDest->CreateRGBA16Bitmap();
  if (bitmap == nullptr) return;
  TQuietImageServices services(mConfig, nullptr);
  // A failed save leaves the run's result as it is.
  SaveImage48ToImageFile(&services, name, bitmap, nullptr, false, true, mImageDescriptionRecord.mJD);
  // The bitmap belongs to this function and is released whether or not the save worked.
  FreeImage_Unload(bitmap);
}

// A failure here only leaves mFrame null: Execute still succeeds, so the caller must test what
// TakeFrame returns.
void TDeRotatateImagesThread::MakeGradientFrame() {
  const std::unique_ptr<TImageMatrixMono16> channel = mImageDest->GetChannelFrame(_Rank_Value);
  if (!channel) return;
  RoIT all;
  mImageDest->GetFullRoI(all);
  std::unique_ptr<TImageMatrixMono16> gradient = SobelXYMono(channel.get(), all, 0, 128);
  if (!gradient) return;
  mFrame = std::make_unique<TClassMonoImageAndConfigImageMeasurement>(std::move(gradient), &mImageMeasurement,
                                                                      mE.mImageMeasurementSettingsFileRelativ_WIDE);
}
