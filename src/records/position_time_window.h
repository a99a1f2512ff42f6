#pragma once
// The positions of a record file that lie in a time window around an image's
// time and on the side of the planet turned towards the observer, collected
// on a worker thread so that the window measuring the image stays responsive
// while a large file is read. The window is told by a callback when the list
// is complete; it may stop the collection at any time.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "astro/observing_place.h"
#include "base/planet.h"
#include "records/record_file.h"

// What decides whether a position is on the visible side of the disc.
struct TVisibleDisc {
  double mCentralMeridianDeg[3] = {0, 0, 0};  // systems 1..3
  double mDejDeg = 0;                         // planetocentric declination of the Earth
  double mPolarRatio = 1;                     // polar over equatorial radius
  bool mLongitudeReversed = false;
};

// The disc of a body seen from a place at a time; false when the ephemeris
// cannot be computed.
bool ComputeVisibleDisc(TPlanet planet, double jd, double lGeoDeg, double bGeoDeg, TObservingPlace observingPlace,
                        TVisibleDisc& disc);
// In front (z >= 0) and inside the apparent outline of the disc.
bool IsRecordVisible(const TClassObjectPositionAbstract& record, const TVisibleDisc& disc);

using TObjectPositionList = std::vector<std::unique_ptr<TClassObjectPositionAbstract>>;

class TGetAllObjectPositionsInTimeThread {
 public:
  // Takes the file object (opened read-only by the thread) and starts at
  // once. The window is atJulianDate +- timeIntervalInMinutes (at least one
  // minute), bounds included. notify runs on the worker thread when the list
  // is complete, also when it is empty, but never after a stop request; it
  // must not wait for the thread that owns this object.
  TGetAllObjectPositionsInTimeThread(std::unique_ptr<TClassObjectFileAbstract> objectFile, double atJulianDate,
                                     double timeIntervalInMinutes, std::function<void()> notify, double lGeoDeg,
                                     double bGeoDeg, TObservingPlace observingPlace);
  // Stops and waits for the thread.
  ~TGetAllObjectPositionsInTimeThread();
  TGetAllObjectPositionsInTimeThread(const TGetAllObjectPositionsInTimeThread&) = delete;
  TGetAllObjectPositionsInTimeThread& operator=(const TGetAllObjectPositionsInTimeThread&) = delete;

  // Asks the thread to stop and returns at once; once it has returned,
  // notify is not running and will not be called.
  void Terminate();
  void WaitFor();
  // The collection ended without a stop and holds at least one record; the
  // list may then be read (and is never changed again).
  bool IsValid() const { return mValid.load(std::memory_order_acquire); }
  const TObjectPositionList& GetObjectPositions() const { return mObjectPositionsList; }
  double GetJDMin() const { return mJDMin; }
  double GetJDMax() const { return mJDMax; }
  // Records read from the file so far (a sorted file is read only around the window).
  int GetRecordsRead() const { return mRecordsRead.load(); }

 private:
  void Execute();
  bool CanCollect() const;
  // Reads from index on; false when the scan was stopped.
  bool Collect(int index, bool stopAfterWindow);
  void Notify();

  std::unique_ptr<TClassObjectFileAbstract> mObjectFile;
  double mJDMin = 0, mJDMax = 0;
  double mAtJulianDate, mLGeoDeg, mBGeoDeg;
  TObservingPlace mObservingPlace;
  TObjectPositionList mObjectPositionsList;
  std::atomic<bool> mTerminateProcess{false};
  std::atomic<bool> mValid{false};
  std::atomic<int> mRecordsRead{0};
  std::mutex mNotifyMutex;  // held while notify runs and while a stop is requested
  std::function<void()> mNotify;
  std::thread mThread;
};
