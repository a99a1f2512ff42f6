#pragma once
// Settings of one drift-rate chart of one body: what is charted, the data
// files that feed it and how each is drawn, axes, grid, image size, colours,
// texts and the chart image file. Stored in the global configuration and as
// ".dgs" files.

#include "base/color.h"
#include "base/serializeable.h"
#include "base/text_info.h"
#include "astro/planet_constants.h"
#include "settings/drift_marker_types.h"
#include "settings/output_drift_type.h"
#include "records/file_types.h"
#include "records/config_image_measurement.h"

#include <memory>
#include <vector>

enum TDriftGraphicDataType : uint8_t { _dgdDriftVersusLatitute = 0, _dgdDriftsInLongitudeRanges = 1 };
enum TDriftGraphicTypeNormal : uint8_t { _Latitude_Drift = 0, _Drift_Latitude = 1 };
enum TDriftGraphicTypeLongitudeRanges : uint8_t { _Longitude_Drift = 0, _Drift_Longitude = 1 };
enum TDriftDataTypeFileListElement : uint8_t {
  _feUnknown = 0,
  _feGlobalDrift,
  _feMinMaxDrift,
  _feDriftsInLongitudeRanges,
  _feSingleDrifts,
};

struct TDriftGraFileData {
  int32_t mVersion = 4;
  bool mUse = false;
  int32_t mFilePositionIndex = -1;
  bool mWithDriftDataPointText = false;
  bool mWithLongDataPointText = false;
  bool mWithLatDataPointText = false;
  bool mWithNameDataPointText = false;
  double mDeltaDriftInDegPerDay = 0.0;
  TDriftGraphicMarkerTypeGlobalDrift mMarkerTypeGlobalDrift = _gdmCircleFull;
  TColor mMarkerColorGlobalDrift = 0;
  int32_t mMarkerSizeGlobalDrift = 2;
  bool mWithErrorIndicatorGlobalDrift = false;
  TDriftGraphicMarkerTypeMinMax mMarkerTypeMinMax = _mmmPunkteOhneLinie;
  TColor mMarkerColorMin = 0x008000;
  TColor mMarkerColorMax = 0x0000FF;
  TColor mMarkerColorMinMaxBar = 0;
  int32_t mMarkerSizeMinMax = 2;
  TDriftGraphicMarkerTypeSingleValues mMarkerTypeSingleValues = _svmNoMarker;
  int32_t mMarkerSizeSingleValues = 2;
  bool mSingleValuesWithPolygon = true;
  int32_t mSingleValuesPolygonStyle = 0;
  int32_t mSingleValuesPolygonWidth = 3;
};

// One data file of a drift-rate chart.
class TClassDriftGraFilesListElement : public TClassSerializeableAbstract {
 public:
  static constexpr const char* kMark = "**DGF**";
  static constexpr int32_t kVersion = 4;
  static constexpr int kRecordSize = 84;

  TClassDriftGraFilesListElement();

  void ResetData() override;
  // Element versions 3 and 4 (same layout).
  bool ReadData(TBinaryReader& file) override;
  bool WriteData(TBinaryWriter& file) const override;
  bool IsVersionValid(int32_t version) const override { return version >= 3; }

  void CopyData(const TClassDriftGraFilesListElement& graFilesListElement);
  // The drawing parameters only: use, file, kind and check results stay.
  void CopyOnlyParameterData(const TClassDriftGraFilesListElement& graFilesListElement);

  TDriftGraFileData mData;
  TTaliskorFileType mFileType = _ftUnknown;
  QString mFilePathAndNameRelative_WIDE;
  bool mIsValid = false;                                 // not stored
  TDriftDataTypeFileListElement mDataType = _feUnknown;  // not stored
};

// Name order of the chart's data-file list: the file names without folder,
// compared without regard to case in the user's locale.
int CompareDriftGraFilesByName(const TClassDriftGraFilesListElement& a, const TClassDriftGraFilesListElement& b);

using TDriftGraFilesList = std::vector<std::unique_ptr<TClassDriftGraFilesListElement>>;

struct TDriftGraphicSettings {
  int32_t mDGSVersion = 3;
  TPlanet mPlanet = _Unknown;
  TDriftGraphicDataType mDataType = _dgdDriftVersusLatitute;
  TBildKanal mDataColourChannel = _Farbbild;
  int32_t mDataLongitudeSystem = 1;
  int32_t mNumberOfDataFiles = 0;
  TDriftGraphicTypeNormal mGraphicTypeNormal = _Latitude_Drift;
  TOutputDriftType mOutputDriftType = _odtMetricVelocity;
  int32_t mOutputDriftSystem = 1;
  int32_t mWidthInPixel = 680;
  int32_t mHeightInPixel = 500;
  double mFromLatidudeInDeg = -90.0;
  double mToLatidudeInDeg = 90.0;
  double mFromDriftInDegPerDay = -20.0;
  double mToDriftInDegPerDay = 20.0;
  double mFromLongitudeInDeg = 0.0;
  double mToLongitudeInDeg = 360.0;
  TColor mSiteBackgroundColor = 0xFFFFFF;
  TColor mDriftGraphicBackgroundColor = 0xF0FBFF;
  double mGridWidthForDriftInDegPerDay = 1.0;
  double mGridWidthForLogitudeInDeg = 50.0;
  double mGridWidthForLatitudeInDeg = 10.0;
  TColor mGridColor = 0xC0C0C0;
  bool mWithGridX = false;
  bool mWithGridY = false;
  int32_t mScaleSizeInPixel = 10;
  TColor mScalesColor = 0;
  bool mWithTitelText = false;
  bool mWithLimits = true;
  bool mWithLegend = false;
  bool mWithXAxisText = true;
  bool mWithYAxisText = true;
  bool mWithCopyrightText = false;
  bool mDummyBool_1 = false;
  bool mDummyBool_2 = false;
};

