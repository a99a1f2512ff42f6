/*
 * Builds one planetary map out of several measured images. The first pass loads each active image,
 * applies its limb correction and, if asked, gathers brightness sums; the automatic offsets come
 * from those sums, and the second pass projects the images into a shared weighted stack. The
 * stacked result may then be shifted in longitude to another date before the page is drawn and
 * merged with it. TRun carries the state of one run, while sums and offsets live temporarily in
 * the settings entries, so the passes have to keep this order. Images that fail to load are noted
 * and left out; a cancel ends the run with false.
 */
#include "maps/map_engine.h"

#include "astro/disc_coordinates.h"
#include "astro/ephemeris_engine.h"
#include "astro/map_projection.h"
#include "astro/planet_constants.h"
#include "base/paths.h"
#include "base/progress.h"
#include "base/text_format.h"
#include "imaging/image_loading.h"
#include "imaging/image_stack.h"
#include "imaging/image_t.h"
#include "imgproc/map_shift_data.h"
#include "maps/map_run.h"
#include "maps/disc_corrections.h"
#include "maps/map_pixel_mapping.h"
#include "maps/quiet_image_services.h"
#include "numerics/angle_constants.h"
#include "numerics/angles.h"
#include "numerics/parallel_for.h"
#include "settings/config.h"
#include "settings/config_map_computation.h"
#include "viewer/graphic_transformation.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// A system number other than 2 or 3 falls back to system I.
double CentralMeridian(const TClassEphemeridenParameter& p, int system) {
  return system == 3 ? p.mL03Deg : system == 2 ? p.mL02Deg : p.mL01Deg;
}

bool IsActive(const TConfigMapComputationImageMeasurementSettings& e) { return e.mData.mActive; }

}  // namespace

// The transformation needs a real body even when the configured planet is none, so Jupiter takes
// its place then. The progress bar may be null; Cancelled and Step test for it.
TClassMapComputation::TClassMapComputation(TClassConfig& Config, TProgress* progressBar)
    : mConfig(Config),
      mProgressBar(progressBar),
      mTransformation(std::make_unique<TClassGraphicTransformation>(
          TPlanet(IsRealPlanet(Config.mGlobalData.mApplicationPlanet) ? Config.mGlobalData.mApplicationPlanet
                                                                      : _Jupiter),
          nullptr)) {}

TClassMapComputation::~TClassMapComputation() = default;

int TClassMapComputation::Planet() const { return mConfig.mGlobalData.mApplicationPlanet; }

// Looked up through the current planet on each call, so a change of the application planet also
// changes the settings seen here. getImage therefore takes the reference once and hands it on in
// TRun.
TClassConfigMapComputation& TClassMapComputation::Settings() const {
  return *mConfig.Data(Planet()).mMapComputationConfig;
}

bool TClassMapComputation::Cancelled() const { return mProgressBar != nullptr && mProgressBar->Stopped(); }

void TClassMapComputation::Step(int by) const {
  if (mProgressBar != nullptr) mProgressBar->Step(by);
}

// Takes the largest width that any active entry asks for, so the sharpest image keeps its scale:
// the circumference 2 pi r for cylindrical maps, less for polar ones. With r = 100 this gives 628,
// 200 for the polar projection (then 201) and 314 for the stereographic one (then 315).
bool TClassMapComputation::getOptimalMapWidth(int32_t& width) const {
  const TClassConfigMapComputation& s = Settings();
  const TMapProjection projection = s.mData.mMapProjectionType;
  const bool polar = projection == _MP_Polarprojektion || projection == _MP_StereographischePolarprojektion;
  width = 0;
  for (const auto& entry : s.mImageMeasurementList) {
    if (!IsActive(*entry)) continue;
    const double r = entry->mImageMeasurementConfig.mData.mUmrandung_rOrg;
    double w = 2 * std::numbers::pi * r;
    if (projection == _MP_Polarprojektion) w = 2 * r;
    if (projection == _MP_StereographischePolarprojektion) w = std::numbers::pi * r;
    width = std::max(width, int32_t(pixmath::Round(w)));
  }
  // Tested before the polar widening, which turns a width of 0 into 1 and would otherwise report
  // success without an active entry.
  const bool found = width > 0;
  // A polar map needs a centre pixel.
  if (polar && width % 2 == 0) ++width;
  return found;
}

