/*
 * Checks which column check boxes a dialog shows, presets and stores for a planet, first on the
 * rule tables alone and then through real dialogs. A rule table and a context of planet,
 * old-format flag and comparison flag go in, and a vector of bools comes out whose position i
 * belongs to rule i. Loading turns a column set into such a vector and storing writes it back
 * under the same context, so both calls must use the same table. The dialog tests click buttons on
 * dialogs that are not shown and then look at the caller's column set.
 */
#include "views/ui/dialog_visibility_columns.h"

#include "settings/config.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>

namespace {

using MeaSet = TClassVisibilityMeasurementsColumns;
using PavSet = TClassVisibilityPositionalAveragesColumns;

// An unknown name records a failure but still returns 0, so the caller goes on with the first
// rule. ADD_FAILURE is used because gtest's fatal assertions need a function returning void.
template <class TSet>
int IndexOf(const std::vector<TColumnBoxRule<TSet>>& rules, const char* name) {
  for (size_t i = 0; i < rules.size(); ++i) {
    // Going through std::string compares the characters; two const char pointers would compare
    // addresses.
    if (std::string(rules[i].name) == name) return int(i);
  }
  ADD_FAILURE() << name;
  return 0;
}

// The rule's position in the table picks its flag out of the result vector.
template <class TSet>
bool Shown(const std::vector<TColumnBoxRule<TSet>>& rules, const TColumnContext& c, const char* name) {
  return ShownColumnBoxes(rules, c)[size_t(IndexOf(rules, name))];
}

// Works like Shown, but reads the vector that a preset button would tick.
template <class TSet>
bool Preset(const std::vector<TColumnBoxRule<TSet>>& rules, TColumnPreset p, const TColumnContext& c,
            const char* name) {
  return PresetColumnBoxes(rules, p, c)[size_t(IndexOf(rules, name))];
}

}  // namespace

TEST(ColumnRules, BoxesFollowTheBody) {
  const auto& mea = MeasurementColumnRules();
  // The three longitude boxes follow the number of rotation systems: Mars shows neither Laenge2
  // nor Laenge3, Venus shows Laenge2 only, and Jupiter reaches Laenge3. A body with one system
  // also loses the System box, as there is nothing to choose.
  struct Case {
    TPlanet planet;
    const char* box;
    bool shown;
  } cases[] = {{_Mars, "Laenge2", false},       {_Mars, "Laenge3", false},      {_Mars, "System", false},
               {_Mars, "LaengeAktuell", false}, {_Venus, "Laenge2", true},      {_Venus, "Laenge3", false},
               {_Venus, "System", true},        {_Jupiter, "Laenge3", true},    {_Sun, "Phasenwinkel", false},
               {_Mars, "Regionencode", false},  {_Saturn, "Regionencode", true}};
  for (const Case& c : cases) EXPECT_EQ(Shown(mea, {c.planet, false, false}, c.box), c.shown) << c.box;
  const auto& wse = SelectionColumnRules();
  for (const char* box : {"UTFehler", "Instrument", "Vergroesserung", "Orientierung"}) {
    EXPECT_FALSE(Shown(wse, {_Mars, false, false}, box)) << box;
    EXPECT_TRUE(Shown(wse, {_Jupiter, false, false}, box)) << box;
  }
}

// A one-system body stores system and current longitude false whatever the boxes say.
TEST(ColumnRules, StoringObeysTheBodysRules) {
  MeaSet set(_Mars, false, true);
  const auto& rules = MeasurementColumnRules();
  // Each box is ticked, hidden ones included, so a flag that ends up false can only have been
  // cleared by the rules.
  StoreColumnBoxes(rules, std::vector<bool>(rules.size(), true), set, {_Mars, false, false});
  EXPECT_FALSE(set.mData.mViewSystem);
  EXPECT_FALSE(set.mData.mViewCurrentLong);
  EXPECT_FALSE(set.mData.mViewRegionCode);
  // The counter-check: a ticked box that Mars does show is stored as true.
  EXPECT_TRUE(set.mData.mViewLongSy1);
  MeaSet sun(_Sun, false, true);
  StoreColumnBoxes(rules, std::vector<bool>(rules.size(), true), sun, {_Sun, false, false});
  EXPECT_FALSE(sun.mData.mViewPhase);
}

// Hidden boxes of an old-format set keep their flags even after a preset ticked them.
TEST(ColumnRules, OldFormatKeepsTheFlagsOfNewColumns) {
  const auto& rules = MeasurementColumnRules();
  MeaSet set(_Jupiter, true, true);
  // The two flags start opposite to the preset used against them: the id is false before all-on,
  // the description true before all-off. A store that wrote hidden boxes would flip one of them.
  set.mData.mViewObjectId_ANSI = false;
  set.mData.mViewObjectDscr_ANSI = true;
  const TColumnContext c{_Jupiter, true, false};
  EXPECT_FALSE(Shown(rules, c, "ObjektId"));
  StoreColumnBoxes(rules, PresetColumnBoxes(rules, TColumnPreset::kAllOn, c), set, c);
  EXPECT_FALSE(set.mData.mViewObjectId_ANSI);
  StoreColumnBoxes(rules, PresetColumnBoxes(rules, TColumnPreset::kAllOff, c), set, c);
  EXPECT_TRUE(set.mData.mViewObjectDscr_ANSI);
}

