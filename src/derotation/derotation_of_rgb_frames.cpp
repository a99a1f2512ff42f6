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
#include "imaging/bitmap_helpers.h"
#include "imaging/image_loading.h"
#include "imaging/image_mono16.h"
#include "imaging/image_t.h"
#include "imgproc/disc_geometry.h"
#include "imgproc/image_primitives.h"
#include "imgproc/thresholds.h"
#include "maps/quiet_image_services.h"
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

namespace {
constexpr double kDeg = M_PI / 180.0;
constexpr double kBoxFactor = 1.3;
constexpr double kBackgroundDeviation = 3.0;
constexpr double kLimbBlendRadius = 0.95;
constexpr double kLargeRotationDeg = 10.0;
constexpr double kFarSide = -2.0;
constexpr double kRingMinRadius = 1.524, kRingMaxRadius = 2.265;
// A source factor this small lies on the terminator: dividing by it would
// blow noise up to full scale, so the frame counts as unlit there and is
// filled from the others.
constexpr double kMinLitFactor = 0.01;
constexpr int kMoonSlots = 16;

using TMoonDiscs = std::array<std::unique_ptr<QuadPoly2>, kMoonSlots + 1>;  // moon i in slot i

double Clamp16(double v) { return std::clamp(v, 0.0, 65535.0); }

// std::nearbyint of 0..65535 without the library call: adding 2^52 leaves no
// fraction bits, so the sum is rounded as nearbyint rounds (to even), and
// taking 2^52 away again is exact.
int64_t Word16(double v) {
  constexpr double kTwoTo52 = 4503599627370496.0;
  return int64_t((Clamp16(v) + kTwoTo52) - kTwoTo52);
}

// Sine and cosine of a small angle (radians) by their series: the drift's
// turn between frames is mostly far below a tenth of a radian, where the
// series is exact to the last bit or two; larger ones go to the library.
inline void SinCosSmall(double a, double& s, double& c) {
  if (!(std::fabs(a) < 0.1)) {
    sincos(a, &s, &c);
    return;
  }
  const double a2 = a * a;
  s = a * (1 - a2 * (1.0 / 6) *
                   (1 - a2 * (1.0 / 20) * (1 - a2 * (1.0 / 42) * (1 - a2 * (1.0 / 72) * (1 - a2 * (1.0 / 110))))));
  c = 1 - a2 * 0.5 *
              (1 - a2 * (1.0 / 12) * (1 - a2 * (1.0 / 30) * (1 - a2 * (1.0 / 56) * (1 - a2 * (1.0 / 90)))));
}

// A colour (channels 0..65535) as RGBToHSL16 sees it, given another
// lightness as HSLToRGB16 would: the hue keeps the channels' order and the
// middle one's place between the others, so the largest becomes m2, the
// smallest m1 and the middle one lies between them in the same proportion,
// without the hue's divisions and cases.
struct THsl {
  double r, g, b, mn, mx;
  THsl(double R, double G, double B) : r(R / 65535.0), g(G / 65535.0), b(B / 65535.0) {
    mn = std::min({r, g, b}), mx = std::max({r, g, b});
  }
  double Lightness() const { return (mx + mn) / 2.0 * 65535.0; }
  void Relight(double lightness, double& R, double& G, double& B) const {
    const double l = lightness / 65535.0, delta = mx - mn;
    const double denominator = (mx + mn) / 2.0 < 0.5 ? mx + mn : 2.0 - mx - mn;
    const double sat = delta == 0 || denominator == 0 ? 0.0 : delta / denominator;
    if (sat == 0) {
      R = G = B = l * 65535.0;
      return;
    }
    const double m2 = l < 0.5 ? l * (1.0 + sat) : l + sat - sat * l;
    const double m1 = 2.0 * l - m2, step = (m2 - m1) / delta;
    R = 65535.0 * (m1 + (r - mn) * step);
    G = 65535.0 * (m1 + (g - mn) * step);
    B = 65535.0 * (m1 + (b - mn) * step);
  }
};

// TLambertIncidence::CosineAtDepth with one normalisation instead of two:
// the surface normal's direction does not depend on the point's length.
inline double SunCosine(const TLambertIncidence& i, double x, double y, double z) {
  if (!(z >= 0 && z <= 1)) return -1;
  const double g = (y * i.cosD + z * i.sinD) * (1.0 / i.k2);
  const double b = -y * i.sinD + z * i.cosD;
  const double mu = (i.L[0] * x + i.L[1] * (g * i.cosD - b * i.sinD) + i.L[2] * (g * i.sinD + b * i.cosD)) /
                    std::sqrt(x * x + g * g + b * b);
  return mu > 0 ? mu : -1;
}

// Discs of the moons wholly beside the planet and its rings, in disc units.
void MakeMoonDiscs(const TClassEphemeridenParameter& p, double psfInRadii, TMoonDiscs& discs) {
  const int n = std::min(p.AnzahlMonde(), kMoonSlots);
  for (int i = 1; i <= n; ++i)
    if (p.Mond_vollstaendig_ausserhalb_Planet_und_Ring(i, psfInRadii))
      discs[size_t(i)] = std::make_unique<QuadPoly2>(
          QuadPoly2::CreateCircle(p.mXmon[size_t(i - 1)], p.mYmon[size_t(i - 1)], psfInRadii + p.mPm[size_t(i - 1)]));
}
}  // namespace

