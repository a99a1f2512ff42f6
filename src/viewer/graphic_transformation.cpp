/*
 * Holds, copies, saves and loads the settings that tie a chart or map picture to the quantities
 * drawn on it. The setters for the three picture kinds refuse settings of another body, then store
 * the settings, the pixel rectangle and the picture size. Loading goes through a scratch object:
 * ReadData lets ReadBody fill it, checks its geometry and hands it to CopyData, so a failed read
 * leaves the target as it was. WriteData and ReadBody must keep the same block order. Changes to
 * the image or marker list drop the caches derived from them.
 */
#include "viewer/graphic_transformation.h"

#include "viewer/marker_index.h"
#include "viewer/viewer_environment.h"

namespace {
// Smallest serialised map image entry: its 84-byte record, an empty tagged
// path, the 32-bit angle and the 24-byte drift correction (the embedded
// measurement settings add more).
constexpr qsizetype kMinImageEntrySize = 84 + 8 + 4 + 24;

// Without an environment the body is _Unknown; the delegating constructor needs this because env
// may be null.
TPlanet PlanetOf(const TViewerEnvironment* env) { return env ? env->CurrentPlanet() : _Unknown; }

// Deep copies for the body; an entry of another body has no place in the map.
void CopyEntries(TMapImageMeasurementList& to, const TMapImageMeasurementList& from, TPlanet planet) {
  // The copies are collected in a local list first, so from may be the same list as to: clearing
  // to at the start would lose the entries still to be copied.
  TMapImageMeasurementList copies;
  for (const auto& e : from) {
    auto copy = std::make_unique<TConfigMapComputationImageMeasurementSettings>(planet);
    // An entry that CopyData refuses is skipped without an error, so the result can be shorter
    // than the source. Callers therefore recount instead of trusting the number in their settings.
    if (copy->CopyData(*e)) copies.push_back(std::move(copy));
  }
  to = std::move(copies);
}
}  // namespace

TClassGraphicTransformation::TClassGraphicTransformation(const TViewerEnvironment* env)
    : TClassGraphicTransformation(PlanetOf(env), env) {}

// mGraModData is declared before mPlanetPrivate and so is initialised first; it has to take the
// parameter, not the member. ResetData then relies on mPlanetPrivate being set.
TClassGraphicTransformation::TClassGraphicTransformation(TPlanet planet, const TViewerEnvironment* env)
    : mGraModData(planet), mPlanetPrivate(planet), mEnv(env) {
  ResetData();
}

// Defined here and not in the header, because the unique_ptr to TMarkerIndex needs the complete
// type when it is destroyed, and the header only declares it.
TClassGraphicTransformation::~TClassGraphicTransformation() = default;

// Const because it touches mutable caches alone. The lock guards the meridian list, which several
// threads may ask for. For the window cosines just the ready flag is lowered, which marks the
// stored values as out of date.
void TClassGraphicTransformation::InvalidateCaches() const {
  mMarkerIndex.reset();
  std::lock_guard<std::mutex> lock(mEntryMeridiansMutex);
  mEntryMeridians.clear();
  mWindowEndCosinesReady.store(false, std::memory_order_release);
}

// Restores the defaults for the body given at construction; mPlanetPrivate and mEnv stay. Caches
// go last, once the lists they were built from are empty.
void TClassGraphicTransformation::ResetData() {
  ResetTransformationData(mData, mPlanetPrivate);
  mIsCorrectedMapProjection = true;
  mGraModData.ResetData();
  mMapComputationImageMeasurementList.clear();
  mMapModifiedRotSystem = TMapComputationSettings7();
  ResetLongitudeDriftChart(mDataLongitudeDriftChart, mPlanetPrivate);
  ResetDriftChart(mDataDriftChart, mPlanetPrivate);
  mData3 = TTransformationData3();
  mDriftChartSelectionsFilesDirRelativ_WIDE.clear();
  mDriftChartMeansFilesDirRelativ_WIDE.clear();
  mDriftChartListObjectPositions.clear();
  InvalidateCaches();
}

