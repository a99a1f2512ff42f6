/*
 * Three byte-sized enumerations number the marker shapes for global drifts, single values and
 * minimum/maximum displays. The numbers are stored, so existing entries must keep their places and
 * new ones belong at the end.
 */
#pragma once
// The marker shapes of drift-rate charts (one byte each in the chart settings).

#include <cstdint>

enum TDriftGraphicMarkerTypeGlobalDrift : uint8_t {
  _gdmPoint = 0,
  _gdmCircleEmpty,
  _gdmCircleFull,
  _gdmCaroEmpty,
  _gdmCaroFull,
  _gdmSquareEmpty,
  _gdmSquareFull,
  _gdmTriangleEmpty,
  _gdmTriangleFull,
  _gdmCrossAligned,
  _gdmCrossDiagonal,
  _gdmPWinkel,
  _gdmFWinkel,
  _gdmWinkelOberkante,
  _gdmWinkelUnterkante,
};

// _svmNoMarker takes 0, shifting the shapes by one: _svmPoint is 1, _gdmPoint 0.
enum TDriftGraphicMarkerTypeSingleValues : uint8_t {
  _svmNoMarker = 0,
  _svmPoint,
  _svmCircleEmpty,
  _svmCircleFull,
  _svmCaroEmpty,
  _svmCaroFull,
  _svmSquareEmpty,
  _svmSquareFull,
  _svmTriangleEmpty,
  _svmTriangleFull,
  _svmCrossAligned,
  _svmCrossDiagonal,
  _svmPWinkel,
  _svmFWinkel,
  _svmWinkelOberkante,
  _svmWinkelUnterkante,
};

enum TDriftGraphicMarkerTypeMinMax : uint8_t {
  _mmmWinkelMitLinie = 0,
  _mmmWinkelOhneLinie,
  _mmmPunkteMitLinie,
  _mmmPunkteOhneLinie,
  _mmmLinie,
  _mmmBalkenMitLinie,
  _mmmBalkenOhneLinie,
  _mmmMittelwertMitLinie,
};
