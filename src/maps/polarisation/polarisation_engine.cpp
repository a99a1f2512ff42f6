/*
 * Combines pictures of a planet taken through a polariser at several angles into three images:
 * degree of polarisation, its standard deviation and its angle. Each input's settings give a
 * polariser angle; its picture is then reprojected to a common view at the mean date and put into
 * a container, which computes the results from all of them. The image description record holds
 * that date, the radius and the base file name, so it has to be calculated before the view, the
 * file names or the preview are asked for. Inputs that cannot be used are left out with a warning,
 * while a stop by the user ends the run.
 */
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
#include "maps/polarisation/polarisation_reprojection.h"
#include "maps/quiet_image_services.h"
#include "numerics/angle_constants.h"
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
// The ends of the valid date window (1583-01-01 and 2100-01-01), swapped.
constexpr double kFirstValidJD = 2299238.5, kLastValidJD = 2488069.5;
constexpr double kBoxFactor = 1.3;  // background and mean-brightness box: centre +- 1.3 radii
constexpr double kBackgroundDeviation = 3.0;
constexpr double kNearRotationDeg = 10.0;

// Indexed by the value of TPolarisationFileNameType, so the order must follow that enumeration.
// The empty first entry means a name without a suffix.
const char* const kKindNames[] = {"", "Polarization", "PolarizationStdDev", "PolarizationAngle"};
}  // namespace

// The common view of one run and what every reprojection shares.
struct TClassPolarisationComputation::TView {
  // The grid is built from this ephemeris' parameters. Members are destroyed in reverse order, so
  // the ephemeris outlives the grid.
  std::unique_ptr<TClassEphem> ephem;
  std::unique_ptr<TPolarisationView> grid;
};

// The base class and mProgress share the caller's progress object, which must therefore outlive
// this one.
TClassPolarisationComputation::TClassPolarisationComputation(TClassConfig& config, TProgress& progress)
    : TClassMapComputation(config, &progress), mProgress(progress) {
  resetImageDescriptionRecord();
}

TClassPolarisationComputation::~TClassPolarisationComputation() = default;

// Looked up anew for the current planet at each call. The reference is writable although the
// method is const, which is how FillResultMeasurement can store its result in the settings.
TClassConfigPolarisationComputation& TClassPolarisationComputation::PolarisationSettings() const {
  return *mConfig.Data(Planet()).mPolarisationComputationConfig;
}

void TClassPolarisationComputation::resetImageDescriptionRecord() {
  ResetDeRotationDescription(mImageDescriptionRecord, Planet());
}

std::unique_ptr<TClassConfigImageMeasurement> TClassPolarisationComputation::LoadInput(const QString& storedIms) const {
  return LoadDeRotationInput(mConfig, Planet(), storedIms);
}

