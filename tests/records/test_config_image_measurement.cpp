/*
 * Checks the settings stored with a measured image: their byte layout, the reading of other
 * versions, the repair of bad values and the copying to another image. Most tests turn an object
 * into bytes, patch single fields at fixed offsets and read the result into a second object. That
 * object must be created for the same body as the bytes, since a load for another body is refused.
 */
#include "records/config_image_measurement.h"

#include "settings_test_util.h"
#include "test_util.h"

#include <gtest/gtest.h>

using testutil::Bytes;
using testutil::Hex;
using testutil::ReadAll;

namespace {
// Reads one double from the written bytes, so a test can see the stored value and not only what
// the object makes of it.
double DoubleAt(const QByteArray& b, int offset) {
  TBinaryReader r(b.mid(offset, 8));
  double d = 0;
  r.Read(d);
  return d;
}

// The size of the current record up to and including the four strings of
// version 1 when all strings are empty.
constexpr int kVersion1Size = 176 + 4 * 8;
}  // namespace

TEST(ConfigImageMeasurement, FrameCentreIsStoredHalfAPixelGreater) {
  TClassConfigImageMeasurement m(_Jupiter);
  m.mData.mUmrandung_xOrg = 100.0;
  m.mData.mUmrandung_yOrg = 50.25;
  const QByteArray b = Bytes(m);
  // The version, 14, stands at offset 8 and the body, 5 for Jupiter, at offset 12. Other tests
  // patch the version there.
  EXPECT_EQ(b.left(16), Hex("07 2a2a494d532a2a 0e000000 05 000000"));
  EXPECT_EQ(DoubleAt(b, 100), 100.5);
  EXPECT_EQ(DoubleAt(b, 108), 50.75);
  EXPECT_EQ(b.mid(140, 8), Hex("01 000000 ffffffff"));           // frame shown, grey -1
  EXPECT_EQ(b.mid(176, 12), Hex("00 000000 000000000000f03f"));  // no shading correction, 1.0
  TClassConfigImageMeasurement back(_Jupiter);
  ASSERT_TRUE(ReadAll(back, b));
  // Reading takes the half pixel off again, so loading and saving repeatedly doesn't shift the
  // frame.
  EXPECT_EQ(back.mData.mUmrandung_xOrg, 100.0);
  EXPECT_EQ(back.mData.mUmrandung_yOrg, 50.25);
  EXPECT_EQ(Bytes(back), b);
}

TEST(ConfigImageMeasurement, VersionOneHasTheBlockAndFourStrings) {
  TClassConfigImageMeasurement m(_Mars);
  m.mData.mJD = 2451000.5;
  QByteArray b = Bytes(m);
  // Version 1 holds the block (without settings 2) and the four strings.
  QByteArray v1 = b.left(176) + b.mid(188, 4 * 8);
  // Bytes 176 to 187 are left out and each empty string takes 8 bytes, which gives 176 + 32 = 208.
  ASSERT_EQ(v1.size(), kVersion1Size);
  v1[8] = 1;
  TClassConfigImageMeasurement back(_Mars);
  // A value other than the default shows that reading resets what version 1 doesn't hold: the 6
  // below can't be left over from before.
  back.mPositionsKreuzGroesse = 2;
  ASSERT_TRUE(ReadAll(back, v1));
  EXPECT_EQ(back.mData.mJD, 2451000.5);
  EXPECT_EQ(back.mPositionsKreuzGroesse, 6);
  EXPECT_EQ(back.mData4.mSCBrightnessCorrAngleDeg, 65);
  // The object reports version 14 although it was read from version 1.
  EXPECT_EQ(back.mData.mIMSVersion, 14);
}

TEST(ConfigImageMeasurement, VersionsAndRepairs) {
  TClassConfigImageMeasurement m(_Jupiter);
  // Three characters of two bytes move everything behind this string by 6, so the cross size is at
  // 188 + 80 + 6 = 274.
  m.mBeobachter_WIDE = QStringLiteral("obs");
  const QByteArray b = Bytes(m);
  // The cross size follows the ten strings.
  const int crossAt = 188 + 10 * 8 + 3 * 2;

  // A version one above the current one is still accepted, while 0 and -1 are refused below.
  QByteArray v15 = b;
  v15[8] = 15;
  TClassConfigImageMeasurement a(_Jupiter);
  EXPECT_TRUE(ReadAll(a, v15));

  for (int version : {0, -1}) {
    QByteArray bad = b;
    TBinaryWriter w;
    w.Write(int32_t(version));
    bad.replace(8, 4, w.Data());
    TClassConfigImageMeasurement c(_Jupiter);
    EXPECT_FALSE(ReadAll(c, bad)) << version;
  }

  // A cross size out of range doesn't make the read fail; it is replaced by 6.
  for (int32_t size : {11, -1}) {
    QByteArray bad = b;
    TBinaryWriter w;
    w.Write(size);
    // Makes sure the offset really points at the cross size, so that a changed layout fails here
    // and the patch doesn't hit another field.
    ASSERT_EQ(b.mid(crossAt, 4), Hex("06000000"));
    bad.replace(crossAt, 4, w.Data());
    TClassConfigImageMeasurement c(_Jupiter);
    ASSERT_TRUE(ReadAll(c, bad)) << size;
    EXPECT_EQ(c.mPositionsKreuzGroesse, 6) << size;
  }
}

