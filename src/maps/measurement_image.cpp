/*
 * Samples brightness at a longitude and latitude from either one measured image or a finished map,
 * and answers questions about the same source's date, longitude accuracy and excluded places. The
 * constructor picks the kind by file suffix, loads the picture and its ephemerides, and sets
 * mValid. Later calls test mValid, then branch on mImageMeasurementConfig: set means a measured
 * image, otherwise mImageInfo describes a map. Positions run through the outline frame or the map
 * projection to a pixel, whose bicubic taps are checked for clipped values before they are mixed.
 */
#include "maps/measurement_image.h"

#include "astro/disc_coordinates.h"
#include "astro/ephemeris_engine.h"
#include "astro/planet_constants.h"
#include "base/paths.h"
#include "imaging/bicubic_mix.h"
#include "imaging/image_loading.h"
#include "imaging/image_t.h"
#include "imgproc/model_data.h"
#include "imgproc/orbel.h"
#include "imgproc/write_out.h"
#include "maps/disc_corrections.h"
#include "maps/map_engine.h"
#include "maps/map_pixel_mapping.h"
#include "maps/quiet_image_services.h"
#include "numerics/angle_constants.h"
#include "numerics/angles.h"
#include "records/config_image_measurement.h"
#include "settings/config.h"
#include "viewer/graphic_transformation.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

// Any system other than 2 or 3 falls back to the central meridian of system 1.
double CM(const TClassEphemeridenParameter& p, int system) {
  return system == 3 ? p.mL03Deg : system == 2 ? p.mL02Deg : p.mL01Deg;
}

std::unique_ptr<TClassEphem> EphemerisOf(const TClassConfigImageMeasurement& ims, double jd) {
  return std::make_unique<TClassEphem>(ims.GetPlanet(), jd, ims.mData.mGLongDeg, ims.mData.mGLatDeg,
                                       ims.mData3.mObservingPlace, true);
}

// Pixel of a position on a measured image, through its outline frame; false on the far side.
bool PixelOnImage(const TClassConfigImageMeasurement& ims, const TClassEphemeridenParameter& p, double l,
                  double bGraphic, int longSyst, double& px, double& py) {
  // On false px and py keep the caller's values. A point exactly on the limb (z = 0) still counts
  // as visible.
  double x = 0, y = 0, z = 0;
  LonLatToDiskVector(l, CM(p, longSyst), bGraphic, PolarRadiusFactor(ims.GetPlanet()), x, y, z,
                     IsLongitudeReversed(ims.GetPlanet()), p.mDejDeg * kDegToRad);
  if (z < 0) return false;
  ims.KarthToOrg(x, y, px, py);
  return true;
}

// Degrees of longitude that pixelDif pixels of a measured image span at the
// planetographic latitude, 30 degrees from its central meridian; -1 where
// that lies on the far side.
double ImageLongErr(const TClassConfigImageMeasurement& ims, const TClassEphemeridenParameter& p, double bGraphic,
                    double pixelDif) {
  // System 1 serves for both the points and the central meridian, so the choice cancels out: only
  // the distance of 30 and 31 degrees from the meridian matters.
  const double cm = Mod360(p.mL01Deg);
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  if (!PixelOnImage(ims, p, cm + 30, bGraphic, 1, x1, y1) || !PixelOnImage(ims, p, cm + 31, bGraphic, 1, x2, y2))
    return -1.0;
  // The two points lie one degree apart, so d is pixels per degree: with d = 4, a pixelDif of 2
  // gives 0.5 degrees. Coinciding points would divide by zero and give -1 instead.
  const double d = std::hypot(x2 - x1, y2 - y1);
  return d > 0 ? pixelDif / d : -1.0;
}
}  // namespace

