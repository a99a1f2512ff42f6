#pragma once
// The marker kinds of position charts (one byte in the chart settings).

#include <cstdint>

enum TGraphicMarkerType : uint8_t {
  _Point = 0,
  _CircleEmpty,
  _CircleFull,
  _KaroEmpty,
  _KaroFull,
  _SquareEmpty,
  _SquareFull,
  _DreieckEmpty,
  _DreieckFull,
  _KreuzAusgerichtet,
  _KreuzDiagonal,
  _PWinkel,
  _FWinkel,
  _WinkelOberkante,
  _WinkelUnterkante,
};