// One colour frame of a run.
struct TClassDeRotationOfRGBFrames::TFrame {
  std::unique_ptr<TClassConfigImageMeasurement> ims;  // null: its ".ims" did not load
  QString stored;                                     // the ".ims" name as the settings hold it
  bool present = false;                               // settings and image loaded
  ImageT image;
  std::unique_ptr<TClassEphem> ephem;
  const TClassEphemeridenParameter* p = nullptr;
  std::unique_ptr<EllipseT> ellipse;
  std::unique_ptr<TDiscFrame> frame;
  TDeRotationTerms terms;
  TLambertIncidence incidence;  // of terms
  double sinDe = 0, cosDe = 1;  // of the ellipse's declination
  double dt = 0;                // days from the reference time
  ChannelT channel = _Red_Channel;
  double k = 1, dx = 0, dy = 0;
  double b = 0, M = 0;
  double cm[3] = {0, 0, 0};
  // Sine and cosine of the central meridian's turn from the reference's in the
  // run's system; dt times one degree in radians (a drift in degrees a day
  // times it: the drift's turn in radians).
  double sinTurn = 0, cosTurn = 1, dtRad = 0;
  // The Sun's direction against a surface normal (sin d, tan lat, cos d) of
  // this frame's tilt: the incidence from the latitude's tangent and the
  // longitude difference's sine and cosine, without depth or square roots.
  double sunX = 0, sunT = 0, sunC = 0;
  TMoonDiscs moons;
  std::unique_ptr<TClassMonoImageAndConfigImageMeasurement> pair;

  // The channel's place in a pixel word (0, 16, 32); -1 for a mix of all three.
  int Shift() const {
    switch (channel) {
      case _Red_Channel: return 0;
      case _Green_Channel: return 16;
      case _Blue_Channel: return 32;
      default: return -1;
    }
  }
  double Value(int64_t v) const {
    switch (channel) {
      case _Red_Channel: return double(ImageT::RedValue(v));
      case _Green_Channel: return double(ImageT::GreenValue(v));
      case _Blue_Channel: return double(ImageT::BlueValue(v));
      default: return (ImageT::RedValue(v) + ImageT::GreenValue(v) + ImageT::BlueValue(v)) / 3.0;
    }
  }
  double Sample(double x, double y) const {
    double px, py;
    frame->ToImage(x, y, px, py);
    int64_t v = 0;
    image.GetInterpolPoint(px, py, v, _Bikubisch);
    return Value(v);
  }
};

// Everything a composition reads; rows write only their own pixels.
struct TClassDeRotationOfRGBFrames::TRun {
  TFrame f[kFrames];
  bool largeRotation = false;
  int body = 0, system = 1;
  bool reversed = false, moonsOn = false, ringsOn = true, saturn = false;
  double Q = 1, m2 = 1, A = 0, psf = 10;
  std::unique_ptr<TClassEphem> ref;
  const TClassEphemeridenParameter* rp = nullptr;
  TDeRotationTerms refTerms;
  TLambertIncidence refIncidence;
  double refCM[3] = {0, 0, 0};
  double refSinDe = 0, refCosDe = 1;
  TDriftTable drift;
  std::unique_ptr<EllipseT> ellipse;
  std::unique_ptr<TDiscFrame> out;
  TMoonDiscs refMoons;
  int moonCount = 0;
  int64_t background = 0;
  double gamma[3] = {1, 1, 1}, wLumin = 1;
  std::vector<double> rowLow, rowHigh;

  // A disc pixel as far as it gets before its samples: a row's samples are
  // then read frame by frame, one call each, and the pixels finished.
  struct TDiscPixel {
    int32_t x = 0;
    double u = 0, v = 0;
    double T[kFrames] = {}, F[kFrames] = {}, X[kFrames] = {}, Y[kFrames] = {};
    int32_t at[kFrames] = {};  // the pixel's place in the frame's row samples; -1: not sampled
  };
  struct TRowPlan {
    std::vector<TDiscPixel> pixels;
    std::vector<double> px[kFrames], py[kFrames];
    std::vector<int64_t> samples[kFrames];
    std::vector<int32_t> channel[kFrames];
    std::vector<double> values[kFrames];  // Value of each sample
  };

  void Row(ImageT& image, int32_t y, TRowPlan& plan, double& lo, double& hi) const;
  bool Moons(ImageT& image, int32_t x, int32_t y, double u, double v, double& lo, double& hi) const;
  bool Rings(ImageT& image, int32_t x, int32_t y, double u, double v, double& lo, double& hi) const;
  void PlanDisc(int32_t x, double u, double v, TRowPlan& plan) const;
  void FinishDisc(ImageT& image, int32_t y, const TDiscPixel& p, const TRowPlan& plan, double& lo, double& hi) const;
  void Finish(ImageT& image, int32_t x, int32_t y, double V[kFrames], bool greenFromRB, bool withLumin, double& lo,
              double& hi) const;
};

TClassDeRotationOfRGBFrames::TClassDeRotationOfRGBFrames(TClassConfig& config, TProgress& progress)
    : TClassMapComputation(config, &progress), mProgress(progress) {
  resetImageDescriptionRecord();
}

TClassDeRotationOfRGBFrames::~TClassDeRotationOfRGBFrames() = default;

