#pragma once
// What the settings synchronisation of one body was set up with: the template
// settings file, the destination settings files and the groups of settings
// that travel. Stored in the global configuration and as ".sys" files.

#include "base/serializeable.h"

#include <QStringList>

struct TSynchronisationSettings {
  int32_t mSYSVersion = 3;
  TPlanet mPlanet = _Unknown;
  int32_t mNumberOfDestinationFiles = 0;
  bool mCheckActivationStatusOfDataTypes = false;
  bool mCheckDirectoriesOfDataTypes = false;
  bool mCheckActivationStatusOfFiles = false;
  bool mCheckParameterOfFiles = false;
  bool mCheckLongitudeRanges = false;
  bool mCheckDateRanges = false;
  bool mCheckPhaseCorrections = false;
  bool mCheckNilErrorBars = false;
  bool mCheckDriftChartSize = false;
  bool mCheckDriftChartLayout = false;
};

struct TSynchronisationSettings2 {
  bool mDistinguishDifferentFileExtension = true;
};

struct TSynchronisationSettings3 {
  bool mCheckDriftChartSaveObjectPositions = false;
};

class TClassConfigSynchronisation : public TClassSerializeableAbstract {
 public:
  static constexpr const char* kMark = "**SYS**";
  static constexpr int32_t kVersion = 3;
  static constexpr int kHeadSize = 32;

  explicit TClassConfigSynchronisation(TPlanet forPlanet);

  void ResetData() override;
  // Accepts settings of the own body only, versions 1 to 3: a newer file is
  // refused rather than read and written back in the older layout.
  bool ReadData(TBinaryReader& file) override;
  bool WriteData(TBinaryWriter& file) const override;
  bool ReadPlanet(const QString& fileName, TPlanet& planet) const override;
  bool IsVersionValid(int32_t version) const override { return version >= 1 && version <= kVersion; }
  bool RepairReferences(const QString& fileName, bool loadFile, bool& breakProcess) override;

  TPlanet GetPlanet() const { return mPlanetPrivate; }
  bool CopyData(const TClassConfigSynchronisation& fromConfig);

  TSynchronisationSettings mData;
  TSynchronisationSettings2 mData2;
  TSynchronisationSettings3 mData3;
  QString mTemplateFileNameRelativ_WIDE;
  QStringList mDestinationFilesListRelativ_WIDE;
  QString mSynchronisationSettingsFileNameRelativ_WIDE;

 private:
  TPlanet mPlanetPrivate;
};
