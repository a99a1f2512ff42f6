/*
 * Turns a list of latitude bands into longitude shifts for points on Jupiter. Einlesen parses the
 * bands, SetReferenceTime computes the ephemeris and resolves the arc limits into mPlaced, and
 * both public shift queries go through Shift, which reads the two lists in parallel by index.
 * SetReferenceTime has to run after Einlesen, since reading a file resets the placements. A line
 * is dropped at its first bad field, while a band whose feature is not found stays in the list,
 * marked unusable.
 */
#include "imgproc/map_shift_data.h"

#include "base/paths.h"

#include <QDir>
#include <cmath>

#include "astro/drift_conversions.h"
#include "astro/ephemeris_engine.h"
#include "imgproc/hough.h"
#include "imgproc/model_data.h"
#include "imgproc/model_file_text.h"
#include "imgproc/orbel.h"
#include "imgproc/write_out.h"
#include "numerics/angles.h"

namespace {

// Anything but the three systems comes out as 1, and SystemOf does likewise, so
// SystemNumber(SystemOf(n)) brings any number into 1..3: 7 becomes _Sy1 and then 1.
int SystemNumber(SystemT s) { return s == _Sy1 ? 1 : (s == _Sy3 ? 3 : (s == _Sy2 ? 2 : 1)); }
SystemT SystemOf(int n) { return n == 2 ? _Sy2 : (n == 3 ? _Sy3 : _Sy1); }

bool ReadLatitude(const QString& field, double& value) {
  return modelfile::ReadNumber(field, value) && std::fabs(value) <= 90;
}

bool ReadBand(const QString& line, MapShiftDataListT& band) {
  const QStringList f = modelfile::Fields(line);
  if (!ReadLatitude(modelfile::Field(f, 0), band.LatMin) || !ReadLatitude(modelfile::Field(f, 1), band.LatMax))
    return false;
  // Latitudes may come in either order, longitudes may not: 350 to 10 is an arc of 20 degrees, 10
  // to 350 one of 340.
  if (band.LatMin > band.LatMax) std::swap(band.LatMin, band.LatMax);
  if (!ReadShiftLongitude(modelfile::Field(f, 2), band.Objekt1, band.Long1)) return false;
  if (!ReadShiftLongitude(modelfile::Field(f, 3), band.Objekt2, band.Long2)) return false;
  if (!modelfile::ReadNumber(modelfile::Field(f, 4), band.DriftPerMonth)) return false;
  const QString system = modelfile::Field(f, 5);
  // Compared as text before the conversion, because SystemOf would take an unknown number for
  // system 1.
  if (system != QLatin1String("1") && system != QLatin1String("2") && system != QLatin1String("3")) return false;
  band.System = SystemOf(system.toInt());
  return true;
}

}  // namespace

// Takes the first code that leaves a readable number once it is cut out: "RS-10" gives _RS and
// -10. A code alone leaves an empty rest, which is no number, so a feature without an offset has
// to be written "RS+0".
bool ReadShiftLongitude(const QString& field, ObjektT& feature, double& value) {
  static const ObjektT kFeatures[] = {_RS, _WOS_FA, _WOS_BC, _WOS_DE};
  for (ObjektT f : kFeatures) {
    const QString name = ObjectCodeToText(f);
    const qsizetype at = field.indexOf(name);
    if (at < 0) continue;
    QString rest = field;
    rest.remove(at, name.size());
    if (modelfile::ReadNumber(rest, value)) {
      feature = f;
      return true;
    }
  }
  feature = _KeinObjekt;
  return modelfile::ReadNumber(field, value);
}

bool LongitudeInArc(double x, double a, double b) {
  x = Mod360(x), a = Mod360(a), b = Mod360(b);
  // Lifts b above a when the arc crosses 0 or the limits agree to within 0.01 degrees. For 350 to
  // 10, b becomes 370, and x = 5 is found by the second test as 365.
  if (b - a < 0.01) b += 360;
  return (a <= x && x <= b) || (a <= x + 360 && x + 360 <= b);
}

// mOutput has to stay declared before mModelldaten, whose constructor takes its pointer: members
// are initialised in the order of declaration.
MapShiftDataT::MapShiftDataT(const TDialogEnvironment* Config, TWriteOutBase* warnings)
    : mOutput(std::make_unique<TWriteOutBase>()),
      mWarningSink(warnings),
      mConfig(Config),
      mEphem(TClassEphem::CreateNew(_Jupiter, _PlanetEarth)),
      mModelldaten(std::make_unique<ModelldatenT>(mOutput.get(), Config)) {
  // The file ships as "Orbel.dat": its name is matched without regard to case.
  const QString found = FindFileCaseInsensitive(OrbelDataFolder(), QStringLiteral("orbel.dat"));
  mModelldaten->Einlesen(found.isEmpty() ? QDir(OrbelDataFolder()).filePath(QStringLiteral("orbel.dat")) : found);
}

// Defined here because the header only forward-declares the types the unique_ptr members delete.
MapShiftDataT::~MapShiftDataT() = default;

