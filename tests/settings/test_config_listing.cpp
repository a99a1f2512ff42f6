#include "settings/config_listing.h"

#include "settings_test_util.h"

#include <gtest/gtest.h>

using testutil::Bytes;
using testutil::Hex;
using testutil::ReadAll;

namespace {
// Offsets inside a listing block whose print names are empty.
constexpr int kModAt = 20;
constexpr int kPrintAt = kModAt + 105;
constexpr int kColumnsAt = kPrintAt + 56 + 8 + 8 + 22;  // printer empty, "Courier New" (11 units)
constexpr int kPavColumnsAt = kColumnsAt + 18 + 19 + 23;
constexpr int kNamesAt = kPavColumnsAt + 12 + 15 + 20;

// A block of an older version: the parts that version lacks cut out.
QByteArray OlderBlock(const QByteArray& current, int version) {
  QByteArray b = current;
  if (version < 7) b.chop(4);  // the four further average flags
  // All names empty: the last two are 8 bytes each.
  if (version < 6) b.chop(8);
  if (version < 5) b.chop(8);
  if (version < 6) b.remove(kPavColumnsAt + 12 + 15, 20);
  if (version < 5) b.remove(kPavColumnsAt + 12, 15);
  if (version < 4) b.remove(kPavColumnsAt, 12);
  b[12] = char(version);
  return b;
}
}  // namespace

TEST(ConfigListing, BlockLayout) {
  TClassConfigListing l(_Saturn);
  const QByteArray b = Bytes(l);
  EXPECT_EQ(b.left(20), Hex("07 2a2a4c49532a2a 00000000 07000000 06 000000"));
  EXPECT_EQ(b.mid(kPrintAt, 24), Hex("07 2a2a4c50532a2a 00000000 01000000 01 000000 0a000000"));
  EXPECT_EQ(b.mid(kPrintAt + 40, 16), Hex("01 00 01 00 ffffffff ffffffff 00 000000"));
  EXPECT_EQ(b.mid(kNamesAt, 8), Hex("2a57532a 00000000"));  // an empty name is tag and zero count
  EXPECT_EQ(b.mid(kNamesAt + 8 * 8), Hex("01 01 01 01"));   // the four further average flags
  EXPECT_EQ(b.size(), kNamesAt + 8 * 8 + 4);
}

// Every field of the print record holds a value of its own (the switches
// alternate), so a field that moves or changes its width shows in the bytes.
TEST(ConfigListing, EveryPrintFieldHasItsPlace) {
  TClassConfigListing l(_Saturn);
  l.mListPrintData.mData = {0, 0x11, false, 0x12, 0x13, 0x14, 0x15, 0x16, false, true, false, 0x17, 0x18, _EvenPages};
  l.mListPrintData.mFontName_WIDE.clear();
  const QByteArray b = Bytes(l);
  EXPECT_EQ(b.mid(kPrintAt, 56 + 2 * 8), Hex("072a2a4c 50532a2a 00000000 11000000 00000000 12000000 13000000 14000000"
                                             "15000000 16000000 00010000 17000000 18000000 01000000 2a57532a 00000000"
                                             "2a57532a 00000000"));
  TClassConfigListing back(_Saturn);
  ASSERT_TRUE(ReadAll(back, b));
  EXPECT_EQ(Bytes(back), b);
  EXPECT_EQ(back.mListPrintData.mData.mPosRightMM, 0x16);
  EXPECT_EQ(back.mListPrintData.mData.mPrintPagesType, _EvenPages);
}