TClassMeasurementImage::TClassMeasurementImage(TClassConfig& Config, const QString& fileName, TBildKanal channel,
                                               double longDifInDeg)
    : mConfig(Config),
      mFileName(fileName),
      mImage(std::make_unique<ImageT>()),
      mChannel(channel),
      mLongDifInDeg(longDifInDeg) {
  // With no file nothing is loaded, and the queries depend on mValid to keep them from the
  // pointers that stay null.
  if (!QFileInfo::exists(fileName)) return;
  // mValid has to be set before the exclusion areas are read: ReadExclusionAreas asks GetJD for
  // the date, which returns 0 as long as mValid is false.
  mValid = IsImageMeasurement() ? OpenImageMeasurement() : OpenMap();
  if (mValid && Planet() == _Jupiter) ReadExclusionAreas();
}

TClassMeasurementImage::~TClassMeasurementImage() = default;

int TClassMeasurementImage::Planet() const { return mConfig.mGlobalData.mApplicationPlanet; }

// Decided by the suffix alone, ignoring case, so it can be asked before anything is loaded; the
// constructor relies on that.
bool TClassMeasurementImage::IsImageMeasurement() const {
  return QFileInfo(mFileName).suffix().compare(QLatin1String("ims"), Qt::CaseInsensitive) == 0;
}

bool TClassMeasurementImage::IsDriftCorrectedMap() const {
  return mValid && mImageInfo && mImageInfo->mData3.mIsMapWithDriftCorrection;
}

// A measured image answers from its own shading setting. For a map one corrected entry is enough,
// even if the others were not corrected. The Moon is excluded because its images take a different
// correction in CorrectDisc.
bool TClassMeasurementImage::IsLimbCorrectedAfterLambert() const {
  if (!mValid || Planet() == _Moon) return false;
  if (mImageMeasurementConfig) return mImageMeasurementConfig->mData2.mWithShadingCorrection;
  if (!mImageInfo) return false;
  const auto& entries = mImageInfo->ImageMeasurements();
  return std::any_of(entries.begin(), entries.end(),
                     [](const auto& entry) { return entry->mData.mRandabschattungskorrektur; });
}

bool TClassMeasurementImage::LoadPicture(QString fileName) {
  TQuietImageServices services(mConfig, nullptr);
  // LoadImage reports through is8Bit how the picture was stored, and the clipping limit below
  // depends on it, so every picture has to be loaded through this method.
  bool isMono = false, is8Bit = false, cancel = false;
  const bool loaded =
      LoadImage(*mImage, fileName, QString(), _RGB_Channels, nullptr, isMono, is8Bit, &services, cancel, false);
  // An 8-bit picture holds its values in the high byte: 255 reads 65280.
  mClippedValue = is8Bit ? 0xFF00 : 0xFFFF;
  return loaded;
}

// The steps build on each other: the measurement file names the picture and gives the date, the
// date gives the ephemeris, and CorrectDisc needs both picture and ephemeris. The tone curve comes
// last and so works on the corrected values.
bool TClassMeasurementImage::OpenImageMeasurement() {
  const int planet = IsRealPlanet(Planet()) ? Planet() : _Jupiter;
  mImageMeasurementConfig = std::make_unique<TClassConfigImageMeasurement>(TPlanet(planet));
  if (!mImageMeasurementConfig->LoadData(mFileName)) return false;
  const TClassConfigImageMeasurement& ims = *mImageMeasurementConfig;
  if (!LoadPicture(ResolveStoredPathAgainst(mConfig.GetDataPath(), ims.mImageFileNameRelative_WIDE))) return false;
  mEphem = EphemerisOf(ims, ims.mData.mJD);
  CorrectDisc();
  ApplyToneCurve();
  return true;
}

void TClassMeasurementImage::CorrectDisc() {
  const TClassConfigImageMeasurement& ims = *mImageMeasurementConfig;
  const ParamT P = DiscParamOf(ims, *mEphem->mParameter);
  try {
    TClassMapComputation engine(mConfig, nullptr);
    std::unique_ptr<ImageT> corrected =
        ims.GetPlanet() == _Moon
            ? engine.Helligkeitsanpassung(mImage.get(), P, _Moon, mChannel, 0.2, P.mShadMasz)
            : engine.GetShadingkorrekturNachLambert(mImage.get(), P, ims.GetPlanet(), mChannel, *mEphem);
    // A null result keeps the loaded image, so mImage stays usable whatever the correction
    // returns.
    if (corrected) mImage = std::move(corrected);
  } catch (...) {
    // A failed correction leaves the image as loaded.
  }
}

