/*
 * Works in place on the image entries of a map's settings and on the texts that go with them. An
 * entry's date and place give an ephemeris, from which comes a central meridian less the drift
 * modification; that angle feeds the sort keys, the optimal centres and the change of longitude
 * system. The range assignment sorts first, because it takes list neighbours as neighbours in
 * longitude. Angles are folded into one turn before they are compared or averaged, then brought
 * into the body's own interval when stored. The remaining functions build and check output names
 * and parse typed coordinates, without touching the list.
 */
#include "maps/map_list.h"

#include "astro/ephemeris_engine.h"
#include "astro/ephemeris_parameter.h"
#include "base/paths.h"
#include "numerics/julian_date.h"
#include "settings/config_map_computation.h"

#include <QLocale>
#include <QStringList>

#include <cmath>
#include <functional>
#include <memory>

namespace {

// fmod keeps the sign of its argument, so a negative rest needs one more turn: -30 stays -30 and
// then becomes 330.
double Reduce360(double x) {
  x = std::fmod(x, 360.0);
  if (x < 0) x += 360.0;
  return x;
}

// Gives the signed offset nearest to zero: 181 becomes -179, while exactly 180 stays 180.
double Reduce180(double x) {
  x = Reduce360(x);
  return x > 180.0 ? x - 360.0 : x;
}

std::unique_ptr<TClassEphem> EphemerisOf(const TConfigMapComputationImageMeasurementSettings& entry) {
  const TImageMeasurementSettings& d = entry.mImageMeasurementConfig.mData;
  return std::make_unique<TClassEphem>(entry.GetPlanet(), d.mJD, d.mGLongDeg, d.mGLatDeg,
                                       entry.mImageMeasurementConfig.mData3.mObservingPlace, false);
}

// The Moon ignores the system number. For other bodies a number outside 1 to 3 yields 0 rather
// than an error.
double CentralMeridianOf(const TClassEphemeridenParameter& p, int planet, int system) {
  if (planet == _Moon) return p.mLgrDeg;
  switch (system) {
    case 1: return p.mL01Deg;
    case 2: return p.mL02Deg;
    case 3: return p.mL03Deg;
    default: return 0.0;
  }
}

double EntryJD(const TConfigMapComputationImageMeasurementSettings& entry) {
  return entry.mImageMeasurementConfig.mData.mJD;
}

// Selection by smallest key with "not greater than", so the last of equal keys
// wins each place. Entries without a key keep their order behind the others.
void SortByKey(TClassConfigMapComputation& settings,
               const std::function<bool(const TConfigMapComputationImageMeasurementSettings&, double&)>& key) {
  TMapImageMeasurementList rest = std::move(settings.mImageMeasurementList);
  // The list is empty from here until the end, so a key function may read only the entry it is
  // given, not the settings' list.
  settings.mImageMeasurementList.clear();
  std::vector<double> keys(rest.size());
  std::vector<bool> hasKey(rest.size());
  // Keys are taken once before the selection starts, since the callers' keys may build a whole
  // ephemeris per entry.
  for (size_t i = 0; i < rest.size(); ++i) hasKey[i] = key(*rest[i], keys[i]);
  TMapImageMeasurementList sorted, keyless;
  while (!rest.empty()) {
    int best = -1;
    for (size_t i = 0; i < rest.size(); ++i) {
      if (!hasKey[i]) continue;
      // With keys 5, 3, 3 the third entry is placed first, then the second, then the first.
      // Sorting again therefore swaps the two equal entries back.
      if (best < 0 || keys[i] <= keys[size_t(best)]) best = int(i);
    }
    if (best < 0) break;
    sorted.push_back(std::move(rest[size_t(best)]));
    // The three containers are erased at the same index, as they are matched by position only.
    rest.erase(rest.begin() + best);
    keys.erase(keys.begin() + best);
    hasKey.erase(hasKey.begin() + best);
  }
  for (auto& e : rest) sorted.push_back(std::move(e));
  settings.mImageMeasurementList = std::move(sorted);
}

// The trailing dash lets a time follow directly: day 5, month 3, year 2021 gives "2021-03-05-",
// and 7, 9, 4 as time adds "0709.4".
QString DatePart(int day, int month, int year) { return QString::asprintf("%.4d-%.2d-%.2d-", year, month, day); }

QString TimePart(int hour, int minute, int tenth) { return QString::asprintf("%.2d%.2d.%1d", hour, minute, tenth); }

const char* const kImageExtensions[] = {".bmp", ".gif", ".jpg", ".jpeg", ".jp2", ".pcx",
                                        ".png", ".fit", ".fts", ".fits", ".tif", ".tiff"};

QString ExtensionOf(const QString& fileName) {
  const QString name = ExtractFileName(fileName);
  const int dot = name.lastIndexOf('.');
  return dot < 0 ? QString() : name.mid(dot).trimmed();
}

bool ReadDecimal(const QString& text, double& value) {
  QString t = text.trimmed();
  const QString sep = QLocale().decimalPoint();
  if (sep != ".") t.replace(sep, ".");
  bool ok = false;
  value = t.toDouble(&ok);
  return ok && std::isfinite(value);
}

}  // namespace

