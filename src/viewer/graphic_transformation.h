#pragma once
// The transformation between the pixels of a generated chart or map and the
// quantities drawn on it (time, longitude, latitude, drift), with the copy of
// the settings that produced the picture. Producers fill it while they draw
// and save it beside the picture as its reference file ("<name>_<ext>.GTS");
// the viewer loads it back to read coordinates under the mouse.
//
// Methods are grouped by file: graphic_transformation.cpp (data, file),
// chart_axes.cpp, map_coordinates.cpp, coordinate_readout.cpp and
// position_picking.cpp.

#include <QRegion>
#include <QString>
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "base/serializeable.h"
#include "base/string_id.h"
#include "numerics/points.h"
#include "records/position_modification.h"
#include "viewer/map_projections.h"
#include "viewer/object_position_info.h"
#include "viewer/transformation_blocks.h"

class TViewerEnvironment;
class TMarkerIndex;
class TClassClipboardDriftData;

using TObjectPositionInfoList = std::vector<std::unique_ptr<TObjectPositionInfo>>;

class TClassGraphicTransformation : public TClassSerializeableAbstract {
 public:
  static constexpr int32_t kVersion = 7;

  // Belongs to the environment's current body; env may be null (no texts).
  explicit TClassGraphicTransformation(const TViewerEnvironment* env);
  TClassGraphicTransformation(TPlanet planet, const TViewerEnvironment* env);
  ~TClassGraphicTransformation() override;
  TClassGraphicTransformation(const TClassGraphicTransformation&) = delete;
  TClassGraphicTransformation& operator=(const TClassGraphicTransformation&) = delete;

  // ---- data and reference file (graphic_transformation.cpp) ----
  void ResetData() override;
  // Refuses another mark, version 0, another body, a body byte above 9, a
  // count beyond the bytes left, a short read anywhere, and a chart whose
  // plot area or axis range cannot be converted. The object is unchanged then.
  bool ReadData(TBinaryReader& file) override;
  bool WriteData(TBinaryWriter& file) const override;
  bool IsVersionValid(int32_t version) const override { return version >= 1; }

  TPlanet GetPlanet() const { return mPlanetPrivate; }
  TGraphicViewType GetViewType() const { return mData.mGraphicViewType; }
  bool IsCorrectedMapProjection() const { return mData.mGraphicViewType == _Map && mIsCorrectedMapProjection; }
  bool CopyData(const TClassGraphicTransformation& from);

  bool SetMap(const TMapComputationSettings& settings, const TMapComputationSettings7& modifiedRotSystem,
              const TGraRect& mapRect, int32_t mapWidth, int32_t mapHeight, const TMapImageMeasurementList& images);
  bool SetDriftChartData(const TGraphicSettings& settings, const TGraphicSettings2& settings2,
                         const TClassObjectPositionModification& graModData);
  bool SetLongitudeDriftChartData(const TClassConfigDriftGraphic& config);
  // False (nothing changed) when the kind is a chart and the plot area is
  // narrower or lower than 3 pixels or an axis range has no width, or the kind
  // is a map of less than 2 x 2 pixels.
  bool SetDriftChartRect(const TGraRect& rect, int32_t width, int32_t height);
  // The map's drift correction, written by the map computation before saving.
  void SetMapDriftCorrection(bool corrected, double referenceJD);
  // A producer adds one entry per drawn marker.
  void AddObjectPosition(std::unique_ptr<TObjectPositionInfo> entry);
  void ClearObjectPositions();
  const TObjectPositionInfoList& ObjectPositions() const { return mDriftChartListObjectPositions; }
  const TMapImageMeasurementList& ImageMeasurements() const { return mMapComputationImageMeasurementList; }

  // "D:\maps\jup_2024.png" -> "D:\maps\jup_2024_png.GTS"; "" when the name is
  // only an extension.
  static QString GetTransRefFilename(const QString& fileName);

  // ---- chart axes (chart_axes.cpp) ----
  int32_t GetXFromJD(double jd) const;
  int32_t GetYFromJD(double jd) const;
  int32_t GetXFromLongitude(double lon) const;
  int32_t GetYFromLongitude(double lon) const;
  int32_t GetXFromLatitude(double lat) const;
  int32_t GetYFromLatitude(double lat) const;
  int32_t GetXFromDrift(double drift) const;
  int32_t GetYFromDrift(double drift) const;
  int32_t GetXFromOriginalLongitude(double lon, double jd) const;
  int32_t GetYFromOriginalLongitude(double lon, double jd) const;
  double GetJDFromX(double x) const;
  double GetJDFromY(double y) const;
  double GetLongitudeFromX(double x, bool asOutputLongitude) const;
  double GetLongitudeFromY(double y, bool asOutputLongitude) const;
  double GetLatitudeFromX(double x) const;
  double GetLatitudeFromY(double y) const;
  double GetDriftFromX(double x) const;
  double GetDriftFromY(double y) const;
  double GetOriginalLongitudeFromX(double x, double y, bool asOutputLongitude) const;
  double GetOriginalLongitudeFromY(double x, double y, bool asOutputLongitude) const;
  bool IsValidCoordinate(double x, double y) const;
  double GetCenteredJD() const;
  // The plot area and the axis ranges of a chart kind allow every conversion.
  bool IsChartGeometryValid() const;