TClassConfigDeRotationOfRGBFrames& TClassDeRotationOfRGBFrames::RGBSettings() const {
  return *mConfig.Data(Planet()).mDeRotationOfRGBFramesConfig;
}

void TClassDeRotationOfRGBFrames::resetImageDescriptionRecord() {
  ResetDeRotationDescription(mImageDescriptionRecord, Planet());
}

std::unique_ptr<TClassConfigImageMeasurement> TClassDeRotationOfRGBFrames::LoadSettings(const QString& stored) const {
  return LoadDeRotationInput(mConfig, Planet(), stored);
}

namespace {
const QString& StoredName(const TClassConfigDeRotationOfRGBFrames& s, int c) {
  switch (c) {
    case 0: return s.mRedChannelImageMeasurementSettingsFileRelativ_WIDE;
    case 1: return s.mGreenChannelImageMeasurementSettingsFileRelativ_WIDE;
    case 2: return s.mBlueChannelImageMeasurementSettingsFileRelativ_WIDE;
    default: return s.mLuminChannelImageMeasurementSettingsFileRelativ_WIDE;
  }
}
}  // namespace

bool TClassDeRotationOfRGBFrames::calculateImageDescriptionRecord() {
  resetImageDescriptionRecord();
  const TClassConfigDeRotationOfRGBFrames& s = RGBSettings();
  std::unique_ptr<TClassConfigImageMeasurement> ims[kFrames];
  for (int c = 0; c < kFrames; ++c) ims[c] = LoadSettings(StoredName(s, c));
  TImageDescriptionRecord& r = mImageDescriptionRecord;
  for (int c = 0; c < kFrames; ++c)
    if (ims[c]) {
      r.mFilePathDefault =
          ExtractFilePath(ResolveStoredPathAgainst(mConfig.GetDataPath(), ims[c]->mImageFileNameRelative_WIDE));
      break;
    }
  auto jd = [&](int c) { return ims[c]->mData.mJD; };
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
  const int chosen[] = {-1, kRed, kGreen, kBlue, kLumin};
  const int t = s.mTimeReference <= _trLuminImage ? chosen[s.mTimeReference] : -1;
  if (t >= 0 && ims[t]) jdRef = jd(t);
  double radius = 0;
  if (ims[kRed]) radius = ims[kRed]->mData.mUmrandung_rOrg;
  if (ims[kBlue]) radius = std::max(radius, ims[kBlue]->mData.mUmrandung_rOrg);
  for (int c : {int(kGreen), int(kLumin)})
    if (ims[c]) radius = std::max(radius, ims[c]->mData.mUmrandung_rOrg);
  r.mRadiusInPixel = radius;
  r.mImageType = QString(ims[kLumin] ? "L" : "") + (ims[kRed] ? "R" : "") + (ims[kGreen] ? "G" : "(G)") +
                 (ims[kBlue] ? "B" : "");
  if (!ims[kRed] || !ims[kBlue]) return false;
  r.mValid = true;
  r.mPlanet = TPlanet(Planet());
  r.mJD = jdRef;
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

bool TClassDeRotationOfRGBFrames::computeDerotatedImage(std::unique_ptr<ImageT>& image, QString& retStr) {
  retStr.clear();
  mComposeSeconds = 0;
  TClassConfigDeRotationOfRGBFrames& s = RGBSettings();
  s.mResultImageMeasurementConfig.ResetData();
  s.mData.mResultImageMeasurementIsValid = false;
  retStr = DeRotationSettingsProblem(mConfig, s.mData.mImageSizeInPixel, s.mReferenceSystem);
  if (!retStr.isEmpty()) return false;

  TRun run;
  run.body = mImageDescriptionRecord.mPlanet;
  run.Q = PolarRadiusFactor(run.body);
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
  const double rho = jdMin < jdMax ? (jdMax - jdMin) * std::fabs(SystemRotationRate(run.body, run.system)) : 0.0;
  run.largeRotation = rho >= kLargeRotationDeg;
  const bool stretch = s.mStretchLuminToMaximumDynamic;
  mProgress.SetMaximum(4 + (stretch ? 1 : 0) + 2 * loaded + (s.mData.mOptimizeOutlineFrames ? 4 + (stretch ? 1 : 0) : 0));
  mProgress.SetPosition(1);

  for (int c = 0; c < kFrames && !mProgress.Stopped(); ++c)
    if (run.f[c].ims) PrepareFrame(run, c);
  if (mProgress.Stopped()) {
    retStr = mConfig.GetIDString(_DlgConverting_13);
    return false;
  }
  for (int c : {int(kRed), int(kBlue)})
    if (!run.f[c].present) {
      const QString name = run.f[c].ims ? ResolveStoredPathAgainst(mConfig.GetDataPath(),
                                                                   run.f[c].ims->mImageFileNameRelative_WIDE)
                                        : ResolveStoredPathAgainst(mConfig.GetDataPath(), run.f[c].stored);
      retStr = FormatText(mConfig.GetIDString(_DlgDeRotationRGBNoRedOrBlue), {name});
      return false;
    }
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

  TFramePairs pairs;
  TFramePresence present;
  for (int c = 0; c < kFrames; ++c) pairs[c] = run.f[c].pair.get(), present[c] = run.f[c].present;
  if (!computeOptimumOutlineFrames(pairs, present, &s.mResultImageMeasurementConfig, s.mOptimizeOutlineFramesType))
    return true;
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

bool TClassDeRotationOfRGBFrames::PrepareFrame(TRun& run, int c) {
  const TClassConfigDeRotationOfRGBFrames& s = RGBSettings();
  TFrame& f = run.f[c];
  const ChannelT channels[] = {_Red_Channel, _Green_Channel, _Blue_Channel, s.mLuminChannel};
  f.channel = channels[c];
  const double k[] = {s.mData.mLDCorValRed, s.mData.mLDCorValGreen, s.mData.mLDCorValBlue, s.mData.mLDCorValLumin};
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
  f.p = f.ephem->mParameter.get();
  f.terms = TDeRotationTerms(*f.p, run.body);
  f.incidence = TLambertIncidence(f.terms);
  f.cm[0] = f.p->mL01Deg, f.cm[1] = f.p->mL02Deg, f.cm[2] = f.p->mL03Deg;
  BuildFrameGeometry(run, c, true);

  const double A = m.mUmrandung_rOrg;
  RoIT box{int32_t(std::nearbyint(m.mUmrandung_xOrg - kBoxFactor * A)),
           int32_t(std::nearbyint(m.mUmrandung_xOrg + kBoxFactor * A)),
           int32_t(std::nearbyint(m.mUmrandung_yOrg - kBoxFactor * A)),
           int32_t(std::nearbyint(m.mUmrandung_yOrg + kBoxFactor * A))};
  f.image.ClipRoI(box);
  double bg = 0;
  const int32_t threshold = GetThresholdFromHistogram(&f.image, box, kBackgroundDeviation, f.channel, true, bg);
  f.b = threshold >= 0 && threshold != 12750 ? bg : 0.0;
  const double background[3] = {f.b, f.b, f.b};
  double mean[3] = {0, 0, 0};
  meanCorrectedBrightness(f.image, box, *f.ellipse, f.k, background, *f.ephem, mean);
  f.M = f.channel == _Red_Channel     ? mean[0]
        : f.channel == _Green_Channel ? mean[1]
        : f.channel == _Blue_Channel  ? mean[2]
                                      : (mean[0] + mean[1] + mean[2]) / 3;
  if (s.mData9.mCorrectMoonsAndShadows && A > 0) MakeMoonDiscs(*f.p, s.mData9.mPixelRadiusPSF / A, f.moons);
  mProgress.Step();
  return true;
}

void TClassDeRotationOfRGBFrames::BuildFrameGeometry(TRun& run, int c, bool withOffsets) const {
  TFrame& f = run.f[c];
  f.ellipse = std::make_unique<EllipseT>();
  f.ims->RefreshEllipse(*f.ellipse);
  EllipseT& e = *f.ellipse;
  if (withOffsets) e.mX0 -= f.dx, e.mY0 += f.dy;
  e.mB = e.mA * run.Q;
  if (!(e.mAspekt > 0)) e.mAspekt = 1.0;
  e.mDejRad = f.p->mDejDeg * kDeg;
  f.frame = std::make_unique<TDiscFrame>(e);
  f.sinDe = std::sin(e.mDejRad), f.cosDe = std::cos(e.mDejRad);
}

bool TClassDeRotationOfRGBFrames::SetUpOutput(TRun& run, std::unique_ptr<ImageT>& image, QString& retStr) {
  const TClassConfigDeRotationOfRGBFrames& s = RGBSettings();
  const TImageDescriptionRecord& d = mImageDescriptionRecord;
  const int32_t N = s.mData.mImageSizeInPixel;
  run.ref = std::make_unique<TClassEphem>(d.mPlanet, d.mJD, d.mGLongDeg, d.mGLatDeg, _PlanetEarth, true);
  run.rp = run.ref->mParameter.get();
  run.refTerms = TDeRotationTerms(*run.rp, run.body);
  run.refIncidence = TLambertIncidence(run.refTerms);
  run.refCM[0] = run.rp->mL01Deg, run.refCM[1] = run.rp->mL02Deg, run.refCM[2] = run.rp->mL03Deg;
  run.refSinDe = std::sin(run.rp->mDejDeg * kDeg), run.refCosDe = std::cos(run.rp->mDejDeg * kDeg);
  run.drift = TDriftTable(run.body, run.system);
  for (TFrame& f : run.f) {
    if (!f.present) continue;
    f.dt = f.p->mJd - run.rp->mJd;
    f.dtRad = f.dt * kDeg;
    const double turn = (f.cm[run.system - 1] - run.refCM[run.system - 1]) * kDeg;
    f.sinTurn = std::sin(turn), f.cosTurn = std::cos(turn);
    const TLambertIncidence& i = f.incidence;
    f.sunX = i.L[0], f.sunT = i.L[1] * i.cosD + i.L[2] * i.sinD, f.sunC = -i.L[1] * i.sinD + i.L[2] * i.cosD;
  }
  run.reversed = IsLongitudeReversed(run.body);
  run.saturn = run.body == _Saturn;
  run.ringsOn = s.mDeRotatePlanetaryRings;
  run.moonsOn = s.mData9.mCorrectMoonsAndShadows;
  run.psf = s.mData9.mPixelRadiusPSF;
  run.A = std::max(run.f[kRed].ims->mData.mUmrandung_rOrg, run.f[kBlue].ims->mData.mUmrandung_rOrg);
  for (int c : {int(kGreen), int(kLumin)})
    if (run.f[c].present) run.A = std::max(run.A, run.f[c].ims->mData.mUmrandung_rOrg);
  run.ellipse = std::make_unique<EllipseT>();
  EllipseT& e = *run.ellipse;
  e.mX0 = e.mY0 = N * 0.5 - 0.5;
  e.mA = run.A, e.mB = run.A * run.Q;
  e.mPhiRad = 0, e.mAspekt = 1;
  e.mOrie = s.mData.mNorthAtTop ? _NR : _SR;
  e.mDejRad = run.rp->mDejDeg * kDeg;
  run.out = std::make_unique<TDiscFrame>(e);
  const double cosDe = std::cos(e.mDejRad);
  run.m2 = 1 - (1 - run.Q * run.Q) * cosDe * cosDe;
  if (run.moonsOn && run.A > 0) MakeMoonDiscs(*run.rp, run.psf / run.A, run.refMoons);
  run.moonCount = std::min(run.rp->AnzahlMonde(), kMoonSlots);
  run.background = ImageT::RGBPoint(Word16(run.f[kRed].b), run.f[kGreen].present ? Word16(run.f[kGreen].b) : 0,
                                    Word16(run.f[kBlue].b));
  run.gamma[0] = s.mData2.mGammaValRed, run.gamma[1] = s.mData2.mGammaValGreen, run.gamma[2] = s.mData2.mGammaValBlue;
  run.wLumin = s.mData2.mWeightingValLumin;
  try {
    image = std::make_unique<ImageT>();
    bool ok = image->CreateImage(N, N);
    // The single channels serve the outline refinement only.
    for (int c = 0; c < kFrames && ok && s.mData.mOptimizeOutlineFrames; ++c) {
      auto frame = std::make_unique<TImageMatrixMono16>(N, N);
      ok = frame->mWidth == N && frame->mHeight == N;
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

bool TClassDeRotationOfRGBFrames::Compose(TRun& run, ImageT& image) {
  const int32_t N = image.Width();
  std::atomic<bool> stopped = false;
  std::atomic<int32_t> rowsDone = 0;
  ParallelForPieces(0, N - 1, 4, [&](int32_t y) {
    if (stopped || mProgress.Stopped()) {
      stopped = true;
      return;
    }
    double lo = 1e300, hi = -1e300;
    // Kept per worker thread: a row's plan is some hundred kilobytes.
    static thread_local TRun::TRowPlan plan;
    run.Row(image, y, plan, lo, hi);
    run.rowLow[size_t(y)] = lo, run.rowHigh[size_t(y)] = hi;
    const int32_t done = ++rowsDone;
    if (done == (N - 1) / 3 || done == 2 * (N - 1) / 3) mProgress.Step();
  });
  if (stopped) return false;
  const double lo = *std::min_element(run.rowLow.begin(), run.rowLow.end());
  const double hi = *std::max_element(run.rowHigh.begin(), run.rowHigh.end());
  if (RGBSettings().mStretchLuminToMaximumDynamic) {
    if (hi - lo > 0) {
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
    mProgress.Step();
  }
  return true;
}

void TClassDeRotationOfRGBFrames::TRun::Row(ImageT& image, int32_t y, TRowPlan& plan, double& lo, double& hi) const {
  const int32_t N = image.Width();
  plan.pixels.clear();
  plan.pixels.reserve(size_t(N));
  for (int c = 0; c < kFrames; ++c) {
    plan.px[c].clear(), plan.py[c].clear();
    plan.px[c].reserve(size_t(N)), plan.py[c].reserve(size_t(N));
  }
  for (int32_t x = 0; x < N; ++x) {
    double u, v;
    out->ToDisk(x, y, u, v);
    if (moonsOn && Moons(image, x, y, u, v, lo, hi)) continue;
    if (saturn && Rings(image, x, y, u, v, lo, hi)) continue;
    PlanDisc(x, u, v, plan);
  }
  for (int c = 0; c < kFrames; ++c) {
    const auto n = int32_t(plan.px[c].size());
    plan.values[c].resize(size_t(n));
    if (n == 0) continue;
    // A frame read for one channel interpolates that channel only.
    const int shift = f[c].Shift();
    if (shift >= 0) {
      plan.channel[c].resize(size_t(n));
      f[c].image.GetBicubicChannelPoints(plan.px[c].data(), plan.py[c].data(), n, shift, plan.channel[c].data());
      for (int32_t i = 0; i < n; ++i) plan.values[c][size_t(i)] = double(plan.channel[c][size_t(i)]);
    } else {
      plan.samples[c].resize(size_t(n));
      f[c].image.GetBicubicPoints(plan.px[c].data(), plan.py[c].data(), n, plan.samples[c].data());
      for (int32_t i = 0; i < n; ++i) plan.values[c][size_t(i)] = f[c].Value(plan.samples[c][size_t(i)]);
    }
  }
  // Each pixel writes only itself, and the extremes do not depend on the order.
  for (const TDiscPixel& p : plan.pixels) FinishDisc(image, y, p, plan, lo, hi);
}

bool TClassDeRotationOfRGBFrames::TRun::Moons(ImageT& image, int32_t x, int32_t y, double u, double v, double& lo,
                                              double& hi) const {
  const TDoublePoint pt{u, v};
  bool handled = false;
  for (int i = 1; i <= moonCount; ++i)
    for (int c = 0; c < kFrames; ++c)
      if (f[c].present && f[c].moons[size_t(i)] && f[c].moons[size_t(i)]->IsPointInsideEllipse(pt)) {
        image.SetPoint(x, y, background);
        handled = true;
      }
  for (int i = 1; i <= moonCount; ++i) {
    const auto& disc = refMoons[size_t(i)];
    if (!disc || !disc->IsPointInsideEllipse(pt)) continue;
    double V[kFrames] = {0, 0, 0, 0};
    bool usable[kFrames] = {false, false, false, false};
    for (int c = 0; c < kFrames; ++c) {
      const auto& own = f[c].moons[size_t(i)];
      if (!f[c].present || !own) continue;
      V[c] = f[c].Sample(u - disc->m_x0 + own->m_x0, v - disc->m_y0 + own->m_y0);
      usable[c] = true;
    }
    double filled[kFrames];
    for (int c = 0; c < kFrames; ++c) {
      filled[c] = V[c];
      if (usable[c]) continue;
      double sum = 0;
      int n = 0;
      for (int d = 0; d < kFrames; ++d)
        if (d != c && usable[d]) sum += V[d], ++n;
      filled[c] = n > 0 ? sum / n : 0.0;
    }
    Finish(image, x, y, filled, false, usable[kLumin], lo, hi);
    handled = true;
  }
  return handled;
}

bool TClassDeRotationOfRGBFrames::TRun::Rings(ImageT& image, int32_t x, int32_t y, double u, double v, double& lo,
                                              double& hi) const {
  if (!isRingVisible(refTerms, u, v) || isRingInGlobeShadow(refTerms, u, v)) return false;
  double l1, l2, l3, radius;
  if (!DiskToRingPlane(u, v, rp->mDejDeg * kDeg, l1, l2, l3, radius, refCM[0], refCM[1], refCM[2], _Saturn, false))
    return false;
  double V[kFrames] = {0, 0, 0, 0};
  bool sampled[kFrames] = {false, false, false, false};
  for (int c = 0; c < kFrames && ringsOn; ++c) {
    if (!f[c].present) continue;
    double xs, ys;
    if (!RingPlaneToDisk(l3, f[c].cm[2], radius, xs, ys, f[c].ellipse->mDejRad, _Saturn, false, kRingMinRadius,
                         kRingMaxRadius, false))
      continue;
    if (isRingInGlobeShadow(f[c].terms, xs, ys) || isRingInFrontOfGlobe(f[c].terms, xs, ys)) continue;
    V[c] = f[c].Sample(xs, ys);
    sampled[c] = true;
  }
  const bool turned = sampled[kRed] && sampled[kBlue] && (sampled[kGreen] || !f[kGreen].present) &&
                      (sampled[kLumin] || !f[kLumin].present);
  if (!turned)
    for (int c = 0; c < kFrames; ++c) {
      sampled[c] = f[c].present;
      V[c] = f[c].present ? f[c].Sample(u, v) : 0.0;
    }
  Finish(image, x, y, V, !f[kGreen].present, f[kLumin].present && sampled[kLumin], lo, hi);
  return true;
}

void TClassDeRotationOfRGBFrames::TRun::PlanDisc(int32_t x, double u, double v, TRowPlan& plan) const {
  TDiscPixel& p = plan.pixels.emplace_back();
  p.x = x, p.u = u, p.v = v;
  double* T = p.T;
  double* F = p.F;
  double* X = p.X;
  double* Y = p.Y;
  // The reference's terms and the run's tilt are the same numbers: one depth serves both.
  const double z0 = refIncidence.Depth(u, v);
  if (body == _Sun) {
    for (int c = 0; c < kFrames; ++c) T[c] = GetLimbDarkeningFactor(u * u + v * v / m2, f[c].k);
  } else if (body == _Moon || (saturn && isRingVisible(refTerms, u, v))) {
    std::fill(T, T + kFrames, -1.0);
  } else {
    // The frames differ in k only: the incidence is the same for all.
    const double mu = SunCosine(refIncidence, u, v, z0);
    for (int c = 0; c < kFrames; ++c) T[c] = LambertFactorOfCosine(mu, f[c].k);
  }

  // The point's latitude, its tangent t and its longitude difference from the
  // reference's central meridian as sine and cosine.
  double lat = 0, t = 0, sinOff = 0, cosOff = 1;
  const bool onBody = (body == _Venus || T[kRed] > 0) && z0 <= 999.0 &&
                      DiskPointToLatAndLonOffset(sinOff, cosOff, lat, t, u, v, z0, refSinDe, refCosDe, Q);
  if (onBody) {
    if (reversed) sinOff = -sinOff;
    double drift = 0;
    const bool drifts = this->drift.At(lat, drift);
    // The latitude's terms of the way back to the disc, shared by the frames.
    const double k2t = Q * Q * t;
    const double n = std::sqrt(k2t * t + 1.0), perN = 1.0 / n;
    // One over the length of the normal (sin d, t, cos d) of every frame: sin² + cos² = 1.
    const double normal = 1.0 / std::sqrt(1.0 + t * t);
    for (int c = 0; c < kFrames; ++c) {
      if (!f[c].present) continue;
      // d = (cm - reference cm) - drift dt + offset by angle addition: the
      // first a constant, the second small; no sine or cosine of the pixel's own.
      double sinTurn = f[c].sinTurn, cosTurn = f[c].cosTurn;
      if (drifts) {
        double se, ce;
        SinCosSmall(drift * f[c].dtRad, se, ce);
        const double s0 = sinTurn;
        sinTurn = s0 * ce - cosTurn * se, cosTurn = cosTurn * ce + s0 * se;
      }
      double sd = sinTurn * cosOff + cosTurn * sinOff;
      const double cd = cosTurn * cosOff - sinTurn * sinOff;
      if (reversed) sd = -sd;
      X[c] = sd * perN;
      Y[c] = (k2t * f[c].cosDe - f[c].sinDe * cd) * perN;
      const double z = (k2t * f[c].sinDe + f[c].cosDe * cd) * perN;
      if (body == _Sun)
        F[c] = GetLimbDarkeningFactor(X[c] * X[c] + Y[c] * Y[c] / m2, f[c].k);
      else if (body == _Moon)
        F[c] = -1;
      else if (!f[c].incidence.usable)
        F[c] = -1;
      else if (t * f[c].incidence.sinD + cd * f[c].incidence.cosD >= 0)
        F[c] = LambertFactorOfCosine((f[c].sunX * sd + f[c].sunT * t + f[c].sunC * cd) * normal, f[c].k);
      else  // turned away behind the limb: the frame shows the point in front of it
        F[c] = LambertFactorOfCosine(f[c].incidence.Cosine(X[c], Y[c]), f[c].k);
      if (F[c] >= 0 && F[c] < kMinLitFactor) F[c] = -1;
      if (z < 0) F[c] = kFarSide;
    }
  } else {
    for (int c = 0; c < kFrames; ++c) X[c] = u, Y[c] = v, T[c] = F[c] = -1;
  }
  for (int c = 0; c < kFrames; ++c) {
    p.at[c] = -1;
    if (!f[c].present || F[c] == kFarSide) continue;
    double px, py;
    f[c].frame->ToImage(X[c], Y[c], px, py);
    p.at[c] = int32_t(plan.px[c].size());
    plan.px[c].push_back(px), plan.py[c].push_back(py);
  }
}

void TClassDeRotationOfRGBFrames::TRun::FinishDisc(ImageT& image, int32_t y, const TDiscPixel& p, const TRowPlan& plan,
                                                   double& lo, double& hi) const {
  const double u = p.u, v = p.v;
  const double* T = p.T;
  const double* F = p.F;
  const double* X = p.X;
  const double* Y = p.Y;
  double s[kFrames] = {0, 0, 0, 0}, V[kFrames] = {0, 0, 0, 0};
  for (int c = 0; c < kFrames; ++c)
    if (p.at[c] >= 0) s[c] = plan.values[c][size_t(p.at[c])];
  if (T[kRed] >= 0) {
    const double rd = std::sqrt(u * u + v * v / m2);
    for (int c = 0; c < kFrames; ++c) {
      if (!f[c].present) continue;
      const double expected = T[c] * f[c].M + f[c].b;
      if (F[c] < 0) continue;
      V[c] = Clamp16(T[c] * (s[c] - f[c].b) / F[c] + f[c].b);
      const double rs = std::sqrt(X[c] * X[c] + Y[c] * Y[c] / m2);
      if (largeRotation && rs > kLimbBlendRadius) V[c] = limbBlend(rs, V[c], expected, kLimbBlendRadius);
      if (!largeRotation && rd > kLimbBlendRadius) V[c] = limbBlend(rd, V[c], s[c], kLimbBlendRadius);
    }
    double filled[kFrames];
    for (int c = 0; c < kFrames; ++c) {
      filled[c] = V[c];
      if (!f[c].present || F[c] >= 0) continue;
      double sum = 0;
      int n = 0;
      for (int d = 0; d < kFrames; ++d)
        if (d != c && f[d].present && F[d] >= 0) sum += V[d], ++n;
      filled[c] = n > 0 ? sum / n : 0.0;
    }
    std::copy(filled, filled + kFrames, V);
  } else {
    std::copy(s, s + kFrames, V);
  }
  Finish(image, p.x, y, V, !f[kGreen].present, f[kLumin].present, lo, hi);
}

void TClassDeRotationOfRGBFrames::TRun::Finish(ImageT& image, int32_t x, int32_t y, double V[kFrames],
                                               bool greenFromRB, bool withLumin, double& lo, double& hi) const {
  // A gamma of 1 changes nothing but costs a logarithm and an exponential.
  auto gammaOf = [&](int c) { return gamma[c] == 1.0 ? (V[c] > 0 ? V[c] : 0.0) : GammaCorrect16(V[c], gamma[c]); };
  double R = gammaOf(kRed), G = gammaOf(kGreen), B = gammaOf(kBlue);
  if (greenFromRB) G = (R + B) / 2;
  const double out[kFrames] = {R, G, B, V[kLumin]};
  for (int c = 0; c < kFrames; ++c)
    if (f[c].pair) f[c].pair->GetImage()->SetPoint(x, y, uint16_t(int64_t(std::nearbyint(out[c])) & 0xFFFF));
  const THsl hsl(R, G, B);
  double l = hsl.Lightness();
  if (withLumin) {
    l = Clamp16(V[kLumin] * wLumin + (1 - wLumin) * l);
    hsl.Relight(l, R, G, B);
  }
  lo = std::min(lo, l), hi = std::max(hi, l);
  image.SetPoint(x, y, ImageT::RGBPoint(Word16(R), Word16(G), Word16(B)));
}

void TClassDeRotationOfRGBFrames::FillResult(const TRun& run) const {
  TClassConfigDeRotationOfRGBFrames& s = RGBSettings();
  FillDeRotationResultMeasurement(s.mResultImageMeasurementConfig, mImageDescriptionRecord, s.mData.mImageSizeInPixel,
                                  run.A, s.mData.mNorthAtTop, Planet(),
                                  {s.getFullImageFileName(), s.mObserver_WIDE, s.mImageInfo_WIDE,
                                   mConfig.mGlobalData.mImageMeasurementMeasurerCode});
  s.mData.mResultImageMeasurementIsValid = true;
  mProgress.Step();
}

bool TClassDeRotationOfRGBFrames::computeOptimumOutlineFrames(const TFramePairs& frames, const TFramePresence& present,
                                                              const TClassConfigImageMeasurement* imageMeasurementConfig,
                                                              TFitOutlineFrameType optType) {
  if (imageMeasurementConfig == nullptr || frames[kRed] == nullptr || frames[kRed]->GetImage() == nullptr) return false;
  bool any = false;
  try {
    const TClassConfigImageMeasurement& C = *imageMeasurementConfig;
    const TImageMeasurementSettings& rm = C.mData;
    const TClassEphem ephem(C.GetPlanet(), rm.mJD, rm.mGLongDeg, rm.mGLatDeg, C.mData3.mObservingPlace, true);
    const std::unique_ptr<EllipseT> E = C.GetEllipse();
    const double aspect = rm.mUmrandung_Aspekt > 0 ? rm.mUmrandung_Aspekt : 1.0;
    const int32_t sigma = rm.mBildIstSeitenverkehrt ? -1 : 1;
    const TImageMatrixMono16& red = *frames[kRed]->GetImage();
    const RoIT box{0, red.mWidth - 1, 0, red.mHeight - 1};
    for (int c = 0; c < kFrames; ++c)
      if (present[c] && frames[c]) MaskMoonsAndShadowsOnImage(*frames[c], C);
    std::unique_ptr<TImageMatrixMono16> g[kFrames];
    for (int c = 0; c < kFrames; ++c)
      if (frames[c] && frames[c]->GetImage()) g[c] = SobelXYMono(frames[c]->GetImage(), box, 0, 128);
    const int32_t block = int32_t(std::nearbyint(rm.mUmrandung_rOrg / 12));
    auto fit = [&](int c, int against) {
      if (!present[c] || !present[against] || !g[c] || !g[against]) return;
      double x, y, r, rho;
      if (!computeOptimum(*g[against], *g[c], block, optType, *E, ephem, sigma, aspect, x, y, r, rho)) return;
      TClassConfigImageMeasurement& M = *frames[c]->GetImageMeasurement();
      double xk, yk, px, py;
      ImageToDisk(x, y, xk, yk, *E);
      M.KarthToOrg(xk, yk, px, py);
      M.mData.mUmrandung_xOrg = px, M.mData.mUmrandung_yOrg = py;
      M.mData.mUmrandung_rOrg *= r / rm.mUmrandung_rOrg;
      M.mData.mUmrandung_RotWinkelInRad += ModPlusMinusPi(rho - rm.mUmrandung_RotWinkelInRad);
      saveOptimizedImageMeasurement(*frames[c]);
      any = true;
    };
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
  const double R = f * e, cx = size / 2.0 - 0.5, cy = size / 2.0 - 0.5;
  const double q = PolarRadiusFactor(d.mPlanet), cosD = std::cos(p.mDejDeg * kDeg);
  const double m = std::sqrt(1 - (1 - q * q) * cosD * cosD);
  const double sign = s.mData.mNorthAtTop ? 1 : -1;
  QPainter painter(&bitmap);
  PaintDeRotationPreviewBody(painter, d.mPlanet, p, cx, cy, R, m, sign, f > 0);
  const QColor colours[kFrames] = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255), QColor(0, 0, 0)};
  const int system = std::clamp(int(s.mReferenceSystem), 1, 3);
  const double refCM[3] = {p.mL01Deg, p.mL02Deg, p.mL03Deg};
  for (int c = 0; c < kFrames; ++c) {
    if (!ims[c]) continue;
    const TImageMeasurementSettings& mc = ims[c]->mData;
    const TClassEphem fe(ims[c]->GetPlanet(), mc.mJD, mc.mGLongDeg, mc.mGLatDeg, ims[c]->mData3.mObservingPlace, true);
    const double cm[3] = {fe.mParameter->mL01Deg, fe.mParameter->mL02Deg, fe.mParameter->mL03Deg};
    const double rho = Mod180(refCM[system - 1] - cm[system - 1]) * kDeg;
    painter.setPen(colours[c]);
    for (const QLineF& line : TClassDeRotationOfImages::MeridianSegments(rho, cx, cy, R, m, sign)) painter.drawLine(line);
  }
  return true;
}
