#pragma once
// The record of one body's ephemeris at one Julian date: the input (body,
// instant, site, observing place) and every result of the ephemeris engine and
// the satellite theories. Callers read the fields directly; only the engine and
// the satellite theories write results.
//
// Units: angles named ...Rad in radians, ...Deg in degrees; distances in AU;
// instants as Julian dates in UT; times of day in hours of UT.
//
// Per-moon arrays hold moon 1 in element 0 (moon n in element n - 1). The
// hourly central-meridian list mZm holds 25 entries of 5 values (entry e,
// value j at e * 5 + j): L1, L2, L3, the UT hour and the future flag; an entry
// whose first value is 1000 is empty.

#include "base/planet.h"
#include "astro/observing_place.h"

#include <QString>

#include <array>
#include <cstdint>

using TMondKoordinaten = std::array<double, 8>;
using TMondRadienRel = std::array<double, 8>;
using TMondAbplattung = std::array<double, 8>;
using TMondMagnification = std::array<double, 8>;
using TMondDiameterInArcSec = std::array<double, 8>;

constexpr int kZmEntries = 25;
constexpr int kZmValuesPerEntry = 5;
using TZmListe = std::array<double, kZmEntries * kZmValuesPerEntry>;

// Ephemerides are computed for 2299238.5 (1583-01-01 0 h) <= jd < 2488069.5 (2100-01-01 0 h).
constexpr double MinValidJulianDate = 2299238.5;
constexpr double MaxValidJulianDate = 2488069.5;
bool IsJDInEphemerisRange(double jd);

class TClassEphemeridenParameter {
 public:
  TClassEphemeridenParameter();

  void ResetParameter();
  // Resets, stores the input and presets the moon radii and axis ratios of the body.
  void SetParameter(TPlanet forPlanet, double forJD, double forLGeoDeg, double forBGeoDeg,
                    TObservingPlace observingPlace);
  // The input can be computed: the date in range and, on Earth, the site in
  // range (the body is not tested there: the engine refuses a body outside
  // _Sun.._Pluto itself); from the spacecraft only Jupiter on a date of its
  // table.
  bool EingabewerteGueltig() const;
  // Moons computed for the body: Mars 2, Jupiter 4, Saturn 8, Uranus 5, Neptune 1, else 0.
  int AnzahlMonde() const;
  // Azimuth as computed (from the south), or from the north.
  double GetOutputAzimutDeg(bool fromNorth) const;

  // Moon and shadow tests; mond counts from 1 (false outside 1..8). Positions
  // and radii in planet equatorial radii.
  bool Mondschatten_voll_auf_Planet(int mond) const;
  bool Mondschattenmitte_voll_auf_Planet(int mond) const;
  bool Mondschatten_halb_auf_Planet(int mond) const;
  bool Mond_durch_Planet_voll_verfinstert(int mond, double rkj) const;
  bool Mond_durch_Planet_halb_verfinstert(int mond, double rkj) const;
  bool Mond_durch_Planet_voll_verdeckt(int mond, double rkj) const;
  bool Mond_vollstaendig_ausserhalb_Planet_und_Ring(int mond, double pixelRadiusOfPSFInPR) const;

  // Value j (0..4) of entry e (0..24) of the hourly central-meridian list.
  double& Zm(int entry, int value) { return mZm[entry * kZmValuesPerEntry + value]; }
  double Zm(int entry, int value) const { return mZm[entry * kZmValuesPerEntry + value]; }

  // --- Input ---
  TObservingPlace mObservingPlace = _PlanetEarth;
  TPlanet mPlanet = _Unknown;
  double mJd = 0;
  double mLgeoDeg = 0;
  double mBgeoDeg = 0;

  // --- Positions and distances ---
  double mLplahRad = 0, mBplahRad = 0;
  double mLplagRad = 0, mBplagRad = 0;
  double mEl0Rad = 0, mEb0Rad = 0;
  double mAlph0Rad = 0, mDecl0Rad = 0;
  double mAlphplahRad = 0, mDeclplahRad = 0;
  double mRAh2000Rad = 0, mDeclh2000Rad = 0;
  double mDsonplaAE = 0;
  double mDerdplaAE = 0;
  double mDsonerdAE = 0;
  double mAlphplaRad = 0, mDeclplaRad = 0;
  double mRa2000Rad = 0, mDecl2000Rad = 0;
  double mAlphsonRad = 0, mDeclsonRad = 0;

