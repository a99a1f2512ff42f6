#pragma once
// Everything one run of the automatic longitude-drift extraction of one body
// needs: the two inputs, the output drift-data file and the parameters of the
// profile comparison. Stored in the global configuration and as ".des" files.

#include "base/serializeable.h"
#include "astro/planet_constants.h"
#include "records/config_image_measurement.h"
#include "records/visibility_columns.h"

enum TOutputTypeForLongIntervalResults : uint8_t { _otMinMaxValues = 0, _otAllValues = 1 };

struct TDriftExtractionSettings {
  int32_t mDESVersion = 4;
  TPlanet mPlanet = _Unknown;
  int32_t mMinContrast = 25;
  double mMinSignifikanz = 3.0;
  double mMinMappingLongitudesDeg = 30.0;
  double mLatFromDeg = -90.0;
  double mLatToDeg = 90.0;
  double mLatStepDeg = 0.5;
  TMapLatitudes mLatType = _ML_Planetozentrisch;
  double mImage1DeltaLongToCM = 60.0;
  double mImage2DeltaLongToCM = 60.0;
  TBildKanal mChannel = _Graubild;
  int32_t mSystem = 1;
  double mDeltaLongDeg = 0.1;
};

struct TDriftExtractionSettings2 {
  double mLongFromDeg = 0.0;
  double mLongToDeg = 360.0;
  bool mHideLargeObjects = true;
};

struct TDriftExtractionSettings3 {
  bool mComputeRunningLongIntervals = false;
  double mLongIntervalPMDeg = 40.0;
  double mLongIncrementDeg = 5.0;
  bool mHideMagentaAreas = false;
  bool mUseSupersamplingForLatitudeRange = false;
  TOutputTypeForLongIntervalResults mOutputTypeForLongIntervalResults = _otMinMaxValues;
  TOutputValueForSingularValueComputation mOutputValueForSingularValueComputation = _ovMetricVelocityInCurrentSystem;
};

class TClassConfigDriftExtraction : public TClassSerializeableAbstract {
 public:
  static constexpr const char* kMark = "**DES**";
  static constexpr int32_t kVersion = 4;
  static constexpr int kHeadSize = 96;

  explicit TClassConfigDriftExtraction(TPlanet forPlanet);

  void ResetData() override;
  // Every parameter but mark, version, body and the three file names.
  void ResetFurtherSettingsOnly();
  // Versions from 2 on, of the own body; what an older file lacks keeps its
  // default. The result name always gets the extension "ddf".
  bool ReadData(TBinaryReader& file) override;
  bool WriteData(TBinaryWriter& file) const override;
  bool ReadPlanet(const QString& fileName, TPlanet& planet) const override;
  bool IsVersionValid(int32_t version) const override { return version >= 2; }
  bool RepairReferences(const QString& fileName, bool loadFile, bool& breakProcess) override;

  TPlanet GetPlanet() const { return mPlanetPrivate; }
  bool CopyData(const TClassConfigDriftExtraction& fromConfig);

  TDriftExtractionSettings mData;
  TDriftExtractionSettings2 mData2;
  TDriftExtractionSettings3 mData3;
  QString mImage1FileNameRelativ_WIDE;
  QString mImage2FileNameRelativ_WIDE;
  QString mResultFileNameRelativ_WIDE;

 private:
  TPlanet mPlanetPrivate;
};
