#pragma once
// Folders and sort orders of the two observer-list windows of one body. Kept
// only inside the global configuration file.

#include "base/serializeable.h"

enum TListOfObserversSortionOptions : uint8_t {
  _ObserverName = 0,
  _NumberOfObservations = 1,
  _BeginOfObservations = 2,
  _TimeRangeOfObservations = 3,
  _EndOfObservations = 4,
  _MeasurerName = 5,
};

struct TConfigListOfObserversData {
  int32_t mLOOVersion = 0;
  TPlanet mPlanet = _Unknown;
  TListOfObserversSortionOptions mSoringOptionCMT = _ObserverName;
  TListOfObserversSortionOptions mSoringOptionMEA = _ObserverName;
};

class TClassConfigListOfObservers : public TClassSerializeableAbstract {
 public:
  static constexpr const char* kMark = "**LOO**";
  static constexpr int32_t kVersion = 0;

  explicit TClassConfigListOfObservers(TPlanet planet);

  void ResetData() override;
  // All or nothing: a refused or broken block leaves the object as it was.
  bool ReadData(TBinaryReader& file) override;
  bool WriteData(TBinaryWriter& file) const override;
  bool IsVersionValid(int32_t version) const override { return version == kVersion; }
  // The folders are chosen anew by the user; nothing to repair.
  bool RepairReferences(const QString&, bool, bool&) override { return true; }

  TPlanet GetPlanet() const { return mPlanetPrivate; }
  bool CopyData(const TClassConfigListOfObservers& fromConfig);

  TConfigListOfObserversData mData;
  QString mDirectoryToBeAnalysedCMTRelativ_WIDE;
  QString mDirectoryToBeAnalysedMEARelativ_WIDE;

 private:
  TPlanet mPlanetPrivate;
};
