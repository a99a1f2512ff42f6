// The plausibility tests of the position records.

#include "astro/disc_coordinates.h"
#include "astro/ephemeris_engine.h"
#include "astro/planet_constants.h"
#include "astro/spacecraft_place.h"
#include "base/system_helpers.h"
#include "numerics/angle_constants.h"
#include "numerics/angles.h"
#include "records/object_position.h"
#include "records/record_region_tables.h"

#include <cmath>

namespace {

QChar FirstLetter(const QString& region) {
  const QString r = region.left(2);
  // A blank region gives a null character, which LetterIn finds in no list. The rule for system 1
  // therefore refuses it, while the rule for system 2 lets it pass.
  return r.trimmed().isEmpty() ? QChar() : r[0];
}

bool LetterIn(QChar c, const char* letters) {
  // The limit of 128 must come before the narrowing to char: the letter with code 0x147 would
  // otherwise shrink to 0x47 and pass as "G".
  return !c.isNull() && c.unicode() < 128 && QByteArray(letters).contains(char(c.unicode()));
}

// An integer text without any other characters.
bool IntegerText(const QString& text, int& value) {
  if (text.isEmpty()) return false;
  for (QChar c : text)
    if (!c.isDigit() || c.unicode() > 127) return false;
  // Digits alone can still exceed the range of int; toInt then reports failure.
  bool ok = false;
  value = text.toInt(&ok);
  return ok;
}

}  // namespace

bool TClassObjectPositionAbstract::Test_System(int Syst, TObjectErrorCodes& fcs) const {
  if (Syst >= 1 && Syst <= NumberOfSystems()) return true;
  fcs.Include(_ecSystemError);
  return false;
}

bool TClassObjectPositionAbstract::Test_Objekt_Region_System_Ok(const QString& Obje, const QString& Regi, int Syst,
                                                                TObjectErrorCodes& fcs) const {
  // The tests below do not stop at the first fault: each adds its code to fcs, so one call reports
  // a wrong system and a wrong region together.
  bool ok = Test_System(Syst, fcs);
  // Object and region codes are checked for Jupiter and Saturn only; elsewhere the system number
  // alone decides.
  if (mPlanet != _Jupiter && mPlanet != _Saturn) return ok;
  if (!record_regions::IsValidObjectCode(mPlanet, Obje, GetObjectDataType())) {
    fcs.Include(_ecObjectCodeError);
    ok = false;
  }
  const QString region = Regi.left(2);
  if (!record_regions::IsValidRegion(mPlanet, region)) {
    fcs.Include(_ecRegionCodeError);
    ok = false;
  }
  if (mPlanet == _Jupiter) {
    // The object's name is taken from the six characters behind the first three of the code,
    // without surrounding blanks.
    const QString kind = Obje.mid(3, 6).trimmed();
    const QString owner = record_regions::RegionOwner(mPlanet, region);
    const QString named = record_regions::NamedObjectRegion(mPlanet, kind);
    // The tie holds in both directions: a region with an owner accepts only that object, and an
    // object with a region of its own may not stand in another. An empty lookup result means that
    // side sets no condition.
    if ((!owner.isEmpty() && owner != kind) || (!named.isEmpty() && named != region)) {
      fcs.Include(_ecObjectRegionError);
      ok = false;
    }
  }
  const QChar c = FirstLetter(region);
  bool refused = false;
  // System 1 lists the letters it allows, system 2 those it refuses. On Jupiter "J" passes in
  // system 1 and fails in system 2, while "G" and "M" pass in both. Any other system has no letter
  // rule.
  if (Syst == 1) refused = !LetterIn(c, mPlanet == _Jupiter ? "GJKLMP" : "GJKLM");
  if (Syst == 2) refused = LetterIn(c, mPlanet == _Jupiter ? "JKLP" : "JKL");
  if (refused) {
    fcs.Include(_ecRegionSystemError);
    ok = false;
  }
  return ok;
}

bool TClassObjectPositionAbstract::Test_Region_Breitenlage_Ok(const QString& Regi, double Breite,
                                                              TObjectErrorCodes& fcs) const {
  // A missing latitude is settled first, since it cannot contradict a region. A latitude out of
  // range is then reported as such and not also as a mismatch with the region.
  if (IsNoLatitude(Breite)) return true;
  if (!Test_Breite(Breite, fcs)) return false;
  if (record_regions::RegionAcceptsLatitude(mPlanet, Regi, Breite)) return true;
  fcs.Include(_ecRegionLatitude);
  return false;
}

bool TClassObjectPositionAbstract::Test_Orie_gut(const QString& orieString, TObjectErrorCodes& fcs) {
  // The comparison is case-sensitive; a text of blanks matches the empty entry after trimming.
  static const QStringList kValid = {"SR", "NR", "SV", "NV", "IR", "*", ""};
  if (kValid.contains(orieString.trimmed())) return true;
  fcs.Include(_ecImageOrientationError);
  return false;
}

