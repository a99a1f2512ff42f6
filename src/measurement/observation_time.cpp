/*
 * Gathers an image's time, observer and site from its name and metadata, and adapts the outline
 * frame when the ephemeris changes. FollowApparentSize needs the values of the previous ephemeris,
 * so Remember has to run after it, not before, or the ratio would be 1.
 */
#include "measurement/observation_time.h"

#include "imaging/image_file_names.h"
#include "imaging/image_io.h"
#include "records/config_image_measurement.h"
#include "numerics/angle_constants.h"

#include <cmath>

TImageNameInfo ImageInfoFromFileName(const QString& fileName, int yearOfEdits) {
  TImageNameInfo info;
  int year = yearOfEdits, month = -1, day = -1, hour = -1;
  double minutes = -1;
  if (!GetImageInfoFromFileName(fileName, info.mObserver, year, month, day, hour, minutes, info.mJD, info.mInfo)) {
    // A failed lookup leaves no partial results behind: the fields are set back to their defaults.
    info.mJD = -1;
    info.mObserver.clear();
    info.mInfo.clear();
    return info;
  }
  info.mFound = true;
  return info;
}

TImageGpsInfo ImageGpsInfo(const QString& fileName) {
  TImageGpsInfo gps;
  double altitude = 0;
  gps.mValid = ReadEXIFGPSData(fileName, gps.mJD, gps.mLongitudeDeg, gps.mLatitudeDeg, altitude);
  return gps;
}

void TLastValidEphemeris::Remember(double diameterArcSec, double hposwDeg) {
  mDiameter = diameterArcSec;
  // (deg * pi) / 180 here and below: their difference turns a stored frame
  // angle, which keeps the bits it always had.
  mHorizontalWinkelInRad = hposwDeg * kPi / 180.0;
}

bool FollowApparentSize(TClassConfigImageMeasurement& settings, const TLastValidEphemeris& last, double diameterArcSec,
                        double hposwDeg) {
  // Written as negations so that NaN is refused along with zero and the -1 of an empty memory.
  if (!(last.mDiameter > 0) || !(diameterArcSec > 0) || !std::isfinite(diameterArcSec)) return false;
  TImageMeasurementSettings& d = settings.mData;
  // From 40 to 44 arc seconds, a radius of 200 becomes 220.
  d.mUmrandung_rOrg = d.mUmrandung_rOrg * diameterArcSec / last.mDiameter;
  if (settings.mData7.mTelescopeMount == _AltAzimuth) {
    // Adds new minus old angle: from 10 to 12 degrees the frame gains 2.
    d.mUmrandung_RotWinkelInRad -= last.mHorizontalWinkelInRad - hposwDeg * kPi / 180.0;
  }
  return true;
}
