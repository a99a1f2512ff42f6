/*
 * Checks the texts, sorting values and filter answers that one position record gives. Sample
 * builds the same measurement for a chosen planet, with a different longitude in each of the three
 * systems, so a result shows which system it was taken from. The tests then ask that record for a
 * protocol line, sorting values, description lines, table cells, a shifted longitude and filter
 * decisions. Each test works on records of its own, so the tests can run in any order.
 */
#include "records/measurement_record.h"
#include "records/position_modification.h"
#include "records/visibility_columns.h"

#include "numerics/julian_date.h"

#include <gtest/gtest.h>

namespace {

// The latitude -21.5 and the errors 0.5 and 0.25 are exact in single precision, so expected values
// built on them carry no rounding error of their own.
TClassObjectPositionMeasurement Sample(TPlanet planet) {
  TClassObjectPositionMeasurement m(planet, _PlanetEarth);
  m.SetJulianDate(DateTimeToJD(2009, 7, 22, 3, 7.25, false));
  m.mData.mObjectCode.SetText(QStringLiteral("RP SPOT"));
  m.mData.mRegionCode.SetText(QStringLiteral("E1"));
  m.SetLongitudeInSystem(1, 12.34, true);
  m.SetLongitudeInSystem(2, 123.45, true);
  m.SetLongitudeInSystem(3, 234.56, false);
  m.mData.mErrLong = 0.5f;
  m.mData.mSystem = 2;
  m.mData.mLat = -21.5f;
  m.mData.mErrLat = 0.25f;
  m.mData.mMeasurerCode_ANSI.SetText(QStringLiteral("ABC"));
  m.mData.mChannel_ANSI.SetText(QStringLiteral("red"));
  return m;
}

QStringList Texts(const std::vector<TRecordStringItem>& cells) {
  QStringList out;
  for (const TRecordStringItem& c : cells) out << c.Text();
  return out;
}

}  // namespace

TEST(MeasurementTexts, ShortProtocolLine) {
  const auto m = Sample(_Mars);
  // Mars prints the longitude of system 1, 12.34 as 12.3, although mSystem is 2; that 2 still
  // appears in its own column.
  EXPECT_EQ(m.GetProtocolLine(false), QStringLiteral("    RP _SPOT E1  20090722 03 7.3  12.3 0.5 2 -21.5 0.2"));
}

TEST(MeasurementTexts, SortValues) {
  const auto venus = Sample(_Venus), jupiter = Sample(_Jupiter), saturn = Sample(_Saturn), mars = Sample(_Mars);
  EXPECT_DOUBLE_EQ(venus.GetSortingValue(_scLongitude), 123.4);  // halves of the tenth go to even
  EXPECT_DOUBLE_EQ(mars.GetSortingValue(_scLongitude), 12.3);
  EXPECT_DOUBLE_EQ(saturn.GetSortingValue(_scLongitude), 234.6);
  TClassObjectPositionMeasurement unknown(_Unknown, _PlanetEarth);
  EXPECT_EQ(unknown.GetSortingValue(_scLongitude), 0.0);
  EXPECT_DOUBLE_EQ(mars.GetSortingValue(_scLatitude), -21.5);
  auto noLat = Sample(_Jupiter);
  noLat.mData.mLat = float(kNoLatitude);
  // A missing latitude must not sort by its large marker value, so the region code supplies -22
  // instead.
  EXPECT_EQ(noLat.GetSortingValue(_scLatitude), -22.0);  // region E1
  EXPECT_EQ(jupiter.GetSortingValue(_scObserverCode), 0.0);
  auto following = Sample(_Jupiter);
  following.mData.mObjectCode.SetText(QStringLiteral("RF SPOT"));
  // The end mark alone, RP against RF, has to change the value, but by less than the kind of
  // object does.
  const double p = jupiter.GetSortingValue(_scObjectCode), f = following.GetSortingValue(_scObjectCode);
  EXPECT_NE(p, f);
  auto oval = Sample(_Jupiter);
  oval.mData.mObjectCode.SetText(QStringLiteral("RP OVAL"));
  EXPECT_LT(oval.GetSortingValue(_scObjectCode), f);  // the kind weighs more than the end mark
}

TEST(MeasurementTexts, DescriptionLines) {
  const auto m = Sample(_Jupiter);
  TRecordTextContext ctx;
  // Both functions ignore the date they are given, so the expected lines do not depend on the
  // locale.
  ctx.dateText = [](double) { return QStringLiteral("22.07.2009"); };
  ctx.utText = [](double) { return QStringLiteral("03:07.3"); };
  const QStringList lines = m.GetDescriptionLine(true, ctx);
  ASSERT_EQ(lines.size(), 6);
  EXPECT_EQ(lines[0], QStringLiteral("1"));
  EXPECT_EQ(lines[3], QStringLiteral("22.07.2009  03:07.3"));
  EXPECT_EQ(lines[4], QStringLiteral("L2 = 123.4°  B\" = -21.5°"));  // 123.45 is 123.4499 as a single
  EXPECT_EQ(lines[5], QStringLiteral("ABC red "));
  EXPECT_EQ(m.GetDescriptionLine(false, ctx).size(), 5);
}