TEST(ConfigListing, FurtherAverageFlagsSurviveAWriteAndRead) {
  TClassConfigListing l(_Jupiter);
  auto& d2 = l.mPrintPositionalAveragesColumns.mData2;
  d2.mViewObjectCode = false;
  d2.mViewNumberOfObjPosLat = false;
  const QByteArray b = Bytes(l);
  EXPECT_EQ(b.right(4), Hex("00 01 01 00"));
  TClassConfigListing back(_Jupiter);
  ASSERT_TRUE(ReadAll(back, b));
  EXPECT_FALSE(back.mPrintPositionalAveragesColumns.mData2.mViewObjectCode);
  EXPECT_TRUE(back.mPrintPositionalAveragesColumns.mData2.mViewRegionCode);
  EXPECT_FALSE(back.mPrintPositionalAveragesColumns.mData2.mViewNumberOfObjPosLat);
  // A version-6 block has none: the flags take their defaults.
  TClassConfigListing old(_Jupiter);
  ASSERT_TRUE(ReadAll(old, OlderBlock(b, 6)));
  EXPECT_TRUE(old.mPrintPositionalAveragesColumns.mData2.mViewObjectCode);
  EXPECT_EQ(Bytes(old).right(4), Hex("01 01 01 01"));
}

TEST(ConfigListing, VersionThreeTakesDefaultsForLaterParts) {
  TClassConfigListing l(_Jupiter);
  l.mMeasurementsFileNameRelativ_WIDE = QString();
  const QByteArray v3 = OlderBlock(Bytes(l), 3);
  TClassConfigListing back(_Jupiter);
  back.mPrintPositionalAveragesColumns.ResetData(false, false);
  back.mPrintDriftDataColumns.ResetData(false);
  back.mDriftAveragesFileNameRelativ_WIDE = QStringLiteral("x.daf");
  back.mSingleDriftsFileNameRelativ_WIDE = QStringLiteral("x.sdf");
  ASSERT_TRUE(ReadAll(back, v3));
  EXPECT_TRUE(back.mPrintPositionalAveragesColumns.mData.mViewDateUT);
  EXPECT_TRUE(back.mPrintDriftDataColumns.mData.mViewQualityValue);
  EXPECT_TRUE(back.mDriftAveragesFileNameRelativ_WIDE.isEmpty());
  EXPECT_TRUE(back.mSingleDriftsFileNameRelativ_WIDE.isEmpty());
  EXPECT_EQ(Bytes(back), Bytes(TClassConfigListing(_Jupiter)));
  for (int v : {4, 5, 6}) {
    TClassConfigListing c(_Jupiter);
    EXPECT_TRUE(ReadAll(c, OlderBlock(Bytes(l), v))) << v;
  }
}

TEST(ConfigListing, RefusedBlocksLeaveTheSettingsAlone) {
  TClassConfigListing l(_Jupiter);
  const QByteArray b = Bytes(l);
  struct Case {
    const char* name;
    int offset;
    char value;
  } cases[] = {{"version 2", 12, 2},
               {"other mark", 3, 'S'},
               {"body 5 into body 6", 16, 6},
               {"list print version 1", kPrintAt + 8, 1},
               {"modification version 1", kModAt, 1}};
  for (const Case& c : cases) {
    QByteArray bad = b;
    bad[c.offset] = c.value;
    TClassConfigListing s(_Jupiter);
    s.mSelectionsFileNameRelativ_WIDE = QStringLiteral("keep.wse");
    EXPECT_FALSE(ReadAll(s, bad)) << c.name;
    EXPECT_EQ(s.mSelectionsFileNameRelativ_WIDE, QStringLiteral("keep.wse")) << c.name;
  }
}

TEST(ConfigListing, ReadTakesOnlyTheRotationSystemOfTheModification) {
  TClassConfigListing l(_Jupiter);
  l.mModData.mData.mModSystem = 2;
  l.mModData.mData.mModLongNull = 123.0;
  l.mModData.mData.mSelLongFrom = 40.0;
  l.mListPrintData.mPrinterName_WIDE = QStringLiteral("Laser");
  l.mSingleDriftsFileNameRelativ_WIDE = QStringLiteral("d\\s.sdf");
  TClassConfigListing back(_Jupiter);
  back.mModData.mData.mSelLongFrom = 7.0;
  ASSERT_TRUE(ReadAll(back, Bytes(l)));
  EXPECT_EQ(back.mModData.mData.mModSystem, 2);
  EXPECT_EQ(back.mModData.mData.mModLongNull, 123.0);
  EXPECT_EQ(back.mModData.mData.mSelLongFrom, 7.0);
  EXPECT_EQ(back.mListPrintData.mPrinterName_WIDE, QStringLiteral("Laser"));
  EXPECT_EQ(back.mSingleDriftsFileNameRelativ_WIDE, QStringLiteral("d\\s.sdf"));
  TClassConfigListing other(_Mars);
  EXPECT_FALSE(other.CopyData(l));
}

