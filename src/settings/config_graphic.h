#pragma once
// Everything that defines one position chart of one body: the axes, image
// size, colours, grids and texts, the modified rotation system and limits of
// the plotted positions, the folders of selection and positional-average
// files, the look of every data file, the auxiliary drift lines and the image
// to write. Stored in the global configuration and as ".grs" files.

#include "base/color.h"
#include "base/serializeable.h"
#include "base/text_info.h"
#include "astro/map_types.h"
#include "settings/graphic_marker_type.h"
#include "records/file_types.h"
#include "records/position_modification.h"

#include <QStringList>

#include <memory>
#include <vector>

enum TGraphicType : uint8_t {
  _Date_Longitude = 0,
  _Longitude_Date,
  _Date_Latitude,
  _Latitude_Date,
  _Longitude_Latitude,
  _Latitude_Longitude,
};

enum TGraphicGridDateIntervall : uint8_t { _1Day = 0, _10Days, _1Month, _1Year, _10Years, _100Years };

enum TGraphicHelpLineType : uint8_t { _Longitude = 0, _Latitude = 1 };

// Selection kinds ("sel", "sse", "wse") and positional-average kinds ("mit",
// "smi", "pav") of chart data files.
constexpr bool IsChartSelectionFileType(int t) { return t == 7 || t == 8 || t == 9; }
constexpr bool IsChartMeansFileType(int t) { return t == 19 || t == 20 || t == 21; }

struct TGraFileData {
  int32_t mVersion = 2;
  bool mUse = false;
  int32_t mFilePositionIndex = -1;
  TGraphicMarkerType mMarkerType = _CircleFull;
  TColor mMarkerColor = 0;
  int32_t mMarkerSize = 2;
  bool mWithErrorIndicator = false;
  bool mWithChronPolygon = false;
  TColor mPolygonColor = 0xC0C0C0;
  bool mWithJDDataPointText = false;
  bool mWithLongDataPointText = false;
  bool mWithLatDataPointText = false;
  double mLongitudeShiftInDeg = 0.0;
  double mLatitudeShiftInDeg = 0.0;
};

// One data file of a chart, named without folder: the folder is the
// selections folder for selection kinds and the means folder for average kinds.
class TClassGraFilesListElement : public TClassSerializeableAbstract {
 public:
  static constexpr const char* kMark = "**GFD**";
  static constexpr int32_t kVersion = 2;
  static constexpr int kRecordSize = 60;

  TClassGraFilesListElement();

  void ResetData() override;
  // Accepts exactly version 2.
  bool ReadData(TBinaryReader& file) override;
  bool WriteData(TBinaryWriter& file) const override;
  bool IsVersionValid(int32_t version) const override { return version == kVersion; }

  void CopyData(const TClassGraFilesListElement& other);
  // The look and drawing index only: use, kind and name stay.
  void CopyOnlyParameterData(const TClassGraFilesListElement& other);

  TGraFileData mData;
  TClassTextInfo mDataPointText;
  TTaliskorFileType mFileType = _ftUnknown;
  QString mFileName_WIDE;
};

// Name order of data files: upper-cased names compared without regard to
// case in the user's locale.
int CompareGraFilesByName(const TClassGraFilesListElement& a, const TClassGraFilesListElement& b);

struct TGraHelpLineData {
  int32_t mVersion = 5;
  bool mUse = false;
  TColor mLineColor = 0xC0C0C0;
  int32_t mLineStyle = 0;
  int32_t mLineWidth = 1;
  TGraphicHelpLineType mType = _Longitude;
  double mL0 = 0.0;
  double mDriftL_DegPerDay = 0.0;
  int32_t mSystem = 1;
  double mB0 = 0.0;
  double mDriftB_DegPerDay = 0.0;
  double mJD0 = 2451545.0;
  double mJDmin = 2299238.5;
  double mJDmax = 2488069.5;
};

struct TGraHelpLineData2 {
  bool mLongDriftDataValid = false;
  bool mLatDriftDataValid = false;
};

// One auxiliary drift line of a chart.
class TClassGraHelpLinesListElement : public TClassSerializeableAbstract {
 public:
  static constexpr const char* kMark = "**GHL**";
  static constexpr int32_t kVersion = 5;
  static constexpr int kRecordSize = 92;

  explicit TClassGraHelpLinesListElement(TGraphicHelpLineType lineType);

  void ResetData() override;
  // Versions from 4 on; version 4 lacks the second record, whose flags then
  // follow the line's type.
  bool ReadData(TBinaryReader& file) override;
  bool WriteData(TBinaryWriter& file) const override;
  bool IsVersionValid(int32_t version) const override { return version >= 4; }

  void CopyData(const TClassGraHelpLinesListElement& other);
  TGraphicHelpLineType GetCreateType() const { return mCreateType; }
  // The latitude at a Julian date.
  double getLatFromJD(double jd) const { return mData.mB0 + mData.mDriftB_DegPerDay * (jd - mData.mJD0); }

  TGraHelpLineData mData;
  TGraHelpLineData2 mData2;

 private:
  TGraphicHelpLineType mCreateType;
};

using TGraFilesList = std::vector<std::unique_ptr<TClassGraFilesListElement>>;
using TGraHelpLinesList = std::vector<std::unique_ptr<TClassGraHelpLinesListElement>>;