TEST(MeasurementTexts, MarsRowsEndWithThreeSolarCells) {
  TRecordTextContext ctx;
  TClassObjectPositionModification mod(_Mars);
  // With the columns off, only the number cell and the three solar cells remain, hence exactly
  // four. With them on, the count is left open and the solar cells are found from the end.
  for (bool all : {true, false}) {
    TClassVisibilityMeasurementsColumns cols(_Mars, false, all);
    const auto m = Sample(_Mars);
    const QStringList cells = Texts(m.GetRecordStringList(7, _ExportDBF, cols, mod, nullptr, nullptr, ctx));
    ASSERT_GE(cells.size(), 4);
    EXPECT_EQ(cells[0], QStringLiteral("       7"));
    EXPECT_FALSE(cells[cells.size() - 3].trimmed().isEmpty());
    EXPECT_FALSE(cells.last().trimmed().isEmpty());
    if (!all) {
      EXPECT_EQ(cells.size(), 4);
    }
  }
  // Without a latitude the local solar time is unknown: blank, not computed from 10000.
  auto noLat = Sample(_Mars);
  noLat.mData.mLat = float(kNoLatitude);
  TClassVisibilityMeasurementsColumns none(_Mars, false, false);
  const QStringList cells = Texts(noLat.GetRecordStringList(1, _ExportTXT, none, mod, nullptr, nullptr, ctx));
  ASSERT_EQ(cells.size(), 4);
  EXPECT_TRUE(cells[1].trimmed().isEmpty());
  EXPECT_TRUE(cells[2].trimmed().isEmpty());
}

TEST(MeasurementTexts, ModifiedLongitudeAndLimits) {
  const auto m = Sample(_Jupiter);
  TClassObjectPositionModification mod(_Jupiter);
  mod.mData.mModSystem = 2;
  mod.mData.mModLongNull = 100.0;
  mod.mData.mModDriftDegPerDay = 0.0;
  TRecordOrientationOffsets ofs;
  ofs.mUseOfsIR = true;
  ofs.mOfsIR_Deg = 1.5;
  // 123.45 in system 2, plus the 1.5 degree offset, minus the zero longitude of 100, gives 24.95;
  // the drift is 0.
  EXPECT_NEAR(m.GetModifiedLongitude(mod, &ofs, TRecordChartShift{}), 24.95, 1e-4);
  mod.mData.mSelLongFrom = -10;
  mod.mData.mSelLongTo = 30;
  EXPECT_TRUE(m.IsInModSystemLimits(mod, &ofs, TRecordChartShift{}));
  ofs.mUseOfsIR = false;
  // Without the offset the longitude would be 23.45, still between -10 and 30. The record is
  // therefore refused because its offset is switched off, not because of its position.
  EXPECT_FALSE(m.IsInModSystemLimits(mod, &ofs, TRecordChartShift{}));  // the file's IR offsets are off
  mod.mData.mSelLatFrom = -20;
  EXPECT_FALSE(m.IsInModSystemLimits(mod, nullptr, TRecordChartShift{}));
}

TEST(MeasurementTexts, SelectionFilters) {
  auto m = Sample(_Jupiter);
  TRecordObjectFilter f;
  EXPECT_TRUE(m.IsInObjectList(f));
  m.mData.mObjectCode.SetText(QStringLiteral("RP MOON"));
  EXPECT_FALSE(m.IsInObjectList(f));
  f.mWithMoonsAndShadows = true;
  EXPECT_TRUE(m.IsInObjectList(f));
  m.mData.mObjectCode.SetText(QStringLiteral("RP SPOT  "));
  f.mEntryUsed[3] = true;
  f.mEntries[3][0] = {true, 4, 6, QStringLiteral("spot"), false};
  // Unused entries are set to match, so they cannot turn the record down. The used entry starts as
  // false, and its text is compared without regard to case.
  for (auto& c : f.mEntries[3]) c.mMatch = c.mUse ? c.mMatch : true;
  EXPECT_TRUE(m.IsInObjectList(f));
  f.mEntries[3][0].mText = QStringLiteral("oval");
  EXPECT_FALSE(m.IsInObjectList(f));

  TRecordChannelFilter include;
  EXPECT_TRUE(m.IsInChannelList(include));
  include.mChannelList.push_back({true, QStringLiteral("RED")});
  EXPECT_TRUE(m.IsInChannelList(include));
  TRecordChannelFilter exclude = include;
  // Clearing this flag turns the list from the channels to keep into the channels to drop. An
  // entry not in use then drops nothing.
  exclude.mSelectAllListElemnts = false;
  EXPECT_FALSE(m.IsInChannelList(exclude));
  exclude.mChannelList[0].mUse = false;
  EXPECT_TRUE(m.IsInChannelList(exclude));

  TRecordObjectFilter measurer;
  EXPECT_TRUE(m.IsInMeasurerCode(measurer));
  measurer.mMeasurerCode = QStringLiteral("abc");
  EXPECT_TRUE(m.IsInMeasurerCode(measurer));
  // Underscores do not act as placeholders here: three of them do not match the three letters of
  // ABC.
  measurer.mMeasurerCode = QStringLiteral("___");
  EXPECT_FALSE(m.IsInMeasurerCode(measurer));
}

TEST(MeasurementTexts, RecordStringItemKeepsThirtyTwoCharacters) {
  const TRecordStringItem long40 = NewRecordStringItem(QString(40, QLatin1Char('x')));
  EXPECT_EQ(long40.Text().size(), 32);
  // The unit after the 32 kept characters must be zero, because it ends the text.
  EXPECT_EQ(long40.mUnits[32], 0);
  const TRecordStringItem empty = NewRecordStringItem(QString());
  for (uint16_t u : empty.mUnits) EXPECT_EQ(u, 0);
}
