/*
 * Checks that LoadData fills a selection configuration from old binary parameter files, which the
 * tests build field by field at fixed byte offsets. The tests start from a 401-byte base record:
 * one loads it as it is, one extends it to 446 bytes and adds a list of data files beside it, and
 * one has it refused for its length or its body. The loaded fields are then compared with the
 * bytes put in, or with implied values where the record is too short to hold them.
 */
#include "settings/config_selection.h"

#include "base/paths.h"
#include "old_parameter_bytes.h"
#include "settings_test_util.h"

#include <QDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

struct DataFolder : testutil::DataFolder {
  // Paths are joined without a separator, so dir.path() is taken to end in a slash.
  DataFolder() { QDir().mkpath(dir.path() + QStringLiteral("SELECTA/PARAMETR")); }
  QString Parameters(const QString& name) const { return dir.path() + QStringLiteral("SELECTA/PARAMETR/") + name; }
};

// The fields every version has.
OldParameters Version401(int length = 401) {
  // The default of 401 bytes is the shortest record loaded with success here. A length of 446
  // makes room for the later fields, the last of which is the four-byte value at 442.
  OldParameters p(length);
  p.Str(0, "RP SPOT");
  p.Str(10, "E1");
  p.Str(14, "AF");
  p.Str(146, "TEST");
  p.Byte(155, 1);
  p.Byte(156, 1);
  p.Byte(157, 2);
  // 0.5 and 0.25 have exact binary forms, so the 32-bit values survive widening and can be
  // compared with EXPECT_EQ.
  p.Single(158, 0.5f);
  p.Single(162, 0.25f);
  p.Double(166, 0.0);
  p.Double(174, 3000000.0);
  p.Single(200, 350.0f);
  p.Single(204, 10.0f);
  // The system is stored as the character '2' and has to come back as the number 2.
  p.Byte(208, '2');
  p.Str(218, "Line 1");
  p.Str(259, "Zeile \x84");  // OEM 0x84 is a-umlaut
  p.Str(392, "ERRS");
  return p;
}

// cleanPath removes doubled separators and dot segments, so that paths can be compared as plain
// text.
QString Absolute(const QString& stored) { return QDir::cleanPath(RelativeToAbsolutePath(stored)); }

}  // namespace

