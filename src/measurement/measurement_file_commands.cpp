/*
 * Answers questions about a measurement file by opening it anew for each call, so the result
 * reflects the disk at that moment and no file object outlives its call. IdentityOf takes the
 * snapshot that DeleteRecordIfUnchanged later compares with the record found at the given index.
 */
#include "measurement/measurement_file_commands.h"

#include "records/measurement_files.h"
#include "records/object_position.h"
#include "records/selection_ranges.h"

#include <QFileInfo>

TRecordIdentity IdentityOf(const TClassObjectPositionAbstract& record) {
  TRecordIdentity id;
  id.mJD = record.GetJulianDate();
  id.mObjectCode = record.GetObjectCode();
  id.mObjectID = record.GetObjectID();
  for (int system = 1; system <= 3; ++system) id.mLongitude[system - 1] = record.GetLongitudeInSystem(system, false);
  id.mLatitude = record.GetLatitude();
  return id;
}

TMeaFileCheck CheckMeasurementFile(TPlanet planet, const QString& fileName, bool create, TPlanet& filePlanet) {
  TClassObjectFileMEA file(planet, fileName, false, create, false);
  filePlanet = file.GetFilePlanet();
  if (file.IsValid()) return TMeaFileCheck::kValid;
  // A wrong planet is reported only when the header yields a real one that differs from the
  // request; otherwise an invalid file is kInvalid.
  return IsRealPlanet(filePlanet) && filePlanet != planet ? TMeaFileCheck::kOtherPlanet : TMeaFileCheck::kInvalid;
}

int RecordIndexAtTime(TPlanet planet, const QString& fileName, double jd) {
  if (!QFileInfo(fileName).isFile()) return -1;
  TClassObjectFileMEA file(planet, fileName, true, false, false);
  return file.IsValid() ? file.GetIndexNextOfJulianDate(jd) : -1;
}

TDeleteRecordResult DeleteRecordIfUnchanged(TPlanet planet, const QString& fileName, int index,
                                            const TRecordIdentity& expected) {
  if (!QFileInfo(fileName).isFile()) return TDeleteRecordResult::kFileInvalid;
  TClassObjectFileMEA file(planet, fileName, false, false, false);
  // An index past the end, such as 5 with five records left, counts as a changed record, but an
  // invalid file takes precedence.
  if (!file.IsValid() || index < 0 || index >= file.GetLength()) {
    return file.IsValid() ? TDeleteRecordResult::kRecordChanged : TDeleteRecordResult::kFileInvalid;
  }
  if (!file.OpenObjectFileForWrite()) return TDeleteRecordResult::kWriteFailed;
  // Read after the file is open for writing; from here on, each return path has to close it.
  const auto record = file.GetObjectPosition(index);
  // The doubles are compared exactly, so a difference in the last bit already refuses the delete.
  if (!record || !(IdentityOf(*record) == expected)) {
    file.CloseObjectFile();
    return TDeleteRecordResult::kRecordChanged;
  }
  TClassSelectionList one;
  one.SetGlobalRange(index, index);
  const bool deleted = file.DeleteObjects(one);
  // Closed even after a failed delete, and a failed close also counts as a failed write.
  const bool closed = file.CloseObjectFile();
  return deleted && closed ? TDeleteRecordResult::kDeleted : TDeleteRecordResult::kWriteFailed;
}
