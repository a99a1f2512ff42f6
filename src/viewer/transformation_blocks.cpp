/*
 * Reads, writes and resets the fixed-size blocks of a chart or map reference file. A template per
 * block lists the fields in file order and runs with TBlockReader or TBlockWriter, so moving a
 * line there changes the file layout in both directions. The public Read and Write functions wrap
 * the stream in such an adapter and run the list; failures gather in the stream and the readers
 * ask for them once at the end. The reset functions stand apart from this and fill the same
 * structures with starting values for a body.
 */
#include "viewer/transformation_blocks.h"

#include <cstring>

#include "astro/planet_constants.h"
#include "base/aligned_fields.h"

namespace {

// Field-list adapters: one list reads (blocks mutable) and writes (blocks
// const); the blocks also hold a body byte, stored marks and records of their own.
class TBlockReader : public TAlignedFieldReader {
 public:
  explicit TBlockReader(TBinaryReader& r) : TAlignedFieldReader(r) {}
  // Per-body tables are indexed by this byte: only 0..9 are taken.
  void Planet(TPlanet& p) { File().ReadPlanet(p, false); }
  // Taken as found, without comparing it with the expected text: a different mark is no failure
  // here.
  void Mark(TBlockMark& m) { File().ReadRaw(m.data(), qsizetype(m.size())); }
  void Begin() { File().BeginRecord(); }
  void End() { File().EndRecord(); }
  // One question after the last field covers the whole list, since a failure stays set in the
  // stream.
  bool Ok() const { return File().Ok(); }
};

class TBlockWriter : public TAlignedFieldWriter {
 public:
  explicit TBlockWriter(TBinaryWriter& w) : TAlignedFieldWriter(w) {}
  void Planet(const TPlanet& p) { File().WriteEnum(p); }
  void Mark(const TBlockMark& m) { File().WriteRaw(m.data(), qsizetype(m.size())); }
  void Begin() { File().BeginRecord(); }
  void End() { File().EndRecord(); }
};

// 88 bytes.
template <class IO, class M, class S>
void MapSettingsFields(IO& io, M& mark, S& d) {
  // Begin and End bracket the fields as one record for the aligned adapters, so fields added to
  // the block belong between them.
  io.Begin();
  io.Mark(mark);
  io.Field(d.mMCSVersion);
  io.Planet(d.mPlanet);
  io.Enum(d.mMapProjectionType, _MP_StereographischePolarprojektion);
  io.Enum(d.mMapLatitudes, _ML_Planetographisch);
  io.Enum(d.mMapOrientation, _MO_SuedOben);
  io.Field(d.mMapWithGrid);
  io.Field(d.mMapGridWidthForLongitudes);
  io.Field(d.mMapGridWidthForLatitudes);
  io.Field(d.mMapGridColor);
  io.Field(d.mMapWithScales);
  io.Field(d.mMapScaleSize);
  io.Field(d.mMapScalesColor);
  io.Field(d.mMapWithText);
  io.Field(d.mMapTextSize);
  io.Field(d.mMapBkColor);
  io.Field(d.mMapSiteBkColor);
  io.Field(d.mMapWidth);
  io.Field(d.mMapLongitudeLeft);
  io.Field(d.mMapLongitudeSystem);
  io.Field(d.mNumberOfImageMeasurements);
  io.End();
}

// 92 bytes.
template <class IO, class M, class S>
void GraphicSettingsFields(IO& io, M& mark, S& d) {
  io.Begin();
  io.Mark(mark);
  io.Field(d.mGRSVersion);
  io.Planet(d.mPlanet);
  io.Field(d.mNumberOfDataFiles);
  io.Field(d.mNumberOfHelpLines);
  io.Enum(d.mType, _Latitude_Longitude);
  io.Field(d.mShowTimAsJD);
  io.Field(d.mWidth);
  io.Field(d.mHeight);
  io.Field(d.mSiteBackgroundColor);
  io.Field(d.mGraphicBackgroundColor);
  io.Enum(d.mGridWidthForTime, _100Years);
  io.Field(d.mGridWidthForLogitude);
  io.Field(d.mGridWidthForLatitude);
  io.Field(d.mGridColor);
  io.Field(d.mWithGridX);
  io.Field(d.mWithGridY);
  io.Field(d.mScaleSize);
  io.Field(d.mScalesColor);
  // Eleven flags in file order. The pointers take their constness from d, so the same loop serves
  // reading and writing. mDummyBoolean has to stay in the list because its place belongs to the
  // block.
  for (auto* v : {&d.mWithTitelText, &d.mWithModRotSystemText, &d.mWithUsedLongLatIntervalls, &d.mWithLegend,
                  &d.mWithXAxisText, &d.mWithYAxisText, &d.mWithDataPointText, &d.mWithCopyrightText,
                  &d.mUseSelectionsFiles, &d.mUseMeansFiles, &d.mDummyBoolean})
    io.Field(*v);
  io.End();
}

// 220 bytes.
template <class IO, class D>
void TransformationDataFields(IO& io, D& d) {
  io.Begin();
  io.Mark(d.mGTSKennung);
  io.Field(d.mGTSVersion);
  io.Planet(d.mPlanet);
  // The second argument is the highest value accepted when reading. _LongitudeDriftChart, 5, is
  // the last view type, so a new one behind it has to be named here or files holding it are
  // refused.
  io.Enum(d.mGraphicViewType, _LongitudeDriftChart);
  io.Field(d.mGraWidth);
  io.Field(d.mGraHeight);
  io.Field(d.mGraRect.mLeft);
  io.Field(d.mGraRect.mTop);
  io.Field(d.mGraRect.mRight);
  io.Field(d.mGraRect.mBottom);
  // The two embedded blocks follow the head's own 40 bytes: 40 + 88 + 92 = 220. Their marks lie in
  // the head structure and not in the settings, hence the separate mark argument.
  MapSettingsFields(io, d.mMCSKennung, d.mMapComputationSettings);
  GraphicSettingsFields(io, d.mGRSKennung, d.mGraphicSettings);
  io.End();
}

// 144 + 40 bytes.
template <class IO, class D>
void LongitudeDriftChartFields(IO& io, D& c) {
  // Two records in a row, 144 and 40 bytes, which together make the 184 of
  // kLongitudeDriftChartSize.
  auto& d = c.mData;
  io.Begin();
  io.Mark(c.mDGSKennung);
  io.Field(d.mDGSVersion);
  io.Planet(d.mPlanet);
  io.Enum(d.mDataType, _dgdDriftsInLongitudeRanges);
  io.Enum(d.mDataColourChannel, _Graubild);
  io.Field(d.mDataLongitudeSystem);
  io.Field(d.mNumberOfDataFiles);
  io.Enum(d.mGraphicTypeNormal, _Drift_Latitude);
  io.Enum(d.mOutputDriftType, _odtMetricVelocity);
  io.Field(d.mOutputDriftSystem);
  io.Field(d.mWidthInPixel);
  io.Field(d.mHeightInPixel);
  // The list fixes the file order: a from-value is followed by its to-value, for latitude, drift
  // and longitude in turn.
  for (auto* v : {&d.mFromLatidudeInDeg, &d.mToLatidudeInDeg, &d.mFromDriftInDegPerDay, &d.mToDriftInDegPerDay,
                  &d.mFromLongitudeInDeg, &d.mToLongitudeInDeg})
    io.Field(*v);
  io.Field(d.mSiteBackgroundColor);
  io.Field(d.mDriftGraphicBackgroundColor);
  for (auto* v : {&d.mGridWidthForDriftInDegPerDay, &d.mGridWidthForLogitudeInDeg, &d.mGridWidthForLatitudeInDeg})
    io.Field(*v);
  io.Field(d.mGridColor);
  io.Field(d.mWithGridX);
  io.Field(d.mWithGridY);
  io.Field(d.mScaleSizeInPixel);
  io.Field(d.mScalesColor);
  for (auto* v : {&d.mWithTitelText, &d.mWithLimits, &d.mWithLegend, &d.mWithXAxisText, &d.mWithYAxisText,
                  &d.mWithCopyrightText, &d.mDummyBool_1, &d.mDummyBool_2})
    io.Field(*v);
  io.End();
  auto& e = c.mData2;
  io.Begin();
  // The placeholder flag is stored like the others; leaving it out would break the layout that
  // existing files have.
  io.Field(e.mDummyBool_3);
  io.Field(e.mWithDataPointText);
  io.Enum(e.mGraphicTypeLongitudeRanges, _Drift_Longitude);
  for (auto* v : {&e.mGridWidthForDriftInDegPerMonth, &e.mGridWidthForDriftInMeterPerSecond,
                  &e.mFromDriftInMeterPerSecond, &e.mToDriftInMeterPerSecond})
    io.Field(*v);
  io.Enum(e.mLatitudeType, _ML_Planetographisch);
  io.Field(e.mInvertXAxis);
  io.Field(e.mInvertYAxis);
  io.End();
}

// Three bytes in the file: one for the latitude type and one for each flag, without padding.
template <class IO, class D>
void DriftChartFields(IO& io, D& d) {
  io.Begin();
  io.Enum(d.mData2.mLatitudeType, _ML_Planetographisch);
  io.Field(d.mData2.mInvertXAxis);
  io.Field(d.mData2.mInvertYAxis);
  io.End();
}

// The flag takes 1 byte and the date 8, which makes 9; the other 3 of the block's 12 bytes are
// padding from the aligned adapter.
template <class IO, class D>
void Data3Fields(IO& io, D& d) {
  io.Begin();
  io.Field(d.mIsMapWithDriftCorrection);
  io.Field(d.mMapReferenceJD);
  io.End();
}

// Fills the 24 bytes of kMapModifiedRotSystemSize; the order of the three lines is the order in
// the file.
template <class IO, class D>
void RotSystemFields(IO& io, D& d) {
  io.Begin();
  io.Field(d.mModLongNull);
  io.Field(d.mModDriftDegPerDay);
  io.Field(d.mModJDNull);
  io.End();
}

// Decides the latitude type in the chart resets: these four bodies start with
// _ML_Planetographisch, others with _ML_Planetozentrisch.
bool IsGiantPlanet(TPlanet p) { return p == _Jupiter || p == _Saturn || p == _Uranus || p == _Neptune; }

}  // namespace

