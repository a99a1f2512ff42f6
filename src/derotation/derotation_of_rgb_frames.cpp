/*
 * Turns a red, a blue and optional green and luminance images of one body to a common reference
 * time and composes them into a square colour image. The description must be calculated first,
 * because the run takes its body, time and site from it. The frames are then loaded and measured
 * one after another into a TRun, the output geometry is built from them, and the rows are composed
 * in parallel. With outline optimisation on, single-channel images are fitted against a reference
 * channel, the corrected outlines give new frame geometry, and the rows are composed a second
 * time.
 */
#include "derotation/derotation_of_rgb_frames.h"

#include "astro/disc_coordinates.h"
#include "astro/ephemeris_engine.h"
#include "astro/image_coordinates.h"
#include "astro/map_projection.h"
#include "astro/planet_constants.h"
#include "astro/reference_drift.h"
#include "base/paths.h"
#include "base/progress.h"
#include "base/text_format.h"
#include "derotation/derotation_of_images.h"
#include "derotation/derotation_pixels.h"
#include "derotation/rgb_run.h"
#include "imaging/bitmap_helpers.h"
#include "imaging/image_loading.h"
#include "imaging/image_mono16.h"
#include "imaging/image_t.h"
#include "imgproc/disc_geometry.h"
#include "imgproc/image_primitives.h"
#include "imgproc/thresholds.h"
#include "maps/quiet_image_services.h"
#include "numerics/angle_constants.h"
#include "numerics/angles.h"
#include "numerics/conic.h"
#include "numerics/ellipse.h"
#include "numerics/parallel_for.h"
#include "records/config_image_measurement.h"
#include "settings/config.h"
#include "settings/config_derotation_of_rgb_frames.h"

#include <QFileInfo>
#include <QPainter>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <new>
#include <vector>

using namespace rgbrun;

namespace {
// Half-width of the measuring box in outline radii; 1.3 leaves a margin of 0.3 radii around the
// disc from which the background can be estimated.
constexpr double kBoxFactor = 1.3;
constexpr double kBackgroundDeviation = 3.0;
// Rotation between the earliest and the latest frame, in degrees, from which a run counts as
// large.
constexpr double kLargeRotationDeg = 10.0;

// Discs of the moons wholly beside the planet and its rings, in disc units.
void MakeMoonDiscs(const TClassEphemeridenParameter& p, double psfInRadii, TMoonDiscs& discs) {
  const int n = std::min(p.AnzahlMonde(), kMoonSlots);
  // Moons are numbered from 1 while the position arrays start at 0, so moon 1 reads element 0 and
  // fills slot 1. A moon touching the planet or its rings gets no disc, and its slot is left as it
  // was. The disc radius is the moon's own plus the PSF radius.
  for (int i = 1; i <= n; ++i)
    if (p.Mond_vollstaendig_ausserhalb_Planet_und_Ring(i, psfInRadii))
      discs[size_t(i)] = std::make_unique<QuadPoly2>(
          QuadPoly2::CreateCircle(p.mXmon[size_t(i - 1)], p.mYmon[size_t(i - 1)], psfInRadii + p.mPm[size_t(i - 1)]));
}
}  // namespace

TClassDeRotationOfRGBFrames::TClassDeRotationOfRGBFrames(TClassConfig& config, TProgress& progress)
    : TClassMapComputation(config, &progress), mProgress(progress) {
  resetImageDescriptionRecord();
}

TClassDeRotationOfRGBFrames::~TClassDeRotationOfRGBFrames() = default;

// Hands out the stored settings of the current body themselves, so even const methods such as
// FillResult change the configuration through it.
TClassConfigDeRotationOfRGBFrames& TClassDeRotationOfRGBFrames::RGBSettings() const {
  return *mConfig.Data(Planet()).mDeRotationOfRGBFramesConfig;
}

void TClassDeRotationOfRGBFrames::resetImageDescriptionRecord() {
  ResetDeRotationDescription(mImageDescriptionRecord, Planet());
}

// A null result means that the channel is absent; callers test for it before using the settings.
std::unique_ptr<TClassConfigImageMeasurement> TClassDeRotationOfRGBFrames::LoadSettings(const QString& stored) const {
  return LoadDeRotationInput(mConfig, Planet(), stored);
}

namespace {
// The index follows the frame order red, green, blue, luminance that the arrays over kFrames
// share; a change here must be made in those arrays too.
const QString& StoredName(const TClassConfigDeRotationOfRGBFrames& s, int c) {
  switch (c) {
    case 0: return s.mRedChannelImageMeasurementSettingsFileRelativ_WIDE;
    case 1: return s.mGreenChannelImageMeasurementSettingsFileRelativ_WIDE;
    case 2: return s.mBlueChannelImageMeasurementSettingsFileRelativ_WIDE;
    default: return s.mLuminChannelImageMeasurementSettingsFileRelativ_WIDE;
  }
}
}  // namespace