int NumberOfRotationSystems(int planet) {
  switch (planet) {
    case _Venus: return 2;
    case _Jupiter:
    case _Saturn: return 3;
    default: return 1;
  }
}

// The offset grows linearly from its value at the zero date: 10 degrees with 0.5 degrees per day
// is 12 four days later.
double DriftModificationAt(const TMapComputationImageMeasurementSettigs3& d, double jd) {
  return d.mModLongNull + d.mModDriftDegPerDay * (jd - d.mModJDNull);
}

double DriftModificationAt(const TMapComputationSettings7& d, double jd) {
  return d.mModLongNull + d.mModDriftDegPerDay * (jd - d.mModJDNull);
}

double EntryCentralMeridian(const TConfigMapComputationImageMeasurementSettings& entry) {
  const auto ephem = EphemerisOf(entry);
  const double cm = CentralMeridianOf(*ephem->mParameter, entry.GetPlanet(), entry.mData.mSystem);
  return Reduce360(cm - DriftModificationAt(entry.mData3, EntryJD(entry)));
}

bool GetOptimalCentreLongitude(const TConfigMapComputationImageMeasurementSettings* entry, double& longitude) {
  if (!entry) return false;
  const auto ephem = EphemerisOf(*entry);
  const TClassEphemeridenParameter& p = *ephem->mParameter;
  const int planet = entry->GetPlanet();
  const double c = Reduce360(CentralMeridianOf(p, planet, entry->mData.mSystem) -
                             DriftModificationAt(entry->mData3, EntryJD(*entry)));
  // For these other bodies the whole disc counts as usable, so the central meridian itself is the
  // centre.
  if (planet != _Mercury && planet != _Venus && planet != _Moon && planet != _Mars) {
    longitude = c;
    return true;
  }
  const double P = p.mPwDeg;
  double t = 0, b = 0;
  if (planet == _Moon) {
    t = p.mLgrDeg;
    b = p.mElDeg < 0 ? c + 90 : c - 90;
  } else if (planet == _Venus) {
    // Venus takes the opposite signs to the branch below: with c = 100 and P = 60 the ends are 130
    // and 10, and the centre is 70.
    t = P >= 0 ? c - P + 90 : c - P - 90;
    b = P >= 0 ? c - 90 : c + 90;
  } else {
    // With c = 100 and P = 30, t is 40 and b is 190, so the centre moves from 100 to 115, away
    // from the dark side.
    t = P >= 0 ? c + P - 90 : c + P + 90;
    b = P >= 0 ? c + 90 : c - 90;
  }
  t = Reduce180(t);
  b = Reduce180(b);
  // Ends on both sides of the 180 degree seam must be brought together before averaging. For -170
  // and 170 the larger becomes -190 and the mean -180; without this the mean would be 0, on the
  // opposite side.
  if (std::fabs(t - b) > 180) (t > b ? t : b) -= 360;
  longitude = NormalizeLongitudeForPlanet(Reduce360((t + b) / 2), planet);
  return true;
}

void SortByDate(TClassConfigMapComputation& settings) {
  SortByKey(settings, [](const TConfigMapComputationImageMeasurementSettings& e, double& k) {
    k = EntryJD(e);
    return true;
  });
}

void SortByCentralMeridian(TClassConfigMapComputation& settings) {
  SortByKey(settings, [](const TConfigMapComputationImageMeasurementSettings& e, double& k) {
    k = EntryCentralMeridian(e);
    return true;
  });
}

void SortByOptimalCentreLongitude(TClassConfigMapComputation& settings) {
  SortByKey(settings, [](const TConfigMapComputationImageMeasurementSettings& e, double& k) {
    return GetOptimalCentreLongitude(&e, k);
  });
}

