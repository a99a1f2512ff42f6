#pragma once
// Moving measurements to a corrected observing time: the measured point stays
// where it was on the disc, so it is projected onto the disc with the
// ephemeris of the record's old time and back to longitudes and latitude
// with the ephemeris of the new one; the phase follows the new time. A file's
// selected records are checked first (the allowed shift, whether every point
// can be moved) and then written in one rewrite of the whole file.

#include "base/planet.h"
#include "records/selection_ranges.h"

#include <vector>

class TClassObjectFileMEA;
class TClassObjectPositionMeasurement;

// The largest shift of a record's time, in days (a shift of exactly this much
// is allowed).
constexpr double kMaxTimeShiftDays = 5.0;

// The first selected record (ranges with a negative bound left out) whose
// time lies more than kMaxTimeShiftDays from newJD; -1 when none does. The
// file must be closed.
int FindRecordBeyondTimeShift(TClassObjectFileMEA& file, const TClassSelectionList& selection, double newJD);

// The record moved to newJD as seen from the site (degrees, east positive);
// false, with the record unchanged, when its point cannot be moved: it has
// no latitude, lies behind the disc at its old time or leaves the visible
// disc at the new one, or an ephemeris cannot be computed.
bool MoveMeasurementToTime(TClassObjectPositionMeasurement& record, double newJD, double siteLongitudeDeg,
                           double siteLatitudeDeg);

struct TTimeCorrectionResult {
  enum TKind { kChanged, kNotMovable, kReadFailed, kWriteFailed };
  TKind mKind = kReadFailed;
  std::vector<int> mNotMovable;  // indices of the records that cannot be moved (kNotMovable)
  int mChanged = 0;
};

// Moves every selected record (ranges with a negative bound left out) to
// newJD. When one of them cannot be moved, nothing is written and the result
// names them all. Otherwise a record with an image reference gets a new
// reference entry holding the new time (the old entry stays), and the file
// is rewritten once, no longer marked as sorted, its previous content kept
// as the backup. The file must be closed and is closed again.
TTimeCorrectionResult CorrectMeasurementTimes(TClassObjectFileMEA& file, const TClassSelectionList& selection,
                                              double newJD);