// Rewrites the image in place through one lookup table for all three channels, so a second call
// would apply the curve twice. With gamma 1, contrast 1 and brightness 10 the table adds 2550:
// 32767 becomes 35317, and values above 62985 stop at 65535.
void TClassMeasurementImage::ApplyToneCurve() {
  const TImageMeasurementSettings& d = mImageMeasurementConfig->mData;
  // ln(v) / gamma has no value for gamma <= 0: such a file gets the neutral curve.
  const double gamma = d.mGamma > 0 ? d.mGamma : 1.0;
  // Brightness here moves the mid-grey in steps of 255.
  const std::vector<uint16_t> table = MakeToneTable(gamma, d.mKontrast, d.mHelligkeit * 255.0);
  ImageT& image = *mImage;
  for (int32_t y = 0; y < image.Height(); ++y)
    for (int32_t x = 0; x < image.Width(); ++x) {
      // The table has one entry for each 16-bit value, so a channel value serves directly as its
      // index.
      int64_t p = 0;
      image.GetPoint(x, y, p);
      image.SetPoint(x, y,
                     ImageT::RGBPoint(table[size_t(ImageT::RedValue(p))], table[size_t(ImageT::GreenValue(p))],
                                      table[size_t(ImageT::BlueValue(p))]));
    }
}

// Needs both the picture and its side file. A failure part way leaves some members filled, which
// is why the queries test mValid rather than these pointers.
bool TClassMeasurementImage::OpenMap() {
  if (!LoadPicture(mFileName)) return false;
  const int planet = IsRealPlanet(Planet()) ? Planet() : _Jupiter;
  mImageInfo = std::make_unique<TClassGraphicTransformation>(TPlanet(planet), nullptr);
  if (!mImageInfo->LoadData(TClassGraphicTransformation::GetTransRefFilename(mFileName))) return false;
  // The map rectangle from the side file is used directly as pixel positions in the picture, so a
  // picture of another size would be read in the wrong places.
  if (mImageInfo->mData.mGraWidth != mImage->Width() || mImageInfo->mData.mGraHeight != mImage->Height() ||
      !mImageInfo->IsCorrectedMapProjection())
    return false;
  const auto& entries = mImageInfo->ImageMeasurements();
  for (size_t i = 0; i < entries.size(); ++i) {
    const TClassConfigImageMeasurement& ims = entries[i]->mImageMeasurementConfig;
    // The map as a whole gets an ephemeris at its mean date, with the observing place of the first
    // entry. A map without entries leaves mEphem null, so users of mEphem test it separately from
    // mValid.
    if (i == 0)
      mEphem = std::make_unique<TClassEphem>(TPlanet(planet), mImageInfo->GetMeanJD(), 0.0, 0.0,
                                             ims.mData3.mObservingPlace, true);
    // One ephemeris per entry in the same order: mEphemList[i] belongs to entries[i], and later
    // loops pair them by index.
    mEphemList.push_back(EphemerisOf(ims, ims.mData.mJD));
  }
  return true;
}

