#pragma once
// The collection of stored positions near an image's time, offered to the
// measurement window as its position scan: a measurement file object opened
// read-only and the collecting thread of the record files behind it.

#include "measurement/position_scan.h"
#include "records/position_time_window.h"

class TRecordsPositionScan : public TPositionScan {
 public:
  // imageJD: the time of the image the positions are shown on; texts: the
  // date and time texts of the description lines.
  TRecordsPositionScan(std::unique_ptr<TGetAllObjectPositionsInTimeThread> thread, double imageJD = 0,
                       TRecordTextContext texts = {})
      : mThread(std::move(thread)), mImageJD(imageJD), mTexts(std::move(texts)) {}
  void Terminate() override { mThread->Terminate(); }
  void WaitFor() override { mThread->WaitFor(); }
  bool IsValid() const override { return mThread->IsValid(); }
  std::vector<TStoredPosition> StoredPositions() const override;
  // The collected positions, in file order; read them only when IsValid().
  // A measurement record carries its index in the file as its image ID.
  const TObjectPositionList& GetObjectPositions() const { return mThread->GetObjectPositions(); }

 private:
  std::unique_ptr<TGetAllObjectPositionsInTimeThread> mThread;
  double mImageJD;
  TRecordTextContext mTexts;
};

// Starts a scan of the request's measurement file; none when it is no valid
// measurement file of the body. ready runs on the scan's thread and never
// once Terminate has returned.
TPositionScanStarter RecordsPositionScanStarter();
