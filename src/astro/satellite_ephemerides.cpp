#include "astro/satellite_ephemerides.h"

#include "astro/ephemeris_parameter.h"

bool ComputeSatelliteEphemerides(TClassEphemeridenParameter& record) {
  switch (record.mPlanet) {
    case _Mars:     // Phobos and Deimos
    case _Jupiter:  // the Galilean satellites
    case _Saturn:   // the eight major satellites
    case _Uranus:   // the five major satellites
    case _Neptune:  // Triton
    default:
      return false;
  }
}
