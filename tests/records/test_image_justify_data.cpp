/*
 * Pins down the stored bytes and the default values of the image adjustment data, the position
 * modification and the column visibility flags. Objects are written to bytes, compared with fixed
 * layouts, then read back whole, shortened or altered. Each object is built for one body, and
 * copying from an object of another body must be refused. Older versions that are still accepted
 * are filled up with defaults and raised to the current version.
 */
#include "records/image_justify_data.h"
#include "records/position_modification.h"
#include "records/visibility_columns.h"

#include "settings_test_util.h"

#include <gtest/gtest.h>

using testutil::Bytes;
using testutil::Hex;
using testutil::ReadAll;

TEST(ImageJustifyData, NewObjectLayout) {
  const QByteArray b = Bytes(TClassConfigImageJustifyData(_Jupiter));
  // The tag with its length byte fills bytes 0 to 7, the version starts at 8 and the body is at
  // 12. Four doubles follow from 16 to 47, and the first block ends at 60.
  QByteArray expected =
      Hex("07 2a2a494a442a2a 03000000 05 000000"
          "0000000000000000 0000000000000000 000000000000f03f 0000000000000000"
          "00 00 0000 00000000 00000000");
  // The second and third blocks are all zero in a new object, which brings the total to 60 + 84 =
  // 144 bytes.
  expected += QByteArray(68 + 16, '\0');
  EXPECT_EQ(b, expected);
}

TEST(ImageJustifyData, OlderVersionsAndRefusals) {
  TClassConfigImageJustifyData j(_Jupiter);
  j.mData.mLineP2Org_y = 3.0;
  j.mData2.mPoint1Karth_x = 0.5;
  j.mData3.mPoint1Latitude = 10.0;
  const QByteArray b = Bytes(j);
  // Version 1 ends after the first block, so the first 60 bytes with the version changed make a
  // valid old record.
  QByteArray v1 = b.left(60);
  v1[8] = 1;
  TClassConfigImageJustifyData back(_Jupiter);
  // A value set beforehand shows that reading an old record resets the blocks it does not contain,
  // so nothing remains from earlier use.
  back.mData3.mPoint1Latitude = 99.0;
  ASSERT_TRUE(ReadAll(back, v1));
  EXPECT_EQ(back.mData.mLineP2Org_y, 3.0);
  EXPECT_EQ(back.mData2.mPoint1Karth_x, 0.0);
  EXPECT_EQ(back.mData3.mPoint1Latitude, 0.0);
  EXPECT_EQ(back.mData.mIJDVersion, 3);

  // In turn a version newer than 3, another body and a damaged tag; each must be enough to refuse
  // the record.
  for (auto [offset, value] : {std::pair{8, char(4)}, {12, char(6)}, {1, 'x'}}) {
    QByteArray bad = b;
    bad[offset] = value;
    TClassConfigImageJustifyData c(_Jupiter);
    EXPECT_FALSE(ReadAll(c, bad)) << offset;
    EXPECT_EQ(c.mData.mLineP2Org_x, 1.0);
  }
  TClassConfigImageJustifyData saturn(_Saturn);
  EXPECT_FALSE(saturn.CopyData(j));
  testutil::ExpectEveryTruncationRefused(b, [] { return std::make_unique<TClassConfigImageJustifyData>(_Jupiter); });
}

TEST(PositionModification, LayoutVersionTwoAndCopies) {
  TClassObjectPositionModification m(_Jupiter);
  const QByteArray b = Bytes(m);
  ASSERT_EQ(b.size(), 105);
  EXPECT_EQ(b.left(8), Hex("03000000 01 000000"));
  EXPECT_EQ(b.mid(32, 4), Hex("00 00 0000"));
  EXPECT_EQ(b.mid(100, 5), Hex("01 01 0000 01"));  // both date flags, planetographic for Jupiter
  EXPECT_EQ(Bytes(TClassObjectPositionModification(_Mars)).at(104), 0);

  // Version 2 lacks only the last byte, the latitude type, which must then come from the default
  // of the body: planetographic for Jupiter.
  QByteArray v2 = b.left(104);
  v2[0] = 2;
  TClassObjectPositionModification back(_Jupiter);
  back.mData2.mLatitudeType = _ML_Planetozentrisch;
  back.ResetData();
  ASSERT_TRUE(ReadAll(back, v2));
  EXPECT_EQ(back.mData2.mLatitudeType, _ML_Planetographisch);
  EXPECT_EQ(back.mData.mModVersion, 3);
  EXPECT_EQ(Bytes(back).size(), 105);

  // The record has its full length, so it is the version number alone that causes the refusal.
  QByteArray v1 = b;
  v1[0] = 1;
  EXPECT_FALSE(ReadAll(back, v1));
  TClassObjectPositionModification saturn(_Saturn);
  EXPECT_FALSE(saturn.CopyData(m));
  testutil::ExpectEveryTruncationRefused(b,
                                         [] { return std::make_unique<TClassObjectPositionModification>(_Jupiter); });
}

