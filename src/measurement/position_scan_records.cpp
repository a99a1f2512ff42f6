#include "measurement/position_scan_records.h"

#include "records/measurement_files.h"
#include "records/measurement_record.h"

TPositionScanStarter RecordsPositionScanStarter() {
  return [](const TPositionScanRequest& request, std::function<void()> ready) -> std::unique_ptr<TPositionScan> {
    auto file = std::make_unique<TClassObjectFileMEA>(request.mPlanet, request.mMeaFileName, true, false, false);
    if (!file->IsValid()) return nullptr;
    return std::make_unique<TRecordsPositionScan>(std::make_unique<TGetAllObjectPositionsInTimeThread>(
        std::move(file), request.mJD, request.mMinutes, std::move(ready), request.mLongitudeDeg, request.mLatitudeDeg,
        request.mObservingPlace));
  };
}

std::vector<TStoredPosition> TRecordsPositionScan::StoredPositions() const {
  std::vector<TStoredPosition> positions;
  if (!IsValid()) return positions;
  for (const auto& record : GetObjectPositions()) {
    TStoredPosition p;
    p.mPlanet = record->GetPlanet();
    p.mLatitudeDeg = record->GetLatitude();
    p.mSystem = record->GetSystem();
    p.mLongitudeDeg = record->GetLongitudeInSystem(p.mSystem, true);
    p.mJD = record->GetJulianDate();
    p.mDescription = record->GetProtocolLine(false);
    p.mIdentity = IdentityOf(*record);
    // The collector puts a measurement's index in the file into its image ID.
    if (const auto* m = dynamic_cast<const TClassObjectPositionMeasurement*>(record.get())) {
      p.mRecordNumber = static_cast<int32_t>(m->mData.mImageRefID);
    }
    positions.push_back(std::move(p));
  }
  return positions;
}