void TClassMeasurementImage::ReadExclusionAreas() {
  TWriteOutBase quiet;
  ModelldatenT model(&quiet, &mConfig);
  const QString file = FindFileCaseInsensitive(OrbelDataFolder(), QStringLiteral("orbel.dat"));
  // Without the model file or an ephemeris both validity flags stay unset, and BlendOut then
  // excludes nothing.
  if (file.isEmpty() || !model.Einlesen(file) || !mEphem) return;
  const TClassEphemeridenParameter& p = *mEphem->mParameter;
  const double cm[3] = {p.mL01Deg, p.mL02Deg, p.mL03Deg};
  const double q = PolarRadiusFactor(_Jupiter);
  // Looks up one object at the date of the image or map and builds its ellipse once per longitude
  // system. On false the ellipses are left alone, so the caller sets its flag only after success.
  auto place = [&](ObjektT object, double a, double b, QuadPoly2* ellipses) {
    const ModellDatenListT* first = nullptr;
    BandRegionT region = _RegionUnbekannt;
    ModellPositionT pos;
    if (!model.ObjektInModelldaten(first, _Einzelobjekt, _HelligkeitUnbekannt, _C, object, region, GetJD(), cm[0],
                                   cm[1], cm[2], pos, !IsImageMeasurement()))
      return false;
    const int s = std::clamp(int(pos.system), 0, 2);
    // BlendOut is given planetocentric latitudes, so the ellipse centres have to be planetocentric
    // too.
    const double latCentric = GraphicToCentricLatitude(pos.b, q);
    // The distance from the central meridian is the same in all systems at one moment. A position
    // of 350 in a system whose meridian is 300 lies at 70 where the meridian is 20: 350 - 300 + 20
    // = 70.
    for (int t = 0; t < 3; ++t)
      ellipses[t] = QuadPoly2::CreateEllipseAxesParallel(Mod360(pos.l - cm[s] + cm[t]), latCentric, a, b);
    return true;
  };
  QuadPoly2 grs[3], oval[3];
  if (place(_RS, 12, 7, grs)) {
    mGRS_Sy1 = grs[0], mGRS_Sy2 = grs[1], mGRS_Sy3 = grs[2];
    mGRSDataValid = true;
  }
  if (place(_WOS_BC, 6, 4, oval)) {
    mWOSBC_Sy1 = oval[0], mWOSBC_Sy2 = oval[1], mWOSBC_Sy3 = oval[2];
    mWOSBCDataValid = true;
  }
}

// The date of a measured image, the mean date of a map, or 0 when nothing valid is loaded.
double TClassMeasurementImage::GetJD() const {
  if (!mValid) return 0.0;
  if (mImageMeasurementConfig) return mImageMeasurementConfig->mData.mJD;
  return mImageInfo ? mImageInfo->GetMeanJD() : 0.0;
}

// Takes off the time the light needed to arrive, using the distance at the ephemeris date and not
// at jd; for a map one distance therefore serves all its longitudes. Without an ephemeris jd comes
// back unchanged.
double TClassMeasurementImage::GetJDMinusLightTime(double jd) const {
  if (!mValid || !mEphem) return jd;
  return jd - kLightTimePerAU * mEphem->mParameter->mDerdplaAE;
}

double TClassMeasurementImage::GetJDRange() const { return mValid && mImageInfo ? mImageInfo->GetJDRange() : 0.0; }

// Writes only for a valid map; otherwise the caller's value stands, so it should be preset.
void TClassMeasurementImage::GetLongSyst(int& longSyst) const {
  if (mValid && mImageInfo) longSyst = mImageInfo->mData.mMapComputationSettings.mMapLongitudeSystem;
}

// A map combines images of different dates and has no single central meridian, so it returns false
// and leaves cmLongitude alone.
bool TClassMeasurementImage::GetCMLongitude(int longSyst, double& cmLongitude) const {
  if (!mValid || !mImageMeasurementConfig || !mEphem) return false;
  cmLongitude = CM(*mEphem->mParameter, longSyst);
  return true;
}

// Averages the time from this source to image2 over the longitudes where both have a date,
// positive when image2 is later. image2 is asked at a longitude shifted by deltaLongDeg, so a
// drifting feature is compared with itself. Each date loses its own light time first. Without a
// common longitude it returns false and deltaJD stays unchanged.
bool TClassMeasurementImage::GetMeanTimeIntervalTo(const TClassMeasurementImage* image2, double deltaLongDeg,
                                                   double& deltaJD) const {
  if (image2 == nullptr || !mValid || !image2->mValid) return false;
  auto timeAt = [](const TClassMeasurementImage& m, double lon, double& jd) {
    if (m.mImageMeasurementConfig) {
      jd = m.GetJD();
      return true;
    }
    // A valid source without a measurement configuration was opened by OpenMap, so mImageInfo is
    // set here.
    return m.mImageInfo->GetJDFromLongitude(lon, jd);
  };
  double sum = 0;
  int n = 0;
  // Steps of 5 degrees from 0 to 360 inclusive make 73 samples, with the zero meridian asked at
  // both ends.
  for (int i = 0; i <= 72; ++i) {
    const double lon = 5.0 * i;
    double t1 = 0, t2 = 0;
    if (!timeAt(*this, lon, t1) || !timeAt(*image2, lon + deltaLongDeg, t2)) continue;
    sum += image2->GetJDMinusLightTime(t2) - GetJDMinusLightTime(t1);
    ++n;
  }
  if (n == 0) return false;
  deltaJD = sum / n;
  return true;
}