// The cylinder height is the polar diameter that belongs to an equator of this width: 628 / pi is
// about 200 for a sphere, and less once the axis ratio exceeds 1. The plate carrée halves the
// width in integers, and the other projections are square.
int32_t TClassMapComputation::getMapHeight(int32_t width) const {
  switch (Settings().mData.mMapProjectionType) {
    case _MP_Zylinderprojektion: return int32_t(pixmath::Round(width / AxisRatioOf(Planet()) / std::numbers::pi));
    case _MP_QuadratischePlattkarte: return width / 2;
    default: return width;
  }
}

// Plain mean of the observation times of the active entries, or 0.0 when there are none. Drift
// correction and map shifting both count their days from it.
double TClassMapComputation::GetReferenceJD() const {
  double sum = 0;
  int n = 0;
  for (const auto& entry : Settings().mImageMeasurementList) {
    if (!IsActive(*entry)) continue;
    sum += entry->mImageMeasurementConfig.mData.mJD;
    ++n;
  }
  return n > 0 ? sum / n : 0.0;
}

// The disc geometry comes from the measurement and the ephemeris; the shading and tone values are
// then copied over it from the entry.
ParamT TClassMapComputation::MakeParam(const TConfigMapComputationImageMeasurementSettings& entry,
                                       const TClassEphem& ephem) {
  ParamT P = DiscParamOf(entry.mImageMeasurementConfig, *ephem.mParameter);
  P.mShadCorr = entry.mData.mRandabschattungskorrektur;
  P.mShadMasz = entry.mData.mRandabschattungsMasz;
  P.mShadBCADeg = entry.mData2.mSCBrightnessCorrAngleDeg;
  P.mHell = entry.mData.mHelligkeit;
  P.mGamma = entry.mData.mGamma;
  P.mKontrast = entry.mData.mKontrast;
  return P;
}

// On failure the image pointer stays untouched and the file name goes into the notes, so the
// caller can skip this entry and carry on with the others.
bool TClassMapComputation::LoadEntryImage(TConfigMapComputationImageMeasurementSettings& entry,
                                          std::unique_ptr<ImageT>& image, QString& retStr) {
  TClassConfigImageMeasurement& ims = entry.mImageMeasurementConfig;
  const QString dataPath = mConfig.GetDataPath();
  QString fileName = ResolveStoredPathAgainst(dataPath, ims.mImageFileNameRelative_WIDE);
  const QString imsFile = ResolveStoredPathAgainst(dataPath, entry.mImageMeasurementSettingsFileNameRelativ_WIDE);
  const QString folder = ExtractFilePath(imsFile);
  auto loaded = std::make_unique<ImageT>();
  TQuietImageServices services(mConfig, &mNotes);
  bool isMono = false, is8Bit = false, cancel = false;
  const bool ok =
      LoadImage(*loaded, fileName, folder, _RGB_Channels, nullptr, isMono, is8Bit, &services, cancel, false);
  if (!ok) {
    // Without a window nobody can be asked for the file: it is left out and named.
    mNotes.append(FormatText(mConfig.GetIDString(_ExecuteMacro17), {fileName}));
    (void)retStr;
    return false;
  }
  // Stored only after a successful load, so a failed attempt leaves the configured path as it was.
  ims.mImageFileNameRelative_WIDE = AbsoluteToPlanetRelativePath(fileName, Planet());
  image = std::move(loaded);
  return true;
}

// Returns null when the entry wants no correction; FirstPass then keeps the loaded image. The Moon
// takes the photometric path whatever the setting says, other bodies only when the setting asks
// for it.
std::unique_ptr<ImageT> TClassMapComputation::CorrectDisc(TConfigMapComputationImageMeasurementSettings& entry,
                                                          const ImageT& image, const TClassEphem& ephem) {
  if (!entry.mData.mRandabschattungskorrektur) return nullptr;
  const ParamT P = MakeParam(entry, ephem);
  const int planet = Planet();
  if (planet == _Moon || Settings().mData3.mUsePhotometricPlanarisationForLimbDarkeningCorrection)
    return Helligkeitsanpassung(&image, P, planet, entry.mData.mColorChannel, 0.2, entry.mData.mRandabschattungsMasz);
  return GetShadingkorrekturNachLambert(&image, P, planet, entry.mData.mColorChannel, ephem);
}

