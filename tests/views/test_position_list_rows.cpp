/*
 * Checks which list columns PositionListSlots switches on and which text PositionListRow puts into
 * the cells, without opening a window. The fixture keeps the text callbacks, the modification, the
 * chart shift and the cell array as members, and Input() hands out pointers to them. A test
 * changes mMod or mShift where it needs to, takes an input, sets its flags and lets
 * PositionListRow overwrite mCells, which is then compared slot by slot. Selections and averages
 * share one numbering of slots, so 17 is the latitude in both.
 */
#include "views/position_list_rows.h"

#include "astro/ephemeris_parameter.h"
#include "position_list_fixtures.h"
#include "records/position_modification.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using posfixtures::Average;
using posfixtures::FromMeasurement;
using posfixtures::FromTiming;
using posfixtures::kJd;

// Turns the flags into ascending slot numbers, so a mismatch prints as two lists of columns and
// not as a row of booleans.
std::vector<int> Visible(const TSlotFlags& flags) {
  std::vector<int> shown;
  for (int s = 0; s < kListSlotCount; ++s)
    if (flags[size_t(s)]) shown.push_back(s);
  return shown;
}

// The short format has the single longitude column 12; the others split it into 9 to 11, one for
// each rotation system of the body: Mars gets 9, Venus 9 and 10, Jupiter and Saturn 9 to 11.
TEST(PositionListSlots, EachFormatShowsTheColumnsOfItsKindBodyAndFileKind) {
  constexpr auto kSel = TPositionListKind::kSelections;
  constexpr auto kAvg = TPositionListKind::kAverages;
  const struct {
    const char* name;
    TPositionListKind kind;
    int format;
    TPlanet body;
    // Old files lose columns. In the long format selections drop 3 and 4, while averages drop 1, 3
    // and the latitude columns 17 to 19.
    bool old;
    std::vector<int> shown;
  } cases[] = {
      {"selection short Mars", kSel, 0, _Mars, false, {0, 1, 5, 6, 12, 13, 17, 18, 20, 22, 23}},
      {"selection short Venus", kSel, 0, _Venus, false, {0, 1, 5, 6, 12, 13, 14, 17, 18, 20, 22, 23}},
      {"selection normal Mars", kSel, 1, _Mars, false, {0, 1, 5, 6, 8, 9, 13, 17, 18, 20, 22, 23}},
      {"selection normal Jupiter", kSel, 1, _Jupiter, false, {0,  1,  2,  5,  6,  8,  9,  10, 11, 13,
                                                              14, 15, 17, 18, 20, 22, 23, 24, 25, 26}},
      {"selection long Venus", kSel, 2, _Venus, false, {0, 1, 3, 4, 5, 6, 8, 9, 10, 13, 14, 17, 18, 20, 21, 22, 23}},
      {"selection long Mars old", kSel, 2, _Mars, true, {0, 1, 5, 6, 8, 9, 13, 17, 18, 20, 21, 22, 23}},
      {"selection long Saturn", kSel, 2, _Saturn, false, {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                                          13, 14, 15, 17, 18, 20, 21, 22, 23, 24, 25, 26}},
      {"average short Mars", kAvg, 0, _Mars, false, {0, 1, 5, 6, 12, 16, 17, 19}},
      {"average short Jupiter old", kAvg, 0, _Jupiter, true, {0, 2, 5, 6, 12, 14, 15, 16}},
      {"average normal Venus", kAvg, 1, _Venus, false, {0, 1, 5, 6, 9, 10, 13, 14, 16, 17, 18, 19}},
      {"average long Jupiter", kAvg, 2, _Jupiter, false, {0, 1, 2, 3, 5, 6, 8, 9, 10, 11, 13, 14, 15, 16, 17, 18, 19}},
      {"average long Mars old", kAvg, 2, _Mars, true, {0, 5, 6, 8, 9, 13, 16}},
  };
  for (const auto& c : cases) EXPECT_EQ(Visible(PositionListSlots(c.kind, c.format, c.body, c.old)), c.shown) << c.name;
}