// The reference date is the plain mean over the inputs that load: 2460000.25 and 2460000.75 give
// 2460000.5. With no such input it returns false and leaves jdRef untouched.
bool TClassPolarisationComputation::getReferenceJDInfo(double& jdRef, double& jdMin, double& jdMax) const {
  // The limits start crossed, the minimum at the late end and the maximum at the early end, so the
  // first date inside the window replaces both.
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

// Goes through the list twice, once for the mean date and once for the rest. The folder and the
// observer's position come from the last input that loads, the radius from the largest disc, so
// the order of the list matters. Without any input the record stays reset.
bool TClassPolarisationComputation::calculateImageDescriptionRecord() {
  resetImageDescriptionRecord();
  double jdRef = 0;
  if (!getReferenceJD(jdRef)) return false;
  TImageDescriptionRecord& r = mImageDescriptionRecord;
  double radius = 0;
  for (const auto& e : PolarisationSettings().mImageMeasurementList) {
    const auto ims = e ? LoadInput(e->mImageMeasurementSettingsFileRelativ_WIDE) : nullptr;
    if (!ims) continue;
    r.mFilePathDefault =
        ExtractFilePath(ResolveStoredPathAgainst(mConfig.GetDataPath(), ims->mImageFileNameRelative_WIDE));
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

// Appends the kind to the user's image info, after a hyphen for the PVOL naming and an underscore
// otherwise: "R" becomes "R-Polarization" or "R_Polarization". A type outside the table is clamped
// to its nearest end.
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
  // Any other file type gives an empty name, which callers must take as no name.
  if (t != _itPNG && t != _itTIFF && t != _itFITS) return QString();
  return ResultImageFileName(mImageDescriptionRecord.mFileNameBase, Planet(), s.mData.mOutputNamingConvention,
                             s.mObserver_WIDE, getImageInfo(type), t);
}

// Result in radians. Mirroring reverses the sense of the frame's rotation, hence the changed sign:
// a rotation of 0.1 with a polariser at 45 degrees gives 0.1 + 0.785 = 0.885, in a mirrored
// picture 0.685.
double TClassPolarisationComputation::PolariserAngleInView(const TClassConfigImageMeasurement& ims,
                                                           const TClassPolarisationComputationListElement& e) {
  const double rot =
      ims.mData.mBildIstSeitenverkehrt ? -ims.mData.mUmrandung_RotWinkelInRad : ims.mData.mUmrandung_RotWinkelInRad;
  return rot + e.mData2.mAngleSensorYAxisToPolarisationAxisInDeg * kDeg;
}

// The loadable inputs with their polariser angles in the view, and the
// largest disc among them.
struct TClassPolarisationComputation::TInputs {
  struct TInput {
    // Borrowed from the settings' list, which must not be changed while a run uses it; the
    // measurement below is owned.
    const TClassPolarisationComputationListElement* e;
    std::unique_ptr<TClassConfigImageMeasurement> ims;
  };
  std::vector<TInput> inputs;
  // Runs parallel to inputs: angles[i] belongs to inputs[i].
  std::vector<double> angles;
  double radius = 0;
};

namespace {
// A result into the caller's image, named and cleared of regions as a copy
// is: an image of its size is written over (its pages are mapped already),
// a missing one takes the result itself (the next run makes another).
void HandOverResult(std::unique_ptr<ImageT>& result, std::unique_ptr<ImageT>& to) {
  if (!to) {
    to = std::move(result);
  } else if (to->Width() == result->Width() && to->Height() == result->Height()) {
    to->Copy(*result);
  } else {
    to->CopyFrom(*result);
  }
  to->DisposeRegionenparameter();
  to->BildName = QStringLiteral("Bitmap");
  to->Rauschmass = 0.0;
}
}  // namespace

// Cheap checks come first, then the view, the reprojections and the fit. The caller's three images
// are touched only once everything has succeeded; on false they are as before and retStr holds the
// reason.
bool TClassPolarisationComputation::getPolarisationImage(std::unique_ptr<ImageT>& polarisationImage,
                                                         std::unique_ptr<ImageT>& polarisationStandardDeviationImage,
                                                         std::unique_ptr<ImageT>& polarisationAngleImage,
                                                         QString& retStr) {
  retStr.clear();
  mWarnings.clear();
  TClassConfigPolarisationComputation& s = PolarisationSettings();
  // The old result measurement is discarded at once and marked valid again only at the very end,
  // so a failed or stopped run leaves none that looks current.
  s.mResultImageMeasurementConfig.ResetData();
  s.mData.mResultImageMeasurementIsValid = false;
  if (!calculateImageDescriptionRecord()) {
    retStr = mConfig.GetIDString(_DlgDeRotationNoInput);
    return false;
  }

  // The loadable inputs, and a refusal before any work when they cannot be fitted.
  TInputs in;
  LoadInputs(in);
  if (!PolarisationAnglesUsable(in.angles)) {
    retStr = mConfig.GetIDString(_DlgPolarisationTooFewAngles);
    return false;
  }
  // One step for each input, taken whether or not its picture could be used, and one for the fit:
  // five inputs make six.
  mProgress.SetMaximum(int64_t(in.inputs.size()) + 1);
  mProgress.SetPosition(0);

  TView view;
  if (!CreateView(view, in.radius, retStr)) return false;
  TPolarisationContainer container(s.mData2.mMaximumPolarisationValueInDestImage);
  if (!ReprojectInputs(view, in, container, retStr)) return false;
  // The result images are kept between runs; only those that HandOverResult moved to the caller
  // have to be made again.
  for (std::unique_ptr<ImageT>& result : mResults)
    if (!result) result = std::make_unique<ImageT>();
  if (!container.computePolarisationImages(*mResults[0], *mResults[1], *mResults[2], &mProgress)) {
    retStr = mConfig.GetIDString(mProgress.Stopped() ? _DlgConverting_13 : _DlgPolarisationNoImageLoaded);
    return false;
  }
  mProgress.Step();
  HandOverResult(mResults[0], polarisationImage);
  HandOverResult(mResults[1], polarisationStandardDeviationImage);
  HandOverResult(mResults[2], polarisationAngleImage);
  FillResultMeasurement(in.radius);
  return true;
}

// An input whose settings do not load is left out with a warning and does not end the run; an
// empty list entry is passed over silently.
void TClassPolarisationComputation::LoadInputs(TInputs& in) {
  for (const auto& e : PolarisationSettings().mImageMeasurementList) {
    if (!e) continue;
    auto ims = LoadInput(e->mImageMeasurementSettingsFileRelativ_WIDE);
    if (!ims) {
      mWarnings.append(
          FormatText(mConfig.GetIDString(_DlgDeRotationImsLeftOut),
                     {ResolveStoredPathAgainst(mConfig.GetDataPath(), e->mImageMeasurementSettingsFileRelativ_WIDE)}));
      continue;
    }
    in.radius = std::max(in.radius, ims->mData.mUmrandung_rOrg);
    // The angle has to be taken before the measurement is moved into the list below, which leaves
    // ims empty.
    in.angles.push_back(PolariserAngleInView(*ims, *e));
    in.inputs.push_back({e.get(), std::move(ims)});
  }
}

// Places the view at the record's mean date and observer position. The grid grows with the chosen
// image size, so running out of memory there becomes a message naming that size instead of an
// exception.
bool TClassPolarisationComputation::CreateView(TView& view, double radius, QString& retStr) const {
  const TClassConfigPolarisationComputation& s = PolarisationSettings();
  const int32_t N = s.mData.mImageSizeInPixel;
  const TImageDescriptionRecord& d = mImageDescriptionRecord;
  view.ephem = std::make_unique<TClassEphem>(d.mPlanet, d.mJD, d.mGLongDeg, d.mGLatDeg, _PlanetEarth, true);
  try {
    view.grid = std::make_unique<TPolarisationView>(*view.ephem->mParameter, d.mPlanet, N, radius, s.mData.mNorthAtTop);
  } catch (const std::bad_alloc&) {
    retStr = FormatText(mConfig.GetIDString(_DlgDeRotationNoMemory), {QString::number(N), QString::number(N)});
    return false;
  }
  return true;
}

// Outcome 1 puts the picture into the container, 0 leaves it out with a warning, and a negative
// one ends the run. False also results when no picture is left or the remaining angles are not
// enough.
bool TClassPolarisationComputation::ReprojectInputs(const TView& view, const TInputs& in,
                                                    TPolarisationContainer& container, QString& retStr) {
  QStringList notLoaded;
  std::vector<double> usedAngles;
  for (size_t i = 0; i < in.inputs.size(); ++i) {
    const TInputs::TInput& input = in.inputs[i];
    auto dest = std::make_unique<ImageT>();
    int outcome = 0;
    try {
      outcome = ReprojectImage(view, *input.e, *input.ims, *dest);
    } catch (const std::bad_alloc&) {
      // Too little memory for one picture counts as a picture that could not be loaded, so the
      // others still get their turn.
      outcome = 0;
    }
    mProgress.Step();
    // The progress is asked as well, because a stop may come just after a picture was finished.
    if (outcome < 0 || mProgress.Stopped()) {
      retStr = mConfig.GetIDString(_DlgConverting_13);
      return false;
    }
    if (outcome == 0) {
      const QString name = ResolveStoredPathAgainst(mConfig.GetDataPath(), input.ims->mImageFileNameRelative_WIDE);
      notLoaded.append(name);
      mWarnings.append(FormatText(mConfig.GetIDString(_DlgDeRotationImageLeftOut), {name}));
      continue;
    }
    usedAngles.push_back(in.angles[i]);
    container.addPolarisationImage(std::make_unique<TPolarisationImage>(std::move(dest), in.angles[i]));
  }
  // Tested before the angles, so that the message names the files that failed rather than
  // complaining about missing angles.
  if (container.Count() == 0) {
    retStr = FormatText(mConfig.GetIDString(_DlgPolarisationNoImageLoaded), {notLoaded.join(QStringLiteral(", "))});
    return false;
  }
  // The first check counted every input with readable settings. Pictures left out since then may
  // have taken needed angles with them, so those actually used are checked again.
  if (!PolarisationAnglesUsable(usedAngles)) {
    retStr = mConfig.GetIDString(_DlgPolarisationTooFewAngles);
    return false;
  }
  return true;
}

// Returns 1 when dest is filled, 0 when the picture cannot be loaded and -1 after a stop. Failure
// to create dest is thrown as bad_alloc, so the caller handles it like any other lack of memory.
int TClassPolarisationComputation::ReprojectImage(const TView& view, const TClassPolarisationComputationListElement& e,
                                                  const TClassConfigImageMeasurement& ims, ImageT& dest) {
  if (mProgress.Stopped()) return -1;
  const TPolarisationView& grid = *view.grid;
  const TImageMeasurementSettings& m = ims.mData;
  const double k = e.mData.mLDCorVal;
  const int body = grid.Body();
  // True while the planet turns less than 10 degrees between this image and the reference date. At
  // 870 degrees a day that is about 16 minutes.
  const bool near = std::fabs(m.mJD - grid.Reference().mJd) * std::fabs(SystemRotationRate(body, 1)) < kNearRotationDeg;

  // The picture, looked for beside its ".ims" too; no questions.
  const QString dataPath = mConfig.GetDataPath();
  QString fileName = ResolveStoredPathAgainst(dataPath, ims.mImageFileNameRelative_WIDE);
  const QString imsFile = ResolveStoredPathAgainst(dataPath, e.mImageMeasurementSettingsFileRelativ_WIDE);
  TQuietImageServices services(mConfig, nullptr);
  bool isMono = false, is8Bit = false, cancel = false;
  ImageT image;
  if (!LoadImage(image, fileName, ExtractFilePath(imsFile), _RGB_Channels, nullptr, isMono, is8Bit, &services, cancel,
                 false))
    return 0;
  if (!dest.CreateImage(grid.Size(), grid.Size())) throw std::bad_alloc();
  if (mProgress.Stopped()) return -1;

  const TClassEphem srcEphem(ims.GetPlanet(), m.mJD, m.mGLongDeg, m.mGLatDeg, ims.mData3.mObservingPlace, true);
  EllipseT ellipse;
  ims.RefreshEllipse(ellipse);
  // The flattening is taken from the view's body instead of the stored outline, so source and view
  // use the same shape. The tilt below is that of the image's own date.
  ellipse.mB = ellipse.mA * grid.Terms().q;
  // Written so that a NaN aspect is replaced as well as zero or a negative one.
  if (!(ellipse.mAspekt > 0)) ellipse.mAspekt = 1.0;
  ellipse.mDejRad = srcEphem.mParameter->mDejDeg * kDeg;
  TPolarisationReprojection w(grid, image, *srcEphem.mParameter, ellipse, k, near);

  // Sky level and mean corrected brightness over the box about the disc.
  const double x0 = ellipse.mX0, y0 = ellipse.mY0, r = ellipse.mA;
  // With the centre at 300 and a radius of 100 the box runs from 170 to 430. A disc near the edge
  // pushes it outside the picture, hence the clipping that follows.
  RoIT box{int32_t(std::nearbyint(x0 - kBoxFactor * r)), int32_t(std::nearbyint(x0 + kBoxFactor * r)),
           int32_t(std::nearbyint(y0 - kBoxFactor * r)), int32_t(std::nearbyint(y0 + kBoxFactor * r))};
  image.ClipRoI(box);
  double bg = 0;
  const int32_t threshold = GetThresholdFromHistogram(&image, box, kBackgroundDeviation, _Rank_Value, true, bg);
  // A negative threshold means that no sky level was found; nothing is then subtracted as
  // background.
  w.bg = threshold >= 0 ? bg : 0.0;
  const double background[3] = {w.bg, w.bg, w.bg};
  double mean[3] = {0, 0, 0};
  meanCorrectedBrightness(image, box, ellipse, k, background, srcEphem, mean);
  // One mean over the three channels: 120, 90 and 60 give 90. It has to be set before Run, as does
  // the background.
  w.A = (mean[0] + mean[1] + mean[2]) / 3.0;

  return w.Run(dest, &mProgress) ? 1 : -1;
}

// Describes the result as if it were a measured image whose outline is known exactly, because the
// view was built with this centre, radius and orientation.
void TClassPolarisationComputation::FillResultMeasurement(double radius) const {
  TClassConfigPolarisationComputation& s = PolarisationSettings();
  TClassConfigImageMeasurement& r = s.mResultImageMeasurementConfig;
  TImageMeasurementSettings& m = r.mData;
  const TImageDescriptionRecord& d = mImageDescriptionRecord;
  // Pixel centres lie on whole numbers, so the middle of 400 pixels, numbered 0 to 399, is 199.5.
  const double centre = s.mData.mImageSizeInPixel / 2.0 - 0.5;
  m.mJD = d.mJD, m.mGLongDeg = d.mGLongDeg, m.mGLatDeg = d.mGLatDeg;
  m.mColorChannel = _Farbbild;
  m.mZoomFaktor = m.mGamma = m.mKontrast = 1.0;
  m.mRotationswinkelInRad = m.mHelligkeit = 0;
  m.mHorizPos = m.mVertPos = 0.5;
  m.mUmrandung_xOrg = m.mUmrandung_yOrg = centre;
  m.mUmrandung_rOrg = radius;
  // With south at the top the frame is turned by half a circle.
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
  // Set last, when all fields have been filled.
  s.mData.mResultImageMeasurementIsValid = true;
}

// Draws from the settings alone without loading any picture. It needs a valid description record;
// inputs that do not load are simply missing from the drawing.
bool TClassPolarisationComputation::getPreviewImage(QImage& bitmap, int sizeInPixel) const {
  const TClassConfigPolarisationComputation& s = PolarisationSettings();
  if (!isValid()) return false;
  std::vector<std::unique_ptr<TClassConfigImageMeasurement>> inputs;
  // A negative number is raised to 0 before the conversion, which would otherwise turn it into a
  // huge unsigned value. With 5 entries, a number of 8 gives 5.
  const size_t count =
      std::min(s.mImageMeasurementList.size(), size_t(std::max(0, s.mData.mNumberOfImageMeasurements)));
  for (size_t i = 0; i < count; ++i)
    if (const auto& e = s.mImageMeasurementList[i])
      if (auto ims = LoadInput(e->mImageMeasurementSettingsFileRelativ_WIDE)) inputs.push_back(std::move(ims));
  // Plain pointers into inputs, which keeps ownership and must live until the drawing is done.
  std::vector<const TClassConfigImageMeasurement*> list;
  for (const auto& ims : inputs) list.push_back(ims.get());
  return DrawSchematicDiscPreview(bitmap, sizeInPixel, mImageDescriptionRecord, s.mData.mImageSizeInPixel,
                                  s.mData.mNorthAtTop, 1, list);
}
