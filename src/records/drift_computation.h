#pragma once
// Straight-line fit of the positions of one feature against time: longitude
// in the rotation systems I to III and, where the positions carry latitudes,
// latitude, with their errors. One routine serves every caller: the drift of
// a list's selected records, the drift of the positions inside a polygon on a
// chart, and the single drift built from such positions. Lives beside the
// records because it reads record objects and makes a single-drift record.

#include "records/object_position.h"
#include "records/record_file.h"
#include "records/single_drift.h"

#include <array>
#include <memory>
#include <vector>

// One position of the feature as the fit sees it.
struct TDriftSample {
  double jd = 0;
  std::array<double, 3> longitude{};  // in systems I, II, III, with corrections
  bool hasLatitude = false;           // a measured latitude
  double latitude = 0;                // also the assumed one of a record without
  int system = 1;                     // the record's own longitude system
  QString objectCode;
  QString regionCode;

  static TDriftSample Of(const TClassObjectPositionAbstract& position);
};

struct TDriftFitOptions {
  int body = 0;
  int system = 1;          // 1..3: the system the target drift is given in
  double targetDrift = 0;  // degrees per day in system: the track longitudes are unwrapped along
  double jd0 = 0;          // reference date of the fitted lines
  // The longitude fit needs its dates to span more than this (0: two dates
  // that differ); the latitude fit always needs more than half a day.
  double minLongitudeSpanDays = 0;
};

struct TDriftFit {
  bool longitudeValid = false;
  int records = 0;
  double minJDL = kValidJulianDateMin, maxJDL = kValidJulianDateMax;
  // Per system I..III: reference longitude at jd0 (0..360), drift, their errors.
  std::array<double, 3> l0{}, drift{}, l0Error{}, driftError{};

  bool latitudeValid = false;
  int recordsWithLatitude = 0;
  double minJDB = kValidJulianDateMin, maxJDB = kValidJulianDateMax;
  double b0 = 0, bDrift = 0, b0Error = 0, bDriftError = 0;
  // Mean latitude of the positions that have one (0 without any).
  double meanMeasuredLatitude = 0;
};

// Unweighted least squares of longitude and latitude against t - jd0. Every
// longitude is first unwrapped to within 180 degrees of the track that starts
// at the first sample's longitude and moves with the target drift (taken to
// each system by the difference of the rotation rates).
TDriftFit FitDrift(const std::vector<TDriftSample>& samples, const TDriftFitOptions& options);

// Codes of the first sample with every character in which another sample
// differs replaced by a blank (9 and 2 characters); true when neither is blank.
bool CommonObjectAndRegionCode(const std::vector<TDriftSample>& samples, QString& objectCode, QString& regionCode);
// The system most samples are kept in: 3 or 2 only when strictly the most, else 1.
int PredominantSystem(const std::vector<TDriftSample>& samples);
// Mean latitude of all samples rounded to a whole degree (halves to even); 0 without any.
double MeanLatitude(const std::vector<TDriftSample>& samples);
// Mean date rounded to a whole Julian day (12 h UT; halves to even); -1 without any.
double MeanJulianDate(const std::vector<TDriftSample>& samples);

class TClassDriftComputation {
 public:
  // Keeps a clone; the caller keeps its own object.
  void AddObjectPosition(const TClassObjectPositionAbstract& objectPosition);
  void RemoveAllObjectPositions() {
    mListObjectPositions.clear();
    mSamples.clear();
  }
  // The fit, or none with fewer than two positions or dates spanning 0.5 day
  // or less. forDriftInDegPerDay is the drift expected in forSystem, used to
  // unwrap longitudes across 0/360; a system the body does not have gives
  // the majority system and the reference drift at the mean latitude.
  std::unique_ptr<TClassClipboardDriftData> GetDriftDataRecord(int forSystem, double forDriftInDegPerDay) const;

  bool CommonCodes(QString& objectCode, QString& regionCode) const {
    return CommonObjectAndRegionCode(mSamples, objectCode, regionCode);
  }
  int MajoritySystem() const { return PredominantSystem(mSamples); }
  double MeanLatitude() const { return ::MeanLatitude(mSamples); }
  double ReferenceDate() const { return MeanJulianDate(mSamples); }

 private:
  std::vector<std::unique_ptr<TClassObjectPositionAbstract>> mListObjectPositions;
  std::vector<TDriftSample> mSamples;
};