class PositionListRows : public testing::Test {
 protected:
  // The returned input points at the fixture's members, so a change to mMod or mShift after this
  // call still reaches the row. The two "modified" flags keep their defaults; a test sets them on
  // its own copy.
  TPositionRowInput Input() {
    // Dates are written as days after kJd, so record 2 reads "D2.0" and the expected text depends
    // on no calendar or date setting.
    mText.dateText = [](double jd) { return QString::asprintf("D%.1f", jd - kJd); };
    mText.utText = [](double) { return QStringLiteral("UT"); };
    TPositionRowInput in;
    in.mText = &mText;
    in.mBody = _Jupiter;
    in.mModData = &mMod;
    in.mGraData = &mShift;
    in.mRecordNumber = 7;
    return in;
  }
  TRecordTextContext mText;
  TClassObjectPositionModification mMod{_Jupiter};
  TRecordChartShift mShift;
  TSlotTexts mCells;
};

TEST_F(PositionListRows, SelectionFromAMeasurementShowsItsSourceAndNoTimingFields) {
  ASSERT_TRUE(PositionListRow(TPositionListKind::kSelections, FromMeasurement(2), Input(), mCells));
  // The argument 2 moves the date to kJd + 2 and the System II longitude to 20 + 2. The record's
  // own system is 2 (slot 14), so slot 12 repeats the 22.0 of slot 10. The missing time error is
  // three blanks, whereas the timing fields 24 to 26 are empty strings.
  const std::vector<std::pair<int, QString>> expected = {
      {0, "7"},     {1, "WSZ_ 12345"}, {2, "E1"},      {3, "ID7"},
      {5, "D2.0"},  {6, "UT"},         {7, "   "},     {8, "2455002.50000"},
      {9, " 10.0"}, {10, " 22.0"},     {11, " 30.0"},  {12, " 22.0"},
      {13, "0.5"},  {14, "2"},         {15, "  -3.5"}, {17, "-20.0"},
      {18, "0.2"},  {20, "obs1"},      {21, "a note"}, {22, "ABC"},
      {23, "R"},    {24, ""},          {25, ""},       {26, ""}};
  for (const auto& [slot, text] : expected) EXPECT_EQ(mCells[size_t(slot)], text) << "slot " << slot;
}

TEST_F(PositionListRows, SelectionFromATimingShowsItsTimeErrorInstrumentAndOrientation) {
  // The time error is the longitude error turned into rotation time. Jupiter turns about 870
  // degrees a day in System II, so 1 degree takes 1440 / 870 = 1.66 minutes, shown as 1.7. Zero
  // and negative errors give blanks, and a magnification of 0 gives an empty cell while 1 is still
  // printed.
  const struct {
    float errLong;
    int16_t enlargement;
    const char* minutes;
    const char* enlargementText;
  } cases[] = {{1.0f, 150, "1.7", "150"}, {0.0f, 0, "   ", ""}, {-1.0f, 1, "   ", "1"}};
  for (const auto& c : cases) {
    const TClassObjectPositionSelection timing = FromTiming(0, c.errLong, c.enlargement);
    ASSERT_TRUE(PositionListRow(TPositionListKind::kSelections, timing, Input(), mCells));
    EXPECT_EQ(mCells[7], QString::fromLatin1(c.minutes)) << c.errLong;
    EXPECT_EQ(mCells[25], QString::fromLatin1(c.enlargementText)) << c.enlargement;
    EXPECT_EQ(mCells[24], QStringLiteral("C8"));
    EXPECT_EQ(mCells[26], QStringLiteral("SR"));
    // A timing measures no latitude, so latitude and its error stay empty, as do the note and slot
    // 22.
    for (int slot : {17, 18, 21, 22}) EXPECT_TRUE(mCells[size_t(slot)].isEmpty()) << slot;
  }
}

