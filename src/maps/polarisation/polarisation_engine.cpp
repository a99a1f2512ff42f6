#include "maps/polarisation/polarisation_engine.h"

#include "astro/disc_coordinates.h"
#include "astro/ephemeris_engine.h"
#include "astro/map_projection.h"
#include "astro/planet_constants.h"
#include "astro/reference_drift.h"
#include "base/paths.h"
#include "base/progress.h"
#include "base/text_format.h"
#include "derotation/derotation_of_images.h"
#include "derotation/derotation_pixels.h"
#include "imaging/image_loading.h"
#include "imaging/image_t.h"
#include "imgproc/disc_geometry.h"
#include "imgproc/thresholds.h"
#include "maps/polarisation/polarisation_fit.h"
#include "maps/quiet_image_services.h"
#include "numerics/angles.h"
#include "numerics/ellipse.h"
#include "numerics/parallel_for.h"
#include "records/config_image_measurement.h"
#include "settings/config.h"
#include "settings/config_polarisation_computation.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <new>

namespace {
constexpr double kDeg = M_PI / 180.0;
// The ends of the valid date window (1583-01-01 and 2100-01-01), swapped.
constexpr double kFirstValidJD = 2299238.5, kLastValidJD = 2488069.5;
constexpr double kBoxFactor = 1.3;  // background and mean-brightness box: centre +- 1.3 radii
constexpr double kBackgroundDeviation = 3.0;
constexpr double kLimbFadeRadius = 0.95;
constexpr double kNearRotationDeg = 10.0;
constexpr double kRingMinRadius = 1.524, kRingMaxRadius = 2.265;

const char* const kKindNames[] = {"", "Polarization", "PolarizationStdDev", "PolarizationAngle"};

int64_t GreyPixel(double v) {
  const int64_t g = int64_t(std::clamp(std::nearbyint(v), 0.0, 65535.0));
  return ImageT::RGBPoint(g, g, g);
}
}  // namespace

// The common view of one run and what every reprojection shares.
struct TClassPolarisationComputation::TView {
  std::unique_ptr<TClassEphem> ephem;
  const TClassEphemeridenParameter* ref = nullptr;
  EllipseT ellipse;
  std::unique_ptr<TDiscFrame> frame;
  TDeRotationTerms terms;
  int body = 0;
  bool reversed = false, saturn = false;
  double refCM[3] = {0, 0, 0};
  int32_t size = 0;
};

// One input's reprojection: the source and its geometry, fixed for its rows.
namespace {
struct TSource {
  const TClassEphemeridenParameter* src = nullptr;
  std::unique_ptr<TDiscFrame> frame;
  TDeRotationTerms terms;
  ImageT image;
  double tilt = 0, dt = 0, k = 1, bg = 0, A = 0;
  bool near = false;

  double Grey(double x, double y) const {
    double px, py;
    frame->ToImage(x, y, px, py);
    int64_t v = 0;
    image.GetInterpolPoint(px, py, v, _Bikubisch);
    return double(ImageT::RedValue(v) + ImageT::GreenValue(v) + ImageT::BlueValue(v)) / 3.0;
  }
};

double ShadingFactor(int body, const TDeRotationTerms& t, double refM2, double x, double y, double k) {
  if (body == _Sun) return GetLimbDarkeningFactor(x * x + y * y / refM2, k);
  if (body == _Moon) return -1;
  return LambertFactor(t, x, y, k);
}
}  // namespace

TClassPolarisationComputation::TClassPolarisationComputation(TClassConfig& config, TProgress& progress)
    : TClassMapComputation(config, &progress), mProgress(progress) {
  resetImageDescriptionRecord();
}

TClassPolarisationComputation::~TClassPolarisationComputation() = default;

TClassConfigPolarisationComputation& TClassPolarisationComputation::PolarisationSettings() const {
  return *mConfig.Data(Planet()).mPolarisationComputationConfig;
}

