#pragma once
// Image orientation and the enumerations that describe a texture map or a
// computed map. Each is stored as one byte in settings and record files.

#include <QString>

#include <cstdint>

// _SR south up, sides correct; _SV south up, mirrored; _NR north up, sides
// correct; _NV north up, mirrored; _IR, _NAV and _DIF further values.
enum TBildOrientierung : uint8_t { _SR = 0, _SV, _NR, _NV, _IR, _NAV, _DIF };

enum TMapProjection : uint8_t {
  _MP_Zylinderprojektion = 0,
  _MP_QuadratischePlattkarte,
  _MP_Polarprojektion,
  _MP_StereographischePolarprojektion,
};

enum TMapLatitudes : uint8_t { _ML_Planetozentrisch = 0, _ML_Planetographisch };

enum TMapOrientation : uint8_t { _MO_NordOben = 0, _MO_SuedOben };

// "SR", "SV", "NR", "NV", "IR", "" for _NAV, "*" for _DIF, "" otherwise.
QString OrientationText(int orientation);