// Green and luminance are optional. Without red or blue the result is false and the record stays
// invalid, although folder, radius and channel letters have been filled in by then.
bool TClassDeRotationOfRGBFrames::calculateImageDescriptionRecord() {
  resetImageDescriptionRecord();
  const TClassConfigDeRotationOfRGBFrames& s = RGBSettings();
  std::unique_ptr<TClassConfigImageMeasurement> ims[kFrames];
  for (int c = 0; c < kFrames; ++c) ims[c] = LoadSettings(StoredName(s, c));
  TImageDescriptionRecord& r = mImageDescriptionRecord;
  // The default folder is that of the first loadable channel's image, tried in the order red,
  // green, blue, luminance.
  for (int c = 0; c < kFrames; ++c)
    if (ims[c]) {
      r.mFilePathDefault =
          ExtractFilePath(ResolveStoredPathAgainst(mConfig.GetDataPath(), ims[c]->mImageFileNameRelative_WIDE));
      break;
    }
  auto jd = [&](int c) { return ims[c]->mData.mJD; };
  // The automatic time is the luminance frame's if there is one, otherwise the mean of the loaded
  // colour frames: day fractions 0.10, 0.20 and 0.30 give 0.20.
  double automatic = 0;
  if (ims[kLumin]) {
    automatic = jd(kLumin);
  } else {
    double sum = 0;
    int n = 0;
    for (int c = kRed; c <= kBlue; ++c)
      if (ims[c]) sum += jd(c), ++n;
    if (n > 0) automatic = sum / n;
  }
  double jdRef = automatic;
  // Entry 0 stands for the automatic time, the others name a channel. A setting beyond the table,
  // or a channel whose settings did not load, falls back to the automatic time.
  const int chosen[] = {-1, kRed, kGreen, kBlue, kLumin};
  const int t = s.mTimeReference <= _trLuminImage ? chosen[s.mTimeReference] : -1;
  if (t >= 0 && ims[t]) jdRef = jd(t);
  // The largest outline radius of the loaded frames counts: 98, 101 and 100 give 101.
  double radius = 0;
  if (ims[kRed]) radius = ims[kRed]->mData.mUmrandung_rOrg;
  if (ims[kBlue]) radius = std::max(radius, ims[kBlue]->mData.mUmrandung_rOrg);
  for (int c : {int(kGreen), int(kLumin)})
    if (ims[c]) radius = std::max(radius, ims[c]->mData.mUmrandung_rOrg);
  r.mRadiusInPixel = radius;
  // A missing green channel is written in brackets, so luminance, red and blue alone give
  // "LR(G)B".
  r.mImageType =
      QString(ims[kLumin] ? "L" : "") + (ims[kRed] ? "R" : "") + (ims[kGreen] ? "G" : "(G)") + (ims[kBlue] ? "B" : "");
  if (!ims[kRed] || !ims[kBlue]) return false;
  r.mValid = true;
  r.mPlanet = TPlanet(Planet());
  r.mJD = jdRef;
  // The site is taken from the red frame, which is certain to be loaded at this point.
  r.mGLongDeg = ims[kRed]->mData.mGLongDeg, r.mGLatDeg = ims[kRed]->mData.mGLatDeg;
  r.mFileNameBase = getDateTimeFileName(jdRef);
  return true;
}

QString TClassDeRotationOfRGBFrames::getDateTimeFileName(double jd) const {
  return DateTimeFileName(jd, RGBSettings().mOutputNamingConvention);
}

QString TClassDeRotationOfRGBFrames::getImageFileName() const {
  if (!isValid()) return QString();
  const TClassConfigDeRotationOfRGBFrames& s = RGBSettings();
  return ResultImageFileName(mImageDescriptionRecord.mFileNameBase, Planet(), s.mOutputNamingConvention,
                             s.mObserver_WIDE, s.mImageInfo_WIDE, s.mData.mImageFileType);
}