void TClassPolarisationComputation::resetImageDescriptionRecord() {
  ResetDeRotationDescription(mImageDescriptionRecord, Planet());
}

std::unique_ptr<TClassConfigImageMeasurement> TClassPolarisationComputation::LoadInput(const QString& storedIms) const {
  return LoadDeRotationInput(mConfig, Planet(), storedIms);
}

bool TClassPolarisationComputation::getReferenceJDInfo(double& jdRef, double& jdMin, double& jdMax) const {
  jdMin = kLastValidJD, jdMax = kFirstValidJD;
  double sum = 0;
  int n = 0;
  for (const auto& e : PolarisationSettings().mImageMeasurementList) {
    const auto ims = e ? LoadInput(e->mImageMeasurementSettingsFileRelativ_WIDE) : nullptr;
    if (!ims) continue;
    const double jd = ims->mData.mJD;
    jdMin = std::min(jdMin, jd), jdMax = std::max(jdMax, jd);
    sum += jd, ++n;
  }
  if (n == 0) return false;
  jdRef = sum / n;
  return true;
}

bool TClassPolarisationComputation::getReferenceJD(double& jdRef) const {
  double jdMin, jdMax;
  return getReferenceJDInfo(jdRef, jdMin, jdMax);
}

bool TClassPolarisationComputation::calculateImageDescriptionRecord() {
  resetImageDescriptionRecord();
  double jdRef = 0;
  if (!getReferenceJD(jdRef)) return false;
  TImageDescriptionRecord& r = mImageDescriptionRecord;
  double radius = 0;
  for (const auto& e : PolarisationSettings().mImageMeasurementList) {
    const auto ims = e ? LoadInput(e->mImageMeasurementSettingsFileRelativ_WIDE) : nullptr;
    if (!ims) continue;
    r.mFilePathDefault = ExtractFilePath(ResolveStoredPathAgainst(mConfig.GetDataPath(), ims->mImageFileNameRelative_WIDE));
    radius = std::max(radius, ims->mData.mUmrandung_rOrg);
    r.mGLongDeg = ims->mData.mGLongDeg, r.mGLatDeg = ims->mData.mGLatDeg;
  }
  r.mValid = true;
  r.mPlanet = TPlanet(Planet());
  r.mJD = jdRef;
  r.mFileNameBase = DateTimeFileName(jdRef, PolarisationSettings().mData.mOutputNamingConvention);
  r.mRadiusInPixel = radius;
  r.mImageType.clear();
  return true;
}

QString TClassPolarisationComputation::getImageInfo(TPolarisationFileNameType type) const {
  if (!isValid()) return QString();
  const TClassConfigPolarisationComputation& s = PolarisationSettings();
  const QString kind = QString::fromLatin1(kKindNames[std::clamp(int(type), 0, 3)]);
  if (kind.isEmpty()) return s.mImageInfo_WIDE;
  return s.mImageInfo_WIDE + (s.mData.mOutputNamingConvention == _ncPVOL ? QStringLiteral("-") : QStringLiteral("_")) +
         kind;
}

QString TClassPolarisationComputation::getImageFileName(TPolarisationFileNameType type) const {
  if (!isValid()) return QString();
  const TClassConfigPolarisationComputation& s = PolarisationSettings();
  const int t = s.mData.mImageFileType;
  if (t != _itPNG && t != _itTIFF && t != _itFITS) return QString();
  return ResultImageFileName(mImageDescriptionRecord.mFileNameBase, Planet(), s.mData.mOutputNamingConvention,
                             s.mObserver_WIDE, getImageInfo(type), t);
}

double TClassPolarisationComputation::PolariserAngleInView(const TClassConfigImageMeasurement& ims,
                                                           const TClassPolarisationComputationListElement& e) {
  const double rot = ims.mData.mBildIstSeitenverkehrt ? -ims.mData.mUmrandung_RotWinkelInRad
                                                      : ims.mData.mUmrandung_RotWinkelInRad;
  return rot + e.mData2.mAngleSensorYAxisToPolarisationAxisInDeg * kDeg;
}