// Reference longitude, drift and reference date, in another system than the
// record's own: one modified value in the modification's system and the own
// system column, blanks elsewhere, no system digit.
TEST_F(PositionListRows, ModifiedLongitudesFollowSystemDriftAndDate) {
  const struct {
    int system;
    // The shown value is longitude - l0 + drift * (jd0 - record date) + shift, brought into 0 to
    // 360. A reference date after the record's date therefore adds the drift.
    double l0, drift, jd0;
    double shift;
    const char* expected;
  } cases[] = {
      {2, 0, 0, kJd, 0, " 22.0"},        {1, 5, 0, kJd, 0, "  5.0"},  // 10 - 5 in System I
      {2, 2, 0.5, kJd + 12, 0, " 25.0"},                              // 22 - 2 + 0.5 * (12 - 2)
      {3, 40, 0, kJd, 0, "350.0"},                                    // 30 - 40 wraps
      {2, 0, 0, kJd, 3.5, " 25.5"},                                   // a chart's shift
  };
  // mMod and mShift outlive a pass, so each case sets all five values; otherwise the last case
  // would inherit the 40 degrees of the one before.
  for (const auto& c : cases) {
    mMod.mData.mModSystem = uint8_t(c.system);
    mMod.mData.mModLongNull = c.l0;
    mMod.mData.mModDriftDegPerDay = c.drift;
    mMod.mData.mModJDNull = c.jd0;
    mShift.mLongitudeShiftInDeg = c.shift;
    TPositionRowInput in = Input();
    in.mLongitudesModified = true;
    ASSERT_TRUE(PositionListRow(TPositionListKind::kSelections, FromMeasurement(2), in, mCells));
    for (int system = 1; system <= 3; ++system) {
      // Slots 9, 10 and 11 belong to Systems I, II and III. The two that are not the
      // modification's system hold seven blanks, not an empty string.
      const QString want = system == c.system ? QString::fromLatin1(c.expected) : QStringLiteral("       ");
      EXPECT_EQ(mCells[size_t(8 + system)], want) << c.expected << " system " << system;
    }
    EXPECT_EQ(mCells[12], QString::fromLatin1(c.expected));
    EXPECT_EQ(mCells[kSlotSystem], QStringLiteral(" "));
  }
}

TEST_F(PositionListRows, ChartLatitudeShiftMovesTheShownLatitude) {
  mShift.mLatitudeShiftInDeg = 2.5;
  TPositionRowInput in = Input();
  in.mLatitudesModified = true;
  ASSERT_TRUE(PositionListRow(TPositionListKind::kSelections, FromMeasurement(0), in, mCells));
  // -20.0 + 2.5 for the selection; below, 15.0 + 2.5 for the average, where a northern latitude
  // carries its plus sign.
  EXPECT_EQ(mCells[17], QStringLiteral("-17.5"));
  ASSERT_TRUE(PositionListRow(TPositionListKind::kAverages, Average(0, 3, 2), in, mCells));
  EXPECT_EQ(mCells[17], QStringLiteral("+17.5"));
}

