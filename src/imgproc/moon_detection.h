#pragma once
// The search for Jupiter's four large moons and their shadows at the places
// the ephemeris predicts; what is found joins the feature list as moons and
// shadows.

class BilddatenT;
class TDialogEnvironment;
class TWriteOutBase;

// True when all four moons were handled; false after a failed filter run
// (reported through output; the features found before stay).
bool SucheMonde(BilddatenT& Bilddaten, TWriteOutBase* output, const TDialogEnvironment* config);
