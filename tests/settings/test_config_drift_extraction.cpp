/*
 * Checks how TClassConfigDriftExtraction stores its settings: a head record, three file names,
 * then two records that later versions appended at the end. Because the names vary in length, the
 * tests address the head from the front and the last two records from the back, 44 bytes together.
 * Shortened blocks with a changed version byte stand in for older files and must leave the absent
 * records at their defaults. Other tests cover defaults per body, the forced extension of the
 * result name and the refusal of a different body.
 */
#include "settings/config_drift_extraction.h"

#include "component_settings_test_util.h"
#include "settings_test_util.h"
#include "test_util.h"

#include <cstring>

using comptest::BytesOf;
using comptest::Hex;
using comptest::ReadInto;

namespace {
TClassConfigDriftExtraction Filled(TPlanet planet) {
  TClassConfigDriftExtraction c(planet);
  c.mData.mMinContrast = 40;
  c.mData.mLatStepDeg = 0.25;
  c.mData.mChannel = _Rotkanal;
  c.mData.mDeltaLongDeg = 0.05;
  c.mData2.mLongFromDeg = 300.0;
  c.mData2.mHideLargeObjects = false;
  c.mData3.mComputeRunningLongIntervals = true;
  c.mData3.mLongIncrementDeg = 7.5;
  c.mData3.mOutputValueForSingularValueComputation = _ovLongDriftInDefaultSystem;
  c.mImage1FileNameRelativ_WIDE = QStringLiteral("maps\\a.png");
  c.mImage2FileNameRelativ_WIDE = QStringLiteral("maps\\b.ims");
  c.mResultFileNameRelativ_WIDE = QStringLiteral("out\\r.ddf");
  return c;
}

// Copies the eight bytes instead of casting the pointer, because doubles in these records start at
// offsets such as 20 and 52, which are not multiples of 8.
double DoubleAt(const QByteArray& b, qsizetype offset) {
  double v = 0;
  std::memcpy(&v, b.constData() + offset, 8);
  return v;
}
}  // namespace

TEST(ConfigDriftExtraction, LayoutOfTheThreeRecords) {
  const QByteArray b = BytesOf(Filled(_Jupiter));
  // Version 4 stands at offset 8, body 5 at offset 12 and the contrast 40 (hex 28) at offset 16;
  // the 3.0 at offset 20 is a default that Filled leaves alone.
  EXPECT_EQ(b.left(20), Hex("07 2a2a4445532a2a 04000000 05 000000 28000000"));
  EXPECT_EQ(DoubleAt(b, 20), 3.0);
  EXPECT_EQ(DoubleAt(b, 52), 0.25);
  EXPECT_EQ(b.mid(60, 4), Hex("01 000000"));  // planetographic latitudes for Jupiter
  EXPECT_EQ(DoubleAt(b, 64), 60.0);
  EXPECT_EQ(b.mid(80, 8), Hex("01 000000 02000000"));  // red channel, system 2
  EXPECT_EQ(DoubleAt(b, 88), 0.05);
  // Records 2 and 3 close the block: 20 and 24 bytes.
  const QByteArray r2 = b.right(44).left(20);
  EXPECT_EQ(DoubleAt(r2, 0), 300.0);
  EXPECT_EQ(DoubleAt(r2, 8), 360.0);
  EXPECT_EQ(r2.mid(16), Hex("00 000000"));
  const QByteArray r3 = b.right(24);
  EXPECT_EQ(r3.left(4), Hex("01 000000"));
  EXPECT_EQ(DoubleAt(r3, 4), 40.0);
  EXPECT_EQ(DoubleAt(r3, 12), 7.5);
  // Four one-byte fields end the record without padding; the last holds the output value chosen in
  // Filled.
  EXPECT_EQ(r3.mid(20), Hex("00 00 00 01"));
}