// Stores the length, then at most seven characters; longer text is cut and unused bytes stay zero.
// "**GTS**" gives 7 and its seven characters, while "AB" would give 2, the two letters and five
// zero bytes.
TBlockMark MakeBlockMark(const char* sevenChars) {
  TBlockMark m{};
  const size_t n = std::min<size_t>(std::strlen(sevenChars), 7);
  m[0] = uint8_t(n);
  std::memcpy(m.data() + 1, sevenChars, n);
  return m;
}

void ResetTransformationData(TTransformationData& d, TPlanet planet) {
  // Starting from a fresh value removes what an earlier file or body left in the fields not set
  // below.
  d = TTransformationData();
  d.mGTSKennung = MakeBlockMark("**GTS**");
  d.mPlanet = planet;
  d.mMCSKennung = MakeBlockMark("**MCS**");
  TMapComputationSettings& m = d.mMapComputationSettings;
  m = TMapComputationSettings();
  m.mPlanet = planet;
  // Jupiter is the one body with map defaults of its own; _Unknown takes the other branch like the
  // remaining bodies.
  const bool jupiter = planet == _Jupiter;
  m.mMapProjectionType = jupiter ? _MP_Zylinderprojektion : _MP_QuadratischePlattkarte;
  m.mMapLatitudes = jupiter ? _ML_Planetographisch : _ML_Planetozentrisch;
  m.mMapOrientation = jupiter ? _MO_SuedOben : _MO_NordOben;
  m.mMapWithGrid = !jupiter;
  d.mGRSKennung = MakeBlockMark("**GRS**");
  TGraphicSettings& g = d.mGraphicSettings;
  g = TGraphicSettings();
  g.mPlanet = planet;
  g.mWidth = 765;
  g.mHeight = 420;
  // White and mid grey have three equal channels, so they look the same whichever channel order
  // the colour value uses.
  g.mGraphicBackgroundColor = 0xFFFFFF;
  g.mGridColor = 0x808080;
}