// A colour image has no single brightness, so its channel gives -1, the same value that stands for
// no sample.
int32_t TClassMeasurementImage::ChannelOf(int64_t p) const {
  switch (mChannel) {
    case _Rotkanal: return int32_t(ImageT::RedValue(p));
    case _Gruenkanal: return int32_t(ImageT::GreenValue(p));
    case _Blaukanal: return int32_t(ImageT::BlueValue(p));
    case _Graubild: return int32_t(ImageT::GreyValue(p));
    default: return -1;
  }
}

// Dereferences the measurement and the ephemeris untested; call it only for a valid measured
// image.
bool TClassMeasurementImage::ImagePixel(double l, double bGraphic, int longSyst, double& px, double& py) const {
  return PixelOnImage(*mImageMeasurementConfig, *mEphem->mParameter, l, bGraphic, longSyst, px, py);
}

// The latitude must be of the map's own type, and x and y count from the corner of the map area.
// Callers add the left and top of the map rectangle to reach a picture pixel.
bool TClassMeasurementImage::MapPixel(double l, double lat, double& x, double& y) const {
  return GetMapCoordinates(l, lat, mImageInfo->MapParameters(), x, y);
}

// Returns the channel's value, -1 where there is no usable sample, or kClippedSample where a
// contributing pixel is saturated. The latitude comes in planetocentric and is converted to what
// the image or map needs. A map answers only in its own longitude system, and the averaging over
// latIntervalDeg applies only to strip maps.
int32_t TClassMeasurementImage::GetIntensityValue(double l, double bCentric, int longSyst, double latIntervalDeg,
                                                  bool supersamplingForLatInterval, bool hideMagentaPixels) const {
  if (!mValid || mChannel == _Farbbild) return -1;
  const double q = PolarRadiusFactor(Planet());
  if (mImageMeasurementConfig) {
    const double b = CentricToGraphicLatitude(bCentric, q);
    // Reducing the difference to a half turn keeps neighbours across 0 together: longitude 355
    // with the meridian at 5 is 10 degrees away, not 350.
    if (std::fabs(Mod180(l - CM(*mEphem->mParameter, longSyst))) > mLongDifInDeg) return -1;
    double px = 0, py = 0;
    if (!ImagePixel(l, b, longSyst, px, py)) return -1;
    if (hideMagentaPixels && mImage->InterpolPixelHasMagentaEx(px, py, _Bikubisch)) return -1;
    // Tested on the single taps before mixing, because one saturated pixel averaged with darker
    // ones would give a value below the limit and pass unnoticed.
    if (TapsClipped(px, py, false)) return kClippedSample;
    return ChannelOf(mImage->GetInterpolPixelEx(px, py, _Bikubisch));
  }
  const TMapComputationSettings& s = mImageInfo->mData.mMapComputationSettings;
  if (longSyst != s.mMapLongitudeSystem) return -1;
  const double lat = s.mMapLatitudes == _ML_Planetographisch ? CentricToGraphicLatitude(bCentric, q) : bCentric;
  const double left = mImageInfo->mData.mGraRect.mLeft, top = mImageInfo->mData.mGraRect.mTop;
  double x = 0, y = 0;
  if (!MapPixel(l, lat, x, y) || !mImageInfo->IsMapPointValid(x + left, y + top)) return -1;
  const bool strip =
      s.mMapProjectionType == _MP_Zylinderprojektion || s.mMapProjectionType == _MP_QuadratischePlattkarte;
  // The plain bicubic sample at the point. It serves the polar maps, calls without averaging, and
  // strip maps whose latitude window turns out empty.
  const auto bicubic = [&]() -> int32_t {
    if (TapsClipped(x + left, y + top, strip)) return kClippedSample;
    if (strip) {
      if (hideMagentaPixels && StripHasMagenta(x + left, y + top)) return -1;
      return ChannelOf(StripBicubic(x + left, y + top));
    }
    if (hideMagentaPixels && mImage->InterpolPixelHasMagentaEx(x + left, y + top, _Bikubisch)) return -1;
    return ChannelOf(mImage->GetInterpolPixelEx(x + left, y + top, _Bikubisch));
  };
  if (!supersamplingForLatInterval || !strip) return bicubic();
  const double half = std::fabs(latIntervalDeg) / 2;
  double xl = 0, yLow = 0, xh = 0, yHigh = 0;
  const bool low = MapPixel(l, lat - half, xl, yLow), high = MapPixel(l, lat + half, xh, yHigh);
  // Half the height of the latitude window in pixels. With its ends at rows 100 and 110, dY is 5.
  // If only one end can be mapped, its distance from y is used; if neither can, dY is 0 and the
  // bicubic value is taken.
  const double dY = low && high ? std::fabs(yHigh - yLow) / 2
                    : high      ? std::fabs(yHigh - y)
                    : low       ? std::fabs(y - yLow)
                                : 0;
  // Without a window the mean is the bicubic value; with one it reads only
  // the two columns around x, which lie inside the map.
  if (dY == 0) return bicubic();
  if (ColumnsClipped(x + left, y + top, dY)) return kClippedSample;
  int64_t p = 0;
  if (!mImage->GetYSampledPixelEx(x + left, y + top, dY, hideMagentaPixels, p, _Bikubisch)) return -1;
  return ChannelOf(p);
}