namespace {
// The projection of one entry for one pass; forStatistics: no feathering and
// no drift correction.
TEntryProjection MakeProjection(const TClassConfigMapComputation& s, int planet, double referenceJD,
                                const TConfigMapComputationImageMeasurementSettings& entry, const ImageT& image,
                                const TClassEphem& ephem, bool forStatistics) {
  // The projection keeps a bare pointer to the image, so the image has to outlive it. The tone
  // table is not set here; SecondPass adds it before projecting.
  const TClassEphemeridenParameter& p = *ephem.mParameter;
  const double jd = entry.mImageMeasurementConfig.mData.mJD;
  TEntryProjection e;
  e.image = &image;
  e.frame = TDiscToImage::Of(entry.mImageMeasurementConfig);
  e.planet = planet;
  e.reversed = IsLongitudeReversed(planet);
  e.sinD = std::sin(p.mDejDeg / kRadToDeg);
  e.cosD = std::cos(p.mDejDeg / kRadToDeg);
  e.cmImage = CentralMeridian(p, entry.mData.mSystem);
  e.cmMap = CentralMeridian(p, s.mData.mMapLongitudeSystem);
  // Longitude offset of the drifting system at the time of this image: with a null value of 10
  // degrees, a drift of 0.5 degrees per day and 4 days since the null date it is 12.
  e.modOffset = entry.mData3.mModLongNull + entry.mData3.mModDriftDegPerDay * (jd - entry.mData3.mModJDNull);
  e.driftCorrection = !forStatistics && s.mData5.mApplyDriftCorrection;
  e.jd = jd;
  e.referenceJD = referenceJD;
  e.system = entry.mData.mSystem;
  // Statistics use hard window edges, since a feathered border belongs to the blending of
  // neighbouring images and not to the measuring of their brightness. A negative overlap counts as
  // 0.
  const double w = forStatistics ? 0.0 : std::max(0.0, s.mData8.mTileOverlappingDeg);
  e.latitude = TLatitudeWindow::Make(entry.mData.mVonBreite, entry.mData.mBisBreite, w);
  e.longitude = TLongitudeWindow::Make(entry.mData.mVonLaenge, entry.mData.mBisLaenge, w, planet == _Moon);
  e.ofsRed = entry.mOfsRed;
  e.ofsGreen = entry.mOfsGreen;
  e.ofsBlue = entry.mOfsBlue;
  e.channel = entry.mData.mColorChannel;
  return e;
}

// Built anew in each pass from the entry's own time and place; the caller owns the result.
std::unique_ptr<TClassEphem> EntryEphemeris(const TConfigMapComputationImageMeasurementSettings& entry) {
  const TImageMeasurementSettings& d = entry.mImageMeasurementConfig.mData;
  return std::make_unique<TClassEphem>(entry.GetPlanet(), d.mJD, d.mGLongDeg, d.mGLatDeg,
                                       entry.mImageMeasurementConfig.mData3.mObservingPlace, true);
}

// The canvas ellipse of a disc: Round(centre - radius) to Round(centre + radius + 1).
QRect DiscRect(double cx, double cy, double radius) {
  const int l = int(pixmath::Round(cx - radius)), t = int(pixmath::Round(cy - radius));
  const int r = int(pixmath::Round(cx + radius + 1)), b = int(pixmath::Round(cy + radius + 1));
  // QRect takes its second corner as inclusive, hence the - 1. A centre of 50 and a radius of 50
  // give l = 0 and r = 101, so the rectangle covers columns 0 to 100.
  return QRect(QPoint(l, t), QPoint(r - 1, b - 1));
}
}  // namespace

