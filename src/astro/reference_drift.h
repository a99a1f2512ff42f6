#pragma once
// Typical drift in longitude of features at a latitude, for the bodies whose
// zonal flow is known: the Sun's differential rotation, Jupiter's drift table,
// and the zonal winds of Saturn, Uranus and Neptune. Pure functions on
// constant tables; safe on any thread.

// Drifts in degrees per day in Systems I, II, III at a planetocentric
// latitude; false for a body without a profile or where it has no value.
bool GetReferenceDrift(int planet, double latitude, double& driftSystem1, double& driftSystem2, double& driftSystem3);

// The per-body profiles (latitudes as each body's table keeps them).
bool GetReferenceDriftSun(double latitude, double& drift);      // System I
bool GetReferenceDriftJupiter(double latitude, double& drift);  // System II
bool GetReferenceDriftSaturn(double latitude, double& drift);   // System III, planetographic
bool GetReferenceDriftUranus(double latitude, double& drift);   // System I, planetographic
bool GetReferenceDriftNeptune(double latitude, double& drift);  // System I, planetographic