// A strip map spans a full turn and its last column shows the meridian of its
// first: a tap beyond one edge reads the map's columns from the other edge on,
// not the page around the map (its scales, texts and background).
int32_t TClassMeasurementImage::StripColumn(int32_t px) const {
  // Columns inside the rectangle, both edges included, stay as they are; a rectangle without width
  // cannot be wrapped and is left alone too.
  const TGraRect& r = mImageInfo->mData.mGraRect;
  const int32_t period = r.mRight - r.mLeft;
  if (period <= 0 || (px >= r.mLeft && px <= r.mRight)) return px;
  // The period is one less than the number of columns because the last repeats the first. With
  // edges 10 and 370 it is 360: column 371 reads column 11, and column 9 reads column 369.
  return r.mLeft + pixmath::WrapIndex(int64_t(px) - r.mLeft, period);
}

int64_t TClassMeasurementImage::StripBicubic(double x, double y) const {
  const TGraRect& r = mImageInfo->mData.mGraRect;
  const int32_t ix = pixmath::FloorI(x);
  // The taps reach from ix - 1 to ix + 2. While they all lie inside the map the image's own
  // interpolation does; only near an edge are the columns wrapped. Rows are not wrapped.
  if (ix - 1 >= r.mLeft && ix + 2 <= r.mRight) return mImage->GetInterpolPixelEx(x, y, _Bikubisch);
  return BicubicMix(x, y, [&](int32_t px, int32_t py) { return mImage->GetPixelEx(StripColumn(px), py); });
}

template <typename Test>
bool TClassMeasurementImage::AnyTap(double x, double y, bool strip, Test&& test) const {
  // The tap's weight is ignored, so a pixel that hardly contributes still counts. Once one tap has
  // passed, the remaining ones are no longer read.
  bool any = false;
  pixmath::ForEachBicubicTap(x, y, [&](int32_t px, int32_t py, double) {
    any = any || test(mImage->GetPixelEx(strip ? StripColumn(px) : px, py));
  });
  return any;
}

