#pragma once
// The enumerations that describe a texture map or a computed map, and the
// short texts of the image orientation. Each is stored as one byte in settings
// and record files.

#include "numerics/image_orientation.h"

#include <QString>

#include <cstdint>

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
