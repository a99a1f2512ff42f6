#pragma once
// The drift of the records a user selected in a record list: the selected
// records are read once into memory, and every change of the reference
// system, target drift or reference date fits them again from there. Gives
// the reference longitude and drift in every longitude system, the latitude
// drift, their errors, the rotation period and the velocities, the result
// text and the single drift for the clipboard or a single-drift file.

#include "records/drift_computation.h"

#include <QStringList>

#include <memory>
#include <vector>

class TClassConfig;
class TClassObjectFileAbstract;
class TClassSelectionList;
class TProgress;

// Reads the selected records of file (opened for reading for this scan only):
// indices that give no record are skipped. False when the file could not be
// opened or progress was stopped; samples then holds what was read.
bool ReadSelectedSamples(TClassObjectFileAbstract& file, const TClassSelectionList& selection, TProgress& progress,
                         std::vector<TDriftSample>& samples);

struct TDriftOfSelection {
  int body = 0;
  int system = 1;  // the reference system: its period rules the drifts of the others
  double jd0 = 0;
  // Drifts and drift errors of the other systems follow the reference system's
  // period; each system keeps its own fitted reference longitude and error.
  TDriftFit fit;
  double period = 0, periodError = 0;  // hours, of the reference system
  std::array<double, 3> velocity{}, velocityError{};
  double latitudeVelocity = 0, latitudeVelocityError = 0;
  // The latitude the velocities in longitude are taken at: the fitted
  // reference latitude, else the mean latitude of the records that have one.
  double velocityLatitude = 0;
};

// The fit of samples with the target drift (degrees per day in system) at the
// reference date jd0 (12 h UT of a day).
TDriftOfSelection ComputeDriftOfSelection(const std::vector<TDriftSample>& samples, int body, int system,
                                          double targetDrift, double jd0);

// The lines of the result text; without a longitude drift an empty line and
// the message that no drift can be computed.
QStringList DriftOfSelectionLines(const TClassConfig& config, const TDriftOfSelection& result);

// The result as a single drift of body (none without a longitude drift):
// reference longitude, drift and errors of the reference system, the latitude
// part when there is one; description is cut to what the record keeps.
std::unique_ptr<TClassClipboardDriftData> BuildSingleDrift(const TDriftOfSelection& result, int body,
                                                           const QString& objectCode, const QString& regionCode,
                                                           const QString& description);