// Returns false for invalid settings, failed allocation, a cancel or an empty stack. Entries that
// could not be loaded do not make it fail; they only show up in the notes.
bool TClassMapComputation::getImage(ImageT& map, bool macroMode, bool overwriteOutputFiles, QString& retStr) {
  (void)macroMode;
  (void)overwriteOutputFiles;
  retStr.clear();
  mNotes.clear();
  if (!isValid()) return false;
  TClassConfigMapComputation& s = Settings();
  TRun run;
  run.planet = Planet();
  run.settings = &s;
  run.geometry = getPageGeometry();
  run.k = PolarRadiusFactor(run.planet);
  const TMapPageGeometry& g = run.geometry;
  if (mProgressBar != nullptr) {
    int64_t steps = s.mData2.mImageSharpness > 0 ? 1 : 0;
    // Two steps for each active entry, one per pass, and three more if its limb correction is on.
    // FirstPass takes the same sum at once for an image it has to skip, so the bar stays in step.
    for (const auto& e : s.mImageMeasurementList)
      if (IsActive(*e)) steps += 2 + (e->mData.mRandabschattungskorrektur ? 3 : 0);
    mProgressBar->SetMaximum(steps);
    mProgressBar->SetPosition(0);
  }
  // Later exits go through here, so the temporary sums and offsets never stay behind in the
  // settings. The cancel text is set only where no other message stands yet.
  auto finish = [&](bool ok) {
    for (auto& entry : s.mImageMeasurementList) entry->ResetTempData();
    if (!ok && retStr.isEmpty() && Cancelled()) retStr = mConfig.GetIDString(_DlgConverting_13);
    return ok;
  };
  run.stack = std::make_unique<TImageStack>(g.mPageWidth, g.mPageHeight);
  run.page = QImage(g.mPageWidth, g.mPageHeight, QImage::Format_RGB888);
  run.mask = QImage(g.mPageWidth, g.mPageHeight, QImage::Format_RGB888);
  if (run.page.isNull() || run.mask.isNull() || run.stack->mWidth != g.mPageWidth) {
    retStr = mConfig.GetIDString(_DlgConverting_13);
    return finish(false);
  }
  run.page.fill(ColorToQColor(s.mData.mMapSiteBkColor));
  // White means untouched: the mask pixels turn black where image data is written, and the page is
  // later merged with the stack by this mask.
  run.mask.fill(Qt::white);
  // The right and bottom edges are inclusive, hence the - 1.
  const TGraRect rect{g.mMapLeft, g.mMapTop, g.mMapLeft + s.mData.mMapWidth - 1, g.mMapTop + g.mMapAreaHeight - 1};
  mTransformation->SetMap(s.mData, s.mData7, rect, g.mPageWidth, g.mPageHeight, s.mImageMeasurementList);
  PaintMapBackground(run);
  run.referenceJD = GetReferenceJD();
  mTransformation->SetMapDriftCorrection(s.mData5.mApplyDriftCorrection, run.referenceJD);
  // From the settings themselves: the transformation keeps its old map when
  // it refuses settings of another body.
  TMapParameters& p = run.params;
  p.longitudeLeft = s.mData.mMapLongitudeLeft;
  p.projection = s.mData.mMapProjectionType;
  p.latitudeType = s.mData.mMapLatitudes;
  p.orientation = s.mData.mMapOrientation;
  p.planet = run.planet;
  p.inverseLongitudes = IsLongitudeReversed(run.planet);
  p.k = run.k;
  // The parameters hold the last pixel index, not the pixel count: a map 201 pixels wide gives
  // 200, with its centre at pixel 100. The grid below is built from these values, so they have to
  // be complete before it.
  p.width = s.mData.mMapWidth - 1;
  p.height = g.mMapAreaHeight - 1;
  run.grid = std::make_unique<TMapPixelGrid>(run.params, s.mData.mMapWidth, g.mMapAreaHeight);
  // One slot for each list entry, so both passes can use the list index. A slot stays empty for an
  // inactive entry or one that failed to load.
  run.images.resize(s.mImageMeasurementList.size());
  if (!FirstPass(run, retStr)) return finish(false);
  // Also called without automatic correction; no sums are gathered then, and an entry with a pixel
  // count of 0 gets offset 0.
  AutomaticOffsets(run);
  if (!SecondPass(run)) return finish(false);
  run.stacked = run.stack->GetStackedImage48();
  // The stack's 64-bit sums are no longer needed once the 48-bit image exists, so their memory
  // goes before the page is drawn.
  run.stack.reset();
  if (run.stacked->Empty()) {
    retStr = mConfig.GetIDString(_DlgConverting_13);
    return finish(false);
  }
  if (s.mData6.mApplyMapShifting) ApplyMapShifting(run);
  if (s.mData2.mImageSharpness > 0) Step();
  DrawPage(run);
  MergePageIntoMap(run);
  map.CopyFrom(*run.stacked);
  return finish(true);
}

