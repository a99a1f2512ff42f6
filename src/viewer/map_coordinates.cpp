// Map operations of the transformation: its projection parameters, lengths
// along a line, whether a source image shows a point, the map's times and its
// description as XML.

#include <QFileInfo>
#include <QXmlStreamWriter>
#include <cmath>

#include "astro/disc_coordinates.h"
#include "astro/ephemeris_engine.h"
#include "astro/planet_constants.h"
#include "astro/reference_drift.h"
#include "base/safe_file.h"
#include "numerics/angles.h"
#include "platform/program_version.h"
#include "viewer/graphic_transformation.h"
#include "numerics/angle_constants.h"

namespace {
double CMOf(const std::array<double, 3>& cm, int system) {
  return system >= 1 && system <= 3 ? cm[size_t(system - 1)] : 0.0;
}

bool IsUsable(const TConfigMapComputationImageMeasurementSettings* e) { return e && e->mData.mActive; }

bool LatitudeInWindow(double lat, double von, double bis) {
  return std::min(von, bis) <= lat && lat <= std::max(von, bis);
}

QString NumberWithPoint(const char* format, double v) { return QString::asprintf(format, v); }
}  // namespace

TMapParameters TClassGraphicTransformation::MapParameters() const {
  const TMapComputationSettings& m = mData.mMapComputationSettings;
  TMapParameters p;
  p.longitudeLeft = m.mMapLongitudeLeft;
  p.projection = m.mMapProjectionType;
  p.latitudeType = m.mMapLatitudes;
  p.orientation = m.mMapOrientation;
  p.planet = m.mPlanet;
  p.inverseLongitudes = IsLongitudeReversed(m.mPlanet);
  p.k = PolarRadiusFactor(m.mPlanet);
  p.width = double(mData.mGraRect.mRight - mData.mGraRect.mLeft);
  p.height = double(mData.mGraRect.mBottom - mData.mGraRect.mTop);
  return p;
}

TClassGraphicTransformation::TEntryMeridians TClassGraphicTransformation::EntryEphemeris(size_t index,
                                                                                         double jd) const {
  std::lock_guard<std::mutex> lock(mEntryMeridiansMutex);
  if (mEntryMeridians.size() != mMapComputationImageMeasurementList.size())
    mEntryMeridians.assign(mMapComputationImageMeasurementList.size(), TEntryMeridians());
  TEntryMeridians& c = mEntryMeridians[index];
  if (!c.valid || c.jd != jd) {
    const TClassConfigImageMeasurement& ims = mMapComputationImageMeasurementList[index]->mImageMeasurementConfig;
    TClassEphem ephem(ims.mData.mPlanet, jd, ims.mData.mGLongDeg, ims.mData.mGLatDeg, ims.mData3.mObservingPlace,
                      false);
    const TClassEphemeridenParameter& p = *ephem.mParameter;
    c = {true, jd, {p.mL01Deg, p.mL02Deg, p.mL03Deg}, p.mDejDeg};
  }
  return c;
}

std::array<double, 3> TClassGraphicTransformation::EntryMeridians(size_t index, double jd) const {
  return EntryEphemeris(index, jd).cm;
}

// Nearer the limb than this cosine of the emission angle (75.5 degrees) an
// image squeezes the surface four-fold and more, and blur, limb darkening
// and the sampling leave little but the disc's own brightness fall-off and
// its blurred rim, which lie at the same longitudes in two maps of nights
// that show the same meridians and so match at no shift. Measured on
// rendered pairs: 0.1 and 0.2 still let drifts far outside their error
// through (0.2 on discs without limb darkening), 0.25 none; 0.3 to 0.8 let
// some through again on limb-darkened discs and cost the high latitudes.
constexpr double kLeastEmissionCosine = 0.25;

// Where images' windows overlap (each spans the whole circle as added), the
// map holds the mean of all of them, and where one image's share ends at its
// limb the mean steps: its blurred rim, raised by a limb correction or the
// planarisation, makes one arc per image at the same longitudes in maps of
// nights that show the same meridians, and the comparison took their shift,
// none, at the edges of drifting bands and at every latitude of corrected
// maps. So a point counts only where no image that the map took there saw it
// nearer its limb than this cosine. Measured on rendered nights of eight
// images (radius 120 and 220, Minnaert k 0.5 to 1.1 and Lommel-Seeliger,
// maps with and without the corrections): 0.1 and 0.25 both leave no drift
// outside its stated error; 0.1 keeps more latitudes (flat discs of radius
// 220: 130 records, 95 at 0.25). Held for limb-corrected images only, the
// flat discs' maps with every default kept one drift outside its error.
constexpr double kLeastRimCosine = 0.1;

