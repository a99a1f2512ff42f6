/*
 * Checks how the ephemeris settings of one body are stored as bytes and read back, including
 * records of earlier layouts. Bytes turns an object into a record and ReadAll fills another object
 * of the same body from it. The fixed part takes 108 bytes, with the version at offset 8 and the
 * body at 12; tagged strings and further blocks follow. The tests count their offsets by hand from
 * this layout, so inserting or widening a field shifts them.
 */
#include "astro/config_ephem.h"

#include "base/paths.h"
#include "settings_test_util.h"

#include <gtest/gtest.h>

using testutil::Bytes;
using testutil::Hex;
using testutil::ReadAll;

namespace {
// A record of the given version: the current layout cut after the last item
// that version holds (the image-stamp text is empty, so the record ends with
// the mData5 byte and an empty tagged string of 8 bytes).
QByteArray RecordOfVersion(const TClassConfigEphem& e, int version) {
  QByteArray b = Bytes(e);
  // Cutting runs from the end of the record backwards: a version 7 record loses 8 bytes, version 6
  // and below 8 + 1 = 9. Nothing before mData5 is removed, so versions 4 to 6 differ only in the
  // version byte.
  if (version <= 7) b.chop(8);  // image stamp
  if (version <= 6) b.chop(1);  // mData5
  b[8] = char(version);
  return b;
}
}  // namespace

TEST(ConfigEphem, DefaultsPerBody) {
  TClassConfigEphem moon(_Moon);
  EXPECT_EQ(moon.mData.mTexturLaengeLinks, -180.0);
  EXPECT_EQ(moon.mData.mTexturLaengeLinksSystem, 1);
  EXPECT_EQ(moon.mTexturBild_WIDE, GetProgramPath() + QStringLiteral("_textures/Moon.jpg"));
  EXPECT_EQ(moon.mData.mTexturProjektion, _MP_QuadratischePlattkarte);
  TClassConfigEphem venus(_Venus);
  EXPECT_EQ(venus.mData.mTexturProjektion, _MP_Zylinderprojektion);
  EXPECT_EQ(venus.mData.mTexturLaengeLinksSystem, 2);
  EXPECT_TRUE(TClassConfigEphem(_Pluto).mTexturBild_WIDE.isEmpty());
  EXPECT_EQ(moon.mImageInfoText.mData.mColor, RGBColor(255, 255, 255));
  EXPECT_EQ(moon.mImageInfoText.mData.mSize, 8);
  EXPECT_EQ(moon.mData3.mStepJD, 1.0 / 1440.0);
}

TEST(ConfigEphem, RecordLayout) {
  TClassConfigEphem e(_Jupiter);
  e.mTexturBild_WIDE = QStringLiteral("t");
  const QByteArray b = Bytes(e);
  EXPECT_EQ(b.left(24), Hex("07 2a2a5045532a2a 08000000 05 000000 0000008077ab4241"));  // JD 2447087.0
  EXPECT_EQ(b.mid(40, 4), Hex("02 000000"));                                            // _NR
  EXPECT_EQ(b.mid(88, 4), Hex("01 00 00 00"));  // texture projection, latitudes, orientation
  EXPECT_EQ(b.mid(100, 8), Hex("01000000 01000000"));
  // The tag and a length of 4 bytes come before the UTF-16 text. The length counts bytes, so the
  // single letter gives 2, and the next block starts at 108 + 8 + 2 = 118.
  EXPECT_EQ(b.mid(108, 10), Hex("2a57532a 02000000 7400"));       // the texture path follows the 108 bytes
  EXPECT_EQ(b.mid(118, 12), Hex("2c010000 2c010000 00 000000"));  // 300 x 300, no caption
}

