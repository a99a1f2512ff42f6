#pragma once
// Everything the de-rotation of RGB frames of one body needs: the measurement
// settings of up to four single-channel frames (red, green, blue and a
// luminance frame), the output image's geometry, type and naming, per-channel
// corrections, the luminance weighting, the time reference, the outline
// optimisation, moons, rings and the measurement settings of the last result.
// Stored in the global configuration and as ".ics" files.

#include "base/serializeable.h"
#include "imaging/output_image_type.h"
#include "imaging/region_types.h"
#include "numerics/least_squares.h"
#include "records/config_image_measurement.h"

enum TTimeReference : uint8_t {
  _trAutomatic = 0,
  _trRedImage,
  _trGreenImage,
  _trBlueImage,
  _trLuminImage,
};

struct TDeRotationOfRGBFramesSettings {
  int32_t mICSVersion = 15;
  TPlanet mPlanet = _Unknown;
  bool mNorthAtTop = true;
  int32_t mImageSizeInPixel = 500;
  TImageFileType mImageFileType = _itPNG;
  bool mSaveOptimizedImageMeasurements = false;
  bool mOptimizeOutlineFrames = false;
  uint8_t mUnusedByte1 = 0;
  uint8_t mUnusedByte2 = 0;
  uint8_t mUnusedByte3 = 0;
  // Red, blue, green, luminance: blue before green.
  double mLDCorValRed = 1.0;
  double mLDCorValBlue = 1.0;
  double mLDCorValGreen = 1.0;
  double mLDCorValLumin = 1.0;
  bool mResultImageMeasurementIsValid = false;
};

struct TDeRotationOfRGBFramesSettings2 {
  double mGammaValRed = 1.0;
  double mGammaValBlue = 1.0;
  double mGammaValGreen = 1.0;
  double mWeightingValLumin = 1.0;  // 0 to 1
};

// Shifts in source pixels of each channel's outline-frame centre; here the
// order is red, green, blue, luminance.
struct TDeRotationOfRGBFramesSettings8 {
  float mXOffsetRed = 0, mYOffsetRed = 0;
  float mXOffsetGreen = 0, mYOffsetGreen = 0;
  float mXOffsetBlue = 0, mYOffsetBlue = 0;
  float mXOffsetLumin = 0, mYOffsetLumin = 0;
};

struct TDeRotationOfRGBFramesSettings9 {
  bool mCorrectMoonsAndShadows = false;
  int32_t mPixelRadiusPSF = 10;
};

class TClassConfigDeRotationOfRGBFrames : public TClassSerializeableAbstract {
 public:
  static constexpr const char* kMark = "**ICS**";
  static constexpr int32_t kVersion = 15;
  static constexpr int kHeadSize = 64;

  explicit TClassConfigDeRotationOfRGBFrames(TPlanet forPlanet);
  TClassConfigDeRotationOfRGBFrames(const TClassConfigDeRotationOfRGBFrames&) = delete;
  TClassConfigDeRotationOfRGBFrames& operator=(const TClassConfigDeRotationOfRGBFrames&) = delete;

  void ResetData() override;
  // Versions from 4 on, of the own body. The result's measurement settings of
  // files up to version 7 are not taken over; a luminance weighting above 1
  // is read as 1.
  bool ReadData(TBinaryReader& file) override;
  bool WriteData(TBinaryWriter& file) const override;
  bool ReadPlanet(const QString& fileName, TPlanet& planet) const override;
  bool IsVersionValid(int32_t version) const override { return version > 3; }
  bool RepairReferences(const QString& fileName, bool loadFile, bool& breakProcess) override;

  TPlanet GetPlanet() const { return mPlanetPrivate; }
  bool CopyData(const TClassConfigDeRotationOfRGBFrames& fromConfig);

  // The absolute output name; empty while there is no file name.
  QString getFullImageFileName() const;

  TDeRotationOfRGBFramesSettings mData;
  TDeRotationOfRGBFramesSettings2 mData2;
  ChannelT mLuminChannel = _Rank_Value;                                 // mData3
  bool mStretchLuminToMaximumDynamic = false;                           // mData4
  TTimeReference mTimeReference = _trAutomatic;                         // mData5
  TNamingConvention mOutputNamingConvention = _ncTaliskor;              // mData6
  TFitOutlineFrameType mOptimizeOutlineFramesType = _TransRotScaleOpt;  // mData7
  TDeRotationOfRGBFramesSettings8 mData8;
  TDeRotationOfRGBFramesSettings9 mData9;
  int32_t mReferenceSystem = 1;         // mData10
  bool mDeRotatePlanetaryRings = true;  // mData11
  TClassConfigImageMeasurement mResultImageMeasurementConfig;
  QString mRedChannelImageMeasurementSettingsFileRelativ_WIDE;
  QString mGreenChannelImageMeasurementSettingsFileRelativ_WIDE;
  QString mBlueChannelImageMeasurementSettingsFileRelativ_WIDE;
  QString mLuminChannelImageMeasurementSettingsFileRelativ_WIDE;
  QString mDestinationDirRelativ_WIDE;
  QString mImageFileName_WIDE;
  QString mObserver_WIDE;
  QString mImageInfo_WIDE;

 private:
  template <class Self>
  static auto Strings(Self& self);

  TPlanet mPlanetPrivate;
};
