/*
 * Holds the tables that decide when a column check box appears, how it is loaded and stored, and
 * what the presets make of it. A row keeps its conditions as bit masks, which ColumnConditionHolds
 * tests against body, file format and comparison mode, and a function that reaches the flag in the
 * column set. The header's templates walk a table in row order and exchange one bool per row, so a
 * dialog's boxes must follow the same order as the rows. Two small functions tell which preset
 * buttons go with each mode.
 */
#include "views/visibility_column_rules.h"

#include "astro/planet_constants.h"

using namespace column_cond;

namespace {

// Turns a member pointer into a plain function: M is a template argument, so each flag gets its
// own instantiation, whose address fits the flag field of a rule. The result is a reference
// because LoadColumnBoxes reads through it and StoreColumnBoxes writes through it.
template <class TSet, auto M>
bool& F(TSet& s) {
  return s.mData.*M;
}

// The averages set keeps its flags in two structs; F reaches mData and this one mData2.
template <auto M>
bool& F2(TClassVisibilityPositionalAveragesColumns& s) {
  return s.mData2.*M;
}

using MeaSet = TClassVisibilityMeasurementsColumns;
using Mea = TVisibilityMeasurementsColumns;
using CmtSet = TClassVisibilityCentralMeridianTimingColumns;
using Cmt = TVisibilityCentralMeridianTimingColumns;
using WseSet = TClassVisibilitySelectionsColumns;
using Wse = TVisibilitySelectionsColumns;
using PavSet = TClassVisibilityPositionalAveragesColumns;
using Pav = TVisibilityPositionalAveragesColumns;
using Pav2 = TVisibilityPositionalAveragesColumns2;

// kOff fails in every context, and combining it with other bits would not change that. kOn has no
// bits, so no test can fail.
constexpr uint8_t kOff = kNever;
constexpr uint8_t kOn = kAlways;

}  // namespace

// Each set bit can only veto, and a mask without bits falls through to true. For example kNormal |
// kTwo is 32 + 2 = 34: a body with two systems passes in normal mode and fails in comparison mode.
// The values 1 to 128 use up all eight bits, so a further condition needs a wider type here and in
// TColumnBoxRule.
bool ColumnConditionHolds(uint8_t cond, const TColumnContext& c) {
  const int systems = NumberOfLongitudeSystems(c.planet);
  if ((cond & kNever) != 0) return false;
  if ((cond & kJS) != 0 && c.planet != _Jupiter && c.planet != _Saturn) return false;
  // kTwo and kThree are minimums, so three systems satisfy both, while kOneSystem asks for the
  // exact count.
  if ((cond & kTwo) != 0 && systems < 2) return false;
  if ((cond & kThree) != 0 && systems < 3) return false;
  if ((cond & kNotSun) != 0 && c.planet == _Sun) return false;
  if ((cond & kNew) != 0 && c.oldFormat) return false;
  if ((cond & kNormal) != 0 && c.comparison) return false;
  if ((cond & kOneSystem) != 0 && systems != 1) return false;
  return true;
}