// Returns false with the reason in retStr when the settings are refused, red or blue cannot be
// loaded, memory runs out or the run is stopped. If the optimisation fits nothing, the first
// composition stands and counts as success.
bool TClassDeRotationOfRGBFrames::computeDerotatedImage(std::unique_ptr<ImageT>& image, QString& retStr) {
  retStr.clear();
  mComposeSeconds = 0;
  TClassConfigDeRotationOfRGBFrames& s = RGBSettings();
  // Cleared before the first check, so that a refused run does not leave an earlier result marked
  // as valid.
  s.mResultImageMeasurementConfig.ResetData();
  s.mData.mResultImageMeasurementIsValid = false;
  retStr = DeRotationSettingsProblem(mConfig, s.mData.mImageSizeInPixel, s.mReferenceSystem);
  if (!retStr.isEmpty()) return false;

  TRun run;
  run.body = mImageDescriptionRecord.mPlanet;
  run.Q = PolarRadiusFactor(run.body);
  // Starting values that any real time replaces. With no frame loaded jdMin stays above jdMax, and
  // the rotation below becomes 0.
  double jdMin = 1e300, jdMax = -1e300;
  int loaded = 0;
  for (int c = 0; c < kFrames; ++c) {
    run.f[c].stored = StoredName(s, c);
    run.f[c].ims = LoadSettings(run.f[c].stored);
    if (!run.f[c].ims) continue;
    ++loaded;
    jdMin = std::min(jdMin, run.f[c].ims->mData.mJD), jdMax = std::max(jdMax, run.f[c].ims->mData.mJD);
  }
  run.system = int(s.mReferenceSystem);
  // Time span in days times the rotation rate: 0.02 days at 870 degrees per day is 17.4 degrees,
  // which is a large rotation.
  const double rho = jdMin < jdMax ? (jdMax - jdMin) * std::fabs(SystemRotationRate(run.body, run.system)) : 0.0;
  run.largeRotation = rho >= kLargeRotationDeg;
  const bool stretch = s.mStretchLuminToMaximumDynamic;
  // The total must match the steps taken: 1 at the start, 2 per loaded frame, 2 in Compose and 1
  // in FillResult, plus 1 for stretching. Optimisation adds 1 for the new geometry and a second
  // round of Compose and FillResult. Four frames with both options give 4 + 1 + 8 + 5 = 18.
  mProgress.SetMaximum(4 + (stretch ? 1 : 0) + 2 * loaded +
                       (s.mData.mOptimizeOutlineFrames ? 4 + (stretch ? 1 : 0) : 0));
  mProgress.SetPosition(1);

  // The return value is not needed here: the frame's present flag records whether its image was
  // loaded.
  for (int c = 0; c < kFrames && !mProgress.Stopped(); ++c)
    if (run.f[c].ims) PrepareFrame(run, c);
  // Tested before the channel check, since a stop can leave red or blue unloaded and would
  // otherwise be reported as a missing channel.
  if (mProgress.Stopped()) {
    retStr = mConfig.GetIDString(_DlgConverting_13);
    return false;
  }
  for (int c : {int(kRed), int(kBlue)})
    if (!run.f[c].present) {
      // The message names the image if its settings were loaded, otherwise the settings file
      // itself.
      const QString name =
          run.f[c].ims ? ResolveStoredPathAgainst(mConfig.GetDataPath(), run.f[c].ims->mImageFileNameRelative_WIDE)
                       : ResolveStoredPathAgainst(mConfig.GetDataPath(), run.f[c].stored);
      retStr = FormatText(mConfig.GetIDString(_DlgDeRotationRGBNoRedOrBlue), {name});
      return false;
    }
  // The measured time covers the output set-up, the rows and the stretching, but not the loading
  // of the frames.
  const auto composing = std::chrono::steady_clock::now();
  if (!SetUpOutput(run, image, retStr)) return false;
  const bool composed = Compose(run, *image);
  mComposeSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - composing).count();
  if (!composed) {
    retStr = mConfig.GetIDString(_DlgConverting_13);
    return false;
  }
  FillResult(run);
  if (!s.mData.mOptimizeOutlineFrames) return true;

  // These are plain pointers to objects that run owns; they are valid only as long as run lives.
  TFramePairs pairs;
  TFramePresence present;
  for (int c = 0; c < kFrames; ++c) pairs[c] = run.f[c].pair.get(), present[c] = run.f[c].present;
  if (!computeOptimumOutlineFrames(pairs, present, &s.mResultImageMeasurementConfig, s.mOptimizeOutlineFramesType))
    return true;
  // The fit has changed the same settings objects that the frames hold, so rebuilding the geometry
  // picks up the corrected outlines. The output geometry and the frames' brightness measurements
  // are kept from the first pass.
  for (int c = 0; c < kFrames; ++c)
    if (run.f[c].present) BuildFrameGeometry(run, c, false);
  mProgress.Step();
  const auto again = std::chrono::steady_clock::now();
  const bool recomposed = Compose(run, *image);
  mComposeSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - again).count();
  if (!recomposed) {
    retStr = mConfig.GetIDString(_DlgConverting_13);
    return false;
  }
  FillResult(run);
  return true;
}