// Every stored field of the three records holds a value of its own, so a
// field that moves or changes its width shows in the bytes.
TEST(ConfigDriftExtraction, EveryFieldHasItsPlace) {
  TClassConfigDriftExtraction c(_Saturn);
  TDriftExtractionSettings& d = c.mData;
  d.mMinContrast = 0x11;
  d.mMinSignifikanz = 1.5;
  d.mMinMappingLongitudesDeg = 2.5;
  d.mLatFromDeg = 3.5;
  d.mLatToDeg = 4.5;
  d.mLatStepDeg = 5.5;
  d.mLatType = _ML_Planetographisch;
  d.mImage1DeltaLongToCM = 6.5;
  d.mImage2DeltaLongToCM = 7.5;
  d.mChannel = _Blaukanal;
  // Integers get small hex values and doubles get halves, so a swapped pair is visible in the
  // expected bytes; flags and enums have too few values to be unique.
  d.mSystem = 0x12;
  d.mDeltaLongDeg = 8.5;
  c.mData2.mLongFromDeg = 9.5;
  c.mData2.mLongToDeg = 10.5;
  c.mData2.mHideLargeObjects = false;
  TDriftExtractionSettings3& d3 = c.mData3;
  d3.mComputeRunningLongIntervals = true;
  d3.mLongIntervalPMDeg = 11.5;
  d3.mLongIncrementDeg = 12.5;
  d3.mHideMagentaAreas = false;
  d3.mUseSupersamplingForLatitudeRange = true;
  d3.mOutputTypeForLongIntervalResults = _otAllValues;
  d3.mOutputValueForSingularValueComputation = _ovLongDriftInDefaultSystem;
  const QByteArray b = BytesOf(c);
  EXPECT_EQ(b.left(TClassConfigDriftExtraction::kHeadSize),
            Hex("072a2a44 45532a2a 04000000 06000000 11000000 00000000 0000f83f 00000000"
                "00000440 00000000 00000c40 00000000 00001240 00000000 00001640 01000000"
                "00000000 00001a40 00000000 00001e40 03000000 12000000 00000000 00002140"));
  // The 44 bytes split into 20 for record 2 (two doubles, a flag, three padding bytes) and 24 for
  // record 3 (a padded flag, two doubles, four single bytes).
  EXPECT_EQ(b.right(44), Hex("00000000 00002340 00000000 00002540 00000000 01000000 00000000 00002740"
                             "00000000 00002940 00010101"));

  TClassConfigDriftExtraction back(_Saturn);
  ASSERT_TRUE(ReadInto(back, b));
  EXPECT_EQ(BytesOf(back), b);
  EXPECT_EQ(back.mData.mImage2DeltaLongToCM, 7.5);
  EXPECT_EQ(back.mData2.mLongToDeg, 10.5);
  EXPECT_EQ(back.mData3.mOutputValueForSingularValueComputation, d3.mOutputValueForSingularValueComputation);
}

// The default system and latitude type vary independently: Jupiter and Venus share system 2 but
// differ in latitude type, while Venus and Mars share the type but differ in system.
TEST(ConfigDriftExtraction, DefaultsPerBody) {
  struct Case {
    TPlanet planet;
    int32_t system;
    TMapLatitudes latType;
  } cases[] = {
      {_Jupiter, 2, _ML_Planetographisch}, {_Mars, 1, _ML_Planetozentrisch}, {_Venus, 2, _ML_Planetozentrisch}};
  for (const Case& c : cases) {
    const TClassConfigDriftExtraction s(c.planet);
    EXPECT_EQ(s.mData.mSystem, c.system) << int(c.planet);
    EXPECT_EQ(s.mData.mLatType, c.latType) << int(c.planet);
    EXPECT_EQ(s.mData.mChannel, _Graubild);
    EXPECT_EQ(s.mData3.mOutputValueForSingularValueComputation, _ovMetricVelocityInCurrentSystem);
  }
}

TEST(ConfigDriftExtraction, ResetFurtherSettingsOnlyKeepsNamesAndBody) {
  TClassConfigDriftExtraction s = Filled(_Saturn);
  // Filled moved the contrast to 40 and flipped both flags, so 25, true and false below can only
  // come from the reset.
  s.ResetFurtherSettingsOnly();
  EXPECT_EQ(s.mImage1FileNameRelativ_WIDE, QStringLiteral("maps\\a.png"));
  EXPECT_EQ(s.mResultFileNameRelativ_WIDE, QStringLiteral("out\\r.ddf"));
  EXPECT_EQ(s.mData.mPlanet, _Saturn);
  EXPECT_EQ(s.mData.mMinContrast, 25);
  EXPECT_TRUE(s.mData2.mHideLargeObjects);
  EXPECT_FALSE(s.mData3.mComputeRunningLongIntervals);
}

