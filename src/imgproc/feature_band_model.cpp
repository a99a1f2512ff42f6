/*
 * Translates between the codes of Jupiter's features and regions, their texts and their latitudes.
 * The constant tables are indexed by the enum values, so the order of the entries is part of their
 * meaning. The one mutable piece is the band-edge table, created on first use and shared by all
 * callers; its equatorial entry also decides one case of the latitude lookup, so that answer can
 * change after a band classification.
 */
#include "imgproc/feature_band_model.h"

namespace {

constexpr const char* kObjectTexts[] = {"OVAL",   "SPOT",   "SPTR",   "SDER",   "BAY",  "NICK", "BAR",
                                        "PROJ",   "SECT",   "GAP",    "COL",    "STRK", "SHAD", "MOON",
                                        "IMPACT", "WOS-FA", "WOS-BC", "WOS-DE", "RS",   "RSH",  "?"};
// Checks the count only; entries swapped against the enum would still compile and give wrong
// names. The final "?" belongs to _KeinObjekt.
static_assert(std::size(kObjectTexts) == _KeinObjekt + 1);

constexpr const char* kRegionTexts[] = {"A1", "A2", "A3", "B1", "B2", "B3", "C1", "C2", "C3", "C4", "C5", "D1", "E1",
                                        "E2", "E3", "E4", "F1", "G1", "J1", "J2", "K1", "K2", "L1", "L2", "M1", "N1",
                                        "N2", "P1", "R1", "R2", "S1", "T1", "T2", "U1", "U2", "V1", "V2", "V3"};
// The unknown region has no entry here, so each reader handles it before indexing.
static_assert(std::size(kRegionTexts) == _RegionUnbekannt);

struct Range {
  double south, north;
};
// The ranges overlap, so they describe a known region but cannot identify one from a latitude;
// kLatitudeSteps does that. The last entry, the whole globe, is for the unknown region.
constexpr Range kRegionRanges[] = {{-90, -50}, {-52, -45}, {-48, -41}, {-43, -38}, {-40, -35}, {-37, -34}, {-36, -28},
                                   {-33, -26}, {-34, -28}, {-34, -28}, {-34, -28}, {-29, -26}, {-28, -18}, {-22, -15},
                                   {-25, -19}, {-22, -10}, {-22, -18}, {-17, -10}, {-12, -7},  {-8, -2},   {-4, 4},
                                   {-5, 5},    {2, 8},     {7, 13},    {10, 16},   {14, 22},   {15, 25},   {22.5, 25},
                                   {23, 30},   {25, 35},   {34, 37},   {34, 40},   {39, 43},   {42, 47},   {45, 51},
                                   {48, 56},   {53, 58},   {57, 90},   {-90, 90}};
static_assert(std::size(kRegionRanges) == _RegionUnbekannt + 1);

// Lower bounds of the latitude intervals of the lookup; K1/K2 is decided apart.
struct Step {
  double from;
  BandRegionT region;
};
// Must stay sorted by rising latitude, since the lookup stops at the first bound above the value.
// Some regions, such as _B3 and _D1, have a range above but never result from a latitude.
constexpr Step kLatitudeSteps[] = {{-90, _A1},
                                   {-51, _A2},
                                   {-45, _A3},
                                   {-41.5, _B1},
                                   {-39, _B2},
                                   {-35.5, _C1},
                                   {-32, _C2},
                                   {-27, _E1},
                                   {-22, _F1},
                                   {-20, _E2},
                                   {-16, _G1},
                                   {-11, _J1},
                                   {-7, _J2},
                                   {-4, _K2},
                                   {4, _L1},
                                   {8, _L2},
                                   {10, _M1},
                                   {14, _N1},
                                   {17, _N2},
                                   {23, _P1},
                                   {25, _R1},
                                   {32, _R2},
                                   {34.5, _S1},
                                   {36.5, _T1},
                                   {39.5, _T2},
                                   {42, _U1},
                                   {45, _U2},
                                   {47, _V1},
                                   {52, _V2},
                                   {56, _V3},
                                   {90, _RegionUnbekannt}};

std::array<BandEdgeT, kBandEdgeCount> MakeBandEdgeTable() {
  constexpr float kModel[kBandEdgeCount][2] = {{-90, -60}, {-54, -51}, {-48, -41}, {-40, -35}, {-32, -26},
                                               {-25, -22}, {-21, -7},  {-3, 3},    {7, 20},    {23, 28},
                                               {33, 40},   {42, 47},   {48, 56},   {57, 90}};
  std::array<BandEdgeT, kBandEdgeCount> table{};
  // -100 and 100 lie outside the valid latitudes, so IsValidLatitude doubles as the test for a
  // measured edge.
  for (int i = 0; i < kBandEdgeCount; ++i) table[i] = {kModel[i][0], kModel[i][1], -100.0f, 100.0f};
  return table;
}

}  // namespace