// Rectangular projections fill the whole map area. Polar ones fill only a disc, so the corners
// keep the page colour.
void TClassMapComputation::PaintMapBackground(TRun& run) const {
  const TClassConfigMapComputation& s = *run.settings;
  const TMapPageGeometry& g = run.geometry;
  QPainter painter(&run.page);
  painter.setPen(Qt::NoPen);
  painter.setBrush(ColorToQColor(s.mData.mMapBkColor));
  const TMapProjection projection = s.mData.mMapProjectionType;
  if (projection == _MP_Zylinderprojektion || projection == _MP_QuadratischePlattkarte) {
    painter.drawRect(g.mMapLeft, g.mMapTop, s.mData.mMapWidth, g.mMapAreaHeight);
    return;
  }
  // The centre is half the last pixel index, matching the map parameters: 201 pixels give 100, an
  // exact pixel, plus the map's position on the page.
  const double cx = (s.mData.mMapWidth - 1) / 2.0 + g.mMapLeft, cy = (g.mMapAreaHeight - 1) / 2.0 + g.mMapTop;
  double radius = (s.mData.mMapWidth - 1) / 2.0;
  if (run.planet == _Saturn && projection == _MP_Polarprojektion && s.mData4.mPolarProjectionWithRing)
    radius *= kMapRingRadius;
  painter.drawEllipse(DiscRect(cx, cy, radius));
}

// Leaves in run.images the corrected images that SecondPass projects. Returns false only on a
// cancel; a missing file costs just its own entry.
bool TClassMapComputation::FirstPass(TRun& run, QString& retStr) {
  TClassConfigMapComputation& s = *run.settings;
  const TCancelTest cancelled = [this] { return Cancelled(); };
  for (size_t i = 0; i < s.mImageMeasurementList.size(); ++i) {
    TConfigMapComputationImageMeasurementSettings& entry = *s.mImageMeasurementList[i];
    // Done before the active test, so an inactive entry does not keep sums from an earlier run
    // either.
    entry.ResetTempData();
    if (!IsActive(entry)) continue;
    if (Cancelled()) return false;
    std::unique_ptr<ImageT> image;
    if (!LoadEntryImage(entry, image, retStr)) {
      Step(2 + (entry.mData.mRandabschattungskorrektur ? 3 : 0));
      continue;
    }
    const std::unique_ptr<TClassEphem> ephem = EntryEphemeris(entry);
    // The correction comes before the statistics, so the offsets level the brightness that is
    // really projected and not the uncorrected limb shading.
    if (std::unique_ptr<ImageT> corrected = CorrectDisc(entry, *image, *ephem)) image->Copy(*corrected);
    if (s.mWithAutomaticBrightnessCorrection) {
      TEntryStatistics stats;
      const TEntryProjection e = MakeProjection(s, run.planet, run.referenceJD, entry, *image, *ephem, true);
      if (!GatherEntryStatistics(*run.grid, e, stats, cancelled)) return false;
      entry.mSumRed = stats.sumRed, entry.mPixelNumberRed = stats.countRed;
      entry.mSumGreen = stats.sumGreen, entry.mPixelNumberGreen = stats.countGreen;
      entry.mSumBlue = stats.sumBlue, entry.mPixelNumberBlue = stats.countBlue;
    }
    run.images[i] = std::move(image);
    Step();
  }
  // Needs the windows of all usable entries, so it can only run after the loop.
  if (s.mWithAutomaticBrightnessCorrection && !GatherSharedStatistics(run)) return false;
  return !Cancelled();
}

