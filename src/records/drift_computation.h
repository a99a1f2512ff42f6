#pragma once
// Straight-line fit of the positions of one feature against time: longitude
// in one rotation system and, where the positions carry latitudes, latitude,
// with their errors, delivered as a single drift. Lives beside the records
// because it reads record objects and makes a single-drift record.

#include "records/object_position.h"
#include "records/single_drift.h"

#include <memory>
#include <vector>

class TClassDriftComputation {
 public:
  // Keeps a clone; the caller keeps its own object.
  void AddObjectPosition(const TClassObjectPositionAbstract& objectPosition);
  void RemoveAllObjectPositions() { mListObjectPositions.clear(); }
  // The fit, or none with fewer than two positions or dates spanning 0.5 day
  // or less. forDriftInDegPerDay is the drift expected in forSystem, used to
  // unwrap longitudes across 0/360; a system the body does not have gives
  // the majority system and the reference drift at the mean latitude.
  std::unique_ptr<TClassClipboardDriftData> GetDriftDataRecord(int forSystem, double forDriftInDegPerDay) const;

  // Codes of the first position with every character in which another
  // position differs replaced by a blank; true when neither is blank.
  bool CommonCodes(QString& objectCode, QString& regionCode) const;
  int MajoritySystem() const;
  double MeanLatitude() const;
  double ReferenceDate() const;

 private:
  std::vector<std::unique_ptr<TClassObjectPositionAbstract>> mListObjectPositions;
};