void ResetLongitudeDriftChart(TTransformationDataLongitudeDriftChart& c, TPlanet planet) {
  c = TTransformationDataLongitudeDriftChart();
  c.mDGSKennung = MakeBlockMark("**DGS**");
  TDriftGraphicSettings& d = c.mData;
  d.mPlanet = planet;
  // Venus starts with system 2, Jupiter and Saturn with 3, other bodies with 1. Data and output
  // get the same number, so they begin in the same system.
  const int defaultSystem = planet == _Venus ? 2 : (planet == _Jupiter || planet == _Saturn) ? 3 : 1;
  d.mDataLongitudeSystem = defaultSystem;
  d.mOutputDriftSystem = defaultSystem;
  d.mHeightInPixel = 380;
  // The limits per day depend on the body, whereas those in metres per second further down are
  // -1000 to 1000 for each body.
  d.mFromDriftInDegPerDay = MinDriftInDegPerDay(planet);
  d.mToDriftInDegPerDay = MaxDriftInDegPerDay(planet);
  // Lunar longitudes run from -180 to 180, those of other bodies from 0 to 360; both ranges cover
  // 360 degrees.
  d.mFromLongitudeInDeg = planet == _Moon ? -180.0 : 0.0;
  d.mToLongitudeInDeg = planet == _Moon ? 180.0 : 360.0;
  d.mGridColor = 0x808080;
  d.mWithLimits = false;
  d.mWithXAxisText = false;
  d.mWithYAxisText = false;
  c.mData2 = TDriftGraphicSettings2();
  c.mData2.mFromDriftInMeterPerSecond = -1000.0;
  c.mData2.mToDriftInMeterPerSecond = 1000.0;
  c.mData2.mLatitudeType = IsGiantPlanet(planet) ? _ML_Planetographisch : _ML_Planetozentrisch;
}