// Each field set apart from its default, so a moved or swapped field shows.
TEST(ConfigEphem, EveryFieldHasItsPlace) {
  TClassConfigEphem e(_Jupiter);
  TEphemData& d = e.mData;
  d.mGLongDeg = 2.0;
  d.mGLatDeg = -1.0;
  d.mOrientierung = _NV;
  d.mSavegr = 4.0;
  d.mSavexab = 8.0;
  d.mSaveyab = 16.0;
  d.mMondnamen_anzeigen = d.mShading_bei_Textur = d.mTexturingOfUnilluminatedSurface = true;
  d.mPolkappen_anzeigen = true;
  d.mActivePage = 5;
  d.mZMfuerUTBerechnung = 0.5;
  d.mTexturProjektion = _MP_StereographischePolarprojektion;
  d.mTexturBreitenwerte = _ML_Planetographisch;
  d.mTexturOrientierung = _MO_SuedOben;
  d.mTexturLaengeLinks = 0.25;
  d.mTexturLaengeLinksSystem = 2;
  d.mAusrichtung = 0;
  e.mTexturBild_WIDE = QStringLiteral("t");
  // One more than the sequence's 640 x 480, so that exchanging the two size blocks would show: 641
  // is stored as 81 02, 640 as 80 02.
  e.mData2 = {641, 481, true};
  e.mData3 = {640, 480, true, false, 1.0, 2.0, 0.5, true, 25.0};
  const QByteArray b = Bytes(e);
  // Powers of two keep the doubles readable, 4.0 ending in 10 40 and 8.0 in 20 40. The four flags
  // set above are the ones at offsets 68, 70, 71 and 73; the zeros between them catch a shift by
  // one byte.
  EXPECT_EQ(b.mid(24, 84), Hex("0000000000000040 000000000000f0bf 03 000000"
                               "0000000000001040 0000000000002040 0000000000003040"
                               "01 00 01 01 00 01 00 00 05000000 000000000000e03f"
                               "03 01 01 00 000000000000d03f 02000000 00000000"));
  EXPECT_EQ(b.mid(118, 12), Hex("81020000 e1010000 01 000000"));
  // The caption (24 + 1 bytes, empty text, "Tahoma") and the empty file name
  // lie between the picture's block and the sequence's.
  EXPECT_EQ(b.mid(130 + 25 + 8 + 20 + 8, 48), Hex("80020000 e0010000 01 00 0000 000000000000f03f 0000000000000040"
                                                  "000000000000e03f 01 000000 0000000000003940"));
  TClassConfigEphem back(_Jupiter);
  ASSERT_TRUE(ReadAll(back, b));
  EXPECT_EQ(Bytes(back), b);
}

TEST(ConfigEphem, RoundTrip) {
  TClassConfigEphem e(_Saturn);
  e.mData.mJD = 2460000.25;
  e.mData.mOrientierung = _SV;
  e.mData.mZM_anzeigen = true;
  e.mData.mActivePage = 3;
  e.mData.mAusrichtung = 2;
  e.mTexturBild_WIDE = QStringLiteral("x\\y.jpg");
  e.mData2.mImageWidth = 640;
  e.mImageInfoText.mText_WIDE = QStringLiteral("caption");
  e.mImageFilenameRelativ_WIDE = QStringLiteral("img.png");
  e.mData3.mImageFrequency = 25.0;
  e.mImageSequenceInfoText.mData.mSize = 14;
  e.mImageSequenceFilenameRelativ_WIDE = QStringLiteral("seq.avi");
  e.mData4.mShowMoonsAndShadows = false;
  e.mData5.mAutoTexturLaengeLinks = false;
  e.mImageStampRTFString = QStringLiteral("{\\rtf1}");
  const QByteArray b = Bytes(e);
  TClassConfigEphem back(_Saturn);
  ASSERT_TRUE(ReadAll(back, b));
  EXPECT_EQ(Bytes(back), b);
  // A field skipped by both writing and reading would still give equal bytes, so the last item of
  // the record is also compared directly.
  EXPECT_EQ(back.mImageStampRTFString, QStringLiteral("{\\rtf1}"));
}

TEST(ConfigEphem, VersionOneKeepsDefaultsOfLaterItems) {
  TClassConfigEphem e(_Mars);
  e.mData.mJD = 2455000.5;
  e.mData.mGLatDeg = -33.0;
  e.mTexturBild_WIDE = QStringLiteral("mars.jpg");
  e.mData2.mImageWidth = 999;
  e.mData4.mShowMoonsAndShadows = false;
  // The cut falls after the texture path: 108 bytes of fixed fields, 8 of tag and length, and 8
  // letters of 2 bytes, 132 in all. A path of another length needs another cut.
  QByteArray v1 = Bytes(e).left(108 + 8 + 2 * 8);
  v1[8] = 1;
  TClassConfigEphem back(_Mars);
  ASSERT_TRUE(ReadAll(back, v1));
  EXPECT_EQ(back.mData.mJD, 2455000.5);
  EXPECT_EQ(back.mData.mGLatDeg, -33.0);
  EXPECT_EQ(back.mTexturBild_WIDE, QStringLiteral("mars.jpg"));
  // The 999 lay beyond the cut, so the value set by the constructor stays.
  EXPECT_EQ(back.mData2.mImageWidth, 300);
  EXPECT_TRUE(back.mData4.mShowMoonsAndShadows);
  EXPECT_EQ(back.mData.mPESVersion, 8);
}