// Rows: name, caption, flag, shown, load, store, new only, short (normal),
// short (comparison), long, all on.
const std::vector<TColumnBoxRule<MeaSet>>& MeasurementColumnRules() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. Where only shown is narrow, a hidden box carries its flag through: DatumUT is hidden in
  // comparison mode, yet a set flag loads as true and is stored as true. Where store is narrow,
  // the flag is cleared: Regionencode becomes false on bodies other than Jupiter and Saturn,
  // whatever the box says.
  static const std::vector<TColumnBoxRule<MeaSet>> rules = {
      {"Objektcode", _DlgPrintListColumnsObjectCode, &F<MeaSet, &Mea::mViewObjectCode>, kOn, kOn, kOn, false, kOn, kOn,
       kOn, kOn},
      {"Regionencode", _DlgPrintListColumnsRegionCode, &F<MeaSet, &Mea::mViewRegionCode>, kJS, kJS, kJS, false, kJS,
       kJS, kJS, kJS},
      {"ObjektId", _DlgPrintListColumnsObjectId, &F<MeaSet, &Mea::mViewObjectId_ANSI>, kNew, kNew, kOn, true, kOn, kOn,
       kNew, kOn},
      {"ObjektBeschreibung", _DlgPrintListColumnsObjectDescr, &F<MeaSet, &Mea::mViewObjectDscr_ANSI>, kNew, kNew, kOn,
       true, kOff, kOff, kNew, kOn},
      {"DatumUT", _DlgPrintListColumnsDateUT, &F<MeaSet, &Mea::mViewDateUT>, kNormal, kOn, kOn, false, kOn, kOn, kOn,
       kOn},
      {"JulianischesDatum", _DlgPrintListColumnsJD, &F<MeaSet, &Mea::mViewJulianDate>, kOn, kOn, kOn, false, kOff, kOff,
       kOn, kOn},
      {"Laenge1", _DlgPrintListColumnsLong1, &F<MeaSet, &Mea::mViewLongSy1>, kOn, kOn, kOn, false, kOn, kOn, kOn, kOn},
      {"Laenge2", _DlgPrintListColumnsLong2, &F<MeaSet, &Mea::mViewLongSy2>, kTwo, kOn, kOn, false, kTwo, kTwo, kTwo,
       kOn},
      {"Laenge3", _DlgPrintListColumnsLong3, &F<MeaSet, &Mea::mViewLongSy3>, kThree, kOn, kOn, false, kThree, kThree,
       kThree, kOn},
      {"System", _DlgPrintListColumnsSystem, &F<MeaSet, &Mea::mViewSystem>, kTwo, kTwo, kTwo, false, kTwo, kTwo, kTwo,
       kTwo},
      {"Phasenwinkel", _DlgPrintListColumnsPhase, &F<MeaSet, &Mea::mViewPhase>, kNotSun, kNotSun, kNotSun, false,
       kNotSun, kNotSun, kNotSun, kNotSun},
      {"Farbkanal", _DlgPrintListColumnsChannel, &F<MeaSet, &Mea::mViewChannel_ANSI>, kOn, kOn, kOn, false, kOn, kOn,
       kOn, kOn},
      {"LaengeAktuell", _DlgPrintListColumnsLongCurent, &F<MeaSet, &Mea::mViewCurrentLong>, kNormal | kTwo, kTwo, kTwo,
       false, kOff, kOff, kOff, kTwo},
      {"LaengenFehler", _DlgPrintListColumnsLongError, &F<MeaSet, &Mea::mViewErrLong>, kOn, kOn, kOn, false, kOn, kOn,
       kOn, kOn},
      {"Breite", _DlgPrintListColumnsLatitude, &F<MeaSet, &Mea::mViewLatitude>, kOn, kOn, kOn, false, kOn, kOn, kOn,
       kOn},
      {"Breitenfehler", _DlgPrintListColumnsLatError, &F<MeaSet, &Mea::mViewLatError>, kOn, kOn, kOn, false, kOn, kOn,
       kOn, kOn},
      {"Bildinfo", _DlgPrintListColumnsImageInfo, &F<MeaSet, &Mea::mViewImageInfo>, kOn, kOn, kOn, false, kOff, kOff,
       kOn, kOn},
      {"Auswerter", _DlgPrintListColumnsMeasurer, &F<MeaSet, &Mea::mViewMeasurer>, kOn, kOn, kOn, false, kOn, kOn, kOn,
       kOn},
  };
  // Among the shown boxes, long and all on differ only in LaengeAktuell, which long leaves off and
  // all on ticks for two or more systems.
  return rules;
}