struct TGraphicSettings {
  int32_t mGRSVersion = 14;
  TPlanet mPlanet = _Unknown;
  int32_t mNumberOfDataFiles = 0;
  int32_t mNumberOfHelpLines = 0;
  TGraphicType mType = _Date_Longitude;
  bool mShowTimAsJD = false;
  int32_t mWidth = 680;
  int32_t mHeight = 380;
  TColor mSiteBackgroundColor = 0xFFFFFF;
  TColor mGraphicBackgroundColor = 0xF0FBFF;
  TGraphicGridDateIntervall mGridWidthForTime = _1Month;
  double mGridWidthForLogitude = 50.0;
  double mGridWidthForLatitude = 10.0;
  TColor mGridColor = 0xC0C0C0;
  bool mWithGridX = false;
  bool mWithGridY = false;
  int32_t mScaleSize = 10;
  TColor mScalesColor = 0;
  bool mWithTitelText = false;
  bool mWithModRotSystemText = false;
  bool mWithUsedLongLatIntervalls = false;
  bool mWithLegend = false;
  bool mWithXAxisText = false;
  bool mWithYAxisText = false;
  bool mWithDataPointText = false;
  bool mWithCopyrightText = false;
  bool mUseSelectionsFiles = false;
  bool mUseMeansFiles = false;
  bool mDummyBoolean = false;
};

struct TGraphicSettings2 {
  TMapLatitudes mLatitudeType = _ML_Planetozentrisch;
  bool mInvertXAxis = false;
  bool mInvertYAxis = false;
};

struct TGraphicSettings3 {
  bool mSaveObjectPositions = true;
};

class TClassConfigGraphic : public TClassSerializeableAbstract {
 public:
  static constexpr const char* kMark = "**GRS**";
  static constexpr int32_t kVersion = 14;
  static constexpr int kHeadSize = 92;

  explicit TClassConfigGraphic(TPlanet forPlanet);
  TClassConfigGraphic(const TClassConfigGraphic&) = delete;
  TClassConfigGraphic& operator=(const TClassConfigGraphic&) = delete;

  void ResetData() override;
  // Versions from 12 on, of the own body; later versions are read with the
  // version-14 layout. Data files named twice are kept once.
  bool ReadData(TBinaryReader& file) override;
  // Data-file entries whose files are gone from a folder that is there are
  // dropped first.
  bool WriteData(TBinaryWriter& file) const override;
  // ".grs" files, and the chart parameter files of the old DOS editions
  // (".gpd" of Jupiter, ".gps" of Saturn) with their lists of data files.
  bool LoadData(const QString& fileName) override;
  // Imports an old parameter file of the body planet and the list beside it;
  // false, leaving the settings as they were, for another body or a file
  // that cannot be read or is too short.
  bool LoadOldGraphicData(const QString& fileName, TPlanet planet);
  bool ReadPlanet(const QString& fileName, TPlanet& planet) const override;
  bool IsVersionValid(int32_t version) const override { return version > 11; }
  bool RepairReferences(const QString& fileName, bool loadFile, bool& breakProcess) override;

  TPlanet GetPlanet() const { return mPlanetPrivate; }
  bool CopyData(const TClassConfigGraphic& fromConfig);

  // --- data-file list ---
  TClassGraFilesListElement* getGraDataFile(const QString& fileName) const;
  // Binary search; the list must be sorted by name.
  TClassGraFilesListElement* getGraDataFileSorted(const QString& fileName) const;
  void setGraDataFile(const TClassGraFilesListElement& entry);
  void setGraDataFileSorted(const TClassGraFilesListElement& entry);
  void addGraDataFile(std::unique_ptr<TClassGraFilesListElement> entry);
  // The insertion index in the sorted list; -1 means append.
  int getNextOfGraDataFileSorted(const QString& fileName) const;
  void addGraDataFileSorted(std::unique_ptr<TClassGraFilesListElement> entry);
  // Keeps the entries of a selection or average kind whose file exists in its
  // folder, and all entries of a folder that is not there.
  void SynchronizeDataFilesList();
  void DeleteDoubleEntriesInDataFilesList();
  // The absolute path of an entry's file: its name in the selections folder
  // for selection kinds, in the means folder for average kinds; empty for
  // other kinds.
  QString GetDataFilePath(const TClassGraFilesListElement& entry) const;
  QStringList GetUsedSelectionsFileNames() const;
  QStringList GetUsedMeansFileNames() const;

  // --- counts ---
  int getNumberOfHelpLines() const { return int(mHelpLinesList.size()); }
  int getNumberOfUsedHelpLines() const;
  // nAll: the selection files in the selections folder ("wse", and for
  // Jupiter "sel", for Saturn "sse"); nUsed: the entries in use whose file
  // exists. The same for positional-average files in the means folder.
  void getNumberOfSelectionsFiles(int& nAll, int& nUsed) const;
  void getNumberOfMeansFiles(int& nAll, int& nUsed) const;

  // --- drawing order over a list (the own one or a window's working list) ---
  static bool IsDrawingIndexConsistent(const TGraFilesList& graFilesList);
  static void ResetDrawingIndex(TGraFilesList& graFilesList);
  static void SetDrawingIndex(TGraFilesList& graFilesList, int index, int drawingIndex);

  TGraphicSettings mData;
  TGraphicSettings2 mData2;
  TGraphicSettings3 mData3;
  TClassObjectPositionModification mModData;
  QString mSelectionsFilesDirRelativ_WIDE;
  QString mMeansFilesDirRelativ_WIDE;
  QString mDummy_WIDE;
  TGraFilesList mDataFilesList;
  TClassTextInfo mTitelText;
  TClassTextInfo mXAxisText;
  TClassTextInfo mYAxisText;
  TClassTextInfo mLegendText;
  TClassTextInfo mCopyrightText;
  TClassTextInfo mDataPointText;
  TGraHelpLinesList mHelpLinesList;
  QString mGraphicFileNameRelativ_WIDE;

 private:
  bool KeepDataFileEntry(const TClassGraFilesListElement& entry) const;

  TPlanet mPlanetPrivate;
};