// How far from its central meridian an image's window may end, as the
// cosine of that longitude on its equator (45 degrees), before the step
// where its share of the map ends counts like its rim. Measured on rendered
// low-texture nights of eight images with Limb corr. Yes: windows of 60
// degrees either side of each central meridian gave six drifts of none
// within drifting bands; the optimal windows, which meet half way between
// neighbouring central meridians, gave none.
constexpr double kLeastWindowEndCosine = 0.7;

double TClassGraphicTransformation::EntryEmissionCosine(size_t index, double l, double b) const {
  const auto& e = *mMapComputationImageMeasurementList[index];
  const double jd = e.mImageMeasurementConfig.mData.mJD;
  const TEntryMeridians m = EntryEphemeris(index, jd);
  const TMapComputationImageMeasurementSettigs3& mod = e.mData3;
  // The disc turned as the map engine turns it: the entry's modified system,
  // and for a drift-corrected map the reference drift back to its epoch.
  double cm = CMOf(m.cm, mData.mMapComputationSettings.mMapLongitudeSystem) -
              (mod.mModLongNull + mod.mModDriftDegPerDay * (jd - mod.mModJDNull));
  const double k = PolarRadiusFactor(mPlanetPrivate);
  double d[3] = {0, 0, 0};
  if (mData3.mIsMapWithDriftCorrection &&
      GetReferenceDrift(mPlanetPrivate, GraphicToCentricLatitude(b, k), d[0], d[1], d[2]))
    cm -= (jd - mData3.mMapReferenceJD) * d[std::clamp(e.mData.mSystem, 1, 3) - 1];
  const double dej = m.dejDeg * kDeg;
  double x = 0, y = 0, z = 0;
  LonLatToDiskVector(l, cm, b, k, x, y, z, IsLongitudeReversed(mPlanetPrivate), dej);
  if (z < 0) return -1.0;
  double nx = 0, ny = 0, nz = 0;
  SurfaceNormal(x, y, z, std::sin(dej), std::cos(dej), k, nx, ny, nz);
  return nz;
}

double TClassGraphicTransformation::GetDistanceInKilometerOnMapProjection(double x1, double y1, double x2,
                                                                          double y2) const {
  if (mData.mGraphicViewType != _Map) return 0.0;
  const TMapParameters p = MapParameters();
  const double len = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
  const int64_t n = std::isfinite(len) ? int64_t(std::nearbyint(std::min(len, 1e7))) : 0;
  if (n == 0) return 0.0;
  double sum = 0.0;
  bool havePrevious = false;
  double px = 0, py = 0, pz = 0;
  for (int64_t i = 0; i <= n; ++i) {
    const double sx = x1 + (x2 - x1) * double(i) / double(n) - mData.mGraRect.mLeft;
    const double sy = y1 + (y2 - y1) * double(i) / double(n) - mData.mGraRect.mTop;
    double l = 0, b = 0;
    if (!GetPlanetographicCoordinates(sx, sy, p, l, b)) continue;
    double x = 0, y = 0, z = 0;
    LonLatToDiskVector(l, 0.0, b, p.k, x, y, z, p.inverseLongitudes, 0.0);
    if (havePrevious) sum += std::sqrt((x - px) * (x - px) + (y - py) * (y - py) + (z - pz) * (z - pz));
    px = x, py = y, pz = z;
    havePrevious = true;
  }
  return sum * EquatorialRadiusKmOf(mData.mMapComputationSettings.mPlanet);
}

const std::vector<std::array<double, 2>>& TClassGraphicTransformation::WindowEndCosines() const {
  if (mWindowEndCosinesReady.load(std::memory_order_acquire) &&
      mWindowEndCosines.size() == mMapComputationImageMeasurementList.size())
    return mWindowEndCosines;
  const int mapSystem = mData.mMapComputationSettings.mMapLongitudeSystem;
  std::vector<std::array<double, 2>> ends(mMapComputationImageMeasurementList.size(), {-1.0, -1.0});
  for (size_t i = 0; i < ends.size(); ++i) {
    const auto* e = mMapComputationImageMeasurementList[i].get();
    if (!IsUsable(e)) continue;
    // The window's ends in the map's system.
    double shift = 0;
    if (mapSystem != e->mData.mSystem) {
      const auto& cm = EntryMeridians(i, e->mImageMeasurementConfig.mData.mJD);
      shift = CMOf(cm, e->mData.mSystem) - CMOf(cm, mapSystem);
    }
    ends[i] = {EntryEmissionCosine(i, Mod360(e->mData.mVonLaenge - shift), 0),
               EntryEmissionCosine(i, Mod360(e->mData.mBisLaenge - shift), 0)};
  }
  std::lock_guard<std::mutex> lock(mEntryMeridiansMutex);
  if (!mWindowEndCosinesReady.load(std::memory_order_relaxed) || mWindowEndCosines.size() != ends.size()) {
    mWindowEndCosines = std::move(ends);
    mWindowEndCosinesReady.store(true, std::memory_order_release);
  }
  return mWindowEndCosines;
}