bool TClassPolarisationComputation::getPolarisationImage(std::unique_ptr<ImageT>& polarisationImage,
                                                         std::unique_ptr<ImageT>& polarisationStandardDeviationImage,
                                                         std::unique_ptr<ImageT>& polarisationAngleImage,
                                                         QString& retStr) {
  retStr.clear();
  mWarnings.clear();
  TClassConfigPolarisationComputation& s = PolarisationSettings();
  s.mResultImageMeasurementConfig.ResetData();
  s.mData.mResultImageMeasurementIsValid = false;
  if (!calculateImageDescriptionRecord()) {
    retStr = mConfig.GetIDString(_DlgDeRotationNoInput);
    return false;
  }

  // The loadable inputs, and a refusal before any work when they cannot be fitted.
  struct TInput {
    const TClassPolarisationComputationListElement* e;
    std::unique_ptr<TClassConfigImageMeasurement> ims;
  };
  std::vector<TInput> inputs;
  std::vector<double> angles;
  double radius = 0;
  for (const auto& e : s.mImageMeasurementList) {
    if (!e) continue;
    auto ims = LoadInput(e->mImageMeasurementSettingsFileRelativ_WIDE);
    if (!ims) {
      mWarnings.append(FormatText(mConfig.GetIDString(_DlgDeRotationImsLeftOut),
                                  {ResolveStoredPathAgainst(mConfig.GetDataPath(),
                                                            e->mImageMeasurementSettingsFileRelativ_WIDE)}));
      continue;
    }
    radius = std::max(radius, ims->mData.mUmrandung_rOrg);
    angles.push_back(PolariserAngleInView(*ims, *e));
    inputs.push_back({e.get(), std::move(ims)});
  }
  if (!PolarisationAnglesUsable(angles)) {
    retStr = mConfig.GetIDString(_DlgPolarisationTooFewAngles);
    return false;
  }
  const int32_t N = s.mData.mImageSizeInPixel;
  mProgress.SetMaximum(int64_t(inputs.size()) + 1);
  mProgress.SetPosition(0);

  TView view;
  const TImageDescriptionRecord& d = mImageDescriptionRecord;
  view.body = d.mPlanet;
  view.ephem = std::make_unique<TClassEphem>(d.mPlanet, d.mJD, d.mGLongDeg, d.mGLatDeg, _PlanetEarth, true);
  view.ref = view.ephem->mParameter.get();
  view.terms = TDeRotationTerms(*view.ref, view.body);
  view.reversed = IsLongitudeReversed(view.body);
  view.saturn = s.GetPlanet() == _Saturn;
  view.refCM[0] = view.ref->mL01Deg, view.refCM[1] = view.ref->mL02Deg, view.refCM[2] = view.ref->mL03Deg;
  view.size = N;
  EllipseT& u = view.ellipse;
  u.mX0 = u.mY0 = N / 2.0 - 0.5;
  u.mA = radius;
  u.mB = radius * view.terms.q;
  u.mPhiRad = 0;
  u.mAspekt = 1;
  u.mOrie = s.mData.mNorthAtTop ? _NR : _SR;
  u.mDejRad = view.ref->mDejDeg * kDeg;
  view.frame = std::make_unique<TDiscFrame>(u);

  TPolarisationContainer container(s.mData2.mMaximumPolarisationValueInDestImage);
  QStringList notLoaded;
  std::vector<double> usedAngles;
  for (size_t i = 0; i < inputs.size(); ++i) {
    auto dest = std::make_unique<ImageT>();
    int outcome = 0;
    try {
      outcome = ReprojectImage(view, *inputs[i].e, *inputs[i].ims, *dest);
    } catch (const std::bad_alloc&) {
      outcome = 0;
    }
    mProgress.Step();
    if (outcome < 0 || mProgress.Stopped()) {
      retStr = mConfig.GetIDString(_DlgConverting_13);
      return false;
    }
    if (outcome == 0) {
      const QString name = ResolveStoredPathAgainst(mConfig.GetDataPath(), inputs[i].ims->mImageFileNameRelative_WIDE);
      notLoaded.append(name);
      mWarnings.append(FormatText(mConfig.GetIDString(_DlgDeRotationImageLeftOut), {name}));
      continue;
    }
    usedAngles.push_back(angles[i]);
    container.addPolarisationImage(std::make_unique<TPolarisationImage>(std::move(dest), angles[i]));
  }
  if (container.Count() == 0) {
    retStr = FormatText(mConfig.GetIDString(_DlgPolarisationNoImageLoaded), {notLoaded.join(QStringLiteral(", "))});
    return false;
  }
  if (!PolarisationAnglesUsable(usedAngles)) {
    retStr = mConfig.GetIDString(_DlgPolarisationTooFewAngles);
    return false;
  }
  if (!container.computePolarisationImages(&mProgress)) {
    retStr = mConfig.GetIDString(mProgress.Stopped() ? _DlgConverting_13 : _DlgPolarisationNoImageLoaded);
    return false;
  }
  mProgress.Step();
  auto take = [](ImageT& from, std::unique_ptr<ImageT>& to) {
    if (!to) to = std::make_unique<ImageT>();
    to->CopyFrom(from);
  };
  take(container.mPolarisationImage, polarisationImage);
  take(container.mPolarisationStandardDeviationImage, polarisationStandardDeviationImage);
  take(container.mPolarisationAngleImage, polarisationAngleImage);
  FillResultMeasurement(radius);
  return true;
}