// The old bands go before the file is opened, so a failed read leaves none. A file without data
// lines gives true and an empty list.
bool MapShiftDataT::Einlesen(const QString& FileName) {
  mMapShiftDataListe.clear();
  mPlaced.clear();
  QStringList lines;
  if (!modelfile::LoadLines(FileName, lines)) return false;
  bool lastValid = true;
  for (const QString& raw : lines) {
    QString line;
    if (!modelfile::DataLine(raw, line)) continue;
    MapShiftDataListT band;
    lastValid = ReadBand(line, band);
    if (lastValid) mMapShiftDataListe.push_back(band);
  }
  mPlaced.assign(mMapShiftDataListe.size(), PlacedBand{});
  return lastValid;
}

bool MapShiftDataT::FeatureLongitude(ObjektT feature, SystemT system, double& longitude) const {
  longitude = 0;
  // With 0 added, the band's own number stands as an absolute longitude.
  if (feature == _KeinObjekt) return true;
  const TClassEphemeridenParameter& e = *mEphem->mParameter;
  const ModellDatenListT* first = nullptr;
  BandRegionT region = _RegionUnbekannt;
  ModellPositionT pos;
  // The search takes records of any brightness and region, but only those measured at _C. The
  // final true switches off the limit on the distance from the central meridian, so a feature on
  // the far side is found too.
  if (!mModelldaten->ObjektInModelldaten(first, _Einzelobjekt, _HelligkeitUnbekannt, _C, feature, region, e.mJd,
                                         e.mL01Deg, e.mL02Deg, e.mL03Deg, pos, true))
    return false;
  longitude =
      ConvertLongitudeSystem(pos.l, SystemNumber(pos.system), SystemNumber(system), e.mL01Deg, e.mL02Deg, e.mL03Deg);
  return true;
}

// The result speaks for the ephemeris alone; a band left out does not make it false.
bool MapShiftDataT::SetReferenceTime(double julDat, uint8_t observingPlace) {
  const bool ok = mEphem->SetParameter(_Jupiter, julDat, 0, 0, TObservingPlace(observingPlace));
  mWarnings.clear();
  mPlaced.assign(mMapShiftDataListe.size(), PlacedBand{});
  for (size_t i = 0; i < mMapShiftDataListe.size(); ++i) {
    const MapShiftDataListT& band = mMapShiftDataListe[i];
    double l1 = 0, l2 = 0;
    const bool found1 = FeatureLongitude(band.Objekt1, band.System, l1);
    const bool found2 = FeatureLongitude(band.Objekt2, band.System, l2);
    // A feature at 120 with offsets -10 and 15 gives the arc 110 to 135. Sums outside 0..360 may
    // stay, as LongitudeInArc reduces them.
    mPlaced[i] = PlacedBand{found1 && found2, band.Long1 + l1, band.Long2 + l2};
    if (mPlaced[i].usable) continue;
    // Placing the arc at longitude 0 would shift the wrong features: leave the band out.
    const ObjektT missing = found1 ? band.Objekt2 : band.Objekt1;
    const QString text = OrbelText(mConfig, _MapShiftFeatureMissing) + QLatin1Char(' ') + ObjectCodeToText(missing) +
                         QStringLiteral(" (%1 .. %2)").arg(band.LatMin).arg(band.LatMax);
    mWarnings << text;
    if (mWarningSink != nullptr) mWarningSink->WriteError(OrbelText(mConfig, _OrbelError), text);
  }
  return ok;
}

double MapShiftDataT::Shift(double timeShift, double longitude, double lat, int system, bool inverse) const {
  const TClassEphemeridenParameter& e = *mEphem->mParameter;
  if (!e.mPlanetenEphemeridenGueltig || e.mPlanet != _Jupiter || std::fabs(timeShift) > 10000) return 0;
  double shift = 0;
  for (size_t i = 0; i < mMapShiftDataListe.size(); ++i) {
    const MapShiftDataListT& band = mMapShiftDataListe[i];
    if (!(band.LatMin <= lat && lat <= band.LatMax) || i >= mPlaced.size() || !mPlaced[i].usable) continue;
    const int bandSystem = SystemNumber(band.System);
    double x =
        ConvertLongitudeSystem(longitude, SystemNumber(SystemOf(system)), bandSystem, e.mL01Deg, e.mL02Deg, e.mL03Deg);
    // The arc holds for the reference date, so a destination is first carried back by the drift:
    // at 15 degrees per month and 10 days, 105 is tested as 100.
    if (inverse) x -= band.DriftPerMonth / 30 * timeShift;
    if (!LongitudeInArc(x, mPlaced[i].a, mPlaced[i].b)) continue;
    // The rotation period does not depend on the longitude system, so it carries the drift from
    // the band's system to the caller's.
    const double period = DriftToPeriod(_Jupiter, band.DriftPerMonth / 30, bandSystem);
    // The loop runs on, so where bands overlap, or share a latitude limit, the last one in the
    // file wins.
    shift = timeShift * PeriodToDrift(_Jupiter, period, SystemNumber(SystemOf(system)));
  }
  return shift;
}

double MapShiftDataT::GetLongShiftInDegFor(double timeShiftInDays, double longInDeg, double latInDeg,
                                           int system) const {
  return Shift(timeShiftInDays, longInDeg, latInDeg, system, false);
}

// The shift has the same sign as the forward one: subtract it from the destination to get the
// starting longitude.
double MapShiftDataT::GetInverseLongShiftInDegFor(double timeShiftInDays, double destLongInDeg, double latInDeg,
                                                  int system) const {
  return Shift(timeShiftInDays, destLongInDeg, latInDeg, system, true);
}