bool TClassMeasurementImage::StripHasMagenta(double x, double y) const {
  return AnyTap(x, y, true, [](int64_t p) { return ImageT::isMagenta(p); });
}

// For grey one saturated channel is enough, since the grey mix can lie below the limit while a
// single channel has reached it.
bool TClassMeasurementImage::IsClipped(int64_t pixel) const {
  if (mChannel == _Graubild)
    return ImageT::RedValue(pixel) >= mClippedValue || ImageT::GreenValue(pixel) >= mClippedValue ||
           ImageT::BlueValue(pixel) >= mClippedValue;
  return ChannelOf(pixel) >= mClippedValue;
}

bool TClassMeasurementImage::TapsClipped(double x, double y, bool strip) const {
  return AnyTap(x, y, strip, [this](int64_t p) { return IsClipped(p); });
}

// The counterpart of TapsClipped for the latitude mean: checks the columns on both sides of x over
// all rows the window touches. With y = 100.5 and dY = 2 these are rows 98 to 103. For a whole x
// both columns are the same.
bool TClassMeasurementImage::ColumnsClipped(double x, double y, double dY) const {
  const double a = std::fabs(dY);
  const int32_t xl = pixmath::FloorI(x), xr = pixmath::CeilI(x);
  for (int32_t i = pixmath::FloorI(y - a); i <= pixmath::CeilI(y + a); ++i)
    if (IsClipped(mImage->GetPixelEx(StripColumn(xl), i)) || IsClipped(mImage->GetPixelEx(StripColumn(xr), i)))
      return true;
  return false;
}

// Degrees of longitude that an error of pixelDif pixels means at this latitude, or -1 where it
// cannot be told. For a map it is the larger of the map's own error and that of its finest source
// image.
double TClassMeasurementImage::GetLongErrForPixelDif(double bCentric, double pixelDif) const {
  if (!mValid) return -1.0;
  const double q = PolarRadiusFactor(Planet());
  const double b = CentricToGraphicLatitude(bCentric, q);
  if (mImageMeasurementConfig) return ImageLongErr(*mImageMeasurementConfig, *mEphem->mParameter, b, pixelDif);
  const TMapComputationSettings& s = mImageInfo->mData.mMapComputationSettings;
  const double lat = s.mMapLatitudes == _ML_Planetographisch ? b : bCentric;
  const bool strip =
      s.mMapProjectionType == _MP_Zylinderprojektion || s.mMapProjectionType == _MP_QuadratischePlattkarte;
  double err = -1.0;
  if (strip) {
    err = 360.0 / double(mImageInfo->mData.mGraRect.mRight - mImageInfo->mData.mGraRect.mLeft + 1) * pixelDif;
  } else {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // Other projections have no fixed width per degree, so the spacing is measured between the
    // meridians 0 and 1 at this latitude.
    if (!MapPixel(0, lat, x1, y1) || !MapPixel(1, lat, x2, y2)) return -1.0;
    const double d = std::hypot(x2 - x1, y2 - y1);
    if (!(d > 0)) return -1.0;
    err = pixelDif / d;
  }
  // A map places its features no better than its images did: towards the
  // poles an image pixel spans ever more longitude. The finest image counts.
  double images = -1.0;
  const auto& entries = mImageInfo->ImageMeasurements();
  for (size_t i = 0; i < entries.size() && i < mEphemList.size(); ++i) {
    const double e = ImageLongErr(entries[i]->mImageMeasurementConfig, *mEphemList[i]->mParameter, b, pixelDif);
    // Entries that cannot see the latitude give -1 and are passed over, so they cannot win as the
    // smallest error.
    if (e > 0 && (images < 0 || e < images)) images = e;
  }
  // A side file without its images: the map's own pixel, grown towards the
  // poles as an image pixel's span of longitude grows there.
  if (images < 0 && strip) {
    // At latitude 60 the cosine is 0.5, so an error of 0.5 degrees grows to 1 degree.
    const double c = std::cos(lat * kDegToRad);
    if (!(c > 0)) return -1.0;
    images = err / c;
  }
  return std::max(err, images);
}

