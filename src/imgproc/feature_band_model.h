#pragma once
// Vocabulary of Jupiter's atmospheric features for the model files and the
// feature detection: object codes, brightness, measuring points, visibility,
// longitude systems, band regions with their latitude ranges, and the
// process-wide band-edge table the detection fills in. Separate from the band
// tables of the record plausibility tests, which classify measured positions.

#include <QString>

#include <array>
#include <cstdint>

enum ObjektT : uint8_t {
  _OVAL,
  _SPOT,
  _SPTR,
  _SDER,
  _BAY,
  _NICK,
  _BAR,
  _PROJ,
  _SECT,
  _GAP,
  _COL,
  _STRK,
  _SHAD,
  _MOON,
  _IMPACT,
  _WOS_FA,
  _WOS_BC,
  _WOS_DE,
  _RS,
  _RSH,
  _KeinObjekt
};
enum HelligkeitsT : uint8_t { _W, _D, _HelligkeitUnbekannt };
enum MesspunktT : uint8_t { _P, _C, _F, _MesspunktUnbekannt };
enum SichtbarkeitsT : uint8_t { _1, _2, _3, _SichtbarkeitUnbekannt };
enum SystemT : uint8_t { _Sy1, _Sy2, _Sy3, _SystemUnbekannt, _ObjektNichtExistent };
enum ObjektklassenT : uint8_t { _Einzelobjekt, _Objektklasse };
enum BandRegionT : uint8_t {
  _A1,
  _A2,
  _A3,
  _B1,
  _B2,
  _B3,
  _C1,
  _C2,
  _C3,
  _C4,
  _C5,
  _D1,
  _E1,
  _E2,
  _E3,
  _E4,
  _F1,
  _G1,
  _J1,
  _J2,
  _K1,
  _K2,
  _L1,
  _L2,
  _M1,
  _N1,
  _N2,
  _P1,
  _R1,
  _R2,
  _S1,
  _T1,
  _T2,
  _U1,
  _U2,
  _V1,
  _V2,
  _V3,
  _RegionUnbekannt
};
static_assert(_RegionUnbekannt == 38, "39 band regions");

// One entry of the band-edge table: model edges and measured edges (degrees);
// measured edges of -100 and 100 mean not measured.
struct BandEdgeT {
  float modelSouth, modelNorth, measuredSouth, measuredNorth;
};
inline constexpr int kBandEdgeCount = 14;

// The table the disc-map band classification writes and the object detection
// reads; lives as long as the program. Only the thread of the analysis uses it.
std::array<BandEdgeT, kBandEdgeCount>& BandEdgeTable();
// Sets every measured edge back to not measured.
void ResetBandEdgeTable();

// False within the equatorial zone (-12..12) and the band 23..25.
bool LatitudeNotExcluded(double latitude);
bool IsValidLatitude(double latitude);  // -90..90
void GetRegionLatitudeRange(BandRegionT region, double& south, double& north);
BandRegionT GetRegionFromLatitude(double latitude);

bool ObjectCodeFromText(const QString& text, ObjektT& code);    // exact; never SHAD or MOON
bool RegionFromText(const QString& text, BandRegionT& region);  // "A1".."V3", "?" unknown
QString ObjectCodeToText(ObjektT code);
// The code's text, for SHAD and MOON followed by a moon number >= 0, padded to 6 characters.
QString ObjectCodeToPaddedText(ObjektT code, int number);
QString RegionToText(BandRegionT region);

// The features allowed with a bright or dark brightness; unknown allows all.
bool ObjectAllowedWithBrightness(HelligkeitsT brightness, ObjektT code);