// Loads one channel and measures what composing needs from it. The order matters: the ephemeris
// comes before the geometry, which takes the declination from it, and the geometry before the mean
// brightness, which needs the ellipse. False means that loading failed or the run was stopped.
bool TClassDeRotationOfRGBFrames::PrepareFrame(TRun& run, int c) {
  const TClassConfigDeRotationOfRGBFrames& s = RGBSettings();
  TFrame& f = run.f[c];
  const ChannelT channels[] = {_Red_Channel, _Green_Channel, _Blue_Channel, s.mLuminChannel};
  f.channel = channels[c];
  const double k[] = {s.mData.mLDCorValRed, s.mData.mLDCorValGreen, s.mData.mLDCorValBlue, s.mData.mLDCorValLumin};
  // The eight offsets are read through one pointer, so they must stay adjacent floats in this
  // order; blue, index 2, reads elements 4 and 5.
  const float* offsets = &s.mData8.mXOffsetRed;  // x, y per frame in the order red, green, blue, luminance
  f.k = k[c], f.dx = offsets[2 * c], f.dy = offsets[2 * c + 1];

  const QString dataPath = mConfig.GetDataPath();
  QString fileName = ResolveStoredPathAgainst(dataPath, f.ims->mImageFileNameRelative_WIDE);
  TQuietImageServices services(mConfig, nullptr);
  bool isMono = false, is8Bit = false, cancel = false;
  f.present = LoadImage(f.image, fileName, ExtractFilePath(ResolveStoredPathAgainst(dataPath, f.stored)), f.channel,
                        nullptr, isMono, is8Bit, &services, cancel, false);
  mProgress.Step();
  if (!f.present || mProgress.Stopped()) return false;

  const TImageMeasurementSettings& m = f.ims->mData;
  f.ephem = std::make_unique<TClassEphem>(f.ims->GetPlanet(), m.mJD, m.mGLongDeg, m.mGLatDeg,
                                          f.ims->mData3.mObservingPlace, true);
  // Borrowed from f.ephem, which must outlive it; BuildFrameGeometry reads it again before the
  // second pass.
  f.p = f.ephem->mParameter.get();
  f.terms = TDeRotationTerms(*f.p, run.body);
  f.incidence = TLambertIncidence(f.terms);
  // Central meridians of the three longitude systems; system n is found at index n - 1.
  f.cm[0] = f.p->mL01Deg, f.cm[1] = f.p->mL02Deg, f.cm[2] = f.p->mL03Deg;
  BuildFrameGeometry(run, c, true);

  const double A = m.mUmrandung_rOrg;
  // A centre at 200 with radius 100 gives 70 to 330. The box can reach beyond the image and is
  // therefore clipped before use.
  RoIT box{int32_t(std::nearbyint(m.mUmrandung_xOrg - kBoxFactor * A)),
           int32_t(std::nearbyint(m.mUmrandung_xOrg + kBoxFactor * A)),
           int32_t(std::nearbyint(m.mUmrandung_yOrg - kBoxFactor * A)),
           int32_t(std::nearbyint(m.mUmrandung_yOrg + kBoxFactor * A))};
  f.image.ClipRoI(box);
  double bg = 0;
  const int32_t threshold = GetThresholdFromHistogram(&f.image, box, kBackgroundDeviation, f.channel, true, bg);
  // The estimate is taken over only with a threshold that is neither negative nor 12750; otherwise
  // the frame's background counts as 0.
  f.b = threshold >= 0 && threshold != 12750 ? bg : 0.0;
  const double background[3] = {f.b, f.b, f.b};
  double mean[3] = {0, 0, 0};
  meanCorrectedBrightness(f.image, box, *f.ellipse, f.k, background, *f.ephem, mean);
  // A single-colour frame uses the mean of its own channel, any other the average of the three:
  // 300, 330 and 360 give 330.
  f.M = f.channel == _Red_Channel     ? mean[0]
        : f.channel == _Green_Channel ? mean[1]
        : f.channel == _Blue_Channel  ? mean[2]
                                      : (mean[0] + mean[1] + mean[2]) / 3;
  // Moon positions are in disc radii, so the PSF radius is divided by A: 4 pixels at A = 200
  // become 0.02. The test of A prevents a division by zero.
  if (s.mData9.mCorrectMoonsAndShadows && A > 0) MakeMoonDiscs(*f.p, s.mData9.mPixelRadiusPSF / A, f.moons);
  mProgress.Step();
  return true;
}

