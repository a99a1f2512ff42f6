/*
 * Chooses the satellite theory by the record's planet number, runs it on a temporary object and
 * returns its success flag unchanged; a body without a case here gets false and its record is left
 * as it came.
 */
#include "astro/satellite_ephemerides.h"

#include "astro/ephemeris_parameter.h"
#include "astro/sat_galilean.h"
#include "astro/sat_mars.h"
#include "astro/sat_saturn.h"
#include "astro/sat_triton.h"
#include "astro/sat_uranus.h"

bool ComputeSatelliteEphemerides(TClassEphemeridenParameter& record) {
  switch (record.mPlanet) {
    case _Mars: return TClassEphemMoonMars2().BerechneEphemeriden(record);
    case _Jupiter: return TClassEphemMoonJup2().BerechneEphemeriden(record);
    case _Saturn: return TClassEphemMoonSat().BerechneEphemeriden(record);
    case _Uranus: return TClassEphemMoonUra().BerechneEphemeriden(record);
    case _Neptune: return TClassEphemMoonNeptun().BerechneEphemeriden(record);
    default: return false;
  }
}
