#pragma once
// Everything an image de-rotation of one body needs to repeat a run: the
// input images with their weights, the reference images, the output image's
// size, orientation, type, folder, name and naming, the reference time, the
// outline optimisation, moons, rings and the measurement settings of the
// result. Stored in the global configuration and as ".icm" files.

#include "base/serializeable.h"
#include "imaging/output_image_type.h"
#include "numerics/least_squares.h"
#include "records/config_image_measurement.h"

#include <memory>
#include <vector>

struct TDeRotationOfImagesListElementSettings {
  double mWeightingVal = 1.0;  // 0 to 1
  double mLDCorVal = 1.0;
};

// One input image, named by its measurement settings. It is only ever stored
// inside an ".icm" block, so its reader is told the block's version.
class TClassDeRotationOfImagesListElement : public TClassSerializeableAbstract {
 public:
  TClassDeRotationOfImagesListElement();

  void ResetData() override;
  // Reads as a current-version element.
  bool ReadData(TBinaryReader& file) override { return ReadData(file, 12); }
  bool ReadData(TBinaryReader& file, int32_t icmVersion);
  bool WriteData(TBinaryWriter& file) const override;
  bool IsVersionValid(int32_t) const override { return true; }
  // Repairs the image's reference only; it is never loaded or saved by itself.
  bool RepairReferences(const QString& fileName, bool loadFile, bool& breakProcess) override;

  bool CopyData(const TClassDeRotationOfImagesListElement& fromConfig);

  TDeRotationOfImagesListElementSettings mData;
  bool mIsTimeReferenceImage = false;  // TDeRotationOfImagesListElementSettings2
  bool mIsOptReferenceImage = false;   // TDeRotationOfImagesListElementSettings3
  QString mImageMeasurementSettingsFileRelativ_WIDE;
};

struct TDeRotationOfImagesSettings {
  int32_t mICMVersion = 12;
  TPlanet mPlanet = _Unknown;
  bool mNorthAtTop = true;
  int32_t mImageSizeInPixel = 500;
  TImageFileType mImageFileType = _itPNG;
  bool mStretchLuminToMaximumDynamic = false;
  bool mResultImageMeasurementIsValid = false;
  int32_t mNumberOfImageMeasurements = 0;
};

struct TDeRotationOfImagesSettings9 {
  bool mCorrectMoonsAndShadows = false;
  int32_t mPixelRadiusPSF = 10;
};

using TDeRotationImageList = std::vector<std::unique_ptr<TClassDeRotationOfImagesListElement>>;

class TClassConfigDeRotationOfImages : public TClassSerializeableAbstract {
 public:
  static constexpr const char* kMark = "**ICM**";
  static constexpr int32_t kVersion = 12;
  static constexpr int kHeadSize = 28;

  explicit TClassConfigDeRotationOfImages(TPlanet forPlanet);
  TClassConfigDeRotationOfImages(const TClassConfigDeRotationOfImages&) = delete;
  TClassConfigDeRotationOfImages& operator=(const TClassConfigDeRotationOfImages&) = delete;

  void ResetData() override;
  // Versions from 1 on, of the own body; later versions are read like 12.
  // Image weights above 1 are read as 1.
  bool ReadData(TBinaryReader& file) override;
  bool WriteData(TBinaryWriter& file) const override;
  bool ReadPlanet(const QString& fileName, TPlanet& planet) const override;
  bool IsVersionValid(int32_t version) const override { return version > 0; }
  bool RepairReferences(const QString& fileName, bool loadFile, bool& breakProcess) override;

  TPlanet GetPlanet() const { return mPlanetPrivate; }
  bool CopyData(const TClassConfigDeRotationOfImages& fromConfig);

  // The absolute output name; empty while there is no file name.
  QString getFullImageFileName() const;
  QString getFullImageFileNameFromImageFileName(const QString& imageFileName) const;

  TDeRotationOfImagesSettings mData;
  TNamingConvention mOutputNamingConvention = _ncTaliskor;      // mData2
  bool mSaveAllDerotatedImages = false;                         // mData3
  double mJDRef = -1.0;                                         // mData4; not set when <= 0
  bool mOptimizeOutlineFrames = false;                          // mData5
  TFitOutlineFrameType mOptimizeOutlineFramesType = _TransOpt;  // mData6
  bool mSaveOptimizedImageMeasurements = false;                 // mData7
  int32_t mReferenceSystem = 1;                                 // mData8
  TDeRotationOfImagesSettings9 mData9;
  bool mDeRotatePlanetaryRings = true;  // mData10
  TDeRotationImageList mImageMeasurementList;
  TClassConfigImageMeasurement mResultImageMeasurementConfig;
  QString mDestinationDirRelativ_WIDE;
  QString mImageFileName_WIDE;
  QString mObserver_WIDE;
  QString mImageInfo_WIDE;

 private:
  TPlanet mPlanetPrivate;
};