// A record without latitude shows a blank latitude under every latitude kind
// and chart shift: the mark is never converted into an angle.
TEST_F(PositionListRows, NoLatitudeStaysBlankUnderEveryLatitudeKindAndShift) {
  TClassObjectPositionPositionalAverages average = Average(0, 3, 0);
  TAverageTail tail = average.Average();
  tail.mAvLat = float(kNoLatitude);
  average.SetAverage(tail);
  TClassObjectPositionSelection selection = FromMeasurement(0);
  TSelectionMeasurementSource source = selection.MeasurementSource();
  source.mLat = float(kNoLatitude);
  selection.SetMeasurementSource(source);
  TSelectionTail selTail = selection.Selection();
  // The region code is blanked too, so the selection holds neither a latitude nor a region.
  selTail.mRegionCode.SetText(QStringLiteral("  "));
  selection.SetSelection(selTail);
  const struct {
    TPositionListKind kind;
    const TClassObjectPositionGeneric* record;
  } records[] = {{TPositionListKind::kAverages, &average}, {TPositionListKind::kSelections, &selection}};
  for (const auto& r : records) {
    for (TMapLatitudes kind : {_ML_Planetozentrisch, _ML_Planetographisch}) {
      // The negative shift matters as well: added to a mark just above 90 degrees, it could bring
      // the mark back into the range of real latitudes.
      for (double shift : {0.0, 2.5, -15.0}) {
        mMod.mData2.mLatitudeType = kind;
        mShift.mLatitudeShiftInDeg = shift;
        TPositionRowInput in = Input();
        in.mLatitudesModified = shift != 0.0;
        ASSERT_TRUE(PositionListRow(r.kind, *r.record, in, mCells));
        EXPECT_TRUE(mCells[17].trimmed().isEmpty())
            << int(r.kind) << " kind " << kind << " shift " << shift << ": " << mCells[17].toStdString();
        // Beyond 90 degrees no latitude exists, so a caller can still recognise the mark after the
        // shift and the change of latitude kind.
        EXPECT_GT(std::fabs(r.record->GetModifiedLatitude(mShift, mMod)), 90.0);
      }
    }
  }
  // A body without regions: the region's "no latitude" is never shifted into one.
  TClassObjectPositionSelection mars(_Mars, _PlanetEarth);
  mars.mData.mRecordType = _SelectionRecord;
  TClassObjectPositionModification marsMod(_Mars);
  for (double shift : {2.5, -15.0}) {
    mShift.mLatitudeShiftInDeg = shift;
    EXPECT_GT(std::fabs(mars.GetModifiedLatitude(mShift, marsMod)), 90.0) << shift;
  }
}

TEST_F(PositionListRows, AverageShowsItsCountsAndAnEmptyLatitudeCountOfZero) {
  ASSERT_TRUE(PositionListRow(TPositionListKind::kAverages, Average(1, 0, 0), Input(), mCells));
  EXPECT_EQ(mCells[1], QStringLiteral("NEB_      "));  // as the records format codes
  EXPECT_EQ(mCells[2], QStringLiteral("NB"));
  EXPECT_EQ(mCells[12], QStringLiteral(" 41.0"));
  // A longitude count of zero is printed, right-aligned to six places, but a latitude count of
  // zero leaves slot 19 empty although the latitude itself is shown.
  EXPECT_EQ(mCells[16], QStringLiteral("     0"));
  EXPECT_EQ(mCells[17], QStringLiteral("+15.0"));
  EXPECT_EQ(mCells[18], QStringLiteral("0.5"));
  EXPECT_EQ(mCells[19], QString());
  ASSERT_TRUE(PositionListRow(TPositionListKind::kAverages, Average(1, 12, 9), Input(), mCells));
  EXPECT_EQ(mCells[16], QStringLiteral("    12"));
  EXPECT_EQ(mCells[19], QStringLiteral("     9"));
}

TEST_F(PositionListRows, ARecordOfAnotherTypeLeavesEveryCellEmpty) {
  // Stale text goes in first, so empty cells prove that a refused record clears the row and that
  // no text of the previous record stays behind.
  mCells.fill(QStringLiteral("stale"));
  TClassObjectPositionSelection other = FromMeasurement(0);
  other.mData.mRecordType = _PositionalAveragesRecord;
  EXPECT_FALSE(PositionListRow(TPositionListKind::kSelections, other, Input(), mCells));
  for (const QString& cell : mCells) EXPECT_TRUE(cell.isEmpty());
  mCells.fill(QStringLiteral("stale"));
  // The opposite mismatch: an intact selection record asked for as an average.
  EXPECT_FALSE(PositionListRow(TPositionListKind::kAverages, FromMeasurement(0), Input(), mCells));
  for (const QString& cell : mCells) EXPECT_TRUE(cell.isEmpty());
}

}  // namespace
