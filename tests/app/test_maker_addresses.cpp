/*
 * Pins the byte layout of the maker address record, then checks that a saved file loads back equal
 * and that a failed read changes nothing.
 */
#include "app/maker_addresses.h"

#include "test_util.h"

#include <gtest/gtest.h>

namespace {

TEST(MakerAddresses, EmptyByDefault) {
  const TClassConfigMakerAddresses a;
  EXPECT_TRUE(a.mUpdateServer_WIDE.isEmpty());
  EXPECT_TRUE(a.mMakerWebPage_WIDE.isEmpty());
  EXPECT_TRUE(a.mMakerMail_WIDE.isEmpty());
}

TEST(MakerAddresses, FileLayoutAndRoundTrip) {
  TClassConfigMakerAddresses a;
  a.mUpdateServer_WIDE = QStringLiteral("https://h");
  a.mMakerMail_WIDE = QStringLiteral("é");
  TBinaryWriter w;
  ASSERT_TRUE(a.WriteData(w));
  // Lengths are passed explicitly because the literals contain zero bytes. Each string is a *WS*
  // tag, a little-endian byte count and UTF-16 text: nine characters give 0x12, and the unset web
  // page still writes a zero count.
  const QByteArray expected = QByteArray("\x07**ADR**", 8) + QByteArray("\x01\0\0\0", 4) +  //
                              QByteArray("*WS*\x12\0\0\0", 8) + QByteArray("h\0t\0t\0p\0s\0:\0/\0/\0h\0", 18) +
                              QByteArray("*WS*\0\0\0\0", 8) +  //
                              QByteArray("*WS*\x02\0\0\0\xE9\0", 10);
  EXPECT_EQ(w.Data().toHex(), expected.toHex());

  testutil::TempFolder dir;
  ASSERT_TRUE(a.SaveData(dir.file("a.ini")));
  TClassConfigMakerAddresses b;
  ASSERT_TRUE(b.LoadData(dir.file("a.ini")));
  EXPECT_EQ(b.mUpdateServer_WIDE, a.mUpdateServer_WIDE);
  EXPECT_EQ(b.mMakerMail_WIDE, a.mMakerMail_WIDE);
}

TEST(MakerAddresses, TruncatedOrForeignFileLeavesTheObject) {
  TClassConfigMakerAddresses a;
  a.mUpdateServer_WIDE = QStringLiteral("https://h");
  TBinaryWriter w;
  a.WriteData(w);
  // The cut falls inside the last string's count, after the empty web page was already readable,
  // so assigning fields while reading would lose "kept".
  for (const QByteArray& bad : {w.Data().left(w.Data().size() - 3), QByteArray("\x07**XYZ**\x01\0\0\0", 12)}) {
    TClassConfigMakerAddresses b;
    b.mMakerWebPage_WIDE = QStringLiteral("kept");
    TBinaryReader r(bad);
    EXPECT_FALSE(b.ReadData(r));
    EXPECT_EQ(b.mMakerWebPage_WIDE, QStringLiteral("kept"));
  }
}

}  // namespace