TEST(ConfigImageMeasurement, OtherBodyRefusedButReadPlanetAnswers) {
  testutil::TempFolder dir;
  TClassConfigImageMeasurement jupiter(_Jupiter);
  ASSERT_TRUE(jupiter.SaveData(dir.file("a.ims")));
  TClassConfigImageMeasurement saturn(_Saturn);
  saturn.mBildInfo_WIDE = QStringLiteral("mine");
  EXPECT_FALSE(saturn.LoadData(dir.file("a.ims")));
  // A refused load leaves the object as it was.
  EXPECT_EQ(saturn.mBildInfo_WIDE, QStringLiteral("mine"));
  TPlanet p = _Unknown;
  EXPECT_TRUE(saturn.ReadPlanet(dir.file("a.ims"), p));
  EXPECT_EQ(p, _Jupiter);
  ASSERT_TRUE(dir.write("short.ims", dir.read("a.ims").left(100)));
  EXPECT_FALSE(saturn.ReadPlanet(dir.file("short.ims"), p));
  // The variable still held Jupiter from the call before, so a failed ReadPlanet sets it back to
  // unknown.
  EXPECT_EQ(p, _Unknown);
}

TEST(ConfigImageMeasurement, CopyAsTemplate) {
  TClassConfigImageMeasurement saturn(_Saturn), jupiter(_Jupiter);
  saturn.mData.mJD = 10.0;
  saturn.mData.mGamma = 2.0;
  saturn.mBeobachter_WIDE = QStringLiteral("S");
  saturn.mObjectCode_WIDE = QStringLiteral("WOS");
  // Without the template flag, settings of another body are refused and the target keeps its gamma
  // of 1.0.
  EXPECT_FALSE(jupiter.CopyData(saturn, false));
  EXPECT_EQ(jupiter.mData.mGamma, 1.0);

  jupiter.mImageFileNameRelative_WIDE = QStringLiteral("own.png");
  jupiter.mData.mJD = 20.0;
  jupiter.mData.mUmrandung_xOrg = 7.0;
  ASSERT_TRUE(jupiter.CopyData(saturn, true));
  EXPECT_EQ(jupiter.mData.mPlanet, _Jupiter);
  EXPECT_EQ(jupiter.mData.mGamma, 2.0);
  EXPECT_EQ(jupiter.mData.mJD, 20.0);  // its own image keeps its own date and centre
  EXPECT_EQ(jupiter.mData.mUmrandung_xOrg, 7.0);
  EXPECT_EQ(jupiter.mBeobachter_WIDE, QStringLiteral("S"));
  // The object code isn't taken over from the template, unlike the observer.
  EXPECT_TRUE(jupiter.mObjectCode_WIDE.isEmpty());
  EXPECT_EQ(jupiter.mImageFileNameRelative_WIDE, QStringLiteral("own.png"));
}

// The changed values are spread over many of the data blocks, so a block missed in writing or
// reading shows up in the comparison.
TEST(ConfigImageMeasurement, RoundTripTruncationAndCorruption) {
  TClassConfigImageMeasurement m(_Jupiter);
  m.mData5.mGemessenePositionen_Grauwert = 200;
  m.mData7.mTelescopeMount = _AltAzimuth;
  m.mData7.mFocalLengthMM = 4000.0;
  m.mImageJustifyData.mData.mLineP1_valid = true;
  m.mDistanceMeasureData.mData3.mPoint2Latitude = -12.5;
  m.mImageJustifyVideoFileRelative_WIDE = QStringLiteral("v.ser");
  m.mData3.mObservingPlace = _SpaceCraftNewHorizons;
  const QByteArray b = Bytes(m);
  TClassConfigImageMeasurement back(_Jupiter);
  ASSERT_TRUE(ReadAll(back, b));
  EXPECT_EQ(Bytes(back), b);
  // Each call gives a new object for the same body as the bytes, so a refusal comes from the
  // damage and not from the body.
  const auto make = [] { return std::make_unique<TClassConfigImageMeasurement>(_Jupiter); };
  testutil::ExpectEveryTruncationRefused(b, make);
  testutil::ExpectEveryCorruptionSurvived(b, make);
}