TEST(ConfigListing, TruncationAndCorruption) {
  TClassConfigListing l(_Jupiter);
  l.mMeansFileNameRelativ_WIDE = QStringLiteral("m.pav");
  const QByteArray b = Bytes(l);
  const auto make = [] { return std::make_unique<TClassConfigListing>(_Jupiter); };
  testutil::ExpectEveryTruncationRefused(b, make);
  testutil::ExpectEveryCorruptionSurvived(b, make);
}

// What a window changed against its copy at opening reaches the shared
// settings field by field; what it left alone keeps the shared value.
TEST(ConfigListing, TakeChangesFromTakesOnlyTheChangedFields) {
  TClassConfigListing shared(_Jupiter), atOpen(_Jupiter), mine(_Jupiter);
  // Changed elsewhere after the window opened.
  shared.mListPrintData.mData.mPosTopMM = 12;
  shared.mPrintMeasurementsColumns.mData.mViewLatitude = false;
  shared.mMeasurementsFileNameRelativ_WIDE = QStringLiteral("other.mea");
  // Changed by the window.
  mine.mListPrintData.mData.mFontSize = 14;
  mine.mListPrintData.mFontName_WIDE = QStringLiteral("Liberation Mono");
  mine.mPrintMeasurementsColumns.mData.mViewPhase = false;
  mine.mPrintPositionalAveragesColumns.mData2.mViewRegionCode = false;
  mine.mPrintDriftDataColumns.mData.mViewDataTypeForLongitudeRanges = _ovMetricVelocityInCurrentSystem;
  mine.mModData.mData.mModSystem = 3;
  mine.mModData.mData.mSelLatFrom = -10;  // not a field the listing settings carry back
  mine.mCentralMeridianTimingsFileNameRelativ_WIDE = QStringLiteral("new.cmt");
  ASSERT_TRUE(shared.TakeChangesFrom(atOpen, mine));
  EXPECT_EQ(shared.mListPrintData.mData.mPosTopMM, 12);
  EXPECT_FALSE(shared.mPrintMeasurementsColumns.mData.mViewLatitude);
  EXPECT_EQ(shared.mMeasurementsFileNameRelativ_WIDE, QStringLiteral("other.mea"));
  EXPECT_EQ(shared.mListPrintData.mData.mFontSize, 14);
  EXPECT_EQ(shared.mListPrintData.mFontName_WIDE, QStringLiteral("Liberation Mono"));
  EXPECT_FALSE(shared.mPrintMeasurementsColumns.mData.mViewPhase);
  EXPECT_FALSE(shared.mPrintPositionalAveragesColumns.mData2.mViewRegionCode);
  EXPECT_EQ(shared.mPrintDriftDataColumns.mData.mViewDataTypeForLongitudeRanges, _ovMetricVelocityInCurrentSystem);
  EXPECT_EQ(shared.mModData.mData.mModSystem, 3);
  EXPECT_EQ(shared.mModData.mData.mSelLatFrom, TClassObjectPositionModification(_Jupiter).mData.mSelLatFrom);
  EXPECT_EQ(shared.mCentralMeridianTimingsFileNameRelativ_WIDE, QStringLiteral("new.cmt"));
  TClassConfigListing mars(_Mars);
  EXPECT_FALSE(shared.TakeChangesFrom(mars, mine));
  EXPECT_FALSE(mars.TakeChangesFrom(atOpen, mine));
}
