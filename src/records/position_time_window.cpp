/*
 * Collects, on a worker thread, the records of a file that lie near a given time and face the
 * observer. The constructor fixes the window and starts Execute, which has Collect fill the list,
 * closes the file and only then publishes the result through mValid and Notify. The disc is
 * computed once, for the central time, and each record inside the window is tested against it.
 * Until mValid is true the list belongs to the worker alone.
 */
#include "records/position_time_window.h"

#include <cmath>

#include "astro/disc_coordinates.h"
#include "astro/ephemeris_engine.h"
#include "astro/ephemeris_parameter.h"
#include "astro/planet_constants.h"
#include "records/measurement_record.h"
#include "numerics/angle_constants.h"

bool ComputeVisibleDisc(TPlanet planet, double jd, double lGeoDeg, double bGeoDeg, TObservingPlace observingPlace,
                        TVisibleDisc& disc) {
  // Both checks come before the first assignment, so disc is unchanged when false is returned.
  if (!IsPlanetIndex(planet)) return false;
  TClassEphem ephem(planet, jd, lGeoDeg, bGeoDeg, observingPlace, false);
  const TClassEphemeridenParameter& p = *ephem.mParameter;
  if (!p.mPlanetenEphemeridenGueltig) return false;
  disc.mCentralMeridianDeg[0] = p.mL01Deg;
  disc.mCentralMeridianDeg[1] = p.mL02Deg;
  disc.mCentralMeridianDeg[2] = p.mL03Deg;
  disc.mDejDeg = p.mDejDeg;
  disc.mPolarRatio = PolarRadiusFactor(planet);
  disc.mLongitudeReversed = IsLongitudeReversed(planet);
  return true;
}

// The apparent outline is an ellipse whose polar half-axis shrinks towards
// the equatorial one as the pole tilts towards the observer.
bool IsRecordVisible(const TClassObjectPositionAbstract& record, const TVisibleDisc& disc) {
  const int system = record.GetSystem();
  // The system number indexes mCentralMeridianDeg below, so anything outside 1 to 3 has to leave
  // here.
  if (system < 1 || system > 3) return false;
  const double f = disc.mPolarRatio;
  const double de = disc.mDejDeg * kDeg;
  double x = 0, y = 0, z = 0;
  LonLatToDiskVector(record.GetLongitudeInSystem(system, true), disc.mCentralMeridianDeg[system - 1],
                     record.GetLatitude(), f, x, y, z, disc.mLongitudeReversed, de);
  const double cosDe = std::cos(de);
  // g is the apparent polar half-axis for an equatorial one of 1: with a ratio of 0.9 it is 0.9 at
  // de = 0 and 1 at de = 90 degrees.
  const double g = std::sqrt(1.0 - (1.0 - f * f) * cosDe * cosDe);
  return z >= 0 && g > 0 && std::sqrt(x * x + (y / g) * (y / g)) <= 1.0;
}

TGetAllObjectPositionsInTimeThread::TGetAllObjectPositionsInTimeThread(
    std::unique_ptr<TClassObjectFileAbstract> objectFile, double atJulianDate, double timeIntervalInMinutes,
    std::function<void()> notify, double lGeoDeg, double bGeoDeg, TObservingPlace observingPlace)
    : mObjectFile(std::move(objectFile)),
      mAtJulianDate(atJulianDate),
      mLGeoDeg(lGeoDeg),
      mBGeoDeg(bGeoDeg),
      mObservingPlace(observingPlace),
      mNotify(std::move(notify)) {
  // Below one minute (or not a number) the window is one minute wide each way.
  const double w = timeIntervalInMinutes >= 1.0 ? timeIntervalInMinutes : 1.0;
  mJDMin = atJulianDate - w / 1440.0;
  mJDMax = atJulianDate + w / 1440.0;
  // Started last, because Execute reads the window and the other members without a lock.
  mThread = std::thread([this] { Execute(); });
}

TGetAllObjectPositionsInTimeThread::~TGetAllObjectPositionsInTimeThread() {
  Terminate();
  WaitFor();
}

// Waits for a running callback to return. The mutex is not recursive, so notify must not call this
// or destroy the object.
void TGetAllObjectPositionsInTimeThread::Terminate() {
  std::lock_guard<std::mutex> lock(mNotifyMutex);
  mTerminateProcess.store(true, std::memory_order_release);
}

void TGetAllObjectPositionsInTimeThread::WaitFor() {
  if (mThread.joinable() && mThread.get_id() != std::this_thread::get_id()) mThread.join();
}

bool TGetAllObjectPositionsInTimeThread::CanCollect() const {
  return mObjectFile && mObjectFile->IsValid() && mObjectFile->GetLength() > 0 &&
         mObjectFile->GetMinJulianDate() <= mJDMax && mObjectFile->GetMaxJulianDate() >= mJDMin;
}

void TGetAllObjectPositionsInTimeThread::Execute() {
  bool stopped = false;
  if (CanCollect() && mObjectFile->OpenObjectFileForRead()) {
    if (mObjectFile->IsSorted()) {
      const int start = mObjectFile->GetIndexNextOfJulianDate(mJDMin);
      stopped = !Collect(start < 0 ? 0 : start, true);
    } else {
      stopped = !Collect(0, false);
    }
    mObjectFile->CloseObjectFile();
  }
  if (stopped || mTerminateProcess.load(std::memory_order_acquire)) {
    mObjectPositionsList.clear();
    return;
  }
  // Set before Notify, so the callback already finds IsValid() true and the list complete.
  mValid.store(!mObjectPositionsList.empty(), std::memory_order_release);
  Notify();
}

bool TGetAllObjectPositionsInTimeThread::Collect(int index, bool stopAfterWindow) {
  TVisibleDisc disc;
  const bool haveDisc =
      ComputeVisibleDisc(mObjectFile->GetPlanet(), mAtJulianDate, mLGeoDeg, mBGeoDeg, mObservingPlace, disc);
  if (!haveDisc) return true;  // nothing can be shown as visible
  auto record = mObjectFile->GetObjectPosition(index);
  for (; record; record = mObjectFile->ReadObjectPosition(true), ++index) {
    if (mTerminateProcess.load(std::memory_order_acquire)) return false;
    mRecordsRead.fetch_add(1);
    const double jd = record->GetJulianDate();
    // Written as a negation so that a date that is not a number counts as outside. In a sorted
    // file the first record outside ends the scan, since the start was already searched for
    // mJDMin.
    if (!(jd >= mJDMin && jd <= mJDMax)) {
      if (stopAfterWindow) break;
      continue;
    }
    if (!IsRecordVisible(*record, disc)) continue;
    // The window goes from a marker to its record by the index in the file.
    if (auto* m = dynamic_cast<TClassObjectPositionMeasurement*>(record.get())) m->mData.mImageRefID = uint32_t(index);
    mObjectPositionsList.push_back(std::move(record));
  }
  return true;
}

void TGetAllObjectPositionsInTimeThread::Notify() {
  std::lock_guard<std::mutex> lock(mNotifyMutex);
  if (!mTerminateProcess.load(std::memory_order_acquire) && mNotify) mNotify();
}