// Expects the planetocentric latitude. An ellipse is tested only if its position was found, and a
// system outside 1 to 3 is limited to that range.
bool TClassMeasurementImage::BlendOut(double lon, int longSyst, double latCentric) const {
  auto inside = [&](const QuadPoly2& e) {
    double l = lon;
    const double centre = e.m_x0;
    // Brings the longitude to the same side of 0 as the centre: with the centre at 358, longitude
    // 3 becomes 363, 5 degrees away.
    if (l - centre > 180) l -= 360;
    if (centre - l > 180) l += 360;
    return e.IsPointInsideEllipse(DoublePoint(l, latCentric));
  };
  const int s = std::clamp(longSyst, 1, 3);
  const QuadPoly2* grs[3] = {&mGRS_Sy1, &mGRS_Sy2, &mGRS_Sy3};
  const QuadPoly2* oval[3] = {&mWOSBC_Sy1, &mWOSBC_Sy2, &mWOSBC_Sy3};
  return (mGRSDataValid && inside(*grs[s - 1])) || (mWOSBCDataValid && inside(*oval[s - 1]));
}

bool TClassMeasurementImage::MoonOrShadowWith(const TClassEphem& E, double lon, int longSyst, double latCentric) const {
  const TClassEphemeridenParameter& p = *E.mParameter;
  const int planet = p.mPlanet;
  const int moons = MoonCountOf(planet);
  if (moons == 0) return false;
  const double k = PolarRadiusFactor(planet);
  double x = 0, y = 0, z = 0;
  LonLatToDiskVector(lon, CM(p, longSyst), CentricToGraphicLatitude(latCentric, k), k, x, y, z,
                     IsLongitudeReversed(planet), p.mDejDeg * kDegToRad);
  // Only points on the near side can be covered; for the rest x and y would match a point on the
  // visible disc by mistake.
  if (!(z > 0)) return false;
  for (int i = 0; i < moons; ++i) {
    const size_t m = size_t(i);
    // The moon is tested as a square around its centre, widened by half of mPm for a margin. It
    // counts only while mZmon is below 0, whereas a shadow counts while mZsg is above 0.
    const double r = 1.5 * p.mPm[m];
    if (p.mXmon[m] - r < x && x < p.mXmon[m] + r && p.mYmon[m] - r < y && y < p.mYmon[m] + r && p.mZmon[m] < 0)
      return true;
    // Half the side of the shadow's square is 1.5 times its whole width: edges at 0.10 and 0.12
    // give w = 0.03.
    const double w = 1.5 * (p.mXsgr[m] - p.mXsgl[m]);
    if (p.mZsg[m] > 0 && std::fabs(x - p.mXsg[m]) < w && std::fabs(y - p.mYsg[m]) < w) return true;
  }
  return false;
}

// For a map every entry whose window covers the longitude is asked with the ephemeris of its own
// date, since moons and shadows move between the images. One hit is enough.
bool TClassMeasurementImage::isPlanetaryMoonOrShadow(double lon, int longSyst, double latCentric) const {
  if (!mValid || !mEphem) return false;
  if (mImageMeasurementConfig) return MoonOrShadowWith(*mEphem, lon, longSyst, latCentric);
  const auto& entries = mImageInfo->ImageMeasurements();
  for (size_t i = 0; i < entries.size() && i < mEphemList.size(); ++i) {
    const TClassEphemeridenParameter& p = *mEphemList[i]->mParameter;
    const auto& d = entries[i]->mData;
    // The longitude moves from the asked system to the entry's through the central meridians at
    // the entry's date. The Moon's windows wrap through 180, so its value is brought to that range
    // before the window test.
    double l = Mod360(lon - CM(p, longSyst) + CM(p, d.mSystem));
    if (Planet() == _Moon) l = Mod180(l);
    if (!IsLongitudeInWindow(l, d.mVonLaenge, d.mBisLaenge, Planet())) continue;
    if (MoonOrShadowWith(*mEphemList[i], l, d.mSystem, latCentric)) return true;
  }
  return false;
}