void SetOptimalLongitudes(TClassConfigMapComputation& settings) {
  SortByOptimalCentreLongitude(settings);
  TMapImageMeasurementList& list = settings.mImageMeasurementList;
  const int n = int(list.size());
  const int planet = settings.GetPlanet();
  std::vector<double> centre(size_t(n), 0.0);
  for (int i = 0; i < n; ++i) GetOptimalCentreLongitude(list[size_t(i)].get(), centre[size_t(i)]);
  // The cast is deliberate: written as size_t(n), this line would declare a function instead of a
  // vector.
  std::vector<std::pair<double, double>> ranges(static_cast<size_t>(n));
  std::vector<bool> changed(size_t(n), false);
  for (int i = 0; i < n; ++i) {
    if (!list[size_t(i)]->mData.mActive) continue;
    int prev = -1, next = -1;
    // Walks backwards round the list as a ring, skipping inactive entries; k stops at n - 1, so an
    // entry never finds itself. With two active images, predecessor and successor are the same
    // one.
    for (int k = 1; k < n && prev < 0; ++k)
      if (list[size_t((i - k + n) % n)]->mData.mActive) prev = (i - k + n) % n;
    for (int k = 1; k < n && next < 0; ++k)
      if (list[size_t((i + k) % n)]->mData.mActive) next = (i + k) % n;
    if (prev < 0 || next < 0 || prev == i) continue;
    double cp = centre[size_t(prev)], ci = centre[size_t(i)], cn = centre[size_t(next)];
    // The first active image has its predecessor across the zero point. For centres 100 and 300,
    // the first gets (-60 + 100) / 2 = 20 to 200, and the second 200 to 380, stored as 20.
    if (cp > ci) cp -= 360;
    const double from = (cp + ci) / 2;
    if (ci > cn) cn += 360;
    const double to = (ci + cn) / 2;
    ranges[size_t(i)] = {NormalizeLongitudeForPlanet(Reduce360(from), planet),
                         NormalizeLongitudeForPlanet(Reduce360(to), planet)};
    changed[size_t(i)] = true;
  }
  // Every range from the centres as they were, written together.
  for (int i = 0; i < n; ++i) {
    if (!changed[size_t(i)]) continue;
    list[size_t(i)]->mData.mVonLaenge = ranges[size_t(i)].first;
    list[size_t(i)]->mData.mBisLaenge = ranges[size_t(i)].second;
  }
}

void ChangeLongitudeSystem(TClassConfigMapComputation& settings, int32_t newSystem) {
  const int planet = settings.GetPlanet();
  for (auto& entryPtr : settings.mImageMeasurementList) {
    TConfigMapComputationImageMeasurementSettings& entry = *entryPtr;
    // Already in this system with this drift: nothing to re-express (and a
    // loaded file stays exactly as it was).
    if (entry.mData.mSystem == newSystem && entry.mData3.mModLongNull == settings.mData7.mModLongNull &&
        entry.mData3.mModDriftDegPerDay == settings.mData7.mModDriftDegPerDay &&
        entry.mData3.mModJDNull == settings.mData7.mModJDNull)
      continue;
    const auto ephem = EphemerisOf(entry);
    const double jd = EntryJD(entry);
    // Must be computed before the entry's system and drift are overwritten below, as it is the
    // meridian in the old terms.
    const double a = Reduce360(CentralMeridianOf(*ephem->mParameter, planet, entry.mData.mSystem) -
                               DriftModificationAt(entry.mData3, jd));
    const double c =
        Reduce360(CentralMeridianOf(*ephem->mParameter, planet, newSystem) - DriftModificationAt(settings.mData7, jd));
    // Signed distances of both ends from the old meridian are what is carried over. With a = 100
    // and a range of 60 to 140 they are 40 and -40, so a new meridian of 250 gives 210 to 290.
    const double f = Reduce180(a - entry.mData.mVonLaenge);
    const double g = Reduce180(a - entry.mData.mBisLaenge);
    entry.mData.mSystem = newSystem;
    double from = Reduce360(c - f), to = Reduce360(c - g);
    // A range of 0 to 360 folds to two equal ends, which would read as empty. It is reopened to
    // 359.95 degrees: from 150 gives 509.95, then 149.95.
    if (std::fabs(from - to) < 1) {
      to = from + 359.95;
      if (to >= 360.5) to -= 360;
    }
    entry.mData.mVonLaenge = NormalizeLongitudeForPlanet(from, planet);
    entry.mData.mBisLaenge = NormalizeLongitudeForPlanet(to, planet);
    // Copied unchanged, so the exact comparison at the top of the loop holds next time and a
    // repeated call leaves the entry alone.
    entry.mData3.mModLongNull = settings.mData7.mModLongNull;
    entry.mData3.mModDriftDegPerDay = settings.mData7.mModDriftDegPerDay;
    entry.mData3.mModJDNull = settings.mData7.mModJDNull;
  }
}