// Returns false with nothing changed when the bodies differ. The markers are cloned, so both
// objects own their entries and either can be destroyed first. mEnv is not taken over.
bool TClassGraphicTransformation::CopyData(const TClassGraphicTransformation& from) {
  if (from.mPlanetPrivate != mPlanetPrivate) return false;
  // Needed before the marker list is cleared below: with from being this object, the clear would
  // empty the source before it is cloned.
  if (&from == this) return true;
  mIsCorrectedMapProjection = from.mIsCorrectedMapProjection;
  mData = from.mData;
  mGraModData.CopyData(from.mGraModData);
  CopyEntries(mMapComputationImageMeasurementList, from.mMapComputationImageMeasurementList, mPlanetPrivate);
  // Recounted because CopyEntries may have left entries out; the number in the settings has to
  // match the list.
  mData.mMapComputationSettings.mNumberOfImageMeasurements = int32_t(mMapComputationImageMeasurementList.size());
  mMapModifiedRotSystem = from.mMapModifiedRotSystem;
  mDataLongitudeDriftChart = from.mDataLongitudeDriftChart;
  mDataDriftChart = from.mDataDriftChart;
  mData3 = from.mData3;
  mDriftChartSelectionsFilesDirRelativ_WIDE = from.mDriftChartSelectionsFilesDirRelativ_WIDE;
  mDriftChartMeansFilesDirRelativ_WIDE = from.mDriftChartMeansFilesDirRelativ_WIDE;
  mDriftChartListObjectPositions.clear();
  for (const auto& e : from.mDriftChartListObjectPositions) mDriftChartListObjectPositions.push_back(e->GetClone());
  InvalidateCaches();
  return true;
}

bool TClassGraphicTransformation::SetMap(const TMapComputationSettings& settings,
                                         const TMapComputationSettings7& modifiedRotSystem, const TGraRect& mapRect,
                                         int32_t mapWidth, int32_t mapHeight, const TMapImageMeasurementList& images) {
  if (settings.mPlanet != mPlanetPrivate) return false;
  // The edges are inclusive, so a difference of 1 means two pixels: left 0 and right 1 pass, left
  // 0 and right 0 do not. Both checks come before the first assignment, so a refusal changes
  // nothing.
  if (mapRect.mRight - mapRect.mLeft < 1 || mapRect.mBottom - mapRect.mTop < 1) return false;
  mData.mGraphicViewType = _Map;
  mData.mMapComputationSettings = settings;
  mData.mGraRect = mapRect;
  mData.mGraWidth = mapWidth;
  mData.mGraHeight = mapHeight;
  CopyEntries(mMapComputationImageMeasurementList, images, mPlanetPrivate);
  mData.mMapComputationSettings.mNumberOfImageMeasurements = int32_t(mMapComputationImageMeasurementList.size());
  mMapModifiedRotSystem = modifiedRotSystem;
  InvalidateCaches();
  return true;
}

bool TClassGraphicTransformation::SetDriftChartData(const TGraphicSettings& settings,
                                                    const TGraphicSettings2& settings2,
                                                    const TClassObjectPositionModification& graModData) {
  if (settings.mPlanet != mPlanetPrivate || graModData.GetPlanet() != mPlanetPrivate) return false;
  mData.mGraphicViewType = _DriftChart;
  mData.mGraphicSettings = settings;
  mGraModData.CopyData(graModData);
  // The edges are inclusive: a width of 800 gives 0 to 799. The plot area starts as the whole
  // picture until SetDriftChartRect sets another.
  mData.mGraRect = {0, 0, settings.mWidth - 1, settings.mHeight - 1};
  mData.mGraWidth = settings.mWidth;
  mData.mGraHeight = settings.mHeight;
  mDataDriftChart.mData2 = settings2;
  // Set after the copy of graModData, so the latitude type of settings2 wins over the one that
  // came with it.
  mGraModData.mData2.mLatitudeType = settings2.mLatitudeType;
  return true;
}

bool TClassGraphicTransformation::SetLongitudeDriftChartData(const TClassConfigDriftGraphic& config) {
  if (config.GetPlanet() != mPlanetPrivate) return false;
  mData.mGraphicViewType = _LongitudeDriftChart;
  mDataLongitudeDriftChart.mData = config.mData;
  mDataLongitudeDriftChart.mData2 = config.mData2;
  const TDriftGraphicSettings& d = config.mData;
  mData.mGraRect = {0, 0, d.mWidthInPixel - 1, d.mHeightInPixel - 1};
  mData.mGraWidth = d.mWidthInPixel;
  mData.mGraHeight = d.mHeightInPixel;
  return true;
}