// Returns a reference to the single table, so writing through it changes what every later caller
// sees.
std::array<BandEdgeT, kBandEdgeCount>& BandEdgeTable() {
  static std::array<BandEdgeT, kBandEdgeCount> table = MakeBandEdgeTable();
  return table;
}

// Assigns into the existing table, so references obtained earlier remain valid and see the reset
// values.
void ResetBandEdgeTable() { BandEdgeTable() = MakeBandEdgeTable(); }

bool LatitudeNotExcluded(double latitude) {
  // All four bounds count as excluded: 12 gives false, 12.1 gives true.
  return !((latitude >= -12 && latitude <= 12) || (latitude >= 23 && latitude <= 25));
}

bool IsValidLatitude(double latitude) { return latitude >= -90 && latitude <= 90; }

void GetRegionLatitudeRange(BandRegionT region, double& south, double& north) {
  // Codes beyond the enum are treated as unknown and get -90 to 90, which keeps the index inside
  // the table.
  const Range r = kRegionRanges[region <= _RegionUnbekannt ? region : _RegionUnbekannt];
  south = r.south;
  north = r.north;
}

BandRegionT GetRegionFromLatitude(double latitude) {
  // The negated test also catches NaN. Exactly 90 is unknown, although IsValidLatitude accepts it.
  if (!(latitude >= -90 && latitude < 90)) return _RegionUnbekannt;
  BandRegionT found = _RegionUnbekannt;
  for (const Step& s : kLatitudeSteps) {
    // Keeps the last step whose bound is not above the latitude: -33 passes -35.5 and stops at
    // -32, which gives _C1.
    if (latitude < s.from) break;
    found = s.region;
  }
  if (found == _K2) {
    // Entry 7 is the band modelled from -3 to 3. Once both its edges have been measured, latitudes
    // from -4 up to 4 count as _K1, otherwise as _K2.
    const BandEdgeT& equator = BandEdgeTable()[7];
    if (IsValidLatitude(equator.measuredSouth) && IsValidLatitude(equator.measuredNorth)) return _K1;
  }
  return found;
}

bool ObjectCodeFromText(const QString& text, ObjektT& code) {
  // The loop ends before _KeinObjekt, so "?" is not accepted as an object. On failure code is left
  // unchanged.
  for (int i = 0; i < _KeinObjekt; ++i) {
    if (i == _SHAD || i == _MOON) continue;
    if (text == QLatin1String(kObjectTexts[i])) {
      code = ObjektT(i);
      return true;
    }
  }
  return false;
}

bool RegionFromText(const QString& text, BandRegionT& region) {
  // "?" needs its own branch because kRegionTexts has no entry for it.
  if (text == QLatin1String("?")) {
    region = _RegionUnbekannt;
    return true;
  }
  for (int i = 0; i < _RegionUnbekannt; ++i) {
    if (text == QLatin1String(kRegionTexts[i])) {
      region = BandRegionT(i);
      return true;
    }
  }
  return false;
}

QString ObjectCodeToText(ObjektT code) { return QLatin1String(kObjectTexts[code <= _KeinObjekt ? code : _KeinObjekt]); }

QString ObjectCodeToPaddedText(ObjektT code, int number) {
  QString text = ObjectCodeToText(code);
  // _MOON with number 2 gives "MOON2 "; a negative number leaves the digit out. Padding does not
  // shorten, and the longest texts already fill all 6 places.
  if ((code == _SHAD || code == _MOON) && number >= 0) text += QString::number(number);
  return text.leftJustified(6, QLatin1Char(' '));
}

QString RegionToText(BandRegionT region) {
  // The blank before the question mark keeps the text two characters wide like the region names.
  return region < _RegionUnbekannt ? QLatin1String(kRegionTexts[region]) : QStringLiteral(" ?");
}

// Spots, sectors, streaks, moons and _RS are allowed both bright and dark. _KeinObjekt is refused
// for either and passes only when the brightness is unknown.
bool ObjectAllowedWithBrightness(HelligkeitsT brightness, ObjektT code) {
  switch (brightness) {
    case _W:
      switch (code) {
        case _OVAL:
        case _SPOT:
        case _SPTR:
        case _BAY:
        case _NICK:
        case _SECT:
        case _GAP:
        case _STRK:
        case _MOON:
        case _WOS_FA:
        case _WOS_BC:
        case _WOS_DE:
        case _RS:
        case _RSH: return true;
        default: return false;
      }
    case _D:
      switch (code) {
        case _SPOT:
        case _SDER:
        case _BAR:
        case _PROJ:
        case _SECT:
        case _COL:
        case _STRK:
        case _SHAD:
        case _MOON:
        case _IMPACT:
        case _RS: return true;
        default: return false;
      }
    default: return true;
  }
}
