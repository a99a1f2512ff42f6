/*
 * Builds the starter that opens a measurement file for a collecting thread, and turns the
 * collected records into the plain positions the window draws. The starter captures nothing: each
 * call takes what it needs from the request and the global configuration. StoredPositions answers
 * with an empty list until the thread reports its result as valid.
 */
#include "measurement/position_scan_records.h"

#include "records/measurement_files.h"
#include "records/measurement_record.h"
#include "settings/config.h"

#include <cmath>

TPositionScanStarter RecordsPositionScanStarter() {
  return [](const TPositionScanRequest& request, std::function<void()> ready) -> std::unique_ptr<TPositionScan> {
    auto file = std::make_unique<TClassObjectFileMEA>(request.mPlanet, request.mMeaFileName, true, false, false);
    // Checked before the file moves into the thread object, so a refused file gives nullptr and
    // ready is dropped uncalled.
    if (!file->IsValid()) return nullptr;
    const TClassConfig* config = TClassConfig::Global();
    return std::make_unique<TRecordsPositionScan>(
        std::make_unique<TGetAllObjectPositionsInTimeThread>(std::move(file), request.mJD, request.mMinutes,
                                                             std::move(ready), request.mLongitudeDeg,
                                                             request.mLatitudeDeg, request.mObservingPlace),
        request.mJD, config ? config->GetRecordTextContext() : TRecordTextContext());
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
      // The box beside a position: its description lines, with date and time
      // unless it was measured at the image's own time (within a minute).
      const bool sameTime = std::fabs(p.mJD - mImageJD) <= 1.0 / 1440.0;
      // Replaces the protocol line set above. A record 30 seconds from mImageJD differs by about
      // 0.00035 day, less than 1/1440 (about 0.00069), and is described without date and time.
      p.mDescription = m->GetDescriptionLine(!sameTime, mTexts).join(QLatin1Char('\n'));
    }
    positions.push_back(std::move(p));
  }
  return positions;
}
