#pragma once
// Longitude shifts for drawing a map of Jupiter as it looks at another time
// than its images: a user-written file of latitude bands, each with an arc of
// longitude (fixed, or relative to a feature of the model data) and the drift
// of the features in it; the shift of a point after a number of days.

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "imgproc/feature_band_model.h"

class ModelldatenT;
class TClassEphem;
class TDialogEnvironment;
class TWriteOutBase;

// One band of the map shift data file.
struct MapShiftDataListT {
  double LatMin = 0, LatMax = 0;  // degrees, LatMin <= LatMax
  ObjektT Objekt1 = _KeinObjekt, Objekt2 = _KeinObjekt;
  double Long1 = 0, Long2 = 0;  // absolute, or offsets from the features
  double DriftPerMonth = 0;     // degrees per 30 days in System
  SystemT System = _Sy2;
};

class MapShiftDataT {
 public:
  // Reads the model data ("orbel.dat" in the data folder) once. Warnings about
  // bands left out go to `warnings` when given.
  explicit MapShiftDataT(const TDialogEnvironment* Config, TWriteOutBase* warnings = nullptr);
  ~MapShiftDataT();
  MapShiftDataT(const MapShiftDataT&) = delete;
  MapShiftDataT& operator=(const MapShiftDataT&) = delete;

  // Replaces the bands by those of the file. Invalid lines are dropped; false
  // when the file cannot be read or its last data line was invalid.
  bool Einlesen(const QString& FileName);
  // Computes Jupiter's ephemeris for the map's reference date and places the
  // feature-relative limits. A band whose feature the model data does not
  // hold at that date is left out, with a warning.
  bool SetReferenceTime(double julDat, uint8_t observingPlace);
  // Degrees of longitude (in `system`, 1..3) that a point at longInDeg moves
  // in timeShiftInDays; 0 outside every band, without a valid ephemeris or
  // beyond 10000 days.
  double GetLongShiftInDegFor(double timeShiftInDays, double longInDeg, double latInDeg, int system) const;
  // The same for a point that lies at destLongInDeg after the shift.
  double GetInverseLongShiftInDegFor(double timeShiftInDays, double destLongInDeg, double latInDeg, int system) const;

  const std::vector<MapShiftDataListT>& Bands() const { return mMapShiftDataListe; }
  // The warnings of the last SetReferenceTime.
  const QStringList& Warnings() const { return mWarnings; }
  // For tests and callers that hold the model data themselves.
  ModelldatenT& Modelldaten() { return *mModelldaten; }
  TClassEphem& Ephem() { return *mEphem; }

 private:
  struct PlacedBand {
    bool usable = true;
    double a = 0, b = 0;  // arc limits in the band's system
  };
  bool FeatureLongitude(ObjektT feature, SystemT system, double& longitude) const;
  double Shift(double timeShift, double longitude, double lat, int system, bool inverse) const;

  std::vector<MapShiftDataListT> mMapShiftDataListe;
  std::vector<PlacedBand> mPlaced;
  std::unique_ptr<TWriteOutBase> mOutput;  // silent
  TWriteOutBase* mWarningSink;             // not owned
  const TDialogEnvironment* mConfig;
  std::unique_ptr<TClassEphem> mEphem;
  std::unique_ptr<ModelldatenT> mModelldaten;
  QStringList mWarnings;
};

// Whether x lies on the arc from a to b (degrees; equal limits are the whole circle).
bool LongitudeInArc(double x, double a, double b);
// One longitude limit: a number, or a feature code ("RS", "WOS-FA", "WOS-BC",
// "WOS-DE") anywhere in the field with the rest read as the offset.
bool ReadShiftLongitude(const QString& field, ObjektT& feature, double& value);