// Two rows shared with the measurement table behave differently here: Farbkanal belongs to the
// current format only, and the short version leaves ObjektId off.
const std::vector<TColumnBoxRule<CmtSet>>& TimingColumnRules() {
  // Farbkanal shows what storeNewOnly is for. In an old-format set kNew fails, so a true flag
  // loads as a cleared, hidden box; storing skips the row and the flag stays true. Without the
  // skip, that false would overwrite it.
  static const std::vector<TColumnBoxRule<CmtSet>> rules = {
      {"Objektcode", _DlgPrintListColumnsObjectCode, &F<CmtSet, &Cmt::mViewObjectCode>, kOn, kOn, kOn, false, kOn, kOn,
       kOn, kOn},
      {"Regionencode", _DlgPrintListColumnsRegionCode, &F<CmtSet, &Cmt::mViewRegionCode>, kJS, kJS, kJS, false, kJS,
       kJS, kJS, kJS},
      {"ObjektId", _DlgPrintListColumnsObjectId, &F<CmtSet, &Cmt::mViewObjectId_ANSI>, kNew, kNew, kOn, true, kOff,
       kOff, kNew, kOn},
      {"ObjektBeschreibung", _DlgPrintListColumnsObjectDescr, &F<CmtSet, &Cmt::mViewObjectDscr_ANSI>, kNew, kNew, kOn,
       true, kOff, kOff, kNew, kOn},
      {"DatumUT", _DlgPrintListColumnsDateUT, &F<CmtSet, &Cmt::mViewDateUT>, kNormal, kOn, kOn, false, kOn, kOn, kOn,
       kOn},
      {"UTFehler", _DlgPrintListColumnsUTError, &F<CmtSet, &Cmt::mViewErrUT>, kNormal, kOn, kOn, false, kOn, kOn, kOn,
       kOn},
      {"JulianischesDatum", _DlgPrintListColumnsJD, &F<CmtSet, &Cmt::mViewJulianDate>, kOn, kOn, kOn, false, kOff, kOff,
       kOn, kOn},
      {"Laenge1", _DlgPrintListColumnsLong1, &F<CmtSet, &Cmt::mViewLongSy1>, kOn, kOn, kOn, false, kOn, kOn, kOn, kOn},
      {"Laenge2", _DlgPrintListColumnsLong2, &F<CmtSet, &Cmt::mViewLongSy2>, kTwo, kOn, kOn, false, kTwo, kTwo, kTwo,
       kOn},
      {"Laenge3", _DlgPrintListColumnsLong3, &F<CmtSet, &Cmt::mViewLongSy3>, kThree, kOn, kOn, false, kThree, kThree,
       kThree, kOn},
      {"System", _DlgPrintListColumnsSystem, &F<CmtSet, &Cmt::mViewSystem>, kTwo, kTwo, kTwo, false, kTwo, kTwo, kTwo,
       kTwo},
      {"Phasenwinkel", _DlgPrintListColumnsPhase, &F<CmtSet, &Cmt::mViewPhase>, kNotSun, kNotSun, kNotSun, false,
       kNotSun, kNotSun, kNotSun, kNotSun},
      {"Farbkanal", _DlgPrintListColumnsChannel, &F<CmtSet, &Cmt::mViewChannel_ANSI>, kNew, kNew, kOn, true, kOn, kOn,
       kNew, kOn},
      {"Instrument", _DlgPrintListColumnsInstrument, &F<CmtSet, &Cmt::mViewInstrument>, kOn, kOn, kOn, false, kOn, kOn,
       kOn, kOn},
      {"Vergroesserung", _DlgPrintListColumnsMagnification, &F<CmtSet, &Cmt::mViewEnlargement>, kOn, kOn, kOn, false,
       kOn, kOn, kOn, kOn},
      {"Orientierung", _DlgPrintListColumnsOrientation, &F<CmtSet, &Cmt::mViewOrientation>, kOn, kOn, kOn, false, kOn,
       kOn, kOn, kOn},
      {"LaengeAktuell", _DlgPrintListColumnsLongCurent, &F<CmtSet, &Cmt::mViewCurrentLong>, kNormal | kTwo, kTwo, kTwo,
       false, kOff, kOff, kOff, kTwo},
      {"LaengenFehler", _DlgPrintListColumnsLongError, &F<CmtSet, &Cmt::mViewErrLong>, kOn, kOn, kOn, false, kOn, kOn,
       kOn, kOn},
  };
  return rules;
}

