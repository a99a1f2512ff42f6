/*
 * Checks how the settings block of TClassConfigAdminTools is written, read back, copied and
 * merged. Most tests serialize an object from Filled with BytesOf, alter or shorten the bytes, and
 * load them into another object with ReadInto. The expected offsets and sizes are tied to block
 * version 14, so a change to the layout must be carried through to the constants and cut positions
 * here. Reading, copying and merging are also tried across two planets, where each must be
 * refused.
 */
#include "settings/config_admin_tools.h"

#include "component_settings_test_util.h"
#include "settings_test_util.h"

using comptest::BytesOf;
using comptest::Hex;
using comptest::ReadInto;

namespace {
using Ats = TClassConfigAdminTools;

// Items 20 to 24 of a block whose drift folders are empty.
constexpr int kTailFrom10 = 60 + 24 + 8 + (16 + 16) + (21 + 16);

// Sets values on both sides of the version 9 cut, so a test can tell a field that was read from
// one left at its default. The drift folders must stay empty: kTailFrom10 counts bytes back from
// the end of the block, and a longer folder there would shift every cut.
std::unique_ptr<Ats> Filled(TPlanet planet) {
  auto c = std::make_unique<Ats>(planet);
  c->mData2.mExportTypeMEA = _ExportCSV;
  c->mData2.mExportTypeSEL = _ExportDBF;
  c->mData3.mExportTypeDriftData = _ExportTXT;
  c->mData4.mExportTypeSingleDrifts = _ExportCSV;
  c->mDataTest_CMT_DirAbsolut_WIDE = QStringLiteral("/home/jürgen/cmt/");
  c->mLastRenamedFileAbsolut_WIDE = QStringLiteral("/data/x.mea");
  c->mExport_SEL_DestDirAbsolut_WIDE = QStringLiteral("/exp/δ/");
  c->mErrorFilesDirRelativ_WIDE = QStringLiteral("err\\");
  c->mExportMeasurementsColumns.mData.mViewPhase = false;
  c->mCompareSelectionsColumns.mData.mViewObserverCode = false;
  c->mExportPositionalAveragesColumns.mData2.mViewNumberOfObjPosLat = false;
  c->mComparePositionalAveragesColumns.mData.mViewErrLong = false;
  c->mExportDriftDataColumns.mData.mViewQualityValue = false;
  c->mExportDriftDataColumns.mData.mViewDataTypeForLongitudeRanges = _ovMetricVelocityInCurrentSystem;
  c->mExportSingleDriftsColumns.mData.mViewB0 = false;
  return c;
}
}  // namespace

TEST(ConfigAdminTools, LayoutOfADefaultBlock) {
  const QByteArray b = BytesOf(Ats(_Mars));
  // An empty folder takes 8 bytes, a 4-byte marker and a 4-byte zero length, so the whole default
  // block is 20 + 272 + 60 + 80 + 161 = 593 bytes.
  ASSERT_EQ(b.size(), 16 + 4 + 34 * 8 + 60 + 10 * 8 + kTailFrom10);
  // The version is the little-endian number starting at byte 8, here 0e for 14; later tests patch
  // that byte to imitate older blocks.
  EXPECT_EQ(b.left(20), Hex("07 2a2a4154532a2a 0e000000 04 000000 00 00 00 00"));
  EXPECT_EQ(b.mid(20, 8), Hex("2a57532a 00000000"));
  // The export columns of timings, measurements and selections follow item 14.
  const qsizetype cols = 20 + 34 * 8;
  EXPECT_EQ(b.mid(cols + 18, 19), Hex("01 00 01 01 01 00 01 01 00 00 00 01 00 01 01 01 01 01 01"));
  // The single-drift item closes the block: its format byte and 20 flags.
  EXPECT_EQ(b.right(21 + 16).left(21), Hex("00 0101010101010101010101010101010101010101"));
}

TEST(ConfigAdminTools, RoundTripWithNonAsciiFolders) {
  const auto src = Filled(_Jupiter);
  Ats dst(_Jupiter);
  bool all = false;
  ASSERT_TRUE(ReadInto(dst, BytesOf(*src), &all));
  EXPECT_TRUE(all);
  EXPECT_EQ(dst.mDataTest_CMT_DirAbsolut_WIDE, QStringLiteral("/home/jürgen/cmt/"));
  EXPECT_EQ(dst.mExport_SEL_DestDirAbsolut_WIDE, QStringLiteral("/exp/δ/"));
  EXPECT_FALSE(dst.mExportPositionalAveragesColumns.mData2.mViewNumberOfObjPosLat);
  EXPECT_EQ(dst.mExportDriftDataColumns.mData.mViewDataTypeForLongitudeRanges, _ovMetricVelocityInCurrentSystem);
  // Comparing the serialized bytes also covers the written fields not checked one by one above.
  EXPECT_EQ(BytesOf(dst), BytesOf(*src));
}

