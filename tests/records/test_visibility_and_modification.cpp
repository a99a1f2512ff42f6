/*
 * Checks the column visibility defaults and the binary form of a position modification. Visibility
 * flags depend on the body, the old-format switch and a switch for showing columns at all, and
 * they are compared as strings of 0 and 1. The modification is written to memory, and altered
 * copies of those bytes are read back to test other versions. Copies between different bodies are
 * refused in both.
 */
#include "records/position_modification.h"
#include "records/visibility_columns.h"

#include "base/binary_io.h"

#include <gtest/gtest.h>

namespace {

template <class TData, size_t N>
QString OnFlags(const TData& d, const std::array<bool TData::*, N>& fields) {
  // The text follows the order of the field table, so reordering that table changes every expected
  // string.
  QString s;
  for (auto f : fields) s += d.*f ? QLatin1Char('1') : QLatin1Char('0');
  return s;
}

}  // namespace

TEST(VisibilityColumns, MeasurementDefaultsByBody) {
  struct Case {
    TPlanet planet;
    bool old, all;
    const char* flags;  // in stored order
  } cases[] = {
      {_Mars, false, true, "1011101100010111111"},     {_Jupiter, false, true, "1111101111011111111"},
      {_Sun, false, true, "1011101100010011111"},      {_Jupiter, true, true, "1100101111011111111"},
      {_Jupiter, false, false, "0000000000000000000"},
  };
  for (const Case& c : cases) {
    TClassVisibilityMeasurementsColumns cols(c.planet, c.old, c.all);
    EXPECT_EQ(OnFlags(cols.mData, TVisibilityMeasurementsColumns::kFields), QLatin1String(c.flags))
        << int(c.planet) << c.old << c.all;
  }
}

TEST(VisibilityColumns, AveragesOldFormatAndCopyRules) {
  TClassVisibilityPositionalAveragesColumns old(_Jupiter, true, true);
  EXPECT_FALSE(old.mData.mViewPhase);
  EXPECT_FALSE(old.mData.mViewLatitude);
  EXPECT_FALSE(old.mData.mViewLatError);
  EXPECT_FALSE(old.mData2.mViewObjectCode || old.mData2.mViewRegionCode || old.mData2.mViewObjectId_ANSI ||
               old.mData2.mViewNumberOfObjPosLat);
  TClassVisibilityMeasurementsColumns jupiter(_Jupiter, false, false), saturn(_Saturn, false, true);
  // A refused copy changes nothing: Jupiter's flag stays off although Saturn's columns were
  // created switched on.
  EXPECT_FALSE(jupiter.CopyData(saturn));
  EXPECT_FALSE(jupiter.mData.mViewObjectCode);
  jupiter.SetOldFormat(true);
  EXPECT_TRUE(jupiter.IsOldFormat());
  EXPECT_FALSE(jupiter.mData.mViewObjectCode);  // flags follow the format only at reset
  TClassVisibilityDriftDataColumns drift(_Jupiter, false);
  EXPECT_EQ(drift.mData.mViewDataTypeForLongitudeRanges, _ovLongDriftInCurrentSystem);
}

TEST(PositionModification, StoredLayoutAndOldVersions) {
  TClassObjectPositionModification mod(_Jupiter);
  mod.mData.mModLongNull = 12.5;
  TBinaryWriter w;
  ASSERT_TRUE(mod.WriteData(w));
  const QByteArray b = w.Data();
  ASSERT_EQ(b.size(), 105);
  // The first four bytes are the version, 3, with the low byte first; the tests below overwrite
  // just that byte.
  EXPECT_EQ(b.left(8).toHex(), QByteArray("0300000001000000"));
  EXPECT_EQ(b.at(100), 1);                           // lower date limit from the earliest date
  EXPECT_EQ(b.at(104), char(_ML_Planetographisch));  // Jupiter keeps graphic latitudes

  // A version-2 block has no latitude kind: it keeps the reset one and reads as version 3.
  QByteArray v2 = b.left(104);
  v2[0] = 2;
  TClassObjectPositionModification back(_Jupiter);
  back.mData2.mLatitudeType = _ML_Planetozentrisch;
  TBinaryReader r(v2);
  ASSERT_TRUE(back.ReadData(r));
  EXPECT_EQ(back.mData.mModVersion, 3);
  EXPECT_EQ(back.mData.mModLongNull, 12.5);

  QByteArray v1 = b;
  v1[0] = 1;
  TClassObjectPositionModification refused(_Jupiter);
  TBinaryReader r1(v1);
  EXPECT_FALSE(refused.ReadData(r1));
  // The block holds 12.5, so 0.0 shows that a refused read leaves the value alone.
  EXPECT_EQ(refused.mData.mModLongNull, 0.0);

  TClassObjectPositionModification saturn(_Saturn);
  EXPECT_FALSE(saturn.CopyData(mod));
  EXPECT_EQ(saturn.mData.mModLongNull, 0.0);
}
