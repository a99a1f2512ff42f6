/*
 * Checks how records of averaged positions pass through two binary layouts, the current one of 218
 * bytes and the old one of 81. Two builders place each value at its offset by hand, so that
 * reading and writing are checked against the layout and not only against each other. The tests
 * read such bytes into an object, look at it through its getters and write it out again. The last
 * test chains both layouts to show what a trip through the old one keeps and what it drops.
 */
#include "records/average_record.h"

#include "base/binary_io.h"
#include "numerics/julian_date.h"
#include "record_bytes.h"
#include "records/selection_record.h"

#include <gtest/gtest.h>

using namespace recordbytes;

namespace {

// The values differ from field to field, so a mix-up of two neighbouring fields shows in the
// getters. Bytes not set here stay zero, and the round trip compares all 218 of them.
QByteArray SaturnPavRecord() {
  QByteArray b(218, '\0');
  b[0] = 4;
  b[1] = char(0x88);  // PF and NS distance flags
  b[2] = 6;
  Put<double>(b, 3, 2455100.75);
  Put<float>(b, 11, 11.0f);
  Put<float>(b, 15, 22.0f);
  Put<float>(b, 19, 33.0f);
  Put<float>(b, 23, 0.4f);
  b[27] = 3;
  Put<float>(b, 28, 5.5f);
  PutShort(b, 32, "STORM");
  PutShort(b, 54, "mean of 12");
  b[87] = 2;
  Put<float>(b, 88, 41.25f);
  Put<float>(b, 92, 0.3f);
  // The counts for longitude and latitude differ on purpose, 12 and 9.
  Put<uint32_t>(b, 96, 12);
  Put<uint32_t>(b, 100, 9);
  // Nine characters and the length byte fill offsets 104 to 113, so the region code has to start
  // at 114.
  PutShort(b, 104, "WS STORM ");
  PutShort(b, 114, "N4");
  return b;
}

// The date stands in the record twice, as calendar fields from offset 2 and as a Julian date at
// offset 11; both are built from the same moment and agree. The count is signed here, unlike in
// the current record.
QByteArray OldMitRecord(const char* tag, int32_t count, uint8_t recordType = 2) {
  QByteArray b(81, '\0');
  b[0] = tag[0];
  b[1] = tag[1];
  Put<int16_t>(b, 2, 2004);
  b[4] = 3;
  b[5] = 7;
  b[6] = 22;
  Put<float>(b, 7, 15.5f);
  Put<double>(b, 11, DateTimeToJD(2004, 3, 7, 22, 15.5, false));
  Put<float>(b, 19, 1.0f);
  Put<float>(b, 23, 2.0f);
  Put<float>(b, 27, 3.0f);
  Put<float>(b, 31, 0.5f);
  // The system is stored as a digit character, while the current record holds it as a plain number
  // at offset 27.
  b[35] = '2';
  Put<float>(b, 36, 4.0f);
  b[40] = char(recordType);
  Put<int32_t>(b, 41, count);
  return b;
}

}  // namespace

TEST(AverageRecord, CurrentRecordRoundTripAndFields) {
  const QByteArray bytes = SaturnPavRecord();
  TClassObjectPositionPositionalAverages a(_Saturn, _PlanetEarth);
  TBinaryReader in(bytes);
  ASSERT_TRUE(a.ReadFromPAVFile(in, true));
  EXPECT_TRUE(a.IsPFDistanceRecord());
  EXPECT_TRUE(a.IsNSDistanceRecord());
  EXPECT_DOUBLE_EQ(a.GetLatitude(), 41.25);
  // The formatted code gets an underscore after its third character, so "WS STORM " becomes "WS
  // _STORM ".
  EXPECT_EQ(a.GetFormatedObjectCode(), QStringLiteral("WS _STORM "));
  EXPECT_EQ(a.GetRegionCode(), QStringLiteral("N4"));
  EXPECT_EQ(a.Average().mNumberOfObsLong, 12u);
  EXPECT_EQ(a.Average().mNumberOfObsLat, 9u);
  TBinaryWriter out;
  ASSERT_TRUE(a.WriteToPAVFile(out));
  EXPECT_EQ(out.Data(), bytes);
  // A selection is another kind: not copied.
  TClassObjectPositionSelection s(_Saturn, _PlanetEarth);
  EXPECT_FALSE(s.CopyData(a));
  TObjectErrorCodes fcs;
  EXPECT_FALSE(a.RepairData(fcs));
}

