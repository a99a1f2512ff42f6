#pragma once
// Centre forming of paired edge records in a selection: each feature measured
// at its ends in longitude (P and F, with its centre C when measured) becomes
// one centre record, or one record carrying the P-F distance as longitude;
// each feature measured at its north and south edges (N and S) becomes one
// record carrying the N-S latitude difference. Works on the selection's
// records in memory, sorted by date and longitude.

#include "base/progress.h"
#include "records/selection_record.h"
#include "settings/config_selection.h"

#include <vector>

struct TCentreFormingSettings {
  TSelPCF mType = _NoPCF;
  TSelPCF_C mCType = _NoPCF_C;
  bool mWithWeighting = false;
  double mMaxDistance = 30.0;  // degrees of system I
  // The selection file is of an old kind: the forming code goes into the
  // instrument (timings) or the note (measurements), not the description.
  bool mLegacyFile = false;
};

using TSelectionRecords = std::vector<TClassObjectPositionSelection>;

// Replaces records by the P-F and P-C-F centres (or P-F distances) and the
// adopted C records; false, records unchanged, when progress was stopped.
bool FormPCFCentres(TSelectionRecords& records, const TCentreFormingSettings& settings, TPlanet planet,
                    TProgress& progress);
// Replaces records by the N-S distance records of measured N-S pairs
// (partners within one minute); false, records unchanged, when stopped.
bool FormNSDistances(TSelectionRecords& records, const TCentreFormingSettings& settings, TProgress& progress);

// The time within which P and F are partners: half a rotation of system I, in days.
double PFPartnerTimeLimit(TPlanet planet);