  // --- Disc and rotation ---
  double mL1Deg = 0, mL2Deg = 0, mL3Deg = 0;
  double mL01Deg = 0, mL02Deg = 0, mL03Deg = 0;
  double mL01hDeg = 0;
  double mPhaseDeg = 0;
  double mPwDeg = 0;
  double mDejDeg = 0;
  double mDsjDeg = 0;
  double mQDeg = 0;
  double mPoswDeg = 0;
  double mPoswhDeg = 0;
  double mHposwDeg = 0;
  double mElDeg = 0;
  double mJuhoDeg = 0;
  double mJuazDeg = 0;
  double mThetaH = 0;
  double mMagn = 0;
  double mStwRad = 0;
  double mLocalSiderialTimeInHour = 0;
  double mAequDurchmDegSec = 0;
  double mLsDeg = 0;
  double mHfDeg = 0;
  double mLgrDeg = 0;
  double mCsDeg = 0;

  // --- Moon phases and the Sun's rotation ---
  double mMaD = 0;
  double mJd_nm = 0, mJd_ev = 0, mJd_vm = 0, mJd_lv = 0;
  int32_t mCarringtonRotation = 0;

  // --- Rising, setting and visibility ---
  double mSunRise = 0, mSunTransit = 0, mSunSetting = 0;
  int32_t mSunRiseSetFlags = 0;
  double mPlanetRise = 0, mPlanetTransit = 0, mPlanetSetting = 0;
  int32_t mPlanetRiseSetFlags = 0;
  double mSju = 0;
  double mSso = 0;
  double mSuso = 0;
  double mSaso = 0;
  double mJa1 = 0;
  double mJa2 = 0;
  double mJu1 = 0;
  double mJu2 = 0;
  int32_t mStunden_sichtbar = 0;
  TZmListe mZm{};

  // --- Satellites ---
  TMondKoordinaten mLsat{}, mBsat{}, mRsat{};
  TMondKoordinaten mXsat{}, mYsat{}, mZsat{};
  TMondKoordinaten mXmon{}, mYmon{}, mZmon{};
  TMondKoordinaten mLmon{}, mBmon{}, mRmon{};
  TMondKoordinaten mXsh{}, mYsh{}, mZsh{};
  TMondKoordinaten mXsg{}, mYsg{}, mZsg{};
  TMondKoordinaten mXsgl{}, mYsgl{}, mZsgl{};
  TMondKoordinaten mXsgr{}, mYsgr{}, mZsgr{};
  TMondKoordinaten mLsg{}, mBsg{};
  TMondKoordinaten mLsgl{}, mBsgl{}, mLsgr{}, mBsgr{};
  TMondKoordinaten mPwMoonDeg{}, mDsMoonDeg{}, mDeMoonDeg{}, mL0MoonDeg{}, mPosWMoonDeg{}, mPosWhMoonDeg{};
  TMondRadienRel mPm{};
  TMondRadienRel mPmPersp{};
  TMondAbplattung mMoonQ{};
  TMondMagnification mMoonMagnification{};
  TMondDiameterInArcSec mMoodDiameterInArcSec{};

  // --- Rings, polar caps, state ---
  double mRri = 1;
  double mRra = 1;
  double mBspcDeg = -90;
  double mBnpcDeg = 90;
  bool mPlanetenUebersicht = false;
  bool mPlanetenEphemeridenGueltig = false;
  bool mPlanetenMondEphemeridenGueltig = false;

 private:
  struct NoReset {};
  explicit TClassEphemeridenParameter(NoReset) {}
};

// --- Value formatters shared by every list, protocol, printout and export ---

double NormalizeLongitudeForPlanet(double lon, int planet);  // Moon -180 < x <= 180, else 0..360
double NormalizeLongitude(double lon, int planet);           // 0..360
QString FormatLongitude(double lon, int planet, bool fullPrecision, bool normalize);
QString FormatLatitude(double lat, int planet, bool fullPrecision);
QString FormatPositionError(double err, int planet, bool fullPrecision, bool allowZero);
QString FormatDiskCoordinate(double x, int planet);
QString FormatSignedAngle(double angle, int planet, bool fullPrecision);
int LongitudeFieldWidth(int planet, bool fullPrecision);
int LongitudeDecimals(int planet, bool fullPrecision);
int LatitudeDecimals(int planet, bool fullPrecision);
int ErrorDecimals(int planet, bool fullPrecision);
int PhaseDecimals(int planet, bool fullPrecision);
int LatitudeFieldWidth(int planet, bool fullPrecision);
int ErrorFieldWidth(int planet, bool fullPrecision);
int PhaseFieldWidth(int planet, bool fullPrecision);