// Replaces the sums of the first pass by sums over the common region. When there is no such
// comparison it returns true and the first-pass sums stay in force; false means a cancel.
bool TClassMapComputation::GatherSharedStatistics(TRun& run) {
  TClassConfigMapComputation& s = *run.settings;
  const TCancelTest cancelled = [this] { return Cancelled(); };
  // Equally exposed images must keep equal levels, but a mean over an
  // image's own window depends on how far that window reaches towards the
  // limb and the terminator. So the images are compared over the part of the
  // disc that every window shows (entries that show nothing keep offset 0),
  // and only where it is seen within 60 degrees of the vertical: nearer the
  // limb the samples are foreshortened and blurred, and there an offset that
  // levels unequal exposures at the disc's centre would level them worst.
  constexpr double kLeastDepth = 0.5;
  std::vector<size_t> used;
  std::vector<TEntryProjection> projections;
  std::vector<TEntryWindows> windows;
  for (size_t i = 0; i < s.mImageMeasurementList.size(); ++i) {
    const TConfigMapComputationImageMeasurementSettings& entry = *s.mImageMeasurementList[i];
    // Entries without an image or without a sample in their own window would shrink the common
    // region for nothing, so they take no part.
    if (!IsActive(entry) || !run.images[i] || entry.mPixelNumberRed <= 0) continue;
    const std::unique_ptr<TClassEphem> ephem = EntryEphemeris(entry);
    projections.push_back(MakeProjection(s, run.planet, run.referenceJD, entry, *run.images[i], *ephem, true));
    // This reference is valid only until the next push_back into projections, which may move the
    // elements.
    const TEntryProjection& e = projections.back();
    // The third value is the window longitude that lies on the image's central meridian: adding
    // modOffset to it gives cmImage again. With a meridian of 100 and an offset of 12 it is 88.
    windows.push_back({e.longitude, e.latitude, e.cmImage - e.modOffset});
    used.push_back(i);
  }
  if (used.size() < 2) return true;
  const TSharedDiscRegion region = SharedDiscRegion(windows);
  if (!region.valid) return true;
  // Collected aside first. If one entry has no samples in the common part, the function leaves
  // before any entry is changed, so means over different regions are never mixed.
  std::vector<TEntryStatistics> stats(used.size());
  for (size_t k = 0; k < used.size(); ++k) {
    TEntryProjection e = projections[k];
    e.longitude = region.LongitudeWindow(windows[k].centre, run.planet == _Moon);
    e.latitude = region.latitude;
    e.leastDepth = kLeastDepth;
    if (!GatherEntryStatistics(*run.grid, e, stats[k], cancelled)) return false;
    // The shared part falls between the map's pixels: the own windows stay.
    if (stats[k].countRed <= 0) return true;
  }
  for (size_t k = 0; k < used.size(); ++k) {
    TConfigMapComputationImageMeasurementSettings& entry = *s.mImageMeasurementList[used[k]];
    entry.mSumRed = stats[k].sumRed, entry.mPixelNumberRed = stats[k].countRed;
    entry.mSumGreen = stats[k].sumGreen, entry.mPixelNumberGreen = stats[k].countGreen;
    entry.mSumBlue = stats[k].sumBlue, entry.mPixelNumberBlue = stats[k].countBlue;
  }
  return true;
}

// Each offset moves an entry's mean to the common mean, which is weighted by pixel count. Means of
// 120 over 100 pixels and 100 over 300 pixels give 105 in common, so the offsets are -15 and +5.
void TClassMapComputation::AutomaticOffsets(TRun& run) const {
  TClassConfigMapComputation& s = *run.settings;
  int64_t sum[3] = {0, 0, 0}, count[3] = {0, 0, 0};
  for (const auto& e : s.mImageMeasurementList) {
    if (!IsActive(*e)) continue;
    sum[0] += e->mSumRed, sum[1] += e->mSumGreen, sum[2] += e->mSumBlue;
    count[0] += e->mPixelNumberRed, count[1] += e->mPixelNumberGreen, count[2] += e->mPixelNumberBlue;
  }
  auto offset = [&](int64_t own, int64_t n, int c) -> int32_t {
    // Guards both divisions: a channel without samples, in the entry or overall, gets no offset.
    if (!(n > 0.5 && count[c] > 0.5)) return 0;
    return -int32_t(pixmath::Round(double(own) / double(n) - double(sum[c]) / double(count[c])));
  };
  for (auto& e : s.mImageMeasurementList) {
    if (!IsActive(*e)) continue;
    e->mOfsRed = offset(e->mSumRed, e->mPixelNumberRed, 0);
    e->mOfsGreen = offset(e->mSumGreen, e->mPixelNumberGreen, 1);
    e->mOfsBlue = offset(e->mSumBlue, e->mPixelNumberBlue, 2);
  }
}

