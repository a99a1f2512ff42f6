/*
 * Decides from the record kind and the body whether a sort criterion is offered; one without a
 * case of its own, such as _scNoCriterion, is offered for every kind and body.
 */
#include "lists/sorting_criteria_choice.h"

#include "astro/planet_constants.h"

bool SortingCriterionOffered(TSortingDialogKind kind, TSortingCriterion criterion, TPlanet body) {
  switch (criterion) {
    case _scRegionCode: return body == _Jupiter || body == _Saturn;
    case _scSystem: return NumberOfLongitudeSystems(body) > 1;
    case _scMeasurer: return kind != TSortingDialogKind::kCMT;      // timings name no measurer
    case _scObserverCode: return kind == TSortingDialogKind::kSEL;  // only selection records carry the observer
    default: return true;
  }
}
