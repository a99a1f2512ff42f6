#pragma once
// Time, observer and site of an image for the measurement window: what its
// file name, its FITS header and its EXIF GPS block say, and how the outline
// frame follows the body's apparent size and axis angle when the time changes.

#include <QString>

class TClassConfigImageMeasurement;

struct TImageNameInfo {
  bool mFound = false;  // a naming convention or the FITS header matched
  double mJD = -1;      // > 0 when a date and time were found
  QString mObserver;
  QString mInfo;  // the filter named in the file name
};

// yearOfEdits: the year assumed by names that carry none (0 when unknown).
TImageNameInfo ImageInfoFromFileName(const QString& fileName, int yearOfEdits);

struct TImageGpsInfo {
  bool mValid = false;  // a GPS date and time within the program's date limits
  double mJD = 0;
  double mLongitudeDeg = 0;  // east positive
  double mLatitudeDeg = 0;
};
TImageGpsInfo ImageGpsInfo(const QString& fileName);

// The apparent diameter and axis angle against the site's vertical of the
// last valid ephemeris.
struct TLastValidEphemeris {
  double mDiameter = -1;                  // arc seconds; -1 none
  double mHorizontalWinkelInRad = -1000;  // -1000 none
  void Remember(double diameterArcSec, double hposwDeg);
};

// Scales the frame radius by the ratio of the diameters and, for an
// alt-azimuth mount, turns it by the change of the axis angle. Nothing
// without a remembered diameter or with an unusable new one; true when changed.
bool FollowApparentSize(TClassConfigImageMeasurement& settings, const TLastValidEphemeris& last, double diameterArcSec,
                        double hposwDeg);