TEST(ConfigEphem, OldTextureRepairs) {
  struct Case {
    TPlanet planet;
    int version;
    bool repaired;
  } cases[] = {{_Jupiter, 4, true}, {_Jupiter, 5, false}, {_Venus, 5, true}, {_Venus, 6, false}};
  // Each body has its own limit: Jupiter's latitude kind is replaced in a version 4 record and
  // kept in version 5, Venus' projection and longitude system are replaced in 5 and kept in 6. The
  // old values are set first, so a missing repair shows.
  for (const Case& c : cases) {
    TClassConfigEphem e(c.planet);
    e.mData.mTexturBreitenwerte = _ML_Planetographisch;
    e.mData.mTexturProjektion = _MP_QuadratischePlattkarte;
    e.mData.mTexturLaengeLinksSystem = 1;
    e.mTexturBild_WIDE = e.mTexturBild_WIDE.toUpper();  // compared without regard to case
    TClassConfigEphem back(c.planet);
    ASSERT_TRUE(ReadAll(back, RecordOfVersion(e, c.version))) << c.version;
    if (c.planet == _Jupiter) {
      EXPECT_EQ(back.mData.mTexturBreitenwerte, c.repaired ? _ML_Planetozentrisch : _ML_Planetographisch);
    } else {
      EXPECT_EQ(back.mData.mTexturProjektion, c.repaired ? _MP_Zylinderprojektion : _MP_QuadratischePlattkarte);
      EXPECT_EQ(back.mData.mTexturLaengeLinksSystem, c.repaired ? 2 : 1);
    }
  }
}

TEST(ConfigEphem, RefusalsLeaveTheObjectUnchanged) {
  const QByteArray good = Bytes(TClassConfigEphem(_Jupiter));
  struct Case {
    const char* name;
    int offset;
    char value;
  } cases[] = {{"other body", 12, 6},
               {"mark", 2, 'X'},
               {"mark length", 0, 6},
               {"orientation out of range", 40, 7},
               {"texture projection out of range", 88, 4},
               {"texture latitudes out of range", 89, 2},
               {"texture orientation out of range", 90, 2}};
  // The values for the texture fields lie one above values that are still read: the projection at
  // 88 takes 3 and refuses 4.
  for (const Case& c : cases) {
    QByteArray bad = good;
    bad[c.offset] = c.value;
    TClassConfigEphem e(_Jupiter);
    // The good record holds another date, so a reader that stored fields before finding the fault
    // would overwrite this 1.0.
    e.mData.mJD = 1.0;
    EXPECT_FALSE(ReadAll(e, bad)) << c.name;
    EXPECT_EQ(e.mData.mJD, 1.0) << c.name;
  }
  const auto make = [] { return std::make_unique<TClassConfigEphem>(_Jupiter); };
  testutil::ExpectEveryTruncationRefused(good, make);
  testutil::ExpectEveryCorruptionSurvived(good, make);
}

TEST(ConfigEphem, EmptyStoredTextureReadsBackEmpty) {
  TClassConfigEphem e(_Jupiter);
  e.mTexturBild_WIDE.clear();
  TClassConfigEphem back(_Jupiter);
  ASSERT_TRUE(ReadAll(back, Bytes(e)));
  EXPECT_TRUE(back.mTexturBild_WIDE.isEmpty());
}

TEST(ConfigEphem, CopiesAndOrientationTexts) {
  TClassConfigEphem a(_Jupiter), b(_Jupiter), other(_Saturn);
  a.mData.mJD = 5.0;
  a.mData3.mImageWidth = 77;
  EXPECT_FALSE(other.CopyData(a));
  EXPECT_NE(other.mData.mJD, 5.0);
  ASSERT_TRUE(b.CopyWithoutImageSequenceData(a));
  EXPECT_EQ(b.mData.mJD, 5.0);
  EXPECT_EQ(b.mData3.mImageWidth, 300);
  ASSERT_TRUE(b.CopyImageSequenceData(a));
  EXPECT_EQ(b.mData3.mImageWidth, 77);

  EXPECT_EQ(OrientationText(_NR), QStringLiteral("NR"));
  EXPECT_EQ(OrientationText(_NAV), QString());
  EXPECT_EQ(OrientationText(_DIF), QStringLiteral("*"));
  // An empty text stands for both _NAV and a number outside the orientations, so the result alone
  // does not tell them apart.
  EXPECT_EQ(OrientationText(9), QString());
}
