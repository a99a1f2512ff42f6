#pragma once
// Which sort criteria the sorting-criteria dialog offers: each kind of record
// file leaves out the criteria its records do not carry, and the region and
// rotation-system criteria exist only for the bodies that have them.

#include "base/planet.h"
#include "records/object_position_types.h"

#include <array>

// The record files whose sorting the dialog sets up.
enum class TSortingDialogKind { kMEA, kCMT, kSEL };

// Every criterion in the order the dialog lists them (no criterion last).
constexpr std::array<TSortingCriterion, 10> kSortingCriteriaShown = {
    _scJD,     _scLatitude, _scRegionCode,    _scObjectCode,   _scLongitude,
    _scSystem, _scMeasurer, _scColourChannel, _scObserverCode, _scNoCriterion};

// True when the kind offers the criterion for the body. _scNoCriterion is
// always offered (the dialog leaves it out of the first group itself).
bool SortingCriterionOffered(TSortingDialogKind kind, TSortingCriterion criterion, TPlanet body);
