/*
 * Parses lines of feature records and extrapolates a feature's position from them. ReadLine checks
 * a line field by field and fills one record; ObjektInModelldaten walks the stored records
 * backwards, so a later line takes precedence over an earlier one that also fits. The first record
 * that fits decides the answer, even when it says that the feature does not exist.
 */
#include "imgproc/model_data.h"

#include "imgproc/model_file_text.h"
#include "numerics/angles.h"

#include <cmath>

namespace {

bool ReadKind(QChar c, HelligkeitsT& h) {
  if (c == QLatin1Char('W'))
    h = _W;
  else if (c == QLatin1Char('D'))
    h = _D;
  else if (c == QLatin1Char('?'))
    h = _HelligkeitUnbekannt;
  else
    return false;
  return true;
}

bool ReadPoint(QChar c, MesspunktT& p) {
  if (c == QLatin1Char('P'))
    p = _P;
  else if (c == QLatin1Char('C'))
    p = _C;
  else if (c == QLatin1Char('F'))
    p = _F;
  else
    return false;
  return true;
}

// System "0" is a valid entry: it states that the feature does not exist during the record's span,
// and the lookup then returns false.
bool ReadSystem(const QString& f, SystemT& s) {
  if (f == QLatin1String("1"))
    s = _Sy1;
  else if (f == QLatin1String("2"))
    s = _Sy2;
  else if (f == QLatin1String("3"))
    s = _Sy3;
  else if (f == QLatin1String("0"))
    s = _ObjektNichtExistent;
  else
    return false;
  return true;
}

double RegionMiddle(BandRegionT region) {
  double south = 0, north = 0;
  GetRegionLatitudeRange(region, south, north);
  return (south + north) / 2;
}

}  // namespace

bool ModelldatenT::ReadLine(const QString& line, ModellDatenListT& r) const {
  const QStringList f = modelfile::Fields(line);
  const QString kind = modelfile::Field(f, 0);
  if (kind.size() < 2 || !ReadKind(kind[0], r.Helligk) || !ReadPoint(kind[1], r.MessP)) return false;
  QString name;
  qsizetype next = 1;
  // With two characters the name is the next field; with a visibility digit the name follows it in
  // the same field. The counter next keeps the later fields aligned in both forms.
  if (kind.size() == 2) {
    r.Sichtb = _SichtbarkeitUnbekannt;
    name = modelfile::Field(f, next++);
  } else {
    const QChar v = kind[2];
    if (v == QLatin1Char('1'))
      r.Sichtb = _1;
    else if (v == QLatin1Char('2'))
      r.Sichtb = _2;
    else if (v == QLatin1Char('3'))
      r.Sichtb = _3;
    else
      return false;
    name = kind.mid(3);
  }
  if (!ObjectCodeFromText(name, r.Objekt) || !ObjectAllowedWithBrightness(r.Helligk, r.Objekt)) return false;
  r.SubTyp = 0;
  if (!RegionFromText(modelfile::Field(f, next++), r.Region)) return false;
  r.JDa = modelfile::ReadDate(modelfile::Field(f, next++));
  r.JDe = modelfile::ReadDate(modelfile::Field(f, next++));
  r.JD0 = modelfile::ReadDate(modelfile::Field(f, next++));
  // ReadDate returns 0 for an unreadable date. A span of a single date, JDa equal to JDe, is
  // accepted.
  if (r.JDa == 0 || r.JDe == 0 || r.JD0 == 0 || r.JDa > r.JDe) return false;
  if (!modelfile::ReadNumber(modelfile::Field(f, next++), r.L0)) return false;
  if (!ReadSystem(modelfile::Field(f, next++), r.System)) return false;
  if (!modelfile::ReadNumber(modelfile::Field(f, next++), r.Drift)) return false;
  if (!modelfile::ReadNumber(modelfile::Field(f, next), r.Breite)) {
    // The latitude is optional. Without a region either, -100 lies outside the valid range and
    // makes the lookup fall back on the caller's latitude.
    r.Breite = r.Region == _RegionUnbekannt ? -100.0 : RegionMiddle(r.Region);
  }
  return true;
}

bool ModelldatenT::ObjektInModelldaten(const ModellDatenListT*& FirstModelldaten, ObjektklassenT Objektklasse,
                                       HelligkeitsT Helligk, MesspunktT MessP, ObjektT Objekt, BandRegionT& Region,
                                       double JD, double l1, double l2, double l3, ModellPositionT& pos,
                                       bool isMapProjection) const {
  const std::vector<ModellDatenListT>& records = Records();
  const qsizetype start = SearchStart(FirstModelldaten);
  for (qsizetype i = start; i >= 0; --i) {
    const ModellDatenListT& r = records[i];
    // Brightness counts only in a search by class; a search for a single object ignores it.
    if (Objektklasse == _Objektklasse && Helligk != r.Helligk) continue;
    if (MessP != r.MessP || Objekt != r.Objekt) continue;
    if (Region != _RegionUnbekannt && Region != r.Region) continue;
    if (!(r.JDa <= JD && JD <= r.JDe)) continue;
    // For L0 = 350, a drift of 0.5 and 40 days after JD0, 370 is reduced to 10.
    pos.l = Mod360(r.L0 + (JD - r.JD0) * r.Drift);
    if (IsValidLatitude(r.Breite)) {
      pos.b = r.Breite;
    } else if (!IsValidLatitude(pos.b)) {
      pos.b = RegionMiddle(r.Region != _RegionUnbekannt ? r.Region : Region);
    }
    pos.system = r.System;
    const double cm = r.System == _Sy1 ? l1 : (r.System == _Sy2 ? l2 : l3);
    // Mod180 takes the difference the short way round: 350 against a meridian of 10 is 20 degrees
    // away, not 340.
    const bool tooFar = !isMapProjection && Objektklasse == _Einzelobjekt && std::fabs(Mod180(pos.l - cm)) > 62.0;
    if (r.System == _ObjektNichtExistent || tooFar) {
      pos.sichtbar = false;
      FirstModelldaten = nullptr;
      // Ends the search without trying earlier records; pos already holds the longitude, latitude
      // and system.
      return false;
    }
    pos.sichtbar = true;
    // Points into the record list itself, so it holds only while that list is unchanged.
    FirstModelldaten = &r;
    // A caller that continues the search with the same variable is from then on limited to this
    // region.
    if (Region == _RegionUnbekannt) Region = r.Region;
    return true;
  }
  FirstModelldaten = nullptr;
  // Visible together with a false result means that no record fitted, as against one that rules
  // the feature out.
  pos.sichtbar = true;
  return false;
}