// All on is the long version here.
const std::vector<TColumnBoxRule<WseSet>>& SelectionColumnRules() {
  // A preset may tick a box that store then drops. On a body with one longitude system the short
  // version ticks Laenge2, but the box is hidden and store asks for kTwo, so the flag becomes
  // false. UTFehler is similar: it loads on every body, but is stored as false except for Jupiter
  // and Saturn.
  static const std::vector<TColumnBoxRule<WseSet>> rules = {
      {"Objektcode", _DlgPrintListColumnsObjectCode, &F<WseSet, &Wse::mViewObjectCode>, kOn, kOn, kOn, false, kOn, kOn,
       kOn, kOn},
      {"Regionencode", _DlgPrintListColumnsRegionCode, &F<WseSet, &Wse::mViewRegionCode>, kJS, kJS, kJS, false, kJS,
       kJS, kJS, kJS},
      {"ObjektId", _DlgPrintListColumnsObjectId, &F<WseSet, &Wse::mViewObjectId_ANSI>, kNew, kNew, kOn, true, kOff,
       kOff, kNew, kNew},
      {"ObjektBeschreibung", _DlgPrintListColumnsObjectDescr, &F<WseSet, &Wse::mViewObjectDscr_ANSI>, kNew, kNew, kOn,
       true, kOff, kOff, kNew, kNew},
      {"DatumUT", _DlgPrintListColumnsDateUT, &F<WseSet, &Wse::mViewDateUT>, kNormal, kOn, kOn, false, kOn, kOn, kOn,
       kOn},
      {"UTFehler", _DlgPrintListColumnsUTError, &F<WseSet, &Wse::mViewErrUT>, kNormal | kJS, kOn, kJS, false, kOff,
       kOff, kJS, kJS},
      {"JulianischesDatum", _DlgPrintListColumnsJD, &F<WseSet, &Wse::mViewJulianDate>, kOn, kOn, kOn, false, kOff, kOff,
       kOn, kOn},
      {"Laenge1", _DlgPrintListColumnsLong1, &F<WseSet, &Wse::mViewLongSy1>, kOn, kOn, kOn, false, kOn, kOn, kOn, kOn},
      {"Laenge2", _DlgPrintListColumnsLong2, &F<WseSet, &Wse::mViewLongSy2>, kTwo, kOn, kTwo, false, kOn, kOn, kTwo,
       kTwo},
      {"Laenge3", _DlgPrintListColumnsLong3, &F<WseSet, &Wse::mViewLongSy3>, kThree, kOn, kThree, false, kOn, kOn,
       kThree, kThree},
      {"System", _DlgPrintListColumnsSystem, &F<WseSet, &Wse::mViewSystem>, kTwo, kTwo, kTwo, false, kOff, kOff, kTwo,
       kTwo},
      {"Phasenwinkel", _DlgPrintListColumnsPhase, &F<WseSet, &Wse::mViewPhase>, kNotSun, kNotSun, kNotSun, false, kOff,
       kOff, kNotSun, kNotSun},
      {"Farbkanal", _DlgPrintListColumnsChannel, &F<WseSet, &Wse::mViewChannel_ANSI>, kOn, kOn, kOn, false, kOn, kOn,
       kOn, kOn},
      {"LaengeAktuell", _DlgPrintListColumnsLongCurent, &F<WseSet, &Wse::mViewCurrentLong>, kNormal | kTwo, kTwo, kTwo,
       false, kOff, kOff, kOff, kOff},
      {"LaengenFehler", _DlgPrintListColumnsLongError, &F<WseSet, &Wse::mViewErrLong>, kOn, kOn, kOn, false, kOff, kOff,
       kOn, kOn},
      {"Breite", _DlgPrintListColumnsLatitude, &F<WseSet, &Wse::mViewLatitude>, kOn, kOn, kOn, false, kOn, kOn, kOn,
       kOn},
      {"Breitenfehler", _DlgPrintListColumnsLatError, &F<WseSet, &Wse::mViewLatError>, kOn, kOn, kOn, false, kOff, kOff,
       kOn, kOn},
      {"Bildinfo", _DlgPrintListColumnsImageInfo, &F<WseSet, &Wse::mViewImageInfo>, kOn, kOn, kOn, false, kOff, kOff,
       kOn, kOn},
      {"Auswerter", _DlgPrintListColumnsMeasurer, &F<WseSet, &Wse::mViewMeasurer>, kOn, kOn, kOn, false, kOn, kOn, kOn,
       kOn},
      {"Instrument", _DlgPrintListColumnsInstrument, &F<WseSet, &Wse::mViewInstrument>, kJS, kJS, kJS, false, kJS, kJS,
       kJS, kJS},
      {"Vergroesserung", _DlgPrintListColumnsMagnification, &F<WseSet, &Wse::mViewEnlargement>, kJS, kJS, kJS, false,
       kJS, kJS, kJS, kJS},
      {"Orientierung", _DlgPrintListColumnsOrientation, &F<WseSet, &Wse::mViewOrientation>, kJS, kJS, kJS, false, kJS,
       kJS, kJS, kJS},
      {"CheckObserver", _DlgPrintListColumnsObserver, &F<WseSet, &Wse::mViewObserverCode>, kOn, kOn, kOn, false, kOn,
       kOn, kOn, kOn},
  };
  // No preset turns LaengeAktuell on in this table; it takes a tick by hand.
  return rules;
}