TEST(ConfigAdminTools, Version9BlockKeepsLaterDefaults) {
  const auto src = Filled(_Saturn);
  const QByteArray v14 = BytesOf(*src);
  QByteArray v9 = v14.left(v14.size() - kTailFrom10);
  // The version must be lowered along with the cut, since a shortened block that still claims
  // version 14 is refused.
  v9[8] = 9;
  Ats dst(_Saturn);
  bool all = false;
  ASSERT_TRUE(ReadInto(dst, v9, &all));
  EXPECT_TRUE(all);
  // The object keeps the current version after reading an old block, so saving it again writes the
  // full version 14 layout.
  EXPECT_EQ(dst.mData.mATSVersion, 14);
  EXPECT_EQ(dst.mErrorFilesDirRelativ_WIDE, QStringLiteral("err\\"));
  EXPECT_FALSE(dst.mExportMeasurementsColumns.mData.mViewPhase);
  EXPECT_TRUE(dst.mCompareSelectionsColumns.mData.mViewObserverCode);
  EXPECT_TRUE(dst.mExportPositionalAveragesColumns.mData2.mViewNumberOfObjPosLat);
  EXPECT_TRUE(dst.mComparePositionalAveragesColumns.mData.mViewErrLong);
  EXPECT_TRUE(dst.mExportDriftDataColumns.mData.mViewQualityValue);
  EXPECT_TRUE(dst.mExportSingleDriftsColumns.mData.mViewB0);
  EXPECT_EQ(dst.mData3.mExportTypeDriftData, _ExportPRT);
  EXPECT_EQ(dst.mData4.mExportTypeSingleDrifts, _ExportPRT);
  EXPECT_EQ(BytesOf(dst).size(), v14.size());

  // Dropping only the last 32 + 37 = 69 bytes keeps the first 92 bytes of the tail. The positional
  // averages flag, left true by the previous read, must therefore turn false now.
  QByteArray v12 = v14.left(v14.size() - (16 + 16) - (21 + 16));
  v12[8] = 12;
  ASSERT_TRUE(ReadInto(dst, v12));
  EXPECT_FALSE(dst.mExportPositionalAveragesColumns.mData2.mViewNumberOfObjPosLat);
  EXPECT_TRUE(dst.mExportDriftDataColumns.mData.mViewQualityValue);
}

TEST(ConfigAdminTools, RefusedBlocksLeaveObjectUnchanged) {
  const QByteArray good = BytesOf(*Filled(_Jupiter));
  QByteArray v8 = good;
  v8[8] = 8;
  QByteArray format4 = good;
  format4[17] = 4;
  // This keeps 63 bytes. Each of the 34 folders needs at least 8 bytes after the first 20, so the
  // cut always lands among them.
  QByteArray cutInStrings = good.left(20 + 5 * 8 + 3);
  for (const QByteArray& bad : {v8, format4, cutInStrings}) {
    Ats target(_Jupiter);
    EXPECT_FALSE(ReadInto(target, bad));
    // Matching a fresh object shows that nothing read before the refusal was kept.
    EXPECT_EQ(BytesOf(target), BytesOf(Ats(_Jupiter)));
  }
  Ats saturn(_Saturn);
  // The same block loads into a Jupiter object in the round trip test, so only the planet differs
  // here.
  EXPECT_FALSE(ReadInto(saturn, good));
  EXPECT_FALSE(saturn.CopyData(*Filled(_Jupiter)));
  EXPECT_TRUE(saturn.mDataTest_CMT_DirAbsolut_WIDE.isEmpty());
  bool cancel = false;
  EXPECT_FALSE(saturn.RepairReferences(QString(), false, cancel));
}

TEST(ConfigAdminTools, EveryCutIsRefused) {
  // The new objects share the block's planet; otherwise each read would be refused for the planet
  // and the cuts would prove nothing.
  comptest::ExpectEveryCutRefused<Ats>(BytesOf(*Filled(_Uranus)), [] { return std::make_unique<Ats>(_Uranus); });
}

TEST(ConfigAdminTools, EveryCorruptedByteIsSurvived) {
  testutil::ExpectEveryCorruptionSurvived(BytesOf(*Filled(_Uranus)), [] {
    return std::unique_ptr<TClassSerializeableAbstract>(std::make_unique<TClassConfigAdminTools>(_Uranus));
  });
}

TEST(ConfigAdminTools, OnlyChangedFieldsAreHandedBack) {
  // Two windows copied the same settings; each changed one thing.
  Ats global(_Jupiter);
  global.mDataTest_MEA_DirAbsolut_WIDE = QStringLiteral("/old/");
  Ats before(_Jupiter);
  before.CopyData(global);
  Ats first(_Jupiter), second(_Jupiter);
  first.CopyData(global);
  second.CopyData(global);
  first.mDataTest_MEA_DirAbsolut_WIDE = QStringLiteral("/first/ä/");
  second.mFileSorting_CMT_DirAbsolut_WIDE = QStringLiteral("/second/");
  second.mData2.mExportTypePAV = _ExportCSV;
  second.mComparePositionalAveragesColumns.mData2.mViewRegionCode = false;

  ASSERT_TRUE(global.CopyChangesFrom(before, first));
  // The second window still holds "/old/", which equals the value in before, so it counts as
  // unchanged and must not overwrite "/first/ä/".
  ASSERT_TRUE(global.CopyChangesFrom(before, second));  // destroyed last
  EXPECT_EQ(global.mDataTest_MEA_DirAbsolut_WIDE, QStringLiteral("/first/ä/"));
  EXPECT_EQ(global.mFileSorting_CMT_DirAbsolut_WIDE, QStringLiteral("/second/"));
  EXPECT_EQ(global.mData2.mExportTypePAV, _ExportCSV);
  EXPECT_FALSE(global.mComparePositionalAveragesColumns.mData2.mViewRegionCode);

  Ats saturn(_Saturn);
  // The Saturn object's empty folder differs from before, so a merge that ignored the planet would
  // erase "/first/ä/".
  EXPECT_FALSE(global.CopyChangesFrom(before, saturn));
  EXPECT_EQ(global.mDataTest_MEA_DirAbsolut_WIDE, QStringLiteral("/first/ä/"));
}