TEST(SelectionImport, OldestParameterFileTakesTheImpliedValues) {
  DataFolder data;
  const QString name = data.Parameters(QStringLiteral("TEST.SPD"));
  ASSERT_TRUE(data.dir.write(QStringLiteral("SELECTA/PARAMETR/TEST.SPD"), Version401().mBytes));
  TClassConfigSelection s(_Jupiter);
  ASSERT_TRUE(s.LoadData(name));
  const TObjectPositionModificationData& m = s.mModData.mData;
  // The record ends before offset 401, where the later fields start. The values down to the moons
  // flag are therefore what the loader has to supply itself, such as 2447088 for the reference
  // date and 30 for the distance.
  EXPECT_EQ(m.mModJDNull, 2447088.0);
  EXPECT_EQ(m.mModDriftDegPerDay, 0.0);
  EXPECT_EQ(s.mData.mPCF_MaxDistance, 30.0);
  EXPECT_EQ(s.mData.mPCF_Type, _NoPCF);
  EXPECT_EQ(m.mSelLatFrom, -90.0);
  EXPECT_EQ(m.mSelLatTo, 90.0);
  EXPECT_FALSE(m.mModUsePhaseCorrMEA);
  EXPECT_FALSE(s.mObjects.mData.mWithMoonsAndShadows);
  // First JD 0: from the earliest date; last JD 3000000: to the latest.
  EXPECT_TRUE(m.mSelJDFromMin);
  EXPECT_EQ(m.mSelJDFrom, 2299238.5);
  EXPECT_TRUE(m.mSelJDToMax);
  EXPECT_EQ(m.mSelJDTo, 2488069.5);
  // The range 350 to 10 runs across 0 degrees, so its ends must keep their order and not be
  // sorted.
  EXPECT_EQ(m.mSelLongFrom, 350.0);
  EXPECT_EQ(m.mSelLongTo, 10.0);
  EXPECT_EQ(m.mModSystem, 2);
  EXPECT_TRUE(s.mData.mWithZeroErrorCorrection);
  EXPECT_EQ(s.mData.mZeroErrorValue, 0.5);
  EXPECT_TRUE(m.mModUsePhaseCorrCMT);
  EXPECT_EQ(m.mModPhaseCorrectionCMT, 0.25);
  EXPECT_EQ(s.mData.mSortingType, _ExtendedSorting);
  EXPECT_EQ(s.mData.mExtSortingCriterion1, _scLongitude);
  EXPECT_EQ(s.mData.mExtSortingCriterion2, _scNoCriterion);
  // The first object has "RP" at 0, "SPOT" at 3 and "E1" at 10. "AF" at 14 already belongs to the
  // second object.
  EXPECT_EQ(s.mObjects.mObjectList[0].mMPointCode, QStringLiteral("RP"));
  EXPECT_EQ(s.mObjects.mObjectList[0].mObjectCode, QStringLiteral("SPOT"));
  EXPECT_EQ(s.mObjects.mObjectList[0].mRegionCode, QStringLiteral("E1"));
  EXPECT_EQ(s.mObjects.mObjectList[1].mMPointCode, QStringLiteral("AF"));
  // The two lines lie 41 bytes apart in the record. Each ends in CR LF once joined, the last one
  // too.
  EXPECT_EQ(s.mComment_WIDE, QStringLiteral("Line 1\r\nZeile \u00E4\r\n"));
  EXPECT_EQ(Absolute(s.mSelectionsFileRelativ_WIDE), data.dir.path() + QStringLiteral("SELCTDAT/TEST.sel"));
  // The record holds just "ERRS"; the loader adds the folder and the extension.
  EXPECT_EQ(Absolute(s.mErrorDataFileRelativ_WIDE), data.dir.path() + QStringLiteral("FEHLDAT/ERRS.fpd"));
  EXPECT_EQ(Absolute(s.mMeasurementsFilesDirRelativ_WIDE), data.dir.path() + QStringLiteral("MESSDAT"));
  EXPECT_EQ(Absolute(s.mCentralMeridianTimingsFilesDirRelativ_WIDE), data.dir.path() + QStringLiteral("STAMMDAT"));
  EXPECT_TRUE(s.mDataFilesList.empty());  // no list file beside it
}