int TClassPolarisationComputation::ReprojectImage(const TView& view, const TClassPolarisationComputationListElement& e,
                                                  const TClassConfigImageMeasurement& ims, ImageT& dest) {
  if (mProgress.Stopped()) return -1;
  TSource w;
  const TImageMeasurementSettings& m = ims.mData;
  w.k = e.mData.mLDCorVal;
  w.near = std::fabs(m.mJD - view.ref->mJd) * std::fabs(SystemRotationRate(view.body, 1)) < kNearRotationDeg;

  // The picture, looked for beside its ".ims" too; no questions.
  const QString dataPath = mConfig.GetDataPath();
  QString fileName = ResolveStoredPathAgainst(dataPath, ims.mImageFileNameRelative_WIDE);
  const QString imsFile = ResolveStoredPathAgainst(dataPath, e.mImageMeasurementSettingsFileRelativ_WIDE);
  TQuietImageServices services(mConfig, nullptr);
  bool isMono = false, is8Bit = false, cancel = false;
  if (!LoadImage(w.image, fileName, ExtractFilePath(imsFile), _RGB_Channels, nullptr, isMono, is8Bit, &services, cancel,
                 false))
    return 0;
  if (!dest.CreateImage(view.size, view.size)) throw std::bad_alloc();
  if (mProgress.Stopped()) return -1;

  const TClassEphem srcEphem(ims.GetPlanet(), m.mJD, m.mGLongDeg, m.mGLatDeg, ims.mData3.mObservingPlace, true);
  w.src = srcEphem.mParameter.get();
  w.terms = TDeRotationTerms(*w.src, view.body);
  EllipseT ellipse;
  ims.RefreshEllipse(ellipse);
  ellipse.mB = ellipse.mA * view.terms.q;
  if (!(ellipse.mAspekt > 0)) ellipse.mAspekt = 1.0;
  ellipse.mDejRad = w.src->mDejDeg * kDeg;
  w.tilt = ellipse.mDejRad;
  w.frame = std::make_unique<TDiscFrame>(ellipse);
  w.dt = w.src->mJd - view.ref->mJd;

  // Sky level and mean corrected brightness over the box about the disc.
  const double x0 = ellipse.mX0, y0 = ellipse.mY0, r = ellipse.mA;
  RoIT box{int32_t(std::nearbyint(x0 - kBoxFactor * r)), int32_t(std::nearbyint(x0 + kBoxFactor * r)),
           int32_t(std::nearbyint(y0 - kBoxFactor * r)), int32_t(std::nearbyint(y0 + kBoxFactor * r))};
  w.image.ClipRoI(box);
  double bg = 0;
  const int32_t threshold = GetThresholdFromHistogram(&w.image, box, kBackgroundDeviation, _Rank_Value, true, bg);
  w.bg = threshold >= 0 ? bg : 0.0;
  const double background[3] = {w.bg, w.bg, w.bg};
  double mean[3] = {0, 0, 0};
  meanCorrectedBrightness(w.image, box, ellipse, w.k, background, srcEphem, mean);
  w.A = (mean[0] + mean[1] + mean[2]) / 3.0;

  const TDeRotationTerms& rt = view.terms;
  const double q = rt.q;
  auto ringRule = [&](double xd, double yd, double& value, bool& raw) {
    if (!isRingVisible(rt, xd, yd) || isRingInGlobeShadow(rt, xd, yd)) return false;
    if (isRingInFrontOfGlobe(rt, xd, yd)) return raw = true, false;
    double l1, l2, l3, radius, xs, ys;
    if (!DiskToRingPlane(xd, yd, view.ellipse.mDejRad, l1, l2, l3, radius, view.refCM[0], view.refCM[1], view.refCM[2],
                         _Saturn, false))
      return false;
    if (!RingPlaneToDisk(l3, w.src->mL03Deg, radius, xs, ys, w.tilt, _Saturn, false, kRingMinRadius, kRingMaxRadius,
                         false))
      return false;
    if (isRingInGlobeShadow(rt, xs, ys)) return false;
    if (isRingInFrontOfGlobe(rt, xs, ys)) return raw = true, false;
    value = w.Grey(xs, ys);
    return true;
  };
  auto discRule = [&](double xd, double yd, double& value) {
    const double I = ShadingFactor(view.body, rt, rt.m2, xd, yd, w.k);
    if (!(I > 0)) return false;
    double l1, l2, l3, lat;
    if (!DiskToLonLat(xd, yd, view.ellipse.mDejRad, l1, l2, l3, lat, view.refCM[0], view.refCM[1], view.refCM[2], q,
                      view.reversed))
      return false;
    double cm = w.src->mL01Deg, drift[3];
    if (GetReferenceDrift(view.body, GraphicToCentricLatitude(lat, q), drift[0], drift[1], drift[2]))
      cm = Mod360(cm - w.dt * drift[0]);
    double xs, ys, zs;
    LonLatToDiskVector(l1, cm, lat, q, xs, ys, zs, view.reversed, w.tilt);
    if (zs < 0) return false;
    const double L = ShadingFactor(view.body, w.terms, rt.m2, xs, ys, w.k);
    if (!(L > 0)) return false;
    const double M = w.Grey(xs, ys);
    double v = std::clamp((M - w.bg) / L * I + w.bg, 0.0, 65535.0);
    const double E = w.A * I + w.bg;
    const double rp = std::sqrt(xs * xs + ys * ys / rt.m2), rd = std::sqrt(xd * xd + yd * yd / rt.m2);
    if (rp > kLimbFadeRadius && !w.near) v = limbBlend(rp, v, E, kLimbFadeRadius);
    if (rd > kLimbFadeRadius && w.near) v = limbBlend(rd, v, M, kLimbFadeRadius);
    value = v;
    return true;
  };

  std::atomic<bool> stopped = false;
  ParallelForPieces(0, view.size - 1, 8, [&](int32_t y) {
    if (mProgress.Stopped()) {
      stopped = true;
      return;
    }
    for (int32_t x = 0; x < view.size; ++x) {
      double xd, yd, value = 0;
      view.frame->ToDisk(x, y, xd, yd);
      bool raw = false;
      if (view.saturn && ringRule(xd, yd, value, raw)) {
        dest.SetPoint(x, y, GreyPixel(value));
        continue;
      }
      if (!raw && discRule(xd, yd, value)) {
        dest.SetPoint(x, y, GreyPixel(value));
        continue;
      }
      // The image resampled through its own outline frame.
      dest.SetPoint(x, y, GreyPixel(w.Grey(xd, yd)));
    }
  });
  return stopped || mProgress.Stopped() ? -1 : 1;
}

