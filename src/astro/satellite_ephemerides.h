#pragma once
// The one entry from the ephemeris engine into the satellite theories: runs the
// theory of the body's satellite family on a finished body record and writes
// its satellite fields and mPlanetenMondEphemeridenGueltig: Phobos and Deimos
// for Mars, the Galilean satellites for Jupiter, eight moons of Saturn, five of
// Uranus, Triton for Neptune. False for every other body ("no moons") and when
// the theory fails.

class TClassEphemeridenParameter;

bool ComputeSatelliteEphemerides(TClassEphemeridenParameter& record);