bool TClassObjectPositionAbstract::Test_Verg_gut(const QString& verg, TObjectErrorCodes& fcs) {
  const QString t = verg.trimmed();
  int v = 0;
  // The range is tested only if the text is a plain number, so "40" and "999" pass while "39",
  // "+50" and "50x" fail.
  if (t.isEmpty() || t == QLatin1String("*") || (IntegerText(t, v) && v >= 40 && v <= 999)) return true;
  fcs.Include(_ecMagnificationError);
  return false;
}

bool TClassObjectPositionAbstract::Test_Instr_gut(const QString& inst, TObjectErrorCodes& fcs) {
  const QString t = inst.trimmed();
  if (t.isEmpty()) return true;
  const bool letterOk = inst[0] == QLatin1Char('R') || inst[0] == QLatin1Char('S');
  // The starting value lies inside the permitted range, so that "R" without a number passes the
  // common range test. "S150" replaces it by 150 and passes, "S20" by 20 and fails.
  int v = 100;  // a letter alone
  const bool numberOk = t.size() == 1 || IntegerText(t.mid(1), v);
  if (letterOk && numberOk && v >= 40 && v <= 999) return true;
  fcs.Include(_ecInstrumentError);
  return false;
}

bool TClassObjectPositionAbstract::Test_ASCII(const QString& asciiStr, TObjectErrorCodes& fcs) {
  for (QChar c : asciiStr)
    if (c.unicode() < 32 || c.unicode() > 126) {
      fcs.Include(_ecASCIIError);
      return false;
    }
  return true;
}

bool TClassObjectPositionAbstract::Test_JD(TObjectErrorCodes& fcs) const {
  const double jd = GetJulianDate();
  const bool inWindow = jd >= MinValidJulianDate && jd <= MaxValidJulianDate;
  // The result starts as a failure, so an observing place without a case of its own is refused. A
  // date that is NaN fails both window comparisons as well.
  bool ok = false;
  switch (GetObservingPlace()) {
    case _PlanetEarth: ok = inWindow; break;
    // Records of the spacecraft need three things at once: Jupiter as the planet, a date accepted
    // by IsNewHorizonsDate and the general window.
    case _SpaceCraftNewHorizons: ok = mPlanet == _Jupiter && IsNewHorizonsDate(jd) && inWindow; break;
  }
  if (!ok) fcs.Include(_ecJDError);
  return ok;
}

bool TClassObjectPositionAbstract::Test_Laenge(double lDeg, int syst, TObjectErrorCodes& fcs) {
  // Both 0 and 360 are accepted although they name the same meridian. For a system outside 1 to 3
  // a bad longitude still returns false, but no error code is added.
  if (lDeg >= 0.0 && lDeg <= 360.0) return true;
  if (syst == 1) fcs.Include(_ecLongitude1Error);
  if (syst == 2) fcs.Include(_ecLongitude2Error);
  if (syst == 3) fcs.Include(_ecLongitude3Error);
  return false;
}

bool TClassObjectPositionAbstract::Test_LaengenFehler(double lfDeg, TObjectErrorCodes& fcs) {
  // The upper bound is exclusive: 9.94 passes, 9.95 does not. Negative values and NaN fail too.
  if (lfDeg >= 0.0 && lfDeg < 9.95) return true;
  fcs.Include(_ecLongErrorError);
  return false;
}

bool TClassObjectPositionAbstract::Test_Breite(double bDeg, TObjectErrorCodes& fcs) {
  // The marker for a missing latitude is valid here, so callers need not filter it out first.
  if ((bDeg >= -90.0 && bDeg <= 90.0) || IsNoLatitude(bDeg)) return true;
  fcs.Include(_ecLatitudeError);
  return false;
}

bool TClassObjectPositionAbstract::Test_BreitenFehler(double bfDeg, TObjectErrorCodes& fcs) {
  if (bfDeg >= 0.0 && bfDeg < 9.95) return true;
  fcs.Include(_ecLatErrorError);
  return false;
}

bool TClassObjectPositionAbstract::Test_JD_Laenge_Phase(double l1Deg, double l2Deg, double l3Deg, double phaseDeg,
                                                        TObjectErrorCodes& fcs) const {
  TClassEphem ephem(mPlanet, GetJulianDate(), 0.0, 0.0, GetObservingPlace(), true);
  const TClassEphemeridenParameter& e = *ephem.mParameter;
  // These are the distances of the given longitudes from the computed ones. Mod180 folds them, so
  // that 359 and 1 count as two degrees apart and not 358.
  const double o[3] = {Mod180(l1Deg - e.mL1Deg), Mod180(l2Deg - e.mL2Deg), Mod180(l3Deg - e.mL3Deg)};
  // Findings are gathered separately so that errors already in fcs from earlier tests do not
  // influence the return value. A warning alone also makes it false.
  TObjectErrorCodes found;
  for (int s = 0; s < NumberOfSystems() && s < 3; ++s) {
    if (std::fabs(o[s]) > CMTLongitudeWarningLimit) found.Include(_ecLongitudesInconsistentCMTWarning);
    if (std::fabs(o[s]) > CMTLongitudeErrorLimit) found.Include(_ecLongitudesInconsistentCMTError);
  }
  if (std::fabs(phaseDeg - e.mPwDeg) > PhaseTolerance) found.Include(_ecPhaseError);
  fcs.bits |= found.bits;
  return found.Empty();
}