void TClassPolarisationComputation::FillResultMeasurement(double radius) const {
  TClassConfigPolarisationComputation& s = PolarisationSettings();
  TClassConfigImageMeasurement& r = s.mResultImageMeasurementConfig;
  TImageMeasurementSettings& m = r.mData;
  const TImageDescriptionRecord& d = mImageDescriptionRecord;
  const double centre = s.mData.mImageSizeInPixel / 2.0 - 0.5;
  m.mJD = d.mJD, m.mGLongDeg = d.mGLongDeg, m.mGLatDeg = d.mGLatDeg;
  m.mColorChannel = _Farbbild;
  m.mZoomFaktor = m.mGamma = m.mKontrast = 1.0;
  m.mRotationswinkelInRad = m.mHelligkeit = 0;
  m.mHorizPos = m.mVertPos = 0.5;
  m.mUmrandung_xOrg = m.mUmrandung_yOrg = centre;
  m.mUmrandung_rOrg = radius;
  m.mUmrandung_RotWinkelInRad = s.mData.mNorthAtTop ? 0 : M_PI;
  m.mUmrandung_Aspekt = 1.0;
  m.mUmrandung_Sichtbar = true, m.mUmrandung_Grauwert = 255;
  m.mKreuz_xOrg = m.mKreuz_yOrg = centre;
  m.mKreuz_Sichtbar = true, m.mKreuz_Grauwert = 70;
  m.mBildIstSeitenverkehrt = false;
  r.mData2.mWithShadingCorrection = false, r.mData2.mShadingMasz = 1.0;
  r.mPositionsKreuzType = _KleinesKreuzMitUmrandung, r.mPositionsKreuzGroesse = 3;
  r.mImageFileNameRelative_WIDE = AbsoluteToPlanetRelativePath(s.getFullImageFileName(), Planet());
  r.mBeobachter_WIDE = s.mObserver_WIDE;
  r.mAuswerter_WIDE = mConfig.mGlobalData.mImageMeasurementMeasurerCode;
  r.mBildInfo_WIDE = s.mImageInfo_WIDE;
  for (QString* t : {&r.mColorChannelStr_WIDE, &r.mObjectDscrStr_WIDE, &r.mMeaFileNameRelative_WIDE, &r.mObjectID_WIDE,
                     &r.mObjectCode_WIDE, &r.mRegionCode_WIDE})
    t->clear();
  s.mData.mResultImageMeasurementIsValid = true;
}

bool TClassPolarisationComputation::getPreviewImage(QImage& bitmap, int sizeInPixel) const {
  const TClassConfigPolarisationComputation& s = PolarisationSettings();
  if (!isValid()) return false;
  std::vector<std::unique_ptr<TClassConfigImageMeasurement>> inputs;
  const size_t count = std::min(s.mImageMeasurementList.size(), size_t(std::max(0, s.mData.mNumberOfImageMeasurements)));
  for (size_t i = 0; i < count; ++i)
    if (const auto& e = s.mImageMeasurementList[i])
      if (auto ims = LoadInput(e->mImageMeasurementSettingsFileRelativ_WIDE)) inputs.push_back(std::move(ims));
  std::vector<const TClassConfigImageMeasurement*> list;
  for (const auto& ims : inputs) list.push_back(ims.get());
  return DrawSchematicDiscPreview(bitmap, sizeInPixel, mImageDescriptionRecord, s.mData.mImageSizeInPixel,
                                  s.mData.mNorthAtTop, 1, list);
}