// Projects each loaded image into the stack with its offsets, tone table and feathered window. Has
// to follow AutomaticOffsets, because MakeProjection copies the offsets into the projection.
bool TClassMapComputation::SecondPass(TRun& run) {
  TClassConfigMapComputation& s = *run.settings;
  const TCancelTest cancelled = [this] { return Cancelled(); };
  for (size_t i = 0; i < s.mImageMeasurementList.size(); ++i) {
    TConfigMapComputationImageMeasurementSettings& entry = *s.mImageMeasurementList[i];
    if (!IsActive(entry)) continue;
    if (Cancelled()) return false;
    if (!run.images[i]) continue;
    const std::unique_ptr<TClassEphem> ephem = EntryEphemeris(entry);
    double gamma = entry.mData.mGamma;
    // Written as a negation so that a NaN gamma is caught as well.
    if (!(gamma > 0)) {
      // ln(v) / gamma has no value for gamma <= 0.
      mNotes.append(FormatText(mConfig.GetIDString(_MapComputationGammaAsOne),
                               {QString::number(gamma), entry.mImageMeasurementSettingsFileNameRelativ_WIDE}));
      gamma = 1.0;
    }
    const std::vector<uint16_t> tone = MakeToneTable(gamma, entry.mData.mKontrast, entry.mData.mHelligkeit * 256.0);
    TEntryProjection e = MakeProjection(s, run.planet, run.referenceJD, entry, *run.images[i], *ephem, false);
    // Points into the local vector, which therefore has to live until ProjectEntry and AddRing are
    // done.
    e.tone = tone.data();
    if (!ProjectEntry(*run.grid, e, *run.stack, run.mask, run.geometry.mMapLeft, run.geometry.mMapTop, cancelled))
      return false;
    if (run.planet == _Saturn && s.mData.mMapProjectionType == _MP_Polarprojektion && s.mData4.mPolarProjectionWithRing)
      AddRing(run, i, e);
    // Later steps work on the stacked image only, so each source image is freed as soon as it is
    // projected and memory use falls during the pass.
    run.images[i].reset();
    Step();
  }
  return !Cancelled();
}

// Goes backwards from page pixel to image: ring longitude and radius, then the point on the disc,
// then an interpolated sample. The samples enter the same stack as the globe, so overlapping
// images blend here too.
void TClassMapComputation::AddRing(TRun& run, size_t index, const TEntryProjection& e) {
  const TConfigMapComputationImageMeasurementSettings& entry = *run.settings->mImageMeasurementList[index];
  const TMapPageGeometry& g = run.geometry;
  TImageStack& stack = *run.stack;
  // Fetched once before the loop, since bits() may detach the image's shared data and must not do
  // so inside the worker threads. Each row writes only its own stack cells and mask bytes, so no
  // lock is needed.
  uchar* maskBits = run.mask.bits();
  const qsizetype maskLine = run.mask.bytesPerLine();
  // Rounding could push the sine slightly past 1, where asin has no value.
  const double dejRad = std::asin(std::clamp(e.sinD, -1.0, 1.0));
  // Leads from map longitude to the system of the image. With meridians of 100 in the image and 80
  // on the map the shift is 20, so map longitude 350 becomes 10.
  const double shift = e.cmImage - e.cmMap;
  ParallelForPieces(0, g.mPageHeight - 1, 16, [&](int32_t y) {
    for (int32_t x = 0; x < g.mPageWidth; ++x) {
      double l = 0, r = 0;
      if (!GetRingCoordinates(x - g.mMapLeft, y - g.mMapTop, run.params, 1.0, kMapRingRadius, l, r)) continue;
      const double le = Mod360(l + shift);
      const double wL = e.longitude.Weight(le);
      // A negative weight marks a longitude outside the window. A weight that comes out as 0 is
      // skipped as well, so the mask does not mark a pixel that received nothing.
      if (wL < 0) continue;
      const uint16_t weight = MapWeight(1.0, wL);
      if (weight == 0) continue;
      const double lm = Mod360(le + e.modOffset);
      double dx = 0, dy = 0;
      if (!RingPlaneToDisk(lm, e.cmImage, r, dx, dy, dejRad, run.planet, false, 1.0, kMapRingRadius, true)) continue;
      double px, py;
      e.frame.Apply(dx, dy, px, py);
      int64_t p = 0;
      e.image->GetInterpolPoint(px, py, p, _Bikubisch);
      const std::array<uint16_t, 3> v = ToneSample(p, e, false);
      TInt64RGBA& cell = stack.mMatrix[size_t(y) * size_t(stack.mWidth) + size_t(x)];
      // Sums of value times weight; dividing by number gives the weighted mean. Values of 1000
      // with weight 3 and 2000 with weight 1 give 5000 / 4 = 1250.
      cell.red += int64_t(v[0]) * weight;
      cell.green += int64_t(v[1]) * weight;
      cell.blue += int64_t(v[2]) * weight;
      cell.number += weight;
      uchar* m = maskBits + y * maskLine + 3 * x;
      m[0] = m[1] = m[2] = 0;
    }
  });
  (void)entry;
}