struct TDriftGraphicSettings2 {
  bool mDummyBool_3 = false;
  bool mWithDataPointText = false;
  TDriftGraphicTypeLongitudeRanges mGraphicTypeLongitudeRanges = _Longitude_Drift;
  double mGridWidthForDriftInDegPerMonth = 10.0;
  double mGridWidthForDriftInMeterPerSecond = 10.0;
  double mFromDriftInMeterPerSecond = 0.0;
  double mToDriftInMeterPerSecond = 0.0;
  TMapLatitudes mLatitudeType = _ML_Planetozentrisch;
  bool mInvertXAxis = false;
  bool mInvertYAxis = false;
};

class TClassConfigDriftGraphic : public TClassSerializeableAbstract {
 public:
  static constexpr const char* kMark = "**DGS**";
  static constexpr int32_t kVersion = 3;
  static constexpr int kHeadSize = 144;

  explicit TClassConfigDriftGraphic(TPlanet forPlanet);
  TClassConfigDriftGraphic(const TClassConfigDriftGraphic&) = delete;
  TClassConfigDriftGraphic& operator=(const TClassConfigDriftGraphic&) = delete;

  void ResetData() override;
  // Versions from 1 on, of the own body; version 1 lacks the second record,
  // the third reserved string and the data-point font.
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
  bool CopyData(const TClassConfigDriftGraphic& fromConfig);

  // Drawing order over a list of elements (the settings' own or a window's
  // working list): in-use elements first, each group in list order.
  static void ResetDrawingIndex(TDriftGraFilesList& graFilesList);
  // Swaps the drawing index of element fileIndex with the (last) other
  // element that holds drawingIndex; nothing when none does.
  static void SetDrawingIndex(TDriftGraFilesList& graFilesList, int fileIndex, int drawingIndex);
  // True when the drawing indices are exactly 1 to n, each once.
  static bool IsDrawingIndexConsistent(const TDriftGraFilesList& graFilesList);

  // Whether a data file can feed this chart: a drift-data (".ddf"), drift-
  // averages (".daf") or single-drift (".sdf") file of the own body whose kind
  // fits the chart kind, whose colour channel fits the channel filter and,
  // for drifts in longitude ranges, whose current system is the chart's.
  // dataTyp receives what the file holds when it opens as its kind.
  bool isValidFile(const QString& fileName, TDriftDataTypeFileListElement& dataTyp) const;
  bool isValidDriftDataFile(const QString& fileName, TDriftDataTypeFileListElement& dataTyp) const;
  bool isValidDriftAveragesFile(const QString& fileName, TDriftDataTypeFileListElement& dataTyp) const;
  bool isValidTaliskorSingleDriftFile(const QString& fileName, TDriftDataTypeFileListElement& dataTyp) const;
  // Checks every element in use (paths resolved against dataFolder), stores
  // the result in its mIsValid and mDataType and counts the valid ones by kind.
  void getNumberOfUsedDriftDataFiles(const QString& dataFolder, int& nDDF, int& nDAF, int& nSDF);

  // The first data file whose drift correction is no usable value; -1 when
  // every one is usable.
  int FirstUnusableCorrection() const;
  // After LoadData refused a correction: that file's stored path and the
  // value; an empty path otherwise.
  const QString& RefusedCorrectionSource() const { return mRefusedSource; }
  double RefusedCorrection() const { return mRefusedValue; }

  QString GetDeltaDriftString(double deltaDriftInDegPerDay) const;
  bool GetDeltaDriftInDegPerDayFromString(const QString& deltaDriftString, double& deltaDriftInDegPerDay) const;

  TDriftGraphicSettings mData;
  TDriftGraphicSettings2 mData2;
  QString mDummyWideString_1;
  QString mDummyWideString_2;
  QString mDummyWideString_3;
  TDriftGraFilesList mDataFilesList;
  TClassTextInfo mTitelText;
  TClassTextInfo mXAxisText;
  TClassTextInfo mYAxisText;
  TClassTextInfo mLegendText;
  TClassTextInfo mCopyrightText;
  TClassTextInfo mDataPointText;
  QString mDriftGraphicFileNameRelativ_WIDE;

 private:
  TPlanet mPlanetPrivate;
  QString mRefusedSource;
  double mRefusedValue = 0.0;
};
