#pragma once
// Everything a video de-rotation of one body needs: the source video, the
// measurement settings of a preliminary image, the calibration frames, the
// capture's time span, the kind of output and the correction options.
// Stored in the global configuration and as ".drs" files; an XML description
// is written beside a saved file.

#include "base/serializeable.h"
#include "imaging/output_image_type.h"

enum TVideoType : uint8_t { _vtNone = 0, _vtAVI = 1, _vtSER = 2, _vtSER_RGB_Split = 3 };

enum TDeRotationOutputType : uint8_t {
  _drStackedImage = 0,
  _drVideo = 1,
  _drStackedImage_and_Video = 2,
  _drNone = 3,
};

struct TDeRotationOfVideoStreamsSettings {
  int32_t mDRSVersion = 7;
  TPlanet mPlanet = _Unknown;
  double mSourceVideoFromJD = 0.0;  // not set when <= 0
  double mSourceVideoToJD = 0.0;
  TDeRotationOutputType mDeRotationOutputType = _drNone;
  bool mCorrectionForAltazimuthMount = false;
  bool mAcurateSingleFrameCalibration = false;
  bool mCorrectMoonsAndShadows = false;
  bool mDoNotCorrectPlanetaryRotation = false;
  bool mSaveVideoWithBayerMosaic = false;
  uint8_t mPixelRadiusPSF = 10;
  uint8_t mReferenceSystem = 1;
  // Nine reserved bytes follow in the file, always written as zero.
};

struct TDeRotationOfVideoStreamsSettings2 {
  TImageFileType mImageFileType = _itPNG;
  TNamingConvention mOutputNamingConvention = _ncTaliskor;
};

struct TDeRotationOfVideoStreamsSettings3 {
  bool mDeRotatePlanetaryRings = true;
};

class TClassConfigDeRotationOfVideoStreams : public TClassSerializeableAbstract {
 public:
  static constexpr const char* kMark = "**DRS**";
  static constexpr int32_t kVersion = 7;
  static constexpr int kHeadSize = 52;

  explicit TClassConfigDeRotationOfVideoStreams(TPlanet forPlanet);

  void ResetData() override;
  // Versions from 1 on, of the own body; later versions are read with the
  // version-7 layout.
  bool ReadData(TBinaryReader& file) override;
  bool WriteData(TBinaryWriter& file) const override;
  bool ReadPlanet(const QString& fileName, TPlanet& planet) const override;
  bool IsVersionValid(int32_t version) const override { return version > 0; }
  bool RepairReferences(const QString& fileName, bool loadFile, bool& breakProcess) override;

  TPlanet GetPlanet() const { return mPlanetPrivate; }
  bool CopyData(const TClassConfigDeRotationOfVideoStreams& fromConfig);

  // The XML description (only written, never read). With an application
  // version the root element carries it.
  bool SaveAsXMLFile(const QString& fileName, const QString& applicationVersion = QString()) const;

  QString getFullImageFileName() const;
  // By the upper-cased extension of the source video: ".AVI", ".SER", else none.
  TVideoType GetInputVideoType() const;
  static bool isUncompressedFileSizeGreaterThan2GB(int64_t width, int64_t height, int64_t numberOfFrames,
                                                   bool monochrome);
  // Frame size and kind of the source video (AVI or SER); false when it is
  // missing, of another kind or cannot be read.
  bool GetInputVideoProperties(bool UseOldVideoForWindows, bool& monochrome, bool& greaterThan2GB) const;
  // The kind of video a run writes for this input. When the input cannot be
  // read the input's own kind stands (the name the window shows then only;
  // a run stops at the unreadable input).
  TVideoType GetOutputVideoType(bool UseOldVideoForWindows, bool WriteSERFilesVersion2) const;
  static TVideoType OutputVideoTypeFor(TVideoType input, bool propertiesRead, bool monochrome, bool greaterThan2GB,
                                       bool WriteSERFilesVersion2);
  // The middle of the capture; false when either end is not set or the start
  // lies after the end.
  bool GetOutputJD(double& jdRef) const;
  // The base name of every output (no folder, no extension): the date-time
  // stamp "yyyy-mm-dd-hhmm_t" of the reference time (for both conventions)
  // with observer and info text (their "-", separators and control
  // characters turned into "_") by the naming convention; empty without a
  // reference time.
  QString GetOutputImageFileName() const;
  // The output folder + base name + ".png", ".tif" or ".fits"; empty for
  // other image types or without a base name.
  QString GetOutputStackedImageFileName() const;
  // The output folder + base name + ".avi" or ".ser" by the output video
  // type; empty without a base name or for _vtNone.
  QString GetOutputVideoFileName(bool UseOldVideoForWindows, bool WriteSERFilesVersion2) const;

  TDeRotationOfVideoStreamsSettings mData;
  TDeRotationOfVideoStreamsSettings2 mData2;
  TDeRotationOfVideoStreamsSettings3 mData3;
  QString mSourceVideoFileNameRelativ_WIDE;
  QString mSourceImageMesurementSettigsFileNameRelativ_WIDE;
  QString mDarkFrameFileNameRelativ_WIDE;
  QString mFlatFrameFileNameRelativ_WIDE;
  QString mOffsFrameFileNameRelativ_WIDE;
  QString mDestinationDirRelativ_WIDE;
  QString mImageFileName_WIDE;
  QString mObserver_WIDE;
  QString mImageInfo_WIDE;

 private:
  QString OutputFolder() const;
  int32_t DefaultReferenceSystem() const { return mPlanetPrivate == _Venus ? 2 : 1; }

  TPlanet mPlanetPrivate;
};