void ResetDriftChart(TTransformationDataDriftChart& d, TPlanet planet) {
  d = TTransformationDataDriftChart();
  d.mData2.mLatitudeType = IsGiantPlanet(planet) ? _ML_Planetographisch : _ML_Planetozentrisch;
}

// The list writes straight into d, so after a false result d may hold a mix of new and old values
// and should be reset or thrown away. The other readers below work the same way.
bool ReadTransformationData(TBinaryReader& file, TTransformationData& d) {
  TBlockReader io(file);
  TransformationDataFields(io, d);
  return io.Ok();
}
void WriteTransformationData(TBinaryWriter& file, const TTransformationData& d) {
  TBlockWriter io(file);
  TransformationDataFields(io, d);
}
bool ReadLongitudeDriftChart(TBinaryReader& file, TTransformationDataLongitudeDriftChart& d) {
  TBlockReader io(file);
  LongitudeDriftChartFields(io, d);
  return io.Ok();
}
void WriteLongitudeDriftChart(TBinaryWriter& file, const TTransformationDataLongitudeDriftChart& d) {
  TBlockWriter io(file);
  LongitudeDriftChartFields(io, d);
}
bool ReadDriftChart(TBinaryReader& file, TTransformationDataDriftChart& d) {
  TBlockReader io(file);
  DriftChartFields(io, d);
  return io.Ok();
}
void WriteDriftChart(TBinaryWriter& file, const TTransformationDataDriftChart& d) {
  TBlockWriter io(file);
  DriftChartFields(io, d);
}
bool ReadTransformationData3(TBinaryReader& file, TTransformationData3& d) {
  TBlockReader io(file);
  Data3Fields(io, d);
  return io.Ok();
}
void WriteTransformationData3(TBinaryWriter& file, const TTransformationData3& d) {
  TBlockWriter io(file);
  Data3Fields(io, d);
}
// Restores what WriteMapModifiedRotSystem stored, through the same RotSystemFields list; the two
// have to stay on that one list to fit together.
bool ReadMapModifiedRotSystem(TBinaryReader& file, TMapComputationSettings7& d) {
  TBlockReader io(file);
  RotSystemFields(io, d);
  return io.Ok();
}
void WriteMapModifiedRotSystem(TBinaryWriter& file, const TMapComputationSettings7& d) {
  TBlockWriter io(file);
  RotSystemFields(io, d);
}
