#pragma once
// Settings of one polarisation computation of one body: the input images
// (each taken through a polariser, with its limb-darkening value and the
// polariser's angle), size, orientation, type and naming of the result
// images, the output folder and the measurement settings of the results.
// Stored in the global configuration and as ".pcs" files.

#include "base/serializeable.h"
#include "imaging/output_image_type.h"
#include "records/config_image_measurement.h"

#include <memory>
#include <vector>

struct TPolarisationComputationListElementSettings {
  double mLDCorVal = 1.0;
};

struct TPolarisationComputationListElementSettings2 {
  double mAngleSensorYAxisToPolarisationAxisInDeg = 0.0;
};

// One input image. It is only ever stored inside a ".pcs" block, so its
// reader is told the block's version.
class TClassPolarisationComputationListElement : public TClassSerializeableAbstract {
 public:
  TClassPolarisationComputationListElement();

  void ResetData() override;
  // Reads as a current-version element.
  bool ReadData(TBinaryReader& file) override { return ReadData(file, 3); }
  bool ReadData(TBinaryReader& file, int32_t pcsVersion);
  bool WriteData(TBinaryWriter& file) const override;
  bool IsVersionValid(int32_t) const override { return true; }
  // Repairs the image's reference only; it is never loaded or saved by itself.
  bool RepairReferences(const QString& fileName, bool loadFile, bool& breakProcess) override;

  void CopyData(const TClassPolarisationComputationListElement& fromConfig);

  TPolarisationComputationListElementSettings mData;
  TPolarisationComputationListElementSettings2 mData2;
  QString mImageMeasurementSettingsFileRelativ_WIDE;
};

struct TPolarisationComputationSettings {
  int32_t mPCSVersion = 3;
  TPlanet mPlanet = _Unknown;
  bool mNorthAtTop = true;
  int32_t mImageSizeInPixel = 500;
  TImageFileType mImageFileType = _itPNG;
  bool mResultImageMeasurementIsValid = false;
  int32_t mNumberOfImageMeasurements = 0;
  TNamingConvention mOutputNamingConvention = _ncTaliskor;
};

struct TPolarisationComputationSettings2 {
  double mMaximumPolarisationValueInDestImage = 1.0;
};

using TPolarisationImageList = std::vector<std::unique_ptr<TClassPolarisationComputationListElement>>;

class TClassConfigPolarisationComputation : public TClassSerializeableAbstract {
 public:
  static constexpr const char* kMark = "**PCS**";
  static constexpr int32_t kVersion = 3;
  static constexpr int kHeadSize = 32;

  explicit TClassConfigPolarisationComputation(TPlanet forPlanet);
  TClassConfigPolarisationComputation(const TClassConfigPolarisationComputation&) = delete;
  TClassConfigPolarisationComputation& operator=(const TClassConfigPolarisationComputation&) = delete;

  void ResetData() override;
  // Versions from 1 on, of the own body.
  bool ReadData(TBinaryReader& file) override;
  bool WriteData(TBinaryWriter& file) const override;
  bool ReadPlanet(const QString& fileName, TPlanet& planet) const override;
  bool IsVersionValid(int32_t version) const override { return version > 0; }
  bool RepairReferences(const QString& fileName, bool loadFile, bool& breakProcess) override;

  TPlanet GetPlanet() const { return mPlanetPrivate; }
  bool CopyData(const TClassConfigPolarisationComputation& fromConfig);

  // The absolute output folder ending in a separator; empty while there is
  // no result file name.
  QString getFullImageFilePath() const;
  QString getFullImageFileName() const;

  TPolarisationComputationSettings mData;
  TPolarisationComputationSettings2 mData2;
  TPolarisationImageList mImageMeasurementList;
  TClassConfigImageMeasurement mResultImageMeasurementConfig;
  QString mDestinationDirRelativ_WIDE;
  QString mImageFileName_WIDE;
  QString mObserver_WIDE;
  QString mImageInfo_WIDE;

 private:
  TPlanet mPlanetPrivate;
};