// Starts from a fresh ellipse out of the settings on each call, so offsets do not add up over the
// passes. Requires f.p to be set.
void TClassDeRotationOfRGBFrames::BuildFrameGeometry(TRun& run, int c, bool withOffsets) const {
  TFrame& f = run.f[c];
  f.ellipse = std::make_unique<EllipseT>();
  f.ims->RefreshEllipse(*f.ellipse);
  EllipseT& e = *f.ellipse;
  // The two offsets act with opposite signs: dx = 2 and dy = 3 move a centre from (100, 100) to
  // (98, 103).
  if (withOffsets) e.mX0 -= f.dx, e.mY0 += f.dy;
  e.mB = e.mA * run.Q;
  // Written as a negated comparison so that a NaN is replaced by 1 as well as zero and negative
  // values.
  if (!(e.mAspekt > 0)) e.mAspekt = 1.0;
  e.mDejRad = f.p->mDejDeg * kDeg;
  // Built only after the ellipse has its final values, because it is derived from them.
  f.frame = std::make_unique<TDiscFrame>(e);
  f.sinDe = std::sin(e.mDejRad), f.cosDe = std::cos(e.mDejRad);
}

// Needs the prepared frames, and red and blue among them, since their settings are read without a
// test. It fixes all that stays the same for every row and then allocates the images. On failure
// image is emptied and retStr reports the lack of memory.
bool TClassDeRotationOfRGBFrames::SetUpOutput(TRun& run, std::unique_ptr<ImageT>& image, QString& retStr) {
  const TClassConfigDeRotationOfRGBFrames& s = RGBSettings();
  const TImageDescriptionRecord& d = mImageDescriptionRecord;
  const int32_t N = s.mData.mImageSizeInPixel;
  // The reference view is for an observer on Earth, whereas each frame's ephemeris uses its own
  // observing place.
  run.ref = std::make_unique<TClassEphem>(d.mPlanet, d.mJD, d.mGLongDeg, d.mGLatDeg, _PlanetEarth, true);
  run.rp = run.ref->mParameter.get();
  run.refTerms = TDeRotationTerms(*run.rp, run.body);
  run.refIncidence = TLambertIncidence(run.refTerms);
  run.refCM[0] = run.rp->mL01Deg, run.refCM[1] = run.rp->mL02Deg, run.refCM[2] = run.rp->mL03Deg;
  run.refSinDe = std::sin(run.rp->mDejDeg * kDeg), run.refCosDe = std::cos(run.rp->mDejDeg * kDeg);
  run.drift = TDriftTable(run.body, run.system);
  for (TFrame& f : run.f) {
    if (!f.present) continue;
    // Days from the reference time, negative for earlier frames. A rate in degrees per day times
    // dtRad is an angle in radians: half a day gives about 0.00873.
    f.dt = f.p->mJd - run.rp->mJd;
    f.dtRad = f.dt * kDeg;
    // The difference needs no wrapping because only its sine and cosine are used: 10 - 350 = -340
    // degrees acts like 20.
    const double turn = (f.cm[run.system - 1] - run.refCM[run.system - 1]) * kDeg;
    f.sinTurn = std::sin(turn), f.cosTurn = std::cos(turn);
    const TLambertIncidence& i = f.incidence;
    // The Sun's direction turned about its first axis by the angle behind cosD and sinD, worked
    // out once per frame.
    f.sunX = i.L[0], f.sunT = i.L[1] * i.cosD + i.L[2] * i.sinD, f.sunC = -i.L[1] * i.sinD + i.L[2] * i.cosD;
  }
  run.reversed = IsLongitudeReversed(run.body);
  run.saturn = run.body == _Saturn;
  run.ringsOn = s.mDeRotatePlanetaryRings;
  run.moonsOn = s.mData9.mCorrectMoonsAndShadows;
  run.psf = s.mData9.mPixelRadiusPSF;
  // The output disc takes the largest outline radius of the frames in use, so no channel sets a
  // smaller scale than its own.
  run.A = std::max(run.f[kRed].ims->mData.mUmrandung_rOrg, run.f[kBlue].ims->mData.mUmrandung_rOrg);
  for (int c : {int(kGreen), int(kLumin)})
    if (run.f[c].present) run.A = std::max(run.A, run.f[c].ims->mData.mUmrandung_rOrg);
  run.ellipse = std::make_unique<EllipseT>();
  EllipseT& e = *run.ellipse;
  // Pixel centres lie at whole numbers, so the middle of 400 pixels is 199.5, between pixels 199
  // and 200.
  e.mX0 = e.mY0 = N * 0.5 - 0.5;
  e.mA = run.A, e.mB = run.A * run.Q;
  e.mPhiRad = 0, e.mAspekt = 1;
  e.mOrie = s.mData.mNorthAtTop ? _NR : _SR;
  e.mDejRad = run.rp->mDejDeg * kDeg;
  run.out = std::make_unique<TDiscFrame>(e);
  const double cosDe = std::cos(e.mDejRad);
  // Square of the disc's apparent axis ratio: with Q = 0.9 it is 0.81 when seen from above the
  // equator and 1 when seen from above a pole.
  run.m2 = 1 - (1 - run.Q * run.Q) * cosDe * cosDe;
  if (run.moonsOn && run.A > 0) MakeMoonDiscs(*run.rp, run.psf / run.A, run.refMoons);
  run.moonCount = std::min(run.rp->AnzahlMonde(), kMoonSlots);
  run.background = ImageT::RGBPoint(Word16(run.f[kRed].b), run.f[kGreen].present ? Word16(run.f[kGreen].b) : 0,
                                    Word16(run.f[kBlue].b));
  run.gamma[0] = s.mData2.mGammaValRed, run.gamma[1] = s.mData2.mGammaValGreen, run.gamma[2] = s.mData2.mGammaValBlue;
  run.wLumin = s.mData2.mWeightingValLumin;
  // CreateImage reports failure by its return value, the other allocations by an exception; both
  // end in the same refusal below.
  try {
    image = std::make_unique<ImageT>();
    bool ok = image->CreateImage(N, N);
    // The single channels serve the outline refinement only.
    for (int c = 0; c < kFrames && ok && s.mData.mOptimizeOutlineFrames; ++c) {
      auto frame = std::make_unique<TImageMatrixMono16>(N, N);
      ok = frame->mWidth == N && frame->mHeight == N;
      // The pair takes over the matrix but only points to the settings, which stay owned by the
      // frame. That shared object is how the fit's corrections reach the second pass.
      run.f[c].pair = std::make_unique<TClassMonoImageAndConfigImageMeasurement>(std::move(frame), run.f[c].ims.get(),
                                                                                 run.f[c].stored);
    }
    run.rowLow.assign(size_t(N), 1e300), run.rowHigh.assign(size_t(N), -1e300);
    if (ok) return true;
  } catch (const std::bad_alloc&) {
  }
  image.reset();
  retStr = FormatText(mConfig.GetIDString(_DlgDeRotationNoMemory), {QString::number(N), QString::number(N)});
  return false;
}