bool IsMapFileNameValid(const QString& fileName) {
  if (fileName.trimmed().isEmpty()) return true;
  QString base = ExtractFileName(fileName);
  const int dot = base.lastIndexOf('.');
  if (dot < 0) return false;
  // A bare ".png" has an extension but no name, and is refused.
  if (base.left(dot).trimmed().isEmpty()) return false;
  const QString ext = base.mid(dot).trimmed();
  for (const char* e : kImageExtensions)
    if (ext.compare(QLatin1String(e), Qt::CaseInsensitive) == 0) return true;
  return false;
}

QString MapImageExtensionsText() {
  QStringList shown;
  for (const char* e : kImageExtensions) shown << QLatin1String(e);
  return shown.join(QStringLiteral(", "));
}

// Only the part after the last dot counts, so "0709.4_MAP" has the unknown extension ".4_MAP" and
// becomes "0709.4_MAP.png".
QString WithMapImageExtension(const QString& fileName) {
  const QString ext = ExtensionOf(fileName);
  for (const char* e : kImageExtensions)
    if (ext.compare(QLatin1String(e), Qt::CaseInsensitive) == 0) return fileName;
  return fileName + ".png";
}

QString GetAutomaticMapFileName(const TClassConfigMapComputation& settings, const QString& dataPath,
                                const QString& extension) {
  if (settings.mImageMeasurementList.empty()) return QString();
  // The minimum starts high and the maximum low, so the first active image with a date between
  // them sets both.
  double minJD = 2488069.5, maxJD = 2299238.5;
  int active = 0;
  QString folder, observer, info;
  for (const auto& e : settings.mImageMeasurementList) {
    if (!e->mData.mActive) continue;
    const TClassConfigImageMeasurement& ims = e->mImageMeasurementConfig;
    // Folder, observer and info come from the first active entry in list order, so sorting the
    // list can change the suggested name.
    if (active == 0) {
      const QString image = ResolveStoredPathAgainst(dataPath, ims.mImageFileNameRelative_WIDE);
      folder = image.isEmpty() ? QString() : ExtractFilePath(image);
      observer = ims.mBeobachter_WIDE;
      info = ims.mBildInfo_WIDE;
    }
    ++active;
    minJD = std::min(minJD, ims.mData.mJD);
    maxJD = std::max(maxJD, ims.mData.mJD);
  }
  int d1, m1, y1, h1, mi1, t1, d2, m2, y2, h2, mi2, t2;
  JDToDateTimeTenths(minJD, false, d1, m1, y1, h1, mi1, t1);
  JDToDateTimeTenths(maxJD, false, d2, m2, y2, h2, mi2, t2);
  QString name = folder + DatePart(d1, m1, y1);
  if (active == 1) {
    name += TimePart(h1, mi1, t1);
  } else if (DatePart(d1, m1, y1) == DatePart(d2, m2, y2)) {
    // The date is written once when both ends fall on the same day, as in
    // "2021-03-05-0709.4_0812.0"; otherwise the second time carries its own date.
    name += TimePart(h1, mi1, t1) + "_" + TimePart(h2, mi2, t2);
  } else {
    name += TimePart(h1, mi1, t1) + "_" + DatePart(d2, m2, y2) + TimePart(h2, mi2, t2);
  }
  if (!observer.trimmed().isEmpty()) name += "-" + observer;
  if (!info.trimmed().isEmpty()) name += "-" + info;
  // The extension is appended as given, so the caller supplies its dot.
  return name + "_MAP" + extension;
}

// An out-of-range number is still left in value; only the result tells whether it may be used.
bool ReadMapLongitude(const QString& text, int planet, double& value) {
  if (!ReadDecimal(text, value)) return false;
  return planet == _Moon ? (value >= -180 && value <= 180) : (value >= 0 && value <= 360);
}

bool ReadMapLatitude(const QString& text, double& value) {
  return ReadDecimal(text, value) && value >= -90 && value <= 90;
}

TBildOrientierung MapEntryOrientation(const TClassConfigImageMeasurement& ims) {
  // The cosine makes folding the sum unnecessary: 170 and 20 degrees add up to 190, whose cosine
  // is negative, so south is up.
  const double r = ims.mData.mRotationswinkelInRad + ims.mData.mUmrandung_RotWinkelInRad;
  const bool northUp = std::cos(r) > 0;
  const bool mirrored = ims.mData.mBildIstSeitenverkehrt;
  if (northUp) return mirrored ? _NV : _NR;
  return mirrored ? _SV : _SR;
}
