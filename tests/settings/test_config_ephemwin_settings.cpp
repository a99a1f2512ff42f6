/*
 * Pins the byte layout of the image printing and observational planning settings and checks that
 * reading those bytes restores the same object. The tests serialize an object, compare the result
 * with literal hex, then patch single bytes to see which input is refused. Offsets count from the
 * length byte before the seven-character mark, so the version starts at offset 8.
 */
#include "settings/config_image_printing.h"
#include "settings/config_observational_planning.h"

#include "settings_test_util.h"
#include "test_util.h"

#include <gtest/gtest.h>

using testutil::Bytes;
using testutil::Hex;
using testutil::ReadAll;

TEST(ConfigImagePrinting, RecordLayoutAndRoundTrip) {
  TClassConfigImagePrinting p;
  p.mData.mNoOfCopies = 2;
  p.mData.mPosLeftMM = -5;
  p.mData.mCentersVertical = true;
  p.mData.mFitOnSiteWitdh = true;
  p.mPrinterName_WIDE = QStringLiteral("P");
  // The record takes 48 bytes, with padding after the switches. Strings follow as a four-byte
  // mark, a length in bytes and UTF-16 text: "P" has length 2 and ends at offset 58.
  const QByteArray b = Bytes(p);
  EXPECT_EQ(b.left(58), Hex("07 2a2a4950532a2a 00000000 02000000 01 000000 0a000000 00000000 fbffffff"
                            "00 01 0000 01000000 01000000 00 01 00 00"
                            "2a57532a 02000000 5000"));
  // 0x16 is 22 bytes, two for each of the 11 characters.
  EXPECT_EQ(b.mid(58, 8), Hex("2a57532a 16000000"));  // "Courier New"
  TClassConfigImagePrinting back;
  ASSERT_TRUE(ReadAll(back, b));
  EXPECT_EQ(Bytes(back), b);
  EXPECT_EQ(back.mFontName_WIDE, QStringLiteral("Courier New"));
}

// Every field of the record holds a value of its own (the switches
// alternate), so a field that moves or changes its width shows in the bytes.
TEST(ConfigImagePrinting, EveryFieldHasItsPlace) {
  TClassConfigImagePrinting p;
  // The leading 0 is the stored version, which must stay 0 for the bytes to be readable.
  p.mData = {0, 0x11, false, 0x12, 0x13, 0x14, true, false, 0x15, 0x16, true, false, true};
  p.mPrinterName_WIDE.clear();
  p.mFontName_WIDE.clear();
  const QByteArray b = Bytes(p);
  // A cleared string still writes its mark and a zero length, so the total is 48 + 8 + 8 = 64
  // bytes.
  EXPECT_EQ(b, Hex("072a2a49 50532a2a 00000000 11000000 00000000 12000000 13000000 14000000"
                   "01000000 15000000 16000000 01000100 2a57532a 00000000 2a57532a 00000000"));
  TClassConfigImagePrinting back;
  ASSERT_TRUE(ReadAll(back, b));
  EXPECT_EQ(Bytes(back), b);
  EXPECT_EQ(back.mData.mSizeHeightMM, 0x16);
  EXPECT_TRUE(back.mData.mPrintImageInfo);
  EXPECT_FALSE(back.mData.mFitOnSiteWitdh);
}

TEST(ConfigImagePrinting, RefusalsAndTruncations) {
  const QByteArray b = Bytes(TClassConfigImagePrinting());
  QByteArray v1 = b;
  v1[8] = 1;
  TClassConfigImagePrinting p;
  p.mData.mFontSize = 33;
  EXPECT_FALSE(ReadAll(p, v1));
  // A refused read must leave the object as it was, hence the unusual font size set beforehand.
  EXPECT_EQ(p.mData.mFontSize, 33);
  testutil::ExpectEveryTruncationRefused(b, [] { return std::make_unique<TClassConfigImagePrinting>(); });
}

TEST(ConfigObservationalPlanning, LayoutVersionsAndBody) {
  TClassConfigObservationalPlanning o(_Jupiter);
  o.mData.mOnlyIfPlanetVisible = true;
  o.mData.mGLongDeg = -1.5;
  o.mModData.mData.mModSystem = 2;
  o.mObservationalPlanningFileNameRelativ_WIDE = QStringLiteral("plan.txt");
  const QByteArray b = Bytes(o);
  EXPECT_EQ(b.left(32), Hex("07 2a2a4f50532a2a 01000000 05 01 0000 000000000000f8bf 0000000000000000"));
  // Head, rotation data, string header, then "plan.txt" as 8 characters of two bytes.
  EXPECT_EQ(b.size(), 32 + 105 + 8 + 16);

  // The stored version is not examined.
  QByteArray v2 = b;
  v2[8] = 2;
  TClassConfigObservationalPlanning back(_Jupiter);
  ASSERT_TRUE(ReadAll(back, v2));
  EXPECT_EQ(back.mModData.mData.mModSystem, 2);
  EXPECT_EQ(back.mObservationalPlanningFileNameRelativ_WIDE, QStringLiteral("plan.txt"));
  // Writing puts version 1 back, although version 2 was read.
  EXPECT_EQ(Bytes(back), b);

  TClassConfigObservationalPlanning saturn(_Saturn);
  EXPECT_FALSE(ReadAll(saturn, b));
  EXPECT_FALSE(saturn.CopyData(o));
  QByteArray badMark = b;
  badMark[4] = 'X';
  EXPECT_FALSE(ReadAll(back, badMark));

  // A file's body is answered for version 1 only.
  testutil::TempFolder dir;
  ASSERT_TRUE(dir.write("one.ops", b));
  ASSERT_TRUE(dir.write("two.ops", v2));
  TPlanet p = _Unknown;
  EXPECT_TRUE(back.ReadPlanet(dir.file("one.ops"), p));
  EXPECT_EQ(p, _Jupiter);
  EXPECT_FALSE(back.ReadPlanet(dir.file("two.ops"), p));
  // A failed query resets the result to _Unknown instead of keeping the earlier _Jupiter.
  EXPECT_EQ(p, _Unknown);

  const auto make = [] { return std::make_unique<TClassConfigObservationalPlanning>(_Jupiter); };
  testutil::ExpectEveryTruncationRefused(b, make);
  testutil::ExpectEveryCorruptionSurvived(b, make);
}