// Fills the image row by row in parallel and, if set, stretches the lightness once all rows are
// done, as this needs the extremes of the whole image. False means stopped, and the image is then
// incomplete.
bool TClassDeRotationOfRGBFrames::Compose(TRun& run, ImageT& image) {
  const int32_t N = image.Width();
  std::atomic<bool> stopped = false;
  std::atomic<int32_t> rowsDone = 0;
  ParallelForPieces(0, N - 1, 4, [&](int32_t y) {
    // The shared flag makes the remaining rows return at once after one of them has seen the stop.
    if (stopped || mProgress.Stopped()) {
      stopped = true;
      return;
    }
    double lo = 1e300, hi = -1e300;
    // Kept per worker thread: a row's plan is some hundred kilobytes.
    static thread_local TRun::TRowPlan plan;
    run.Row(image, y, plan, lo, hi);
    // Each row writes its own slot, so the extremes need no lock and do not depend on the order of
    // the threads.
    run.rowLow[size_t(y)] = lo, run.rowHigh[size_t(y)] = hi;
    const int32_t done = ++rowsDone;
    // Every count comes up once, so each step is made by exactly one row: for N = 1000 after 333
    // and 666 finished rows.
    if (done == (N - 1) / 3 || done == 2 * (N - 1) / 3) mProgress.Step();
  });
  if (stopped) return false;
  const double lo = *std::min_element(run.rowLow.begin(), run.rowLow.end());
  const double hi = *std::max_element(run.rowHigh.begin(), run.rowHigh.end());
  if (RGBSettings().mStretchLuminToMaximumDynamic) {
    // Skips an image of uniform lightness, which would divide by zero, and one where no row
    // supplied a value, since hi is then below lo.
    if (hi - lo > 0) {
      // Maps lo to 0 and hi to 65535. With lo = 1000 and hi = 14107 the scale is 5, and a
      // lightness of 2000 becomes 5000.
      const double scale = 65535.0 / (hi - lo);
      ParallelFor(0, N - 1, [&](int32_t y) {
        for (int32_t x = 0; x < N; ++x) {
          int64_t p;
          image.GetPoint(x, y, p);
          const THsl hsl(double(ImageT::RedValue(p)), double(ImageT::GreenValue(p)), double(ImageT::BlueValue(p)));
          double r, g, b;
          // Pixels darker than the lowest lightness (the moons' background) would fall below 0.
          hsl.Relight(Clamp16(scale * (hsl.Lightness() - lo)), r, g, b);
          image.SetPoint(x, y, ImageT::RGBPoint(Word16(r), Word16(g), Word16(b)));
        }
      });
    }
    // Taken even if nothing was stretched, because the progress total counts it whenever the
    // option is on.
    mProgress.Step();
  }
  return true;
}

