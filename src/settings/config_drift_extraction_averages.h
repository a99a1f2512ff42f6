#pragma once
// Settings of the averaging of extracted drifts of one body: the drift-data
// files to average, each with its own drift correction, the latitude window
// and the output drift-averages file. Stored in the global configuration and
// as ".das" files.

#include "base/serializeable.h"
#include "settings/output_drift_type.h"

#include <memory>
#include <vector>

struct TDriftExtractionAveragesFileData {
  int32_t mVersion = 1;
  double mDeltaDriftInDegPerDay = 0.0;
};

// One source drift-data file with its drift correction.
class TClassDriftExtractionAveragesFilesListElement : public TClassSerializeableAbstract {
 public:
  static constexpr const char* kMark = "*DEAFD*";
  static constexpr int32_t kVersion = 1;
  static constexpr int kRecordSize = 20;

  TClassDriftExtractionAveragesFilesListElement();

  void ResetData() override;
  bool ReadData(TBinaryReader& file) override;
  bool WriteData(TBinaryWriter& file) const override;
  bool IsVersionValid(int32_t version) const override { return version == kVersion; }

  void CopyData(const TClassDriftExtractionAveragesFilesListElement& fromElement);

  TDriftExtractionAveragesFileData mData;
  QString mFilePathAndNameRelative_WIDE;
};

struct TDriftExtractionAveragesSettings {
  int32_t mDASVersion = 2;
  TPlanet mPlanet = _Unknown;
  int32_t mNumberOfSourceFiles = 0;  // plain names of version 1; written as 0
  double mDeltaLatDeg = 0.4;
};

struct TDriftExtractionAveragesSettings2 {
  int32_t mNumberOfSourceFilesListElements = 0;
  TOutputDriftType mDriftType = _odtDriftInDegPerDay;
};

class TClassConfigDriftExtractionAverages : public TClassSerializeableAbstract {
 public:
  static constexpr const char* kMark = "**DAS**";
  static constexpr int32_t kVersion = 2;
  static constexpr int kHeadSize = 28;

  explicit TClassConfigDriftExtractionAverages(TPlanet forPlanet);

  void ResetData() override;
  // Versions from 1 on, of the own body. Version 1 lists plain source names,
  // which are read and dropped. The output name gets the extension "daf".
  bool ReadData(TBinaryReader& file) override;
  bool WriteData(TBinaryWriter& file) const override;
  // A file whose drift correction is no usable value (not a number, infinite
  // or beyond kMaxDeltaDriftInDegPerDay) is refused as well, the settings
  // unchanged; RefusedCorrection then tells which.
  bool LoadData(const QString& fileName) override;
  bool ReadPlanet(const QString& fileName, TPlanet& planet) const override;
  bool IsVersionValid(int32_t version) const override { return version >= 1; }
  bool RepairReferences(const QString& fileName, bool loadFile, bool& breakProcess) override;

  TPlanet GetPlanet() const { return mPlanetPrivate; }
  bool CopyData(const TClassConfigDriftExtractionAverages& fromConfig);

  // The first source whose drift correction is no usable value; -1 when
  // every one is usable.
  int FirstUnusableCorrection() const;
  // After LoadData refused a correction: that source's stored path and the
  // value; an empty path otherwise.
  const QString& RefusedCorrectionSource() const { return mRefusedSource; }
  double RefusedCorrection() const { return mRefusedValue; }

  QString GetDeltaDriftString(double deltaDriftInDegPerDay) const;
  bool GetDeltaDriftInDegPerDayFromString(const QString& deltaDriftString, double& deltaDriftInDegPerDay) const;

  TDriftExtractionAveragesSettings mData;
  TDriftExtractionAveragesSettings2 mData2;
  QString mOutputFileNameRelativ_WIDE;
  std::vector<std::unique_ptr<TClassDriftExtractionAveragesFilesListElement>> mSourceFilesList;

 private:
  TPlanet mPlanetPrivate;
  QString mRefusedSource;
  double mRefusedValue = 0.0;
};