bool TClassGraphicTransformation::IsMapPointValid(double x, double y) const {
  if (mData.mGraphicViewType != _Map) return false;
  const TMapParameters p = MapParameters();
  double l = 0, b = 0;
  if (!GetPlanetographicCoordinates(x - mData.mGraRect.mLeft, y - mData.mGraRect.mTop, p, l, b)) return false;
  const double bGraphic = b;
  if (p.latitudeType == _ML_Planetozentrisch) b = GraphicToCentricLatitude(b, p.k);
  const int mapSystem = mData.mMapComputationSettings.mMapLongitudeSystem;
  const std::vector<std::array<double, 2>>& ends = WindowEndCosines();
  bool shown = false;
  for (size_t i = 0; i < mMapComputationImageMeasurementList.size(); ++i) {
    const auto* e = mMapComputationImageMeasurementList[i].get();
    if (!IsUsable(e)) continue;
    double le = Mod360(l);
    if (mapSystem != e->mData.mSystem) {
      const auto& cm = EntryMeridians(i, e->mImageMeasurementConfig.mData.mJD);
      le = Mod360(l + CMOf(cm, e->mData.mSystem) - CMOf(cm, mapSystem));
    }
    le = NormalizeLongitudeForPlanet(le, mPlanetPrivate);
    if (!LatitudeInWindow(b, e->mData.mVonBreite, e->mData.mBisBreite)) continue;
    const bool taken = IsLongitudeInWindow(le, e->mData.mVonLaenge, e->mData.mBisLaenge, mPlanetPrivate);
    if (!taken) {
      // Where an image's window ends far from its central meridian, the
      // mean steps there as it does at the image's rim, and so does every
      // image's at the same meridians in maps of nights that show the same
      // ones: a point beyond such an end that the image showed does not
      // count. Windows that meet between neighbouring central meridians end
      // where both images see alike.
      const double toVon = Mod360(e->mData.mVonLaenge - le), fromBis = Mod360(le - e->mData.mBisLaenge);
      const double endCosine = ends[i][toVon < fromBis ? 0 : 1];
      if (endCosine >= 0 && endCosine < kLeastWindowEndCosine && EntryEmissionCosine(i, l, bGraphic) >= kLeastRimCosine)
        return false;
      continue;
    }
    // A window may reach round the far side of the disc, where the image
    // gave the map nothing but the page colour: only its visible part counts.
    const double mu = EntryEmissionCosine(i, l, bGraphic);
    if (mu < 0) continue;
    // The map holds the mean of every image whose window takes the point, so
    // an image that saw it at its rim puts the rim into the mean.
    if (mu < kLeastRimCosine) return false;
    if (mu < kLeastEmissionCosine) continue;
    shown = true;
  }
  return shown;
}

double TClassGraphicTransformation::GetMeanJD() const {
  if (mData3.mIsMapWithDriftCorrection) return mData3.mMapReferenceJD;
  double sum = 0.0, weights = 0.0;
  for (const auto& e : mMapComputationImageMeasurementList) {
    if (!IsUsable(e.get())) continue;
    // A window whose bounds meet (0 or a full turn apart) covers the whole circle.
    const double width = Mod360(e->mData.mBisLaenge - e->mData.mVonLaenge);
    const double rounded = std::nearbyint(width);
    const double w = (rounded == 0.0 || rounded == 360.0) ? 360.0 : width;
    sum += w * e->mImageMeasurementConfig.mData.mJD;
    weights += w;
  }
  return weights > 0.0 ? sum / weights : 0.0;
}

double TClassGraphicTransformation::GetJDRange() const {
  if (mData3.mIsMapWithDriftCorrection) return 0.0;
  bool any = false;
  double lo = 0, hi = 0;
  for (const auto& e : mMapComputationImageMeasurementList) {
    if (!IsUsable(e.get())) continue;
    const double jd = e->mImageMeasurementConfig.mData.mJD;
    lo = any ? std::min(lo, jd) : jd;
    hi = any ? std::max(hi, jd) : jd;
    any = true;
  }
  return any ? hi - lo : 0.0;
}

