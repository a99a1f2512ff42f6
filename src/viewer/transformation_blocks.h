#pragma once
// The fixed-size blocks of a chart or map reference file (".GTS"): the
// 220-byte head with the embedded map and position-chart settings, the
// drift-rate chart block, the chart reversal flags and the map's drift
// correction. One field list per block serves both the reader and the writer.

#include <array>
#include <cstdint>

#include "base/binary_io.h"
#include "settings/config_graphic.h"
#include "settings/config_drift_graphic.h"
#include "settings/config_map_computation.h"

// A stored mark: the length byte and seven characters, kept as read so that a
// file is written back byte for byte.
using TBlockMark = std::array<uint8_t, 8>;
TBlockMark MakeBlockMark(const char* sevenChars);

enum TGraphicViewType : uint8_t {
  _NormalImage = 0,
  _DriftChart = 1,
  _Map = 2,
  _Preview = 3,
  _ImageSequenz = 4,
  _LongitudeDriftChart = 5,
};

struct TGraRect {
  int32_t mLeft = 0;
  int32_t mTop = 0;
  int32_t mRight = 0;
  int32_t mBottom = 0;
};

// The head of the file (220 bytes).
struct TTransformationData {
  TBlockMark mGTSKennung{};
  int32_t mGTSVersion = 7;
  TPlanet mPlanet = _Unknown;
  TGraphicViewType mGraphicViewType = _NormalImage;
  int32_t mGraWidth = 0;
  int32_t mGraHeight = 0;
  TGraRect mGraRect;
  TBlockMark mMCSKennung{};
  TMapComputationSettings mMapComputationSettings;
  TBlockMark mGRSKennung{};
  TGraphicSettings mGraphicSettings;
};

// Drift-rate chart settings as the reference file keeps them (144 + 40 bytes).
struct TTransformationDataLongitudeDriftChart {
  TBlockMark mDGSKennung{};
  TDriftGraphicSettings mData;
  TDriftGraphicSettings2 mData2;
};

struct TTransformationDataDriftChart {
  TGraphicSettings2 mData2;
};

struct TTransformationData3 {
  bool mIsMapWithDriftCorrection = false;
  double mMapReferenceJD = -1.0;
};

constexpr int kTransformationDataSize = 220;
constexpr int kLongitudeDriftChartSize = 184;
constexpr int kDriftChartSize = 3;
constexpr int kTransformationData3Size = 12;
constexpr int kMapModifiedRotSystemSize = 24;

// Reset values of the blocks for a body.
void ResetTransformationData(TTransformationData& d, TPlanet planet);
void ResetLongitudeDriftChart(TTransformationDataLongitudeDriftChart& d, TPlanet planet);
void ResetDriftChart(TTransformationDataDriftChart& d, TPlanet planet);

// Readers: false (sticky reader failure) on a short block, a body byte above
// 9 or an enumeration value out of its range.
bool ReadTransformationData(TBinaryReader& file, TTransformationData& d);
void WriteTransformationData(TBinaryWriter& file, const TTransformationData& d);
bool ReadLongitudeDriftChart(TBinaryReader& file, TTransformationDataLongitudeDriftChart& d);
void WriteLongitudeDriftChart(TBinaryWriter& file, const TTransformationDataLongitudeDriftChart& d);
bool ReadDriftChart(TBinaryReader& file, TTransformationDataDriftChart& d);
void WriteDriftChart(TBinaryWriter& file, const TTransformationDataDriftChart& d);
bool ReadTransformationData3(TBinaryReader& file, TTransformationData3& d);
void WriteTransformationData3(TBinaryWriter& file, const TTransformationData3& d);
bool ReadMapModifiedRotSystem(TBinaryReader& file, TMapComputationSettings7& d);
void WriteMapModifiedRotSystem(TBinaryWriter& file, const TMapComputationSettings7& d);
