/*
 * Answers questions about latitudes, two-letter region codes and object codes from constant
 * tables. Latitudes are rounded to a tenth before they meet the band and range tables, whose edges
 * are whole tenths, so the comparisons need no tolerance. Jupiter and Saturn have tables of their
 * own, while other bodies get a neutral answer from most lookups. A region code added to one table
 * usually needs a row in the others too. Nothing here changes at run time, so calls may come in
 * any order.
 */
#include "records/record_region_tables.h"

#include <cmath>

namespace record_regions {
namespace {

// A band reaches from the previous row's upper edge, itself excluded, up to and including upper.
// Rows must therefore rise in latitude and end at 90, or RegionFromLatitude would pick a wrong
// band or none.
struct Band {
  const char* code;
  double upper;
};

// South to north; the first band runs from -90, ends included.
constexpr Band kJupiterBands[] = {
    {"A1", -53},   {"A2", -44.5}, {"A3", -43},  {"B1", -39.5}, {"B2", -37},   {"B3", -35.5}, {"C1", -32},  {"C2", -29},
    {"D1", -27.5}, {"E1", -22},   {"F1", -20},  {"E2", -17.5}, {"G1", -11.5}, {"J1", -9},    {"J2", -3.5}, {"K2", 3.5},
    {"L1", 8},     {"L2", 10.5},  {"M1", 16.5}, {"N1", 18.5},  {"N2", 23},    {"P1", 25},    {"R1", 30},   {"R2", 34},
    {"S1", 36.5},  {"T1", 39},    {"T2", 42.5}, {"U1", 44},    {"U2", 48},    {"V1", 49},    {"V2", 55},   {"V3", 90},
};
constexpr Band kSaturnBands[] = {
    {"A1", -59}, {"B1", -54}, {"B2", -46}, {"C1", -36}, {"C2", -29}, {"E1", -28}, {"E2", -19},
    {"G1", -18}, {"J1", -10}, {"J2", -4},  {"K2", 4},   {"L1", 10},  {"L2", 18},  {"M1", 19},
    {"N1", 28},  {"N2", 30},  {"R1", 39},  {"R2", 45},  {"T1", 55},  {"T2", 60},  {"V1", 90},
};

struct RegionLatitude {
  const char* code;
  double lat;
};
// Besides the codes of kJupiterBands this holds C3, C4, C5, E3, E4 and K1, which
// RegionFromLatitude never returns. The codes it does return lead back to themselves: D1 gives
// -27.5, which falls into D1 again, whereas C3 gives -33, which falls into C1.
constexpr RegionLatitude kJupiterRegionLatitudes[] = {
    {"A1", -53},   {"A2", -44.5}, {"A3", -43}, {"B1", -39.5}, {"B2", -37}, {"B3", -35.5}, {"C1", -32},  {"C2", -29},
    {"C3", -33},   {"C4", -33},   {"C5", -33}, {"D1", -27.5}, {"E1", -22}, {"E3", -22},   {"E4", -22},  {"F1", -20},
    {"E2", -17.5}, {"G1", -11.5}, {"J1", -9},  {"J2", -3.5},  {"K1", 0},   {"K2", 0},     {"L1", 8},    {"L2", 10.5},
    {"M1", 16.5},  {"N1", 18.5},  {"N2", 23},  {"P1", 25},    {"R1", 30},  {"R2", 34},    {"S1", 36.5}, {"T1", 39},
    {"T2", 42.5},  {"U1", 44},    {"U2", 48},  {"V1", 49},    {"V2", 55},  {"V3", 90},
};
constexpr RegionLatitude kSaturnRegionLatitudes[] = {
    {"A1", -74.5}, {"B1", -56.5}, {"B2", -50},  {"C1", -40.5}, {"C2", -32.5}, {"E1", -28.5},
    {"E2", -23.5}, {"G1", -18.5}, {"J1", -14},  {"J2", -6.5},  {"K1", 0},     {"K2", 0},
    {"L1", 6.5},   {"L2", 14},    {"M1", 18.5}, {"N1", 23.5},  {"N2", 29},    {"R1", 34.5},
    {"R2", 42},    {"T1", 50},    {"T2", 57.5}, {"V1", 75},
};

struct Range {
  const char* key;  // first letter (Jupiter) or whole code
  double from, to;
};
// Neighbouring ranges overlap, so one latitude may fit several regions: -43 is accepted for A as
// well as for B. A letter covers its numbered regions alike; codes that get more room stand in
// kJupiterCodeRanges.
constexpr Range kJupiterRanges[] = {
    {"A", -90, -41},  {"B", -45, -33.5}, {"C", -37.5, -27}, {"D", -31, -24.5}, {"E", -30, -15.5}, {"F", -24, -18},
    {"G", -20, -9.5}, {"J", -14, 1},     {"K", -8, 8},      {"L", -1, 13},     {"M", 8.5, 18},    {"N", 14.5, 25},
    {"P", 21, 27},    {"R", 22, 36},     {"S", 32, 38.5},   {"T", 33, 44.5},   {"U", 40.5, 51},   {"V", 46, 90},
};
// These widen the letter's range and never narrow it, as RegionAcceptsLatitude takes either one:
// C4 gains -38.5 to -37.5, and E3 gains room on both sides of -30 to -15.5.
constexpr Range kJupiterCodeRanges[] = {{"C4", -38.5, -27}, {"E3", -37, -12}};
constexpr Range kSaturnRanges[] = {
    {"A1", -90, -59}, {"B1", -59, -54}, {"B2", -54, -46}, {"C1", -46, -36}, {"C2", -36, -29}, {"E1", -29, -28},
    {"E2", -28, -19}, {"G1", -19, -18}, {"J1", -18, -10}, {"J2", -10, -4},  {"K1", -4, 4},    {"K2", -4, 4},
    {"L1", 4, 10},    {"L2", 10, 18},   {"M1", 18, 19},   {"N1", 19, 28},   {"N2", 28, 30},   {"R1", 30, 39},
    {"R2", 39, 45},   {"T1", 45, 55},   {"T2", 55, 60},   {"V1", 60, 90},
};

struct NamedObject {
  const char* kind;
  const char* region;
};
// RegionOwner reads the first five rows by position, so a row added above or among them would
// change its answers. Several kinds may share a region, as STRD and STRB do with E1.
constexpr NamedObject kJupiterNamedObjects[] = {
    {"WOS-FA", "C3"}, {"WOS-BC", "C4"}, {"WOS-DE", "C5"}, {"RS", "E3"},   {"RSH", "E4"},
    {"STRD", "E1"},   {"STRB", "E1"},   {"STZB", "C1"},   {"NTRB", "N2"}, {"NTZB", "R2"},
};

// Which descriptor letters 1 a kind accepts, and where.
enum Letter1 { kAny, kNotD, kNotW };
enum Bodies { kAll, kJupiterOnly, kJupiterAndSaturn };
struct Kind {
  const char* kind;
  Letter1 letter1;
  Bodies bodies;
  bool measurementLikeOnly;
};
constexpr Kind kKinds[] = {
    {"SPTR", kNotD, kAll, false},
    {"OVAL", kNotD, kAll, false},
    {"BAY", kNotD, kAll, false},
    {"NICK", kNotD, kAll, false},
    {"GAP", kNotD, kAll, false},
    {"RIFT", kNotD, kAll, false},
    {"AREA", kNotD, kAll, false},
    {"ZONE", kNotD, kAll, true},
    {"SDER", kNotW, kAll, false},
    {"BAR", kNotW, kAll, false},
    {"FEST", kNotW, kAll, false},
    {"PROJ", kNotW, kAll, false},
    {"VEIL", kNotW, kAll, false},
    {"DIST", kNotW, kAll, false},
    {"COL", kNotW, kAll, false},
    {"BELT", kNotW, kAll, true},
    {"SPOT", kAny, kAll, false},
    {"SECT", kAny, kAll, false},
    {"STRK", kAny, kAll, false},
    {"WOS-FA", kNotD, kJupiterOnly, false},
    {"WOS-BC", kNotD, kJupiterOnly, false},
    {"WOS-DE", kNotD, kJupiterOnly, false},
    {"RS", kAny, kJupiterOnly, false},
    {"RSH", kAny, kJupiterOnly, false},
    {"STRD", kNotW, kJupiterOnly, false},
    {"STRB", kNotW, kJupiterOnly, false},
    {"STZB", kNotW, kJupiterOnly, false},
    {"NTRB", kNotW, kJupiterOnly, false},
    {"NTZB", kNotW, kJupiterOnly, false},
    {"SHAD", kNotW, kJupiterAndSaturn, false},
    {"IMPACT", kNotW, kJupiterOnly, false},
    {"MOON", kAny, kJupiterAndSaturn, false},
};

QString Code2(const QString& region) { return region.left(2); }

// Every code of the tables has two letters: compared as such, as records ask
// for their region's latitude once or more each.
bool IsCode(const QString& code, const char* twoLetters) {
  return code.size() == 2 && code[0].unicode() == uchar(twoLetters[0]) && code[1].unicode() == uchar(twoLetters[1]);
}

// Checked at compile time because IsCode reads two characters without looking for the end. The
// tests run left to right and stop at a terminator, so a code that is too short is not read past
// its end.
template <size_t N>
constexpr bool AllTwoLetters(const RegionLatitude (&table)[N]) {
  for (const RegionLatitude& r : table)
    if (!r.code[0] || !r.code[1] || r.code[2]) return false;
  return true;
}
static_assert(AllTwoLetters(kJupiterRegionLatitudes) && AllTwoLetters(kSaturnRegionLatitudes));

template <size_t N>
bool FindLatitude(const RegionLatitude (&table)[N], const QString& code, double& lat) {
  for (const RegionLatitude& r : table)
    if (IsCode(code, r.code)) {
      lat = r.lat;
      return true;
    }
  return false;
}

template <size_t N>
const Range* FindRange(const Range (&table)[N], const QString& key) {
  for (const Range& r : table)
    if (key == QLatin1String(r.key)) return &r;
  return nullptr;
}

bool InRange(const Range* r, double lat) { return r && lat >= r->from && lat <= r->to; }

}  // namespace

// Ties go to the even tenth under the default floating-point rounding mode: 12.25 becomes 122.5,
// then 122, then 12.2, while 12.75 becomes 12.8.
double RoundToTenth(double latDeg) { return std::nearbyint(latDeg * 10.0) / 10.0; }

bool RegionFromLatitude(TPlanet planet, double latDeg, QString& region) {
  region = QStringLiteral("  ");
  // Written as a negated range test so that NaN, for which both comparisons are false, is turned
  // away too.
  if (!(latDeg >= -90.0 && latDeg <= 90.0)) return false;
  const double r = RoundToTenth(latDeg);
  auto pick = [&](const auto& bands) {
    // The first upper edge not south of the latitude wins. On Jupiter -52.96 rounds to -53 and is
    // A1, while -52.94 rounds to -52.9 and is A2. The last edge, 90, catches whatever is left.
    for (const Band& b : bands)
      if (r <= b.upper) {
        region = QLatin1String(b.code);
        return;
      }
  };
  if (planet == _Jupiter) pick(kJupiterBands);
  if (planet == _Saturn) pick(kSaturnBands);
  return true;
}

bool LatitudeFromRegion(TPlanet planet, const QString& region, double& latDeg) {
  latDeg = kNoRegionLatitude;
  if (planet == _Jupiter) return FindLatitude(kJupiterRegionLatitudes, Code2(region), latDeg);
  if (planet == _Saturn) return FindLatitude(kSaturnRegionLatitudes, Code2(region), latDeg);
  return true;
}

// Table codes are two ASCII letters: a byte of another code page never
// matches, as its character would not either.
bool LatitudeFromRegionBytes(TPlanet planet, const char* region, int length, double& latDeg) {
  latDeg = kNoRegionLatitude;
  const auto find = [&](const auto& table) {
    // Tested before region is read, so a text of fewer than two bytes counts as an unknown code.
    // Bodies without regions return true for whatever length.
    if (length < 2) return false;
    for (const RegionLatitude& r : table)
      if (region[0] == r.code[0] && region[1] == r.code[1]) {
        latDeg = r.lat;
        return true;
      }
    return false;
  };
  if (planet == _Jupiter) return find(kJupiterRegionLatitudes);
  if (planet == _Saturn) return find(kSaturnRegionLatitudes);
  return true;
}

// The planet test is needed because LatitudeFromRegion answers true for bodies without regions,
// which would make any text a valid region there.
bool IsValidRegion(TPlanet planet, const QString& region) {
  double lat = 0;
  return (planet == _Jupiter || planet == _Saturn) && LatitudeFromRegion(planet, region, lat);
}

// The first letter alone decides: on Jupiter P1 gives 1 and M1 gives 2, on Saturn K2 gives 1 and
// M1 gives 3. An empty region gives 2 on Jupiter and 3 on Saturn.
int SystemFromRegion(TPlanet planet, const QString& region) {
  const QChar c = region.isEmpty() ? QChar() : region[0];
  auto in = [&](const char* letters) { return !c.isNull() && QByteArray(letters).contains(char(c.unicode())); };
  if (planet == _Jupiter) return in("JKLP") ? 1 : 2;
  if (planet == _Saturn) return in("JKL") ? 1 : 3;
  if (planet == _Venus) return 2;
  return 1;
}

bool RegionAcceptsLatitude(TPlanet planet, const QString& region, double latDeg) {
  const double r = RoundToTenth(latDeg);
  const QString code = Code2(region);
  if (planet == _Jupiter) {
    // The range table is keyed by letter, so without this check an unknown code such as A9 would
    // pass as A. Saturn's table holds whole codes and needs no such check.
    if (!IsValidRegion(planet, code)) return false;
    return InRange(FindRange(kJupiterRanges, code.left(1)), r) || InRange(FindRange(kJupiterCodeRanges, code), r);
  }
  if (planet == _Saturn) return InRange(FindRange(kSaturnRanges, code), r);
  return true;
}

QString NamedObjectRegion(TPlanet planet, const QString& kind) {
  if (planet != _Jupiter) return QString();
  const QString k = kind.trimmed();
  for (const NamedObject& n : kJupiterNamedObjects)
    if (k == QLatin1String(n.kind)) return QLatin1String(n.region);
  return QString();
}

QString RegionOwner(TPlanet planet, const QString& region) {
  if (planet != _Jupiter) return QString();
  const QString code = Code2(region);
  // The first five named objects own regions of their own; the others share
  // ordinary bands.
  for (int i = 0; i < 5; ++i)
    if (code == QLatin1String(kJupiterNamedObjects[i].region)) return QLatin1String(kJupiterNamedObjects[i].kind);
  return QString();
}

namespace {

// Whether a kind of the table is accepted for the body, the record kind and
// descriptor letter 1 (0: any letter).
bool KindAccepted(const Kind& k, TPlanet planet, bool measurementLike, char l1) {
  if (k.bodies == kJupiterOnly && planet != _Jupiter) return false;
  if (k.bodies == kJupiterAndSaturn && planet != _Jupiter && planet != _Saturn) return false;
  if (k.measurementLikeOnly && !measurementLike) return false;
  // A letter of 0 equals neither D nor W, so it passes both tests.
  if (k.letter1 == kNotD && l1 == 'D') return false;
  if (k.letter1 == kNotW && l1 == 'W') return false;
  return true;
}

}  // namespace

QString DescriptorLetters(int position, TObjectDataType recordKind) {
  switch (position) {
    case 0: return QStringLiteral("WDRGBYCM");
    case 1: return IsMeasurementLikeKind(recordKind) ? QStringLiteral("PCFNS") : QStringLiteral("PCF");
    case 2: return QStringLiteral("123 ");
    default: return QString();
  }
}

QStringList ObjectKinds(TPlanet planet, TObjectDataType recordKind, QChar letter1) {
  QStringList kinds;
  const char l1 = letter1.isNull() ? 0 : char(letter1.unicode());
  for (const Kind& k : kKinds) {
    if (KindAccepted(k, planet, IsMeasurementLikeKind(recordKind), l1)) kinds << QLatin1String(k.kind);
  }
  return kinds;
}

bool IsValidObjectCode(TPlanet planet, const QString& objectCode, TObjectDataType recordKind) {
  // Padding or cutting to exactly nine characters makes the indexing below valid for input of
  // whatever length. DP1BELT gets two blanks added: its three descriptor letters pass, and BELT is
  // then accepted in measurement-like records and refused in others. An empty code fails at its
  // first blank.
  const QString code = objectCode.leftJustified(9, QLatin1Char(' '), true);
  for (int i = 0; i < 3; ++i) {
    if (code[i].isNull() || !DescriptorLetters(i, recordKind).contains(code[i])) return false;
  }
  const QString kind = code.mid(3).trimmed();
  for (const Kind& k : kKinds) {
    if (kind == QLatin1String(k.kind))
      return KindAccepted(k, planet, IsMeasurementLikeKind(recordKind), char(code[0].unicode()));
  }
  return false;
}

}  // namespace record_regions