TEST(SelectionImport, LatestParameterFileWithItsFileList) {
  DataFolder data;
  OldParameters p = Version401(446);
  p.Single(401, 0.125f);
  p.Single(405, 123.5f);
  p.Raw(418, "97 00 00 C0 5B 15");  // Real48 of 2 * 2447088
  p.Byte(424, 1);
  p.Byte(426, _PCF_triples);
  p.Byte(427, _all);
  p.Byte(428, 1);
  p.Single(429, 12.5f);
  p.Byte(433, 1);
  p.Single(434, 0.0625f);
  p.Single(438, -30.0f);
  p.Single(442, 40.0f);
  ASSERT_TRUE(data.dir.write(QStringLiteral("SELECTA/PARAMETR/NEW.SPD"), p.mBytes));
  // A list entry has 26 bytes: the name at 0, flags from 9 to 15 and five 16-bit shifts from 16
  // (16 + 5 * 2 = 26).
  OldParameters entry(26);
  entry.Str(0, "JUP01");
  entry.Byte(9, 1);
  // Only the second of the five shift flags is off, which is why mUseOfsSV is expected false and
  // mUseOfsSR true.
  for (int i = 0; i < 5; ++i) entry.Byte(10 + i, i == 1 ? 0 : 1);
  entry.Byte(15, 1);
  const int16_t shifts[5] = {-2, 3, 0, 0, 5};
  for (int i = 0; i < 5; ++i) qToLittleEndian(shifts[i], entry.mBytes.data() + 16 + 2 * i);
  OldParameters timing(26);
  timing.Str(0, "ZMP02");
  // LoadData is given just the .SPD name and has to find this list by the shared base name NEW.
  ASSERT_TRUE(data.dir.write(QStringLiteral("SELECTA/PARAMETR/NEW.sdd"), entry.mBytes + timing.mBytes + "xx"));

  TClassConfigSelection s(_Jupiter);
  ASSERT_TRUE(s.LoadData(data.Parameters(QStringLiteral("NEW.SPD"))));
  const TObjectPositionModificationData& m = s.mModData.mData;
  // Twice the implied reference date, so a loader that fell back on the implied value would fail
  // here.
  EXPECT_EQ(m.mModJDNull, 2.0 * 2447088.0);
  EXPECT_EQ(m.mModDriftDegPerDay, 0.125);
  EXPECT_EQ(m.mModLongNull, 123.5);
  EXPECT_TRUE(s.mObjects.mData.mWithMoonsAndShadows);
  EXPECT_EQ(s.mData.mPCF_Type, _PCF_triples);
  EXPECT_EQ(s.mData.mPCF_C_Type, _all);
  EXPECT_TRUE(s.mData.mPCF_WithWeighting);
  EXPECT_EQ(s.mData.mPCF_MaxDistance, 12.5);
  EXPECT_TRUE(m.mModUsePhaseCorrMEA);
  EXPECT_EQ(m.mModPhaseCorrectionMEA, 0.0625);
  EXPECT_EQ(m.mSelLatFrom, -30.0);
  EXPECT_EQ(m.mSelLatTo, 40.0);
  ASSERT_EQ(s.mDataFilesList.size(), 2u);  // the two trailing bytes are no entry
  const TClassSelFilesListElement& e = *s.mDataFilesList[0];
  EXPECT_EQ(e.mFileType, _ftPcKIRVAMes);
  EXPECT_EQ(e.mFileName_WIDE, QStringLiteral("JUP01.mes"));
  EXPECT_TRUE(e.mData.mUse);
  EXPECT_TRUE(e.mData.mUseOfsSR);
  EXPECT_FALSE(e.mData.mUseOfsSV);
  EXPECT_EQ(e.mData.mOfsSR_Deg, -2.0);
  EXPECT_EQ(e.mData.mOfsIR_Deg, 5.0);
  EXPECT_EQ(s.mDataFilesList[1]->mFileType, _ftPcKIRVAZmp);
  EXPECT_EQ(s.mDataFilesList[1]->mFileName_WIDE, QStringLiteral("ZMP02.zmp"));
  EXPECT_FALSE(s.mDataFilesList[1]->mData.mUse);
}

TEST(SelectionImport, RefusedFilesLeaveTheSettingsUnchanged) {
  DataFolder data;
  ASSERT_TRUE(data.dir.write(QStringLiteral("SELECTA/PARAMETR/SHORT.SPD"), Version401(400).mBytes));
  ASSERT_TRUE(data.dir.write(QStringLiteral("SELECTA/PARAMETR/SATURN.SPS"), Version401().mBytes));
  struct Case {
    const char* file;
    TPlanet body;
  };
  // SHORT.SPD lacks one byte. SATURN.SPS is long enough but belongs to another body than Jupiter
  // or Mars.
  const Case cases[] = {
      {"SHORT.SPD", _Jupiter}, {"SATURN.SPS", _Jupiter}, {"MISSING.SPD", _Jupiter}, {"SATURN.SPS", _Mars}};
  for (const Case& c : cases) {
    TClassConfigSelection s(c.body);
    s.mComment_WIDE = QStringLiteral("kept");
    // 7 differs from the implied 30, so a refused load that had already set defaults would show.
    s.mData.mPCF_MaxDistance = 7.0;
    EXPECT_FALSE(s.LoadData(data.Parameters(QString::fromLatin1(c.file)))) << c.file;
    EXPECT_EQ(s.mComment_WIDE, QStringLiteral("kept")) << c.file;
    EXPECT_EQ(s.mData.mPCF_MaxDistance, 7.0) << c.file;
  }
  TPlanet planet = _Unknown;
  // The bytes equal those loaded for Jupiter from TEST.SPD, so the body must come from the file
  // name.
  EXPECT_TRUE(TClassConfigSelection(_Jupiter).ReadPlanet(data.Parameters(QStringLiteral("SATURN.SPS")), planet));
  EXPECT_EQ(planet, _Saturn);
}
