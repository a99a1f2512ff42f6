#pragma once
// Inputs of the observation planning per body: a feature given by its
// longitude in one rotation system at a reference date and its drift (through
// the position modification), the date range, the site, whether only transits
// with the body visible are listed, and the protocol file last saved.

#include "base/serializeable.h"
#include "records/position_modification.h"

struct TObservationalPlanningSettings {
  int32_t mOPSVersion = 1;
  TPlanet mPlanet = _Unknown;
  bool mOnlyIfPlanetVisible = false;
  double mGLongDeg = 0.0;
  double mGLatDeg = 0.0;
};

class TClassConfigObservationalPlanning : public TClassSerializeableAbstract {
 public:
  static constexpr int32_t kVersion = 1;

  explicit TClassConfigObservationalPlanning(TPlanet forPlanet);

  void ResetData() override;
  bool ReadData(TBinaryReader& file) override;
  bool WriteData(TBinaryWriter& file) const override;
  bool ReadPlanet(const QString& fileName, TPlanet& planet) const override;
  // The stored version is not examined when reading; a file's body is
  // answered only for version 1.
  bool IsVersionValid(int32_t version) const override { return version == kVersion; }
  bool RepairReferences(const QString& fileName, bool loadFile, bool& breakProcess) override;

  TPlanet GetPlanet() const { return mPlanetPrivate; }
  bool CopyData(const TClassConfigObservationalPlanning& fromConfig);

  TObservationalPlanningSettings mData;
  TClassObjectPositionModification mModData;
  QString mObservationalPlanningFileNameRelativ_WIDE;

 private:
  TPlanet mPlanetPrivate;
};
