#pragma once
// Where the measurement window meets the collection of stored positions near
// its image's time and the watcher of its measurement file. Both run on their
// own threads and report through the callbacks they are given (called on
// their thread); the window stops them before it starts new ones or closes.
// Until the record side installs its starters, no scan runs.

#include "astro/observing_place.h"
#include "base/planet.h"
#include "measurement/markers.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

struct TPositionScanRequest {
  QString mMeaFileName;  // absolute, exists
  TPlanet mPlanet = _Unknown;
  double mJD = 0;
  double mMinutes = 1;  // half width of the time window
  double mLongitudeDeg = 0;
  double mLatitudeDeg = 0;
  TObservingPlace mObservingPlace = _PlanetEarth;
};

class TPositionScan {
 public:
  virtual ~TPositionScan() = default;
  // Asks the thread to stop; returns at once.
  virtual void Terminate() = 0;
  // Waits until the thread has ended. It never waits on the window.
  virtual void WaitFor() = 0;
  // The collected positions are complete and may be read.
  virtual bool IsValid() const = 0;
  // The collected positions as the window draws them; empty until IsValid().
  virtual std::vector<TStoredPosition> StoredPositions() const { return {}; }
};

class TMeaFileWatchHandle {
 public:
  virtual ~TMeaFileWatchHandle() = default;
  // Ends the watch within one wait step; the window does not wait for it.
  // Once Terminate has returned, the watch no longer calls its callback.
  virtual void Terminate() = 0;
};

// nullptr when the file is no readable measurement file of the body.
using TPositionScanStarter =
    std::function<std::unique_ptr<TPositionScan>(const TPositionScanRequest& request, std::function<void()> ready)>;
using TMeaFileWatchStarter =
    std::function<std::unique_ptr<TMeaFileWatchHandle>(const QString& fileName, std::function<void()> changed)>;

void SetPositionScanStarters(TPositionScanStarter scan, TMeaFileWatchStarter watch);
const TPositionScanStarter& PositionScanStarter();
const TMeaFileWatchStarter& MeaFileWatchStarter();
