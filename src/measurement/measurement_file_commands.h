#pragma once
// The measurement file of the measurement window on disk: checking a file
// before it is assigned (creating it when asked), and deleting one record by
// its index only when the file still holds that record there, so that a file
// changed by another program since the positions were collected never loses
// the wrong record.

#include "base/planet.h"

#include <QString>

class TClassObjectPositionAbstract;

// What tells one record from another: time, object and position.
struct TRecordIdentity {
  double mJD = 0;
  QString mObjectCode;
  QString mObjectID;
  double mLongitude[3] = {0, 0, 0};
  double mLatitude = 0;
  bool operator==(const TRecordIdentity&) const = default;
};
TRecordIdentity IdentityOf(const TClassObjectPositionAbstract& record);

enum class TMeaFileCheck { kValid, kOtherPlanet, kInvalid };
// Opens (with create: creates when missing) the measurement file of planet;
// filePlanet is the body its header names.
TMeaFileCheck CheckMeasurementFile(TPlanet planet, const QString& fileName, bool create, TPlanet& filePlanet);

// The index of the first record at or after jd in a measurement file of the
// planet (the last record for a later jd); -1 for a missing, unreadable or
// empty file.
int RecordIndexAtTime(TPlanet planet, const QString& fileName, double jd);

enum class TDeleteRecordResult { kDeleted, kFileInvalid, kRecordChanged, kWriteFailed };
TDeleteRecordResult DeleteRecordIfUnchanged(TPlanet planet, const QString& fileName, int index,
                                            const TRecordIdentity& expected);