// One rule for the reference longitude wherever it is asked: an angle, so
// that 360 and 720 shift as little as 0, and 359.995 as little as 0.005.
TEST(PositionModification, ModifiedLongitude) {
  // The cases enclose the two limits: an angle of 0.005 degrees counts as none and 0.02 as a
  // shift, and a drift of 5e-8 counts as none and 2e-7 as one.
  TClassObjectPositionModification m(_Jupiter);
  struct Case {
    double longNull, drift;
    bool modified;
  } cases[] = {{0.0, 0.0, false},   {360.0, 0.0, false}, {720.0, 0.0, false},  {-360.0, 0.0, false},
               {359.95, 0.0, true}, {0.02, 0.0, true},   {-0.005, 0.0, false}, {359.995, 0.0, false},
               {180.0, 0.0, true},  {0.0, 2e-7, true},   {0.005, 5e-8, false}, {360.0, 2e-7, true}};
  for (const Case& c : cases) {
    m.mData.mModLongNull = c.longNull;
    m.mData.mModDriftDegPerDay = c.drift;
    EXPECT_EQ(m.IsModifiedLongitude(), c.modified) << c.longNull;
    // This function sees only the angle, so the cases modified by drift alone must give false
    // here.
    EXPECT_EQ(ShiftsLongitudes(c.longNull), c.modified && c.drift == 0) << c.longNull;
    for (TObjectDataType type : {_odMeasurement, _odCentralMeridianTiming, _odSelection, _odMeanPosition})
      EXPECT_EQ(HasLongitudeModification(type, &m, nullptr, nullptr), c.modified) << c.longNull << " " << type;
  }
}

TEST(VisibilityColumns, DefaultsByBody) {
  TClassVisibilityMeasurementsColumns mars(_Mars, false, true);
  TBinaryWriter w;
  mars.WriteFlags(w);
  // region, systems 2 and 3, current longitude and system off; mDummy off.
  EXPECT_EQ(w.Data(), Hex("01 00 01 01 01 00 01 01 00 00 00 01 00 01 01 01 01 01 01"));
  TClassVisibilityMeasurementsColumns jupiter(_Jupiter, false, true);
  TBinaryWriter wj;
  jupiter.WriteFlags(wj);
  // Against Mars, four flags change from off to on, those at positions 1, 8, 9 and 12 counted from
  // zero. Each flag takes one byte, so a change in their order would break the stored form.
  EXPECT_EQ(wj.Data(), Hex("01 01 01 01 01 00 01 01 01 01 00 01 01 01 01 01 01 01 01"));
  EXPECT_FALSE(TClassVisibilitySelectionsColumns(_Sun, false, true).mData.mViewPhase);
  EXPECT_FALSE(TClassVisibilityCentralMeridianTimingColumns(_Sun, false, true).mData.mViewPhase);

  TClassVisibilityPositionalAveragesColumns old(_Jupiter, true, true);
  EXPECT_FALSE(old.mData.mViewPhase || old.mData.mViewLatitude || old.mData.mViewLatError);
  EXPECT_FALSE(old.mData2.mViewObjectCode || old.mData2.mViewRegionCode || old.mData2.mViewObjectId_ANSI ||
               old.mData2.mViewNumberOfObjPosLat);
  old.SetOldFormat(false);
  EXPECT_FALSE(old.mData.mViewPhase);  // the flags follow the format only at reset

  TClassVisibilityDriftDataColumns none(_Jupiter, false);
  TBinaryWriter wd;
  none.WriteFlags(wd);
  EXPECT_EQ(wd.Data(), QByteArray(15, '\0'));

  TClassVisibilityMeasurementsColumns saturn(_Saturn, false, false);
  EXPECT_FALSE(saturn.CopyData(jupiter));
  EXPECT_FALSE(saturn.mData.mViewObjectCode);
}