bool TClassGraphicTransformation::MapGeometryValid() const {
  const TGraRect& r = mData.mGraRect;
  return r.mRight - r.mLeft >= 1 && r.mBottom - r.mTop >= 1;
}

bool TClassGraphicTransformation::SetDriftChartRect(const TGraRect& rect, int32_t width, int32_t height) {
  const TGraRect oldRect = mData.mGraRect;
  // The geometry checks take no argument and look at the members, so the new rectangle is stored
  // on trial and the old one put back on refusal. Width and height are stored after the check has
  // passed.
  mData.mGraRect = rect;
  const bool ok = mData.mGraphicViewType == _Map ? MapGeometryValid() : IsChartGeometryValid();
  if (!ok) {
    mData.mGraRect = oldRect;
    return false;
  }
  mData.mGraWidth = width;
  mData.mGraHeight = height;
  return true;
}

void TClassGraphicTransformation::SetMapDriftCorrection(bool corrected, double referenceJD) {
  mData3.mIsMapWithDriftCorrection = corrected;
  mData3.mMapReferenceJD = referenceJD;
  InvalidateCaches();
}

void TClassGraphicTransformation::AddObjectPosition(std::unique_ptr<TObjectPositionInfo> entry) {
  // A null entry or one without a position is dropped silently, so the list holds entries with a
  // marker position when filled this way.
  if (!entry || !entry->HasObjectPosition()) return;
  mDriftChartListObjectPositions.push_back(std::move(entry));
  // The index was built from the old list. The caches of the image entries do not depend on
  // markers and stay.
  mMarkerIndex.reset();
}

void TClassGraphicTransformation::ClearObjectPositions() {
  mDriftChartListObjectPositions.clear();
  mMarkerIndex.reset();
}

// ------------------------------------------------------------- reference file

bool TClassGraphicTransformation::WriteData(TBinaryWriter& file) const {
  // The method is const, so the count is refreshed in a copy of the head. The number goes out
  // twice, in the head and directly before the entries; ReadImageMeasurements uses the second.
  TTransformationData head = mData;
  head.mMapComputationSettings.mNumberOfImageMeasurements = int32_t(mMapComputationImageMeasurementList.size());
  WriteTransformationData(file, head);
  bool ok = mGraModData.WriteData(file);
  file.Write(int32_t(mMapComputationImageMeasurementList.size()));
  for (const auto& e : mMapComputationImageMeasurementList)
    if (!e->WriteData(file)) return false;
  WriteMapModifiedRotSystem(file, mMapModifiedRotSystem);
  WriteDriftChart(file, mDataDriftChart);
  WriteLongitudeDriftChart(file, mDataLongitudeDriftChart);
  WriteTransformationData3(file, mData3);
  SaveWideString(file, mDriftChartSelectionsFilesDirRelativ_WIDE);
  SaveWideString(file, mDriftChartMeansFilesDirRelativ_WIDE);
  file.Write(int32_t(mDriftChartListObjectPositions.size()));
  for (const auto& e : mDriftChartListObjectPositions)
    if (!e->WriteData(file)) return false;
  return ok;
}

bool TClassGraphicTransformation::ReadData(TBinaryReader& file) {
  // Everything is read into a scratch object of the same body. Each early return below drops it
  // and leaves this object untouched.
  TClassGraphicTransformation tmp(mPlanetPrivate, mEnv);
  if (!ReadTransformationData(file, tmp.mData)) return false;
  const TTransformationData& d = tmp.mData;
  if (d.mGTSKennung != MakeBlockMark("**GTS**") || d.mGTSVersion < 1 || d.mPlanet != mPlanetPrivate) {
    file.SetFailed();
    return false;
  }
  // The file's own version is kept aside, since it decides which blocks ReadBody expects and
  // whether the projection counts as corrected.
  const int32_t version = d.mGTSVersion;
  if (!tmp.ReadBody(file, version)) return false;
  const bool geometryOk = d.mGraphicViewType == _Map ? tmp.MapGeometryValid()
                          : (d.mGraphicViewType == _DriftChart || d.mGraphicViewType == _LongitudeDriftChart)
                              ? tmp.IsChartGeometryValid()
                              : true;
  if (!geometryOk) return false;
  // Files of version 1 and 2 load with the flag off, whatever ResetData set.
  tmp.mIsCorrectedMapProjection = version >= 3;
  // Once loaded, the object has all blocks, with defaults for those an older file lacks. WriteData
  // writes them all, so the version is raised to match.
  tmp.mData.mGTSVersion = kVersion;
  return CopyData(tmp);
}