TEST(ConfigDriftExtraction, OlderVersionsKeepDefaultsAndWriteVersion4) {
  const QByteArray v4 = BytesOf(Filled(_Mars));
  // Version 2 ends after the file names, so both trailing records (20 + 24 bytes) are cut off and
  // the version byte at offset 8 is lowered to match.
  QByteArray v2 = v4.left(v4.size() - 44);
  v2[8] = 2;
  TClassConfigDriftExtraction s(_Mars);
  bool all = false;
  ASSERT_TRUE(ReadInto(s, v2, &all));
  EXPECT_TRUE(all);
  EXPECT_EQ(s.mData2.mLongFromDeg, 0.0);
  EXPECT_EQ(s.mData2.mLongToDeg, 360.0);
  EXPECT_TRUE(s.mData2.mHideLargeObjects);
  EXPECT_FALSE(s.mData3.mComputeRunningLongIntervals);
  EXPECT_EQ(s.mData3.mLongIntervalPMDeg, 40.0);
  EXPECT_EQ(s.mData3.mOutputTypeForLongIntervalResults, _otMinMaxValues);
  EXPECT_EQ(s.mData.mMinContrast, 40);
  EXPECT_EQ(BytesOf(s).size(), v4.size());
  // Saving upgrades the block: the object read from version 2 writes version 4 at full length.
  EXPECT_EQ(BytesOf(s)[8], 4);

  // Version 3 has record 2 but not record 3, so only the last 24 bytes go; the start longitude 300
  // is read while the increment stays at 5.0 instead of the 7.5 in the source.
  QByteArray v3 = v4.left(v4.size() - 24);
  v3[8] = 3;
  ASSERT_TRUE(ReadInto(s, v3));
  EXPECT_EQ(s.mData2.mLongFromDeg, 300.0);
  EXPECT_EQ(s.mData3.mLongIncrementDeg, 5.0);

  // A higher version number is accepted and read with the version 4 layout; the object then holds
  // 4, so it writes the same bytes as v4.
  QByteArray v7 = v4;
  v7[8] = 7;
  ASSERT_TRUE(ReadInto(s, v7));
  EXPECT_EQ(s.mData.mDESVersion, 4);
  EXPECT_EQ(BytesOf(s), v4);

  // Version 2 is the lowest one accepted; the same bytes marked as version 1 are refused.
  QByteArray v1 = v2;
  v1[8] = 1;
  EXPECT_FALSE(ReadInto(s, v1));
}

TEST(ConfigDriftExtraction, ResultNameGetsDdfExtension) {
  struct Case {
    const char* stored;
    const char* read;
  } cases[] = {{"out\\r.txt", "out\\r.ddf"}, {"out\\r", "out\\r.ddf"}, {"", ""}};
  for (const Case& c : cases) {
    TClassConfigDriftExtraction src = Filled(_Mars);
    src.mResultFileNameRelativ_WIDE = QString::fromLatin1(c.stored);
    // The target starts with a result name of its own, so the empty case also shows that an empty
    // stored name replaces it and gets no extension.
    TClassConfigDriftExtraction dst = Filled(_Mars);
    ASSERT_TRUE(ReadInto(dst, BytesOf(src)));
    EXPECT_EQ(dst.mResultFileNameRelativ_WIDE, QString::fromLatin1(c.read)) << c.stored;
  }
}

TEST(ConfigDriftExtraction, OtherBodyIsRefusedButReadPlanetNamesIt) {
  testutil::TempFolder dir;
  const QString name = dir.file(QStringLiteral("s.des"));
  ASSERT_TRUE(Filled(_Saturn).SaveData(name));
  TClassConfigDriftExtraction jupiter(_Jupiter);
  // LoadData demands the object's own body and leaves the names empty on refusal, whereas
  // ReadPlanet reports the body found in the file, so a caller can learn which object to create.
  EXPECT_FALSE(jupiter.LoadData(name));
  EXPECT_TRUE(jupiter.mImage1FileNameRelativ_WIDE.isEmpty());
  TPlanet planet = _Unknown;
  EXPECT_TRUE(jupiter.ReadPlanet(name, planet));
  EXPECT_EQ(planet, _Saturn);
  EXPECT_FALSE(jupiter.CopyData(Filled(_Saturn)));
  TClassConfigDriftExtraction saturn(_Saturn);
  EXPECT_TRUE(saturn.LoadData(name));
  EXPECT_EQ(BytesOf(saturn), BytesOf(Filled(_Saturn)));
}

TEST(ConfigDriftExtraction, EveryCutIsRefused) {
  comptest::ExpectEveryCutRefused<TClassConfigDriftExtraction>(
      BytesOf(Filled(_Neptune)), [] { return std::make_unique<TClassConfigDriftExtraction>(_Neptune); });
}

TEST(ConfigDriftExtraction, EveryCorruptedByteIsSurvived) {
  testutil::ExpectEveryCorruptionSurvived(BytesOf(Filled(_Neptune)), [] {
    return std::unique_ptr<TClassSerializeableAbstract>(std::make_unique<TClassConfigDriftExtraction>(_Neptune));
  });
}
