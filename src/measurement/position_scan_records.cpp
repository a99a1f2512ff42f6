#include "measurement/position_scan_records.h"

#include "records/measurement_files.h"

TPositionScanStarter RecordsPositionScanStarter() {
  return [](const TPositionScanRequest& request, std::function<void()> ready) -> std::unique_ptr<TPositionScan> {
    auto file = std::make_unique<TClassObjectFileMEA>(request.mPlanet, request.mMeaFileName, true, false, false);
    if (!file->IsValid()) return nullptr;
    return std::make_unique<TRecordsPositionScan>(std::make_unique<TGetAllObjectPositionsInTimeThread>(
        std::move(file), request.mJD, request.mMinutes, std::move(ready), request.mLongitudeDeg, request.mLatitudeDeg,
        request.mObservingPlace));
  };
}