// The last seven boxes are columns of the current format only: an old-format
// set hides them, loads them cleared and keeps their stored flags, which the
// current-format files of the same body share. Bodies with one longitude
// system keep longitude 1 in the short version, their only longitude column.
const std::vector<TColumnBoxRule<PavSet>>& AverageColumnRules() {
  // The accessor must match the struct: rows down to Breitenfehler live in mData, the last four in
  // mData2. The short version depends on the mode: normal ticks DatumUT and not JulianischesDatum,
  // comparison does the reverse and adds LaengenFehler. Laenge1 and LaengeAktuell exclude each
  // other there, since kOneSystem ticks the first and kTwo the second.
  static const std::vector<TColumnBoxRule<PavSet>> rules = {
      {"DatumUT", _DlgPrintListColumnsDateUT, &F<PavSet, &Pav::mViewDateUT>, kNormal, kOn, kOn, false, kOn, kOff, kOn,
       kOn},
      {"JulianischesDatum", _DlgPrintListColumnsJD, &F<PavSet, &Pav::mViewJulianDate>, kOn, kOn, kOn, false, kOff, kOn,
       kOn, kOn},
      {"Laenge1", _DlgPrintListColumnsLong1, &F<PavSet, &Pav::mViewLongSy1>, kOn, kOn, kOn, false, kOneSystem,
       kOneSystem, kOn, kOn},
      {"Laenge2", _DlgPrintListColumnsLong2, &F<PavSet, &Pav::mViewLongSy2>, kTwo, kOn, kTwo, false, kOff, kOff, kTwo,
       kTwo},
      {"Laenge3", _DlgPrintListColumnsLong3, &F<PavSet, &Pav::mViewLongSy3>, kThree, kOn, kThree, false, kOff, kOff,
       kThree, kThree},
      {"System", _DlgPrintListColumnsSystem, &F<PavSet, &Pav::mViewSystem>, kTwo, kTwo, kTwo, false, kTwo, kTwo, kTwo,
       kTwo},
      {"LaengeAktuell", _DlgPrintListColumnsLongCurent, &F<PavSet, &Pav::mViewCurrentLong>, kTwo, kTwo, kTwo, false,
       kTwo, kTwo, kTwo, kTwo},
      {"LaengenFehler", _DlgPrintListColumnsLongError, &F<PavSet, &Pav::mViewErrLong>, kOn, kOn, kOn, false, kOff, kOn,
       kOn, kOn},
      {"CheckNumberOfObjPosLong", _DlgPrintListColumnsNumberOfObjPosLong, &F<PavSet, &Pav::mViewNumberOfObjPosLong>,
       kOn, kOn, kOn, false, kOn, kOn, kOn, kOn},
      {"Phasenwinkel", _DlgPrintListColumnsPhase, &F<PavSet, &Pav::mViewPhase>, kNew | kNotSun, kNew | kNotSun, kNotSun,
       true, kOff, kOff, kNotSun, kNotSun},
      {"Breite", _DlgPrintListColumnsLatitude, &F<PavSet, &Pav::mViewLatitude>, kNew, kNew, kOn, true, kOn, kOff, kOn,
       kOn},
      {"Breitenfehler", _DlgPrintListColumnsLatError, &F<PavSet, &Pav::mViewLatError>, kNew, kNew, kOn, true, kOff,
       kOff, kOn, kOn},
      {"Objektcode", _DlgPrintListColumnsObjectCode, &F2<&Pav2::mViewObjectCode>, kNew, kNew, kOn, true, kOn, kOff, kOn,
       kOn},
      {"Regionencode", _DlgPrintListColumnsRegionCode, &F2<&Pav2::mViewRegionCode>, kNew | kJS, kNew | kJS, kJS, true,
       kJS, kOff, kJS, kJS},
      {"ObjektId", _DlgPrintListColumnsObjectId, &F2<&Pav2::mViewObjectId_ANSI>, kNew, kNew, kOn, true, kOn, kOff, kOn,
       kOn},
      {"CheckNumberOfObjPosLat", _DlgPrintListColumnsNumberOfObjPosLat, &F2<&Pav2::mViewNumberOfObjPosLat>, kNew, kNew,
       kOn, true, kOn, kOff, kOn, kOn},
  };
  // Long and all on are equal in every row. For Breite they use kOn although shown asks for kNew,
  // so an old-format set gets a tick on a hidden box, which storeNewOnly keeps from reaching the
  // flag.
  return rules;
}

// The values fill shortVersion, longVersion, allOn and allOff in that order. Comparison mode
// offers all on in place of short and long.
TColumnButtons RecordColumnButtons(bool comparison) { return {!comparison, !comparison, comparison, true}; }

// Averages keep the short button in comparison mode, so shortComparison matters here: DatumUT is
// kOn in shortNormal and kOff in shortComparison, while the other three tables have equal values
// in both fields.
TColumnButtons AverageColumnButtons(bool comparison) { return {true, !comparison, comparison, true}; }
