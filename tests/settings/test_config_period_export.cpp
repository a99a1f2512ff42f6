/*
 * Checks how the period export settings are turned into bytes and back, and which byte blocks they
 * refuse. Filled builds a populated object for a chosen body; the tests write it out, patch single
 * bytes at fixed offsets and read the result into another object. Those offsets come from a
 * 24-byte head: tag, version at 8, body at 12, file count at 16, export type at 20. Refused input
 * must leave the reading object as it was.
 */
#include "settings/config_period_export.h"

#include "component_settings_test_util.h"
#include "settings_test_util.h"
#include "test_util.h"

using comptest::BytesOf;
using comptest::Hex;
using comptest::ReadInto;

namespace {
TClassConfigPeriodExport Filled(TPlanet planet) {
  TClassConfigPeriodExport c(planet);
  c.mData.mExportDataType = _TimeLongitude;
  c.mSourceFilesListRelativ_WIDE = {QStringLiteral("sel\\a.wse"), QStringLiteral("b.wse")};
  c.mSingleDriftDataFileNameRelative_WIDE = QStringLiteral("d.sdf");
  c.mPeriodDataFileNameRelativ_WIDE = QStringLiteral("out\\p.dat");
  return c;
}
}  // namespace

TEST(ConfigPeriodExport, NewObjectIs48Bytes) {
  // Behind the 24-byte head come three empty texts of 8 bytes, a four-byte marker and a zero
  // length: 24 + 3 * 8 = 48.
  EXPECT_EQ(BytesOf(TClassConfigPeriodExport(_Jupiter)), Hex("07 2a2a5045532a2a 01000000 05 000000 00000000 01 000000"
                                                             "2a57532a00000000 2a57532a00000000 2a57532a00000000"));
}

TEST(ConfigPeriodExport, RoundTripAndCountFollowsList) {
  TClassConfigPeriodExport src = Filled(_Jupiter);
  src.mData.mNumberOfSourceFiles = 17;  // whatever it says, the list decides
  const QByteArray b = BytesOf(src);
  // The count is little-endian, so two names appear as 02 in byte 16 instead of the 17 set above.
  EXPECT_EQ(b.mid(16, 4), Hex("02000000"));
  TClassConfigPeriodExport dst(_Jupiter);
  ASSERT_TRUE(ReadInto(dst, b));
  EXPECT_EQ(dst.mSourceFilesListRelativ_WIDE, src.mSourceFilesListRelativ_WIDE);
  EXPECT_EQ(dst.mData.mNumberOfSourceFiles, 2);
  EXPECT_EQ(dst.mData.mExportDataType, _TimeLongitude);
  EXPECT_EQ(BytesOf(dst), b);

  TClassConfigPeriodExport copy(_Jupiter);
  ASSERT_TRUE(copy.CopyData(src));
  EXPECT_EQ(copy.mData.mNumberOfSourceFiles, 2);
  EXPECT_FALSE(TClassConfigPeriodExport(_Saturn).CopyData(src));
}

TEST(ConfigPeriodExport, LaterVersionIsReadAsVersionOne) {
  QByteArray b = BytesOf(Filled(_Jupiter));
  b[8] = 5;
  TClassConfigPeriodExport jupiter(_Jupiter);
  ASSERT_TRUE(ReadInto(jupiter, b));
  // A higher number is accepted but not kept: the object holds 1, so writing it again gives the
  // version-1 bytes.
  EXPECT_EQ(jupiter.mData.mPESVersion, 1);
  EXPECT_EQ(BytesOf(jupiter), BytesOf(Filled(_Jupiter)));
}

TEST(ConfigPeriodExport, AnotherBodysSettingsAreRefused) {
  TClassConfigPeriodExport jupiter = Filled(_Jupiter);
  EXPECT_FALSE(ReadInto(jupiter, BytesOf(Filled(_Saturn))));
  EXPECT_EQ(BytesOf(jupiter), BytesOf(Filled(_Jupiter)));
}

TEST(ConfigPeriodExport, RefusedFilesLeaveObjectUnchanged) {
  const QByteArray good = BytesOf(Filled(_Mars));
  QByteArray threeAnnounced = good;
  // The list holds two names, so a count of 3 contradicts it.
  threeAnnounced[16] = 3;
  QByteArray version0 = good;
  version0[8] = 0;
  QByteArray body10 = good;
  body10[12] = 10;
  QByteArray type2 = good;
  type2[20] = 2;
  for (const QByteArray& bad : {threeAnnounced, version0, body10, type2}) {
    TClassConfigPeriodExport target(_Mars);
    EXPECT_FALSE(ReadInto(target, bad));
    EXPECT_EQ(BytesOf(target), BytesOf(TClassConfigPeriodExport(_Mars)));
  }
}

TEST(ConfigPeriodExport, EmptySavedTextStaysEmpty) {
  // Starting from filled texts shows that an empty saved text replaces the old value and isn't
  // skipped.
  TClassConfigPeriodExport target = Filled(_Mars);
  ASSERT_TRUE(ReadInto(target, BytesOf(TClassConfigPeriodExport(_Mars))));
  EXPECT_TRUE(target.mSingleDriftDataFileNameRelative_WIDE.isEmpty());
  EXPECT_TRUE(target.mSourceFilesListRelativ_WIDE.isEmpty());
}

TEST(ConfigPeriodExport, FileAndReadPlanet) {
  testutil::TempFolder dir;
  const QString name = dir.file(QStringLiteral("p.pes"));
  ASSERT_TRUE(Filled(_Saturn).SaveData(name));
  EXPECT_EQ(dir.read(QStringLiteral("p.pes")), BytesOf(Filled(_Saturn)));
  TPlanet planet = _Sun;
  EXPECT_TRUE(TClassConfigPeriodExport(_Jupiter).ReadPlanet(name, planet));
  EXPECT_EQ(planet, _Saturn);
  EXPECT_FALSE(TClassConfigPeriodExport(_Jupiter).ReadPlanet(dir.file(QStringLiteral("none")), planet));
  // A failed call overwrites the caller's variable: it held _Saturn from the call before.
  EXPECT_EQ(planet, _Unknown);
}

TEST(ConfigPeriodExport, EveryCutIsRefused) {
  comptest::ExpectEveryCutRefused<TClassConfigPeriodExport>(
      BytesOf(Filled(_Pluto)), [] { return std::make_unique<TClassConfigPeriodExport>(_Pluto); });
}

TEST(ConfigPeriodExport, EveryCorruptedByteIsSurvived) {
  testutil::ExpectEveryCorruptionSurvived(BytesOf(Filled(_Pluto)), [] {
    return std::unique_ptr<TClassSerializeableAbstract>(std::make_unique<TClassConfigPeriodExport>(_Pluto));
  });
}