  // ---- maps (map_coordinates.cpp) ----
  TMapParameters MapParameters() const;
  double GetDistanceInKilometerOnMapProjection(double x1, double y1, double x2, double y2) const;
  // Whether drift extraction may read map pixel (x, y) (page coordinates):
  // an image of the map shows it clearly and none that the map took there
  // saw it at its rim.
  bool IsMapPointValid(double x, double y) const;
  double GetMeanJD() const;
  double GetJDRange() const;
  bool GetJDFromLongitude(double longitude, double& jd) const;
  // Writes the projection of a one-image equirectangular map; false (and no
  // file) otherwise or on an error.
  bool SaveAsXMLFile(const QString& fileName, const QString& mapFileName) const;
  // The map area at a zoom factor: an ellipse for polar maps, else the inside
  // of the rectangle.
  QRegion CreateClipRegion(double zoomFaktor) const;

  // ---- readout (coordinate_readout.cpp) ----
  QString GetKoordText(double x, double y) const;

  // ---- picking (position_picking.cpp) ----
  // The marker nearest to the pixel within 5 pixels on each axis (earlier
  // entry on equal distance), as a copy; none when no marker is that near.
  // False only for a call nested in a running search.
  bool GetNearestObjectPosition(int32_t xCursor, int32_t yCursor, std::unique_ptr<TObjectPositionInfo>& info) const;
  // Entries whose marker lies inside the polygon (even-odd rule) in list
  // order, with their shifts; false for fewer than 4 points.
  bool GetObjectPositionsInPolygon(const TDoublePointArray& polygon,
                                   std::vector<const TObjectPositionInfo*>& inside) const;
  // Fits a drift through the markers inside the polygon (with their shifts):
  // false (drift untouched) for fewer than 4 points; else the drift is reset
  // and filled with the fit PreferredPolygonFit keeps, if any.
  bool GetObjectDriftInPolygon(const TDoublePointArray& polygon, TClassClipboardDriftData& drift) const;
  // Which of two drift fits through the polygon's positions to keep, from the
  // errors of their L0 (a missing fit counts as 1e300): the fit in a system
  // of the computation's own choice (1) or the fit along the chart's modified
  // system (2), preferred while its error is at most 5 % larger; 0 for none.
  static int PreferredPolygonFit(double errorOwnSystem, double errorChartSystem);

  TTransformationData mData;
  TClassObjectPositionModification mGraModData;
  TMapComputationSettings7 mMapModifiedRotSystem;
  TTransformationDataLongitudeDriftChart mDataLongitudeDriftChart;
  TTransformationDataDriftChart mDataDriftChart;
  TTransformationData3 mData3;
  QString mDriftChartSelectionsFilesDirRelativ_WIDE;
  QString mDriftChartMeansFilesDirRelativ_WIDE;

 private:
  struct TAxis;
  struct TEntryMeridians {
    bool valid = false;
    double jd = 0.0;
    std::array<double, 3> cm{};
    double dejDeg = 0.0;  // the Earth's planetocentric declination
  };

  // The cosine of the emission angle under which entry index saw map
  // longitude l (map system) at planetographic latitude b; below 0 on the far
  // side of its disc, where the map engine took nothing from it.
  double EntryEmissionCosine(size_t index, double l, double b) const;
  // For every entry the emission cosines on its equator at the start and the
  // end of its longitude window (computed once; asked per sample by the
  // drift extraction's threads).
  const std::vector<std::array<double, 2>>& WindowEndCosines() const;
  bool ReadBody(TBinaryReader& file, int32_t version);
  bool ReadImageMeasurements(TBinaryReader& file);
  bool ReadObjectPositions(TBinaryReader& file);
  void InvalidateCaches() const;
  bool MapGeometryValid() const;

  // Axis helpers (chart_axes.cpp).
  bool AxisOf(char axis, char quantity, TAxis& a) const;
  int32_t QuantityToPixel(char axis, char quantity, double value) const;
  double PixelToQuantity(char axis, char quantity, double pixel) const;

  // Readout helpers (coordinate_readout.cpp).
  QString ChartText(double x, double y) const;
  QString MapText(double x, double y) const;
  QString DriftChartText(double x, double y) const;
  // The position-chart longitude text of lon (system s) at jd; with chartLon
  // (not null) the text of a chart in a modified system.
  QString LongitudeInSystemsText(const QString& dateText, double jd, double lon, int system,
                                 const QString& chartLon) const;
  QString ModifiedSystemText(double l0, double drift, double jd0, int system) const;
  QString ReferenceDriftText(double latCentric) const;
  // Date, time, observer and longitudes of an image entry that shows map longitude lon.
  QString EntryText(size_t index, double lon, double t, double cmMap) const;
  QString MapEntriesText(double lon, double lat, bool ring) const;
  // Central meridians of systems 1..3 for image entry index at jd (cached per
  // entry). A copy: the drift extraction asks from several threads at once.
  std::array<double, 3> EntryMeridians(size_t index, double jd) const;
  // The entry's central meridians and the Earth's declination at jd (cached).
  TEntryMeridians EntryEphemeris(size_t index, double jd) const;
  QString TextOf(TStringID id) const;

  TPlanet mPlanetPrivate;
  const TViewerEnvironment* mEnv;
  bool mIsCorrectedMapProjection = true;
  mutable bool mComputationOfNearestObjectPositionInProgress = false;
  TMapImageMeasurementList mMapComputationImageMeasurementList;
  TObjectPositionInfoList mDriftChartListObjectPositions;
  // Built on demand from the marker list; dropped whenever it changes.
  mutable std::unique_ptr<TMarkerIndex> mMarkerIndex;
  // Central meridians per image entry at the entry's time; dropped with the list.
  mutable std::vector<TEntryMeridians> mEntryMeridians;
  mutable std::mutex mEntryMeridiansMutex;
  mutable std::vector<std::array<double, 2>> mWindowEndCosines;
  mutable std::atomic<bool> mWindowEndCosinesReady = false;
};
