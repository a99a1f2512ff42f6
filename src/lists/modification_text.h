#pragma once
// The one-line text under a record list that says which position
// modifications change the shown positions: phase correction, orientation
// offsets of a selection's input file, the modified longitude system with its
// drift, and a chart's longitude and latitude shifts.

#include "records/object_position_types.h"

#include <QString>

class TClassObjectPositionModification;
class TViewerEnvironment;

// What the shown positions are modified by; any pointer may be null.
struct TListModifications {
  const TClassObjectPositionModification* mModData = nullptr;
  const TRecordOrientationOffsets* mOfsData = nullptr;
  const TRecordChartShift* mGraData = nullptr;
};

// value: the quantity the phase correction is proportional to (the record's
// phase angle). fileBody: the body of the list's file.
QString GetModificationsDescription(const TViewerEnvironment& env, TObjectDataType dataType, double value,
                                    const TListModifications& mods, TPlanet fileBody);
