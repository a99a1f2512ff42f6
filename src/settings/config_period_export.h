#pragma once
// Settings of the export to PERIOD data files of one body: the selection
// files to export, the single-drift file that supplies the drifts, the file
// to write and the quantity exported. Stored in the global configuration and
// as ".pes" files.

#include "base/serializeable.h"

#include <QStringList>

enum TPeriodExportDataType : uint8_t { _TimeLongitude = 0, _TimeLatitude = 1 };

struct TPeriodExportSettings {
  int32_t mPESVersion = 1;
  TPlanet mPlanet = _Unknown;
  int32_t mNumberOfSourceFiles = 0;
  TPeriodExportDataType mExportDataType = _TimeLatitude;
};

class TClassConfigPeriodExport : public TClassSerializeableAbstract {
 public:
  static constexpr const char* kMark = "**PES**";
  static constexpr int32_t kVersion = 1;
  static constexpr int kHeadSize = 24;

  explicit TClassConfigPeriodExport(TPlanet forPlanet);

  void ResetData() override;
  // Versions from 1 on, of the own body only.
  bool ReadData(TBinaryReader& file) override;
  bool WriteData(TBinaryWriter& file) const override;
  bool ReadPlanet(const QString& fileName, TPlanet& planet) const override;
  bool IsVersionValid(int32_t version) const override { return version >= 1; }
  bool RepairReferences(const QString& fileName, bool loadFile, bool& breakProcess) override;

  TPlanet GetPlanet() const { return mPlanetPrivate; }
  bool CopyData(const TClassConfigPeriodExport& fromConfig);

  TPeriodExportSettings mData;
  QStringList mSourceFilesListRelativ_WIDE;
  QString mSingleDriftDataFileNameRelative_WIDE;
  QString mPeriodDataFileNameRelativ_WIDE;
  QString mPeriodExportSettingsFileNameRelativ_WIDE;

 private:
  TPlanet mPlanetPrivate;
};
