#pragma once
// The ephemeris engine: for one body, one instant (Julian date, UT) and one
// observer (a site on Earth, or the spacecraft place for Jupiter) it computes
// the apparent ephemeris of the body into a TClassEphemeridenParameter:
// positions, distances, disc orientation, central meridians in up to three
// systems, phase, elongation, magnitude, diameter, horizon coordinates,
// sidereal time, rising and setting of body and Sun, the hours of visibility
// with their central meridians, the Sun's planetocentric longitude, Mars'
// polar caps, Saturn's rings, the Sun's Carrington rotation, the Moon's phases
// and, on request, the satellites.
//
// Use: create with the input, test mParameter->mPlanetenEphemeridenGueltig,
// read the record. Invalid input raises nothing: the record stays reset. A body
// outside _Sun.._Pluto is invalid input. One engine belongs to one thread at a
// time; separate engines may run on separate threads.

#include "base/planet.h"
#include "astro/ephemeris_parameter.h"
#include "astro/observing_place.h"

#include <array>
#include <cstdint>
#include <memory>

class TClassEphem {
 public:
  TClassEphem(TPlanet forPlanet, double forJD, double forLGeoDeg, double forBGeoDeg, TObservingPlace observingPlace,
              bool withMoonsEphemerides);
  TClassEphem(const TClassEphem&) = delete;
  TClassEphem& operator=(const TClassEphem&) = delete;
  ~TClassEphem();

  // An engine with JD 0 and site 0/0 stored; nothing computed.
  static std::unique_ptr<TClassEphem> CreateNew(TPlanet forPlanet, TObservingPlace observingPlace);
  // The same body, instant, site and place as ephem (satellites when ephem has
  // them), with the ephemerides of all other bodies in mEPlanParam.
  static std::unique_ptr<TClassEphem> CreateCopy(const TClassEphem& ephem);

  // Stores the input and recomputes body and satellites. True only when the
  // body was computed and the satellites too (false for bodies without
  // satellites although the record is complete).
  bool SetParameter(TPlanet forPlanet, double forJD, double forLGeoDeg, double forBGeoDeg,
                    TObservingPlace observingPlace);
  // Recomputes the body (no satellites) at jd, keeping the site; returns the
  // central meridians L1..L3 and mPwDeg, or zeros and false for invalid input.
  bool plae_pha(TPlanet planet, double jd, double& l1, double& l2, double& l3, double& phaseDeg,
                TObservingPlace observingPlace);
  // Fills mEPlanParam with every body at the main record's instant and site.
  bool BerechneAlleAnderenPlanetenEphemeriden();
  // The body is above the horizon while the Sun is below (for the Sun: above).
  bool IsVisible();
  // The hourly central-meridian list computed exactly, hour by hour (Earth
  // place; Sun, Mars, Jupiter, Saturn; the record must be computed).
  bool Berechne_ZM_Liste_Genau();
  // Local solar time in planetary hours from the Sun's culmination and the
  // Sun's altitude at a point of the body; false for the Sun.
  bool GetTimeAndHeightOfSun(double l1Deg, double b1Deg, double& timeOfSunInPlanetaryHoursRelToSunCulmination,
                             double& altitudeOfSunInDeg) const;

  static int32_t CarringtonRotationNumber(double jd);

  std::unique_ptr<TClassEphemeridenParameter> mParameter;
  // One slot per TPlanet value (_Sun .. _Unknown); only _Sun .. _Pluto are
  // ever filled.
  std::array<std::unique_ptr<TClassEphemeridenParameter>, kPlanetCount + 1> mEPlanParam;

 private:
  TClassEphem() = default;
  bool ComputeBodyEphemeris(TClassEphemeridenParameter& record) const;
  bool ComputeMoonEphemerides(TClassEphemeridenParameter& record) const;
  void FillHourlyList(TClassEphemeridenParameter& record, bool exact) const;
};

// Light time in days per AU for the central meridians.
constexpr double kLightTimeDaysPerAU = 0.0057755183;
// Light time in Julian centuries per AU for the planets' positions.
constexpr double kLightTimeCenturiesPerAU = 1.5812507323750856e-7;
// Light time in days per AU by which the Sun's record is taken earlier after the Moon's.
constexpr double kSunSlotLightTimeDaysPerAU = 0.0057438932853524985;
