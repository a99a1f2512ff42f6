#pragma once
// The one entry from the ephemeris engine into the satellite theories: runs the
// theory of the body's satellite family (Mars, Jupiter, Saturn, Uranus,
// Neptune) on a finished body record and writes its satellite fields and
// mPlanetenMondEphemeridenGueltig.
//
// No satellite theory is built in yet: every body answers "no moons" (false,
// the satellite fields untouched), as for an invalid moon computation.

class TClassEphemeridenParameter;

bool ComputeSatelliteEphemerides(TClassEphemeridenParameter& record);