TEST(AverageRecord, ResetLayoutAndMissingLatitude) {
  TClassObjectPositionPositionalAverages a(_Jupiter, _PlanetEarth);
  QByteArray expected(218, '\0');
  expected[0] = 4;
  expected[2] = 5;
  expected[27] = 1;
  expected[87] = 2;
  // 10000 lies outside any real latitude and marks a record without one.
  Put<float>(expected, 88, 10000.0f);
  PutShort(expected, 104, "         ");
  PutShort(expected, 114, "  ");
  TBinaryWriter out;
  a.WriteToPAVFile(out);
  EXPECT_EQ(out.Data(), expected);
  EXPECT_TRUE(a.GetFormatedObjectCode().isEmpty());
  TAverageTail t = a.Average();
  // 95 degrees is beyond the pole, so it counts as missing too: the getter answers -100 instead of
  // 95.
  t.mAvLat = 95.0f;
  a.SetAverage(t);
  EXPECT_DOUBLE_EQ(a.GetLatitude(), -100.0);
  EXPECT_FALSE(a.HasOriginalLatitude());
}

// The old layout has a single count, which goes to the longitude; a stored -5 is read as 5. The
// latitude count becomes 0, since the record has no latitude.
TEST(AverageRecord, OldRecordReadsMagnitudeOfCountAndNoLatitude) {
  TClassObjectPositionPositionalAverages a(_Mars, _PlanetEarth);
  TBinaryReader in(OldMitRecord("v5", -5));
  ASSERT_TRUE(a.ReadFromMITFile(in, true));
  EXPECT_EQ(a.Average().mNumberOfObsLong, 5u);
  EXPECT_EQ(a.Average().mNumberOfObsLat, 0u);
  EXPECT_EQ(a.Average().mAvLat, 10000.0f);
  EXPECT_EQ(a.GetObjectCode(), QStringLiteral("         "));
  EXPECT_EQ(a.GetSystem(), 2);
}

TEST(AverageRecord, OldRecordTagsAndRecordTypes) {
  struct Case {
    TPlanet planet;
    const char* tag;
    uint8_t recordType;
    // The accepted tag depends on the body: v6 for Jupiter, v5 for Mars. The third row has the
    // right tag for Mars, so only its record type 1 can be the cause of the refusal.
    bool ok;
  } cases[] = {{_Jupiter, "v5", 2, false}, {_Jupiter, "v6", 2, true}, {_Mars, "v5", 1, false}, {_Mars, "v7", 2, false}};
  for (const Case& c : cases) {
    TClassObjectPositionPositionalAverages a(c.planet, _PlanetEarth);
    TBinaryReader in(OldMitRecord(c.tag, 3, c.recordType));
    EXPECT_EQ(a.ReadFromMITFile(in, true), c.ok) << c.planet << c.tag << int(c.recordType);
    if (c.ok) {
      EXPECT_DOUBLE_EQ(a.GetLongitudeInSystem(3, false), 3.0);
    }
  }
}

// The old layout has no room for the latitude, its count or the object ID, so these come back
// empty, while dates, longitudes, error, system and phase survive.
TEST(AverageRecord, CurrentToOldAndBackKeepsTheMeanInLongitude) {
  TClassObjectPositionPositionalAverages a(_Saturn, _PlanetEarth);
  TBinaryReader in(SaturnPavRecord());
  ASSERT_TRUE(a.ReadFromPAVFile(in, true));
  TBinaryWriter out;
  ASSERT_TRUE(a.WriteToMITFile(out));
  const QByteArray old = out.Data();
  ASSERT_EQ(old.size(), 81);
  EXPECT_EQ(old.left(2), QByteArray("v5"));
  EXPECT_EQ(Get<int32_t>(old, 41), 12);
  EXPECT_EQ(old.mid(45), QByteArray(36, '\0'));
  TClassObjectPositionPositionalAverages back(_Saturn, _PlanetEarth);
  TBinaryReader again(old);
  ASSERT_TRUE(back.ReadFromMITFile(again, true));
  // The tolerance of 1e-6 days is about 0.09 seconds.
  EXPECT_NEAR(back.GetJulianDate(), a.GetJulianDate(), 1e-6);
  for (int s = 1; s <= 3; ++s) EXPECT_DOUBLE_EQ(back.GetLongitudeInSystem(s, false), a.GetLongitudeInSystem(s, false));
  EXPECT_EQ(back.mData.mErrLong, a.mData.mErrLong);
  EXPECT_EQ(back.GetSystem(), 3);
  EXPECT_EQ(back.mData.mPhase, a.mData.mPhase);
  EXPECT_EQ(back.Average().mNumberOfObsLong, 12u);
  EXPECT_EQ(back.Average().mNumberOfObsLat, 0u);
  EXPECT_FALSE(back.HasOriginalLatitude());
  EXPECT_TRUE(back.GetObjectID().isEmpty());
}