// Blocks follow the order of WriteData, not of their versions: the version 7 block stands before
// those of version 4. A version 4 file thus gives the modification data, image entries and both
// chart blocks, while the rest keeps the defaults of ResetData. A new block needs its own version
// test here.
bool TClassGraphicTransformation::ReadBody(TBinaryReader& file, int32_t version) {
  if (!mGraModData.ReadData(file)) return false;
  if (version >= 2 && !ReadImageMeasurements(file)) return false;
  if (version >= 7 && !ReadMapModifiedRotSystem(file, mMapModifiedRotSystem)) return false;
  if (version >= 4 &&
      (!ReadDriftChart(file, mDataDriftChart) || !ReadLongitudeDriftChart(file, mDataLongitudeDriftChart)))
    return false;
  if (version >= 5 && !ReadTransformationData3(file, mData3)) return false;
  if (version >= 6) {
    if (!LoadWideString(file, mDriftChartSelectionsFilesDirRelativ_WIDE) ||
        !LoadWideString(file, mDriftChartMeansFilesDirRelativ_WIDE) || !ReadObjectPositions(file))
      return false;
  }
  return file.Ok();
}

bool TClassGraphicTransformation::ReadImageMeasurements(TBinaryReader& file) {
  int32_t n = 0;
  if (!file.Read(n)) return false;
  // Bounds the count by the bytes left before the loop starts. An entry takes at least 120 bytes,
  // so with 1000 bytes remaining a count of 8 passes and 9 fails.
  if (n < 0 || n > file.Remaining() / kMinImageEntrySize) {
    file.SetFailed();
    return false;
  }
  for (int32_t i = 0; i < n; ++i) {
    auto e = std::make_unique<TConfigMapComputationImageMeasurementSettings>(mPlanetPrivate);
    if (!e->ReadData(file)) {
      file.SetFailed();
      return false;
    }
    mMapComputationImageMeasurementList.push_back(std::move(e));
  }
  return true;
}

bool TClassGraphicTransformation::ReadObjectPositions(TBinaryReader& file) {
  int32_t m = 0;
  if (!file.Read(m)) return false;
  // This test must come before the reserve below, which would otherwise request memory for
  // whatever number the file holds.
  if (m < 0 || m > file.Remaining() / TObjectPositionInfo::kMinimumSize) {
    file.SetFailed();
    return false;
  }
  mDriftChartListObjectPositions.reserve(size_t(m));
  for (int32_t i = 0; i < m; ++i) {
    auto e = std::make_unique<TObjectPositionInfo>();
    if (!e->ReadData(file)) return false;
    mDriftChartListObjectPositions.push_back(std::move(e));
  }
  return true;
}

// The extension becomes part of the name, so pictures that differ just in their extension get
// separate reference files.
QString TClassGraphicTransformation::GetTransRefFilename(const QString& fileName) {
  const qsizetype sep =
      std::max(fileName.lastIndexOf(QLatin1Char('\\')),
               std::max(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char(':'))));
  const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
  // A dot at or before the last separator belongs to a folder: "C:\a.b\map" gives
  // "C:\a.b\map.GTS". A bare name with neither dot nor separator has -1 for both and also ends
  // here.
  if (dot <= sep) return fileName + QStringLiteral(".GTS");
  const QString base = fileName.left(dot);
  if (base.isEmpty() || dot == sep + 1) return QString();
  return base + QLatin1Char('_') + fileName.mid(dot + 1) + QStringLiteral(".GTS");
}