void TClassDeRotationOfRGBFrames::FillResult(const TRun& run) const {
  TClassConfigDeRotationOfRGBFrames& s = RGBSettings();
  FillDeRotationResultMeasurement(s.mResultImageMeasurementConfig, mImageDescriptionRecord, s.mData.mImageSizeInPixel,
                                  run.A, s.mData.mNorthAtTop, Planet(),
                                  {s.getFullImageFileName(), s.mObserver_WIDE, s.mImageInfo_WIDE,
                                   mConfig.mGlobalData.mImageMeasurementMeasurerCode});
  // Set last, after the measurement it vouches for has been filled in.
  s.mData.mResultImageMeasurementIsValid = true;
  mProgress.Step();
}

// Compares edge images of the channels with those of a reference channel and writes the shift,
// scale and rotation found into each channel's settings. The result is true as soon as one channel
// was corrected. An exception gives false.
bool TClassDeRotationOfRGBFrames::computeOptimumOutlineFrames(
    const TFramePairs& frames, const TFramePresence& present,
    const TClassConfigImageMeasurement* imageMeasurementConfig, TFitOutlineFrameType optType) {
  if (imageMeasurementConfig == nullptr || frames[kRed] == nullptr || frames[kRed]->GetImage() == nullptr) return false;
  bool any = false;
  try {
    const TClassConfigImageMeasurement& C = *imageMeasurementConfig;
    const TImageMeasurementSettings& rm = C.mData;
    const TClassEphem ephem(C.GetPlanet(), rm.mJD, rm.mGLongDeg, rm.mGLatDeg, C.mData3.mObservingPlace, true);
    const std::unique_ptr<EllipseT> E = C.GetEllipse();
    const double aspect = rm.mUmrandung_Aspekt > 0 ? rm.mUmrandung_Aspekt : 1.0;
    // Handedness of the result image: -1 if it is mirrored, else 1.
    const int32_t sigma = rm.mBildIstSeitenverkehrt ? -1 : 1;
    const TImageMatrixMono16& red = *frames[kRed]->GetImage();
    // The red frame's box serves all channels, which therefore must have the same size, as
    // SetUpOutput gives them.
    const RoIT box{0, red.mWidth - 1, 0, red.mHeight - 1};
    // Must precede the edge filter, otherwise the outlines of moons and shadows would enter the
    // edge images and pull on the fit.
    for (int c = 0; c < kFrames; ++c)
      if (present[c] && frames[c]) MaskMoonsAndShadowsOnImage(*frames[c], C);
    std::unique_ptr<TImageMatrixMono16> g[kFrames];
    for (int c = 0; c < kFrames; ++c)
      if (frames[c] && frames[c]->GetImage()) g[c] = SobelXYMono(frames[c]->GetImage(), box, 0, 128);
    // Block size in proportion to the disc: a radius of 240 pixels gives 20.
    const int32_t block = int32_t(std::nearbyint(rm.mUmrandung_rOrg / 12));
    auto fit = [&](int c, int against) {
      if (!present[c] || !present[against] || !g[c] || !g[against]) return;
      double x, y, r, rho;
      if (!computeOptimum(*g[against], *g[c], block, optType, *E, ephem, sigma, aspect, x, y, r, rho)) return;
      TClassConfigImageMeasurement& M = *frames[c]->GetImageMeasurement();
      // The fitted centre is in pixels of the result image. It goes through disc coordinates back
      // to the pixels of the channel's original image, and before any field of M changes, so the
      // conversion sees the old outline.
      double xk, yk, px, py;
      ImageToDisk(x, y, xk, yk, *E);
      M.KarthToOrg(xk, yk, px, py);
      M.mData.mUmrandung_xOrg = px, M.mData.mUmrandung_yOrg = py;
      // Only the ratio is carried over, since the original may have another scale: a fit of 202
      // against 200 turns a radius of 150 into 151.5.
      M.mData.mUmrandung_rOrg *= r / rm.mUmrandung_rOrg;
      // The rotation is applied as a wrapped difference, so a fit that differs by a full turn adds
      // nothing.
      M.mData.mUmrandung_RotWinkelInRad += ModPlusMinusPi(rho - rm.mUmrandung_RotWinkelInRad);
      saveOptimizedImageMeasurement(*frames[c]);
      any = true;
    };
    // Luminance is the reference if present, otherwise green; the reference keeps its own outline.
    // With neither of them fit returns at once for each channel, and nothing is corrected.
    if (present[kLumin]) {
      for (int c : {int(kRed), int(kGreen), int(kBlue)}) fit(c, kLumin);
    } else {
      for (int c : {int(kRed), int(kBlue)}) fit(c, kGreen);
    }
  } catch (const std::exception&) {
    return false;
  }
  return any;
}