bool TClassGraphicTransformation::GetJDFromLongitude(double longitude, double& jd) const {
  const double lon = Mod360(longitude);
  for (const auto& e : mMapComputationImageMeasurementList) {
    if (!IsUsable(e.get())) continue;
    const double a = Mod360(e->mData.mVonLaenge), b = Mod360(e->mData.mBisLaenge);
    const bool inside = a > b ? (lon >= a || lon <= b) : (a <= lon && lon <= b);
    if (!inside) continue;
    jd = mData3.mIsMapWithDriftCorrection ? mData3.mMapReferenceJD : e->mImageMeasurementConfig.mData.mJD;
    return true;
  }
  return false;
}

QRegion TClassGraphicTransformation::CreateClipRegion(double z) const {
  const TGraRect& r = mData.mGraRect;
  auto round = [z](int32_t v) { return int(std::nearbyint(v * z)); };
  const TMapProjection proj = mData.mMapComputationSettings.mMapProjectionType;
  if (mData.mGraphicViewType == _Map && (proj == _MP_Polarprojektion || proj == _MP_StereographischePolarprojektion))
    return QRegion(QRect(QPoint(round(r.mLeft), round(r.mTop)), QPoint(round(r.mRight) + 1, round(r.mBottom) + 1)),
                   QRegion::Ellipse);
  return QRegion(
      QRect(QPoint(round(r.mLeft) + 1, round(r.mTop) + 1), QPoint(round(r.mRight) - 1, round(r.mBottom) - 1)));
}

bool TClassGraphicTransformation::SaveAsXMLFile(const QString& fileName, const QString& mapFileName) const {
  const TMapComputationSettings& m = mData.mMapComputationSettings;
  if (mData.mGraphicViewType != _Map || m.mMapProjectionType != _MP_QuadratischePlattkarte ||
      mMapComputationImageMeasurementList.size() != 1)
    return false;
  static const char* kProjections[] = {"Cylindrical projection", "Equirectangular projection", "Polar projection",
                                       "Stereographic polar projection"};
  static const char* kBodies[] = {"Sun",     "Mercury", "Venus",  "Moon",    "Mars",
                                  "Jupiter", "Saturn",  "Uranus", "Neptune", "Pluto"};
  const auto version = platform::ProgramFileVersion();
  const QString versionText =
      version ? QStringLiteral("%1.%2.%3").arg(version->major).arg(version->minor).arg(version->release) : QString();
  QByteArray xml;
  QXmlStreamWriter w(&xml);
  w.setAutoFormatting(true);
  w.writeStartDocument(QStringLiteral("1.0"));
  w.writeStartElement(QStringLiteral("Taliskor"));
  w.writeAttribute(QStringLiteral("Version"), versionText);
  w.writeStartElement(QStringLiteral("MapProjectionSettings"));
  w.writeAttribute(QStringLiteral("Version"), QStringLiteral("1"));
  const TGraRect& r = mData.mGraRect;
  const std::pair<const char*, QString> elements[] = {
      {"FileName", QFileInfo(mapFileName).fileName()},
      {"MapProjectionType", QString::fromLatin1(kProjections[m.mMapProjectionType])},
      {"MapLongitudeSystem", QString::number(m.mMapLongitudeSystem)},
      {"MapLongitudeLeftDeg", NumberWithPoint("%.0f", m.mMapLongitudeLeft)},
      {"MapOrientation",
       m.mMapOrientation == _MO_NordOben ? QStringLiteral("North at top") : QStringLiteral("South at top")},
      {"MapLatitudeType",
       m.mMapLatitudes == _ML_Planetozentrisch ? QStringLiteral("Planetocentric") : QStringLiteral("Planetographic")},
      {"MapLeftPixel", QString::number(r.mLeft)},
      {"MapRightPixel", QString::number(r.mRight)},
      {"MapTopPixel", QString::number(r.mTop)},
      {"MapBottomPixel", QString::number(r.mBottom)},
      {"Body", IsRealPlanet(m.mPlanet) ? QString::fromLatin1(kBodies[m.mPlanet]) : QString()},
      {"InverseLongitudes", IsLongitudeReversed(m.mPlanet) ? QStringLiteral("True") : QStringLiteral("False")},
      {"JulianDateUT", NumberWithPoint("%.5f", mData3.mMapReferenceJD)},
      {"q", NumberWithPoint("%.10f", PolarRadiusFactor(m.mPlanet))},
  };
  for (const auto& [name, value] : elements) w.writeTextElement(QString::fromLatin1(name), value);
  w.writeEndElement();
  w.writeEndElement();
  w.writeEndDocument();
  return !w.hasError() && WriteFileSafely(fileName, xml);
}