// The positional averages' old-format boxes no longer wipe the choices that
// current-format files of the same body share.
TEST(ColumnRules, OldFormatAveragesKeepTheSharedChoices) {
  const auto& rules = AverageColumnRules();
  PavSet set(_Jupiter, true, true);
  set.mData.mViewLatitude = true;
  set.mData2.mViewObjectCode = true;
  // One false flag among true ones shows that storing neither clears nor sets the hidden columns.
  set.mData2.mViewNumberOfObjPosLat = false;
  const TColumnContext c{_Jupiter, true, false};
  // Hidden boxes load as false although two of their flags are true. Storing this vector unchanged
  // must therefore skip them, or opening the dialog and pressing OK would lose the choices.
  const std::vector<bool> loaded = LoadColumnBoxes(rules, set, c);
  for (const char* box : {"Phasenwinkel", "Breite", "Breitenfehler", "Objektcode", "Regionencode", "ObjektId",
                          "CheckNumberOfObjPosLat"}) {
    EXPECT_FALSE(Shown(rules, c, box)) << box;
    EXPECT_FALSE(loaded[size_t(IndexOf(rules, box))]) << box;
  }
  StoreColumnBoxes(rules, loaded, set, c);
  EXPECT_TRUE(set.mData.mViewLatitude);
  EXPECT_TRUE(set.mData2.mViewObjectCode);
  EXPECT_FALSE(set.mData2.mViewNumberOfObjPosLat);
}

// The short preset picks one longitude column by planet: Laenge1 for Mars, LaengeAktuell for
// Jupiter, with or without comparison. In a comparison the date column changes from DatumUT to
// JulianischesDatum.
TEST(ColumnRules, AverageShortVersionKeepsALongitudeColumn) {
  const auto& rules = AverageColumnRules();
  for (bool comparison : {false, true}) {
    const TColumnContext mars{_Mars, false, comparison};
    EXPECT_TRUE(Preset(rules, TColumnPreset::kShort, mars, "Laenge1")) << comparison;
    const TColumnContext jupiter{_Jupiter, false, comparison};
    EXPECT_FALSE(Preset(rules, TColumnPreset::kShort, jupiter, "Laenge1")) << comparison;
    EXPECT_TRUE(Preset(rules, TColumnPreset::kShort, jupiter, "LaengeAktuell")) << comparison;
  }
  const TColumnContext compare{_Jupiter, false, true};
  EXPECT_FALSE(Preset(rules, TColumnPreset::kShort, compare, "DatumUT"));
  EXPECT_TRUE(Preset(rules, TColumnPreset::kShort, compare, "JulianischesDatum"));
  EXPECT_TRUE(Preset(rules, TColumnPreset::kShort, {_Jupiter, false, false}, "Objektcode"));
}

TEST(ColumnRules, ButtonsByMode) {
  const TColumnButtons normal = RecordColumnButtons(false);
  EXPECT_TRUE(normal.shortVersion && normal.longVersion && !normal.allOn && normal.allOff);
  // A comparison offers all-on where the normal record dialog offers the long version.
  const TColumnButtons compare = AverageColumnButtons(true);
  EXPECT_TRUE(compare.shortVersion && !compare.longVersion && compare.allOn && compare.allOff);
}

TEST(ColumnDialogs, OKWritesTheCallersSetAndCancelLeavesIt) {
  TClassConfig config(false, false);
  MeaSet columns(_Mars, false, true);
  // This flag is the probe: the short version unticks its box, so its value tells whether the
  // dialog has written to the set.
  columns.mData.mViewImageInfo = true;
  {
    TDialogVisibilityMEAColumns dialog(nullptr, config, columns, false);
    // The dialog is never shown, so isVisible would be false for every box. isVisibleTo tells
    // whether the box would appear along with the dialog.
    EXPECT_FALSE(dialog.Box("System")->isVisibleTo(&dialog));
    EXPECT_TRUE(dialog.Box("Laenge1")->isVisibleTo(&dialog));
    EXPECT_EQ(dialog.Box("Laenge1")->text(), config.GetIDString(_DlgPrintListColumnsLong1a));
    EXPECT_FALSE(dialog.ButtonAllActiv()->isVisibleTo(&dialog));
    dialog.ButtonShortVersion()->click();
    EXPECT_FALSE(dialog.Box("Bildinfo")->isChecked());
    dialog.ButtonCancel()->click();
    // Cancel ends with result 2 and OK with 1, which are not the values of QDialog's Rejected (0)
    // and Accepted (1) throughout.
    EXPECT_EQ(dialog.result(), 2);
  }
  EXPECT_TRUE(columns.mData.mViewImageInfo);
  {
    TDialogVisibilityMEAColumns dialog(nullptr, config, columns, false);
    dialog.ButtonShortVersion()->click();
    dialog.ButtonOK()->click();
    EXPECT_EQ(dialog.result(), 1);
  }
  EXPECT_FALSE(columns.mData.mViewImageInfo);
  EXPECT_TRUE(columns.mData.mViewObjectCode);
}

TEST(ColumnDialogs, OKWithoutChangesKeepsTheFlags) {
  TClassConfig config(false, false);
  PavSet columns(_Jupiter, false, true);
  // Two flags are cleared so that a dialog which simply stored everything as ticked would be
  // noticed.
  columns.mData.mViewErrLong = false;
  columns.mData2.mViewRegionCode = false;
  const PavSet before = columns;
  TDialogVisibilityPAVColumns dialog(nullptr, config, columns, true);
  EXPECT_FALSE(dialog.Box("DatumUT")->isVisibleTo(&dialog));
  EXPECT_TRUE(dialog.ButtonAllActiv()->isVisibleTo(&dialog));
  dialog.ButtonOK()->click();
  // Comparing the whole structures also covers columns whose boxes are hidden in comparison mode,
  // such as DatumUT.
  EXPECT_EQ(std::memcmp(&columns.mData, &before.mData, sizeof(before.mData)), 0);
  EXPECT_EQ(std::memcmp(&columns.mData2, &before.mData2, sizeof(before.mData2)), 0);
}