void TClassDeRotationOfRGBFrames::saveOptimizedImageMeasurement(
    const TClassMonoImageAndConfigImageMeasurement& frame) const {
  if (RGBSettings().mData.mSaveOptimizedImageMeasurements) SaveOptimizedDeRotationInput(mConfig, frame);
}

// Reads time, body and site from the description, so that must have been calculated first. Only
// the settings files are loaded, not the images.
bool TClassDeRotationOfRGBFrames::getPreviewImage(QImage& bitmap, int size) const {
  const TClassConfigDeRotationOfRGBFrames& s = RGBSettings();
  std::unique_ptr<TClassConfigImageMeasurement> ims[kFrames];
  for (int c = 0; c < kFrames; ++c) ims[c] = LoadSettings(StoredName(s, c));
  if (!ims[kRed] || !ims[kBlue] || size <= 0) return false;
  const TImageDescriptionRecord& d = mImageDescriptionRecord;
  const TClassEphem ephem(d.mPlanet, d.mJD, d.mGLongDeg, d.mGLatDeg, _PlanetEarth, true);
  const TClassEphemeridenParameter& p = *ephem.mParameter;
  bitmap = QImage(size, size, QImage::Format_RGB888);
  bitmap.fill(Qt::black);
  // A result size of 1 or less gives no scale: the picture stays black with
  // the equator and meridians through its centre only.
  const double f = s.mData.mImageSizeInPixel > 1 ? double(size) / s.mData.mImageSizeInPixel : 0.0;
  double e = 0;
  for (int c = 0; c < kFrames; ++c)
    if (ims[c]) e = std::max(e, ims[c]->mData.mUmrandung_rOrg);
  // Scales the largest outline to the preview: a 600-pixel result shown at 300 pixels has f = 0.5,
  // and a radius of 200 becomes 100.
  const double R = f * e, cx = size / 2.0 - 0.5, cy = size / 2.0 - 0.5;
  const double q = PolarRadiusFactor(d.mPlanet), cosD = std::cos(p.mDejDeg * kDeg);
  const double m = std::sqrt(1 - (1 - q * q) * cosD * cosD);
  const double sign = s.mData.mNorthAtTop ? 1 : -1;
  QPainter painter(&bitmap);
  PaintDeRotationPreviewBody(painter, d.mPlanet, p, cx, cy, R, m, sign, f > 0);
  // The luminance meridian is black, so it shows only where the body has been painted over the
  // black ground.
  const QColor colours[kFrames] = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255), QColor(0, 0, 0)};
  // Kept within 1 to 3 because system - 1 indexes the arrays of three central meridians.
  const int system = std::clamp(int(s.mReferenceSystem), 1, 3);
  const double refCM[3] = {p.mL01Deg, p.mL02Deg, p.mL03Deg};
  for (int c = 0; c < kFrames; ++c) {
    if (!ims[c]) continue;
    const TImageMeasurementSettings& mc = ims[c]->mData;
    const TClassEphem fe(ims[c]->GetPlanet(), mc.mJD, mc.mGLongDeg, mc.mGLatDeg, ims[c]->mData3.mObservingPlace, true);
    const double cm[3] = {fe.mParameter->mL01Deg, fe.mParameter->mL02Deg, fe.mParameter->mL03Deg};
    // Reference minus frame, the reverse of the turn in SetUpOutput, and wrapped: 10 - 350 = -340
    // degrees becomes 20.
    const double rho = Mod180(refCM[system - 1] - cm[system - 1]) * kDeg;
    painter.setPen(colours[c]);
    for (const QLineF& line : TClassDeRotationOfImages::MeridianSegments(rho, cx, cy, R, m, sign))
      painter.drawLine(line);
  }
  return true;
}