// Moves the finished map from the mean observation time to the chosen date by fetching each pixel
// from the longitude it came from. If the shift file can't be read, the map stays unshifted and a
// note names the file.
void TClassMapComputation::ApplyMapShifting(TRun& run) {
  const TClassConfigMapComputation& s = *run.settings;
  const TMapPageGeometry& g = run.geometry;
  // Created at the first use and kept for later runs; the file itself is read again each time.
  if (!mMapShiftData) mMapShiftData = std::make_unique<MapShiftDataT>(&mConfig);
  const QString file = ResolveStoredPathAgainst(mConfig.GetDataPath(), s.mMapShiftDataFileNameRelativ_WIDE);
  if (!mMapShiftData->Einlesen(file)) {
    mNotes.append(FormatText(mConfig.GetIDString(_ExecuteMacro17), {file}));
    return;
  }
  mMapShiftData->SetReferenceTime(run.referenceJD, uint8_t(_PlanetEarth));
  ImageT work;
  // Results go into this copy of the map area while the samples come from the unchanged stacked
  // image. Writing in place would let a pixel read neighbours already shifted, with a result
  // depending on the thread order.
  run.stacked->CopyImageTo(g.mMapLeft, g.mMapTop, g.mMapLeft + s.mData.mMapWidth, g.mMapTop + g.mMapAreaHeight, work);
  const double dT = s.mData6.mMapShiftingReferenceJD - run.referenceJD;
  const TMapComputationSettings7& m = s.mData7;
  uchar* maskBits = run.mask.bits();
  const qsizetype maskLine = run.mask.bytesPerLine();
  const ImageT& stacked = *run.stacked;
  ParallelForPieces(0, g.mMapAreaHeight - 1, 8, [&](int32_t y) {
    for (int32_t x = 0; x < s.mData.mMapWidth; ++x) {
      double l = 0, b = 0;
      if (!GetPlanetographicCoordinates(x, y, run.params, l, b)) continue;
      // Longitude in the drifting system at the reference time, which is what the shift table is
      // asked for.
      const double t = Mod360(l + m.mModLongNull + m.mModDriftDegPerDay * (run.referenceJD - m.mModJDNull));
      const double shift = mMapShiftData->GetInverseLongShiftInDegFor(dT, t, b, s.mData.mMapLongitudeSystem);
      // Pixels with a shift of at most 0.01 degrees keep their copied value. For larger ones the
      // source follows below: longitude 100, shift 6, drift 0.5 per day and dT = 4 days give 100 -
      // 6 + 2 = 96.
      if (std::fabs(shift) <= 0.01) continue;
      // L - (s / dT - drift) dT written without the division, which has no value at dT = 0.
      const double source = Mod360(l - shift + m.mModDriftDegPerDay * dT);
      // The latitude from GetPlanetographicCoordinates is planetographic, so a planetocentric map
      // needs it converted before it is turned back into a map position.
      const double sourceLat = s.mData.mMapLatitudes == _ML_Planetozentrisch ? GraphicToCentricLatitude(b, run.k) : b;
      double mx = 0, my = 0;
      if (!GetMapCoordinates(source, sourceLat, run.params, mx, my)) continue;
      int64_t p = 0;
      // The stacked image covers the whole page, so the map's position is added here, while work
      // starts at the map's own corner.
      stacked.GetInterpolPoint(mx + g.mMapLeft, my + g.mMapTop, p, _Bikubisch);
      work.SetPoint(x, y, p);
      uchar* mk = maskBits + (g.mMapTop + y) * maskLine + 3 * (g.mMapLeft + x);
      mk[0] = mk[1] = mk[2] = 0;
    }
  });
  run.stacked->DrawImage(g.mMapLeft, g.mMapTop - 1, work);
}