namespace {
// Visibility of one system's longitude l against its central meridian L.
bool VisibleInSystem(TPlanet planet, double l, double L, double bGraphic, bool noLatitude, double dejDeg) {
  // Without a latitude only the longitude can be judged: up to 90 degrees on either side of the
  // central meridian counts as visible, so l = 100 with L = 10 just passes.
  if (noLatitude) return std::fabs(Mod180(l - L)) <= 90.0;
  double x = 0, y = 0, z = 0;
  LonLatToDiskVector(l, L, bGraphic, PolarRadiusFactor(planet), x, y, z, IsLongitudeReversed(planet),
                     dejDeg * kDegToRad);
  // Zero is included, so a point exactly on the edge of the disc is still visible.
  return z >= 0.0;
}
}  // namespace

bool TClassObjectPositionAbstract::Test_Visible(double l0Deg, double bDeg, int system, TObjectErrorCodes& fcs) const {
  // For a system outside 1 to 3 there is no central meridian to compare with and nothing is
  // reported; the check also keeps system - 1 inside the array.
  if (system < 1 || system > 3) return true;
  TClassEphem ephem(mPlanet, GetJulianDate(), 0.0, 0.0, GetObservingPlace(), true);
  const TClassEphemeridenParameter& e = *ephem.mParameter;
  const double L[3] = {e.mL01Deg, e.mL02Deg, e.mL03Deg};
  if (VisibleInSystem(mPlanet, l0Deg, L[system - 1], bDeg, IsNoLatitude(bDeg), e.mDejDeg)) return true;
  fcs.Include(_ecObjectNotVisible);
  return false;
}

bool TClassObjectPositionAbstract::Test_Visible(double l01Deg, double l02Deg, double l03Deg, double bDeg,
                                                double phaseDeg, TObjectErrorCodes& fcs) const {
  // A missing latitude is never converted between the two latitude kinds.
  const bool noLatitude = IsNoLatitude(bDeg);
  // The disc computation expects a planetographic latitude, so a planetocentric one is converted
  // first.
  const double b = (noLatitude || HasPlanetographicLatitudes(mPlanet))
                       ? bDeg
                       : CentricToGraphicLatitude(bDeg, PolarRadiusFactor(mPlanet));
  TClassEphem ephem(mPlanet, GetJulianDate(), 0.0, 0.0, GetObservingPlace(), true);
  const TClassEphemeridenParameter& e = *ephem.mParameter;
  // The bound of 3 keeps the loops inside the three-element arrays whatever the number of systems.
  const int n = std::min(NumberOfSystems(), 3);
  const double l[3] = {l01Deg, l02Deg, l03Deg};
  const double L[3] = {e.mL01Deg, e.mL02Deg, e.mL03Deg};
  const double o[3] = {Mod180(l[0] - e.mL1Deg), Mod180(l[1] - e.mL2Deg), Mod180(l[2] - e.mL3Deg)};
  TObjectErrorCodes found;
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j) {
      // One object has the same distance from the central meridian in whichever system it is
      // measured, so the distances are compared in pairs. Distances of 10.0 and 10.5 give d = 0.5,
      // which is held against both limits; with three systems the pairs are 1-2, 1-3 and 2-3.
      const double d = std::fabs(o[i] - o[j]);
      if (d > MEASystemWarningLimit) found.Include(_ecLongitudesInconsistentMEAWarning);
      if (d > MEASystemErrorLimit) found.Include(_ecLongitudesInconsistentMEAError);
    }
  // The object has to be visible in every system of the planet; a single failing longitude is
  // enough for the error.
  for (int s = 0; s < n; ++s)
    if (!VisibleInSystem(mPlanet, l[s], L[s], b, noLatitude, e.mDejDeg)) found.Include(_ecObjectNotVisible);
  // The Moon's phase angle is held against a tolerance of its own.
  const double tolerance = mPlanet == _Moon ? MoonPhaseTolerance : PhaseTolerance;
  if (std::fabs(phaseDeg - e.mPwDeg) > tolerance) found.Include(_ecPhaseError);
  fcs.bits |= found.bits;
  return found.Empty();
}
